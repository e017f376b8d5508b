/*
 * Turns a label's string into coloured runs, measures them and adds one text item to the render
 * list. A string set directly or looked up by key ends in Rebuild, which parses it, copies the
 * result into the renderer's runs and raises the text version. That version tells the fit cache
 * and the draw stamp that the content changed. Language switches are noticed lazily: the methods
 * that read the runs call SyncLanguage first.
 */
#include "framework/ui/Text.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/Engine.h"
#include "framework/text/Localization.h"
#include "framework/ui/RectTransform.h"

namespace pinfall {

namespace {

// Accepts # with six or eight hex digits. The length test comes first, so an empty view is never
// indexed, and the copy gives FromHex the terminated string that a view lacks.
bool ParseHexColor(std::string_view s, Color& out) {
    if (s.size() != 7 && s.size() != 9) return false;
    if (s[0] != '#') return false;
    for (size_t i = 1; i < s.size(); ++i)
        if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
    std::string hex(s);
    out = Color::FromHex(hex.c_str());
    return true;
}

}  // namespace

std::vector<RichTextRun> ParseRichText(std::string_view text) {
    std::vector<RichTextRun> runs;
    ParseRichText(text, runs);
    return runs;
}

// Runs are overwritten in place and counted by used; the surplus is cut off at the end. Colours
// nest through a stack, and one left open lasts to the end of the text. For example,
// "a<color=#FF0000>b</color>" gives "a" without a colour and "b" in red. Empty text gives no runs.
void ParseRichText(std::string_view text, std::vector<RichTextRun>& runs) {
    thread_local std::vector<Color> stack;
    thread_local std::string current;
    stack.clear();
    current.clear();
    size_t used = 0;
    bool breakPending = false;
    // Closes the current run with the colour on top of the stack, so it has to run before that
    // stack is pushed or popped.
    auto flush = [&] {
        if (current.empty() && !breakPending) return;
        if (used == runs.size()) runs.emplace_back();
        RichTextRun& r = runs[used++];
        r.text.assign(current);
        r.color = stack.empty() ? std::nullopt : std::optional<Color>(stack.back());
        r.lineBreakBefore = breakPending;
        current.clear();
        breakPending = false;
    };
    // "a\n\nb" gives three runs: "a", an empty one and "b", the last two with a break before them.
    auto lineBreak = [&] {
        // A break with nothing since the previous one leaves an empty line.
        if (breakPending) flush();
        flush();
        breakPending = true;
    };
    size_t i = 0;
    while (i < text.size()) {
        char ch = text[i];
        if (ch == '\n') {
            lineBreak();
            ++i;
            continue;
        }
        if (ch == '<') {
            size_t close = text.find('>', i);
            if (close != std::string_view::npos) {
                std::string_view tag = text.substr(i + 1, close - i - 1);
                if (tag == "br" || tag == "br/" || tag == "br /") {
                    lineBreak();
                    i = close + 1;
                    continue;
                }
                Color c;
                if (tag.substr(0, 6) == "color=" && ParseHexColor(tag.substr(6), c)) {
                    if (!current.empty()) flush();  // a pending line break goes to the coloured run
                    stack.push_back(c);
                    i = close + 1;
                    continue;
                }
                if (tag == "/color" && !stack.empty()) {
                    if (!current.empty()) flush();
                    stack.pop_back();
                    i = close + 1;
                    continue;
                }
            }
        }
        // An unknown tag falls through to here and only its "<" is taken as text; scanning goes on
        // right behind it. So "a<b<br>c" still breaks the line after "a<b".
        current.push_back(ch);
        ++i;
    }
    flush();
    if (breakPending) flush();
    runs.resize(used);
}

// The binding is dropped before the comparison, so setting the very text already shown still
// unbinds the label from its key.
void Text::SetText(std::string_view text) {
    key_.clear();
    args_.clear();
    if (text == text_) return;
    text_.assign(text);
    Rebuild();
}

void Text::SetLocalized(std::string key, std::vector<std::string> args) {
    shrinkToFit = true;
    key_ = std::move(key);
    args_ = std::move(args);
    ApplyLocalized();
}

void Text::ApplyLocalized() {
    // Recorded even when the new language has the same text; otherwise SyncLanguage would repeat
    // the lookup on every call.
    languageVersion_ = Localization::Version();
    std::string text;
    if (args_.empty()) {
        text = Localization::Get(key_);
    } else {
        fmt::dynamic_format_arg_store<fmt::format_context> store;
        for (const auto& a : args_) store.push_back(a);
        text = Localization::FormatWith(key_, store);
    }
    if (text == text_) return;
    text_ = std::move(text);
    Rebuild();
}

void Text::SyncLanguage() {
    if (!key_.empty() && languageVersion_ != Localization::Version()) ApplyLocalized();
}

void Text::SetRichText(bool on) {
    if (on == richText_) return;
    richText_ = on;
    Rebuild();
}

// Leaves parsed_ and runs_ with the same length and order, which RefreshColors relies on when it
// pairs them by index.
void Text::Rebuild() {
    if (richText_) {
        ParseRichText(text_, parsed_);
    } else {
        // Plain text still honours newlines.
        size_t start = 0, used = 0;
        // The bound includes the end position, so a trailing newline yields an empty last line and
        // empty text yields one empty run.
        while (start <= text_.size()) {
            size_t nl = text_.find('\n', start);
            if (used == parsed_.size()) parsed_.emplace_back();
            RichTextRun& r = parsed_[used];
            r.text.assign(text_, start, nl == std::string::npos ? std::string::npos : nl - start);
            r.color.reset();
            r.lineBreakBefore = used > 0;
            ++used;
            if (nl == std::string::npos) break;
            start = nl + 1;
        }
        parsed_.resize(used);
    }
    ++textVersion_;
    UILook::NoteChange();
    runs_.resize(parsed_.size());
    for (size_t i = 0; i < parsed_.size(); ++i) {
        runs_[i].text = parsed_[i].text;
        runs_[i].lineBreakBefore = parsed_[i].lineBreakBefore;
    }
    RefreshColors();
}

// Called again before the runs are handed out, so a changed label colour needs no new parse. Only
// runs without a colour of their own follow it.
void Text::RefreshColors() {
    // The label's alpha goes on the item, so fades reach coloured parts too.
    for (size_t i = 0; i < parsed_.size(); ++i)
        runs_[i].color = parsed_[i].color.value_or(color_.WithAlpha(1));
}

const std::vector<TextRun>& Text::runs() {
    SyncLanguage();
    RefreshColors();
    return runs_;
}

// Joins runs up to the next break and measures them as one line; the width is the widest line, the
// height the sum. Lines of 200 by 60 and 300 by 60 need 300 by 120. Without an engine or runs the
// size is zero.
Vec2 Text::PreferredSize() {
    SyncLanguage();
    Engine* e = Engine::Current();
    if (!e || runs_.empty()) return {0, 0};
    RenderBackend& backend = e->renderBackend();
    float width = 0, height = 0, lineWidth = 0, lineHeight = 0;
    std::string line;
    auto endLine = [&] {
        Vec2 m = backend.MeasureText(line, fontSize);
        lineWidth = m.x;
        // A line measured without height still takes up room: 60 units at font size 50.
        lineHeight = m.y > 0 ? m.y : fontSize * 1.2f;
        width = std::max(width, lineWidth);
        height += lineHeight;
        line.clear();
    };
    for (size_t i = 0; i < runs_.size(); ++i) {
        if (runs_[i].lineBreakBefore && i > 0) endLine();
        line += runs_[i].text;
    }
    endLine();
    return {width, height};
}

// Combines the values that alter the label's look. The rich text switch needs no entry, as
// changing it rebuilds the text and so raises textVersion_.
std::uint64_t Text::DrawStamp() const {
    Stamp s;
    // A label bound to a text id changes with the language, before anyone sets its text.
    int language = key_.empty() ? 0 : Localization::Version();
    s << color_ << tint.value() << textVersion_ << language << fontSize.value() << hAlign.value() << vAlign.value()
      << shadow.value() << shrinkToFit.value();
    return s.value();
}

// Measures at full size and scales down by the tighter side. Text 400 wide in a 300 wide box
// scales 48 by 0.75 to 36; two lines needing 150 of a height of 100 would bring it to 32. Height
// counts only when there is a line break.
float Text::FittedFontSize() {
    if (!shrinkToFit) return fontSize;
    // Has to come before the key is built, since a language switch can raise textVersion_.
    SyncLanguage();
    const Rect r = rectTransform()->rect();
    const FitKey key{textVersion_, fontSize, r.w, r.h};
    if (key == fitKey_) return fitted_;
    // Measured once per change of text, size or box: the backend's measurements are not free.
    fitKey_ = key;
    fitted_ = fontSize;
    const Vec2 need = PreferredSize();
    float scale = 1;
    // A box of no size is one laid out by nobody yet: the text is drawn as it is.
    if (r.w <= 0 || r.h <= 0) return fitted_;
    if (need.x > r.w && need.x > 0) scale = std::min(scale, r.w / need.x);
    const bool lines = runs_.size() > 1 && std::any_of(runs_.begin() + 1, runs_.end(),
                                                       [](const TextRun& t) { return t.lineBreakBefore; });
    if (lines && need.y > r.h && need.y > 0) scale = std::min(scale, r.h / need.y);
    fitted_ = fontSize * std::max(scale, 0.0f);
    return fitted_;
}

// Each early return leaves order untouched, so a label that draws nothing uses up no place in the
// drawing order.
void Text::Populate(RenderList& list, const Affine2& toPixels, const UIDrawState& state, int& order) {
    SyncLanguage();
    if (runs_.empty()) return;
    Color c = tint;
    c.a *= state.alpha * color_.a;
    if (c.a <= 0.0f) return;
    Rect r = rectTransform()->rect();
    RefreshColors();
    RenderItem item = BaseItem(state, order);
    item.kind = RenderItem::Kind::Text;
    item.color = c;
    // The item points at this label's runs, so they must stay unchanged until the list has been
    // drawn.
    item.runs = &runs_;
    item.toPixels = toPixels;
    item.box = PixelBounds(toPixels, r);
    // The glyph size follows the element's scale (pop-in animations grow the text with its box).
    item.fontPixels = FittedFontSize() * std::sqrt(std::fabs(toPixels.Determinant()));
    item.hAlign = hAlign;
    item.vAlign = vAlign;
    item.shadow = shadow;
    if (item.fontPixels < 0.5f) return;
    list.Add(item);
    ++order;
}

}  // namespace pinfall
