#pragma once
// The engine's physics system, one per engine (Engine::GetSystem): a Bullet
// dynamics world with the engine's bodies, colliders and joints in it.
//
// Each fixed step (after every component's FixedUpdate):
//   1. sync: structure (bodies rebuilt from their colliders), designer
//      fields, layers, and transforms that code moved (teleports, kinematic
//      bodies following their transforms);
//   2. pending forces, pre-step velocities saved, spring joints;
//   3. one Bullet step of exactly the fixed step (no substeps);
//   4. guard: a body that went non-finite is put back at rest where it was;
//      frozen axes are held;
//   5. write-back: bodies that moved (parents before children) to their
//      transforms; interpolated ones once per frame instead;
//   6. contacts and triggers: manifolds diffed against the previous step,
//      all events collected, then delivered. Whatever the callbacks do
//      (teleport, destroy, add forces or bodies) is seen at the next sync.
//
// Layers: layer L is the Bullet filter group 1 << L, with L's row of the
// collision matrix as mask; queries take a plain layer mask and ignore the
// matrix. Pairs that could never matter (static with static, kinematic with
// static or kinematic, a trigger with no body on either side, parts of one
// body) are filtered out before Bullet pairs them.
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"

class btDefaultCollisionConfiguration;
class btCollisionDispatcher;
class btDbvtBroadphase;
class btSequentialImpulseConstraintSolver;
class btDiscreteDynamicsWorld;
class btCollisionObject;
class btRigidBody;
class btTransform;
class btOverlapFilterCallback;
class btCollisionShape;
struct btCollisionObjectWrapper;
struct btBroadphaseProxy;
class btManifoldPoint;

namespace wf {

class Collider;
class Joint;
class Rigidbody;

class PhysicsWorld final : public EngineSystem {
public:
    // Longest ray a query follows, metres; longer maxDistance values are cut to it.
    static constexpr float MaxRayDistance = 100000.0f;
    // Below these speeds (metres per second, radians per second) for two
    // seconds a body falls asleep.
    static constexpr float SleepLinearSpeed = 0.08f;
    static constexpr float SleepAngularSpeed = 0.1f;

    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;

    // The world of the current engine, made on first use.
    static PhysicsWorld& Get();

    // Changes to the matrix or gravity apply to every body at the next step.
    PhysicsSettings& GetSettings() { return _settings; }
    const PhysicsSettings& GetSettings() const { return _settings; }

    // The nearest collider on `layerMask` that the ray enters within
    // maxDistance metres. `direction` need not be unit; a zero one hits nothing.
    std::optional<RaycastHit> Raycast(const Vec3& origin, const Vec3& direction,
                                      float maxDistance = std::numeric_limits<float>::infinity(),
                                      uint32_t layerMask = 0xFFFFFFFFu,
                                      QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);
    // Every collider the ray enters, nearest first.
    std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& direction,
                                       float maxDistance = std::numeric_limits<float>::infinity(),
                                       uint32_t layerMask = 0xFFFFFFFFu,
                                       QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);
    // Every collider on `layerMask` whose volume overlaps the sphere (touching
    // counts), in creation order.
    std::vector<Collider*> OverlapSphere(const Vec3& centre, float radius, uint32_t layerMask = 0xFFFFFFFFu,
                                         QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);

    size_t GetBodyCount() const { return _bodies.size(); }
    size_t GetColliderCount() const { return _colliders.size(); }
    // Steps run by this world since it was made.
    uint64_t GetStepCount() const { return _stepCount; }
    // What the world holds, for debug drawing: registration order; read only.
    const std::vector<Collider*>& GetColliders() const { return _colliders; }
    const std::vector<Rigidbody*>& GetBodies() const { return _bodies; }
    const std::vector<Joint*>& GetJoints() const { return _joints; }
    // The contact points found by the last step, normals from b towards a.
    const std::vector<ContactPoint>& GetContactPoints() const { return _contacts.GetLastPoints(); }

    void OnFrameStart() override;
    void OnFixedStep(float fixedDeltaTime) override;
    void OnTreeDestroying(size_t objects) override;
    void OnTreeDestroyed() override;
    // Trees of at least this many objects leave the world in one go.
    static constexpr size_t BatchTeardownObjects = 16;

private:
    friend class Collider;
    friend class Rigidbody;
    friend class Joint;
    friend class SpringJoint;
    friend class ConfigurableJoint;
    friend class ContactTracker;
    struct PairFilter;
    struct StepScratch;

    // Bullet callbacks (process-wide function pointers; they only read the
    // colliders hung on the shapes, so every world can share them).
    static bool ShouldPair(const btBroadphaseProxy& a, const btBroadphaseProxy& b);
    static bool ShapesCollide(const btCollisionShape* a, const btCollisionShape* b);
    static bool ContactAdded(btManifoldPoint& point, const btCollisionObjectWrapper* a, int partA, int indexA,
                             const btCollisionObjectWrapper* b, int partB, int indexB);
    // Pose of a body's object origin as simulated.
    static void ObjectPose(const Rigidbody& b, Vec3& position, Quat& rotation);
    // Pose of a collider's shape centre as simulated.
    static void ColliderPose(const Collider& c, Vec3& position, Quat& rotation);

    // Registration, from the components' OnEnable / OnDisable.
    void AddCollider(Collider& c);
    void RemoveCollider(Collider& c);
    void AddBody(Rigidbody& b);
    void RemoveBody(Rigidbody& b);
    void AddJoint(Joint& j);
    void RemoveJoint(Joint& j);

    // Brings Bullet up to date with the scene. Structure only (cheap, for
    // calls on one body) or everything the step needs.
    void SyncStructure();
    void SyncAll();
    void ResolveAttachments();
    void SyncCollider(Collider& c);
    void SyncBody(Rigidbody& b);
    void RebuildBody(Rigidbody& b);
    // Brings the Bullet body up to the designer fields (all of them with
    // `force`). Asked several times a step for every body (each step, and by
    // calls such as AddForce that must see fields set just before them), and
    // nearly always with nothing changed: that case is told apart inline.
    void ApplyBodySettings(Rigidbody& b, bool force) {
        if (!force && BodySettingsCurrent(b)) return;
        ApplyChangedBodySettings(b, force);
    }
    bool BodySettingsCurrent(const Rigidbody& b) const;
    void ApplyChangedBodySettings(Rigidbody& b, bool force);
    void PlaceBodyAtTransform(Rigidbody& b, bool keepVelocity);
    void UpdateFollowers(Rigidbody& b);
    void BuildColliderObject(Collider& c);
    void DestroyColliderObject(Collider& c);
    void UpdateStaticPose(Collider& c);
    bool EnsureShape(Collider& c);
    void RemoveBodyFromWorld(Rigidbody& b);
    void AddBodyToWorld(Rigidbody& b);
    void TeardownJointsOf(const Rigidbody& b);
    void WakeBodiesNear(const Vec3& aabbMin, const Vec3& aabbMax);
    void WakeBodiesNear(const btCollisionObject& object);
    void ComputeBodyFilter(Rigidbody& b);
    void RefreshFilters();

    // Before the step: every body synced, its pending forces applied and
    // its pre-step state saved.
    void SyncColliders();
    void SyncAndPrepareBodies();
    void ApplyPendingForces(Rigidbody& b);
    void SavePreStep(Rigidbody& b);
    // After it, for a body that was stepped: the non-finite guard, frozen
    // axes, and whether it moved.
    void CheckSteppedBody(Rigidbody& b);
    // `before` is the body's pose saved before the step.
    void GuardNonFinite(Rigidbody& b, btRigidBody& body, const btTransform& before);
    void HoldFrozenAxes(Rigidbody& b, btRigidBody& body, const btTransform& before);
    // Sweeps a body that moved further than its inner radius against static
    // colliders and stops it where it met one.
    void StopAtStaticGeometry(Rigidbody& b, btRigidBody& body, const btTransform& before);
    // Writes simulated poses to transforms: after a step (`interpolate`
    // false) or once per frame for interpolated bodies, at `alpha` between
    // their last two step poses; then every body and collider has seen its
    // transform's stamp. True when some dynamic body interpolates.
    bool WritePoses(bool interpolate, float alpha);
    void SortByDepth();

    Rigidbody* FindBody(const Transform& t) const;
    // The collider behind a manifold point of `object` (compound child `index`).
    Collider* ColliderOf(const btCollisionObject* object, int index) const;
    void CollectRayHits(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask,
                        QueryTriggerInteraction triggers, bool nearestOnly, std::vector<RaycastHit>& out);
    // The colliders among a broadphase query's finds that the query may see:
    // a collider on its own or a body's solids, in `layerMask`, with a shape,
    // triggers only when `triggers` takes them.
    static std::vector<Collider*> QueriedColliders(const std::vector<const btCollisionObject*>& found, uint32_t layerMask,
                                                   QueryTriggerInteraction triggers);
    bool LayersCollide(int a, int b) const { return _settings.GetLayerCollision(a, b); }
    // True, once, for an object of the tree being destroyed (its pairs are
    // gone and its surroundings woken): it is struck off as it leaves.
    bool TakeDeparting(const btCollisionObject& object);

    Engine& _engine;
    PhysicsSettings _settings;
    uint64_t _appliedSettingsVersion = 0;

    std::unique_ptr<btDefaultCollisionConfiguration> _configuration;
    std::unique_ptr<btCollisionDispatcher> _dispatcher;
    std::unique_ptr<btDbvtBroadphase> _broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> _solver;
    std::unique_ptr<btDiscreteDynamicsWorld> _world;
    std::unique_ptr<PairFilter> _filter;
    std::unique_ptr<StepScratch> _scratch;
    // Shapes replaced or let go while a compound may still point at them;
    // freed once every dirty body has been rebuilt.
    std::vector<std::unique_ptr<btCollisionShape>> _retiredShapes;

    // In registration order, which is deterministic for a given scene.
    std::vector<Collider*> _colliders;
    std::vector<Rigidbody*> _bodies;
    std::vector<Rigidbody*> _bodiesByDepth;
    std::vector<Joint*> _joints;
    // The bodies each joint of `_joints` (same index) tied when the step's
    // joint pass last reached it (or when it was added): what hangs on a
    // body is found from this small table without touching every joint and
    // its bodies, which at fifty puppets no longer stay in cache. Only ever
    // compared, never followed: an entry may outlive its body by a step.
    // Both null for a broken joint.
    struct JointEnds {
        const Rigidbody* own = nullptr;
        const Rigidbody* other = nullptr;
    };
    std::vector<JointEnds> _jointEnds;
    // Bullet objects of a tree being destroyed whose pairs are gone and
    // whose neighbours are woken already, until each leaves (sorted).
    std::vector<const btCollisionObject*> _departing;
    uint32_t _nextColliderId = 1;
    bool _structureDirty = true;
    bool _depthDirty = true;
    bool _inStep = false;
    uint64_t _stepCount = 0;
    // Calls of WakeBodiesNear so far; a step's preparation compares it.
    uint64_t _wakes = 0;
    // The write-back pass has run the non-finite guard over every stepped body.
    bool _guardedAll = false;

    ContactTracker _contacts;
};

inline bool PhysicsWorld::BodySettingsCurrent(const Rigidbody& b) const {
    // Fields that read exactly as applied are in range already (applied
    // values are), so the full comparison would find nothing to do either.
    const Rigidbody::Applied& a = b._applied;
    return b._body && b.mass == a.mass && b.drag == a.drag && b.angularDrag == a.angularDrag &&
           b.maxAngularVelocity == a.maxAngularVelocity && b.useGravity == a.useGravity &&
           b.isKinematic == a.isKinematic && b.continuousCollision == a.continuousCollision &&
           b.constraints == a.constraints && _settings.GetGravity() == a.gravity &&
           _engine.GetTime().fixedDeltaTime == a.fixedDeltaTime;
}

} // namespace wf
