/*
 * Writes a small level to a temporary directory, instantiates it and checks that its two
 * PuppetSpawner entries give puppets that stay on their feet. The fixture extends the base puppet
 * scene by adding that directory to the asset roots, so the level is found by path like one of the
 * project's own. The test reads the built handlers straight away, runs the simulation for a while
 * and then measures the hips.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "game/puppets/PuppetHandler.h"
#include "game/puppets/PuppetSpawner.h"
#include "tests/game/puppets/PuppetTestScene.h"

namespace wf::test {
namespace {

class PuppetSpawnerTest : public PuppetScene {
protected:
    // The process id in the name keeps test processes running at the same time out of each other's
    // directory.
    std::filesystem::path extra = std::filesystem::temp_directory_path() / ("webfling-spawner-" + std::to_string(::getpid()));
    void SetUp() override {
        PuppetScene::SetUp();
        std::filesystem::create_directories(extra / "Levels");
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before Instantiate reads it.
        std::ofstream(extra / "Levels" / "Pair.json") << R"({
          "name": "Pair",
          "children": [
            {"name": "Ground", "transform": {"position": [0, -0.5, 0]}, "layer": "Ground",
             "components": [{"type": "BoxCollider", "fields": {"size": [20, 1, 20]}}]},
            {"name": "Left", "transform": {"position": [-1.5, 0, 0], "rotation": [0, 180, 0]},
             "components": [{"type": "PuppetSpawner", "fields": {"shirt": "#E03040"}}]},
            {"name": "Right", "transform": {"position": [1.5, 0, 0], "rotation": [0, 180, 0]},
             "components": [{"type": "PuppetSpawner", "fields": {"breakingForce": 20}}]}
          ]})";
        // Has to follow the base SetUp, which sets the roots without the extra directory and would
        // otherwise undo this.
        Resources::SetRoots({extra}, WEBFLING_ASSET_ROOT);
    }
    void TearDown() override {
        PuppetScene::TearDown();
        std::filesystem::remove_all(extra);
    }
};

TEST_F(PuppetSpawnerTest, ALevelFromDataBuildsStandingPuppets) {
    auto level = Instantiate("Levels/Pair");
    ASSERT_TRUE(level) << level.ErrorText();
    Transform& root = level.Value()->GetTransform();
    // No frame has run since Instantiate, so the handler must already exist when the level has
    // been built, not after a first tick.
    PuppetHandler* left = root.Find("Left")->GetGameObject().GetComponent<PuppetHandler>();
    PuppetHandler* right = root.Find("Right")->GetGameObject().GetComponent<PuppetHandler>();
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    // The value set on the spawner in the JSON has to arrive on the handler it builds.
    EXPECT_FLOAT_EQ(right->breakingForce, 20.0f);
    Run(3.0f);
    for (PuppetHandler* h : {left, right}) {
        Rigidbody* hips = h->hipBone.Get();
        ASSERT_NE(hips, nullptr);
        // Accepts hip heights from 0.80 to 0.96 after three seconds; the ground's top is at 0,
        // since its centre is at -0.5 and its height is 1.
        EXPECT_NEAR(hips->GetPosition().y, 0.88f, 0.08f) << h->GetGameObject().GetName() << " stands on its pins";
    }
    EXPECT_NEAR(left->hipBone->GetPosition().x, -1.5f, 0.1f);
}

} // namespace
} // namespace wf::test
