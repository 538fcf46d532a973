/*
 * Turns a recorded run into one line of JSON and back. Save writes the fields as they stand,
 * without checking them; Load is the strict side, and hands out a recording only after the header
 * and each event have passed its checks. Both directions go through the same name table for event
 * types, and any change to the layout has to be made in both and in FormatVersion, which Load
 * compares for equality.
 */
#include "app/RunRecording.h"

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

namespace wf::app {
namespace {

using Json = nlohmann::json;

// Indexed by the numeric value of PointerEventType, so the order here must follow the enum: Save
// looks a name up by value, and TypeNamed casts the index back. "up" is found at index 2 and
// becomes the enumerator with value 2.
constexpr const char* TypeNames[] = {"down", "move", "up", "cancel"};

std::optional<PointerEventType> TypeNamed(const std::string& name) {
    for (int i = 0; i < 4; ++i)
        if (name == TypeNames[i]) return static_cast<PointerEventType>(i);
    return std::nullopt;
}

} // namespace

std::string RunRecording::Save(const std::filesystem::path& file) const {
    // Made an array explicitly because a default Json is null: a run without events must write [],
    // as Load refuses a null "events".
    Json list = Json::array();
    for (const Event& e : events) {
        list.push_back({e.frame, TypeNames[static_cast<int>(e.event.type)], e.event.fingerId, e.event.button,
                          e.event.position.x, e.event.position.y});
    }
    Json root = {{"version", FormatVersion}, {"seed", seed},       {"dt", dt},
                 {"level", level},           {"offline", offline}, {"frames", frames},
                 {"prefs", {{"ints", prefInts}, {"strings", prefStrings}}},
                 {"events", std::move(list)}};
    const std::string text = root.dump() + "\n";
    std::FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) return "cannot write " + file.string();
    const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // fclose comes first in the test so that the file is closed even after a short write. Its
    // result counts too, since buffered bytes may reach the disk only now.
    if (std::fclose(f) != 0 || !written) return "cannot write " + file.string() + " whole";
    return {};
}

std::optional<RunRecording> RunRecording::Load(const std::filesystem::path& file, std::string& error) {
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) {
        error = file.string() + ": cannot be read";
        return std::nullopt;
    }
    std::string text;
    char buffer[65536];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
    std::fclose(f);

    // With exceptions switched off, malformed text gives a discarded value, which the object test
    // below turns into an ordinary error.
    const Json root = Json::parse(text, nullptr, false);
    auto fail = [&](const std::string& what) {
        error = file.string() + ": " + what;
        return std::nullopt;
    };
    if (root.is_discarded() || !root.is_object()) return fail("not a JSON object");
    if (root.value("version", 0) != FormatVersion) return fail("\"version\" is not " + std::to_string(FormatVersion));
    RunRecording r;
    // at() throws for a missing key and get() for a wrong type; both exceptions derive from
    // Json::exception, so one handler covers the whole header.
    try {
        r.seed = root.at("seed").get<uint32_t>();
        r.dt = root.at("dt").get<float>();
        r.level = root.at("level").get<std::string>();
        r.offline = root.at("offline").get<bool>();
        r.frames = root.at("frames").get<int>();
        r.prefInts = root.at("prefs").at("ints").get<std::map<std::string, int32_t>>();
        r.prefStrings = root.at("prefs").at("strings").get<std::map<std::string, std::string>>();
    } catch (const Json::exception& e) {
        return fail(std::string("a header field is missing or of the wrong type (") + e.what() + ")");
    }
    // Written as a negated range so that a NaN, which fails both comparisons, is refused as well.
    // The usual 1/60, about 0.0167, passes; 0 and 2 do not.
    if (!(r.dt >= 0.0001f && r.dt <= 1.0f)) return fail("\"dt\" is outside 0.0001..1");
    if (r.frames < 1) return fail("\"frames\" is below 1: the run lasted no tick");
    const Json& events = root.value("events", Json());
    if (!events.is_array()) return fail("\"events\" is not an array");
    int previous = 0;
    for (size_t i = 0; i < events.size(); ++i) {
        const Json& e = events[i];
        const std::string where = "\"events\"[" + std::to_string(i) + "]";
        // The size is tested before the elements are indexed, and the types before the get calls
        // below, which stand outside the try block.
        if (!e.is_array() || e.size() != 6 || !e[0].is_number_integer() || !e[1].is_string() ||
            !e[2].is_number_integer() || !e[3].is_number_integer() || !e[4].is_number() || !e[5].is_number())
            return fail(where + " is not [frame, type, finger, button, x, y]");
        Event event;
        event.frame = e[0].get<int>();
        const auto type = TypeNamed(e[1].get<std::string>());
        if (!type) return fail(where + ": unknown type " + e[1].dump());
        // Equal frames are allowed, since one tick may take several events: 0, 3, 3, 5 passes,
        // while 3, 2 fails. As previous starts at 0, a negative frame fails too.
        // RunReplayer::BeforeTick relies on this order.
        if (event.frame < previous || event.frame > r.frames) return fail(where + ": frame out of order or past the end");
        previous = event.frame;
        event.event.type = *type;
        event.event.fingerId = e[2].get<int>();
        event.event.button = e[3].get<int>();
        event.event.position = Vec2(e[4].get<float>(), e[5].get<float>());
        // A number that is finite in the JSON, such as 1e300, can become infinite when narrowed to
        // float.
        if (!std::isfinite(event.event.position.x) || !std::isfinite(event.event.position.y))
            return fail(where + ": the position is not finite");
        r.events.push_back(event);
    }
    return r;
}

} // namespace wf::app
