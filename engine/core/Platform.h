#pragma once
// The engine's one file that knows where a desktop keeps things a phone's SDL
// hands over itself (the user's data folder, a system font). Everything else
// asks here, so no desktop path or variable is spread through the engine.
#include <filesystem>

namespace wf {

class Platform {
public:
    // The user's data folder when SDL_GetPrefPath finds none: $XDG_DATA_HOME,
    // else ~/.local/share through $HOME or the password database; empty when
    // none of them names a folder (and on Android, where SDL always has one).
    static std::filesystem::path UserDataFolder();
    // XDG_DATA_HOME set but empty, which SDL reads as a folder named "" (the
    // XDG rule takes it as unset).
    static bool DataHomeSetButEmpty();
    // The TrueType file of the default text face that the system ships.
    static std::filesystem::path SystemFontFile();
};

} // namespace wf
