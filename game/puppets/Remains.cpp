/*
 * Waits on the event bus for its own puppet's death, then runs one coroutine that takes the body
 * through collapse, damping and sinking. OnEnable and OnDisable pair the listening, OnPuppetBroke
 * filters the events, and Settle does the rest. Settle gathers the bodies once and its stages
 * share that list, so each pass checks again that a part still exists after the waits between
 * frames.
 */
#include "game/puppets/Remains.h"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/ragdoll/ActiveRagdoll.h"
#include "engine/reflect/Reflect.h"
#include "game/core/GameEvents.h"
#include "game/puppets/PuppetHandler.h"

namespace wf {

namespace {

// One round collider is enough to make the whole body count as rolling; a body with no colliders
// gets the box damping.
bool Rolls(const Rigidbody& body) {
    for (const Collider* c : body.GetColliders())
        if (dynamic_cast<const CapsuleCollider*>(c) || dynamic_cast<const SphereCollider*>(c)) return true;
    return false;
}

} // namespace

void Remains::OnEnable() { GameEvents::BrokeARagDoll.Listen({this, &Remains::OnPuppetBroke}); }

// The object and method pair must match the one given to Listen for the listener to be found.
void Remains::OnDisable() { GameEvents::BrokeARagDoll.Remove({this, &Remains::OnPuppetBroke}); }

void Remains::OnPuppetBroke(PuppetHandler* handler) {
    // The event names whichever puppet broke, so other puppets' deaths are dropped here. Null is
    // refused first, as it would otherwise equal an unset puppetHandler. _started is not cleared
    // again, so a repeated event cannot start a second course.
    if (_started || !handler || handler != puppetHandler.Get()) return;
    _started = true;
    StartRoutine(Settle(), "Settle");
}

Routine Remains::Settle() {
    PuppetHandler* handler = puppetHandler.Get();
    ActiveRagdoll* ragdoll = handler ? handler->activeRagdoll.Get() : nullptr;
    if (!ragdoll) co_return;
    std::vector<Ref<Rigidbody>> parts;
    for (const Muscle& m : ragdoll->GetMuscles())
        if (Rigidbody* body = m.body.Get()) parts.emplace_back(body);
    // Collapse, a step after the break's own push: every part outwards from
    // the hips, level, so no freed block is left standing on another.
    co_await NextFrame{};
    // The first muscle's body serves as the hips; with no bodies at all the object's own position
    // stands in.
    const Rigidbody* hips = parts.empty() ? nullptr : parts.front().Get();
    const Vec3 centre = hips ? hips->GetWorldCenterOfMass() : GetTransform().GetPosition();
    const Vec3 forward = GetTransform().GetRotation() * Vec3(0, 0, 1);
    for (const Ref<Rigidbody>& part : parts) {
        if (!part) continue;
        // A part 0.3 m to the side and 0.4 m ahead gets direction (0.6, 0, 0.8), so 1.2 m/s
        // becomes (0.72, 0, 0.96). Within 2 cm of the centre the direction would be noise, or a
        // division by zero for the hips themselves, hence the fixed backward one.
        Vec3 out = part->GetWorldCenterOfMass() - centre;
        out.y = 0.0f;
        // The hips and the spine above them fall backwards.
        out = glm::length(out) > 0.02f ? glm::normalize(out) : -forward;
        // A velocity change ignores mass, so a light forearm and a heavy chest leave at the same
        // speed.
        part->AddForce(out * collapseSpeed, ForceMode::VelocityChange);
    }

    float age = 0.0f;
    while (age < settleDelay) {
        co_await NextFrame{};
        age += Time::DeltaTime();
    }
    for (const Ref<Rigidbody>& part : parts) {
        if (!part) continue;
        // Taking the larger value means settling can only add damping: a box part already at 4
        // angular drag stays at 4 rather than dropping to 2.5.
        part->drag = std::max(part->drag, restDrag);
        part->angularDrag = std::max(part->angularDrag, Rolls(*part) ? rollingAngularDrag : restAngularDrag);
    }

    // The clock runs on from the settling wait: with delays of 0.3 and 3.5 s about 3.2 s remain
    // here. A fadeDelay shorter than settleDelay passes straight through.
    while (age < fadeDelay) {
        co_await NextFrame{};
        age += Time::DeltaTime();
    }
    // The severed limbs go, out of the simulation and down through the
    // ground; the torso stays, the corpse the last puppet of a level with no
    // damagers is smashed into.
    std::vector<Ref<Rigidbody>> torso;
    // An index of -1 stands for a bone that is not there and is dropped by the range check.
    for (int index : {0, handler ? handler->spineBoneIndex : -1, handler ? handler->chestBoneIndex : -1})
        if (index >= 0 && static_cast<size_t>(index) < parts.size()) torso.push_back(parts[static_cast<size_t>(index)]);
    const auto inTorso = [&](const Ref<Rigidbody>& part) {
        return std::any_of(torso.begin(), torso.end(), [&](const Ref<Rigidbody>& t) { return t.Get() == part.Get(); });
    };
    std::erase_if(parts, inTorso);
    std::vector<Ref<Transform>> sinking;
    for (const Ref<Rigidbody>& part : parts) {
        if (!part) continue;
        // Kinematic bodies are no longer driven by gravity or contacts, so the ground cannot hold
        // the part up while its transform is lowered.
        part->isKinematic = true;
        Transform& t = part->GetTransform();
        // A part beneath another one in the hierarchy already moves with it. Lowered on its own as
        // well, a forearm under an upper arm would sink 2 m instead of 1.
        const bool carried = std::any_of(parts.begin(), parts.end(), [&](const Ref<Rigidbody>& other) {
            return other && other.Get() != part.Get() && t.IsChildOf(other->GetTransform());
        });
        if (!carried) sinking.emplace_back(&t);
    }
    float sunk = 0.0f;
    while (sunk < sinkDepth) {
        // At 0.02 s a frame, 1 m in 0.8 s gives steps of 0.025 m. The min trims the last step so
        // the total ends at sinkDepth, and the floor on sinkTime avoids dividing by zero.
        const float step = std::min(sinkDepth - sunk, sinkDepth * Time::DeltaTime() / std::max(sinkTime, 1e-3f));
        sunk += step;
        for (const Ref<Transform>& t : sinking)
            if (t) t->SetPosition(t->GetPosition() - Vec3(0, step, 0));
        co_await NextFrame{};
    }
    _faded = true;
    for (const Ref<Rigidbody>& part : parts)
        if (part) part->GetGameObject().SetActive(false);
}

} // namespace wf

WF_COMPONENT(wf::Remains) {
    t.Field("puppetHandler", &wf::Remains::puppetHandler);
    t.Field("collapseSpeed", &wf::Remains::collapseSpeed);
    t.Field("settleDelay", &wf::Remains::settleDelay);
    t.Field("restDrag", &wf::Remains::restDrag);
    t.Field("restAngularDrag", &wf::Remains::restAngularDrag);
    t.Field("rollingAngularDrag", &wf::Remains::rollingAngularDrag);
    t.Field("fadeDelay", &wf::Remains::fadeDelay);
    t.Field("sinkDepth", &wf::Remains::sinkDepth);
    t.Field("sinkTime", &wf::Remains::sinkTime);
}
