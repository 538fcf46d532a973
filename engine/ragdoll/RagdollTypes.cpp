// Level-data registration of the ragdoll module: the controller, its muscle
// records and its enums, so character assets can carry their ragdoll and
// designer-bound events can set its pin weight, state and blend time.
#include "engine/ragdoll/ActiveRagdoll.h"
#include "engine/ragdoll/Muscle.h"
#include "engine/reflect/Reflect.h"

using namespace wf;

WF_ENUM(RagdollState) {
    t.Value("Alive", RagdollState::Alive);
    t.Value("Dead", RagdollState::Dead);
}
WF_ENUM(DisconnectMode) {
    t.Value("Explode", DisconnectMode::Explode);
    t.Value("Sever", DisconnectMode::Sever);
}

WF_RECORD(Muscle) {
    t.Field("name", &Muscle::name);
    t.Field("target", &Muscle::target);
    t.Field("body", &Muscle::body);
    t.Field("joint", &Muscle::joint);
    t.Field("parentIndex", &Muscle::parentIndex);
}

WF_COMPONENT(ActiveRagdoll) {
    t.Field("muscles", &ActiveRagdoll::muscles);
    t.Field("pinWeight", &ActiveRagdoll::pinWeight);
    t.Field("muscleWeight", &ActiveRagdoll::muscleWeight);
    t.Field("state", &ActiveRagdoll::state);
    t.Field("stateBlendTime", &ActiveRagdoll::stateBlendTime);
    t.Field("deadMuscleWeight", &ActiveRagdoll::deadMuscleWeight);
    t.Field("pinSpring", &ActiveRagdoll::pinSpring);
    t.Field("pinDamper", &ActiveRagdoll::pinDamper);
    t.Field("muscleSpring", &ActiveRagdoll::muscleSpring);
    t.Field("muscleDamper", &ActiveRagdoll::muscleDamper);
    t.Method("SetPinWeight", &ActiveRagdoll::SetPinWeight);
    t.Method("SetState", &ActiveRagdoll::SetState);
    t.Method("SetStateBlendTime", &ActiveRagdoll::SetStateBlendTime);
    t.Method("DisableMuscleColliders", &ActiveRagdoll::DisableMuscleColliders);
}
