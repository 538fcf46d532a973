/*
 * Shows an expression by setting the blend shape of every table entry of its type to full weight.
 * PlayAnExpression first calls NormalizeTheExpression, which zeroes the shapes listed in
 * _shownShapes and puts the default face back, and then plays the matching entries. PlayMe lists
 * each shape it turns on so that the next reset can find it. Weights reach the mesh only through
 * SetWeight, which checks the mesh and the index.
 */
#include "game/puppets/CharacterExpression.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace wf {

void CharacterExpression::Start() {
    if (allExpressions.empty())
        Log::Warning(GetGameObject().GetName(), ": CharacterExpression: allExpressions is empty; this face shows nothing");
}

// Drops the write when the mesh is missing or the index lies outside 0 to count - 1. Both causes
// share _warned, so a component logs at most one such warning.
void CharacterExpression::SetWeight(int blendShape, float weight) {
    SkinnedMeshRenderer* face = faceMesh.Get();
    if (!face || blendShape < 0 || blendShape >= face->GetBlendShapeCount()) {
        if (!_warned)
            Log::Warning(GetGameObject().GetName(), ": CharacterExpression: ",
                         face ? "blend shape " + std::to_string(blendShape) + " is not on faceMesh" : std::string("faceMesh is not set"));
        _warned = true;
        return;
    }
    face->SetBlendShapeWeight(blendShape, weight);
}

void CharacterExpression::PlayMe(const Expression& e) {
    SetWeight(e.expressionIndex, 100.0f);
    // Two entries may name the same shape; the search keeps it in the list once.
    if (std::find(_shownShapes.begin(), _shownShapes.end(), e.expressionIndex) == _shownShapes.end())
        _shownShapes.push_back(e.expressionIndex);
}

void CharacterExpression::NormalizeTheExpression() {
    // An empty table has nothing to reset (and no position to index).
    if (allExpressions.empty()) return;
    // Not only the entry last remembered: an expression with two entries of
    // its type (an open mouth and raised brows) showed both.
    if (_curExpressionIndex >= 0 && _curExpressionIndex < static_cast<int>(allExpressions.size()))
        SetWeight(allExpressions[static_cast<size_t>(_curExpressionIndex)].expressionIndex, 0.0f);
    // Also covers shapes turned on by a direct call of PlayMe, which does not update
    // _curExpressionIndex.
    for (int shape : _shownShapes) SetWeight(shape, 0.0f);
    _shownShapes.clear();
    // With a Normal default the reset ends here; table entries of type Normal are played only when
    // PlayAnExpression asks for them.
    if (defaultState == ExpressionType::Normal) return;
    for (size_t i = 0; i < allExpressions.size(); ++i) {
        if (allExpressions[i].typeOfExpression != defaultState) continue;
        _curExpressionIndex = static_cast<int>(i);
        PlayMe(allExpressions[i]);
    }
}

// A type without entries in the table leaves the face as the reset left it.
void CharacterExpression::PlayAnExpression(ExpressionType type) {
    NormalizeTheExpression();
    for (size_t i = 0; i < allExpressions.size(); ++i) {
        if (allExpressions[i].typeOfExpression != type) continue;
        // Ends on the last match: entries 1 and 3 of the same type both play, and 3 is remembered.
        _curExpressionIndex = static_cast<int>(i);
        PlayMe(allExpressions[i]);
    }
}

} // namespace wf

WF_ENUM(wf::CharacterExpression::ExpressionType) {
    t.Value("Scream", wf::CharacterExpression::ExpressionType::Scream);
    t.Value("Angry", wf::CharacterExpression::ExpressionType::Angry);
    t.Value("Happy", wf::CharacterExpression::ExpressionType::Happy);
    t.Value("Smile", wf::CharacterExpression::ExpressionType::Smile);
    t.Value("Sad", wf::CharacterExpression::ExpressionType::Sad);
    t.Value("Normal", wf::CharacterExpression::ExpressionType::Normal);
}
WF_RECORD(wf::CharacterExpression::Expression) {
    t.Field("typeOfExpression", &wf::CharacterExpression::Expression::typeOfExpression);
    t.Field("expressionIndex", &wf::CharacterExpression::Expression::expressionIndex);
}
WF_COMPONENT(wf::CharacterExpression) {
    t.Field("defaultState", &wf::CharacterExpression::defaultState);
    t.Field("faceMesh", &wf::CharacterExpression::faceMesh);
    t.Field("allExpressions", &wf::CharacterExpression::allExpressions);
    t.Method("PlayAnExpression", &wf::CharacterExpression::PlayAnExpression);
    t.Method("NormalizeTheExpression", &wf::CharacterExpression::NormalizeTheExpression);
}
