/*
 * Checks that a component implementing several interfaces can be looked up by each of them, and
 * that a lookup stays on the object it is called on.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "game/core/IAction.h"
#include "game/core/IDraggable.h"
#include "game/core/IExplodeable.h"

namespace wf {
namespace {

// A body part is both grabbable and explodable; each lookup finds its own side.
struct BodyPart : Component, IDraggable, IExplodeable {
    int attaches = 0;
    bool exploded = false;
    Enums::DragAxis GetMyDragAxis() const override { return Enums::DragAxis::Vertical; }
    // Counts the call, then returns null, as this part has no body to hand out.
    Rigidbody* Attach() override { return ++attaches, nullptr; }
    void Release() override {}
    void ShowAttachedRope(bool, RopeType) override {}
    void OnPuppetCollisionEnter() override {}
    void OnPuppetCollisionExit() override {}
    bool IsExploded() const override { return exploded; }
    void Explode(Transform*) override { exploded = true; }
};

TEST(Interfaces, LookupsOnTheColliderObjectAreIndependentAndFirstMatch) {
    Engine engine;
    GameObject& part = GameObject::Create("Part");
    GameObject& child = GameObject::Create("Child", &part.GetTransform());
    auto& bp = part.AddComponent<BodyPart>();
    // If a lookup on the part picked the child's component instead, bp would stay at 0 attaches
    // and unexploded.
    child.AddComponent<BodyPart>();

    part.GetComponent<IDraggable>()->Attach();
    // Reached through another base class than the call above, yet both must act on the same bp.
    part.GetComponent<IExplodeable>()->Explode(nullptr);
    EXPECT_EQ(bp.attaches, 1);
    EXPECT_TRUE(bp.exploded);
    EXPECT_EQ(part.GetComponent<IAction>(), nullptr) << "no such interface: nothing";
    EXPECT_EQ(GameObject::Create("Plain").GetComponent<IDraggable>(), nullptr) << "not a parent's or child's";
}

} // namespace
} // namespace wf
