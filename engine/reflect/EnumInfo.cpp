/*
 * Looks members up by name or by number with a scan in the order they were added, so when two
 * members share a number, FindName gives the first one.
 */
#include "engine/reflect/EnumInfo.h"

namespace wf {

bool EnumInfo::FindValue(std::string_view member, int64_t& value) const {
    for (const auto& [name, v] : _members)
        if (name == member) {
            value = v;
            return true;
        }
    return false;
}

const std::string* EnumInfo::FindName(int64_t value) const {
    for (const auto& [name, v] : _members)
        if (v == value) return &name;
    return nullptr;
}

std::string EnumInfo::MemberList() const {
    std::string out;
    for (const auto& [name, v] : _members) {
        if (!out.empty()) out += ", ";
        out += name;
    }
    return out;
}

} // namespace wf
