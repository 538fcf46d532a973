/*
 * Gives each test its own temp folder and environment values, both undone by destructors, plus
 * whole-file reads and writes and a forked child for checks. ParseFile builds on ReadFile and
 * turns a missing or malformed file into nullopt, while WriteFile and the TempDir constructor
 * throw. RunInChild folds the way the child ended into one int.
 */
#include "PrefsTestUtil.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace wf::test {
namespace fs = std::filesystem;

TempDir::TempDir() {
    std::string pattern = (fs::temp_directory_path() / "wf-prefs-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed for " + pattern);
    _path = pattern;
}

TempDir::~TempDir() {
    // Tests make folders read-only; give them back so they can be removed.
    std::error_code ec;
    ::chmod(_path.c_str(), 0700);
    // The walk enters a folder on the increment after visiting it, so its mode is restored before
    // its contents are read. The error_code overloads report failures without throwing from the
    // destructor.
    for (fs::recursive_directory_iterator it(_path, ec), end; !ec && it != end; it.increment(ec)) {
        // chmod follows links, so a linked folder is skipped rather than changed at its target.
        if (it->is_directory(ec) && !it->is_symlink(ec)) ::chmod(it->path().c_str(), 0700);
    }
    fs::remove_all(_path, ec);
}

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const fs::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

std::optional<nlohmann::json> ParseFile(const fs::path& file) {
    if (!fs::exists(file)) return std::nullopt;
    nlohmann::json parsed = nlohmann::json::parse(ReadFile(file), nullptr, false);
    if (parsed.is_discarded()) return std::nullopt;
    return parsed;
}

int RunInChild(const std::function<int()>& check) {
    // Text still buffered at the fork would exist in both processes and could be printed twice.
    std::fflush(stdout);
    std::fflush(stderr);
    pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        int code = 98;
        try {
            code = check();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "child check threw: %s\n", e.what());
            code = 97;
        } catch (...) {
            code = 96;
        }
        ::_exit(code);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    // Only the low 8 bits of the code arrive, so 256 reads as 0. A child killed by signal 9 gives
    // 137.
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

EnvGuard::EnvGuard(std::string name, const std::optional<std::string>& value) : _name(std::move(name)) {
    // Copied before setenv, which may invalidate the pointer from getenv. The optional keeps an
    // empty variable distinct from an unset one.
    if (const char* old = std::getenv(_name.c_str())) _previous = old;
    if (value)
        ::setenv(_name.c_str(), value->c_str(), 1);
    else
        ::unsetenv(_name.c_str());
}

EnvGuard::~EnvGuard() {
    if (_previous)
        ::setenv(_name.c_str(), _previous->c_str(), 1);
    else
        ::unsetenv(_name.c_str());
}

} // namespace wf::test
