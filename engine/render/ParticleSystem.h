#pragma once
// Bursts and streams of camera-facing quads: sparks, dust, hit puffs.
// Particles start at the object (within shapeRadius), fly out in a cone of
// shapeAngle around its forward (+Z) at startSpeed, fall by gravityModifier,
// blend from startColor to endColor and from startSize to startSize x
// endSizeScale over their lifetime. Unlit; transparent by default.
// Simulated in Update with the game's delta time (so slow motion slows it);
// its own random stream keeps the game's one untouched.
// Invariant: every live particle has 0 <= age < lifetime.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/Renderer.h"

namespace wf {

enum class ParticleSimulationSpace {
    Local, // particles move with the object
    World  // particles stay where they were emitted
};

class ParticleSystem final : public Renderer {
public:
    ParticleSystem();

    float duration = 1;        // seconds of one emission cycle
    bool looping = false;      // restart the cycle when it ends
    bool playOnAwake = true;   // play when it first becomes active (before its first Update)
    int burstCount = 30;       // particles emitted at the start of each cycle
    float rateOverTime = 0;    // particles per second during a cycle
    float startLifetime = 1;   // seconds
    float startSpeed = 5;      // metres per second
    float startSize = 0.2f;    // metres, quad edge
    float endSizeScale = 1;    // size at death relative to startSize
    Color startColor = Color::White();
    Color endColor{1, 1, 1, 0}; // colour at death; alpha 0 fades out
    float gravityModifier = 0; // times 9.81 m/s^2, downwards in world space
    float shapeAngle = 25;     // degrees, cone half-angle; 180 emits all around
    float shapeRadius = 0;     // metres
    ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::Local;
    int maxParticles = 1000;
    uint32_t randomSeed = 1;   // same seed, same particles

    void Play();
    // Stops emitting; live particles finish unless clear is set.
    void Stop(bool clear = false);
    void Clear() { _particles.clear(); }
    // Emits now, whether or not it is playing.
    void Emit(int count);
    // From Play until Stop, or until a finished cycle's last particle dies.
    bool IsPlaying() const { return !_stopped && (_playing || !_particles.empty()); }
    bool IsEmitting() const { return _playing; }
    bool IsAlive() const { return _playing || !_particles.empty(); }
    int GetParticleCount() const { return static_cast<int>(_particles.size()); }
    // Advances by dt seconds (Update does this each frame).
    void Simulate(float dt);

    struct Particle {
        Vec3 position;  // world or local space, by simulationSpace
        Vec3 velocity;  // metres per second, same space
        float age = 0;  // seconds
        float lifetime = 1;
    };
    const std::vector<Particle>& GetParticles() const { return _particles; }

    void Start() override;
    void Update() override;
    bool GetWorldBounds(Bounds& out) const override;
    void CollectDraws(const CameraView& view, std::vector<DrawItem>& out) override;

protected:
    void Prepare() override;

private:
    float NextFloat();
    void EmitOne();

    std::vector<Particle> _particles;
    std::vector<Vec3> _world; // positions this frame, world space
    std::shared_ptr<Mesh> _quads;
    float _cycleTime = 0;
    float _emitCarry = 0;
    uint32_t _rng = 1;
    bool _playing = false;
    bool _stopped = false;
};

} // namespace wf
