#pragma once
// Fades and switches a whole branch of the interface: every element at or
// below this object draws at alpha times its own opacity, takes part in
// interaction only while interactable, and catches the pointer only while
// blocksRaycasts. Groups nest: alphas multiply, and any group above that is
// not interactable or does not block makes the branch so, unless a group
// sets ignoreParentGroups, which starts afresh from it. A disabled group
// changes nothing.
//
// Blocking alone decides who gets the pointer: a non-interactable group that
// still blocks keeps the pointer from what lies below, while its buttons
// ignore it. A hiding fade turns blocking off first and so stops taking input
// from its first frame.
#include "engine/core/Component.h"

namespace wf {

class CanvasGroup final : public Component {
public:
    // ---- designer-set ----
    float alpha = 1; // 0..1
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    float GetAlpha() const { return alpha; }
    void SetAlpha(float a) { alpha = a; }
    bool IsInteractable() const { return interactable; }
    void SetInteractable(bool on) { interactable = on; }
    bool GetBlocksRaycasts() const { return blocksRaycasts; }
    void SetBlocksRaycasts(bool on) { blocksRaycasts = on; }

    // What the groups above an element, its own object's included, make of it.
    struct Effect {
        float alpha = 1;
        bool interactable = true;
        bool blocksRaycasts = true;
    };
    static Effect Resolve(const GameObject& object);
    // The groups of one object applied on top of what its parent gets.
    static Effect Apply(const GameObject& object, Effect inherited);
};

} // namespace wf
