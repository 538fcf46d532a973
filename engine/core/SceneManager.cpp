/*
 * Keeps the set of scenes and replaces the active one. Both ways of loading end in Switch, which
 * builds the new scene beside the old ones and drops those only if the build succeeded. LoadScene
 * prepares and switches in one call, while LoadSceneAsync queues an operation that ProcessPending
 * later activates. A worker thread writes only to its operation; scenes and callbacks are left to
 * the thread that calls ProcessPending.
 */
#include "engine/core/SceneManager.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace wf {

void AsyncOperation::OnCompleted(std::function<void(AsyncOperation&)> callback) {
    // An empty std::function would throw when Finish calls it.
    if (!callback) return;
    if (_done) callback(*this);
    else _callbacks.push_back(std::move(callback));
}

SceneManager::SceneManager(Engine& engine) : _engine(engine) {
    // Scenes are held by unique_ptr, so these pointers survive growth of the vector.
    _active = &CreateScene("Untitled");
    _persistent = &CreateScene("DontDestroyOnLoad");
}

SceneManager::~SceneManager() {
    // Workers write through a raw pointer to their operation, and destroying a joinable
    // std::thread terminates the program.
    for (auto& op : _pending)
        if (op->_worker.joinable()) op->_worker.join();
}

Scene& SceneManager::CreateScene(std::string name) {
    _scenes.push_back(std::make_unique<Scene>(std::move(name), _nextHandle++));
    return *_scenes.back();
}

Scene* SceneManager::GetSceneByName(const std::string& name) {
    for (auto& s : _scenes)
        if (s->GetName() == name && s.get() != _persistent) return s.get();
    return nullptr;
}

void SceneManager::RegisterScene(std::string name, std::function<void(Scene&)> builder) {
    _builders[std::move(name)] = std::move(builder);
}

bool SceneManager::HasScene(const std::string& name) const {
    return _builders.count(name) > 0 || (_source && _source->HasScene(name));
}

bool SceneManager::Switch(const std::string& name, const std::shared_ptr<const void>& prepared, std::string& error) {
    Scene* previous = _active;
    Scene& next = CreateScene(name);
    // Objects the build creates belong to the new scene.
    _active = &next;
    bool ok = true;
    {
        // Either the whole scene or none of it.
        _engine.BeginBuild();
        auto builder = _builders.find(name);
        // A builder reports no result, so a scene made in code counts as built once it returns.
        if (builder != _builders.end()) builder->second(next);
        else ok = _source && _source->Build(prepared, next, error);
        if (ok) _engine.CommitBuild();
        else _engine.AbortBuild();
    }
    if (!ok) {
        _active = previous;
        std::erase_if(_scenes, [&](auto& s) { return s.get() == &next; });
        return false;
    }
    // Compared by address, not name, so reloading the active scene removes the old copy and keeps
    // the new one. Objects go first, while their Scene still exists.
    for (auto& s : _scenes)
        if (s.get() != &next && s.get() != _persistent) _engine.DestroySceneObjects(*s);
    std::erase_if(_scenes, [&](auto& s) { return s.get() != &next && s.get() != _persistent; });
    return true;
}

bool SceneManager::LoadScene(const std::string& name) {
    std::string error;
    std::shared_ptr<const void> prepared;
    // A scene with a builder needs no preparing; prepared stays null. This route also skips the
    // queue, so it can overtake pending operations.
    if (_builders.count(name) == 0) {
        if (!_source || !_source->HasScene(name)) {
            Log::Error("scene '", name, "' does not exist");
            return false;
        }
        prepared = _source->Prepare(name, error);
        if (!prepared) {
            Log::Error("scene '", name, "' could not be loaded: ", error);
            return false;
        }
    }
    if (!Switch(name, prepared, error)) {
        Log::Error("scene '", name, "' could not be built: ", error);
        return false;
    }
    return true;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    auto op = std::make_shared<AsyncOperation>();
    op->_sceneName = name;
    // The caller still gets an operation, already done and never queued, so OnCompleted runs its
    // callback at once.
    if (!HasScene(name)) {
        Log::Error("scene '", name, "' does not exist");
        op->_failed = true;
        op->_error = "no such scene";
        op->_done = true;
        op->_progress = 1;
        return op;
    }
    if (_builders.count(name)) {
        op->_progress = 0.9f;
        op->_prepared = true;
    } else {
        const SceneSource* source = _source;
        // The raw pointer stays valid because _pending holds the operation until ProcessPending
        // has joined the worker.
        AsyncOperation* raw = op.get();
        auto prepare = [raw, source, name] {
            std::string error;
            // Data and error are plain fields, written before the atomic _prepared; ProcessPending
            // tests that flag before it reads them.
            raw->_data = source->Prepare(name, error);
            if (!raw->_data) raw->_error = error;
            // Prepared first: whoever sees 0.9 may count on the next frame
            // finishing the operation (once activation is allowed).
            raw->_prepared = true;
            raw->_progress = 0.9f;
        };
        if (_waitForLoads)
            prepare();
        else
            op->_worker = std::thread(prepare);
    }
    _pending.push_back(op);
    return op;
}

void SceneManager::Finish(AsyncOperation& op) {
    op._done = true;
    op._progress = 1;
    // Moved out so that the loop owns its list; a callback added from inside a callback runs at
    // once, as _done is already set.
    auto callbacks = std::move(op._callbacks);
    for (auto& cb : callbacks) cb(op);
}

void SceneManager::ProcessPending() {
    if (_pending.empty()) return;
    // Scenes activate in the order they were asked for.
    while (!_pending.empty()) {
        std::shared_ptr<AsyncOperation> op = _pending.front();
        // Returns rather than skips: if the first operation is not allowed yet, a second one
        // waiting at 0.9 stays queued too.
        if (!op->_prepared || !op->_allowActivation) return;
        if (op->_worker.joinable()) op->_worker.join();
        // Removed before the switch, so builders and callbacks may queue further loads; those
        // already prepared activate in this same loop.
        _pending.erase(_pending.begin());
        std::string error = op->_error;
        // A failed preparation is overridden if a builder has since been registered under the
        // name, because Switch prefers builders.
        bool ok = error.empty() || _builders.count(op->_sceneName);
        if (ok) ok = Switch(op->_sceneName, op->_data, error);
        op->_data.reset();
        if (!ok) {
            Log::Error("scene '", op->_sceneName, "' could not be loaded: ", error);
            op->_failed = true;
            op->_error = error;
        }
        Finish(*op);
    }
}

} // namespace wf
