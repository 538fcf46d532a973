#pragma once
// Anything the web can grab. Per grab the web calls Attach, then, only when a
// body came back, GetMyDragAxis and ShowAttachedRope(true); at the end of the
// hold Release, then ShowAttachedRope(false) (at a game-state change only
// Release).
#include "game/core/Enums.h"

namespace wf {

class Rigidbody;

class IDraggable {
public:
    virtual ~IDraggable() = default;
    virtual Enums::DragAxis GetMyDragAxis() const = 0;
    // The body the web's spring joint holds, or nullptr to refuse the grab.
    virtual Rigidbody* Attach() = 0;
    virtual void Release() = 0;
    virtual void ShowAttachedRope(bool toShow, RopeType typeToShow) = 0;
    virtual void OnPuppetCollisionEnter() = 0;
    virtual void OnPuppetCollisionExit() = 0;
};

} // namespace wf
