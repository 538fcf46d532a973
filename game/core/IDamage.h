#pragma once
// A damager that may kill a puppet body part touching it.
namespace wf {

class DraggableProfile;

class IDamage {
public:
    virtual ~IDamage() = default;
    // The damager's speed threshold, metres per second.
    virtual float GetKillingVelocity() const = 0;
    // Decides, and if it kills calls BreakTheRagDoll() on the part.
    virtual void KillMethod(DraggableProfile& draggableProfile) = 0;
};

} // namespace wf
