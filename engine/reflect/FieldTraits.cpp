/*
 * Holds the checks behind the field templates that do not depend on the field's C++ type. The
 * readers test the JSON kind before they convert, since a mismatched conversion would throw, then
 * report through the context and return false. Most assign their output as the last step, so a
 * refused value leaves the field alone; ReadFloats is the exception and needs a scratch array. The
 * writers prefer names for layers and enumeration members and fall back to numbers.
 */
#include "engine/reflect/FieldTraits.h"

#include <cmath>
#include <limits>

#include "engine/core/Layers.h"

namespace wf::detail {

bool ReadBool(const nlohmann::json& j, bool& out, ReadContext& ctx) {
    if (!j.is_boolean()) {
        ctx.Error("expected true or false, got " + ReadContext::Describe(j));
        return false;
    }
    out = j.get<bool>();
    return true;
}

bool ReadInt(const nlohmann::json& j, int64_t& out, int64_t min, int64_t max, ReadContext& ctx) {
    int64_t v = 0;
    // An unsigned value above INT64_MAX would turn negative in the conversion, so it is kept out
    // and reported as no whole number.
    if (j.is_number_integer() && !(j.is_number_unsigned() && j.get<uint64_t>() > static_cast<uint64_t>(INT64_MAX))) {
        v = j.get<int64_t>();
    } else if (j.is_number_float() && std::isfinite(j.get<double>()) && std::floor(j.get<double>()) == j.get<double>() &&
               std::abs(j.get<double>()) < 9.0e18) {
        // Some tools write whole numbers as 3.0.
        v = static_cast<int64_t>(j.get<double>());
    } else {
        ctx.Error("expected a whole number, got " + ReadContext::Describe(j));
        return false;
    }
    // The range is checked at full width, before the caller narrows the value to its own type.
    if (v < min || v > max) {
        ctx.Error("expected a whole number from " + std::to_string(min) + " to " + std::to_string(max) + ", got " +
                  std::to_string(v));
        return false;
    }
    out = v;
    return true;
}

bool ReadNumber(const nlohmann::json& j, double& out, ReadContext& ctx) {
    if (!j.is_number()) {
        ctx.Error("expected a number, got " + ReadContext::Describe(j));
        return false;
    }
    out = j.get<double>();
    return true;
}

bool ReadNumber(const nlohmann::json& j, double& out, double limit, ReadContext& ctx) {
    // Read into a local first, so a number over the limit does not reach `out`. With the float
    // limit of about 3.4e38, both 1e39 and -1e39 are refused.
    double v = 0;
    if (!ReadNumber(j, v, ctx)) return false;
    // Infinity itself comes only from copies of live objects (an unbreakable
    // joint), never from text; a finite number past the limit would become it.
    if (std::isfinite(v) && std::abs(v) > limit) {
        ctx.Error("the number " + j.dump() + " is too large (at most " + nlohmann::json(limit).dump() + ")");
        return false;
    }
    out = v;
    return true;
}

bool ReadString(const nlohmann::json& j, std::string& out, ReadContext& ctx) {
    if (!j.is_string()) {
        ctx.Error("expected text, got " + ReadContext::Describe(j));
        return false;
    }
    out = j.get<std::string>();
    return true;
}

// `out` needs room for `maxCount` floats. Items are stored as they are checked, so a bad third
// item leaves the first two already written; callers therefore pass a local array. Places past the
// end of a shorter list keep what the caller put there.
bool ReadFloats(const nlohmann::json& j, float* out, size_t minCount, size_t maxCount, const char* what, ReadContext& ctx) {
    if (!j.is_array() || j.size() < minCount || j.size() > maxCount) {
        ctx.Error(std::string("expected ") + what + ", got " + ReadContext::Describe(j) +
                  (j.is_array() ? " of " + std::to_string(j.size()) : std::string()));
        return false;
    }
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) {
            ctx.Error(std::string("expected ") + what + ": item " + std::to_string(i) + " is " + ReadContext::Describe(j[i]));
            return false;
        }
        const double v = j[i].get<double>();
        // Tested as a double, because after the cast a number too large for a float could no
        // longer be told from infinity.
        if (std::isfinite(v) && std::abs(v) > std::numeric_limits<float>::max()) {
            ctx.Error(std::string("expected ") + what + ": item " + std::to_string(i) + " (" + j[i].dump() +
                      ") is too large");
            return false;
        }
        out[i] = static_cast<float>(v);
    }
    return true;
}

namespace {

// The value of one hexadecimal digit in either case, or -1 for another character.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

bool ReadColor(const nlohmann::json& j, Color& out, ReadContext& ctx) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        // Seven characters are the sign and three pairs of digits; nine add a pair for alpha.
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            float channels[4] = {1, 1, 1, 1};
            bool ok = true;
            // The pairs start at 1, 3, 5 and perhaps 7, which map to channels 0 to 3. "#FF8000"
            // gives 255/255 = 1, 128/255 = about 0.502 and 0, and alpha keeps its starting 1.
            for (size_t i = 1; i + 1 < s.size() && ok; i += 2) {
                const int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
                ok = hi >= 0 && lo >= 0;
                channels[(i - 1) / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
            }
            // A bad digit ends the loop and falls through to the error below, so the channel
            // computed from -1 is not used.
            if (ok) {
                out = {channels[0], channels[1], channels[2], channels[3]};
                return true;
            }
        }
        ctx.Error("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got " + ReadContext::Describe(j));
        return false;
    }
    // Alpha starts at 1, so a list of three numbers gives an opaque colour.
    float c[4] = {1, 1, 1, 1};
    if (!ReadFloats(j, c, 3, 4, "a colour [r, g, b(, a)] or \"#RRGGBB\"", ctx)) return false;
    out = {c[0], c[1], c[2], c[3]};
    return true;
}

bool ReadLayer(const nlohmann::json& j, int& out, ReadContext& ctx) {
    if (j.is_string()) {
        const int layer = Layers::NameToLayer(j.get<std::string>());
        if (layer < 0) {
            ctx.Error("no layer is called " + ReadContext::Describe(j));
            return false;
        }
        out = layer;
        return true;
    }
    if (j.is_number_integer() && j.get<int64_t>() >= 0 && j.get<int64_t>() < LayerCount) {
        out = j.get<int>();
        return true;
    }
    // The range in this text is written out, so it has to be changed together with LayerCount.
    ctx.Error("expected a layer name or a number from 0 to 31, got " + ReadContext::Describe(j));
    return false;
}

bool ReadLayerMask(const nlohmann::json& j, uint32_t& out, ReadContext& ctx) {
    if (j.is_array()) {
        // An empty list gives 0, no layers, and naming a layer twice sets the same bit once. A bad
        // item does not stop the loop, so each wrong name is reported under its own index, and the
        // field changes only if all were good.
        uint32_t mask = 0;
        bool ok = true;
        for (size_t i = 0; i < j.size(); ++i) {
            int layer = 0;
            FieldScope scope(ctx, i);
            if (ReadLayer(j[i], layer, ctx)) mask |= Layers::Bit(layer);
            else ok = false;
        }
        if (ok) out = mask;
        return ok;
    }
    if (j.is_number_integer()) {
        const int64_t v = j.get<int64_t>();
        if (v == -1) {
            out = 0xFFFFFFFFu; // "everything", as editors write it
            return true;
        }
        if (v >= 0 && v <= 0xFFFFFFFFll) {
            out = static_cast<uint32_t>(v);
            return true;
        }
    }
    ctx.Error("expected a list of layer names or a mask number, got " + ReadContext::Describe(j));
    return false;
}

nlohmann::json WriteLayer(int layer) {
    const std::string& name = Layers::LayerToName(layer);
    // A layer without a name is written as its number, which ReadLayer takes as well.
    if (!name.empty()) return name;
    return layer;
}

nlohmann::json WriteLayerMask(uint32_t mask) {
    nlohmann::json names = nlohmann::json::array();
    for (int layer = 0; layer < LayerCount; ++layer) {
        if (!(mask & Layers::Bit(layer))) continue;
        const std::string& name = Layers::LayerToName(layer);
        // One unnamed layer turns the whole result into a number, dropping the names gathered so
        // far.
        if (name.empty()) return mask; // an unnamed layer can only be kept as a number
        names.push_back(name);
    }
    return names;
}

bool ReadEnum(const nlohmann::json& j, int64_t& out, std::type_index type, ReadContext& ctx) {
    const EnumInfo* info = TypeRegistry::Instance().FindEnum(type);
    if (!info) {
        ctx.Error("the enumeration " + TypeRegistry::Instance().NameOf(type) + " is not registered");
        return false;
    }
    if (j.is_string()) {
        // FindValue sets `out` only when it finds the name, so the field's value survives a miss.
        if (info->FindValue(j.get<std::string>(), out)) return true;
        ctx.Error(info->GetName() + " has no member " + ReadContext::Describe(j) + " (it has " + info->MemberList() + ")");
        return false;
    }
    if (j.is_number_integer()) {
        const int64_t v = j.get<int64_t>();
        // A number must belong to a member. With members 1 and 2, a combined 3 is refused unless a
        // member has that number too.
        if (info->FindName(v)) {
            out = v;
            return true;
        }
        ctx.Error(info->GetName() + " has no member numbered " + std::to_string(v));
        return false;
    }
    ctx.Error("expected a member of " + info->GetName() + " (" + info->MemberList() + ") or its number, got " +
              ReadContext::Describe(j));
    return false;
}

nlohmann::json WriteEnum(int64_t value, std::type_index type) {
    const EnumInfo* info = TypeRegistry::Instance().FindEnum(type);
    if (info)
        if (const std::string* name = info->FindName(value)) return *name;
    return value;
}

// `record` must point to an object of exactly `type`, since the fields are reached through an
// untyped pointer.
bool ReadRecord(const nlohmann::json& j, void* record, std::type_index type, ReadContext& ctx) {
    const TypeInfo* info = TypeRegistry::Instance().Find(type);
    // The registry also holds components and other kinds, so being found is not enough.
    if (!info || info->GetKind() != TypeKind::Record) {
        ctx.Error("the record type " + TypeRegistry::Instance().NameOf(type) + " is not registered");
        return false;
    }
    return info->ReadFields(record, j, ctx);
}

nlohmann::json WriteRecord(const void* record, std::type_index type, WriteContext& ctx) {
    const TypeInfo* info = TypeRegistry::Instance().Find(type);
    if (!info || info->GetKind() != TypeKind::Record) return nullptr;
    return info->WriteFields(record, ctx);
}

bool ReadAssetPath(const nlohmann::json& j, std::string& path, ReadContext& ctx) {
    if (!j.is_string()) {
        ctx.Error("expected a resource path, got " + ReadContext::Describe(j));
        return false;
    }
    path = j.get<std::string>();
    return true;
}

// Steps from a transform or a component to the object it sits on. Null gives null, as the casts
// let it through.
GameObject* OwnerOf(Object* object) {
    if (auto* go = dynamic_cast<GameObject*>(object)) return go;
    if (auto* t = dynamic_cast<Transform*>(object)) return &t->GetGameObject();
    if (auto* c = dynamic_cast<Component*>(object)) return &c->GetGameObject();
    return nullptr;
}

// Counts matching components from 0 in the object's order, passing over those about to be
// destroyed. With a type, that type decides what is counted; without one, `accepts` does. For
// index 1, the first match is passed as 0 < 1 and the second is taken.
Component* NthComponent(GameObject& object, const TypeInfo* type, int index, bool (*accepts)(Component&)) {
    int seen = 0;
    for (const auto& c : object.GetAllComponents()) {
        if (c->IsDestroyPending()) continue;
        if (type ? !type->IsInstance(*c) : !accepts(*c)) continue;
        if (seen++ < index) continue;
        // With a type given, the chosen component can still fail `accepts`. The answer is then
        // null, not the next match, so an index keeps its meaning.
        return accepts(*c) ? c.get() : nullptr;
    }
    return nullptr;
}

// Keeps what follows the last "::" and removes spaces: "wf::Door" becomes "Door", and a name
// without a qualifier stays whole.
std::string ShortTypeName(std::string_view written) {
    size_t start = written.rfind("::");
    start = start == std::string_view::npos ? 0 : start + 2;
    std::string out(written.substr(start));
    std::erase(out, ' ');
    return out;
}

} // namespace wf::detail
