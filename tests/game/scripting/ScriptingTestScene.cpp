/*
 * Builds test levels from JSON text, finds objects in them by path, and drops small physics boxes.
 * Loading errors are reported as test failures with the loader's own text.
 */
#include "tests/game/scripting/ScriptingTestScene.h"

#include "engine/assets/Instantiate.h"
#include "engine/assets/Prefab.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"

namespace wf::test {

void ScriptingScene::TearDown() {
    // Slow motion is global on purpose; a test that sets it must not slow the next.
    Time::SetTimeScale(1.0f);
    PuppetScene::TearDown();
}

GameObject& ScriptingScene::Level(std::string_view json) {
    // The two names passed here are labels for the inline text, which comes from the test itself.
    auto prefab = Prefab::Parse("Test/Level", "Test/Level.json", json, false);
    EXPECT_TRUE(prefab.Ok()) << prefab.ErrorText();
    auto made = Instantiate(*prefab.Value());
    EXPECT_TRUE(made.Ok()) << made.ErrorText();
    return *made.Value();
}

GameObject& ScriptingScene::At(GameObject& root, std::string_view path) {
    if (path.empty() || path == ".") return root;
    Transform* t = root.GetTransform().Find(path);
    EXPECT_NE(t, nullptr) << path;
    // An EXPECT does not stop the test, so the root stands in for a missing object to keep the
    // returned reference valid.
    return t ? t->GetGameObject() : root;
}

GameObject& ScriptingScene::Crate(const Vec3& at, const std::string& name) {
    GameObject& go = GameObject::Create(name);
    go.GetTransform().SetPosition(at);
    go.AddComponent<BoxCollider>().size = Vec3(0.3f);
    go.AddComponent<Rigidbody>();
    return go;
}

} // namespace wf::test
