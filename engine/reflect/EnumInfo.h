#pragma once
// The member names of a registered enumeration, so that level data can name
// members ("Horizontal") as well as give their numbers.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace wf {

class EnumInfo {
public:
    explicit EnumInfo(std::string name) : _name(std::move(name)) {}
    const std::string& GetName() const { return _name; }
    void Add(std::string member, int64_t value) { _members.emplace_back(std::move(member), value); }
    bool FindValue(std::string_view member, int64_t& value) const;
    // nullptr when no member has that value.
    const std::string* FindName(int64_t value) const;
    const std::vector<std::pair<std::string, int64_t>>& Members() const { return _members; }
    // "All, Horizontal, Vertical", for messages.
    std::string MemberList() const;

private:
    std::string _name;
    std::vector<std::pair<std::string, int64_t>> _members;
};

} // namespace wf
