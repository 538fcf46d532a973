/*
 * Checks that an object holding a Callbacks component moves to the scene that outlives scene
 * changes once it is active, and that the type is registered as a component.
 */
#include <gtest/gtest.h>

#include "engine/core/SceneManager.h"
#include "engine/reflect/TypeRegistry.h"
#include "services/monetisation/Callbacks.h"
#include "tests/services/support/ServiceTest.h"

namespace wf::test {
namespace {

class CallbacksTest : public ServiceTest {};

TEST_F(CallbacksTest, ItsObjectSurvivesSceneChangesFromItsFirstActiveFrame) {
    GameObject& holder = GameObject::Create("Callbacks");
    // Deactivated before the component is added, so the next frame passes without the component
    // becoming active.
    holder.SetActive(false);
    holder.AddComponent<Callbacks>();
    Frame();
    EXPECT_NE(holder.GetScene(), &engine.GetScenes().GetDontDestroyOnLoadScene()) << "not while inactive";
    holder.SetActive(true);
    Frame();
    EXPECT_EQ(holder.GetScene(), &engine.GetScenes().GetDontDestroyOnLoadScene());
    const TypeInfo* type = TypeRegistry::Instance().Find("Callbacks");
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->GetKind(), TypeKind::Component);
}

} // namespace
} // namespace wf::test
