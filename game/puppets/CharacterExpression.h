#pragma once
// A puppet's face: drives blend shapes of the face mesh (weights 0..100).
// Every shape the last expression turned on is reset before the next one,
// however many entries that expression has; a default face other than Normal
// is put back at each reset, so it stays on under every expression.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace wf {

class SkinnedMeshRenderer;

class CharacterExpression : public Component {
public:
    enum class ExpressionType : int32_t { Scream = 0, Angry = 1, Happy = 2, Smile = 3, Sad = 4, Normal = 5 };
    struct Expression {
        ExpressionType typeOfExpression = ExpressionType::Normal;
        int expressionIndex = 0; // blend-shape index on faceMesh
    };

    // Designer-set.
    ExpressionType defaultState = ExpressionType::Normal;
    Ref<SkinnedMeshRenderer> faceMesh;
    std::vector<Expression> allExpressions;

    void Start() override;
    void PlayAnExpression(ExpressionType expressionType);
    void NormalizeTheExpression();
    void PlayMe(const Expression& expressionToPlay);

    int GetCurExpressionIndex() const { return _curExpressionIndex; }

private:
    void SetWeight(int blendShape, float weight);
    int _curExpressionIndex = 0;
    // Blend shapes PlayMe turned on since the last reset, each once.
    std::vector<int> _shownShapes;
    bool _warned = false;
};

} // namespace wf
