/*
 * Reads configuration text as numbers or booleans and writes typed defaults back as text. Both
 * readers first strip surrounding whitespace through one helper and answer nullopt for text they
 * can't interpret, so the caller picks the fallback. Dependency statuses also get their names
 * here.
 */
#include "services/sdk/IFirebase.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <sstream>

namespace wf {

const char* ToString(DependencyStatus status) {
    switch (status) {
    case DependencyStatus::Available: return "Available";
    case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
    case DependencyStatus::UnavilableMissing: return "UnavilableMissing";
    case DependencyStatus::UnavailablePermission: return "UnavailablePermission";
    case DependencyStatus::UnavailableUpdaterequired: return "UnavailableUpdaterequired";
    case DependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
    case DependencyStatus::UnavailableOther: return "UnavailableOther";
    }
    return "UnavailableOther";
}

namespace {

std::string Trimmed(const std::string& text) {
    size_t begin = 0, end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    return text.substr(begin, end - begin);
}

} // namespace

// Tries an exact integer parse first, because a double can't hold every int64 above 2^53. Only
// when that fails or leaves characters over does it parse a double: "30.5" stops the integer parse
// at the dot, then becomes 30.5 and truncates to 30.
std::optional<int64_t> ConfigValue::TryLong() const {
    const std::string t = Trimmed(text);
    if (t.empty()) return std::nullopt;
    int64_t whole = 0;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), whole);
    if (ec == std::errc() && end == t.data() + t.size()) return whole;
    double number = 0;
    auto [dend, dec] = std::from_chars(t.data(), t.data() + t.size(), number);
    // The whole text must be consumed, so "12abc" is refused; "inf" and "nan" do parse as doubles,
    // hence the finite check.
    if (dec != std::errc() || dend != t.data() + t.size() || !std::isfinite(number)) return std::nullopt;
    const double truncated = std::trunc(number);
    // The int64 maximum rounds up to 2^63 as a double, so the upper test needs >=; casting 2^63
    // itself would be undefined behaviour.
    if (truncated < static_cast<double>(std::numeric_limits<int64_t>::min()) ||
        truncated >= static_cast<double>(std::numeric_limits<int64_t>::max()))
        return std::nullopt;
    return static_cast<int64_t>(truncated);
}

std::optional<bool> ConfigValue::TryBoolean() const {
    std::string t = Trimmed(text);
    std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (t == "true" || t == "1" || t == "yes" || t == "on") return true;
    // Empty or blank text counts as false here, whereas TryLong gives nullopt for it.
    if (t.empty() || t == "false" || t == "0" || t == "no" || t == "off") return false;
    return std::nullopt;
}

std::string RemoteDefaultText(const RemoteDefault& value) {
    struct Visitor {
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(int64_t i) const { return std::to_string(i); }
        std::string operator()(float f) const { return (*this)(static_cast<double>(f)); }
        std::string operator()(double d) const {
            std::ostringstream out;
            out << d;
            return out.str();
        }
        std::string operator()(const std::string& s) const { return s; }
    };
    return std::visit(Visitor{}, value);
}

} // namespace wf
