#pragma once
// Helpers shared by the prefs tests: a temp folder per test, whole-file
// reads and writes, and running a check in a forked child (for checks that
// need another user id or resource limits than the test process).
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace wf::test {

// A fresh folder under the system temp folder, removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return _path; }
    std::filesystem::path operator/(const std::filesystem::path& rest) const { return _path / rest; }

private:
    std::filesystem::path _path;
};

std::string ReadFile(const std::filesystem::path& file);
void WriteFile(const std::filesystem::path& file, const std::string& text);
// The parsed file, or nullopt when it is missing or not JSON.
std::optional<nlohmann::json> ParseFile(const std::filesystem::path& file);

// Runs check in a forked child and returns its result (the child's exit
// code; 128 + signal when it was killed). The child never returns into the
// test framework: it leaves with _exit.
int RunInChild(const std::function<int()>& check);

// Exit code a child check returns when it cannot run here (test is skipped).
constexpr int ChildSkip = 77;

// Sets (or, with nullopt, unsets) an environment variable for its lifetime.
class EnvGuard {
public:
    EnvGuard(std::string name, const std::optional<std::string>& value);
    ~EnvGuard();
    EnvGuard(const EnvGuard&) = delete;
    EnvGuard& operator=(const EnvGuard&) = delete;

private:
    std::string _name;
    std::optional<std::string> _previous;
};

} // namespace wf::test
