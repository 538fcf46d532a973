#pragma once
// The hook through which fields that name assets (AssetRef<T>) get them. The
// asset module installs the real loader (resource paths under the asset
// roots, cached); without one every asset field reports an error.
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

namespace wf {

class AssetLoader {
public:
    // Returns the asset as a pointer to exactly `type`, or nullptr with `error`
    // set. Called on the game thread.
    using LoadFunction = std::shared_ptr<void> (*)(std::string_view path, std::type_index type, std::string& error);

    static void Install(LoadFunction load);
    static bool IsInstalled();
    static std::shared_ptr<void> Load(std::string_view path, std::type_index type, std::string& error);
};

} // namespace wf
