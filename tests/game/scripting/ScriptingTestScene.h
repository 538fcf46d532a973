#pragma once
// Set-piece scenes for tests: the puppets' scene (project layers and
// physics, puppets, a record of bus sends and designer notes) plus level data
// made from JSON text, as a designer would write it.
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "tests/game/puppets/PuppetTestScene.h"

namespace wf::test {

class ScriptingScene : public PuppetScene {
protected:
    void TearDown() override;

    // A level object tree from JSON; fails the test on a loading error.
    static GameObject& Level(std::string_view json);
    // The object at `path` under `root` ("Cannon/Pivot").
    static GameObject& At(GameObject& root, std::string_view path);
    template <class T> static T& Get(GameObject& root, std::string_view path) {
        T* c = At(root, path).GetComponent<T>();
        EXPECT_NE(c, nullptr) << path;
        return *c;
    }
    // A small dynamic box; a trigger volume it falls into reports it.
    static GameObject& Crate(const Vec3& at, const std::string& name = "Crate");
};

} // namespace wf::test
