#pragma once
// The desktop stand-in for the analytics services' servers: every event of
// GameAnalytics, Firebase, AppMetrica and Adjust is appended to one file as a
// JSON line {"service", "event", "parameters", "time"}. Keys and ad-unit ids
// of the service settings are masked out of the lines, so the file can be
// shared. Safe from any thread; each line is written whole.
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace wf {

class DesktopEventLog {
public:
    static constexpr const char* Masked = "[masked]";

    DesktopEventLog(std::filesystem::path file, std::vector<std::string> secrets);

    void Append(const std::string& service, const std::string& event, const nlohmann::json& parameters);
    const std::filesystem::path& File() const { return _file; }

private:
    std::mutex _mutex;
    std::filesystem::path _file;
    std::vector<std::string> _secrets;
    bool _reportedFailure = false;
};

} // namespace wf
