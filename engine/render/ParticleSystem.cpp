/*
 * Moves particles in small time steps and turns them into one mesh of camera-facing quads. Play
 * resets the random stream and the cycle; Simulate ages and moves the live particles, then emits
 * new ones. For drawing, Prepare must first store the positions in world space in _world, because
 * both GetWorldBounds and CollectDraws read them from there.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/ProceduralTexture.h"

namespace wf {
namespace {

constexpr float Gravity = 9.81f; // m/s^2

std::shared_ptr<Texture> SharedDot() {
    static const std::shared_ptr<Texture> dot = ProceduralTexture::SoftDot(32);
    return dot;
}

} // namespace

ParticleSystem::ParticleSystem() : _quads(std::make_shared<Mesh>("Particles")) {
    auto material = std::make_shared<Material>(Color::White(), "Particle");
    material->blendMode = BlendMode::Transparent;
    material->lit = false;
    material->mainTexture = SharedDot();
    SetSharedMaterial(std::move(material));
}

void ParticleSystem::Start() {
    // Not at Awake: code that adds a system sets it up before it first plays.
    if (playOnAwake) Play();
}

void ParticleSystem::Play() {
    // Xorshift never leaves zero, so a zero seed becomes 1. Restarting the stream here makes a
    // replay draw the same numbers; particles still alive from an earlier play stay.
    _rng = randomSeed ? randomSeed : 1;
    _playing = true;
    _stopped = false;
    _cycleTime = 0;
    _emitCarry = 0;
    Emit(burstCount);
}

void ParticleSystem::Stop(bool clear) {
    _playing = false;
    _stopped = true;
    if (clear) _particles.clear();
}

float ParticleSystem::NextFloat() {
    // xorshift32: cheap, and enough for where sparks go.
    _rng ^= _rng << 13;
    _rng ^= _rng >> 17;
    _rng ^= _rng << 5;
    // The top 24 bits fit a float exactly, so the result lies in [0, 1) and never rounds up to 1.
    return static_cast<float>(_rng >> 8) / static_cast<float>(1u << 24);
}

void ParticleSystem::EmitOne() {
    // A full system drops the particle before any random number is drawn, so the stream does not
    // move on.
    if (static_cast<int>(_particles.size()) >= std::max(0, maxParticles)) return;
    // A direction in the cone: uniform on the sphere cap of half-angle shapeAngle.
    const float half = std::clamp(shapeAngle, 0.0f, 180.0f) * math::Deg2Rad;
    // Area on a sphere is proportional to the change in cosine, so an even spread needs cosT even
    // between cos(half) and 1: for 25 degrees, between 0.906 and 1.
    const float cosT = 1 - NextFloat() * (1 - std::cos(half));
    const float sinT = std::sqrt(std::max(0.0f, 1 - cosT * cosT));
    const float phi = NextFloat() * 2 * math::Pi;
    const Vec3 localDir(sinT * std::cos(phi), sinT * std::sin(phi), cosT);
    // The square root spreads the points evenly over the disc; without it they would crowd at the
    // centre.
    const float r = shapeRadius * std::sqrt(NextFloat());
    const float a = NextFloat() * 2 * math::Pi;
    const Vec3 localPos(r * std::cos(a), r * std::sin(a), 0);
    Particle p;
    p.lifetime = std::max(1e-3f, startLifetime);
    if (simulationSpace == ParticleSimulationSpace::World) {
        const Transform& t = GetTransform();
        p.position = t.TransformPoint(localPos);
        p.velocity = t.TransformDirection(localDir) * startSpeed;
    } else {
        p.position = localPos;
        p.velocity = localDir * startSpeed;
    }
    _particles.push_back(p);
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleSystem::Update() { Simulate(Time::DeltaTime()); }

void ParticleSystem::Simulate(float dt) {
    if (!(dt > 0)) return;
    Vec3 gravity(0, -Gravity * gravityModifier, 0);
    // Local particles need gravity turned into the object's axes, so that it still pulls down in
    // the world.
    if (simulationSpace == ParticleSimulationSpace::Local) gravity = GetTransform().InverseTransformDirection(gravity);
    for (Particle& p : _particles) {
        p.age += dt;
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(_particles, [](const Particle& p) { return p.age >= p.lifetime; });
    // After Stop only the part above runs. Emission comes after moving, so new particles start at
    // age 0 and first move in the next step.
    if (!_playing) return;
    _cycleTime += dt;
    const float cycle = std::max(1e-3f, duration);
    // Rate emission over the part of this step inside the cycle.
    const float emitting = _cycleTime <= cycle ? dt : std::max(0.0f, dt - (_cycleTime - cycle));
    // The fraction of a particle left over is carried on: at 10 per second and steps of 0.04 s the
    // sum goes 0.4, 0.8, 1.2, which emits one and keeps 0.2.
    _emitCarry += rateOverTime * emitting;
    const int n = static_cast<int>(_emitCarry);
    _emitCarry -= static_cast<float>(n);
    Emit(n);
    if (_cycleTime >= cycle) {
        if (looping) {
            // The overshoot counts towards the next cycle. A step longer than several cycles still
            // gives a single burst.
            _cycleTime = std::fmod(_cycleTime, cycle);
            Emit(burstCount);
        } else {
            _playing = false;
        }
    }
}

void ParticleSystem::Prepare() {
    _world.resize(_particles.size());
    const bool local = simulationSpace == ParticleSimulationSpace::Local;
    const Mat4& m = GetTransform().GetLocalToWorldMatrix();
    for (size_t i = 0; i < _particles.size(); ++i)
        _world[i] = local ? Vec3(m * Vec4(_particles[i].position, 1)) : _particles[i].position;
}

bool ParticleSystem::GetWorldBounds(Bounds& out) const {
    if (_world.empty()) return false;
    Vec3 lo = _world[0], hi = _world[0];
    for (const Vec3& p : _world) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    // A quad's corner lies about 0.71 of an edge from its centre, so padding by the larger of the
    // start and end edges covers every rotation.
    const float pad = startSize * std::max(1.0f, endSizeScale);
    out = {lo - Vec3(pad), hi + Vec3(pad)};
    return true;
}

void ParticleSystem::CollectDraws(const CameraView& view, std::vector<DrawItem>& out) {
    const size_t n = std::min(_world.size(), _particles.size());
    if (n == 0) return;
    // Far to near within the system, so soft edges blend over what lies behind.
    std::vector<std::pair<float, uint32_t>> order(n);
    for (size_t i = 0; i < n; ++i) order[i] = {glm::dot(_world[i] - view.position, view.forward), static_cast<uint32_t>(i)};
    std::sort(order.begin(), order.end(), [](auto& a, auto& b) { return a.first > b.first; });
    // The one mesh is rewritten for each camera, which relies on RenderFrame handing a pass to the
    // backend before it builds the next.
    std::vector<Vec3>& pos = _quads->MutablePositions();
    std::vector<Vec2>& uv = _quads->MutableUvs();
    std::vector<Color>& col = _quads->MutableColors();
    std::vector<uint32_t>& idx = _quads->MutableIndices();
    pos.resize(n * 4);
    uv.resize(n * 4);
    col.resize(n * 4);
    idx.resize(n * 6);
    Vec3 lo(1e30f), hi(-1e30f);
    for (size_t k = 0; k < n; ++k) {
        const size_t i = order[k].second;
        const Particle& p = _particles[i];
        const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
        const float half = 0.5f * startSize * (1 + (endSizeScale - 1) * t);
        const Vec3 r = view.right * half, u = view.up * half, c = _world[i];
        const Color colour = Color::Lerp(startColor, endColor, t);
        const size_t v = k * 4;
        pos[v] = c - r - u;
        pos[v + 1] = c - r + u;
        pos[v + 2] = c + r + u;
        pos[v + 3] = c + r - u;
        uv[v] = {0, 0};
        uv[v + 1] = {0, 1};
        uv[v + 2] = {1, 1};
        uv[v + 3] = {1, 0};
        col[v] = col[v + 1] = col[v + 2] = col[v + 3] = colour;
        const uint32_t b = static_cast<uint32_t>(v);
        // Clockwise seen from the camera: left-bottom, left-top, right-top.
        const uint32_t q[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
        std::copy(q, q + 6, idx.begin() + static_cast<std::ptrdiff_t>(k * 6));
        lo = glm::min(lo, c - Vec3(half));
        hi = glm::max(hi, c + Vec3(half));
    }
    _quads->SetSubMeshRanges({{0, static_cast<uint32_t>(idx.size())}});
    const Bounds bounds{lo, hi};
    _quads->MarkChanged(&bounds);
    // The vertices are already in world space, hence the identity matrix.
    EmitMesh(_quads, Mat4(1), false, view, out);
}

} // namespace wf
