#pragma once
// A node of the scene: name, active flag, layer (0..31), tag, a Transform and
// components in order. Kept thin on purpose; behaviour lives in components.
// Objects are owned by the engine and freed at the end of the frame in which
// they are destroyed.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Assert.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace wf {

namespace detail {
// One address per type: the key GetComponent keeps its answers under.
template <class T> inline constexpr char ComponentTypeKey = 0;
} // namespace detail

class Scene;
class Engine;

class GameObject final : public Object {
public:
    // Creates an object in the active scene of the current engine.
    static GameObject& Create(std::string name = "GameObject");
    static GameObject& Create(std::string name, Transform* parent);

    ~GameObject() override;

    const std::string& GetName() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    Transform& GetTransform() { return _transform; }
    const Transform& GetTransform() const { return _transform; }

    bool IsActiveSelf() const { return _activeSelf; }
    bool IsActiveInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);

    int GetLayer() const { return _layer; }
    void SetLayer(int layer);
    const std::string& GetTag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return _tag == tag; }

    Scene* GetScene() const;

    template <class T, class... Args> T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "components derive from Component");
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        Attach(std::move(component));
        return ref;
    }
    // Takes ownership of a component built elsewhere (the type registry).
    Component& AddComponent(std::unique_ptr<Component> component);

    // First component of this object that is (or implements) T. Components
    // look each other up every frame, so the answer (a miss too) is kept per
    // type until a component is added or freed; a kept component that has
    // since been destroyed sends the search round again.
    template <class T> T* GetComponent() const {
        Component* component = nullptr;
        return FirstOf<T>(component);
    }
    // Every component of this object that is (or implements) T, in order,
    // through `f(T&)`: the interface asks this of every object every frame,
    // so the kept first answer says where to start (and, a miss, that there
    // is nothing), and nothing is allocated.
    template <class T, class F> void ForEachComponent(F&& f) const {
        Component* firstComponent = nullptr;
        T* first = FirstOf<T>(firstComponent);
        if (!first) return;
        size_t i = 0;
        while (i < _components.size() && _components[i].get() != firstComponent) ++i;
        if (i == _components.size()) {
            i = 0; // not where the kept answer says: look at them all
        } else {
            f(*first);
            ++i;
        }
        for (; i < _components.size(); ++i)
            if (Component* c = _components[i].get(); !c->_destroyed)
                if (T* t = dynamic_cast<T*>(c)) f(*t);
    }
    template <class T> std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        ForEachComponent<T>([&](T& t) { out.push_back(&t); });
        return out;
    }
    // Depth first, this object first; inactive objects only when asked.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !_activeInHierarchy) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* child : _transform.GetChildren())
            if (T* t = child->GetGameObject().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren(out, includeInactive);
        return out;
    }
    // This object first, then each parent up to the root.
    template <class T> T* GetComponentInParent() const {
        for (const Transform* t = &_transform; t; t = t->GetParent())
            if (T* found = t->GetGameObject().GetComponent<T>()) return found;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& GetAllComponents() const { return _components; }

    // The first active object with that tag in any loaded scene.
    static GameObject* FindWithTag(std::string_view tag);
    // The first active root-or-child object with that name.
    static GameObject* Find(std::string_view name);

private:
    friend class Engine;
    friend class Transform;
    friend class Component;

    GameObject(Engine& engine, std::string name);
    void Attach(std::unique_ptr<Component> component);
    void Remember(const void* type, Component* component, void* found) const;
    // GetComponent's answer, and the component it is, as a Component.
    template <class T> T* FirstOf(Component*& component) const {
        const void* type = &detail::ComponentTypeKey<T>;
        for (const Lookup& l : _lookups)
            if (l.type == type && (!l.component || !l.component->_destroyed)) {
                component = l.component;
                return static_cast<T*>(l.found);
            }
        T* found = nullptr;
        component = nullptr;
        for (const auto& c : _components)
            if (!c->_destroyed)
                if (T* t = dynamic_cast<T*>(c.get())) {
                    found = t;
                    component = c.get();
                    break;
                }
        Remember(type, component, found);
        return found;
    }
    // A component going away (Component's destructor).
    void ForgetLookups() { _lookups.clear(); }
    void OnParentChanged();
    void RefreshActiveInHierarchy(bool parentActive);
    template <class T> void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !_activeInHierarchy) return;
        for (T* t : GetComponents<T>()) out.push_back(t);
        for (Transform* child : _transform.GetChildren())
            child->GetGameObject().CollectInChildren(out, includeInactive);
    }

    Engine* _engine;
    std::string _name;
    std::string _tag = "Untagged";
    int _layer = 0;
    bool _activeSelf = true;
    bool _activeInHierarchy = true;
    // Only for roots; children report their root's scene.
    Scene* _scene = nullptr;
    // Position in the engine's object table.
    size_t _slot = 0;
    // Part of an instantiation that has not been committed yet: no lifecycle
    // calls until it is.
    bool _building = false;
    Transform _transform{*this};
    // GetComponent's answers, by type; a null component is a miss. Declared
    // before the components, so it outlives them as they are freed.
    struct Lookup {
        const void* type;
        Component* component;
        void* found; // the component as the type asked for
    };
    mutable std::vector<Lookup> _lookups;
    std::vector<std::unique_ptr<Component>> _components;
};

} // namespace wf
