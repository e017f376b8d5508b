/*
 * Checks the shipped board skin and plank shape content for legibility, with no running game. Each
 * colour goes through one chain: decoded to linear light, multiplied by a vision matrix, turned
 * into CIELAB, and then compared with another by straight-line distance. The first test applies
 * this to the layer colours of the skin picked by its pattern data, the second to holes and the
 * lifted screw's glow on all the boards. The last test leaves colour aside and checks the geometry
 * that the pattern meshes produce.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "game/data/ContentLoader.h"
#include "game/data/PlankShapeData.h"
#include "game/skins/BoardSkins.h"

using namespace pinfall;

namespace {

// Colour-vision deficiencies simulated on linear RGB (Machado, Oliveira and Fernandes 2009, full
// severity), then compared in CIELAB.
using Matrix = std::array<std::array<float, 3>, 3>;
// Row i of m holds the weights of linear red, green and blue in output channel i. The name appears
// in failure messages, and the value "normal" also decides which check applies to the other skins.
struct Vision {
    const char* name;
    Matrix m;
};
const Vision kVisions[] = {
    {"normal", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},
    {"protanopia",
     {{{0.152286f, 1.052583f, -0.204868f},
       {0.114503f, 0.786281f, 0.099216f},
       {-0.003882f, -0.048116f, 1.051998f}}}},
    {"deuteranopia",
     {{{0.367322f, 0.860646f, -0.227968f},
       {0.280085f, 0.672501f, 0.047413f},
       {-0.011820f, 0.042940f, 0.968881f}}}},
    {"tritanopia",
     {{{1.255528f, -0.076749f, -0.178779f},
       {-0.078411f, 0.930809f, 0.147602f},
       {0.004733f, 0.691367f, 0.303900f}}}},
};

// Undoes the sRGB transfer curve for a channel in 0 to 1, because the matrices and the luminance
// weights below expect linear light. For example 0.5 becomes about 0.214.
float Linear(float c) {
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

// Takes linear RGB, not the stored colour values. Dividing x and z by the white point makes white
// come out at about (100, 0, 0).
std::array<float, 3> Lab(std::array<float, 3> rgb) {
    auto [r, g, b] = rgb;
    float x = (0.4124f * r + 0.3576f * g + 0.1805f * b) / 0.95047f;
    float y = 0.2126f * r + 0.7152f * g + 0.0722f * b;
    float z = (0.0193f * r + 0.1192f * g + 0.9505f * b) / 1.08883f;
    // The straight line near zero replaces the cube root, whose slope is unbounded there. Black
    // gives f = 16/116, so its lightness is 116 * 16/116 - 16 = 0.
    auto f = [](float t) { return t > 0.008856f ? std::cbrt(t) : 7.787f * t + 16.0f / 116.0f; };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

// The matrices can leave the displayable range, so each channel is clamped before the Lab step:
// full green under protanopia gives a red of 1.052583, which becomes 1.
std::array<float, 3> Seen(Color c, const Matrix& m) {
    std::array<float, 3> lin{Linear(c.r), Linear(c.g), Linear(c.b)}, out{};
    for (int i = 0; i < 3; ++i)
        out[i] = std::clamp(m[i][0] * lin[0] + m[i][1] * lin[1] + m[i][2] * lin[2], 0.0f, 1.0f);
    return Lab(out);
}

float DeltaE(std::array<float, 3> a, std::array<float, 3> b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                     (a[2] - b[2]) * (a[2] - b[2]));
}

// Finds the skin by its data, so renaming it does not break the tests. The first match wins, and
// the result points into the given vector, which must stay alive and unchanged while it is used.
const BoardStyle* AccessibleSkin(const std::vector<BoardStyle>& styles) {
    for (auto& s : styles)
        if (s.layerPatterns.size() == s.layerColors.size() && s.layerColors.size() >= 8) return &s;
    return nullptr;
}

}  // namespace

TEST(AccessibleSkinTest, EveryLayerHasItsOwnPatternAndColoursStayApartForTheCommonColourBlindnesses) {
    auto styles = LoadBoardStyles(DefaultContentDir() / "skins" / "board_skins.json");
    const BoardStyle* skin = AccessibleSkin(styles);
    ASSERT_NE(skin, nullptr) << "a skin with a pattern for each of its (at least eight) layer colours";

    std::set<PlankPattern> patterns(skin->layerPatterns.begin(), skin->layerPatterns.end());
    EXPECT_EQ(patterns.size(), skin->layerPatterns.size()) << "no two layers share a pattern";
    EXPECT_EQ(patterns.count(PlankPattern::None), 0u) << "every layer is patterned";

    // A minimum CIE76 distance between every pair of layer colours, as each kind of viewer sees them
    // (about ten times the just-noticeable difference).
    constexpr float kMinDistance = 20;
    for (const Vision& v : kVisions) {
        const auto& colors = skin->layerColors;
        for (size_t i = 0; i < colors.size(); ++i)
            for (size_t j = i + 1; j < colors.size(); ++j)
                EXPECT_GE(DeltaE(Seen(colors[i], v.m), Seen(colors[j], v.m)), kMinDistance)
                    << v.name << ": layers " << i << " and " << j;
    }
}

// On every board the holes stand out from the wood and a lifted screw's glow (at the strength it is
// drawn with) from the board around it; on the accessible skin for every kind of viewer too.
TEST(AccessibleSkinTest, HolesAndTheLiftedScrewsGlowStandOutOnEveryBoard) {
    constexpr float kHoleContrast = 30, kGlowContrast = 25;
    auto styles = LoadBoardStyles(DefaultContentDir() / "skins" / "board_skins.json");
    const BoardStyle* accessible = AccessibleSkin(styles);
    ASSERT_NE(accessible, nullptr);
    for (const BoardStyle& skin : styles) {
        // The glow is drawn translucent, so the colour to judge is its mix with the board, not the
        // glow colour itself.
        const Color glow = Color::Lerp(skin.board, skin.glow, LIFTED_GLOW_ALPHA);
        for (const Vision& v : kVisions) {
            // Comparing addresses works because the loop variable is a reference into the same
            // vector that accessible points into. The other skins are checked for normal vision
            // only.
            if (&skin != accessible && std::string(v.name) != "normal") continue;
            EXPECT_GE(DeltaE(Seen(skin.hole, v.m), Seen(skin.board, v.m)), kHoleContrast)
                << skin.id << ", " << v.name << ": holes";
            EXPECT_GE(DeltaE(Seen(glow, v.m), Seen(skin.board, v.m)), kGlowContrast)
                << skin.id << ", " << v.name << ": the lifted screw's glow";
        }
    }
}

TEST(AccessibleSkinTest, EveryPatternDrawsShapesInsideTheFillOfTheShortestPlank) {
    auto shapes = LoadPlankShapes(DefaultContentDir() / "skins" / "plank_shapes.json");
    const PlankShapeData* shortest = nullptr;
    for (auto& s : shapes.shapes)
        if (s.type == PlankType::Normal_size_1) shortest = &s;
    ASSERT_NE(shortest, nullptr);
    std::vector<Vec2> outer;
    for (auto p : shortest->outline[0]) outer.push_back({p.x, p.y});
    // Patterns belong inside the rim, so the outline is shrunk by its width first. The local
    // variable shapes does not hide the namespace here, since the lookup of a name before ::
    // ignores variables.
    std::vector<Vec2> fill = shapes::Inset(outer, BoardGeometry::PLANK_RIM);
    Rect bounds = shapes::Polygon(fill).bounds;
    for (auto pattern :
         {PlankPattern::Stripes, PlankPattern::Dots, PlankPattern::Checks, PlankPattern::Chevrons,
          PlankPattern::Crosses, PlankPattern::Rings, PlankPattern::Triangles, PlankPattern::Bars}) {
        Mesh m = PlankPatternMesh(pattern, fill, {}, Color::Black());
        // Without this check an empty mesh would pass the position loop below without testing
        // anything.
        EXPECT_FALSE(m.indices.empty()) << PlankPatternName(pattern);
        for (Vec2 p : m.positions) {
            ASSERT_TRUE(bounds.Contains(p)) << PlankPatternName(pattern) << " reaches out of the plank";
        }
    }
    EXPECT_TRUE(PlankPatternMesh(PlankPattern::None, fill, {}, Color::Black()).indices.empty());
}
