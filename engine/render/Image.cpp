/*
 * Holds pictures as 8-bit RGBA, top row first, and moves them between PNG data, memory and single
 * pixels. LoadPng goes through TryLoadPng, and that and DecodePng end in TryDecodePng, where the
 * size and structure checks are made before any pixels are decoded. The Try forms hand the reason
 * back in error, while the other two log it; either way a failure shows as an empty image.
 */
#include "engine/render/Image.h"

#include <algorithm>
#include <cstring>

#include <stb_image.h>
#include <stb_image_write.h>

#include "engine/core/Files.h"
#include "engine/core/Log.h"

namespace wf {
namespace {

// Rounds to nearest, which makes GetPixel followed by SetPixel give back the same byte.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

} // namespace

// Negative sides count as 0 and give an empty image. The buffer's size is worked out from the
// clamped members, so _width and _height must be declared ahead of _pixels.
Image::Image(int width, int height, Color fill)
    : _width(std::max(0, width)), _height(std::max(0, height)),
      _pixels(static_cast<size_t>(_width) * static_cast<size_t>(_height) * 4) {
    const uint8_t px[4] = {ToByte(fill.r), ToByte(fill.g), ToByte(fill.b), ToByte(fill.a)};
    for (size_t i = 0; i < _pixels.size(); i += 4) std::memcpy(&_pixels[i], px, 4);
}

Image Image::TryLoadPng(const std::string& path, std::string& error) {
    const auto read = Files::ReadBytes(path);
    if (!read) {
        error = read.ErrorText();
        return {};
    }
    return TryDecodePng(read.Value().data(), read.Value().size(), error);
}

Image Image::LoadPng(const std::string& path) {
    std::string error;
    Image image = TryLoadPng(path, error);
    if (image.IsEmpty()) Log::Error("image \"", path, "\" could not be read: ", error);
    return image;
}

namespace {

// The decoder grows its buffer to each chunk's claimed length before it reads
// the chunk: a few bytes claiming 2 GB would be given 2 GB. Every chunk must
// fit in the file.
const char* FindChunkFault(const uint8_t* bytes, size_t size) {
    static const uint8_t Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (size < 8 || std::memcmp(bytes, Signature, 8) != 0) return nullptr; // not PNG: the decoder says so
    size_t at = 8;
    // A chunk is a 4-byte length, a 4-byte type, the data and a 4-byte checksum, so 12 bytes
    // besides the data.
    while (at + 12 <= size) {
        const uint32_t length = uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 | uint32_t(bytes[at + 2]) << 8 |
                                uint32_t(bytes[at + 3]);
        // The loop condition keeps size - at - 12 from wrapping below zero, and comparing this way
        // round avoids adding an untrusted length to at. With size 100 and at 8, a length up to 80
        // passes.
        if (length > size - at - 12) return "a chunk runs past the end of the file (truncated or corrupt)";
        if (std::memcmp(bytes + at + 4, "IEND", 4) == 0) return nullptr;
        // A 13-byte header chunk at 8 moves on to 8 + 12 + 13 = 33.
        at += 12 + size_t(length);
    }
    // Before the end chunk, the file ends inside a chunk's header.
    return at < size ? "the file ends inside a chunk (truncated or corrupt)" : nullptr;
}

} // namespace

Image Image::TryDecodePng(const uint8_t* bytes, size_t size, std::string& error) {
    int w = 0, h = 0, n = 0;
    if (!bytes || size == 0 || size > 0x7fffffff) {
        error = "the file is empty";
        return {};
    }
    if (size > MaxFileBytes) {
        error = "the file is " + std::to_string(size) + " bytes; at most " + std::to_string(MaxFileBytes) + " are loaded";
        return {};
    }
    if (const char* fault = FindChunkFault(bytes, size)) {
        error = std::string("could not be decoded: ") + fault;
        return {};
    }
    // A header may claim any size; the pixels are allocated before they are
    // read, so a few bytes could ask for gigabytes.
    if (stbi_info_from_memory(bytes, static_cast<int>(size), &w, &h, &n) && (w > MaxSide || h > MaxSide)) {
        error = "the image is " + std::to_string(w) + " x " + std::to_string(h) + " pixels; at most " +
                std::to_string(MaxSide) + " a side is loaded";
        return {};
    }
    // Asks for four channels whatever the file holds, so the result is always w * h * 4 bytes; n
    // receives the file's own count and is not used. The size fits an int because of the checks
    // above.
    stbi_uc* data = stbi_load_from_memory(bytes, static_cast<int>(size), &w, &h, &n, 4);
    if (!data) {
        const char* reason = stbi_failure_reason();
        error = std::string("could not be decoded: ") + (reason ? reason : "unknown reason");
        return {};
    }
    Image image;
    image._width = w;
    image._height = h;
    // The pixels are copied because the decoder's buffer has to go back through stbi_image_free.
    image._pixels.assign(data, data + static_cast<size_t>(w) * h * 4);
    stbi_image_free(data);
    return image;
}

Image Image::DecodePng(const uint8_t* bytes, size_t size, const std::string& what) {
    std::string error;
    Image image = TryDecodePng(bytes, size, error);
    if (image.IsEmpty()) Log::Error("image \"", what, "\": ", error);
    return image;
}

// The last argument to the writer is the row stride in bytes; rows are packed, so it is width * 4.
bool Image::SavePng(const std::string& path) const {
    if (IsEmpty()) {
        Log::Error("image for \"", path, "\" is empty; nothing written");
        return false;
    }
    if (!stbi_write_png(path.c_str(), _width, _height, 4, _pixels.data(), _width * 4)) {
        Log::Error("image \"", path, "\" could not be written");
        return false;
    }
    return true;
}

// Outside the image this reads as Color::Clear() instead of failing. In an image 4 wide, pixel (1,
// 2) starts at byte (2 * 4 + 1) * 4 = 36, with y counted from the top.
Color Image::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return Color::Clear();
    const uint8_t* p = &_pixels[(static_cast<size_t>(y) * _width + x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

// A position outside the image is ignored, so callers may draw across the edges.
void Image::SetPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return;
    uint8_t* p = &_pixels[(static_cast<size_t>(y) * _width + x) * 4];
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    p[3] = ToByte(c.a);
}

// Flips the rows: with height 3, row 0 is copied from source row 2. rgba must hold width * height
// * 4 packed bytes; a side of 0 or less copies nothing.
Image Image::FromBottomUpRows(int width, int height, const uint8_t* rgba) {
    Image image(width, height);
    const size_t row = static_cast<size_t>(image._width) * 4;
    for (int y = 0; y < image._height; ++y)
        std::memcpy(&image._pixels[static_cast<size_t>(y) * row], rgba + static_cast<size_t>(image._height - 1 - y) * row, row);
    return image;
}

} // namespace wf
