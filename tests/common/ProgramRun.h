#pragma once
// Runs one of our programs as a user would from a shell, for tests of a
// whole tool or the app: its exit status and what it printed (stdout and
// stderr together).
#include <array>
#include <cstdio>
#include <string>

#include <sys/wait.h>

namespace wf::test {

struct ProgramRun {
    int status = -1; // -1: it did not exit by itself
    std::string output;
};

inline ProgramRun RunProgram(const std::string& command) {
    ProgramRun run;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return run;
    std::array<char, 4096> buffer;
    size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) run.output.append(buffer.data(), n);
    const int raw = pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

} // namespace wf::test
