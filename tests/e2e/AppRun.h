#pragma once
// The game itself as a designer runs it to prove a level: `webfling
// --headless --offline --autoplay --level NAME --levels N` in a preference
// folder of its own, stdout and stderr kept. Test programs that use it define
// WEBFLING_APP (the app's path) and depend on the webfling target.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

namespace wf::test {

struct AppRun {
    int status = -1;
    std::string output;
};

// `assets`: an extra asset folder searched first (levels that are not shipped).
inline AppRun AutoplayLevel(const std::string& level, int times, const std::string& assets = {}) {
    namespace fs = std::filesystem;
    AppRun run;
    std::string pattern = (fs::temp_directory_path() / "webfling-autoplay-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        run.output = "could not make a preference folder";
        return run;
    }
    const fs::path prefs = pattern;
    const fs::path out = prefs / "out.txt";
    const std::string command = std::string(WEBFLING_APP) + " --headless --offline --autoplay --levels " +
                                std::to_string(times) + " --level " + level + (assets.empty() ? "" : " --assets " + assets) +
                                " --prefs-dir " + prefs.string() +
                                " > " + out.string() + " 2>&1";
    run.status = std::system(command.c_str());
    std::ifstream in(out);
    run.output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    std::error_code ec;
    fs::remove_all(prefs, ec);
    return run;
}

} // namespace wf::test
