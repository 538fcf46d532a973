#pragma once
// A TrueType font (stb_truetype) and its glyphs rasterised on demand, per
// codepoint and pixel size, into shared RGBA pages (white, coverage in alpha).
// Text asks for glyphs at the size it will cover on screen, so labels stay
// sharp at any canvas scale. Pages fill up and new ones are made; nothing is
// evicted (the game shows a few sizes of a few hundred characters).
// A codepoint the font lacks draws as the font's missing-glyph box.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/ui/UiTexture.h"

namespace wf {

class Font {
public:
    // The system's sans face, the game's default (engine/core/Platform knows where).
    static std::filesystem::path DefaultPath();
    static constexpr int PageSize = 512;  // pixels, square
    static constexpr int MaxPixelSize = 160; // larger text is drawn from glyphs of this size, scaled

    ~Font();

    // nullptr with `error` ("<file>: <reason>") when the file is missing or
    // not a TrueType font.
    static std::shared_ptr<Font> LoadFile(const std::filesystem::path& file, std::string& error);
    // The same, logging the error.
    static std::shared_ptr<Font> LoadFile(const std::filesystem::path& file);
    // From bytes in memory; `name` is used in messages.
    static std::shared_ptr<Font> FromBytes(std::vector<uint8_t> bytes, std::string name, std::string& error);
    // Loaded once; nullptr (logged once) if the system font is missing.
    static std::shared_ptr<Font> Default();

    const std::string& GetName() const { return _name; }

    // In pixels at a given size (the em square), y up from the baseline.
    struct Metrics {
        float ascent = 0;  // above the baseline, > 0
        float descent = 0; // below it, < 0
        float lineGap = 0;
        float LineHeight() const { return ascent - descent + lineGap; }
    };
    Metrics GetMetrics(int pixelSize) const;

    struct Glyph {
        int page = -1;   // -1: nothing to draw (a space)
        int x0 = 0, y0 = 0; // bitmap's lower-left corner from the pen, pixels, y up
        int width = 0, height = 0;
        Vec2 uvMin{0, 0}, uvMax{0, 0}; // in its page; v grows downwards (top row first)
        float advance = 0; // pixels
    };
    // Rasterises on first use. pixelSize is clamped to 1..MaxPixelSize.
    const Glyph& GetGlyph(uint32_t codepoint, int pixelSize);
    float GetKerning(uint32_t left, uint32_t right, int pixelSize) const;

    const std::vector<std::shared_ptr<UiTexture>>& GetPages() const { return _pages; }
    size_t GetGlyphCount() const { return _glyphs.size(); }

private:
    struct Info;
    Font();
    bool Place(int width, int height, int& x, int& y, int& page);

    std::string _name;
    std::vector<uint8_t> _bytes; // the file; stb_truetype reads it in place
    std::unique_ptr<Info> _info;
    std::unordered_map<uint64_t, Glyph> _glyphs; // by (pixel size << 32 | codepoint)
    std::vector<std::shared_ptr<UiTexture>> _pages;
    // Shelf packing on the last page: the current row's top and height, and
    // the next free x in it.
    int _shelfY = 0, _shelfHeight = 0, _shelfX = 0;
};

} // namespace wf
