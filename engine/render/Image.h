#pragma once
// RGBA8 pixels in memory, top row first, as PNG files and screenshots store
// them. Invariant: pixels.size() == width * height * 4.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace wf {

class Image {
public:
    // Longest side of a PNG that is loaded, in pixels.
    static constexpr int MaxSide = 8192;
    // Largest PNG file that is loaded: bounds what its compressed data can
    // unpack to.
    static constexpr size_t MaxFileBytes = 16u << 20;

    Image() = default;
    Image(int width, int height, Color fill = Color::Clear());

    // Empty image and a logged error naming the file when it cannot be read.
    static Image LoadPng(const std::string& path);
    // Empty, with the reason in `error` and nothing logged, when it cannot be read.
    static Image TryLoadPng(const std::string& path, std::string& error);
    // From PNG bytes in memory; `what` names the source in error messages.
    static Image DecodePng(const uint8_t* data, size_t size, const std::string& what);
    // The same checks and decoding, with the reason in `error` and nothing
    // logged: empty, too large a file or image, corrupt chunks, undecodable.
    static Image TryDecodePng(const uint8_t* data, size_t size, std::string& error);
    // Logs and returns false when the file cannot be written.
    bool SavePng(const std::string& path) const;

    bool IsEmpty() const { return _width == 0 || _height == 0; }
    int GetWidth() const { return _width; }
    int GetHeight() const { return _height; }
    // (0, 0) is the top-left pixel. Out of range reads give transparent black.
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color c);
    // Raw access for uploads and readbacks.
    const std::vector<uint8_t>& GetPixels() const { return _pixels; }
    std::vector<uint8_t>& MutablePixels() { return _pixels; }
    // Takes rows bottom first (as glReadPixels gives them) and stores them top first.
    static Image FromBottomUpRows(int width, int height, const uint8_t* rgba);

private:
    int _width = 0;
    int _height = 0;
    std::vector<uint8_t> _pixels;
};

} // namespace wf
