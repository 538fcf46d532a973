/*
 * Plays facial expressions on the puppet's built mesh and checks which blend shapes end up at full
 * weight. The fixture fills the component's table with one entry per named shape, and Check runs
 * lists of cases, each a default face, the expressions played on it and the shapes expected. Other
 * tests change the table first, to give one expression two shapes, no entry or an index the mesh
 * lacks.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/puppets/PuppetMeshBuilder.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/puppets/CharacterExpression.h"

namespace wf {
namespace {

using Type = CharacterExpression::ExpressionType;

// The puppet's real face, with the expression table a puppet asset carries.
struct FaceFixture : ::testing::Test {
    // Declared first because members are initialised in this order and the objects below are
    // created while the engine exists.
    Engine engine;
    GameObject& puppet = GameObject::Create("Puppet");
    SkinnedMeshRenderer& face = PuppetMeshBuilder::CreatePuppet(puppet);
    CharacterExpression& expression = puppet.AddComponent<CharacterExpression>();

    // Type::Normal gets no entry on purpose; the cases rely on it to clear the last expression
    // without showing another.
    FaceFixture() {
        expression.faceMesh = Ref<SkinnedMeshRenderer>(&face);
        for (Type t : {Type::Scream, Type::Angry, Type::Happy, Type::Smile, Type::Sad})
            expression.allExpressions.push_back({t, face.GetBlendShapeIndex(ShapeName(t))});
    }
    // The enum value is used as the index, so the names must stay in the enum's order and only
    // these five types may be passed.
    static const char* ShapeName(Type t) {
        static const char* names[] = {"Scream", "Angry", "Happy", "Smile", "Sad"};
        return names[static_cast<int>(t)];
    }
    // The shapes at full weight, by name, in mesh order.
    std::string Shown() const {
        std::string out;
        for (const char* n : {"Scream", "Angry", "Happy", "Smile", "Sad"})
            if (face.GetBlendShapeWeight(std::string_view(n)) == 100.0f) {
                if (!out.empty()) out += '+';
                out += n;
            } else {
                // A shape has to be exactly at 0 or 100; a weight left in between fails the test
                // instead of passing as hidden.
                EXPECT_EQ(face.GetBlendShapeWeight(std::string_view(n)), 0.0f) << n;
            }
        return out.empty() ? "none" : out;
    }
    // From a blank face, with that default, the expressions played in order.
    struct Case {
        Type defaultState;
        std::vector<Type> played;
        const char* shown;
    };
    void Check(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            // Blanks the mesh only. The same component serves every case, so anything it remembers
            // from the previous one must not disturb the next.
            for (int i = 0; i < face.GetBlendShapeCount(); ++i) face.SetBlendShapeWeight(i, 0);
            expression.defaultState = c.defaultState;
            for (Type t : c.played) expression.PlayAnExpression(t);
            EXPECT_EQ(Shown(), c.shown) << "default " << static_cast<int>(c.defaultState);
        }
    }
};

TEST_F(FaceFixture, ExpressionsOverTheDefaultFace) {
    // The default shape stays beneath what is played: Smile with Scream shows both, while Happy
    // after Angry and then Normal keeps only Happy.
    Check({
        {Type::Normal, {Type::Scream}, "Scream"},
        {Type::Smile, {Type::Scream}, "Scream+Smile"},
        {Type::Normal, {Type::Scream, Type::Sad}, "Sad"},
        {Type::Normal, {Type::Sad, Type::Normal}, "none"}, // a type with no entry resets the last shape
        {Type::Happy, {Type::Angry, Type::Normal}, "Happy"},
    });
}

TEST_F(FaceFixture, AnExpressionOfTwoEntriesIsClearedWhole) {
    // A scream made of two shapes, the earlier entry first in the table.
    expression.allExpressions.insert(expression.allExpressions.begin(),
                                     {Type::Scream, face.GetBlendShapeIndex("Angry")});
    // Scream now sets two shapes, so clearing just one of its entries would leave Angry or Scream
    // beside Sad. The names come out in Shown's fixed order, not the table's.
    Check({
        {Type::Normal, {Type::Scream}, "Scream+Angry"},
        {Type::Normal, {Type::Scream, Type::Sad}, "Sad"},
        {Type::Normal, {Type::Scream, Type::Normal}, "none"},
        {Type::Smile, {Type::Scream, Type::Sad}, "Smile+Sad"},
    });
    expression.defaultState = Type::Normal;
    expression.PlayAnExpression(Type::Scream);
    // Checks the same two-entry clearing by the other route, normalizing instead of playing a next
    // expression.
    expression.NormalizeTheExpression();
    EXPECT_EQ(Shown(), "none") << "the resting face after a two-shape scream";
}

TEST_F(FaceFixture, NormalizeReturnsToTheRestingFace) {
    expression.defaultState = Type::Normal;
    expression.PlayAnExpression(Type::Scream);
    expression.NormalizeTheExpression();
    EXPECT_EQ(Shown(), "none");
}

TEST_F(FaceFixture, AnEmptyTableOrAMissingMeshIsSurvived) {
    LogCapture logs;
    expression.allExpressions.clear();
    expression.PlayAnExpression(Type::Sad);
    EXPECT_EQ(Shown(), "none");
    // An index the mesh does not have: playing it must log one warning naming the index and carry
    // on.
    expression.allExpressions.push_back({Type::Sad, 42});
    expression.PlayAnExpression(Type::Sad);
    EXPECT_EQ(logs.Count(LogLevel::Warning, "blend shape 42"), 1);
}

} // namespace
} // namespace wf
