/*
 * Runs the asset validator as a command-line program and turns its log into a report and an exit
 * status. RunValidator reads the arguments, installs a log sink that prints and counts messages,
 * sets up the engine, the asset roots and the project settings, and then lets AssetValidator walk
 * the folder. The sink is the only way errors get back here, so it has to be in place before any
 * loading starts.
 */
#include "tools/validator/ValidatorMain.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/ProjectSettings.h"
#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "tools/validator/AssetValidator.h"

namespace wf {
namespace fs = std::filesystem;

int RunValidator(int argc, char** argv, const char* builtInRoot) {
    fs::path checked = builtInRoot;
    bool extra = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // With no folder after it, --assets falls through to the unknown argument message and
        // status 2. If it is given twice, the last folder is used.
        if (arg == "--assets" && i + 1 < argc) {
            checked = argv[++i];
            extra = true;
        } else if (arg == "--help" || arg == "-h") {
            std::cout << "usage: webfling-validate [--assets DIR]\n"
                         "Loads every prefab, scene and data asset under DIR (default the built-in assets) and\n"
                         "prints every error. Exit status 1 if there is any.\n";
            return 0;
        } else {
            std::cerr << "webfling-validate: unknown argument \"" << arg << "\" (try --help)\n";
            return 2;
        }
    }
    if (!fs::is_directory(checked)) {
        std::cerr << "webfling-validate: " << checked.string() << " is not a folder\n";
        return 2;
    }

    // Every error line, once: a broken prefab nested in several others is
    // reported by each build.
    std::vector<std::string> errors;
    std::set<std::string> seen;
    int warnings = 0;
    Log::SetEnabled(true);
    Log::SetSink([&](LogLevel level, std::string_view message) {
        if (level == LogLevel::Error) {
            // insert reports whether the text is new, so an identical message is printed and
            // counted once. Warnings are not filtered this way: each one counts.
            if (seen.insert(std::string(message)).second) {
                errors.emplace_back(message);
                std::cout << "error: " << message << '\n';
            }
        } else if (level == LogLevel::Warning) {
            ++warnings;
            std::cout << "warning: " << message << '\n';
        }
    });

    // ValidateTree needs a current Engine, so this object must exist before that call and outlive
    // it.
    Engine engine;
    // A designer's folder is searched before the built-in assets, as in the game.
    if (extra) Resources::SetRoots({checked}, builtInRoot);
    else Resources::SetRoots({}, checked);
    const bool haveSettings = Resources::Exists(ProjectSettings::LayersPath, {".json"});
    // Loaded before the walk, so that the project's layers and tags are known when prefabs are
    // checked.
    if (haveSettings) ProjectSettings::Load();
    else Log::Warning("no ProjectSettings/layers.json in the asset roots: only built-in layers and tags are known");

    const AssetValidator::Counts counts = AssetValidator::ValidateTree(checked);
    // The sink refers to local variables of this function, so it must be removed before they go
    // out of scope.
    Log::SetSink(nullptr);

    std::cout << "webfling-validate: " << checked.string() << ": " << counts.Files() << " files (" << counts.prefabs
              << " prefabs, " << counts.scenes << " scenes, " << counts.dataAssets << " data assets, " << counts.other
              << " other), " << errors.size() << (errors.size() == 1 ? " error" : " errors") << ", " << warnings
              << (warnings == 1 ? " warning" : " warnings") << std::endl;
    // Warnings appear in the summary but do not change the status.
    return errors.empty() ? 0 : 1;
}

} // namespace wf
