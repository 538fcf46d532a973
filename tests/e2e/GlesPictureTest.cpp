// The game drawn through OpenGL ES 3.0, as a phone draws it, against the
// same frame drawn through desktop GL: the app run offscreen twice with the
// same level, seed and frame count, and the two screenshots compared.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/render/Image.h"
#include "tests/e2e/AppRun.h"
#include "tests/e2e/PlaySession.h"

namespace wf::test {
namespace {

namespace fs = std::filesystem;

// The frame of a run that has shown the level for a second: puppets, props,
// the level's colours, fog, and the interface (label, buttons, banner) over them.
AppRun Shoot(const fs::path& folder, const std::string& gl, const fs::path& picture) {
    const fs::path prefs = folder / gl;
    fs::create_directories(prefs);
    return RunWebfling(gl + " --offline --level Level1 --frames 150 --screenshot " + picture.string() +
                           " --prefs-dir " + prefs.string(),
                       "SDL_VIDEODRIVER=offscreen");
}

TEST(GlesPicture, TheLevelDrawnThroughGlesMatchesDesktopGl) {
    TempDir folder("gles");
    const fs::path desktopShot = folder.path / "desktop.png", glesShot = folder.path / "gles.png";
    const AppRun desktop = Shoot(folder.path, "--no-gles", desktopShot);
    const AppRun gles = Shoot(folder.path, "--gles", glesShot);
    ASSERT_EQ(desktop.status, 0) << desktop.output;
    ASSERT_EQ(gles.status, 0) << gles.output;
    // Each run says which GL it got; a silent fallback would compare a picture with itself.
    EXPECT_NE(gles.output.find("OpenGL ES"), std::string::npos) << gles.output;
    EXPECT_EQ(desktop.output.find("OpenGL ES"), std::string::npos) << desktop.output;

    const Image a = Image::LoadPng(desktopShot.string()), b = Image::LoadPng(glesShot.string());
    ASSERT_FALSE(a.IsEmpty() || b.IsEmpty());
    ASSERT_EQ(a.GetWidth(), b.GetWidth());
    ASSERT_EQ(a.GetHeight(), b.GetHeight());
    // Within a small tolerance: no channel more than 2 of 255 apart, beyond
    // one pixel in a thousand, and a mean difference under a tenth of one
    // step. (Mesa's llvmpipe gives at most 1 apart, on about 0.1% of the
    // pixels; a missing fog, a flipped texture or a lost interface is tens.)
    const auto& pa = a.GetPixels();
    const auto& pb = b.GetPixels();
    size_t off = 0;
    double sum = 0;
    int worst = 0;
    for (size_t i = 0; i < pa.size(); i += 4) {
        int most = 0;
        for (size_t c = 0; c < 3; ++c) {
            const int d = std::abs(int(pa[i + c]) - int(pb[i + c]));
            most = std::max(most, d);
            sum += d;
        }
        worst = std::max(worst, most);
        if (most > 2) ++off;
    }
    const size_t pixels = pa.size() / 4;
    EXPECT_LE(off, pixels / 1000) << off << " of " << pixels << " pixels differ by more than 2 (worst " << worst << ")";
    EXPECT_LT(sum / double(pixels * 3), 0.1) << "mean difference per channel, in 255ths";

    // Not two empty frames: the level's picture has more than its sky in it.
    size_t unlike = 0;
    for (size_t i = 4; i < pa.size(); i += 4)
        if (pa[i] != pa[0] || pa[i + 1] != pa[1] || pa[i + 2] != pa[2]) ++unlike;
    EXPECT_GT(unlike, pixels / 4);
}

} // namespace
} // namespace wf::test
