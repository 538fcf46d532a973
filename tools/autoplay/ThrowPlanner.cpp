#include "tools/autoplay/ThrowPlanner.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ragdoll/ActiveRagdoll.h"
#include "engine/render/Camera.h"
#include "game/props/DraggableProp.h"
#include "game/puppets/PuppetHandler.h"

namespace wf {
namespace {

// How far a thrown body reaches out of its depth plane: half a puppet's
// thickness, limbs swinging.
constexpr float BodyHalfDepth = 0.3f;
// What one miss of the same move costs it against the others.
constexpr float MissCost = 45;
// How close to a cannon's or portal's entry the finger lets go: the body
// flies on into it, free of the web when the level takes it.
constexpr float EntryMargin = 0.3f;
// A tap that broke nothing twice is not tried again.
constexpr int TapTries = 2;
// Parts a finger goes for first: the trunk drags the whole body along.
constexpr const char* PreferredParts[] = {"chest", "spine", "pelvis", "head"};

Vec2 ScreenOf(const Camera& camera, const Vec3& world) { return Vec2(camera.WorldToScreenPoint(world)); }

std::optional<RaycastHit> HitUnder(const Camera& camera, Vec2 screen, uint32_t layers) {
    const Ray ray = camera.ScreenPointToRay(screen);
    return Physics::Raycast(ray.origin, ray.direction, 700.0f, layers);
}

bool HasEnabledCollider(const Rigidbody& body) {
    for (Collider* collider : body.GetGameObject().GetComponents<Collider>())
        if (collider->IsEnabled()) return true;
    return false;
}

bool IsPartOf(const PuppetHandler& puppet, const Rigidbody* body) {
    const ActiveRagdoll* ragdoll = puppet.activeRagdoll.Get();
    if (!ragdoll || !body) return false;
    for (const Muscle& m : ragdoll->GetMuscles())
        if (m.body.Get() == body) return true;
    return false;
}

float Distance2D(const Vec3& a, const Vec3& b) { return glm::length(Vec2(a.x - b.x, a.y - b.y)); }

int CountNear(const std::vector<LevelSurvey::Thing>& puppets, const Vec3& at, float radius, const GameObject* except) {
    return static_cast<int>(std::count_if(puppets.begin(), puppets.end(), [&](const LevelSurvey::Thing& p) {
        return p.object != except && glm::distance(p.centre, at) <= radius;
    }));
}

bool Inside(const Vec3& p, const Vec3& lo, const Vec3& hi) {
    return glm::all(glm::greaterThanEqual(p, lo)) && glm::all(glm::lessThanEqual(p, hi));
}

// Whether `target` lies ahead of `from` within a metre of the ground track
// of `heading`.
bool AlongHeading(const Vec3& from, const Vec3& heading, const Vec3& target) {
    Vec2 dir(heading.x, heading.z);
    if (glm::length(dir) < 1e-3f) return false;
    dir = glm::normalize(dir);
    const Vec2 to(target.x - from.x, target.z - from.z);
    const float ahead = glm::dot(to, dir);
    return ahead > 0 && glm::length(to - dir * ahead) < 1.0f;
}

} // namespace

float ThrowPlanner::PlaneOf(const Rigidbody& grabbed) { return grabbed.GetGameObject().GetTransform().GetPosition().z; }

bool ThrowPlanner::GrabPoint(const Camera& camera, const PuppetHandler& puppet, uint32_t layers, Vec2& screen,
                             Rigidbody** grabbed) {
    const ActiveRagdoll* ragdoll = puppet.activeRagdoll.Get();
    if (!ragdoll) return false;
    std::vector<const Muscle*> order;
    for (const char* name : PreferredParts)
        for (const Muscle& m : ragdoll->GetMuscles())
            if (m.name == name) order.push_back(&m);
    for (const Muscle& m : ragdoll->GetMuscles()) order.push_back(&m);
    // First a part the ray meets itself (the same throw, whatever limb the
    // idle pose swings in front), else whatever part of the puppet it meets.
    for (const bool exact : {true, false})
        for (const Muscle* m : order) {
            Rigidbody* body = m->body.Get();
            if (!body || !HasEnabledCollider(*body)) continue;
            const Vec3 centre = body->GetWorldCenterOfMass();
            // A finger presses on the glass: a part beyond the screen's edge is out of reach.
            if (!LevelSurvey::InView(camera, centre)) continue;
            const Vec2 point = ScreenOf(camera, centre);
            auto hit = HitUnder(camera, point, layers);
            if (!hit || !IsPartOf(puppet, hit->rigidbody) || (exact && hit->rigidbody != body)) continue;
            screen = point;
            if (grabbed) *grabbed = hit->rigidbody;
            return true;
        }
    return false;
}

ThrowPlanner::Key ThrowPlanner::KeyOf(const Move& move) {
    auto path = [](const GameObject* o) {
        std::string out;
        for (const Transform* t = o ? &o->GetTransform() : nullptr; t; t = t->GetParent())
            out = t->GetGameObject().GetName() + (out.empty() ? "" : "/" + out);
        return out;
    };
    return {path(move.grabbed), path(move.target), move.kind};
}

int ThrowPlanner::Misses(const Move& move) const {
    auto it = _misses.find(KeyOf(move));
    return it == _misses.end() ? 0 : it->second;
}

void ThrowPlanner::Record(const Move& move, int kills) {
    if (kills <= 0) ++_misses[KeyOf(move)];
}

void ThrowPlanner::GiveUpAttempt() {
    // Worth two misses: enough to let the next idea open, not enough to rule
    // out a move that is the only way in.
    if (_opening) _misses[*_opening] += 2;
    _opening.reset();
}

std::optional<ThrowPlanner::Move> ThrowPlanner::Choose(const LevelSurvey& survey, const Camera& camera, Vec2 screen) {
    const float screenHeight = screen.y;
    std::optional<Move> best;
    auto consider = [&](Move move) {
        const int misses = Misses(move);
        if (move.kind == Kind::Tap && misses >= TapTries) return;
        move.score -= MissCost * static_cast<float>(misses);
        if (!best || move.score > best->score) best = move;
    };
    // The finger sweeps through the target's spot in the thrown body's depth
    // plane and on beyond it, so the body still speeds up when it gets there;
    // a little further each time the same throw missed.
    auto aimAt = [&](Move& move, const Vec3& target, float plane, float overshoot) {
        const Vec2 at = ScreenOf(camera, Vec3(target.x, target.y, plane));
        const Vec2 dir = glm::length(at - move.pressAt) > 1 ? glm::normalize(at - move.pressAt) : Vec2(1, 0);
        const float extra = 0.04f * static_cast<float>(Misses(move) % 3);
        // A finger stays on the glass.
        move.dragTo = glm::clamp(at + dir * screenHeight * (overshoot + extra), Vec2(1), screen - Vec2(1));
    };

    // A tap breaks a crate or a pane in the way; nobody is thrown.
    for (const LevelSurvey::Thing& b : survey.breakables) {
        const Vec2 point = ScreenOf(camera, b.centre);
        auto hit = HitUnder(camera, point, hitLayers);
        if (!hit || !hit->collider || &hit->collider->GetGameObject() != b.object) continue;
        Move move;
        move.kind = Kind::Tap;
        move.grabbed = move.target = b.object;
        move.pressAt = move.dragTo = point;
        move.score = 110;
        consider(move);
    }

    const bool lastStanding = survey.living.size() == 1;
    for (const LevelSurvey::Thing& self : survey.living) {
        Move base;
        base.thrower = self.puppet;
        base.grabbed = self.object;
        Rigidbody* part = nullptr;
        if (!GrabPoint(camera, *self.puppet, hitLayers, base.pressAt, &part) || !part) continue;
        const float plane = PlaneOf(*part);
        const Vec3 from = self.centre;
        auto make = [&](Kind kind, const LevelSurvey::Thing& target, float score) {
            Move move = base;
            move.kind = kind;
            move.target = target.object;
            move.score = score - Distance2D(from, target.centre);
            return move;
        };
        for (const LevelSurvey::Thing& other : survey.living) {
            if (other.object == self.object) continue;
            const bool reach = other.InPlane(plane, BodyHalfDepth);
            Move move = make(reach ? Kind::PuppetIntoPuppet : Kind::Lob, other, reach ? 100 : 10);
            aimAt(move, other.centre + Vec3(0, reach ? 0.35f : 1.2f, 0), plane, reach ? 0.125f : 0.2f);
            consider(move);
        }
        for (const LevelSurvey::Thing& bomb : survey.explosives) {
            if (!bomb.InPlane(plane, BodyHalfDepth)) continue;
            const int others = CountNear(survey.living, bomb.centre, bomb.blastRadius, self.object);
            Move move = make(Kind::PuppetIntoExplosive, bomb, 85 + 10 * static_cast<float>(others));
            aimAt(move, bomb.centre, plane, 0.1f);
            consider(move);
        }
        for (const LevelSurvey::Thing& damager : survey.damagers) {
            if (!damager.InPlane(plane, BodyHalfDepth)) continue;
            Move move = make(Kind::PuppetIntoDamager, damager, 80);
            aimAt(move, damager.centre, plane, 0.1f);
            consider(move);
        }
        if (lastStanding)
            for (const LevelSurvey::Thing& body : survey.fallen) {
                const bool reach = body.InPlane(plane, BodyHalfDepth);
                Move move = make(reach ? Kind::PuppetIntoFallen : Kind::Lob, body, reach ? 70 : 5);
                aimAt(move, body.centre + Vec3(0, 0.2f, 0), plane, 0.125f);
                consider(move);
            }
        // Into a cannon's mouth or a portal: through it, until the level takes over.
        auto handOver = [&](Kind kind, const LevelSurvey::Thing& piece, float score) {
            Move move = make(kind, piece, score);
            move.handOver = true;
            // Let go on the way in; a body already that close (held back by
            // something) goes in under the finger.
            move.entryMin = piece.entryMin - Vec3(EntryMargin);
            move.entryMax = piece.entryMax + Vec3(EntryMargin);
            if (Inside(from, move.entryMin, move.entryMax)) {
                move.entryMin = piece.entryMin;
                move.entryMax = piece.entryMax;
            }
            aimAt(move, (piece.entryMin + piece.entryMax) * 0.5f, plane, 0.1f);
            consider(move);
        };
        for (const LevelSurvey::Thing& cannon : survey.cannons) {
            if (!cannon.InPlane(plane, BodyHalfDepth)) continue;
            // A cannon turns its barrel up before it fires, not sideways:
            // worth more when someone stands along its heading.
            const bool aimed = std::any_of(survey.living.begin(), survey.living.end(), [&](const LevelSurvey::Thing& p) {
                return p.object != self.object && AlongHeading(cannon.centre, cannon.heading, p.centre);
            });
            handOver(Kind::PuppetIntoCannon, cannon, aimed ? 90 : 45);
        }
        for (const LevelSurvey::Thing& portal : survey.portals) {
            if (!portal.InPlane(plane, BodyHalfDepth)) continue;
            // Worth more when it leads to a depth with someone to hit that
            // cannot be reached from here.
            const bool leads = std::any_of(survey.living.begin(), survey.living.end(), [&](const LevelSurvey::Thing& p) {
                return p.object != self.object && !p.InPlane(plane, BodyHalfDepth) && p.InPlane(portal.exit.z, 1.0f);
            });
            handOver(Kind::PuppetIntoPortal, portal, leads ? 75 : 40);
        }
    }

    for (const LevelSurvey::Thing& prop : survey.props) {
        auto* draggable = prop.object->GetComponent<DraggableProp>();
        Rigidbody* body = draggable ? draggable->MyRigidBody() : nullptr;
        if (!body) continue;
        Move base;
        base.grabbed = prop.object;
        base.pressAt = ScreenOf(camera, prop.centre);
        auto hit = HitUnder(camera, base.pressAt, hitLayers);
        if (!hit || hit->rigidbody != body) continue;
        const float plane = PlaneOf(*body);
        for (const LevelSurvey::Thing& target : survey.living) {
            Move move = base;
            move.target = target.object;
            if (target.InPlane(plane, BodyHalfDepth)) {
                move.kind = Kind::PropIntoCrowd;
                const int crowd = CountNear(survey.living, target.centre, 1.5f, target.object);
                // A plain prop only knocks puppets about: worth a try when
                // nothing better is left.
                move.score = (prop.deadly ? 95 + 5 * static_cast<float>(crowd) : 20) - Distance2D(prop.centre, target.centre);
                aimAt(move, target.centre + Vec3(0, 0.35f, 0), plane, 0.125f);
            } else {
                // Out of its reach; but grabbing a prop may set the level going
                // (a door, a magnet), so it is worth a fling when nothing else is.
                move.kind = Kind::Lob;
                move.score = 8 - Distance2D(prop.centre, target.centre);
                aimAt(move, target.centre + Vec3(0, 1.2f, 0), plane, 0.2f);
            }
            consider(move);
        }
        for (const LevelSurvey::Thing& breakable : survey.breakables) {
            if (!breakable.InPlane(plane, BodyHalfDepth)) continue;
            Move move = base;
            move.kind = Kind::PropIntoCrowd;
            move.target = breakable.object;
            move.score = 25 - Distance2D(prop.centre, breakable.centre);
            aimAt(move, breakable.centre, plane, 0.125f);
            consider(move);
        }
    }

    if (!best) {
        // Nothing to aim at: fling the first puppet up and see what happens.
        for (const LevelSurvey::Thing& self : survey.living) {
            Move move;
            move.kind = Kind::Lob;
            move.thrower = self.puppet;
            move.grabbed = self.object;
            if (!GrabPoint(camera, *self.puppet, hitLayers, move.pressAt, nullptr)) continue;
            move.dragTo = glm::min(move.pressAt + Vec2(0, 0.3f * screenHeight), screen - Vec2(1));
            return move;
        }
    }
    return best;
}

} // namespace wf
