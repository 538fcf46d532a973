#include "engine/assets/LevelWriter.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>
#include <unordered_map>
#include <utility>

#include "engine/assets/BuildRecord.h"
#include "engine/assets/LevelEdits.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/PrefabBuilder.h"
#include "engine/assets/Resources.h"
#include "engine/core/Component.h"
#include "engine/core/Files.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/reflect/FieldTraits.h"
#include "engine/reflect/JsonText.h"
#include "engine/reflect/ReferenceWriter.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/reflect/WriteContext.h"

namespace wf {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// A float written through a double carries the float's binary noise
// (2.7f is 2.700000047683716); the shortest text that reads back as the same
// float is what a designer wrote and what the loader reads to the same value.
// Whole numbers are written as the files write them: 12, not 12.0.
void TidyFloats(json& j) {
    if (j.is_number_float()) {
        const double d = j.get<double>();
        if (!std::isfinite(d)) return;
        if (d == std::trunc(d) && std::fabs(d) < 9007199254740992.0) {
            j = static_cast<int64_t>(d);
            return;
        }
        const float f = static_cast<float>(d);
        if (static_cast<double>(f) != d) return;
        char text[32];
        auto [end, ec] = std::to_chars(text, text + sizeof text, f);
        if (ec != std::errc()) return;
        *end = '\0';
        j = std::strtod(text, nullptr);
        return;
    }
    if (j.is_structured())
        for (auto& item : j) TidyFloats(item);
}

bool Near(const Vec3& a, const Vec3& b, float tolerance) {
    for (int i = 0; i < 3; ++i)
        if (!(std::fabs(a[i] - b[i]) <= tolerance)) return false;
    return true;
}

// The angle between two orientations, in doubles: a float quaternion's dot
// product cannot tell angles below a few hundredths of a degree apart.
bool Near(const Quat& a, const Quat& b) {
    const glm::dquat d = glm::inverse(glm::dquat(a)) * glm::dquat(b);
    const double angle = 2.0 * std::atan2(glm::length(glm::dvec3(d.x, d.y, d.z)), std::fabs(d.w));
    return glm::degrees(angle) <= LevelWriter::RotationTolerance;
}

// Euler degrees as a designer would type them: the fewest decimals that
// still read back within the tolerance (30, not 29.999998).
json RoundedEuler(const Quat& q) {
    const Vec3 e = math::ToEuler(q);
    for (float scale = 1; scale <= 1e6f; scale *= 10) {
        // 360 reads as 0 does, and the angles are read back in 0..360.
        const Vec3 rounded = glm::mod(glm::round(e * scale) / scale, Vec3(360.0f));
        if (Near(math::Euler(rounded), q)) return {rounded.x, rounded.y, rounded.z};
    }
    return {e.x, e.y, e.z};
}

// A written value in the order the data's documentation gives its keys (a
// designer-bound call: target, component, index, method, arg; a reference:
// path, component, index); other keys after them, by name.
ordered_json InFileOrder(const json& v) {
    if (v.is_array()) {
        ordered_json out = ordered_json::array();
        for (const json& item : v) out.push_back(InFileOrder(item));
        return out;
    }
    if (!v.is_object()) return ordered_json(v);
    static const char* const First[] = {"target", "path", "external", "component", "index", "method", "arg"};
    ordered_json out = ordered_json::object();
    for (const char* key : First)
        if (auto it = v.find(key); it != v.end()) out[key] = InFileOrder(*it);
    for (auto it = v.begin(); it != v.end(); ++it)
        if (!out.contains(it.key())) out[it.key()] = InFileOrder(*it);
    return out;
}

// Names of objects of the fresh build as a path should spell them: the live
// name for an object of the file itself (a designer may rename it), else the
// fresh one.
using NameOf = std::function<const std::string&(const GameObject&)>;

// "#3" for names that an earlier sibling also has (the loader takes the
// first of a name), and for names a path cannot hold.
std::string Segment(const Transform& t, const std::vector<Transform*>& siblings, const NameOf& nameOf) {
    const std::string& name = nameOf(t.GetGameObject());
    size_t index = 0;
    for (; index < siblings.size() && siblings[index] != &t; ++index)
        if (nameOf(siblings[index]->GetGameObject()) == name) break;
    const bool usable = !name.empty() && name != "." && name[0] != '#' && name.find('/') == std::string::npos;
    if (usable && index < siblings.size() && siblings[index] == &t) return name;
    for (index = 0; index < siblings.size() && siblings[index] != &t; ++index) {}
    // Appended rather than "#" + ...: GCC 12 warns falsely on that at -O3.
    std::string segment(1, '#');
    segment += std::to_string(index);
    return segment;
}

// The path from `top` down to `object` ("." for top itself), or nullopt
// when `object` is not below `top`.
std::optional<std::string> PathBelow(const GameObject& top, const GameObject& object, const NameOf& nameOf) {
    std::vector<std::string> segments;
    for (const Transform* t = &object.GetTransform(); t; t = t->GetParent()) {
        if (&t->GetGameObject() == &top) {
            if (segments.empty()) return std::string(".");
            std::string path;
            for (auto it = segments.rbegin(); it != segments.rend(); ++it) path += (path.empty() ? "" : "/") + *it;
            return path;
        }
        if (!t->GetParent()) return std::nullopt;
        segments.push_back(Segment(*t, t->GetParent()->GetChildren(), nameOf));
    }
    return std::nullopt;
}

const std::string& OwnName(const GameObject& go) { return go.GetName(); }

// Paths as the file names them, always computed in the fresh build (whose
// tree is exactly the file's); live objects are first mapped onto it.
class FilePaths final : public ReferenceWriter {
public:
    FilePaths(const Prefab& prefab, std::vector<const GameObject*> roots,
              const std::unordered_map<const GameObject*, const GameObject*>* toFresh, NameOf nameOf)
        : _scene(prefab.IsScene()), _roots(std::move(roots)), _toFresh(toFresh), _nameOf(std::move(nameOf)) {}

    std::optional<std::string> PathOf(const GameObject& object) override {
        const GameObject* fresh = &object;
        if (_toFresh) {
            auto it = _toFresh->find(&object);
            if (it == _toFresh->end()) return Outside();
            fresh = it->second;
        } else if (_isGone && _isGone(*fresh)) {
            _gone = true;
        }
        for (size_t i = 0; i < _roots.size(); ++i) {
            auto below = PathBelow(*_roots[i], *fresh, _nameOf);
            if (!below) continue;
            if (!_scene) return below;
            std::vector<Transform*> tops;
            for (const GameObject* r : _roots) tops.push_back(const_cast<Transform*>(&r->GetTransform()));
            const std::string first = Segment(_roots[i]->GetTransform(), tops, _nameOf);
            return *below == "." ? first : first + "/" + *below;
        }
        return Outside();
    }

    size_t AddExternal(Object&) override {
        _outside = true;
        return 0;
    }

    // Whether a write since the last call named something outside the level.
    bool TakeOutside() { return std::exchange(_outside, false); }
    // Whether a write of the fresh build since the last call named an object
    // whose live counterpart the game has destroyed.
    bool TakeGone() { return std::exchange(_gone, false); }
    void SetIsGone(std::function<bool(const GameObject&)> isGone) { _isGone = std::move(isGone); }

private:
    std::optional<std::string> Outside() {
        _outside = true;
        return std::nullopt;
    }

    bool _scene;
    std::vector<const GameObject*> _roots;
    const std::unordered_map<const GameObject*, const GameObject*>* _toFresh;
    NameOf _nameOf;
    std::function<bool(const GameObject&)> _isGone;
    bool _outside = false;
    bool _gone = false;
};

std::string PointerToken(const std::string& key) {
    std::string out;
    for (char c : key) out += c == '~' ? "~0" : c == '/' ? "~1" : std::string(1, c);
    return out;
}

// Where each node of the loaded data sits in the document, as a JSON pointer.
void MapPointers(const json& node, const std::string& pointer, std::unordered_map<const json*, std::string>& out) {
    out[&node] = pointer;
    if (node.is_object()) {
        for (auto it = node.begin(); it != node.end(); ++it) MapPointers(*it, pointer + "/" + PointerToken(it.key()), out);
    } else if (node.is_array()) {
        for (size_t i = 0; i < node.size(); ++i) MapPointers(node[i], pointer + "/" + std::to_string(i), out);
    }
}

class Differ {
public:
    Differ(const BuildRecord& live, const BuildRecord& fresh, const LevelEdits& edits, ordered_json& out,
           std::vector<std::string>& notSaved)
        : _live(live), _fresh(fresh), _edits(edits), _out(out), _notSaved(notSaved), _prefab(*live.prefab) {
        MapPointers(_prefab.GetData(), "", _pointers);
        for (const auto& [node, index] : live.objectOfNode) _nodeOfObject[index] = node;
        for (const auto& [node, index] : live.componentOfNode) _nodeOfComponent[index] = node;
        for (size_t i = 0; i < live.objects.size(); ++i)
            if (const GameObject* l = live.objects[i].Get()) _toFresh[l] = fresh.objects[i].Get();
        for (size_t i = 0; i < fresh.objects.size(); ++i) _indexOfFresh[fresh.objects[i].Get()] = i;
        std::vector<const GameObject*> roots;
        if (_prefab.IsScene()) {
            for (const json& r : _prefab.GetObjects()) AddRoot(r, roots);
        } else {
            AddRoot(_prefab.GetObjects(), roots);
        }
        _freshPaths.emplace(_prefab, roots, nullptr, OwnName);
        _freshPaths->SetIsGone([this](const GameObject& fresh) {
            auto it = _indexOfFresh.find(&fresh);
            return it != _indexOfFresh.end() && !_live.objects[it->second];
        });
        _livePaths.emplace(_prefab, roots, &_toFresh, [this](const GameObject& fresh) -> const std::string& {
            auto it = _indexOfFresh.find(&fresh);
            if (it == _indexOfFresh.end() || !NodeOfObject(it->second)) return fresh.GetName();
            const GameObject* live = _live.objects[it->second].Get();
            return live ? live->GetName() : fresh.GetName();
        });
    }

    void Run() {
        for (size_t i = 0; i < _live.objects.size(); ++i) DiffObject(i);
        for (size_t i = 0; i < _live.components.size(); ++i) DiffComponent(i);
        for (auto& [node, entries] : _newOverrides) {
            ordered_json& list = At(node)["overrides"];
            if (list.is_null()) list = ordered_json::array();
            for (ordered_json& e : entries) list.push_back(std::move(e));
        }
    }

private:
    void AddRoot(const json& node, std::vector<const GameObject*>& roots) {
        auto it = _fresh.objectOfNode.find(&node);
        if (it != _fresh.objectOfNode.end()) roots.push_back(_fresh.objects[it->second].Get());
    }

    ordered_json& At(const json* node) { return _out[ordered_json::json_pointer(_pointers.at(node))]; }

    const json* NodeOfObject(size_t index) const {
        auto it = _nodeOfObject.find(index);
        return it == _nodeOfObject.end() ? nullptr : it->second;
    }

    // "file: Level/Crate/Lid", for what is not saved.
    // Names from the top of the file, as the loader's messages give them.
    std::string Where(const GameObject& fresh) {
        std::string path = _freshPaths->PathOf(fresh).value_or(fresh.GetName());
        _freshPaths->TakeGone(); // naming the place is not a write
        if (!_prefab.IsScene()) {
            const std::string& rootName = _fresh.objects[_fresh.objectOfNode.at(&_prefab.GetObjects())]->GetName();
            path = path == "." ? rootName : rootName + "/" + path;
        }
        return _prefab.GetFileName() + ": " + path;
    }

    // The instance node of the top file that the fresh object was built
    // under (itself when it is an instance root), or nullptr.
    const json* OwningInstance(const GameObject& fresh, const GameObject*& root) const {
        for (const Transform* t = &fresh.GetTransform(); t; t = t->GetParent()) {
            auto it = _indexOfFresh.find(&t->GetGameObject());
            if (it == _indexOfFresh.end()) continue;
            const json* node = NodeOfObject(it->second);
            if (!node) continue;
            if (!node->contains("prefab")) return nullptr;
            root = &t->GetGameObject();
            return node;
        }
        return nullptr;
    }

    void DiffObject(size_t i) {
        const GameObject* fresh = _fresh.objects[i].Get();
        const GameObject* live = _live.objects[i].Get();
        if (!fresh) return;
        if (!_edits.IsEverything() && (!live || !_edits.Touches(live))) return;
        if (!live) {
            _notSaved.push_back(Where(*fresh) + ": destroyed while playing; its data is kept as it was");
            return;
        }
        WriteContext ctx;
        std::vector<std::pair<std::string, json>> changed;
        auto compare = [&](const char* pointer, json a, json b) {
            const std::string property = std::string(pointer).substr(1, std::string(pointer).find('/', 1) - 1);
            if (!_edits.Has(live, property)) return;
            TidyFloats(b);
            TidyFloats(a);
            if (a != b) changed.emplace_back(pointer, std::move(b));
        };
        compare("/name", fresh->GetName(), live->GetName());
        compare("/active", fresh->IsActiveSelf(), live->IsActiveSelf());
        compare("/layer", detail::WriteLayer(fresh->GetLayer()), detail::WriteLayer(live->GetLayer()));
        compare("/tag", fresh->GetTag(), live->GetTag());
        // "transform" is noted whole, but a member the designer did not
        // touch still differs from the fresh build by float noise (a pose
        // read back, a rotation through Euler angles and back): within the
        // tolerance it is the file's, and its text stays as written.
        const Transform& ft = fresh->GetTransform();
        const Transform& lt = live->GetTransform();
        if (!Near(ft.GetLocalPosition(), lt.GetLocalPosition(), LevelWriter::PositionTolerance))
            compare("/transform/position", FieldTraits<Vec3>::Write(ft.GetLocalPosition(), ctx),
                    FieldTraits<Vec3>::Write(lt.GetLocalPosition(), ctx));
        if (!Near(ft.GetLocalRotation(), lt.GetLocalRotation()))
            compare("/transform/rotation", FieldTraits<Quat>::Write(ft.GetLocalRotation(), ctx),
                    RoundedEuler(lt.GetLocalRotation()));
        if (!Near(ft.GetLocalScale(), lt.GetLocalScale(), LevelWriter::ScaleTolerance))
            compare("/transform/scale", FieldTraits<Vec3>::Write(ft.GetLocalScale(), ctx),
                    FieldTraits<Vec3>::Write(lt.GetLocalScale(), ctx));
        if (changed.empty()) return;
        const json* node = NodeOfObject(i);
        if (!node) {
            std::string what;
            for (const auto& [pointer, value] : changed) what += (what.empty() ? "" : ", ") + pointer.substr(1);
            _notSaved.push_back(Where(*fresh) + ": " + what +
                                " changed inside a prefab instance; not saved (overrides hold component fields only)");
            return;
        }
        ordered_json& target = At(node);
        for (auto& [pointer, value] : changed) target[ordered_json::json_pointer(pointer)] = InFileOrder(value);
    }

    void DiffComponent(size_t k) {
        const Component* fresh = _fresh.components[k].Get();
        const Component* live = _live.components[k].Get();
        if (!fresh) return;
        const TypeInfo* type = TypeRegistry::Instance().TypeOf(*fresh);
        if (!type) return;
        if (!_edits.IsEverything() && (!live || !_edits.Touches(live))) return;
        if (!live || live->IsDestroyPending()) {
            _notSaved.push_back(Where(fresh->GetGameObject()) + ": component " + type->GetName() +
                                " destroyed while playing; its data is kept as it was");
            return;
        }
        auto entry = _nodeOfComponent.find(k);
        const GameObject* instanceRoot = nullptr;
        const json* instance = entry == _nodeOfComponent.end() ? OwningInstance(fresh->GetGameObject(), instanceRoot) : nullptr;
        if (entry == _nodeOfComponent.end() && !instance) return; // not of this file (cannot happen for a clean record)

        if (fresh->IsEnabled() != live->IsEnabled() && _edits.Has(live, "enabled")) {
            if (instance)
                _notSaved.push_back(Where(fresh->GetGameObject()) + ": component " + type->GetName() +
                                    ": \"enabled\" changed inside a prefab instance; not saved (overrides hold fields only)");
            else
                At(entry->second)["enabled"] = live->IsEnabled();
        }
        WriteContext freshCtx(&*_freshPaths);
        WriteContext liveCtx(&*_livePaths);
        for (const FieldInfo* f : type->AllFields()) {
            if (!_edits.Has(live, f->name)) continue;
            json a = f->write(static_cast<const void*>(fresh), freshCtx);
            json b = f->write(static_cast<const void*>(live), liveCtx);
            const bool gone = _freshPaths->TakeGone();
            const bool outside = _livePaths->TakeOutside();
            TidyFloats(a);
            TidyFloats(b);
            if (a == b) continue;
            const std::string where = Where(fresh->GetGameObject()) + ": component " + type->GetName() + ": field \"" + f->name + "\"";
            // A reference the game cut by destroying its target would save as
            // a lost wire; the target's data is kept, so the wire is too.
            if (gone) {
                _notSaved.push_back(where + " refers to an object destroyed while playing; kept as it was");
                continue;
            }
            if (outside) {
                _notSaved.push_back(where + " refers to an object outside the level; not saved");
                continue;
            }
            if (!instance) {
                At(entry->second)[ordered_json::json_pointer("/fields/" + PointerToken(f->name))] = InFileOrder(b);
                continue;
            }
            Override(*instance, *instanceRoot, *fresh, *type, f->name, std::move(b));
        }
    }

    // Updates the instance's override of this field, or adds one.
    void Override(const json& instance, const GameObject& root, const Component& fresh, const TypeInfo& type,
                  const std::string& field, json value) {
        const std::string path = PathBelow(root, fresh.GetGameObject(), OwnName).value_or(".");
        int index = 0;
        for (const auto& other : fresh.GetGameObject().GetAllComponents()) {
            if (other.get() == &fresh) break;
            if (type.IsInstance(*other)) ++index;
        }
        if (auto list = instance.find("overrides"); list != instance.end() && list->is_array()) {
            // The last override of a field is the one that holds.
            for (size_t m = list->size(); m-- > 0;) {
                const json& e = (*list)[m];
                const int eIndex = e.contains("index") && e["index"].is_number_integer() ? e["index"].get<int>() : 0;
                if (e.value("path", "") == path && e.value("component", "") == type.GetName() && eIndex == index &&
                    e.value("field", "") == field) {
                    At(&e)["value"] = InFileOrder(value);
                    return;
                }
            }
        }
        ordered_json entry = ordered_json::object();
        entry["path"] = path;
        entry["component"] = type.GetName();
        if (index > 0) entry["index"] = index;
        entry["field"] = field;
        entry["value"] = InFileOrder(value);
        _newOverrides[&instance].push_back(std::move(entry));
    }

    const BuildRecord& _live;
    const BuildRecord& _fresh;
    const LevelEdits& _edits;
    ordered_json& _out;
    std::vector<std::string>& _notSaved;
    const Prefab& _prefab;
    std::unordered_map<const json*, std::string> _pointers;
    std::unordered_map<size_t, const json*> _nodeOfObject;
    std::unordered_map<size_t, const json*> _nodeOfComponent;
    std::unordered_map<const GameObject*, const GameObject*> _toFresh;
    std::unordered_map<const GameObject*, size_t> _indexOfFresh;
    std::optional<FilePaths> _freshPaths;
    std::optional<FilePaths> _livePaths;
    std::unordered_map<const json*, std::vector<ordered_json>> _newOverrides;
};

void FormatValue(const ordered_json& v, int depth, std::string& out) {
    const std::string indent(static_cast<size_t>(depth + 1) * 2, ' ');
    const std::string closing(static_cast<size_t>(depth) * 2, ' ');
    if (v.is_object()) {
        if (v.empty()) {
            out += "{}";
            return;
        }
        out += "{\n";
        bool first = true;
        for (auto it = v.begin(); it != v.end(); ++it) {
            if (!first) out += ",\n";
            first = false;
            out += indent + ordered_json(it.key()).dump(-1, ' ', false, ordered_json::error_handler_t::replace) + ": ";
            FormatValue(*it, depth + 1, out);
        }
        out += "\n" + closing + "}";
        return;
    }
    if (v.is_array()) {
        if (v.empty()) {
            out += "[]";
            return;
        }
        bool plain = true;
        for (const auto& item : v) plain = plain && !item.is_structured();
        if (plain) {
            out += "[";
            for (size_t i = 0; i < v.size(); ++i) {
                if (i) out += ", ";
                out += v[i].dump(-1, ' ', false, ordered_json::error_handler_t::replace);
            }
            out += "]";
            return;
        }
        out += "[\n";
        for (size_t i = 0; i < v.size(); ++i) {
            if (i) out += ",\n";
            out += indent;
            FormatValue(v[i], depth + 1, out);
        }
        out += "\n" + closing + "]";
        return;
    }
    out += v.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

} // namespace

std::string LevelWriter::Format(const ordered_json& data) {
    std::string out;
    FormatValue(data, 0, out);
    out += '\n';
    return out;
}

LoadResult<std::filesystem::path> LevelWriter::FileOf(const BuildRecord& level) {
    using Result = LoadResult<std::filesystem::path>;
    if (!level.prefab || level.prefab->GetResourcePath().empty())
        return Result::Failure("this level was not loaded from a file, so there is no file to save it to");
    auto found = Resources::Find(level.prefab->GetResourcePath(), {".json"});
    if (!found) return Result::Failure(found.Errors());
    return Result::Success(found.Value().file);
}

LoadResult<SavedLevel> LevelWriter::Write(const BuildRecord& level, const LevelEdits& edits) {
    using Result = LoadResult<SavedLevel>;
    auto file = FileOf(level);
    if (!file) return Result::Failure(file.Errors());
    const Prefab& prefab = *level.prefab;
    const std::string& name = prefab.GetFileName();

    // The file as it is now is the template; it must still be the file the
    // level came from, or the save would undo someone's change to it.
    auto text = Files::ReadText(file.Value());
    if (!text) return Result::Failure(text.Errors());
    json onDisk;
    std::string error;
    if (!JsonText::Parse(text.Value(), onDisk, error) || onDisk != prefab.GetData())
        return Result::Failure(name + ": changed on disk since the level was loaded; reload the level (F5) before "
                                      "saving, or one of the two versions would be lost");
    ordered_json out = ordered_json::parse(text.Value());

    SavedLevel saved;
    BuildRecord fresh;
    fresh.prefab = level.prefab;
    BuildOptions options;
    options.validateOnly = true;
    options.record = &fresh;
    options.check = [&](const std::vector<GameObject*>&, std::vector<std::string>& errors) {
        if (fresh.objects.size() != level.objects.size() || fresh.components.size() != level.components.size() ||
            fresh.objectOfNode.size() != level.objectOfNode.size()) {
            errors.push_back(name + ": a prefab this level uses has changed since the level was loaded; reload the "
                                    "level (F5) before saving");
            return;
        }
        Differ(level, fresh, edits, out, saved.notSaved).Run();
    };
    auto built = PrefabBuilder::Build(prefab, options);
    if (!built) return Result::Failure(built.Errors());
    saved.text = Format(out);
    return Result::Success(std::move(saved));
}

LoadResult<SavedLevel> LevelWriter::Save(const BuildRecord& level, const std::filesystem::path& file,
                                         const LevelEdits& edits) {
    auto written = Write(level, edits);
    if (!written) return written;
    if (std::string error = Files::WriteAtomically(file, written.Value().text); !error.empty())
        return LoadResult<SavedLevel>::Failure(file.string() + ": not saved: " + error);
    return written;
}

} // namespace wf
