/*
 * Exercises the CPU image path without a GPU: pixels are written to a PNG and read back as a
 * texture, raw rows are turned over, bad input is refused, and a generated strand is sampled.
 * Images hold four bytes per pixel, top row first, so the checks compare raw bytes.
 */
#include <cstdio>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/render/Image.h"
#include "engine/render/ProceduralTexture.h"
#include "engine/render/Texture.h"

namespace wf::test {
namespace {

TEST(RenderImage, PngRoundTripKeepsPixelsTopRowFirst) {
    Image image(3, 2, Color::Black());
    image.SetPixel(0, 0, {1, 0, 0, 1});
    image.SetPixel(2, 1, {0, 0, 1, 0.5f});
    const std::string path = std::string(WEBFLING_TEST_BINARY_DIR) + "/roundtrip.png";
    ASSERT_TRUE(image.SavePng(path));
    const auto texture = Texture::LoadPng(path);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetWidth(), 3);
    // Compares stored bytes with stored bytes, so however 0.5 alpha was rounded on writing, the
    // file must return the same value.
    EXPECT_EQ(texture->GetImage().GetPixels(), image.GetPixels());
    std::remove(path.c_str());
}

TEST(RenderImage, BottomUpRowsAreFlipped) {
    const uint8_t rows[] = {1, 1, 1, 1, 2, 2, 2, 2}; // 1 x 2: bottom row first
    const Image image = Image::FromBottomUpRows(1, 2, rows);
    EXPECT_EQ(image.GetPixels()[0], 2);
    // Byte 4 starts the second row: one pixel of four channels per row.
    EXPECT_EQ(image.GetPixels()[4], 1);
}

TEST(RenderImage, MissingOrBrokenFilesAreLoggedAndEmpty) {
    LogCapture log;
    EXPECT_EQ(Texture::LoadPng("/nonexistent/web.png"), nullptr);
    const uint8_t junk[] = {1, 2, 3, 4};
    EXPECT_TRUE(Image::DecodePng(junk, sizeof junk, "junk.png").IsEmpty());
    EXPECT_EQ(log.Count(LogLevel::Error, "web.png"), 1);
    EXPECT_EQ(log.Count(LogLevel::Error, "junk.png"), 1);
    EXPECT_FALSE(Image().SavePng("/tmp/never.png"));
}

TEST(RenderProceduralTexture, WebStrandIsOpaqueAtItsCoreAndClearAtItsEdges) {
    const auto web = ProceduralTexture::WebStrand(64, 16);
    const Image& img = web->GetImage();
    EXPECT_GT(img.GetPixel(10, 8).a, 0.9f);
    // Row 8 is the middle of 16 rows, row 0 the rim.
    EXPECT_LT(img.GetPixel(10, 0).a, 0.3f);
    EXPECT_EQ(web->wrapMode, WrapMode::Repeat);
}

} // namespace
} // namespace wf::test
