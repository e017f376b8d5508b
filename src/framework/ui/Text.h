#pragma once
// A text label laid out inside its rectangle. fontSize is in canvas units; alignment places the lines
// in the box. With richText on, "<color=#RRGGBB>…</color>" (or #RRGGBBAA) colours a part and "<br>"
// or a newline breaks the line; anything else in angle brackets stays as written. Runs without a
// colour tag take the label's colour. shadow asks the renderer for a soft dark outline (white text on
// coloured backgrounds). Labels do not take taps unless raycastTarget is set.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/ui/Graphic.h"

namespace pinfall {

struct RichTextRun {
    std::string text;
    std::optional<Color> color;  // none: the label's colour
    bool lineBreakBefore = false;
};

// Splits text into runs by its colour and line-break tags.
std::vector<RichTextRun> ParseRichText(std::string_view text);
// The same into out, reusing its runs and their strings (a label that changes every second does not
// allocate).
void ParseRichText(std::string_view text, std::vector<RichTextRun>& out);

class Text : public Graphic {
public:
    Text() { raycastTarget = false; }

    const std::string& text() const { return text_; }
    void SetText(std::string_view text);
    bool richText() const { return richText_; }
    void SetRichText(bool on);

    float fontSize = 48;
    HAlign hAlign = HAlign::Center;
    VAlign vAlign = VAlign::Middle;
    bool shadow = true;

    // The runs handed to the renderer with their colours; the label and group alpha go on the item.
    const std::vector<TextRun>& runs();
    // Size the text needs on one line per line break, in canvas units (through the render backend's
    // measurements).
    Vec2 PreferredSize();
    float preferredWidth() { return PreferredSize().x; }
    float preferredHeight() { return PreferredSize().y; }

    void Populate(RenderList& list, const Affine2& toPixels, const UIDrawState& state, int& order) override;
    std::uint64_t DrawStamp() const override;

private:
    void Rebuild();
    void RefreshColors();

    std::string text_;
    std::uint32_t textVersion_ = 0;  // counts Rebuild
    bool richText_ = true;
    std::vector<RichTextRun> parsed_;
    std::vector<TextRun> runs_;
};

}  // namespace pinfall
