#pragma once
// The game itself as a designer runs it: any command line, or the proof of a
// level (`webfling --headless --offline --autoplay --level NAME --levels N`
// in a preference folder of its own), stdout and stderr kept. Test programs
// that use it define WEBFLING_APP (the app's path) and depend on the
// webfling target.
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

// Runs the app with `args`, after the environment assignments `env` (as a
// shell takes them, "NAME=value ..."), stdout and stderr kept.
inline AppRun RunWebfling(const std::string& args, const std::string& env = {}) {
    namespace fs = std::filesystem;
    AppRun run;
    std::string pattern = (fs::temp_directory_path() / "webfling-run-XXXXXX").string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        run.output = "could not make an output file";
        return run;
    }
    ::close(fd);
    const std::string command = env + (env.empty() ? "" : " ") + WEBFLING_APP + " " + args + " > " + pattern + " 2>&1";
    run.status = std::system(command.c_str());
    std::ifstream in(pattern);
    run.output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    std::error_code ec;
    fs::remove(pattern, ec);
    return run;
}

// `assets`: an extra asset folder searched first (levels that are not shipped).
inline AppRun AutoplayLevel(const std::string& level, int times, const std::string& assets = {}) {
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "webfling-autoplay-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return {-1, "could not make a preference folder"};
    const AppRun run = RunWebfling("--headless --offline --autoplay --levels " + std::to_string(times) + " --level " + level +
                                   (assets.empty() ? "" : " --assets " + assets) + " --prefs-dir " + pattern);
    std::error_code ec;
    fs::remove_all(pattern, ec);
    return run;
}

} // namespace wf::test
