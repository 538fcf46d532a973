// What level data sees of the ragdoll: its registered fields and operations,
// and a puppet copied through them that still stands on its own copies.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/assets/Instantiate.h"
#include "engine/core/GameObject.h"
#include "engine/reflect/ReadContext.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/reflect/WriteContext.h"
#include "engine/ragdoll/ActiveRagdoll.h"
#include "tests/engine/ragdoll/RagdollTestScene.h"

namespace wf {
namespace {

TEST(RagdollTypesTest, LevelDataSetsTheControllerAndCallsItsOperationsByName) {
    // Looked up by text, the way level data names a component; Muscle below is looked up by its
    // C++ type.
    const TypeInfo* type = TypeRegistry::Instance().Find("ActiveRagdoll");
    ASSERT_NE(type, nullptr);
    const TypeInfo* muscle = TypeRegistry::Instance().Find<Muscle>();
    ASSERT_NE(muscle, nullptr);
    for (const char* field : {"name", "target", "body", "joint", "parentIndex"})
        EXPECT_NE(muscle->FindField(field), nullptr) << field;

    test::RagdollTestScene scene(false);
    GameObject& go = GameObject::Create("Ragdoll");
    Component& c = go.AddComponent(type->CreateComponent());
    // The component was created from the type registered as "ActiveRagdoll", which is what makes
    // this downcast valid.
    auto& ragdoll = static_cast<ActiveRagdoll&>(c);
    std::vector<std::string> errors;
    // This context has no resolver, so the data can hold no object paths; the muscle's body is
    // therefore null.
    ReadContext ctx(errors);
    // The JSON library takes a braced list of pairs that start with text as an object, so the
    // extra braces around the muscle make a list holding one object. The whole number 400 goes
    // into a float field.
    const nlohmann::json fields = {{"pinWeight", 0.25},
                                   {"state", "Dead"},
                                   {"stateBlendTime", 0.5},
                                   {"deadMuscleWeight", 0.02},
                                   {"pinSpring", 400},
                                   {"muscles", {{{"name", "pelvis"}, {"parentIndex", -1}, {"body", nullptr}}}}};
    EXPECT_TRUE(type->ReadFields(&c, fields, ctx));
    EXPECT_TRUE(errors.empty());
    EXPECT_FLOAT_EQ(ragdoll.pinWeight, 0.25f);
    EXPECT_EQ(ragdoll.state, RagdollState::Dead);
    EXPECT_FLOAT_EQ(ragdoll.stateBlendTime, 0.5f);
    EXPECT_FLOAT_EQ(ragdoll.pinSpring, 400.0f);
    ASSERT_EQ(ragdoll.muscles.size(), 1u);
    EXPECT_EQ(ragdoll.muscles[0].name, "pelvis");
    WriteContext out;
    // The state is written by its name, not its number, so it matches the text that was read.
    EXPECT_EQ(type->WriteFields(&c, out).at("state"), "Dead");

    std::string error;
    EXPECT_TRUE(TypeRegistry::Call(c, "SetPinWeight", MethodArgument(1.5f), error)) << error;
    EXPECT_FLOAT_EQ(ragdoll.GetPinWeight(), 1.0f); // clamped
    // The enum travels as a plain int and is turned back into a RagdollState by the call.
    EXPECT_TRUE(TypeRegistry::Call(c, "SetState", MethodArgument(static_cast<int>(RagdollState::Alive)), error));
    EXPECT_EQ(ragdoll.GetState(), RagdollState::Alive);
    EXPECT_TRUE(TypeRegistry::Call(c, "SetStateBlendTime", MethodArgument(0.75f), error));
    EXPECT_FLOAT_EQ(ragdoll.GetStateBlendTime(), 0.75f);
}

TEST(RagdollTypesTest, ACopiedPuppetDrivesItsOwnMuscles) {
    test::RagdollTestScene scene;
    ActiveRagdoll& original = scene.Puppet({0.0f, 0.0f, 0.0f}, "Original");
    // The ragdoll's object sits one level below the puppet's root. The copy is taken from the root
    // so that it takes in both the bones and the bodies.
    GameObject& originalRoot = original.GetTransform().GetParent()->GetGameObject(); // "Original"
    // Placed 3 m away, about twice the 1.40 m height of the head bone, so that the original can
    // fall without reaching the copy. The quaternion is the identity, with w first.
    auto copied = Instantiate(originalRoot, Vec3(3.0f, 0.0f, 0.0f), Quat(1.0f, 0.0f, 0.0f, 0.0f));
    ASSERT_TRUE(copied.Ok()) << copied.ErrorText();
    GameObject& copyRoot = *copied.Value();
    ActiveRagdoll* copy = copyRoot.GetComponentInChildren<ActiveRagdoll>();
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->GetMuscles().size(), original.GetMuscles().size());
    for (size_t i = 0; i < copy->GetMuscles().size(); ++i) {
        const Muscle& m = copy->GetMuscles()[i];
        SCOPED_TRACE(m.name);
        ASSERT_TRUE(m.body && m.target);
        // References have to be redirected to the copy's own objects. One copied unchanged would
        // still point under the original's root and fail here.
        EXPECT_TRUE(m.body->GetTransform().IsChildOf(copyRoot.GetTransform()));
        EXPECT_TRUE(m.target->IsChildOf(copyRoot.GetTransform()));
        // The root muscle has no joint, so a missing one is not an error.
        if (m.joint) {
            EXPECT_TRUE(m.joint->GetTransform().IsChildOf(copyRoot.GetTransform()));
        }
    }
    // Only the original goes limp; the copy keeps standing on its own pins.
    original.SetPinWeight(0.0f);
    scene.Run(3.0f);
    // Three seconds are 150 steps. In that time the copy may drift at most 1 cm from its bones,
    // while the original's head, which starts at 1.40 m, must drop below 0.45 m.
    EXPECT_LT(test::WorstPinError(*copy), 0.01f);
    EXPECT_LT(test::BodyOf(original, "head").GetPosition().y, 0.45f);
}

} // namespace
} // namespace wf
