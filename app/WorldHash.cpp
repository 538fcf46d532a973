/*
 * Folds the raw bytes of names, flags, poses and velocities into one running 64-bit value, object
 * by object, then adds two stored level numbers.
 */
#include "app/WorldHash.h"

#include <cstring>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/PrefsData.h"

namespace wf::app {
namespace {

// FNV-1a, 64 bits.
struct Fnv {
    uint64_t h = 1469598103934665603ull;
    // Each step mixes the next byte into the result so far, so the same bytes in another order
    // give a different input to every later step.
    void Bytes(const void* data, size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
    }
    // Hashes the bit pattern, not the value: 0.0f and -0.0f compare equal yet feed different
    // bytes.
    void Float(float f) { Bytes(&f, sizeof f); }
    void Vec(const Vec3& v) { Float(v.x), Float(v.y), Float(v.z); }
    void Int(int32_t i) { Bytes(&i, sizeof i); }
};

} // namespace

uint64_t WorldHash(const Engine& engine) {
    Fnv fnv;
    for (const auto& object : engine.GetObjects()) {
        const Rigidbody* body = object->GetComponent<Rigidbody>();
        // An object already marked for destruction is left out even while the engine still lists
        // it.
        if (!body || object->IsDestroyPending()) continue;
        fnv.Bytes(object->GetName().data(), object->GetName().size());
        fnv.Int(object->IsActiveInHierarchy() ? 1 : 0);
        fnv.Vec(body->GetPosition());
        const Quat q = body->GetRotation();
        fnv.Float(q.x), fnv.Float(q.y), fnv.Float(q.z), fnv.Float(q.w);
        fnv.Vec(body->GetVelocity());
        fnv.Vec(body->GetAngularVelocity());
    }
    fnv.Int(PrefsData::GetLevelIndex.Get());
    fnv.Int(PrefsData::GetLevelCount.Get());
    return fnv.h;
}

} // namespace wf::app
