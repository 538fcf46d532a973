#pragma once
// Named scenes and switching between them. A scene comes from a source: code
// (registered builders, for sandboxes and tests) or data (the asset module's
// JSON scenes). Background loading prepares the scene on a worker thread and
// builds it on the game thread once its activation is allowed; the switch then
// destroys every object that does not survive scene changes.
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Scene.h"

namespace wf {

class Engine;

// Where scenes come from. Prepare runs on a worker thread and must not touch
// the scene graph; Build runs on the game thread.
class SceneSource {
public:
    virtual ~SceneSource() = default;
    virtual bool HasScene(const std::string& name) const = 0;
    virtual std::shared_ptr<const void> Prepare(const std::string& name, std::string& error) const = 0;
    virtual bool Build(const std::shared_ptr<const void>& prepared, Scene& scene, std::string& error) const = 0;
};

class AsyncOperation {
public:
    // 0..0.9 while loading, 0.9 while waiting to be allowed, 1 when done.
    float GetProgress() const { return _progress.load(); }
    bool IsDone() const { return _done; }
    bool Failed() const { return _failed; }
    const std::string& GetError() const { return _error; }
    bool GetAllowSceneActivation() const { return _allowActivation; }
    void SetAllowSceneActivation(bool allow) { _allowActivation = allow; }
    // Called on the game thread when done (at once if it already is).
    void OnCompleted(std::function<void(AsyncOperation&)> callback);

private:
    friend class SceneManager;
    std::string _sceneName;
    std::atomic<float> _progress{0};
    std::atomic<bool> _prepared{false};
    bool _allowActivation = true;
    bool _done = false;
    bool _failed = false;
    std::string _error;
    std::shared_ptr<const void> _data;
    std::thread _worker;
    std::vector<std::function<void(AsyncOperation&)>> _callbacks;
};

class SceneManager {
public:
    explicit SceneManager(Engine& engine);
    ~SceneManager();

    Scene& GetActiveScene() { return *_active; }
    Scene& CreateScene(std::string name);
    void SetActiveScene(Scene& scene) { _active = &scene; }
    // The scene of the objects that survive scene changes.
    Scene& GetDontDestroyOnLoadScene() { return *_persistent; }
    Scene* GetSceneByName(const std::string& name);

    // Builders for scenes made in code; searched before the data source.
    void RegisterScene(std::string name, std::function<void(Scene&)> builder);
    void SetSource(const SceneSource* source) { _source = source; }
    bool HasScene(const std::string& name) const;

    // Switches at once. Returns false (and logs) when the scene cannot be had;
    // the current scene then stays.
    bool LoadScene(const std::string& name);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);

    // Game thread, once per frame: activates prepared loads that are allowed.
    void ProcessPending();
    // On: background loads are prepared on the calling thread, so a scene
    // arrives on the same frame however busy the machine is. Headless runs,
    // recorded runs and their replays need this; a player's run does not wait.
    void SetWaitForLoads(bool wait) { _waitForLoads = wait; }

private:
    bool Switch(const std::string& name, const std::shared_ptr<const void>& prepared, std::string& error);
    void Finish(AsyncOperation& op);

    Engine& _engine;
    std::vector<std::unique_ptr<Scene>> _scenes;
    Scene* _active = nullptr;
    Scene* _persistent = nullptr;
    int _nextHandle = 1;
    std::map<std::string, std::function<void(Scene&)>> _builders;
    const SceneSource* _source = nullptr;
    std::vector<std::shared_ptr<AsyncOperation>> _pending;
    bool _waitForLoads = false;
};

} // namespace wf
