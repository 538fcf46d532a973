/*
 * Polls instead of listening: each late update takes the manager's current level, reuses or looks
 * up that level's puppet counter, and turns its two numbers into the label text.
 */
#include "game/levels/PuppetsLeftLabel.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Text.h"
#include "game/levels/LevelComponent.h"
#include "game/levels/LevelsManager.h"
#include "game/levels/PuppetCounter.h"

namespace wf {

std::string PuppetsLeftLabel::Format(int left, int target) const {
    if (target <= 0) return {};
    return prefix + std::to_string(left) + " / " + std::to_string(target);
}

void PuppetsLeftLabel::LateUpdate() {
    Text* text = label.Get();
    if (!text) return;
    LevelsManager* manager = levelsManager.Get();
    LevelComponent* level = manager ? manager->curLevel.Get() : nullptr;
    // The child search runs only when the level differs from the remembered one, so a level
    // without a counter is not searched again every frame.
    if (level != _level.Get()) {
        _level = Ref<LevelComponent>(level);
        PuppetCounter* found = level ? level->GetGameObject().GetComponentInChildren<PuppetCounter>(true) : nullptr;
        _counter = Ref<PuppetCounter>(found);
    }
    PuppetCounter* counter = level ? _counter.Get() : nullptr;
    const int target = counter ? std::max(0, counter->puppetsInThisLevel) : 0;
    // With 4 puppets and 1 counted this gives 3; with 5 counted it stays at 0. The target is
    // floored at 0 first because clamp needs its upper bound no lower than its lower one.
    const int left = counter ? std::clamp(counter->puppetsInThisLevel - counter->curPuppetCount, 0, target) : 0;
    if (left == _shownLeft && target == _shownTarget) return;
    _shownLeft = left;
    _shownTarget = target;
    text->text = Format(left, target);
}

} // namespace wf

WF_COMPONENT(wf::PuppetsLeftLabel) {
    t.Field("levelsManager", &wf::PuppetsLeftLabel::levelsManager);
    t.Field("label", &wf::PuppetsLeftLabel::label);
    t.Field("prefix", &wf::PuppetsLeftLabel::prefix);
}
