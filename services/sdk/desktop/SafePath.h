#pragma once
// Resolves a path named by outside data (a settings file) inside a fixed
// root folder, refusing anything that could leave it: absolute paths, ".."
// steps, and symbolic links that point outside.
#include <filesystem>
#include <optional>
#include <string>

namespace wf {

class SafePath {
public:
    // The resolved path, or nullopt with `error` saying why it was refused.
    static std::optional<std::filesystem::path> Inside(const std::filesystem::path& root, const std::string& relative,
                                                       std::string& error);
};

} // namespace wf
