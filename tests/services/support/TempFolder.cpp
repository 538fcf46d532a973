/*
 * Creates uniquely named temporary folders that delete themselves, and reads and writes whole
 * files byte for byte.
 */
#include "tests/services/support/TempFolder.h"

#include <fstream>
#include <random>
#include <sstream>

#include <unistd.h>

namespace wf::test {

TempFolder::TempFolder() {
    std::random_device device;
    const auto base = std::filesystem::temp_directory_path();
    for (;;) {
        std::ostringstream name;
        name << "webfling-services-" << ::getpid() << "-" << device();
        _path = base / name.str();
        // False means the name is already taken, so the loop draws another; other failures throw.
        if (std::filesystem::create_directory(_path)) break;
    }
}

TempFolder::~TempFolder() {
    // Passing an error code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(_path, ignored);
}

std::string ReadText(const std::filesystem::path& file) {
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void WriteText(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
}

} // namespace wf::test
