/*
 * Forwards asset loads to one process-wide function pointer; a later Install replaces the earlier
 * one.
 */
#include "engine/reflect/AssetLoader.h"

#include <atomic>

namespace wf {
namespace {

std::atomic<AssetLoader::LoadFunction> gLoad{nullptr};

} // namespace

void AssetLoader::Install(LoadFunction load) { gLoad.store(load); }
bool AssetLoader::IsInstalled() { return gLoad.load() != nullptr; }

std::shared_ptr<void> AssetLoader::Load(std::string_view path, std::type_index type, std::string& error) {
    // Read once, so the pointer tested is the one called even if Install runs in between.
    LoadFunction load = gLoad.load();
    if (!load) {
        error = "no asset loader is installed";
        return nullptr;
    }
    return load(path, type, error);
}

} // namespace wf
