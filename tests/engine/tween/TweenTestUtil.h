#pragma once
// A fresh engine per test and a few ways of running it. Frame times are
// binary fractions (0.125 s, 0.25 s) so that tween times add up exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"

namespace wf::test {

class TweenTest : public ::testing::Test {
protected:
    Engine engine;

    void Frames(int count, float dt = 0.125f) {
        for (int i = 0; i < count; ++i) engine.Tick(dt);
    }
    Transform& NewTransform(const char* name = "Box") { return engine.CreateObject(name).GetTransform(); }
    TweenManager& Manager() { return engine.GetSystem<TweenManager>(); }
    double Now() const { return engine.GetTime().time; }
    double RealNow() const { return engine.GetTime().unscaledTime; }
};

// Degrees between two rotations.
inline float AngleBetween(const Quat& a, const Quat& b) {
    const float d = std::min(1.0f, std::abs(glm::dot(glm::normalize(a), glm::normalize(b))));
    return 2 * std::acos(d) * math::Rad2Deg;
}

} // namespace wf::test
