#pragma once
// One scene, two builds: rows of jointed chains (the shape of a ragdoll's limbs
// at puppet scale) pinned at one end above a floor they brush against, driven
// by 6-DOF springs whose target flips every second so nothing falls asleep.
// The raw-Bullet floor and the engine version read the same numbers here.
#include "engine/core/Math.h"

namespace wf::bench {

struct ChainLayout {
    int links = 12;
    float linkLength = 0.25f; // metres, overall
    float linkRadius = 0.05f; // metres
    float linkMass = 1.0f;    // kilograms
    float spacing = 0.3f;     // metres between chains along Z
    float pinHeight = 2.0f;   // metres; the chains are 3 m long, so the ends reach the floor
    float floorTop = -0.5f;
    float twist = 30.0f, swing1 = 40.0f, swing2 = 60.0f; // degrees
    float spring = 20.0f, damper = 1.0f;
    float targetAngle = 20.0f; // degrees about each joint's Z
    int flipEverySteps = 50;

    // Centre of link `i` of chain `c`, lying along +X from its pin.
    Vec3 LinkCentre(int c, int i) const {
        return {linkLength * (static_cast<float>(i) + 0.5f), pinHeight, spacing * static_cast<float>(c)};
    }
    Vec3 Pin(int c) const { return {0.0f, pinHeight, spacing * static_cast<float>(c)}; }
    // Drive target angle about Z at step `step`, degrees.
    float TargetAt(int step) const { return (step / flipEverySteps) % 2 == 0 ? targetAngle : -targetAngle; }
};

} // namespace wf::bench
