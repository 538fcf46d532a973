/*
 * Checks world and local poses, Euler angles, change stamps, child lookup and active state against
 * values worked out by hand. Each test starts an Engine before it creates objects, then sets one
 * transform and reads back that transform or its relatives. The frame is +X right, +Y up and +Z
 * forward, with angles in degrees. Vectors are compared within a tolerance because rotations
 * rarely give exact zeros.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace wf {
namespace {

// The tolerance is absolute and applies to each component separately. A failure is reported at
// these lines, not at the caller's.
void ExpectVec(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Transform, AxesFollowTheLeftHandedFrame) {
    Engine engine;
    Transform& t = GameObject::Create().GetTransform();
    ExpectVec(t.GetForward(), {0, 0, 1});
    ExpectVec(t.GetRight(), {1, 0, 0});
    // Turning right (positive yaw) points forward along +X.
    t.SetEulerAngles({0, 90, 0});
    ExpectVec(t.GetForward(), {1, 0, 0});
    // Positive pitch looks down.
    t.SetEulerAngles({90, 0, 0});
    ExpectVec(t.GetForward(), {0, -1, 0});
    // Positive roll turns the right axis up... towards +Y.
    t.SetEulerAngles({0, 0, 90});
    ExpectVec(t.GetRight(), {0, 1, 0});
}

TEST(Transform, EulerAnglesRoundTripWithinZeroTo360) {
    Engine engine;
    Transform& t = GameObject::Create().GetTransform();
    // The inputs cover values already in range, negative angles, and more than two full turns: 720
    // + 15 must come back as the same rotation as 15.
    const Vec3 cases[] = {{10, 20, 30}, {350, 45, 0}, {-30, -60, -90}, {0, 720 + 15, 0}, {80, 190, 270}, {0, 0, 0}};
    for (const Vec3& in : cases) {
        t.SetLocalEulerAngles(in);
        const Vec3 out = t.GetLocalEulerAngles();
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(out[i], 0.0f);
            EXPECT_LT(out[i], 360.0f);
        }
        // Same rotation, whatever the representation.
        const Quat a = math::Euler(in), b = math::Euler(out);
        // A quaternion and its negation are the same rotation, so the dot product may be 1 or -1.
        // Comparing rotations also allows the angles to come back as a different but equal triple.
        EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-5f) << in.x << "," << in.y << "," << in.z;
    }
    t.SetLocalEulerAngles({-30, 0, 0});
    ExpectVec(t.GetLocalEulerAngles(), {330, 0, 0});
}

TEST(Transform, ParentingKeepsOrResetsTheWorldPose) {
    Engine engine;
    Transform& parent = GameObject::Create("P").GetTransform();
    parent.SetPosition({10, 0, 0});
    parent.SetEulerAngles({0, 90, 0});
    parent.SetLocalScale({2, 2, 2});

    Transform& kept = GameObject::Create("Kept").GetTransform();
    kept.SetPosition({10, 0, 5});
    kept.SetParent(&parent, true);
    ExpectVec(kept.GetPosition(), {10, 0, 5});
    ExpectVec(kept.GetLossyScale(), {1, 1, 1});
    // The world offset from the parent is (0, 0, 5). Under a yaw of 90 the parent's local -X
    // points along world +Z, giving -5 on x, and its scale of 2 halves that to -2.5.
    ExpectVec(kept.GetLocalPosition(), {-2.5f, 0, 0});

    Transform& local = GameObject::Create("Local").GetTransform();
    local.SetLocalPosition({0, 0, 1});
    local.SetParent(&parent, false);
    ExpectVec(local.GetLocalPosition(), {0, 0, 1});
    // The local (0, 0, 1) is scaled to 2 and turned onto +X, then added to the parent's x of 10,
    // which makes 12.
    ExpectVec(local.GetPosition(), {12, 0, 0}); // the parent's turn and scale apply
    ExpectVec(local.GetForward(), {1, 0, 0});

    // Moving the parent moves the children.
    parent.SetPosition({0, 0, 0});
    ExpectVec(local.GetPosition(), {2, 0, 0});
    ExpectVec(parent.InverseTransformPoint(local.GetPosition()), {0, 0, 1});

    // Read after the parent's move, which carried this child along to (0, 0, 5). Detaching must
    // keep that pose, not the one it had when it was attached.
    const Vec3 worldBefore = kept.GetPosition();
    kept.SetParent(nullptr, true);
    ExpectVec(kept.GetPosition(), worldBefore);
    ExpectVec(kept.GetLossyScale(), {1, 1, 1});
}

TEST(Transform, ChangeStampGrowsForTheWholeSubtree) {
    Engine engine;
    Transform& parent = GameObject::Create("P").GetTransform();
    Transform& child = GameObject::Create("C", &parent).GetTransform();
    // The stamp is taken from the child and only the parent is changed, so growth here shows that
    // the change travels down. Only the ordering of stamps is checked, not the step between them.
    const uint64_t before = child.GetChangeStamp();
    parent.SetPosition({1, 2, 3});
    EXPECT_GT(child.GetChangeStamp(), before);
}

// A change leaves a still-dirty subtree alone: it must still reach a child
// read between two changes of its parent, stamp and matrix alike.
TEST(Transform, ChildReadBetweenTwoParentChangesFollowsTheSecond) {
    Engine engine;
    Transform& parent = GameObject::Create("P").GetTransform();
    Transform& child = GameObject::Create("C", &parent).GetTransform();
    Transform& grandchild = GameObject::Create("G", &child).GetTransform();
    child.SetLocalPosition({0, 1, 0});
    grandchild.SetLocalPosition({0, 0, 1});
    parent.SetPosition({1, 0, 0});
    // Reading the child brings it up to date, while the grandchild's pose has not been read. The
    // next parent change therefore meets a subtree in mixed states.
    ExpectVec(child.GetPosition(), {1, 1, 0});
    const uint64_t stamp = grandchild.GetChangeStamp();
    parent.SetPosition({2, 0, 0});
    parent.SetPosition({3, 0, 0}); // the subtree still dirty from the first
    ExpectVec(child.GetPosition(), {3, 1, 0});
    ExpectVec(grandchild.GetPosition(), {3, 1, 1});
    EXPECT_GT(grandchild.GetChangeStamp(), stamp);
    // Taken again after the poses were read, so the next move has to raise the stamp from an
    // up-to-date state too.
    const uint64_t read = grandchild.GetChangeStamp();
    parent.SetPosition({4, 0, 0});
    EXPECT_GT(grandchild.GetChangeStamp(), read);
    // Column 3 of the column-major matrix holds the translation, so this checks the cached matrix
    // itself: the parent's (4, 0, 0) plus the offsets (0, 1, 0) and (0, 0, 1).
    ExpectVec(Vec3(grandchild.GetLocalToWorldMatrix()[3]), {4, 1, 1});
}

TEST(Transform, LookAtFacesTheTargetWithWorldUp) {
    Engine engine;
    Transform& t = GameObject::Create().GetTransform();
    t.SetPosition({1, 1, 1});
    t.LookAt(Vec3{1, 1, 11});
    ExpectVec(t.GetForward(), {0, 0, 1});
    t.LookAt(Vec3{-9, 1, 1});
    ExpectVec(t.GetForward(), {-1, 0, 0});
    ExpectVec(t.GetUp(), {0, 1, 0});
    // Straight up: still a valid rotation.
    t.LookAt(Vec3{1, 5, 1});
    ExpectVec(t.GetForward(), {0, 1, 0});
    // The view direction (0, 4, 0) is parallel to world up, so a cross product of the two is zero
    // and normalising it would give NaN. This case needs an up axis chosen another way.
    EXPECT_TRUE(math::IsFinite(t.GetRotation()));
}

TEST(Transform, FindAndSiblingOrder) {
    Engine engine;
    Transform& root = GameObject::Create("Root").GetTransform();
    Transform& body = GameObject::Create("Body", &root).GetTransform();
    Transform& head = GameObject::Create("Head", &body).GetTransform();
    GameObject::Create("Arm", &body);
    EXPECT_EQ(root.Find("Body/Head"), &head);
    // A path whose last part is missing gives null, not the deepest match, Body.
    EXPECT_EQ(root.Find("Body/Leg"), nullptr);
    // Body has two children, so 5 is past the end and is clamped to the last place, index 1.
    head.SetSiblingIndex(5);
    EXPECT_EQ(body.GetChild(1), &head);
    head.SetSiblingIndex(0);
    EXPECT_EQ(body.GetChild(0), &head);
}

TEST(Transform, DeactivatingAParentHidesTheSubtree) {
    Engine engine;
    GameObject& p = GameObject::Create("P");
    GameObject& c = GameObject::Create("C", &p.GetTransform());
    p.SetActive(false);
    // The object's own flag is untouched by its parent; only the combined state changes. That is
    // why detaching it below makes it active again without a SetActive call.
    EXPECT_TRUE(c.IsActiveSelf());
    EXPECT_FALSE(c.IsActiveInHierarchy());
    c.GetTransform().SetParent(nullptr);
    EXPECT_TRUE(c.IsActiveInHierarchy()) << "out from under the inactive parent";
}

} // namespace
} // namespace wf
