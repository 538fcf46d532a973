/*
 * Holds RGBA8 images in memory, made from a fill colour, from ready pixels or from PNG data. The
 * resource loader and LoadPng both end in Decode, which reports failure through its error string
 * and leaves logging to the caller. Each texture takes its own id, and each write raises its
 * version, so whoever holds a copy can compare the two numbers to see whether it is out of date.
 */
#include "engine/ui/UiTexture.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/core/Assert.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/assets/Resources.h"
#include "engine/render/Image.h"

namespace wf {

namespace {
// Level and panel data name sprites by resource path ("Panels/Sprites/Knob" is
// Panels/Sprites/Knob.png); the sprite keeps that path as its name.
[[maybe_unused]] const bool gSpriteLoader = [] {
    // Runs during static initialisation, as the initialiser of gSpriteLoader; the returned true
    // only gives that constant a value.
    Resources::RegisterLoader<UiTexture>({".png"}, [](const ResourceFile& f, std::string& e) -> std::shared_ptr<UiTexture> {
        std::string bytes;
        if (!Resources::ReadFile(f.file, bytes, e)) return nullptr;
        return UiTexture::Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), f.resourcePath, e);
    });
    return true;
}();
} // namespace
namespace {

// Atomic, so textures made on different threads never share an id. Counting starts at 1.
std::atomic<uint64_t> gNextTextureId{1};

// Clamps first, then rounds to nearest: 0.5 gives 127.5 and so 128, while 1.7 gives 255 instead of
// wrapping round.
uint8_t ToByte(float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

} // namespace

UiTexture::UiTexture(int width, int height, Color fill, std::string name)
    : _width(width), _height(height), _name(std::move(name)), _id(gNextTextureId.fetch_add(1)) {
    WF_ASSERT(width > 0 && height > 0, "a texture has pixels");
    // Widened to size_t before multiplying, so a large image does not overflow int.
    _pixels.resize(size_t(width) * size_t(height) * 4);
    const uint8_t rgba[4] = {ToByte(fill.r), ToByte(fill.g), ToByte(fill.b), ToByte(fill.a)};
    for (size_t i = 0; i < _pixels.size(); ++i) _pixels[i] = rgba[i % 4];
}

UiTexture::UiTexture(int width, int height, std::vector<uint8_t> rgba, std::string name)
    : _width(width), _height(height), _pixels(std::move(rgba)), _name(std::move(name)), _id(gNextTextureId.fetch_add(1)) {
    WF_ASSERT(width > 0 && height > 0, "a texture has pixels");
    // The pixel accessors index by width and height alone and rely on this: a 2 x 2 texture must
    // bring exactly 16 bytes.
    WF_ASSERT(_pixels.size() == size_t(width) * size_t(height) * 4, "RGBA8 pixels of the given size");
}

std::shared_ptr<UiTexture> UiTexture::LoadPng(const std::filesystem::path& file) {
    const auto read = Files::ReadBytes(file);
    if (!read) {
        Log::Error("sprite ", read.ErrorText());
        return nullptr;
    }
    const std::vector<uint8_t>& bytes = read.Value();
    std::string error;
    // Named by the bare file name, so Art/Knob.png becomes "Knob", whereas the resource loader
    // passes the whole resource path.
    auto texture = Decode(bytes.data(), bytes.size(), file.stem().string(), error);
    if (!texture) Log::Error("sprite ", file.string(), ": ", error);
    return texture;
}

std::shared_ptr<UiTexture> UiTexture::Decode(const uint8_t* bytes, size_t size, std::string name, std::string& error) {
    // The renderer's limits hold for sprites too: a sprite file is as
    // outside as any texture.
    Image image = Image::TryDecodePng(bytes, size, error);
    if (image.IsEmpty()) return nullptr;
    const int width = image.GetWidth(), height = image.GetHeight();
    return std::make_shared<UiTexture>(width, height, std::move(image.MutablePixels()), std::move(name));
}

Color UiTexture::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return Color::Clear();
    // Four bytes a pixel, row after row: in a texture 4 wide, pixel (1, 2) starts at byte (2 * 4 +
    // 1) * 4 = 36.
    const uint8_t* p = &_pixels[(size_t(y) * size_t(_width) + size_t(x)) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void UiTexture::SetPixel(int x, int y, Color c) {
    // A write outside the texture is dropped and leaves the version as it was.
    if (x < 0 || y < 0 || x >= _width || y >= _height) return;
    uint8_t* p = &_pixels[(size_t(y) * size_t(_width) + size_t(x)) * 4];
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    p[3] = ToByte(c.a);
    ++_version;
}

void UiTexture::WriteAlphaBlock(int x, int y, int width, int height, const uint8_t* alpha, int stride) {
    WF_ASSERT(x >= 0 && y >= 0 && x + width <= _width && y + height <= _height, "block inside the texture");
    for (int row = 0; row < height; ++row)
        for (int col = 0; col < width; ++col) {
            uint8_t* p = &_pixels[(size_t(y + row) * size_t(_width) + size_t(x + col)) * 4];
            p[0] = p[1] = p[2] = 255;
            // `stride` is the distance in bytes between source rows and may exceed the width: with
            // a stride of 8, row 2 starts at byte 16 even if the block is 5 wide.
            p[3] = alpha[row * stride + col];
        }
    // Raised once for the block, not once a pixel.
    ++_version;
}

} // namespace wf
