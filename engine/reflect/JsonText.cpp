#include "engine/reflect/JsonText.h"

#include <algorithm>
#include <vector>

#include <nlohmann/json.hpp>

namespace wf {
namespace {

using nlohmann::json;

// The container being read and the member or item in it.
struct Open {
    bool object = false;
    std::string key;               // objects: the current member
    long index = -1;               // arrays: the current item
    std::vector<std::string> keys; // objects: the members seen
};

struct Refusal {
    std::string message;
};

// Through the first `levels` containers: the current member or item of each.
std::string PathOf(const std::vector<Open>& stack, size_t levels) {
    std::string out;
    for (size_t i = 0; i < levels && i < stack.size(); ++i) {
        const Open& o = stack[i];
        if (o.object) {
            if (o.key.empty() && o.keys.empty()) continue;
            if (!out.empty()) out += '.';
            out += o.key;
        } else if (o.index >= 0) {
            out += '[' + std::to_string(o.index) + ']';
        }
    }
    return out;
}

std::string At(const std::vector<Open>& stack, size_t levels) {
    const std::string path = PathOf(stack, levels);
    return path.empty() ? std::string(" at the top") : " at " + path;
}

} // namespace

bool JsonText::Parse(std::string_view text, json& out, std::string& error, bool allowComments) {
    std::vector<Open> stack;
    auto enterItem = [&stack] {
        if (!stack.empty() && !stack.back().object) ++stack.back().index;
    };
    auto callback = [&](int, json::parse_event_t event, json& parsed) -> bool {
        switch (event) {
        case json::parse_event_t::object_start:
        case json::parse_event_t::array_start:
            enterItem();
            if (static_cast<int>(stack.size()) >= MaxDepth)
                throw Refusal{"nested deeper than " + std::to_string(MaxDepth) + " levels" + At(stack, stack.size())};
            stack.push_back(Open{event == json::parse_event_t::object_start, {}, -1, {}});
            break;
        case json::parse_event_t::object_end:
        case json::parse_event_t::array_end:
            stack.pop_back();
            break;
        case json::parse_event_t::key: {
            Open& o = stack.back();
            std::string key = parsed.get<std::string>();
            if (std::find(o.keys.begin(), o.keys.end(), key) != o.keys.end())
                throw Refusal{"the key \"" + key + "\" is given twice in one object" + At(stack, stack.size() - 1)};
            o.keys.push_back(key);
            o.key = std::move(key);
            break;
        }
        case json::parse_event_t::value: enterItem(); break;
        }
        return true;
    };
    try {
        out = json::parse(text.begin(), text.end(), callback, true, allowComments);
        return true;
    } catch (const Refusal& r) {
        error = r.message;
    } catch (const json::out_of_range& e) {
        // Only a number too large for a double gets here; the value is the
        // one after the last key or item seen.
        if (!stack.empty() && !stack.back().object) ++stack.back().index;
        std::string what = e.what();
        if (auto at = what.find("number overflow"); at != std::string::npos) what = what.substr(at);
        error = what + At(stack, stack.size()) + " (too large for a number)";
    } catch (const json::exception& e) {
        // The library's message already says line and column.
        std::string what = e.what();
        if (auto at = what.find("parse error"); at != std::string::npos) what = what.substr(at);
        error = "not valid JSON: " + what;
    }
    out = json();
    return false;
}

} // namespace wf
