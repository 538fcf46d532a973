#pragma once
// Pixels the interface draws with: sprites of images and the glyph pages of
// fonts. RGBA8, top row first (as PNG files store them, and as the render
// module's Image does, so one converts to the other row for row).
// Invariant: pixels.size() == width * height * 4. The GL renderer uploads a
// texture once per version and frees its copy when the texture is gone.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace wf {

class UiTexture {
public:
    UiTexture(int width, int height, Color fill = Color::Clear(), std::string name = {});
    UiTexture(int width, int height, std::vector<uint8_t> rgba, std::string name = {});

    // nullptr and a logged error naming the file when it is missing or not an image.
    static std::shared_ptr<UiTexture> LoadPng(const std::filesystem::path& file);
    // From PNG bytes, under the same limits as every texture (size of file
    // and image, sound chunks); nullptr and the reason in `error` otherwise.
    static std::shared_ptr<UiTexture> Decode(const uint8_t* bytes, size_t size, std::string name, std::string& error);

    const std::string& GetName() const { return _name; }
    int GetWidth() const { return _width; }
    int GetHeight() const { return _height; }
    const std::vector<uint8_t>& GetPixels() const { return _pixels; }
    // Out of range reads give transparent black.
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color c);
    // Writes `alpha` (one byte a pixel, top row first) as white with that
    // alpha into the block at x, y; glyph pages use it.
    void WriteAlphaBlock(int x, int y, int width, int height, const uint8_t* alpha, int stride);

    uint64_t GetId() const { return _id; }
    // Grows with every change of the pixels.
    uint64_t GetVersion() const { return _version; }

private:
    int _width;
    int _height;
    std::vector<uint8_t> _pixels;
    std::string _name;
    uint64_t _id;
    uint64_t _version = 1;
};

} // namespace wf
