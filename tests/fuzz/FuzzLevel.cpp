// Prefab and level files through the real loader: the input is a level,
// optionally followed by a line "----" and a second file that the first may
// place as the prefab "Fuzz/Nested" (and that may place itself or the
// shipped prefabs, which stay searchable). Both are built, checked and
// freed, as the validator does.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <unistd.h>

#include "engine/assets/Prefab.h"
#include "engine/assets/PrefabBuilder.h"
#include "engine/assets/ProjectSettings.h"
#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/levels/LevelCheck.h"

namespace {

namespace fs = std::filesystem;

struct World {
    wf::Engine engine;
    fs::path root;

    World() {
        wf::Log::SetEnabled(false);
        std::string pattern = (fs::temp_directory_path() / "webfling-fuzz-level-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) __builtin_trap();
        root = pattern;
        fs::create_directories(root / "Fuzz");
        wf::Resources::SetRoots({root}, WEBFLING_ASSET_ROOT);
        wf::ProjectSettings::Load();
    }
    ~World() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

void Build(const std::shared_ptr<const wf::Prefab>& prefab) {
    wf::BuildOptions options;
    options.validateOnly = true;
    options.check = [&](const std::vector<wf::GameObject*>& roots, std::vector<std::string>& errors) {
        wf::LevelCheck::Check(*roots.front(), prefab->GetFileName(), errors);
    };
    wf::PrefabBuilder::Build(*prefab, options);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static World world;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string_view nested;
    if (const size_t split = text.find("\n----\n"); split != std::string_view::npos) {
        nested = text.substr(split + 6);
        text = text.substr(0, split);
    }
    {
        std::ofstream out(world.root / "Fuzz" / "Nested.json", std::ios::binary | std::ios::trunc);
        out << nested;
    }
    wf::Resources::ClearCache();
    auto level = wf::Prefab::Parse("Fuzz/Level", "Fuzz/Level.json", text, false);
    if (level) Build(level.Value());
    if (auto inner = wf::Resources::LoadPrefab("Fuzz/Nested", false)) Build(inner.Value());
    auto scene = wf::Prefab::Parse("Scenes/Fuzz", "Scenes/Fuzz.json", text, true);
    if (scene) {
        wf::BuildOptions options;
        options.validateOnly = true;
        wf::PrefabBuilder::Build(*scene.Value(), options);
    }
    return 0;
}
