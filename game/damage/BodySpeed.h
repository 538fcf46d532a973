#pragma once
// A damager's own speed as its contacts should judge it: sampled in each
// FixedUpdate, just before the step whose contacts are reported, because
// after the step the solver has already taken the impact out of the body.
// Outside a fixed step (a designer event, a tap) it reads the body's speed now.
namespace wf {

class Rigidbody;

class BodySpeed {
public:
    void Sample(const Rigidbody* body);
    // Metres per second.
    float Of(const Rigidbody* body) const;

private:
    const Rigidbody* _sampled = nullptr;
    float _speed = 0;
};

} // namespace wf
