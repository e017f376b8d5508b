#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "framework/ui/Text.h"

using namespace pinfall;

namespace {

struct ExpectedRun {
    std::string text;
    std::string color;  // "" for the label's colour, else "#RRGGBB"
    bool br = false;
    bool operator==(const ExpectedRun&) const = default;
};

std::string Hex(const Color& c) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", static_cast<int>(c.r * 255 + 0.5f),
                  static_cast<int>(c.g * 255 + 0.5f), static_cast<int>(c.b * 255 + 0.5f));
    return buf;
}

std::vector<ExpectedRun> Parse(const std::string& s) {
    std::vector<ExpectedRun> out;
    for (auto& r : ParseRichText(s)) out.push_back({r.text, r.color ? Hex(*r.color) : "", r.lineBreakBefore});
    return out;
}

void PrintTo(const ExpectedRun& r, std::ostream* os) {
    *os << "{\"" << r.text << "\" " << (r.color.empty() ? "base" : r.color) << (r.br ? " br" : "") << "}";
}

}  // namespace

TEST(RichTextTest, ColourAndLineBreakTagsBecomeRuns) {
    struct Case {
        std::string input;
        std::vector<ExpectedRun> runs;
    } cases[] = {
        {"LEVEL 12", {{"LEVEL 12", "", false}}},
        // The tutorial hints, with the highlight colour filled in.
        {"<color=#F94144>Tap</color> to unscrew!", {{"Tap", "#F94144", false}, {" to unscrew!", "", false}}},
        {"Use this booster to<br><color=#F94144>remove</color> a plank from the board.",
         {{"Use this booster to", "", false},
          {"remove", "#F94144", true},
          {" a plank from the board.", "", false}}},
        {"<color=#F94144>Tap</color> on the board<br>to add a hole!",
         {{"Tap", "#F94144", false}, {" on the board", "", false}, {"to add a hole!", "", true}}},
        // Nested colours return to the outer one; newlines break like <br>; an empty line stays.
        {"<color=#00FF00>a<color=#0000FF>b</color>c</color>",
         {{"a", "#00FF00", false}, {"b", "#0000FF", false}, {"c", "#00FF00", false}}},
        {"one\ntwo<br><br>four", {{"one", "", false}, {"two", "", true}, {"", "", true}, {"four", "", true}}},
        // Eight-digit colours carry alpha; multi-byte text passes through untouched.
        {"<color=#FF000080>+30秒</color>", {{"+30秒", "#FF0000", false}}},
        // What is not one of our tags stays as written.
        {"a < b <color=red>x</color> <b>y</b>", {{"a < b <color=red>x</color> <b>y</b>", "", false}}},
        {"<color=#12345>bad</color>", {{"<color=#12345>bad</color>", "", false}}},
    };
    for (auto& c : cases) EXPECT_EQ(Parse(c.input), c.runs) << c.input;

    auto alpha = ParseRichText("<color=#FF000080>x</color>");
    ASSERT_EQ(alpha.size(), 1u);
    EXPECT_NEAR(alpha[0].color->a, 128 / 255.0f, 1e-3f);
}

TEST(RichTextTest, LabelRunsFollowTheLabelColourAndMeasureByLine) {
    Engine engine;
    auto* t = GameObject::Create("label")->AddComponent<Text>();
    t->fontSize = 50;
    t->SetColor(Color{1, 1, 0, 1});
    t->SetText("<color=#FF0000>Tap</color> here<br>then there");
    t->SetColor(Color{0, 1, 1, 0.5f});
    const auto& runs = t->runs();
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(runs[1].color, (Color{0, 1, 1, 1})) << "untagged runs take the label's current colour";
    EXPECT_TRUE(runs[2].lineBreakBefore);
    // Two lines; the wider is "then there" (10 glyphs of the null backend's half-em advance).
    Vec2 pref = t->PreferredSize();
    EXPECT_NEAR(pref.x, 10 * 50 * 0.55f, 1e-3f);
    EXPECT_NEAR(pref.y, 2 * 50 * 1.2f, 1e-3f);
    // Tags do not count towards the width.
    t->SetRichText(false);
    EXPECT_GT(t->PreferredSize().x, pref.x * 2);
}
