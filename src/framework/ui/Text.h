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
    // Plain text, as given; it drops a binding made by SetLocalized.
    void SetText(std::string_view text);
    // The string table's text for key in the current language (a format filled with args when they
    // are given), looked up again whenever the player switches the language. It turns shrinkToFit on:
    // the same box has to hold the text of every language.
    void SetLocalized(std::string key, std::vector<std::string> args = {});
    const std::string& localizedKey() const { return key_; }
    bool richText() const { return richText_; }
    void SetRichText(bool on);

    LookField<float> fontSize = 48;
    LookField<HAlign> hAlign = HAlign::Center;
    LookField<VAlign> vAlign = VAlign::Middle;
    LookField<bool> shadow = true;
    // Draws the text smaller (never larger than fontSize) when it is wider than its rectangle, or,
    // with several lines, taller.
    LookField<bool> shrinkToFit = false;

    // The runs handed to the renderer with their colours; the label and group alpha go on the item.
    const std::vector<TextRun>& runs();
    // Size the text needs on one line per line break, in canvas units (through the render backend's
    // measurements).
    Vec2 PreferredSize();
    // The size the text is drawn at in its rectangle: fontSize, or less with shrinkToFit.
    float FittedFontSize();
    float preferredWidth() { return PreferredSize().x; }
    float preferredHeight() { return PreferredSize().y; }

    void Populate(RenderList& list, const Affine2& toPixels, const UIDrawState& state, int& order) override;
    std::uint64_t DrawStamp() const override;

private:
    void Rebuild();
    void RefreshColors();
    // Looks a bound text up again after a language switch.
    void SyncLanguage();
    void ApplyLocalized();

    std::string text_;
    std::string key_;
    std::vector<std::string> args_;
    int languageVersion_ = 0;
    // What the last fit was worked out for: the text, the font size and the box width and height.
    struct FitKey {
        int textVersion = -1;
        float fontSize = 0, width = 0, height = 0;
        bool operator==(const FitKey&) const = default;
    } fitKey_;
    float fitted_ = 0;
    int textVersion_ = 0;
    bool richText_ = true;
    std::vector<RichTextRun> parsed_;
    std::vector<TextRun> runs_;
};

}  // namespace pinfall
