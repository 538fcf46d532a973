/*
 * Loads TrueType fonts through stb_truetype and draws their glyphs into texture pages on first
 * request. GetGlyph looks in a cache by size and code point; on a miss it measures the glyph, has
 * Place reserve a spot, writes the coverage there and stores the result. Metrics and kerning are
 * scaled from font units on each call and leave the pages alone.
 */
#include "engine/ui/Font.h"

#include <algorithm>
#include <cmath>

#include <stb_truetype.h>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Platform.h"

namespace wf {

struct Font::Info {
    stbtt_fontinfo font{};
};

namespace {

constexpr int Padding = 1; // pixels between glyphs, so bilinear sampling never bleeds

} // namespace

Font::Font() : _info(std::make_unique<Info>()) {}
// Defined here, where Info is complete, since deleting it through its unique_ptr needs that.
Font::~Font() = default;

std::shared_ptr<Font> Font::FromBytes(std::vector<uint8_t> bytes, std::string name, std::string& error) {
    std::shared_ptr<Font> font(new Font());
    font->_name = std::move(name);
    // stb keeps a pointer into these bytes instead of copying them, so they must stay unchanged
    // for as long as the font lives.
    font->_bytes = std::move(bytes);
    // stb is not told the length, so data too short for the 12-byte header is turned down before
    // it is read.
    const int offset = font->_bytes.size() >= 12 ? stbtt_GetFontOffsetForIndex(font->_bytes.data(), 0) : -1;
    if (offset < 0 || !stbtt_InitFont(&font->_info->font, font->_bytes.data(), offset)) {
        error = font->_name + ": not a TrueType font";
        return nullptr;
    }
    return font;
}

std::shared_ptr<Font> Font::LoadFile(const std::filesystem::path& file, std::string& error) {
    auto bytes = Files::ReadBytes(file);
    if (!bytes) {
        error = bytes.ErrorText();
        return nullptr;
    }
    return FromBytes(std::move(bytes.Value()), file.string(), error);
}

std::shared_ptr<Font> Font::LoadFile(const std::filesystem::path& file) {
    std::string error;
    auto font = LoadFile(file, error);
    if (!font) Log::Error("font ", error);
    return font;
}

std::filesystem::path Font::DefaultPath() { return Platform::SystemFontFile(); }

// A failed load is kept too: null is returned from then on, with no second try.
std::shared_ptr<Font> Font::Default() {
    // Made on first use, kept for the process: every label shares its pages.
    static const std::shared_ptr<Font> font = LoadFile(DefaultPath());
    return font;
}

// Descent comes out negative, being below the baseline, so a line's height is ascent - descent +
// gap.
Font::Metrics Font::GetMetrics(int pixelSize) const {
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&_info->font, &ascent, &descent, &gap);
    const float scale = stbtt_ScaleForMappingEmToPixels(&_info->font, float(std::clamp(pixelSize, 1, MaxPixelSize)));
    return {ascent * scale, descent * scale, gap * scale};
}

float Font::GetKerning(uint32_t left, uint32_t right, int pixelSize) const {
    const float scale = stbtt_ScaleForMappingEmToPixels(&_info->font, float(std::clamp(pixelSize, 1, MaxPixelSize)));
    return stbtt_GetCodepointKernAdvance(&_info->font, int(left), int(right)) * scale;
}

// Fills a page in shelves, left to right and then downwards. A 10x12 glyph at the start of a shelf
// lands at x 1, moves the next one on by 11 and makes the shelf at least 13 high.
bool Font::Place(int width, int height, int& x, int& y, int& page) {
    if (width + Padding > PageSize || height + Padding > PageSize) return false;
    if (_pages.empty() || _shelfX + width + Padding > PageSize) {
        // Next shelf.
        _shelfY += _shelfHeight;
        _shelfX = 0;
        _shelfHeight = 0;
    }
    // Tested for each glyph, not just on a new shelf, as a taller one may not fit in the height
    // left. Earlier pages are not tried again.
    if (_pages.empty() || _shelfY + height + Padding > PageSize) {
        _pages.push_back(std::make_shared<UiTexture>(PageSize, PageSize, Color::Clear(),
                                                     _name + " page " + std::to_string(_pages.size())));
        _shelfX = _shelfY = _shelfHeight = 0;
    }
    x = _shelfX + Padding;
    y = _shelfY + Padding;
    page = int(_pages.size()) - 1;
    _shelfX += width + Padding;
    _shelfHeight = std::max(_shelfHeight, height + Padding);
    return true;
}

const Font::Glyph& Font::GetGlyph(uint32_t codepoint, int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, MaxPixelSize);
    // Size in the high half, code point in the low: 'A' at 16 pixels is 0x1000000041. Clamping
    // first lets all oversized requests share one entry.
    const uint64_t key = (uint64_t(pixelSize) << 32) | codepoint;
    auto found = _glyphs.find(key);
    if (found != _glyphs.end()) return found->second;

    const stbtt_fontinfo& info = _info->font;
    const float scale = stbtt_ScaleForMappingEmToPixels(&info, float(pixelSize));
    const int index = stbtt_FindGlyphIndex(&info, int(codepoint));
    Glyph glyph;
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&info, index, &advance, &bearing);
    glyph.advance = advance * scale;

    int ix0 = 0, iy0 = 0, ix1 = 0, iy1 = 0; // stb's box: y down from the baseline
    stbtt_GetGlyphBitmapBox(&info, index, scale, scale, &ix0, &iy0, &ix1, &iy1);
    const int w = ix1 - ix0, h = iy1 - iy0;
    int px = 0, py = 0, page = 0;
    // A space has an empty box, and a glyph too large for a page gets no spot. Both are still
    // cached with their advance.
    if (w > 0 && h > 0 && Place(w, h, px, py, page)) {
        std::vector<uint8_t> coverage(size_t(w) * size_t(h));
        stbtt_MakeGlyphBitmap(&info, coverage.data(), w, h, w, scale, scale, index);
        _pages[size_t(page)]->WriteAlphaBlock(px, py, w, h, coverage.data(), w);
        glyph.page = page;
        glyph.x0 = ix0;
        // Flips to y up: a box reaching 2 pixels below the baseline has iy1 = 2, so its bottom
        // edge is -2.
        glyph.y0 = -iy1;
        glyph.width = w;
        glyph.height = h;
        glyph.uvMin = {float(px) / PageSize, float(py) / PageSize};
        glyph.uvMax = {float(px + w) / PageSize, float(py + h) / PageSize};
    }
    return _glyphs.emplace(key, glyph).first->second;
}

} // namespace wf
