/*
 * Keeps a game object's active state in step with its ancestors and turns changes of it into
 * lifecycle calls on its components. Attaching a component, switching the object or moving it
 * under another parent all lead to Engine's CallAwake and CallEnable or CallDisable, held back
 * while the object is being built or awaiting destruction. Callbacks may change the very object
 * being walked, so the code rechecks its state after them. The searches scan the current engine's
 * object table in order.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"

namespace wf {

GameObject::GameObject(Engine& engine, std::string name) : _engine(&engine), _name(std::move(name)) {}

GameObject::~GameObject() = default;

void GameObject::Remember(const void* type, Component* component, void* found) const {
    // Replaces an answer whose component has been destroyed since.
    for (Lookup& l : _lookups)
        if (l.type == type) {
            l = {type, component, found};
            return;
        }
    _lookups.push_back({type, component, found});
}

GameObject& GameObject::Create(std::string name) { return Engine::Current().CreateObject(std::move(name)); }

GameObject& GameObject::Create(std::string name, Transform* parent) {
    GameObject& go = Engine::Current().CreateObject(std::move(name));
    if (parent) go._transform.SetParent(parent, false);
    return go;
}

Scene* GameObject::GetScene() const {
    const Transform& root = const_cast<Transform&>(_transform).GetRoot();
    return root.GetGameObject()._scene;
}

void GameObject::SetLayer(int layer) {
    WF_ASSERT(layer >= 0 && layer < 32, "layer out of range");
    _layer = layer;
}

Component& GameObject::AddComponent(std::unique_ptr<Component> component) {
    Component& ref = *component;
    Attach(std::move(component));
    return ref;
}

// Registration comes before any callback, so the engine already lists the component when its Awake
// runs. On an inactive object both calls wait for RefreshActiveInHierarchy to find it active.
void GameObject::Attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    c._gameObject = this;
    _components.push_back(std::move(component));
    _lookups.clear(); // a kept miss may now be a hit
    _engine->Register(c);
    if (_building || !_activeInHierarchy || _destroyPending) return;
    // Awake may destroy the component or deactivate the object, so both are checked again before
    // enabling.
    Ref<Component> alive(&c);
    Engine::CallAwake(c);
    if (alive && _activeInHierarchy) Engine::CallEnable(c);
}

void GameObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    _activeSelf = active;
    const Transform* parent = _transform.GetParent();
    RefreshActiveInHierarchy(parent ? parent->GetGameObject()._activeInHierarchy : true);
}

void GameObject::OnParentChanged() {
    const Transform* parent = _transform.GetParent();
    RefreshActiveInHierarchy(parent ? parent->GetGameObject()._activeInHierarchy : true);
}

// With _activeSelf true, a parent going inactive gives true && false, so this object goes inactive
// too; one already switched off stays false and gets no callbacks.
void GameObject::RefreshActiveInHierarchy(bool parentActive) {
    const bool now = _activeSelf && parentActive;
    if (now != _activeInHierarchy) {
        _activeInHierarchy = now;
        if (!_building && !_destroyPending) {
            Ref<GameObject> self(this);
            // By index, since a callback may add components and reallocate the vector.
            for (size_t i = 0; i < _components.size(); ++i) {
                Component& c = *_components[i];
                if (now) {
                    Engine::CallAwake(c);
                    if (_activeInHierarchy) Engine::CallEnable(c);
                } else {
                    Engine::CallDisable(c);
                    // After the disable call, so routines started during it are stopped as well.
                    _engine->GetRoutines().StopAll(c);
                }
                // The nested call has already handled components and children for the newer state;
                // going on would apply the stale one.
                if (!self || _activeInHierarchy != now) return; // a callback changed it again
            }
        }
    }
    // Copy: a callback may reparent children.
    std::vector<Transform*> children = _transform.GetChildren();
    for (Transform* child : children) child->GetGameObject().RefreshActiveInHierarchy(_activeInHierarchy);
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    for (const auto& o : Engine::Current().GetObjects())
        if (o->_activeInHierarchy && !o->_destroyPending && o->_tag == tag) return o.get();
    return nullptr;
}

GameObject* GameObject::Find(std::string_view name) {
    for (const auto& o : Engine::Current().GetObjects())
        if (o->_activeInHierarchy && !o->_destroyPending && o->_name == name) return o.get();
    return nullptr;
}

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> roots;
    // Only parentless objects pass, so GetScene reads their own _scene.
    for (const auto& o : Engine::Current().GetObjects())
        if (!o->GetTransform().GetParent() && o->GetScene() == this && !o->IsDestroyPending()) roots.push_back(o.get());
    return roots;
}

} // namespace wf
