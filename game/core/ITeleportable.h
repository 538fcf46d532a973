#pragma once
// A body that a teleporter may carry: physics off while carried, handed back
// at the exit.
namespace wf {

class Rigidbody;

class ITeleportable {
public:
    virtual ~ITeleportable() = default;
    // The body whose transform the teleporter moves.
    virtual Rigidbody* TeleportMe() = 0;
    virtual void ReenableAtExit() = 0;
};

} // namespace wf
