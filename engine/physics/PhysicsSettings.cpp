/*
 * Keeps the layer matrix as one 32-bit row per layer, along with gravity, and fills both from JSON
 * text. Every accepted change goes through Reset or a setter, which raises _version so that
 * readers can notice it. LoadJson starts from the defaults and applies entries through those same
 * setters, collecting errors as it goes.
 */
#include "engine/physics/PhysicsSettings.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/reflect/JsonText.h"

namespace wf {
namespace {

bool InRange(int layer) { return layer >= 0 && layer < LayerCount; }

} // namespace

// The version goes up here too instead of starting over, so a reader comparing versions still sees
// the change.
void PhysicsSettings::Reset() {
    _rows.fill(0xFFFFFFFFu);
    _gravity = StandardGravity;
    ++_version;
}

// Writes both cells to keep the matrix symmetric: clearing (3, 5) removes bit 5 (0x20) from row 3
// and bit 3 (0x08) from row 5. With a equal to b, both writes hit the same cell.
void PhysicsSettings::SetLayerCollision(int a, int b, bool collide) {
    // Checked before the shifts and row lookups below, which are undefined for an index outside
    // 0..31.
    if (!InRange(a) || !InRange(b)) {
        Log::Warning("physics: layer pair (", a, ", ", b, ") is outside 0..31; collision matrix unchanged");
        return;
    }
    const uint32_t bitA = 1u << a;
    const uint32_t bitB = 1u << b;
    if (collide) {
        _rows[static_cast<size_t>(a)] |= bitB;
        _rows[static_cast<size_t>(b)] |= bitA;
    } else {
        _rows[static_cast<size_t>(a)] &= ~bitB;
        _rows[static_cast<size_t>(b)] &= ~bitA;
    }
    ++_version;
}

bool PhysicsSettings::GetLayerCollision(int a, int b) const {
    if (!InRange(a) || !InRange(b)) return false;
    return (_rows[static_cast<size_t>(a)] >> b) & 1u;
}

// An unknown layer gets an empty mask, in line with GetLayerCollision answering false for it.
uint32_t PhysicsSettings::GetCollisionMask(int layer) const {
    return InRange(layer) ? _rows[static_cast<size_t>(layer)] : 0u;
}

void PhysicsSettings::SetGravity(const Vec3& gravity) {
    if (!math::IsFinite(gravity)) {
        Log::Warning("physics: gravity must be finite; keeping (", _gravity.x, ", ", _gravity.y, ", ", _gravity.z, ")");
        return;
    }
    _gravity = gravity;
    ++_version;
}

LoadResult<Applied> PhysicsSettings::LoadJson(const std::string& text, const std::string& fileName) {
    // Comes before parsing, so text that fails to parse leaves the defaults and not the settings
    // held before the call.
    Reset();
    std::vector<std::string> errors;
    // Records and logs an error but does not stop the load; the caller decides whether to return,
    // skip the entry or go on.
    auto fail = [&](const std::string& field, const std::string& message) {
        errors.push_back(fileName + ": " + field + ": " + message);
        Log::Warning("physics settings: ", errors.back());
    };

    // The one JSON reader of outside data: numbers too large, duplicate keys
    // and deep nesting are refused with a position, as in every other file.
    nlohmann::json doc;
    std::string parseError;
    if (!JsonText::Parse(text, doc, parseError)) {
        fail("(file)", parseError);
        return LoadResult<Applied>::Failure(errors);
    }
    if (!doc.is_object()) {
        fail("(file)", "expected an object at the top level");
        return LoadResult<Applied>::Failure(errors);
    }

    if (auto it = doc.find("gravity"); it != doc.end()) {
        const nlohmann::json& g = *it;
        bool ok = g.is_array() && g.size() == 3;
        // The type test must come first, since get<double> throws on a value that is not a number.
        // A failed element ends the loop through ok.
        for (size_t i = 0; ok && i < 3; ++i) ok = g[i].is_number() && std::isfinite(g[i].get<double>());
        if (ok) SetGravity({g[0].get<float>(), g[1].get<float>(), g[2].get<float>()});
        else fail("gravity", "expected three finite numbers, metres per second squared");
    }

    if (auto it = doc.find("ignore"); it != doc.end()) {
        const nlohmann::json& pairs = *it;
        if (!pairs.is_array()) {
            fail("ignore", "expected an array of [layer, layer] pairs");
        } else {
            for (size_t i = 0; i < pairs.size(); ++i) {
                const std::string field = "ignore[" + std::to_string(i) + "]";
                const nlohmann::json& pair = pairs[i];
                if (!pair.is_array() || pair.size() != 2) {
                    fail(field, "expected a pair of layer names");
                    continue;
                }
                // Each side resolves to a set of layers: one name, or "*".
                uint32_t sides[2] = {0, 0};
                bool ok = true;
                // Both sides are examined even when the first is bad, so one pass reports every
                // wrong name in the pair.
                for (size_t s = 0; s < 2; ++s) {
                    const std::string sideField = field + "[" + std::to_string(s) + "]";
                    if (!pair[s].is_string()) {
                        fail(sideField, "expected a layer name");
                        ok = false;
                        continue;
                    }
                    const std::string name = pair[s].get<std::string>();
                    if (name == "*") {
                        sides[s] = 0xFFFFFFFFu;
                        continue;
                    }
                    const int layer = Layers::NameToLayer(name);
                    // A negative index means the name is unknown and must not reach the shift
                    // below.
                    if (layer < 0) {
                        fail(sideField, "unknown layer \"" + name + "\"");
                        ok = false;
                        continue;
                    }
                    sides[s] = 1u << layer;
                }
                if (!ok) continue;
                // Clears every combination of the two sets. For "*" and a name at layer 5 the
                // sides are 0xFFFFFFFF and 0x20: the 32 calls empty row 5 and take bit 5 out of
                // every other row.
                for (int a = 0; a < LayerCount; ++a)
                    if (sides[0] & (1u << a))
                        for (int b = 0; b < LayerCount; ++b)
                            if (sides[1] & (1u << b)) SetLayerCollision(a, b, false);
            }
        }
    }

    // An unknown key, such as a misspelt one, is reported, but what was applied above stays.
    for (const auto& item : doc.items())
        if (item.key() != "gravity" && item.key() != "ignore")
            fail(item.key(), "unknown setting (expected \"gravity\" or \"ignore\")");
    // Also the result of a load without errors; the list is then empty.
    return LoadResult<Applied>::Partial({}, std::move(errors));
}

} // namespace wf
