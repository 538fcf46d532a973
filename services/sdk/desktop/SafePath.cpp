/*
 * Turns a relative path into a resolved one in two stages: the text is judged first, before the
 * disk is touched, then both the root and the joined path are resolved and compared part by part.
 * Each refusal writes its reason to `error` and returns nullopt; on success `error` is left as the
 * caller had it.
 */
#include "services/sdk/desktop/SafePath.h"

namespace wf {

std::optional<std::filesystem::path> SafePath::Inside(const std::filesystem::path& root, const std::string& relative,
                                                      std::string& error) {
    namespace fs = std::filesystem;
    if (relative.empty()) {
        error = "the path is empty";
        return std::nullopt;
    }
    const fs::path rel(relative);
    // Joining an absolute path to the base would discard the base. On Windows a root name or root
    // directory can occur alone, as in "C:x" or "\x", and is_absolute is false for both, hence
    // three tests.
    if (rel.is_absolute() || rel.has_root_name() || rel.has_root_directory()) {
        error = "the path must be relative to its folder";
        return std::nullopt;
    }
    // Refuses any ".." step, even one that would stay inside: "a/../b" fails, while a name such as
    // "a..b" is a single part and passes.
    for (const fs::path& part : rel) {
        if (part == "..") {
            error = "the path may not step out of its folder (\"..\")";
            return std::nullopt;
        }
    }
    std::error_code ec;
    const fs::path base = fs::weakly_canonical(root, ec);
    if (ec) {
        error = "its folder cannot be resolved";
        return std::nullopt;
    }
    // The weak form resolves the part that exists and appends the rest, so a file not yet created
    // can still be named.
    const fs::path full = fs::weakly_canonical(base / rel, ec);
    if (ec) {
        error = "the path cannot be resolved";
        return std::nullopt;
    }
    // Symbolic links are followed by weakly_canonical: compare what is really reached.
    auto b = base.begin(), f = full.begin();
    // Comparing whole parts matters: with base /data/cfg, a result of /data/cfg2/x shares the text
    // prefix but fails at "cfg2". A result shorter than the base ends first and is refused too.
    for (; b != base.end(); ++b, ++f) {
        if (f == full.end() || *b != *f) {
            error = "the path leads out of its folder";
            return std::nullopt;
        }
    }
    return full;
}

} // namespace wf
