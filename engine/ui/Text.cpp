/*
 * Turns a UTF-8 string into textured glyph quads. BuildGeometry picks a raster size from the font
 * size and screen scale, and calls LayOut only when something in the stored key differs. LayOut
 * decodes the text, breaks it into lines and fills _placed with quads relative to the rectangle,
 * which BuildGeometry then maps to the screen on each call. Widths and kerning are in raster
 * pixels until multiplied by toUnits, which gives canvas units.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDrawList.h"

namespace wf {
namespace {

constexpr uint32_t Replacement = 0xFFFD;

// UTF-8 to codepoints; a broken sequence becomes one U+FFFD and decoding
// goes on at the next byte.
std::vector<uint32_t> DecodeUtf8(const std::string& s) {
    std::vector<uint32_t> out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        const uint8_t lead = uint8_t(s[i]);
        int extra = -1;
        uint32_t cp = 0;
        if (lead < 0x80) extra = 0, cp = lead;
        else if ((lead & 0xE0) == 0xC0) extra = 1, cp = lead & 0x1Fu;
        else if ((lead & 0xF0) == 0xE0) extra = 2, cp = lead & 0x0Fu;
        else if ((lead & 0xF8) == 0xF0) extra = 3, cp = lead & 0x07u;
        // Testing extra first matters, as -1 cast to size_t would wrap. The bound keeps the last
        // continuation byte inside the string: E2 82 at the end needs index 2 of 2, so it fails
        // and yields two replacements, one per byte. The full E2 82 AC builds 0x2, 0x82, then
        // 0x20AC.
        bool ok = extra >= 0 && i + size_t(extra) < s.size();
        for (int k = 1; ok && k <= extra; ++k) {
            const uint8_t next = uint8_t(s[i + size_t(k)]);
            ok = (next & 0xC0) == 0x80;
            cp = (cp << 6) | (next & 0x3Fu);
        }
        if (!ok) {
            out.push_back(Replacement);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += size_t(extra) + 1;
    }
    return out;
}

// Both helpers rely on TextAnchor listing its values row by row, three to a row: MiddleRight is 5,
// giving column 2 and row 1.
int Column(TextAnchor a) { return int(a) % 3; } // 0 left, 1 centre, 2 right
int Row(TextAnchor a) { return int(a) / 3; }    // 0 upper, 1 middle, 2 lower

Vec2 ToScreen(const glm::mat3& m, Vec2 p) { return Vec2(m * Vec3(p, 1)); }

} // namespace

Text::Text() { color = Color(0.2f, 0.2f, 0.2f, 1); }

Font* Text::ResolveFont() {
    if (font) return font.get();
    Font* fallback = Font::Default().get(); // lives as long as the process
    if (!fallback && !_warnedNoFont) {
        _warnedNoFont = true;
        Log::Error("text on '", GetGameObject().GetName(), "': no font to draw with (", Font::DefaultPath().string(), " is missing)");
    }
    return fallback;
}

// Kerning is added only between pairs inside the range, so a line is not shifted by the character
// before its start.
float Text::Measure(Font& f, const std::vector<uint32_t>& cps, size_t begin, size_t end, int pixelSize) const {
    while (end > begin && cps[end - 1] == ' ') --end; // trailing spaces take no room
    float width = 0;
    for (size_t i = begin; i < end; ++i) {
        if (i > begin) width += f.GetKerning(cps[i - 1], cps[i], pixelSize);
        width += f.GetGlyph(cps[i], pixelSize).advance;
    }
    return width;
}

// Greedy breaking: x is the running width of the current line, and a line is closed when the next
// glyph would pass maxWidth. With advances of 10, no kerning and maxWidth 55, "ab cde" overflows
// at 'e' (50 + 10), so "ab" is closed with width 20 and x restarts at 30 for "cde".
std::vector<Text::Line> Text::BreakLines(Font& f, const std::vector<uint32_t>& cps, int pixelSize, float maxWidth) const {
    std::vector<Line> lines;
    const bool wrap = horizontalOverflow == HorizontalWrapMode::Wrap;
    size_t start = 0;
    size_t lastSpace = SIZE_MAX; // the last place this line may break
    float x = 0;
    for (size_t i = 0; i < cps.size(); ++i) {
        const uint32_t cp = cps[i];
        if (cp == '\n') {
            lines.push_back({start, i, Measure(f, cps, start, i, pixelSize)});
            start = i + 1;
            lastSpace = SIZE_MAX;
            x = 0;
            continue;
        }
        const float advance = f.GetGlyph(cp, pixelSize).advance + (i > start ? f.GetKerning(cps[i - 1], cp, pixelSize) : 0);
        // Spaces never force a break; they may hang past the edge, since Measure ignores them at a
        // line's end. Requiring i > start leaves at least one character on each wrapped line, even
        // when it alone is wider than maxWidth.
        if (wrap && cp != ' ' && i > start && x + advance > maxWidth) {
            if (lastSpace != SIZE_MAX) {
                lines.push_back({start, lastSpace, Measure(f, cps, start, lastSpace, pixelSize)});
                // The space at the break belongs to neither line.
                start = lastSpace + 1;
            } else {
                lines.push_back({start, i, Measure(f, cps, start, i, pixelSize)});
                start = i;
            }
            // The old break position now lies before start; reusing it would produce a line that
            // ends before it begins.
            lastSpace = SIZE_MAX;
            // The loop has already passed the characters from start to i, so their width is
            // measured again for the new line before the current glyph is added.
            x = Measure(f, cps, start, i, pixelSize);
            if (i > start) x += f.GetKerning(cps[i - 1], cp, pixelSize);
            x += f.GetGlyph(cp, pixelSize).advance;
            continue;
        }
        if (cp == ' ') lastSpace = i;
        x += advance;
    }
    // Runs even for empty text or after a final '\n', so there is at least one line, possibly
    // empty.
    lines.push_back({start, cps.size(), Measure(f, cps, start, cps.size(), pixelSize)});
    return lines;
}

float Text::GetPreferredWidth() {
    Font* f = ResolveFont();
    if (!f) return 0;
    const int pixelSize = std::clamp(int(std::lround(fontSize)), 1, Font::MaxPixelSize);
    // Undoes the rounding of the raster size: a fontSize of 40.4 is measured at 40 and scaled by
    // 1.01.
    const float toUnits = fontSize / float(pixelSize);
    const auto cps = DecodeUtf8(text);
    float widest = 0;
    size_t start = 0;
    // Goes one step past the end so that the last line is measured too; the size test comes first
    // to keep cps[i] in range.
    for (size_t i = 0; i <= cps.size(); ++i)
        if (i == cps.size() || cps[i] == '\n') {
            widest = std::max(widest, Measure(*f, cps, start, i, pixelSize));
            start = i + 1;
        }
    return widest * toUnits;
}

float Text::GetPreferredHeight() {
    Font* f = ResolveFont();
    if (!f) return 0;
    const int pixelSize = std::clamp(int(std::lround(fontSize)), 1, Font::MaxPixelSize);
    const Font::Metrics metrics = f->GetMetrics(pixelSize);
    // Counting raw bytes is enough, because no byte of a multi-byte UTF-8 character equals '\n'.
    const int lines = 1 + int(std::count(text.begin(), text.end(), '\n'));
    return (metrics.ascent - metrics.descent + float(lines - 1) * metrics.LineHeight() * lineSpacing) * fontSize /
           float(pixelSize);
}

// Expects a key built from the current fields: the rectangle and raster size come from it, while
// the text, font size and alignment are read from the members. Clearing first means an early
// return leaves nothing placed.
void Text::LayOut(Font& f, const LayoutKey& key) {
    _placed.clear();
    _placedLines = 0;
    const int pixelSize = key.pixelSize;
    // A fontSize of 40 rasterised at 80 gives 0.5, so a rectangle 200 units wide wraps at 400
    // raster pixels. The caller has ruled out a fontSize of zero, which would make that division
    // fail.
    const float toUnits = fontSize / float(pixelSize); // canvas units per raster pixel
    const auto cps = DecodeUtf8(text);
    std::vector<Line> lines = BreakLines(f, cps, pixelSize, key.width / toUnits);

    const Font::Metrics metrics = f.GetMetrics(pixelSize);
    const float ascent = metrics.ascent * toUnits;
    const float descent = metrics.descent * toUnits;
    const float lineHeight = metrics.LineHeight() * lineSpacing * toUnits;
    if (verticalOverflow == VerticalWrapMode::Truncate) {
        // Whole lines only: the k-th line needs ascent - descent + k line heights.
        size_t fit = 0;
        while (fit < lines.size() && ascent - descent + float(fit) * lineHeight <= key.height + 1e-3f) ++fit;
        // Dropping lines before the block height is computed makes middle and lower alignment
        // place only the lines that are kept.
        lines.resize(fit);
    }
    // Also protects lines.size() - 1 below, which would wrap round at zero.
    if (lines.empty()) return;
    const float blockHeight = ascent - descent + float(lines.size() - 1) * lineHeight;
    // y grows upwards from the rectangle's lower edge. For a height of 100 and a block of 40, top
    // is 100, 70 or 40 for upper, middle and lower.
    float top = key.height; // upper
    if (Row(alignment) == 1) top = key.height * 0.5f + blockHeight * 0.5f;
    if (Row(alignment) == 2) top = blockHeight;

    for (size_t li = 0; li < lines.size(); ++li) {
        const Line& line = lines[li];
        const float width = line.width * toUnits;
        float x = 0; // left
        if (Column(alignment) == 1) x = (key.width - width) * 0.5f;
        if (Column(alignment) == 2) x = key.width - width;
        const float baseline = top - ascent - float(li) * lineHeight;
        float pen = 0; // raster pixels along the line
        for (size_t i = line.begin; i < line.end; ++i) {
            // Must add kerning and advance just as Measure does, or centred and right-aligned
            // lines would be off by the difference.
            if (i > line.begin) pen += f.GetKerning(cps[i - 1], cps[i], pixelSize);
            const Font::Glyph& g = f.GetGlyph(cps[i], pixelSize);
            // A glyph with a negative page gets no quad but still moves the pen.
            if (g.page >= 0)
                _placed.push_back({{x + (pen + float(g.x0)) * toUnits, baseline + float(g.y0) * toUnits},
                                   Vec2(float(g.width), float(g.height)) * toUnits, g.uvMin, g.uvMax, g.page});
            pen += g.advance;
        }
    }
    _placedLines = int(lines.size());
}

void Text::BuildGeometry(UiDrawList& list, const RectTransform& rect, Color tinted) {
    // Reset first, so that each early return reports no lines drawn.
    _lineCount = 0;
    if (text.empty() || fontSize <= 0) return;
    Font* f = ResolveFont();
    if (!f) return;

    // Rasterise at the size the text covers on screen.
    const float pixelScale = rect.GetPixelScale();
    if (pixelScale <= 0) return;
    const UiRect& r = rect.GetLayoutRect();
    const int pixelSize = std::clamp(int(std::lround(fontSize * pixelScale)), 1, Font::MaxPixelSize);
    // Compared field by field first: a label drawn unchanged copies nothing.
    const LayoutKey& k = _layoutKey;
    const bool current = _hasLayout && k.text == text && k.font == f && k.pixelSize == pixelSize && k.width == r.width &&
                         k.height == r.height && k.fontSize == fontSize && k.lineSpacing == lineSpacing &&
                         k.alignment == alignment && k.horizontal == horizontalOverflow && k.vertical == verticalOverflow;
    if (!current) {
        LayoutKey key{text, f, pixelSize, r.width, r.height, fontSize, lineSpacing, alignment, horizontalOverflow,
                      verticalOverflow};
        LayOut(*f, key);
        // Stored only after LayOut, which reads the key by reference.
        _layoutKey = std::move(key);
        _hasLayout = true;
    }

    const glm::mat3& m = rect.GetLocalToScreen();
    // Axis-aligned labels snap each glyph to whole pixels: sharp edges.
    const bool snap = std::abs(m[0][1]) < 1e-6f && std::abs(m[1][0]) < 1e-6f && m[0][0] > 0 && m[1][1] > 0;
    const auto& pages = f->GetPages();
    const Vec2 origin{r.x, r.y};
    for (const PlacedGlyph& g : _placed) {
        const Vec2 lo = origin + g.lo;
        Vec2 corners[4] = {ToScreen(m, lo), ToScreen(m, {lo.x + g.size.x, lo.y}), ToScreen(m, lo + g.size),
                           ToScreen(m, {lo.x, lo.y + g.size.y})};
        if (snap) {
            // One shift, taken from the lower-left corner, moves all four, so the quad keeps its
            // size: a corner at (10.3, 20.6) moves by (-0.3, 0.4).
            const Vec2 shift = glm::round(corners[0]) - corners[0];
            for (Vec2& c : corners) c += shift;
        }
        // v runs downwards from the texture's top row, so the lower corners take uvMax.y.
        const Vec2 uvs[4] = {{g.uvMin.x, g.uvMax.y}, g.uvMax, {g.uvMax.x, g.uvMin.y}, g.uvMin};
        list.AddQuad(corners, uvs, tinted, pages[size_t(g.page)], this);
    }
    _lineCount = _placedLines;
}

} // namespace wf
