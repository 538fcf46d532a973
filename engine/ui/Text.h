#pragma once
// A label: UTF-8 text in a TrueType font, laid out inside its rectangle with
// an alignment, wrapped at word boundaries (a word longer than the line
// breaks between letters) or left to run over, and '\n' starting a new line.
// The text may change every frame; glyphs are rasterised at the size they
// cover on screen and cached by the font, and the layout (line breaks and
// glyph places in the rectangle) is kept until the text, the font, the
// size on screen, the rectangle's size or a layout field changes: a label
// that moves or fades is not laid out again. Without a font of its own a label
// uses Font::Default(); with no font at all it draws nothing and says so once.
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"

namespace wf {

enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight
};
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

class Text final : public Graphic {
public:
    Text();

    // ---- designer-set ----
    std::string text;
    std::shared_ptr<Font> font; // none: Font::Default()
    float fontSize = 40;        // canvas units per em
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Overflow; // Truncate drops lines that do not fit whole
    float lineSpacing = 1;      // times the font's line height

    const std::string& GetText() const { return text; }
    void SetText(std::string value) { text = std::move(value); }

    // Canvas units: the widest line with no wrapping, and the height of all lines.
    float GetPreferredWidth();
    float GetPreferredHeight();
    // Lines drawn in the last frame, after wrapping and truncation.
    int GetLineCount() const { return _lineCount; }

protected:
    void BuildGeometry(UiDrawList& list, const RectTransform& rect, Color tinted) override;

private:
    struct Line {
        size_t begin = 0, end = 0; // codepoints [begin, end)
        float width = 0;           // raster pixels
    };
    Font* ResolveFont();
    float Measure(Font& f, const std::vector<uint32_t>& cps, size_t begin, size_t end, int pixelSize) const;
    std::vector<Line> BreakLines(Font& f, const std::vector<uint32_t>& cps, int pixelSize, float maxWidth) const;

    // What a layout depends on.
    struct LayoutKey {
        std::string text;
        const Font* font = nullptr;
        int pixelSize = 0;
        float width = 0, height = 0; // the rectangle, canvas units
        float fontSize = 0, lineSpacing = 0;
        TextAnchor alignment = TextAnchor::UpperLeft;
        HorizontalWrapMode horizontal = HorizontalWrapMode::Wrap;
        VerticalWrapMode vertical = VerticalWrapMode::Overflow;
    };
    // A glyph's quad in canvas units from the rectangle's lower-left corner.
    struct PlacedGlyph {
        Vec2 lo{0}, size{0};
        Vec2 uvMin{0}, uvMax{0};
        int page = 0;
    };
    void LayOut(Font& f, const LayoutKey& key);

    LayoutKey _layoutKey;
    bool _hasLayout = false;
    std::vector<PlacedGlyph> _placed;
    int _placedLines = 0;
    int _lineCount = 0;
    bool _warnedNoFont = false;
};

} // namespace wf
