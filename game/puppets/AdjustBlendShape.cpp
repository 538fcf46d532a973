/*
 * Starts a tween that reads and writes one blend-shape weight through a pair of lambdas, and can
 * be called by name from level data.
 */
#include "game/puppets/AdjustBlendShape.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/tween/Tweens.h"

namespace wf {

void AdjustBlendShape::AdjustTheWeightTo(float value) {
    SkinnedMeshRenderer* mesh = skinnedMeshRenderer.Get();
    if (!mesh) {
        Log::Warning("'", GetGameObject().GetName(), "': AdjustBlendShape.skinnedMeshRenderer is not set");
        return;
    }
    // Copied so that the lambdas need nothing from this component: changing usingIndex later does
    // not redirect a tween that is already running.
    const int index = usingIndex;
    // The mesh, not this component, is handed over as the tween's object, since the lambdas hold a
    // raw pointer to it.
    Tweens::To(Ref<Object>(mesh), [mesh, index] { return mesh->GetBlendShapeWeight(index); },
               [mesh, index](float w) { mesh->SetBlendShapeWeight(index, w); }, value, delay);
}

} // namespace wf

WF_COMPONENT(wf::AdjustBlendShape) {
    t.Field("skinnedMeshRenderer", &wf::AdjustBlendShape::skinnedMeshRenderer);
    t.Field("usingIndex", &wf::AdjustBlendShape::usingIndex);
    t.Field("delay", &wf::AdjustBlendShape::delay);
    t.Method("AdjustTheWeightTo", &wf::AdjustBlendShape::AdjustTheWeightTo);
}
