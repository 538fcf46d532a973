#pragma once
// A fresh folder under the system temp folder, removed with its contents.
#include <filesystem>
#include <string>

namespace wf::test {

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return _path; }
    std::filesystem::path operator/(const std::filesystem::path& rest) const { return _path / rest; }

private:
    std::filesystem::path _path;
};

std::string ReadText(const std::filesystem::path& file);
void WriteText(const std::filesystem::path& file, const std::string& text);

} // namespace wf::test
