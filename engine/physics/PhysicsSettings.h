#pragma once
// The project's physics settings: which of the 32 layers collide with which,
// and gravity. The matrix is symmetric by construction (every write sets both
// cells) and starts with every pair colliding. The world reads the layer rows
// as Bullet filter masks; each change bumps GetVersion() so the world can
// refresh the masks of bodies already in it at its next step.
//
// File format (assets/ProjectSettings/physics.json):
//   { "gravity": [0, -9.81, 0],
//     "ignore": [["Dead", "Dead"], ["UI", "*"]] }
// "ignore" lists the pairs of layer names that do not collide; "*" stands for
// every layer. Names are resolved through wf::Layers, so the layer names must
// be loaded first. Both keys are optional.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Layers.h"
#include "engine/core/LoadResult.h"
#include "engine/core/Math.h"

namespace wf {

class PhysicsSettings {
public:
    static constexpr Vec3 StandardGravity{0.0f, -9.81f, 0.0f};

    PhysicsSettings() { Reset(); }

    // Everything collides; standard gravity.
    void Reset();

    // Resets, then applies the file. A file that is not a JSON object fails
    // and leaves the defaults; bad entries are skipped, logged and listed in a
    // partial result ("<file>: <field>: <what is wrong>", the field as
    // "ignore[2][1]"), and the rest still applies.
    LoadResult<Applied> LoadJson(const std::string& text, const std::string& fileName);

    void SetLayerCollision(int a, int b, bool collide);
    bool GetLayerCollision(int a, int b) const;
    // The layers that layer `layer` collides with, one bit per layer.
    uint32_t GetCollisionMask(int layer) const;

    // Metres per second squared.
    const Vec3& GetGravity() const { return _gravity; }
    void SetGravity(const Vec3& gravity);

    uint64_t GetVersion() const { return _version; }

private:
    std::array<uint32_t, LayerCount> _rows{};
    Vec3 _gravity = StandardGravity;
    uint64_t _version = 1;
};

} // namespace wf
