/*
 * Builds live objects from a prefab's json in two passes. The first creates the objects and
 * components, going into nested prefabs, and queues component fields and overrides; the second
 * applies that queue, when the whole tree exists and references can be resolved. Each file taking
 * part has a Frame, from whose top the paths in that file are followed. Errors are gathered in one
 * list while the build goes on, and Build commits the result only if the list stays empty.
 */
#include "engine/assets/PrefabBuilder.h"

#include <algorithm>
#include <charconv>
#include <deque>
#include <string>
#include <variant>

#include <nlohmann/json.hpp>

#include "engine/assets/BuildRecord.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/ProjectSettings.h"
#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/reflect/FieldTraits.h"
#include "engine/reflect/ReadContext.h"
#include "engine/reflect/ReferenceResolver.h"
#include "engine/reflect/TypeRegistry.h"

namespace wf {
namespace {

using nlohmann::json;

// "#3" -> 3; -1 for a plain name.
int ChildIndex(std::string_view segment) {
    // A lone "#" has no digits and is treated as a name.
    if (segment.size() < 2 || segment[0] != '#') return -1;
    int n = -1;
    auto [end, ec] = std::from_chars(segment.data() + 1, segment.data() + segment.size(), n);
    // The whole rest of the segment must be a number that fits an int: "#3x", "#-1" and
    // "#99999999999" all give -1 and are then looked up as names.
    return ec == std::errc() && end == segment.data() + segment.size() && n >= 0 ? n : -1;
}

// Picks one object among siblings or scene roots. An index out of range gives nullptr without
// trying the text as a name, and where names repeat the first match wins, so later ones can be
// reached only by "#n".
Transform* Step(const std::vector<Transform*>& candidates, std::string_view segment) {
    if (const int index = ChildIndex(segment); index >= 0)
        return static_cast<size_t>(index) < candidates.size() ? candidates[static_cast<size_t>(index)] : nullptr;
    for (Transform* t : candidates)
        if (t->GetGameObject().GetName() == segment) return t;
    return nullptr;
}

// Follows "A/B/#2" down from `from`; nullptr when a step finds nothing.
GameObject* FindBelow(GameObject& from, std::string_view path) {
    // For "A/B/#2" the loop takes "A", then "B", then "#2", leaving "B/#2", "#2" and nothing in
    // path. An empty path skips the loop and gives the starting object itself.
    Transform* current = &from.GetTransform();
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view segment = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // Refuses empty steps: "/A" and "A//B" by the empty segment, "A/" by the slash with
        // nothing after it. Without the second test "A/" would pass as "A".
        if (segment.empty() || (slash != std::string_view::npos && path.empty())) return nullptr;
        current = Step(current->GetChildren(), segment);
        if (!current) return nullptr;
    }
    return &current->GetGameObject();
}

// One file's part of the tree: paths in its data are resolved from its top.
struct Frame final : ReferenceResolver {
    const Prefab* prefab = nullptr;
    std::vector<GameObject*> roots;
    std::string rootName; // the root's name in its own file, for messages

    // A prefab path starts below its single root, which is why the root needs the special name
    // ".". A scene path starts in the list of roots: "#1/Lid" takes the second root, then its
    // child Lid.
    GameObject* FindObject(std::string_view path) override {
        if (path.empty()) return nullptr;
        if (!prefab->IsScene()) {
            if (roots.empty()) return nullptr;
            if (path == ".") return roots.front();
            return FindBelow(*roots.front(), path);
        }
        const size_t slash = path.find('/');
        std::vector<Transform*> tops;
        for (GameObject* r : roots) tops.push_back(&r->GetTransform());
        Transform* top = Step(tops, path.substr(0, slash));
        if (!top) return nullptr;
        if (slash == std::string_view::npos) return &top->GetGameObject();
        // A slash at the end, as in "Crate/", has to be caught here, because FindBelow would get
        // an empty path and answer with the root.
        if (slash + 1 == path.size()) return nullptr;
        return FindBelow(top->GetGameObject(), path.substr(slash + 1));
    }

    // An id past the end of the list gives nullptr, like a path that finds nothing.
    Object* FindExternal(size_t id) override {
        const auto& externals = prefab->GetExternals();
        return id < externals.size() ? externals[id].Get() : nullptr;
    }
};

// Holds the state of one build. Run is meant for a single call per Builder, since the frames, the
// queue, the counters and the refusal flag are not reset.
class Builder {
public:
    Builder(const BuildOptions& options, std::vector<std::string>& errors) : _options(options), _errors(errors) {}

    std::vector<GameObject*> Run(const Prefab& prefab) {
        // The outermost path goes on the stack first, so that a nested prefab leading back to this
        // file is recognized as a cycle.
        _stack.push_back(prefab.GetResourcePath());
        Frame& frame = NewFrame(prefab);
        if (prefab.IsScene()) {
            for (const json& root : prefab.GetObjects()) BuildNode(root, frame, _options.parent, true);
        } else {
            BuildNode(prefab.GetObjects(), frame, _options.parent, true);
        }
        // Must come after the last BuildNode: a field may refer to an object that stands later in
        // the file.
        ApplyPending();
        return frame.roots;
    }

private:
    struct PendingFields {
        Frame* frame;
        GameObject* object;
        Component* component;
        const TypeInfo* type;
        const json* fields;
    };
    struct PendingOverride {
        Frame* frame;
        GameObject* instance;
        const json* entry;
    };

    // Where an error is, computed only when one is reported.
    struct Where {
        // Holds pointers, so the builder, frame and object must outlive it. The location follows
        // the names and parents at the time Describe runs, not when the struct was filled.
        const Builder* builder;
        const Frame* frame;
        const GameObject* object;
        std::string suffix;
        std::string Describe() const { return builder->Location(*frame, object) + suffix; }
    };

    Frame& NewFrame(const Prefab& prefab) {
        Frame& f = _frames.emplace_back();
        f.prefab = &prefab;
        if (!prefab.IsScene()) {
            const json& root = prefab.GetObjects();
            auto name = root.find("name");
            // An instance may rename the root, so the name written in the file is kept for
            // messages, with the same default that BuildObject uses.
            f.rootName = name != root.end() && name->is_string() ? name->get<std::string>() : "GameObject";
        }
        return f;
    }

    // "file: Root/Child/Grandchild", names from the top of the frame's file.
    std::string Location(const Frame& frame, const GameObject* object) const {
        std::string out = frame.prefab->GetFileName();
        // Without an object, as for a root built with no parent, the message names only the file.
        if (!object) return out;
        std::vector<std::string> names;
        for (const Transform* t = &object->GetTransform(); t; t = t->GetParent()) {
            const GameObject& go = t->GetGameObject();
            // Climbing stops at a root of this frame, so a message about a nested file shows no
            // objects of the file around it. If Crate.json has the root Crate and a scene names
            // the instance Box1, the same lid is Crate/Lid in messages about the prefab and
            // Box1/Lid in those about the scene.
            const bool top = std::find(frame.roots.begin(), frame.roots.end(), &go) != frame.roots.end();
            names.push_back(top && !frame.prefab->IsScene() ? frame.rootName : go.GetName());
            if (top) break;
        }
        out += ": ";
        for (auto it = names.rbegin(); it != names.rend(); ++it) {
            if (it != names.rbegin()) out += '/';
            out += *it;
        }
        return out;
    }

    void Error(const Frame& frame, const GameObject* object, const std::string& message) {
        _errors.push_back(Location(frame, object) + ": " + message);
    }

    // Every object and instance is built through here, so the limits hold across files. An
    // instance passes twice, once for its own node and once for the root of the nested prefab, and
    // so counts two towards both limits.
    GameObject* BuildNode(const json& j, Frame& frame, Transform* parent, bool frameTop) {
        const GameObject* parentObject = parent ? &parent->GetGameObject() : nullptr;
        // After a refusal all remaining nodes end here without a word, which keeps the list to one
        // message instead of one for each node left.
        if (_refused) return nullptr;
        // Nested prefabs multiply: a few small files can ask for millions of
        // objects, or a tree deep enough to overflow the stack. Refuse once.
        if (_depth >= PrefabBuilder::MaxDepth || _objects >= PrefabBuilder::MaxObjects) {
            _refused = true;
            Error(frame, parentObject,
                  _depth >= PrefabBuilder::MaxDepth
                      ? "objects nested more than " + std::to_string(PrefabBuilder::MaxDepth) +
                            " deep (children and nested prefabs together); refused"
                      : "more than " + std::to_string(PrefabBuilder::MaxObjects) +
                            " objects (nested prefabs placed inside each other multiply); refused");
            return nullptr;
        }
        // The object count only grows, as it limits the total; the depth is taken back after the
        // call, as it follows the current branch.
        ++_objects;
        ++_depth;
        GameObject* built = BuildObject(j, frame, parent, frameTop);
        --_depth;
        return built;
    }

    GameObject* BuildObject(const json& j, Frame& frame, Transform* parent, bool frameTop) {
        const GameObject* parentObject = parent ? &parent->GetGameObject() : nullptr;
        if (!j.is_object()) {
            Error(frame, parentObject, "expected an object, got " + ReadContext::Describe(j));
            return nullptr;
        }
        // The key alone decides, whatever its value, so that a "prefab" of the wrong kind is
        // reported by BuildInstance and not as an unknown key.
        if (j.contains("prefab")) return BuildInstance(j, frame, parent, frameTop);

        std::string name = "GameObject";
        if (auto n = j.find("name"); n != j.end()) {
            if (n->is_string()) name = n->get<std::string>();
            else Error(frame, parentObject, "\"name\" is text, not " + ReadContext::Describe(*n));
        }
        GameObject& go = Engine::Current().CreateObject(std::move(name), _options.scene);
        if (parent) go.GetTransform().SetParent(parent, false);
        // Has to happen before an error about this object is reported, since Location looks for
        // the frame's roots to know where to stop.
        if (frameTop) frame.roots.push_back(&go);
        RecordObject(j, frame, go);

        // An unknown key is reported but does not stop the object, so one run can show further
        // errors in the same file. Build gives up the whole result later.
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            if (key != "name" && key != "active" && key != "layer" && key != "tag" && key != "transform" &&
                key != "components" && key != "children")
                Error(frame, &go, "unknown key \"" + key + "\" (an object has name, active, layer, tag, transform, "
                                  "components, children; or prefab with overrides)");
        }
        // The name was already given at creation, hence false.
        ApplyProperties(j, go, frame, false);
        if (auto c = j.find("components"); c != j.end()) AddComponents(*c, go, frame);
        if (auto c = j.find("children"); c != j.end()) AddChildren(*c, go, frame);
        return &go;
    }

    // Builds the nested prefab in a Frame of its own, then lays the instance's keys over the
    // finished root in the outer frame. A problem with the path, the keys or the loading is
    // reported against the parent, because there is no instance object yet.
    GameObject* BuildInstance(const json& j, Frame& frame, Transform* parent, bool frameTop) {
        const GameObject* parentObject = parent ? &parent->GetGameObject() : nullptr;
        const json& pathValue = j["prefab"];
        std::string shown = j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : "";
        const std::string where = shown.empty() ? std::string() : " (" + shown + ")";
        if (!pathValue.is_string()) {
            Error(frame, parentObject, "\"prefab\" is a resource path, not " + ReadContext::Describe(pathValue));
            return nullptr;
        }
        const std::string path = pathValue.get<std::string>();
        // Unlike in BuildObject, an unknown key ends the instance, before the nested prefab is
        // loaded.
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            if (key != "prefab" && key != "name" && key != "active" && key != "layer" && key != "tag" &&
                key != "transform" && key != "overrides" && key != "components" && key != "children") {
                Error(frame, parentObject, "instance of \"" + path + "\"" + where + ": unknown key \"" + key + "\"");
                return nullptr;
            }
        }
        // The stack holds only prefabs still being built, so the same prefab twice side by side is
        // allowed. If A holds B and B holds A, the stack is A, B and the message reads A -> B ->
        // A.
        if (std::find(_stack.begin(), _stack.end(), path) != _stack.end()) {
            std::string ring;
            for (const std::string& p : _stack) ring += p + " -> ";
            Error(frame, parentObject, "prefab cycle: " + ring + path);
            return nullptr;
        }
        auto loaded = Resources::LoadPrefab(path, false);
        if (!loaded) {
            Error(frame, parentObject, "nested prefab \"" + path + "\"" + where + " cannot be loaded: " + loaded.Errors().front());
            return nullptr;
        }
        _keep.push_back(loaded.Value());
        const Prefab& nested = *loaded.Value();
        // Each nested path is recorded once, in the order of first use, however many instances
        // there are.
        if (_options.record && std::find(_options.record->nestedPrefabs.begin(), _options.record->nestedPrefabs.end(),
                                         path) == _options.record->nestedPrefabs.end())
            _options.record->nestedPrefabs.push_back(path);
        _stack.push_back(path);
        Frame& inner = NewFrame(nested);
        // Remembered so that errors from inside the nested file can be followed by one line,
        // further down, that tells which instance brought them in.
        const size_t before = _errors.size();
        GameObject* root = BuildNode(nested.GetObjects(), inner, parent, true);
        _stack.pop_back();
        if (!root) return nullptr;
        // The nested root is now a root in both frames: the inner one resolves the nested file's
        // paths from it, the outer one treats it as a top object of its own file.
        if (frameTop) frame.roots.push_back(root);
        // The root was recorded under the inner frame, which maps no nodes, so the outer node is
        // tied to it here. Its descendants were recorded after it: with the root at 5 and children
        // at 6 and 7, the search starts at 7 and stores 5.
        if (BuildRecord* record = _options.record; record && &frame == &_frames.front())
            for (size_t i = record->objects.size(); i-- > 0;)
                if (record->objects[i].Refers(root)) {
                    record->objectOfNode[&j] = i;
                    break;
                }
        if (_errors.size() > before) Error(frame, root, "nested prefab \"" + path + "\" has errors (listed above)");

        // Runs after the nested file has set its own values, so those of the instance replace
        // them.
        ApplyProperties(j, *root, frame, true);
        if (auto o = j.find("overrides"); o != j.end()) {
            if (!o->is_array()) {
                Error(frame, root, "\"overrides\" is a list, not " + ReadContext::Describe(*o));
            } else {
                // Queued behind all fields of the nested prefab, so the override is applied later
                // and wins. It carries the outer frame, because references in its value are paths
                // of the file that holds it.
                for (const json& entry : *o) _pending.emplace_back(PendingOverride{&frame, root, &entry});
            }
        }
        if (auto c = j.find("components"); c != j.end()) AddComponents(*c, *root, frame);
        if (auto c = j.find("children"); c != j.end()) AddChildren(*c, *root, frame);
        return root;
    }

    // Objects from nested files get an entry in the list too, but only nodes of the outermost file
    // are mapped. The index is taken before the append, so it is that of the new entry. The keys
    // are addresses of json nodes and mean something only while that prefab's data lives.
    void RecordObject(const json& node, const Frame& frame, GameObject& go) {
        BuildRecord* record = _options.record;
        if (!record) return;
        if (&frame == &_frames.front()) record->objectOfNode[&node] = record->objects.size();
        record->objects.emplace_back(&go);
    }

    // Shared by plain objects and instances. A key that is absent changes nothing, which is how an
    // instance keeps what the nested prefab set.
    void ApplyProperties(const json& j, GameObject& go, Frame& frame, bool instance) {
        // Declared before the context because the location callback refers to it.
        Where where{this, &frame, &go, ""};
        ReadContext ctx(_errors, &frame);
        ctx.SetLocation([&where] { return where.Describe(); });
        if (instance)
            if (auto n = j.find("name"); n != j.end()) {
                FieldScope s(ctx, "name");
                std::string name;
                if (detail::ReadString(*n, name, ctx)) go.SetName(std::move(name));
            }
        if (auto a = j.find("active"); a != j.end()) {
            FieldScope s(ctx, "active");
            bool active = true;
            if (detail::ReadBool(*a, active, ctx)) go.SetActive(active);
        }
        if (auto l = j.find("layer"); l != j.end()) {
            FieldScope s(ctx, "layer");
            int layer = 0;
            if (detail::ReadLayer(*l, layer, ctx)) go.SetLayer(layer);
        }
        if (auto t = j.find("tag"); t != j.end()) {
            FieldScope s(ctx, "tag");
            std::string tag;
            if (detail::ReadString(*t, tag, ctx)) {
                if (ProjectSettings::IsTag(tag)) go.SetTag(std::move(tag));
                else ctx.Error("no tag is called \"" + tag + "\" in ProjectSettings/layers.json");
            }
        }
        if (auto t = j.find("transform"); t != j.end()) {
            FieldScope s(ctx, "transform");
            if (!t->is_object()) {
                ctx.Error("expected {\"position\", \"rotation\", \"scale\"}, got " + ReadContext::Describe(*t));
                // Leaving here skips nothing only because the transform is handled last; a
                // property added below would be missed when the transform is malformed.
                return;
            }
            Transform& tr = go.GetTransform();
            // Only the members present are set, so an instance that gives just a position keeps
            // the rotation and scale of the nested root.
            for (auto it = t->begin(); it != t->end(); ++it) {
                FieldScope member(ctx, it.key());
                Vec3 v{0, 0, 0};
                if (it.key() == "position") {
                    if (FieldTraits<Vec3>::Read(*it, v, ctx)) tr.SetLocalPosition(v);
                } else if (it.key() == "rotation") {
                    Quat q{1, 0, 0, 0};
                    if (FieldTraits<Quat>::Read(*it, q, ctx)) tr.SetLocalRotation(q);
                } else if (it.key() == "scale") {
                    if (FieldTraits<Vec3>::Read(*it, v, ctx)) tr.SetLocalScale(v);
                } else {
                    ctx.Error("a transform has position, rotation and scale");
                }
            }
        }
    }

    // Creates the components at once but queues their fields, since these may refer to objects and
    // components not built yet. A faulty entry is reported and skipped, and the rest of the list
    // goes on.
    void AddComponents(const json& list, GameObject& go, Frame& frame) {
        if (!list.is_array()) {
            Error(frame, &go, "\"components\" is a list, not " + ReadContext::Describe(list));
            return;
        }
        TypeRegistry& registry = TypeRegistry::Instance();
        for (const json& entry : list) {
            if (!entry.is_object()) {
                Error(frame, &go, "a component is {\"type\": ..., \"fields\": {...}}, not " + ReadContext::Describe(entry));
                continue;
            }
            auto typeValue = entry.find("type");
            if (typeValue == entry.end() || !typeValue->is_string()) {
                Error(frame, &go, "a component needs \"type\", the name of a component type");
                continue;
            }
            const std::string& typeName = typeValue->get_ref<const std::string&>();
            const TypeInfo* type = registry.Find(typeName);
            if (!type || type->GetKind() != TypeKind::Component || type->IsAbstract()) {
                Error(frame, &go, "unknown component type \"" + typeName + "\"");
                continue;
            }
            bool enabled = true;
            const json* fields = nullptr;
            // Lets the loop report every bad key of the entry before the component is dropped.
            bool good = true;
            for (auto it = entry.begin(); it != entry.end(); ++it) {
                const std::string& key = it.key();
                if (key == "type") continue;
                if (key == "enabled" && it->is_boolean()) {
                    enabled = it->get<bool>();
                } else if (key == "fields" && it->is_object()) {
                    fields = &*it;
                } else {
                    Error(frame, &go, "component " + typeName + ": \"" + key + "\" " +
                                          (key == "enabled" || key == "fields" ? "has the wrong kind of value: " +
                                                                                     ReadContext::Describe(*it)
                                                                               : std::string("is not a key of a component "
                                                                                             "(type, enabled, fields)")));
                    good = false;
                }
            }
            if (!good) continue;
            Component& c = go.AddComponent(type->CreateComponent());
            if (!enabled) c.SetEnabled(false);
            if (BuildRecord* record = _options.record) {
                // As with objects, only entries of the outermost file are mapped, to the index the
                // component is about to get.
                if (&frame == &_frames.front()) record->componentOfNode[&entry] = record->components.size();
                record->components.emplace_back(&c);
            }
            // With no "fields" nothing is queued, and the component keeps the values it was
            // created with. The queue points into the json, which therefore has to outlive
            // ApplyPending.
            if (fields) _pending.emplace_back(PendingFields{&frame, &go, &c, type, fields});
        }
    }

    void AddChildren(const json& list, GameObject& go, Frame& frame) {
        if (!list.is_array()) {
            Error(frame, &go, "\"children\" is a list, not " + ReadContext::Describe(list));
            return;
        }
        // The children are not tops of the file, hence false. A child that fails has already been
        // reported, so the result is not needed.
        for (const json& child : list) BuildNode(child, frame, &go.GetTransform(), false);
    }

    // Goes in queue order, which decides who wins: a nested prefab's fields come first, then the
    // overrides inside that prefab, then those of the file that instances it. If Crate sets
    // hitsToOpen to 3 and a scene overrides it with 5, the 3 is written first and the 5 replaces
    // it.
    void ApplyPending() {
        for (auto& p : _pending) {
            if (auto* f = std::get_if<PendingFields>(&p)) ApplyFields(*f);
            else ApplyOverride(std::get<PendingOverride>(p));
        }
    }

    // Reads in the frame of the file that declared the component, so its paths mean the same
    // wherever the prefab is placed.
    void ApplyFields(const PendingFields& p) {
        Where where{this, p.frame, p.object, ": component " + p.type->GetName()};
        ReadContext ctx(_errors, p.frame);
        ctx.SetLocation([&where] { return where.Describe(); });
        p.type->ReadFields(static_cast<void*>(p.component), *p.fields, ctx);
    }

    // Changes one field of one component inside an instance. It stops at the first problem, and
    // its own messages are located at the instance in the file that holds the override.
    void ApplyOverride(const PendingOverride& p) {
        const json& e = *p.entry;
        auto fail = [&](const std::string& message) { Error(*p.frame, p.instance, "override: " + message); };
        if (!e.is_object()) return fail("expected {\"path\", \"component\", \"field\", \"value\"}, got " + ReadContext::Describe(e));
        for (auto it = e.begin(); it != e.end(); ++it)
            if (it.key() != "path" && it.key() != "component" && it.key() != "index" && it.key() != "field" &&
                it.key() != "value")
                return fail("\"" + it.key() + "\" is not a key of an override (path, component, index, field, value)");
        auto path = e.find("path");
        auto comp = e.find("component");
        auto field = e.find("field");
        auto value = e.find("value");
        if (path == e.end() || !path->is_string()) return fail("needs \"path\", inside the instance (\".\" is its root)");
        if (comp == e.end() || !comp->is_string()) return fail("needs \"component\", a component type");
        if (field == e.end() || !field->is_string()) return fail("needs \"field\", a field name");
        if (value == e.end()) return fail("needs \"value\"");
        int index = 0;
        if (auto i = e.find("index"); i != e.end()) {
            // The range 0 to 999 is checked on the 64-bit value, so the conversion to int below
            // cannot overflow.
            if (!i->is_number_integer() || i->get<int64_t>() < 0 || i->get<int64_t>() >= 1000)
                return fail("\"index\" is a number, 0 or more");
            index = i->get<int>();
        }
        const std::string& pathText = path->get_ref<const std::string&>();
        // The path is followed from the instance, not from the frame's top. "." is handled here
        // because FindBelow would look for a child of that name. As this runs in the second pass,
        // components and children added to the instance can be reached as well.
        GameObject* target = pathText == "." ? p.instance : FindBelow(*p.instance, pathText);
        if (!target) return fail("no object at \"" + pathText + "\" inside the instance");
        const TypeInfo* type = TypeRegistry::Instance().Find(comp->get<std::string>());
        if (!type || type->GetKind() != TypeKind::Component)
            return fail("unknown component type \"" + comp->get<std::string>() + "\"");
        Component* c = detail::NthComponent(*target, type, index, [](Component&) { return true; });
        if (!c) return fail("\"" + pathText + "\" has no component " + type->GetName() +
                            (index > 0 ? " number " + std::to_string(index) : std::string()));
        const FieldInfo* f = type->FindField(field->get<std::string>());
        if (!f) return fail(type->GetName() + " has no field \"" + field->get<std::string>() + "\"");
        Where where{this, p.frame, p.instance, ": override of " + pathText + ": component " + type->GetName()};
        // The target is sought inside the instance, but references in the value are resolved by
        // the outer frame given here.
        ReadContext ctx(_errors, p.frame);
        ctx.SetLocation([&where] { return where.Describe(); });
        FieldScope scope(ctx, f->name);
        f->read(static_cast<void*>(c), *value, ctx);
    }

    // Both references belong to the caller and must outlive the Builder.
    const BuildOptions& _options;
    std::vector<std::string>& _errors;
    // A deque, because queue entries and callers hold pointers and references to frames while more
    // are appended; a vector could move them.
    std::deque<Frame> _frames;
    // Resource paths of the files being built now, outermost first.
    std::vector<std::string> _stack;
    std::vector<std::shared_ptr<const Prefab>> _keep; // nested prefabs stay loaded while their frames point at them
    // Order matters: a later entry overwrites what an earlier one wrote to the same field.
    std::vector<std::variant<PendingFields, PendingOverride>> _pending;
    int _objects = 0; // built so far, nested instances included
    int _depth = 0;   // of the object being built
    bool _refused = false;
};

} // namespace

// Opens the build scope before the first object is created and closes it on each way out: Abort
// after errors or when only validating, Commit otherwise.
LoadResult<std::vector<GameObject*>> PrefabBuilder::Build(const Prefab& prefab, const BuildOptions& options) {
    std::vector<std::string> errors;
    ObjectBuildScope scope;
    Builder builder(options, errors);
    std::vector<GameObject*> roots = builder.Run(prefab);
    // An empty scene is accepted, but a prefab has to yield its root.
    if (roots.empty() && errors.empty() && !prefab.IsScene()) errors.push_back(prefab.GetFileName() + ": holds no objects");
    // The caller's check sees only a tree that was built without errors, and can still fail it by
    // adding some.
    if (errors.empty() && options.check) options.check(roots, errors);
    if (!errors.empty()) {
        scope.Abort();
        for (const std::string& e : errors) Log::Error(e);
        return LoadResult<std::vector<GameObject*>>::Failure(std::move(errors));
    }
    // Success here comes with an empty list, so a caller must not expect a root from it.
    if (options.validateOnly) {
        scope.Abort();
        return LoadResult<std::vector<GameObject*>>::Success({});
    }
    // Placement replaces the position and rotation from the file, and is skipped for a scene with
    // several roots or none.
    if (options.placeInWorld && roots.size() == 1) roots.front()->GetTransform().SetPositionAndRotation(options.position, options.rotation);
    scope.Commit();
    return LoadResult<std::vector<GameObject*>>::Success(std::move(roots));
}

} // namespace wf
