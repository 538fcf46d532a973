// Level data places bodies, colliders and joints, and a crate from data falls
// onto a ground from data like one built in code.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SpringJoint.h"

namespace wf {
namespace {

// Runs the whole path from JSON on disk through Instantiate to simulated motion, checking the
// loaded fields first and then where the crate comes to rest.
TEST(PhysicsLevelData, ACrateFallsOntoTheGround) {
    // The process id in the name keeps test processes running at the same time out of each other's
    // directory.
    const auto root = std::filesystem::temp_directory_path() / ("webfling-physics-data-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "Levels");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before Instantiate reads it.
    std::ofstream(root / "Levels" / "Drop.json") << R"({
      "name": "Drop",
      "children": [
        {"name": "Ground", "transform": {"position": [0, -0.5, 0]},
         "components": [{"type": "BoxCollider", "fields": {"size": [20, 1, 20], "friction": 0.8}}]},
        {"name": "Crate", "transform": {"position": [0, 3, 0]},
         "components": [
           {"type": "Rigidbody", "fields": {"mass": 2, "constraints": "FreezeRotation"}},
           {"type": "BoxCollider", "fields": {"size": [1, 1, 1]}},
           {"type": "SpringJoint", "fields": {"spring": 50, "maxDistance": 10, "connectedBody": null}}]}
      ]})";
    Resources::SetRoots({}, root);
    {
        // The inner scope destroys the engine before the roots are reset and the directory is
        // deleted.
        Engine engine;
        auto level = Instantiate("Levels/Drop");
        ASSERT_TRUE(level) << level.ErrorText();
        GameObject& crate = level.Value()->GetTransform().Find("Crate")->GetGameObject();
        Rigidbody* body = crate.GetComponent<Rigidbody>();
        ASSERT_NE(body, nullptr);
        EXPECT_FLOAT_EQ(body->mass, 2);
        EXPECT_EQ(body->constraints, RigidbodyConstraints::FreezeRotation);
        EXPECT_FLOAT_EQ(crate.GetComponent<SpringJoint>()->spring, 50);
        // Switched off once its field is checked, leaving the fall to gravity and the ground.
        crate.GetComponent<SpringJoint>()->SetEnabled(false);
        // 3 s in total; falling 2.5 m takes about 0.7 s, and the rest is for settling.
        for (int i = 0; i < 150; ++i) engine.Tick(0.02f);
        // Ground top is -0.5 + 0.5 = 0, plus half the crate's 1 m height.
        EXPECT_NEAR(crate.GetTransform().GetPosition().y, 0.5f, 0.02f);
    }
    Resources::SetRoots({}, {});
    std::filesystem::remove_all(root);
}

} // namespace
} // namespace wf
