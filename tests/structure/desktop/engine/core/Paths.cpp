// Seven desktop-only calls where a phone build would meet them.
#include <X11/Xlib.h>
#include <cstdlib>
#include <fstream>
#include <pwd.h>

void Paths() {
    std::ifstream maps("/proc/self/maps");
    const char* home = std::getenv("HOME");
    passwd* user = getpwuid(0);
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::ofstream log("/tmp/webfling.log");
    std::ifstream saved("~/.webfling");
    // getenv("HOME") and "/tmp/" in a comment are no call.
    (void)home, (void)user, (void)config;
}
