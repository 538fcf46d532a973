// Controller files: names resolve as they load, and faults in them fail the
// load with the file and the field.
#include <algorithm>

#include <gtest/gtest.h>

#include "engine/animation/AnimatorController.h"
#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "tests/engine/animation/AnimationTestUtil.h"

namespace wf {
namespace {

class AnimatorControllerFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A one-key clip is enough here: the states need a clip that resolves, and nothing is
        // played.
        assets.Write("Test/Pose", R"({"type": "AnimationClip", "fields": {"length": 1,
            "curves": [{"path": "head", "property": "LocalRotation", "keys": [{"time": 0, "value": [0, 0, 0]}]}]}})");
    }
    LogCapture log;
    TempAssetRoot assets;
};

TEST_F(AnimatorControllerFileTest, ResolvesStatesTransitionsAndTriggers) {
    // Shoot is listed before Idle although Idle is the default, so an index that merely fell back
    // to 0 would be noticed. Both triggers share their names with states, yet they are looked up
    // separately.
    assets.Write("Test/Arm", R"({"type": "AnimatorController", "fields": {"layers": [{
        "name": "Base", "defaultState": "Idle",
        "states": [{"name": "Shoot", "clip": "Test/Pose", "loop": "Once",
                    "transitions": [{"destination": "Idle", "exitTime": 1, "duration": 0.1}]},
                   {"name": "Idle", "clip": "Test/Pose"}],
        "anyState": [{"destination": "Shoot", "trigger": "Shoot"}, {"destination": "Idle", "trigger": "Idle"}]}]}})");
    auto c = LoadOrFail<AnimatorController>("Test/Arm");
    ASSERT_TRUE(c);
    ASSERT_EQ(c->layers.size(), 1u);
    const AnimatorControllerLayer& layer = c->layers[0];
    // Names become positions in `states` during the load: Idle is second, so both the default
    // state and the transition out of Shoot hold 1.
    EXPECT_EQ(layer.defaultStateIndex, 1);
    EXPECT_EQ(layer.states[0].transitions[0].destinationIndex, 1);
    EXPECT_EQ(layer.anyState[0].destinationIndex, 0);
    // The file's trigger name is stored as the hash that StringToHash gives, so ids made in code
    // match those from the file.
    EXPECT_EQ(layer.anyState[0].triggerId, Animator::StringToHash("Shoot"));
    EXPECT_EQ(layer.FindState(Animator::StringToHash("Idle")), 1);
    EXPECT_FALSE(layer.states[0].IsLooping());

    std::vector<int> ids = c->GetTriggerIds();
    // Both lists are sorted because the order of the ids is not part of what is tested, and hash
    // values do not follow the order in the file.
    std::sort(ids.begin(), ids.end());
    std::vector<int> expected = {Animator::StringToHash("Shoot"), Animator::StringToHash("Idle")};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(ids, expected);
    // The result is a pointer, so it is checked before the next line reads through it.
    ASSERT_NE(c->FindTriggerName(Animator::StringToHash("Idle")), nullptr);
    EXPECT_EQ(*c->FindTriggerName(Animator::StringToHash("Idle")), "Idle");
}

TEST_F(AnimatorControllerFileTest, BadNamesAndValuesFailTheLoadNamingTheField) {
    // `layer` is the inside of a single layer object, and `field` is the path that the error has
    // to name.
    struct Case {
        const char* layer;
        const char* field;
    };
    // Each row breaks one rule. A destination, default state or clip must exist, and a repeated
    // state name is reported at the second state. An any-state transition with neither trigger nor
    // exit time is reported as a whole, having no field to blame. A layer needs at least one
    // state, a speed of -1 is refused, and so is a weight of 2.
    const Case cases[] = {
        {R"("states": [{"name": "Idle"}, {"name": "Shoot", "transitions": [{"destination": "Idel", "exitTime": 1}]}])",
         "layers[0].states[1].transitions[0].destination"},
        {R"("states": [{"name": "Idle"}], "anyState": [{"destination": "Idle"}])", "layers[0].anyState[0]"},
        {R"("states": [{"name": "Idle"}], "defaultState": "Walk")", "layers[0].defaultState"},
        {R"("states": [{"name": "Idle"}, {"name": "Idle"}])", "layers[0].states[1].name"},
        {R"("states": [{"name": "Idle", "clip": "Test/NoSuchClip"}])", "layers[0].states[0].clip"},
        {R"("states": [{"name": "Idle", "speed": -1}])", "layers[0].states[0].speed"},
        {R"("states": [{"name": "Idle", "loop": "Forever"}])", "layers[0].states[0].loop"},
        {R"("states": [])", "layers[0].states"},
        {R"("weight": 2, "states": [{"name": "Idle"}])", "layers[0].weight"},
    };
    for (const Case& c : cases) {
        log.Clear();
        // The closing text ends the layer object, the layers array, the fields and the file, in
        // that order.
        assets.Write("Test/Bad", std::string(R"({"type": "AnimatorController", "fields": {"layers": [{)") + c.layer +
                                     "}]}}");
        auto r = Resources::Load<AnimatorController>("Test/Bad");
        // Stops the test here if the load succeeded, since there would be no error text to examine
        // below.
        ASSERT_FALSE(r.Ok()) << c.layer;
        const std::string text = r.ErrorText();
        EXPECT_NE(text.find("Test/Bad.json"), std::string::npos) << text;
        // Matching the quoted path tells a fault in a state from one in its transition, as
        // "layers[0].states[1].name" must appear in full.
        EXPECT_NE(text.find(std::string("field \"") + c.field + "\""), std::string::npos) << text;
    }
}

} // namespace
} // namespace wf
