// Puppets that get up from a pile-up stand apart: played through touches in
// the first level, one puppet is dropped onto the other or pressed into it
// and let go; once both stand again, no collider of one comes within a
// margin of a collider of the other.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/ragdoll/ActiveRagdoll.h"
#include "game/input/InputManager.h"
#include "game/input/WebThrowController.h"
#include "game/levels/LevelsManager.h"
#include "game/puppets/DraggableProfile.h"
#include "game/puppets/PuppetHandler.h"
#include "tests/e2e/PlaySession.h"
#include "tools/autoplay/Autoplay.h"

namespace wf::test {
namespace {

// A collider as a segment and a radius that hold it whole: a capsule is
// exactly that, a sphere a segment of no length, a box a segment along its
// longest side as thick as the diagonal of the other two.
struct Swept {
    Vec3 a{0.0f}, b{0.0f};
    float radius = 0.0f;
};

Swept SweptOf(const Collider& c) {
    const Transform& t = c.GetTransform();
    const Vec3 scale = glm::abs(t.GetLossyScale());
    const Vec3 centre = t.TransformPoint(c.center);
    Vec3 axis(0.0f);
    float half = 0.0f, radius = 0.0f;
    if (const auto* capsule = dynamic_cast<const CapsuleCollider*>(&c)) {
        const int along = std::clamp(capsule->direction, 0, 2);
        axis[along] = 1.0f;
        radius = capsule->radius * std::max(scale[(along + 1) % 3], scale[(along + 2) % 3]);
        half = std::max(0.0f, capsule->height * scale[along] * 0.5f - radius);
    } else if (const auto* box = dynamic_cast<const BoxCollider*>(&c)) {
        const Vec3 h = glm::abs(box->size) * scale * 0.5f;
        const int longest = h.x >= h.y && h.x >= h.z ? 0 : h.y >= h.z ? 1 : 2;
        axis[longest] = 1.0f;
        half = h[longest];
        radius = std::sqrt(glm::dot(h, h) - half * half);
    } else if (const auto* sphere = dynamic_cast<const SphereCollider*>(&c)) {
        radius = sphere->radius * std::max({scale.x, scale.y, scale.z});
    }
    const Vec3 along = t.GetRotation() * axis * half;
    return {centre - along, centre + along, radius};
}

// Closest distance between segments pq and rs (Ericson, Real-Time Collision
// Detection, 5.1.9).
float SegmentDistance(const Vec3& p, const Vec3& q, const Vec3& r, const Vec3& s) {
    const Vec3 d1 = q - p, d2 = s - r, w = p - r;
    const float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, w);
    float u = 0.0f, v = 0.0f;
    if (a <= 1e-9f && e <= 1e-9f) return glm::length(w);
    if (a <= 1e-9f) {
        v = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        const float c = glm::dot(d1, w);
        if (e <= 1e-9f) {
            u = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            const float b = glm::dot(d1, d2), denominator = a * e - b * b;
            u = denominator > 1e-9f ? std::clamp((b * f - c * e) / denominator, 0.0f, 1.0f) : 0.0f;
            v = (b * u + f) / e;
            if (v < 0.0f) {
                v = 0.0f;
                u = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (v > 1.0f) {
                v = 1.0f;
                u = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    return glm::distance(p + d1 * u, r + d2 * v);
}

// The smallest gap between any solid of one puppet and any of the other;
// negative where they overlap.
float Gap(const PuppetHandler& x, const PuppetHandler& y) {
    auto solids = [](const PuppetHandler& puppet) {
        std::vector<Swept> out;
        for (const Muscle& m : puppet.activeRagdoll->GetMuscles())
            if (const Rigidbody* body = m.body.Get())
                for (const Collider* c : body->GetGameObject().GetComponents<Collider>())
                    if (c->IsEnabled() && !c->isTrigger) out.push_back(SweptOf(*c));
        return out;
    };
    float gap = std::numeric_limits<float>::max();
    for (const Swept& i : solids(x))
        for (const Swept& j : solids(y)) gap = std::min(gap, SegmentDistance(i.a, i.b, j.a, j.b) - i.radius - j.radius);
    return gap;
}

class GetUpApartTest : public ::testing::Test {
protected:
    std::unique_ptr<TempDir> prefs;
    std::unique_ptr<PlaySession> session;
    PuppetHandler* a = nullptr;
    PuppetHandler* b = nullptr;

    void Start() {
        session.reset();
        prefs.reset(); // the same folder again: the old one goes first
        prefs = std::make_unique<TempDir>("apart");
        session = std::make_unique<PlaySession>(prefs->path);
        PlaySession& s = *session;
        ASSERT_TRUE(s.RunUntil([&] { return s.Level() != nullptr; }, 120)) << "MainLevel never showed a level";
        s.Frame(60); // the puppets find their feet
        a = s.Puppet("Puppet A");
        b = s.Puppet("Puppet B");
        ASSERT_TRUE(a && b && s.LevelCamera());
    }

    bool Standing(const PuppetHandler& puppet) const {
        return !puppet.IsKilled() &&
               puppet.hipBone->GetGameObject().GetLayer() != Layers::NameToLayer(DraggableProfile::HeldLayerName);
    }
};

TEST_F(GetUpApartTest, PuppetsThatGetUpFromAPileStandApart) {
    // Above B's head and let fall; level with B's chest and pressed into it.
    struct Case {
        const char* name;
        Vec3 offset; // from B's hips, where A is taken to
    };
    const Case cases[] = {{"dropped onto", {0.0f, 1.4f, 0.0f}}, {"pressed into", {0.15f, 0.2f, 0.0f}}};
    constexpr float Margin = 0.02f; // metres
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(Start());
        PlaySession& s = *session;
        Vec2 at;
        ASSERT_TRUE(Autoplay::FindGrabPoint(*s.LevelCamera(), *a, at));
        s.Press(at);
        s.Frame();
        auto* web = s.Web();
        ASSERT_TRUE(web && web->GetHeldRigidbody()) << "the press did not take puppet A";
        // Slowly, about a metre a second: a pile, not a kill.
        const Vec3 over = b->hipBone->GetPosition() + c.offset;
        const Vec2 to = Autoplay::ScreenOf(*s.LevelCamera(), Vec3(over.x, over.y, web->GetHeldRigidbody()->GetPosition().z));
        constexpr int Frames = 120;
        for (int i = 1; i <= Frames; ++i) s.MoveTo(glm::mix(at, to, float(i) / Frames));
        s.Frame(20);
        s.Lift();
        s.Frame(10);
        ASSERT_FALSE(a->IsKilled() || b->IsKilled()) << "the pile-up killed; it was meant to be gentle";
        // Down, then up again: the knock-down time, the blend and the pins' return.
        EXPECT_TRUE(s.RunUntil([&] { return Standing(*a) && Standing(*b); }, 8)) << "they never stood up again";
        s.Frame(90); // the pins pull the bodies onto their feet
        ASSERT_FALSE(a->IsKilled() || b->IsKilled());
        const float gap = Gap(*a, *b);
        EXPECT_GT(gap, Margin) << "standing inside each other";
        std::printf("[ apart    ] %s: %.3f m between the two puppets once standing\n", c.name, gap);
    }
}

} // namespace
} // namespace wf::test
