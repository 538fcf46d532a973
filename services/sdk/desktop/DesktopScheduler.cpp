/*
 * Keeps delayed work in an unsorted list and, at each frame start, runs what is due by due time,
 * then by queuing order. Focus changes are emitted before that work.
 */
#include "services/sdk/desktop/DesktopScheduler.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace wf {

DesktopScheduler& DesktopScheduler::Current() { return Engine::Current().GetSystem<DesktopScheduler>(); }

Signal<bool>& DesktopScheduler::FocusChanged() {
    static Signal<bool> signal;
    return signal;
}

void DesktopScheduler::After(double seconds, std::function<void()> work) {
    _queue.push_back({_engine.GetTime().unscaledTime + std::max(0.0, seconds), _nextOrder++, std::move(work)});
}

void DesktopScheduler::OnFrameStart() {
    const bool focused = _engine.GetApplication().focused;
    if (focused != _focused) {
        _focused = focused;
        FocusChanged().Emit(focused);
    }
    const double now = _engine.GetTime().unscaledTime + TimeEpsilon;
    // Due items leave the queue before any runs, because work may call After, and growing _queue
    // during the loop would invalidate its iterators.
    std::vector<Item> due;
    for (auto it = _queue.begin(); it != _queue.end();) {
        if (it->due <= now) {
            due.push_back(std::move(*it));
            it = _queue.erase(it);
        } else {
            ++it;
        }
    }
    std::sort(due.begin(), due.end(), [](const Item& a, const Item& b) {
        // std::sort is not stable, so equal due times need the order number.
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    // Work may queue more; it waits for a later frame.
    for (Item& item : due) item.work();
}

} // namespace wf
