#pragma once
// Shared by the asset tests: a temporary folder that removes itself, and the
// fixture roots.
#include <filesystem>
#include <string>

namespace wf::test {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return _path; }
    std::filesystem::path operator/(const std::string& relative) const { return _path / relative; }
    // Writes a file, making its folders.
    void Write(const std::string& relative, const std::string& text) const;

private:
    std::filesystem::path _path;
};

inline std::filesystem::path FixtureRoot(const char* name) { return std::filesystem::path(WEBFLING_FIXTURES) / name; }

} // namespace wf::test
