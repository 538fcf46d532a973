/*
 * Takes a snapshot of what a level's camera can see and sorts it into lists for choosing a move:
 * puppets, explosives, damagers, breakables, cannons, portals and props. Take walks the level's
 * components once per kind, drops those that are switched off or spent, measures the rest as boxes
 * in world space and keeps what InView accepts. Puppets are measured by their body parts, other
 * things by what they draw. The results hold plain pointers into the scene, so a survey is meant
 * for the frame it was taken in and should be taken anew for the next look.
 */
#include "tools/autoplay/LevelSurvey.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ragdoll/ActiveRagdoll.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/core/Engine.h"
#include "game/core/IBreakable.h"
#include "game/core/IDamage.h"
#include "game/core/IExplodeable.h"
#include "game/damage/Explosive.h"
#include "game/levels/LevelComponent.h"
#include "game/props/DraggableProp.h"
#include "game/puppets/DraggableProfile.h"
#include "game/puppets/PuppetHandler.h"
#include "game/scripting/CanonAction.h"
#include "game/scripting/TeleportAction.h"

namespace wf {
namespace {

// Half the size of a thing that shows nothing to measure (a bare trigger).
constexpr float BareHalfSize = 0.5f;
// Half the thickness of a body part, around its centre.
constexpr float PartHalfSize = 0.15f;

// Widens the thing's box to take in lo and hi. The first call sets the box instead of merging, so
// the values it held before do not count; the caller starts with any at false and can tell from it
// afterwards whether something was measured.
void Grow(LevelSurvey::Thing& thing, const Vec3& lo, const Vec3& hi, bool& any) {
    thing.min = any ? glm::min(thing.min, lo) : lo;
    thing.max = any ? glm::max(thing.max, hi) : hi;
    any = true;
}

// The box of what the object and its children draw, else of its colliders'
// centres, else a small box at the object.
LevelSurvey::Thing Measure(GameObject& go) {
    LevelSurvey::Thing thing;
    thing.object = &go;
    bool any = false;
    for (Renderer* renderer : go.GetComponentsInChildren<Renderer>()) {
        Bounds b;
        // A renderer that is disabled or has no bounds to give is passed over, so it neither
        // stretches the box nor prevents the fallback to colliders.
        if (renderer->IsEnabled() && renderer->GetWorldBounds(b)) Grow(thing, b.min, b.max, any);
    }
    if (!any)
        for (Collider* collider : go.GetComponents<Collider>())
            if (collider->IsEnabled()) {
                // Only the collider's centre is used, not its size: each adds a cube one unit
                // wide. Unlike the renderers, colliders on child objects are not looked at.
                const Vec3 c = collider->GetWorldCenter();
                Grow(thing, c - Vec3(BareHalfSize), c + Vec3(BareHalfSize), any);
            }
    if (!any) {
        const Vec3 at = go.GetTransform().GetPosition();
        Grow(thing, at - Vec3(BareHalfSize), at + Vec3(BareHalfSize), any);
    }
    thing.centre = (thing.min + thing.max) * 0.5f;
    return thing;
}

// Boxes a puppet by the centres of mass of its muscles' bodies, each padded by PartHalfSize, so
// the box follows the pose it is in now. Without a single body it falls back to Measure.
LevelSurvey::Thing MeasurePuppet(PuppetHandler& puppet) {
    LevelSurvey::Thing thing;
    thing.object = &puppet.GetGameObject();
    thing.puppet = &puppet;
    bool any = false;
    if (const ActiveRagdoll* ragdoll = puppet.activeRagdoll.Get())
        for (const Muscle& m : ragdoll->GetMuscles())
            if (const Rigidbody* body = m.body.Get()) {
                const Vec3 c = body->GetWorldCenterOfMass();
                Grow(thing, c - Vec3(PartHalfSize), c + Vec3(PartHalfSize), any);
            }
    if (!any) return Measure(puppet.GetGameObject());
    // The hips stand for the puppet's centre where there are any; an outstretched arm moves the
    // middle of the box but not this point.
    thing.centre = puppet.hipBone ? puppet.hipBone->GetWorldCenterOfMass() : (thing.min + thing.max) * 0.5f;
    return thing;
}

// The box around the object's trigger boxes (the measured box without any).
void MeasureEntry(LevelSurvey::Thing& thing) {
    bool any = false;
    for (BoxCollider* box : thing.object->GetComponents<BoxCollider>()) {
        if (!box->IsEnabled() || !box->isTrigger) continue;
        const Transform& t = box->GetTransform();
        for (int corner = 0; corner < 8; ++corner) {
            // Each bit of the counter picks the side on one axis. Corner 5 is binary 101, so x and
            // z take +0.5 and y takes -0.5, which gives (0.5, -0.5, 0.5) times the box's size.
            const Vec3 sign((corner & 1) ? 0.5f : -0.5f, (corner & 2) ? 0.5f : -0.5f, (corner & 4) ? 0.5f : -0.5f);
            // All eight corners go through the transform, because in a turned box any of them may
            // be the outermost. The entry is therefore an upright box around the trigger and can
            // be larger than it.
            const Vec3 p = t.TransformPoint(box->center + sign * box->size);
            thing.entryMin = any ? glm::min(thing.entryMin, p) : p;
            thing.entryMax = any ? glm::max(thing.entryMax, p) : p;
            any = true;
        }
    }
    if (!any) {
        thing.entryMin = thing.min;
        thing.entryMax = thing.max;
    }
}

// Accepts null, so the result of a failed dynamic_cast can be passed straight in.
bool Usable(const Component* component) { return component && component->IsActiveAndEnabled(); }

// Compares by object, so that one object carrying several components of a kind is listed once.
bool Has(const std::vector<LevelSurvey::Thing>& things, const GameObject& go) {
    return std::any_of(things.begin(), things.end(), [&](const LevelSurvey::Thing& t) { return t.object == &go; });
}

} // namespace

// A puppet pressed against the edge of the view, its hips just beyond it,
// still shows an arm or a shoulder to press on.
bool LevelSurvey::AnyPartInView(const Camera& camera, const PuppetHandler& puppet) {
    const ActiveRagdoll* ragdoll = puppet.activeRagdoll.Get();
    // Without a ragdoll there are no parts to look for, and the hips' own check in Take decides
    // alone.
    if (!ragdoll) return false;
    return std::any_of(ragdoll->GetMuscles().begin(), ragdoll->GetMuscles().end(), [&](const Muscle& m) {
        const Rigidbody* body = m.body.Get();
        return body && InView(camera, body->GetWorldCenterOfMass());
    });
}

bool LevelSurvey::InView(const Camera& camera, const Vec3& world) {
    const Vec3 s = camera.WorldToScreenPoint(world);
    // Depth comes first, since a point behind the camera can still project to coordinates inside
    // the screen.
    if (s.z <= camera.nearClipPlane) return false;
    const auto& render = Engine::Current().GetSystem<RenderSystem>();
    // The edges count as inside. This tests the position only; whether something stands in front
    // of it is not asked.
    return s.x >= 0 && s.y >= 0 && s.x <= static_cast<float>(render.GetScreenWidth()) &&
           s.y <= static_cast<float>(render.GetScreenHeight());
}

LevelSurvey LevelSurvey::Take(LevelComponent& level, const Camera& camera) {
    LevelSurvey survey;
    GameObject& root = level.GetGameObject();
    for (PuppetHandler* puppet : root.GetComponentsInChildren<PuppetHandler>()) {
        Thing thing = MeasurePuppet(*puppet);
        // A puppet is dropped only when both its centre and all of its parts are out of view. The
        // fallen are held to the same rule as the living.
        if (!InView(camera, thing.centre) && !AnyPartInView(camera, *puppet)) continue;
        (puppet->IsKilled() ? survey.fallen : survey.living).push_back(thing);
    }
    for (IExplodeable* explodeable : root.GetComponentsInChildren<IExplodeable>()) {
        auto* component = dynamic_cast<Component*>(explodeable);
        // A puppet's own parts can be set off too; they are puppets, not bombs.
        if (!Usable(component) || dynamic_cast<DraggableProfile*>(explodeable) || explodeable->IsExploded()) continue;
        Thing thing = Measure(component->GetGameObject());
        // Only an Explosive tells its radius; other things that can be set off keep the default.
        if (auto* explosive = dynamic_cast<Explosive*>(explodeable)) thing.blastRadius = explosive->destructionRadius;
        if (InView(camera, thing.centre) && !Has(survey.explosives, *thing.object))
            survey.explosives.push_back(thing);
    }
    for (IDamage* damage : root.GetComponentsInChildren<IDamage>()) {
        auto* component = dynamic_cast<Component*>(damage);
        // Whatever can explode is left to the list above, even once it has gone off, so a bomb
        // that also deals damage does not turn up as a damager.
        if (!Usable(component) || dynamic_cast<IExplodeable*>(damage)) continue;
        Thing thing = Measure(component->GetGameObject());
        if (InView(camera, thing.centre) && !Has(survey.damagers, *thing.object)) survey.damagers.push_back(thing);
    }
    for (IBreakable* breakable : root.GetComponentsInChildren<IBreakable>()) {
        auto* component = dynamic_cast<Component*>(breakable);
        if (!Usable(component)) continue;
        Thing thing = Measure(component->GetGameObject());
        if (InView(camera, thing.centre)) survey.breakables.push_back(thing);
    }
    for (CanonAction* cannon : root.GetComponentsInChildren<CanonAction>()) {
        // A cannon that already holds something cannot take another, so it is no target until it
        // is empty again.
        if (!Usable(cannon) || cannon->GetCaptured()) continue;
        Thing thing = Measure(cannon->GetGameObject());
        if (cannon->placingPos) thing.heading = cannon->placingPos->GetForward();
        MeasureEntry(thing);
        if (InView(camera, thing.centre)) survey.cannons.push_back(thing);
    }
    for (TeleportAction* portal : root.GetComponentsInChildren<TeleportAction>()) {
        // A portal with no exit is left out, since the exit's position is read right below.
        if (!Usable(portal) || !portal->exitPos) continue;
        Thing thing = Measure(portal->GetGameObject());
        thing.exit = portal->exitPos->GetPosition();
        MeasureEntry(thing);
        if (InView(camera, thing.centre)) survey.portals.push_back(thing);
    }
    for (DraggableProp* prop : root.GetComponentsInChildren<DraggableProp>()) {
        if (!Usable(prop)) continue;
        GameObject& go = prop->GetGameObject();
        Thing thing = Measure(go);
        // The centre of mass replaces the middle of the drawn box, and the view check below uses
        // it too. The box itself stays as measured.
        if (const Rigidbody* body = prop->MyRigidBody()) thing.centre = body->GetWorldCenterOfMass();
        const auto* damage = go.GetComponent<IDamage>();
        const auto* bomb = go.GetComponent<IExplodeable>();
        // Deadly means it carries damage that is switched on, or a bomb that has not gone off yet.
        // Such a prop can also stand in the lists of damagers or explosives, as the lists do not
        // exclude each other.
        thing.deadly = (damage && Usable(dynamic_cast<const Component*>(damage))) || (bomb && !bomb->IsExploded());
        if (InView(camera, thing.centre)) survey.props.push_back(thing);
    }
    return survey;
}

} // namespace wf
