/*
 * Finds system paths by platform: on the desktop from the environment and then the password
 * database, on Android fixed or empty. Paths are returned without checking that they exist.
 */
#include "engine/core/Platform.h"

#include <cstdlib>
#include <string>
#include <vector>

#if !defined(__ANDROID__)
#include <pwd.h>
#include <unistd.h>
#endif

namespace wf {
namespace fs = std::filesystem;

namespace {

const char* NonEmptyEnv(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

#if !defined(__ANDROID__)
// SDL gives up when HOME is unset; the password database is a cheap second chance.
std::string HomeFromPasswordDatabase() {
    std::vector<char> buffer(16384);
    passwd entry {};
    passwd* found = nullptr;
    // The call can return 0 with no entry found, hence the test of found. The text of pw_dir lives
    // in buffer, so it is copied into the returned string before the buffer goes.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return {};
}
#endif

} // namespace

fs::path Platform::UserDataFolder() {
#if defined(__ANDROID__)
    return {};
#else
    if (const char* xdg = NonEmptyEnv("XDG_DATA_HOME")) return xdg;
    if (const char* home = NonEmptyEnv("HOME")) return fs::path(home) / ".local" / "share";
    if (std::string passwdHome = HomeFromPasswordDatabase(); !passwdHome.empty())
        return fs::path(passwdHome) / ".local" / "share";
    return {};
#endif
}

bool Platform::DataHomeSetButEmpty() {
    // Reads the variable directly because NonEmptyEnv gives null for both unset and empty.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    return xdg && !*xdg;
}

fs::path Platform::SystemFontFile() {
#if defined(__ANDROID__)
    return "/system/fonts/Roboto-Regular.ttf";
#else
    // fonts-dejavu-core's sans face.
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
#endif
}

} // namespace wf
