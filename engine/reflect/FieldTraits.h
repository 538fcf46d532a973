/*
 * Chooses at compile time, from a field's C++ type, how it is read and written. Simple kinds pass
 * their value to the functions in `detail`, whose bodies are compiled once elsewhere. References
 * resolve the JSON to an object and then let SelectTarget narrow it to the wanted type, while
 * lists call the traits of their item type, so a list of references or of records needs no code of
 * its own. A type without a specialisation goes to the general template, which handles
 * enumerations and records through the registry.
 */
#pragma once
// How each kind of designer-set field is read from level data and written
// back. Read reports bad data through the context and leaves the field as it
// was; it never throws. The data forms:
//   bool true/false; int a whole number; float/double a number; string text;
//   enum a member name or its number; Vec2/Vec3/Vec4 [x, y, (z, (w))];
//   Quat [x, y, z] Euler degrees (applied Z, X, Y); Color [r, g, b(, a)]
//   channels 0..1, or "#RRGGBB" / "#RRGGBBAA"; LayerIndex a layer name or
//   0..31; LayerMask a list of layer names, or the mask as a number (-1 all);
//   Ref<GameObject / Transform / component / interface> a reference (see
//   ReadContext::ResolveReference) or null; AssetRef<T> a resource path or
//   null; std::vector<T> a list of T; a registered record an object of its
//   fields.
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/reflect/AssetLoader.h"
#include "engine/reflect/AssetRef.h"
#include "engine/reflect/FieldTraitsFwd.h"
#include "engine/reflect/LayerIndex.h"
#include "engine/reflect/LayerMask.h"
#include "engine/reflect/ReadContext.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/reflect/WriteContext.h"

namespace wf {

namespace detail {

// Depends on the template parameter so that the static_assert using it fires only when an
// unsupported type is really used, not whenever the header is included.
template <class> inline constexpr bool AlwaysFalse = false;

bool ReadBool(const nlohmann::json& j, bool& out, ReadContext& ctx);
// Both bounds are inclusive.
bool ReadInt(const nlohmann::json& j, int64_t& out, int64_t min, int64_t max, ReadContext& ctx);
bool ReadNumber(const nlohmann::json& j, double& out, ReadContext& ctx);
// The same, refusing a magnitude above `limit` (a float field given 1e39
// would read as infinity, and every sum with it as NaN).
bool ReadNumber(const nlohmann::json& j, double& out, double limit, ReadContext& ctx);
// Longest list a field takes: far above any level's needs, far below what
// would stall a load (a renderer with 100,000 materials).
inline constexpr size_t MaxListItems = 1024;
bool ReadString(const nlohmann::json& j, std::string& out, ReadContext& ctx);
// `what` describes the expected form in error messages. `out` must hold `maxCount` floats and may
// be partly filled on failure.
bool ReadFloats(const nlohmann::json& j, float* out, size_t minCount, size_t maxCount, const char* what, ReadContext& ctx);
bool ReadColor(const nlohmann::json& j, Color& out, ReadContext& ctx);
bool ReadLayer(const nlohmann::json& j, int& out, ReadContext& ctx);
bool ReadLayerMask(const nlohmann::json& j, uint32_t& out, ReadContext& ctx);
nlohmann::json WriteLayer(int layer);
nlohmann::json WriteLayerMask(uint32_t mask);
// The enumeration travels as a 64-bit number plus its type index, which lets one function serve
// every registered enumeration.
bool ReadEnum(const nlohmann::json& j, int64_t& out, std::type_index type, ReadContext& ctx);
nlohmann::json WriteEnum(int64_t value, std::type_index type);
bool ReadRecord(const nlohmann::json& j, void* record, std::type_index type, ReadContext& ctx);
nlohmann::json WriteRecord(const void* record, std::type_index type, WriteContext& ctx);
bool ReadAssetPath(const nlohmann::json& j, std::string& path, ReadContext& ctx);

// The game object a resolved reference stands for (a component's or a
// transform's owner).
GameObject* OwnerOf(Object* object);
// The `index`-th component on `object` that `accepts` takes, or nullptr.
Component* NthComponent(GameObject& object, const TypeInfo* type, int index, bool (*accepts)(Component&));

// What a reference to a T names, or nullptr with `error` set.
template <class T> T* SelectTarget(const ReferenceTarget& target, std::string& error) {
    if constexpr (std::is_same_v<T, Object>) {
        // A plain Object reference takes whatever was resolved, without any narrowing.
        return target.object;
    } else if constexpr (std::is_same_v<T, GameObject> || std::is_same_v<T, Transform>) {
        // A reference that also names a component contradicts a field that wants the object or its
        // transform, so it is refused instead of ignoring the component.
        if (target.component) {
            error = "a " + TypeRegistry::Instance().NameOf(typeid(T)) + " reference names no component";
            return nullptr;
        }
        // The data may have led to a transform or a component; its owner is what counts here.
        GameObject* go = OwnerOf(target.object);
        if (!go) {
            error = "\"" + target.path + "\" is not a game object";
            return nullptr;
        }
        if constexpr (std::is_same_v<T, GameObject>) return go;
        else return &go->GetTransform();
    } else {
        // The reference already leads to one component, so it must itself be usable as T. Its
        // siblings on the same object are not searched.
        if (auto* direct = dynamic_cast<Component*>(target.object)) {
            if (T* t = dynamic_cast<T*>(direct)) return t;
            error = "the referenced component is not a " + TypeRegistry::Instance().NameOf(typeid(T));
            return nullptr;
        }
        GameObject* go = OwnerOf(target.object);
        if (!go) {
            error = "\"" + target.path + "\" is not a game object";
            return nullptr;
        }
        // T may be an interface that is not registered, so the test is a dynamic_cast. The lambda
        // captures nothing because NthComponent takes a plain function pointer. If the data names
        // a component type, that type is counted and the chosen component must then also be usable
        // as T; otherwise the components usable as T are counted.
        Component* c = NthComponent(*go, target.component, target.index,
                                    [](Component& candidate) { return dynamic_cast<T*>(&candidate) != nullptr; });
        if (!c) {
            // The message names the type the data asked for, or the field's own type when the data
            // named none.
            const std::string wanted = target.component ? target.component->GetName()
                                                        : TypeRegistry::Instance().NameOf(typeid(T));
            error = "object \"" + target.path + "\" has no component " + wanted;
            if (target.component && target.index > 0) error += " number " + std::to_string(target.index);
            if (target.component) error += " usable as " + TypeRegistry::Instance().NameOf(typeid(T));
            return nullptr;
        }
        // Cannot fail, as NthComponent returns only components that passed this same cast.
        return dynamic_cast<T*>(c);
    }
}

// An interface need not derive from Object, so its pointer is cast across to the Object part of
// the same instance. This needs T to have at least one virtual function.
template <class T> Object* AsObject(T* target) {
    if constexpr (std::is_base_of_v<Object, T>) return target;
    else return dynamic_cast<Object*>(target);
}

} // namespace detail

// Enumerations (registered with WF_ENUM) and registered records.
template <class T, class Enable> struct FieldTraits {
    static bool Read(const nlohmann::json& j, T& out, ReadContext& ctx) {
        if constexpr (std::is_enum_v<T>) {
            // Read into a local number, so the field changes only after the registry has confirmed
            // the member.
            int64_t v = 0;
            if (!detail::ReadEnum(j, v, typeid(T), ctx)) return false;
            out = static_cast<T>(v);
            return true;
        } else if constexpr (std::is_class_v<T>) {
            // The record is filled in place by its registered fields, not through a temporary
            // copy.
            return detail::ReadRecord(j, &out, typeid(T), ctx);
        } else {
            static_assert(detail::AlwaysFalse<T>, "no field kind reads this type");
        }
    }
    static nlohmann::json Write(const T& v, WriteContext& ctx) {
        if constexpr (std::is_enum_v<T>) return detail::WriteEnum(static_cast<int64_t>(v), typeid(T));
        else return detail::WriteRecord(&v, typeid(T), ctx);
    }
};

// Separate from the integers below, so 0 and 1 are not taken for false and true.
template <> struct FieldTraits<bool> {
    static bool Read(const nlohmann::json& j, bool& out, ReadContext& ctx) { return detail::ReadBool(j, out, ctx); }
    static nlohmann::json Write(bool v, WriteContext&) { return v; }
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static bool Read(const nlohmann::json& j, T& out, ReadContext& ctx) {
        int64_t v = 0;
        constexpr int64_t lo = static_cast<int64_t>(std::numeric_limits<T>::min());
        // ReadInt works in signed 64 bits, so an unsigned 64-bit field is capped at the signed
        // maximum; casting its real maximum would give -1 and refuse everything. Smaller types use
        // their own limits: an 8-bit unsigned field takes 0 to 255 and refuses 256 instead of
        // wrapping it to 0.
        constexpr int64_t hi = (sizeof(T) >= sizeof(int64_t) && std::is_unsigned_v<T>)
                                   ? std::numeric_limits<int64_t>::max()
                                   : static_cast<int64_t>(std::numeric_limits<T>::max());
        if (!detail::ReadInt(j, v, lo, hi, ctx)) return false;
        out = static_cast<T>(v);
        return true;
    }
    static nlohmann::json Write(T v, WriteContext&) { return v; }
};

template <class T> struct FieldTraits<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static bool Read(const nlohmann::json& j, T& out, ReadContext& ctx) {
        double v = 0;
        // The limit is that of the field's own type, so 1e39 is refused for a float and accepted
        // for a double.
        if (!detail::ReadNumber(j, v, static_cast<double>(std::numeric_limits<T>::max()), ctx)) return false;
        out = static_cast<T>(v);
        return true;
    }
    static nlohmann::json Write(T v, WriteContext&) { return v; }
};

template <> struct FieldTraits<std::string> {
    static bool Read(const nlohmann::json& j, std::string& out, ReadContext& ctx) { return detail::ReadString(j, out, ctx); }
    static nlohmann::json Write(const std::string& v, WriteContext&) { return v; }
};

template <> struct FieldTraits<Vec2> {
    static bool Read(const nlohmann::json& j, Vec2& out, ReadContext& ctx) {
        // Filled as scratch space: when the second item is bad, the first has already been stored
        // here, but the field still has its old value. The larger vectors below work the same way.
        float v[2];
        if (!detail::ReadFloats(j, v, 2, 2, "[x, y]", ctx)) return false;
        out = {v[0], v[1]};
        return true;
    }
    // A braced list of numbers becomes a JSON array, which is the form Read expects.
    static nlohmann::json Write(const Vec2& v, WriteContext&) { return {v.x, v.y}; }
};

template <> struct FieldTraits<Vec3> {
    static bool Read(const nlohmann::json& j, Vec3& out, ReadContext& ctx) {
        float v[3];
        if (!detail::ReadFloats(j, v, 3, 3, "[x, y, z]", ctx)) return false;
        out = {v[0], v[1], v[2]};
        return true;
    }
    static nlohmann::json Write(const Vec3& v, WriteContext&) { return {v.x, v.y, v.z}; }
};

template <> struct FieldTraits<Vec4> {
    static bool Read(const nlohmann::json& j, Vec4& out, ReadContext& ctx) {
        float v[4];
        if (!detail::ReadFloats(j, v, 4, 4, "[x, y, z, w]", ctx)) return false;
        out = {v[0], v[1], v[2], v[3]};
        return true;
    }
    static nlohmann::json Write(const Vec4& v, WriteContext&) { return {v.x, v.y, v.z, v.w}; }
};

template <> struct FieldTraits<Quat> {
    static bool Read(const nlohmann::json& j, Quat& out, ReadContext& ctx) {
        float v[3];
        if (!detail::ReadFloats(j, v, 3, 3, "Euler degrees [x, y, z]", ctx)) return false;
        // Only the angles appear in the data; the field holds the quaternion built from them.
        out = math::Euler({v[0], v[1], v[2]});
        return true;
    }
    static nlohmann::json Write(const Quat& q, WriteContext&) {
        // Several sets of angles can describe one rotation, so the numbers written may differ from
        // those that were read.
        const Vec3 e = math::ToEuler(q);
        return {e.x, e.y, e.z};
    }
};

template <> struct FieldTraits<Color> {
    static bool Read(const nlohmann::json& j, Color& out, ReadContext& ctx) { return detail::ReadColor(j, out, ctx); }
    // Written as four numbers whatever form was read: "#FF8000" comes back as about [1, 0.502, 0,
    // 1].
    static nlohmann::json Write(const Color& c, WriteContext&) { return {c.r, c.g, c.b, c.a}; }
};

template <> struct FieldTraits<LayerIndex> {
    // The field's own number is handed over directly, which is fine because ReadLayer assigns it
    // only on success.
    static bool Read(const nlohmann::json& j, LayerIndex& out, ReadContext& ctx) { return detail::ReadLayer(j, out.value, ctx); }
    static nlohmann::json Write(LayerIndex v, WriteContext&) { return detail::WriteLayer(v.value); }
};

template <> struct FieldTraits<LayerMask> {
    static bool Read(const nlohmann::json& j, LayerMask& out, ReadContext& ctx) {
        return detail::ReadLayerMask(j, out.bits, ctx);
    }
    static nlohmann::json Write(LayerMask v, WriteContext&) { return detail::WriteLayerMask(v.bits); }
};

// Null clears the reference. Anything else must resolve to an object and then narrow to T, and if
// either step fails the field keeps its previous target.
template <class T> struct FieldTraits<Ref<T>> {
    static bool Read(const nlohmann::json& j, Ref<T>& out, ReadContext& ctx) {
        if (j.is_null()) {
            out.Reset();
            return true;
        }
        ReferenceTarget target;
        if (!ctx.ResolveReference(j, target)) return false;
        std::string error;
        // SelectTarget only fills in the text; reporting it is left to the caller, which has the
        // context.
        T* t = detail::SelectTarget<T>(target, error);
        if (!t) {
            ctx.Error(error);
            return false;
        }
        out.Reset(t);
        return true;
    }
    static nlohmann::json Write(const Ref<T>& v, WriteContext& ctx) {
        T* t = v.Get();
        // An empty reference, or one whose target is gone, is written as null, which Read takes as
        // a cleared field.
        return t ? ctx.WriteReference(detail::AsObject(t)) : nlohmann::json();
    }
};

// The asset is loaded while the field is read, so a wrong path fails at that field and leaves the
// old asset in place.
template <class T> struct FieldTraits<AssetRef<T>> {
    static bool Read(const nlohmann::json& j, AssetRef<T>& out, ReadContext& ctx) {
        if (j.is_null()) {
            out.Reset();
            return true;
        }
        std::string path;
        if (!detail::ReadAssetPath(j, path, ctx)) return false;
        std::string error;
        // The loader returns an untyped pointer. The static cast below is valid only because the
        // same T is requested here, so the two must be changed together.
        std::shared_ptr<void> asset = AssetLoader::Load(path, typeid(T), error);
        if (!asset) {
            ctx.Error(TypeRegistry::Instance().NameOf(typeid(T)) + " \"" + path + "\": " + error);
            return false;
        }
        // The path is kept beside the asset because Write needs it. It is moved only now, after
        // the error message above could have used it.
        out = AssetRef<T>(std::move(path), std::static_pointer_cast<T>(std::move(asset)));
        return true;
    }
    static nlohmann::json Write(const AssetRef<T>& v, WriteContext&) {
        // Only the path is written, so changes made to the asset in memory do not reach the level
        // data. Without a path the result is null.
        return v.GetPath().empty() ? nlohmann::json() : nlohmann::json(v.GetPath());
    }
};

// A shared asset held without its AssetRef (sprites, textures): read by
// resource path; written back by the asset's GetName(), which its loader sets
// to that path.
template <class T> struct FieldTraits<std::shared_ptr<T>> {
    // Goes through the AssetRef reader, so null, loading and error messages behave the same for
    // both ways of holding an asset.
    static bool Read(const nlohmann::json& j, std::shared_ptr<T>& out, ReadContext& ctx) {
        AssetRef<T> ref;
        if (!FieldTraits<AssetRef<T>>::Read(j, ref, ctx)) return false;
        out = ref.Shared();
        return true;
    }
    static nlohmann::json Write(const std::shared_ptr<T>& v, WriteContext&) {
        // T needs a GetName(). An asset without a name has no path to be found by and is written
        // as null.
        return v && !v->GetName().empty() ? nlohmann::json(v->GetName()) : nlohmann::json();
    }
};

template <class T, class A> struct FieldTraits<std::vector<T, A>> {
    static bool Read(const nlohmann::json& j, std::vector<T, A>& out, ReadContext& ctx) {
        if (!j.is_array()) {
            ctx.Error("expected a list, got " + ReadContext::Describe(j));
            return false;
        }
        // Checked before the list is allocated: 1024 items pass and 1025 are refused.
        if (j.size() > detail::MaxListItems) {
            ctx.Error("a list of " + std::to_string(j.size()) + " items; level data lists at most " +
                      std::to_string(detail::MaxListItems));
            return false;
        }
        // Items start from their default values, not from the field's present ones, so the data
        // replaces the list and is not merged into it. T must be default constructible.
        std::vector<T, A> items(j.size());
        bool ok = true;
        for (size_t i = 0; i < j.size(); ++i) {
            FieldScope scope(ctx, i);
            // A vector of bool packs its items into bits and has no bool to refer to, so each
            // value goes through a local.
            if constexpr (std::is_same_v<T, bool>) {
                bool b = false;
                ok = FieldTraits<bool>::Read(j[i], b, ctx) && ok;
                items[i] = b;
            } else {
                // Read stands before `&& ok` so that it still runs after an earlier failure. With
                // the order swapped, only the first bad item would be reported.
                ok = FieldTraits<T>::Read(j[i], items[i], ctx) && ok;
            }
        }
        // One bad item leaves the whole field as it was; a partly read list is thrown away.
        if (ok) out = std::move(items);
        return ok;
    }
    static nlohmann::json Write(const std::vector<T, A>& v, WriteContext& ctx) {
        // Starts as an array, so an empty vector is written as [] and not as null, which Read
        // would refuse.
        nlohmann::json out = nlohmann::json::array();
        for (const auto& item : v) {
            if constexpr (std::is_same_v<T, bool>) out.push_back(static_cast<bool>(item));
            else out.push_back(FieldTraits<T>::Write(item, ctx));
        }
        return out;
    }
};

} // namespace wf
