/*
 * Checks which relative paths resolve inside a root folder and which are refused with an error
 * text, using two real temporary folders.
 */
#include <gtest/gtest.h>

#include "services/sdk/desktop/SafePath.h"
#include "tests/services/support/TempFolder.h"

namespace wf::test {
namespace {

TEST(SafePath, StaysInsideItsFolder) {
    TempFolder root;
    TempFolder outside;
    WriteText(root / "Settings/remote.json", "{}");
    WriteText(outside / "secret.json", "{}");
    // The link's own name lies under the root but its target does not, so comparing path text
    // alone would accept link/secret.json.
    std::filesystem::create_directory_symlink(outside.Path(), root / "link");

    // A file that does not exist yet is allowed, while the empty path and an absolute path are
    // refused.
    const std::pair<std::string, bool> cases[] = {
        {"Settings/remote.json", true},
        {"not-yet-there.json", true},
        {"Settings/./remote.json", true},
        {"", false},
        {"../secret.json", false},
        {"Settings/../../secret.json", false},
        {(outside / "secret.json").string(), false},
        {"link/secret.json", false},
    };
    for (const auto& [path, allowed] : cases) {
        SCOPED_TRACE(path);
        std::string error;
        const auto resolved = SafePath::Inside(root.Path(), path, error);
        EXPECT_EQ(resolved.has_value(), allowed) << error;
        if (!allowed) {
            EXPECT_FALSE(error.empty());
        }
    }
}

} // namespace
} // namespace wf::test
