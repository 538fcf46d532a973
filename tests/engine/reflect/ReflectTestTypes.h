#pragma once
// A component with one field of every kind level data can set, and the small
// helpers the reflection tests share.
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/reflect/AssetRef.h"
#include "engine/reflect/DesignerEvent.h"
#include "engine/reflect/LayerIndex.h"
#include "engine/reflect/LayerMask.h"
#include "engine/reflect/ReferenceResolver.h"

namespace wf::test {

enum class DragAxis { All = 0, Horizontal = 1, Vertical = 2, Directional = 3 };

class IDraggable {
public:
    virtual ~IDraggable() = default;
    virtual DragAxis MyDragAxis() const = 0;
};

struct SoundSlot {
    std::string name;
    float volume = 0.5f; // 0..1
    bool loop = false;
};

struct Clip {
    std::string path;
};

class Gadget final : public Component, public IDraggable {
public:
    bool flag = false;
    int count = 0;
    float speed = 0;
    double precise = 0;
    std::string label;
    DragAxis axis = DragAxis::All;
    Vec2 v2{0, 0};
    Vec3 v3{0, 0, 0};
    Vec4 v4{0, 0, 0, 0};
    Quat rotation{1, 0, 0, 0};
    Color tint;
    LayerIndex layer;
    LayerMask mask;
    Ref<GameObject> target;
    Ref<Transform> pivot;
    Ref<Gadget> partner;
    Ref<IDraggable> draggable;
    AssetRef<Clip> clip;
    std::vector<int> numbers;
    std::vector<SoundSlot> sounds;
    std::vector<Ref<GameObject>> objects;
    DesignerEvent onUse;

    DragAxis MyDragAxis() const override { return axis; }
};

// Records the calls made on it, in order, across all instances.
class Recorder final : public Component {
public:
    static std::vector<std::string>& Calls() {
        static std::vector<std::string> calls;
        return calls;
    }
    std::string id;
    void Ping() { Calls().push_back(id + ".Ping"); }
    void Count(int n) { Calls().push_back(id + ".Count(" + std::to_string(n) + ")"); }
    void Scale(float f) { Calls().push_back(id + ".Scale(" + std::to_string(f) + ")"); }
    void Say(const std::string& s) { Calls().push_back(id + ".Say(" + s + ")"); }
    void Toggle(bool b) { Calls().push_back(id + ".Toggle(" + (b ? "true" : "false") + ")"); }
    void Meet(Recorder* other) { Calls().push_back(id + ".Meet(" + (other ? other->id : "null") + ")"); }
    Routine Blink();
};

// Clears an event from inside one of that event's own calls.
class Clearer final : public Component {
public:
    DesignerEvent* event = nullptr;
    void ClearIt() {
        Recorder::Calls().push_back("clear");
        event->Clear();
    }
};

// Answers paths with a fixed table of objects.
class TableResolver final : public ReferenceResolver {
public:
    std::map<std::string, GameObject*, std::less<>> objects;
    GameObject* FindObject(std::string_view path) override {
        auto it = objects.find(path);
        return it == objects.end() ? nullptr : it->second;
    }
};

} // namespace wf::test
