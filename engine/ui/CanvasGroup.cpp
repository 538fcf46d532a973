/*
 * Folds the canvas groups above an element into one effect, recursing to the root first and
 * applying each object's groups on the way down.
 */
#include "engine/ui/CanvasGroup.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace wf {

CanvasGroup::Effect CanvasGroup::Apply(const GameObject& object, Effect inherited) {
    Effect e = inherited;
    object.ForEachComponent<CanvasGroup>([&](const CanvasGroup& group) {
        if (!group.IsEnabled()) return;
        // Only what came before is dropped: inherited alpha 0.5 with an own alpha of 0.8 gives
        // 0.8, not 0.4.
        if (group.ignoreParentGroups) e = Effect{};
        e.alpha *= std::clamp(group.alpha, 0.0f, 1.0f);
        e.interactable = e.interactable && group.interactable;
        e.blocksRaycasts = e.blocksRaycasts && group.blocksRaycasts;
    });
    return e;
}

CanvasGroup::Effect CanvasGroup::Resolve(const GameObject& object) {
    const Transform* parent = object.GetTransform().GetParent();
    return Apply(object, parent ? Resolve(parent->GetGameObject()) : Effect{});
}

} // namespace wf
