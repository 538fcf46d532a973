/*
 * Checks resource paths by their text alone, without touching the disk, and stops at the first
 * broken rule. Validate quotes the path in its message through Quote, so control characters in a
 * bad path do not reach the log raw.
 */
#include "engine/assets/ResourcePath.h"

#include <cstdio>

namespace wf {

std::string ResourcePath::Quote(std::string_view path) {
    std::string out = "\"";
    for (char c : path) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", u);
            out += buf;
        } else if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

bool ResourcePath::Validate(std::string_view path, std::string& error) {
    auto refuse = [&](const char* why) {
        error = "resource path " + Quote(path) + " refused: " + why;
        return false;
    };
    if (path.empty()) return refuse("it is empty");
    if (path.front() == '/') return refuse("absolute paths are not resource paths");
    for (char c : path) {
        // Where char is signed, bytes from 0x80 up are negative and would pass for control
        // characters; the cast keeps UTF-8 names allowed.
        const auto u = static_cast<unsigned char>(c);
        if (c == '\\') return refuse("backslashes are not separators here; use \"/\"");
        if (c == ':') return refuse("':' (a drive or stream name) is not allowed");
        if (u < 0x20 || u == 0x7f) return refuse("it holds a control character");
    }
    size_t start = 0;
    // The "<=" gives a trailing "/" its last, empty segment: for "a/" start becomes 2, equal to
    // the size, and the empty rest is refused.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view segment = path.substr(start, end - start);
        if (segment.empty()) return refuse("it has an empty segment");
        if (segment == "." || segment == "..") return refuse("\".\" and \"..\" segments are not allowed");
        start = end + 1;
    }
    return true;
}

} // namespace wf
