/*
 * Makes a uniquely named folder under the system's temporary path, writes test files into it, and
 * removes it on destruction.
 */
#include "tests/engine/assets/AssetTestUtil.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace wf::test {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "wf-assets-XXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs a writable buffer.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    _path = pattern;
}

TempDir::~TempDir() {
    // With an error_code a failed removal does not throw out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(_path, ec);
}

void TempDir::Write(const std::string& relative, const std::string& text) const {
    const std::filesystem::path file = _path / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

} // namespace wf::test
