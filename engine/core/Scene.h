#pragma once
// A loaded scene: a name and the root objects that belong to it. Objects are
// owned by the engine; a scene only names the set that a scene switch removes.
#include <string>
#include <vector>

namespace wf {

class GameObject;

class Scene {
public:
    Scene(std::string name, int handle) : _name(std::move(name)), _handle(handle) {}
    const std::string& GetName() const { return _name; }
    int GetHandle() const { return _handle; }
    bool IsLoaded() const { return _loaded; }
    std::vector<GameObject*> GetRootGameObjects() const;

private:
    friend class SceneManager;
    std::string _name;
    int _handle;
    bool _loaded = true;
};

} // namespace wf
