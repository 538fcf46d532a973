#pragma once
// What a player sees of a level through its camera, sorted by what it is
// good for: puppets standing and fallen, damagers, explosives, breakables,
// cannons, portals and props. Taken afresh before each move, so everything
// in it holds for one frame only.
#include <vector>

#include "engine/core/Math.h"

namespace wf {

class Camera;
class GameObject;
class LevelComponent;
class PuppetHandler;

class LevelSurvey {
public:
    // A thing in view, with the box it fills in the world (metres).
    struct Thing {
        GameObject* object = nullptr;
        Vec3 centre{0};
        Vec3 min{0};
        Vec3 max{0};
        float blastRadius = 0;        // explosives: how far the blast kills
        Vec3 exit{0};                 // portals: where a carried body comes out
        Vec3 heading{0};              // cannons: which way the mouth points now
        Vec3 entryMin{0};             // cannons, portals: the volume that takes a body in
        Vec3 entryMax{0};
        bool deadly = false;          // props: a damager or an explosive itself
        PuppetHandler* puppet = nullptr; // puppets only

        // True when a body moving in the plane of constant world z `z` (a
        // throw keeps its grab's depth) passes through this thing, given the
        // body's own half-thickness in z.
        bool InPlane(float z, float bodyHalfDepth) const {
            return z >= min.z - bodyHalfDepth && z <= max.z + bodyHalfDepth;
        }
    };

    std::vector<Thing> living;      // puppets that can still be killed
    std::vector<Thing> fallen;      // killed puppets: something to smash the last one into
    std::vector<Thing> damagers;    // armed, not explosives
    std::vector<Thing> explosives;  // not set off yet
    std::vector<Thing> breakables;
    std::vector<Thing> cannons;     // that have captured nobody yet
    std::vector<Thing> portals;
    std::vector<Thing> props;       // what the web can grab besides puppets

    static LevelSurvey Take(LevelComponent& level, const Camera& camera);

    // Whether the camera shows this world point inside its screen.
    static bool InView(const Camera& camera, const Vec3& world);
    // Whether the camera shows the centre of any of the puppet's parts.
    static bool AnyPartInView(const Camera& camera, const PuppetHandler& puppet);
};

} // namespace wf
