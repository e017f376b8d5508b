#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Mesh.h"
#include "engine/RenderList.h"
#include "render/SdlRenderBackend.h"

using namespace pinfall;

namespace {

const Color kBackground = Color::FromHex("#3B6FB6");
const Color kRed = Color::FromHex("#E03030");
const Color kGreen = Color::FromHex("#30C050");

::testing::AssertionResult ColourNear(Color got, Color want, float tolerance = 3.0f / 255.0f) {
    float d = std::max({std::fabs(got.r - want.r), std::fabs(got.g - want.g), std::fabs(got.b - want.b)});
    if (d <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got (" << got.r * 255 << ", " << got.g * 255 << ", " << got.b * 255 << ") want ("
           << want.r * 255 << ", " << want.g * 255 << ", " << want.b * 255 << ")";
}

// How far got lies from a towards b, by the channel where they differ most (0 = a, 1 = b).
float MixOf(Color got, Color a, Color b) {
    float best = 0, t = 0;
    for (auto [g, x, y] : {std::tuple{got.r, a.r, b.r}, {got.g, a.g, b.g}, {got.b, a.b, b.b}})
        if (std::fabs(y - x) > best) {
            best = std::fabs(y - x);
            t = (g - x) / (y - x);
        }
    return t;
}

// Pixels whose colour differs between two frames by more than three levels of 255 in some channel.
int PixelsApart(const FrameImage& a, const FrameImage& b) {
    int apart = 0;
    for (size_t i = 0; i < a.rgba.size(); i += 4)
        apart += std::max({std::abs(a.rgba[i] - b.rgba[i]), std::abs(a.rgba[i + 1] - b.rgba[i + 1]),
                           std::abs(a.rgba[i + 2] - b.rgba[i + 2])}) > 3;
    return apart;
}

std::filesystem::path TempDir() {
    auto dir = std::filesystem::temp_directory_path() /
               ("pinfall-render-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
    return dir;
}

// An offscreen backend with a flat background and helpers to place items in pixels.
class RenderTest : public ::testing::Test {
protected:
    static constexpr int kSize = 200;

    void SetUp() override { Open(PINFALL_DEFAULT_FONT); }

    void Open(const std::string& font) {
        RenderSettings s;
        s.width = s.height = kSize;
        s.fontPath = font;
        backend = SdlRenderBackend::CreateOffscreen(s);
        ASSERT_TRUE(backend);
        list.width = list.height = kSize;
        list.clearTop = list.clearBottom = kBackground;
    }

    // A mesh centred on a pixel; mirror flips y as the world camera does.
    RenderItem& AddMesh(const Mesh& mesh, Vec2 centre, Color colour, int order = 0, bool mirror = false) {
        RenderItem item;
        item.mesh = &mesh;
        item.toPixels = {1, 0, centre.x, 0, mirror ? -1.0f : 1.0f, centre.y};
        item.color = colour;
        item.order = order;
        return list.Add(item);
    }

    RenderItem& AddText(const std::vector<TextRun>& runs, Rect box, float pixels, HAlign h = HAlign::Center,
                        VAlign v = VAlign::Middle) {
        RenderItem item;
        item.kind = RenderItem::Kind::Text;
        item.runs = &runs;
        item.box = box;
        item.fontPixels = pixels;
        item.hAlign = h;
        item.vAlign = v;
        item.color = Color::White();
        return list.Add(item);
    }

    void DrawFrame() {
        list.Sort();
        backend->Draw(list);
        ASSERT_TRUE(backend->ReadFrame(frame));
    }

    Color Px(int x, int y) const { return frame.At(x, y); }

    // Bounds of the pixels that differ from the background.
    bool InkBounds(SDL_Rect& out) const {
        int x0 = kSize, y0 = kSize, x1 = -1, y1 = -1;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                if (!ColourNear(Px(x, y), kBackground, 8.0f / 255.0f)) {
                    x0 = std::min(x0, x);
                    y0 = std::min(y0, y);
                    x1 = std::max(x1, x);
                    y1 = std::max(y1, y);
                }
        out = {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
        return x1 >= 0;
    }

    std::unique_ptr<SdlRenderBackend> backend;
    RenderList list;
    FrameImage frame;
};

TEST_F(RenderTest, CircleIsFilledInsideWithASmoothEdgeOnTheTrueRadius) {
    // Drawn both ways up: the world camera mirrors y, which turns the outline loops around.
    for (bool mirror : {false, true}) {
        SCOPED_TRACE(mirror ? "mirrored" : "upright");
        list.Clear();
        list.clearTop = list.clearBottom = kBackground;
        Mesh circle = shapes::Circle(40.5f);
        AddMesh(circle, {100, 100}, kRed, 0, mirror);
        DrawFrame();
        EXPECT_TRUE(ColourNear(Px(100, 100), kRed));
        for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
            // Pixel centres 38.5 and 42.5 from the centre: solid, then untouched.
            int in = dx < 0 || dy < 0 ? 39 : 38, out = dx < 0 || dy < 0 ? 43 : 42;
            EXPECT_TRUE(ColourNear(Px(100 + dx * in, 100 + dy * in), kRed)) << dx << "," << dy;
            EXPECT_TRUE(ColourNear(Px(100 + dx * out, 100 + dy * out), kBackground)) << dx << "," << dy;
        }
        // The pixel whose centre lies on the radius is a blend, not one colour or the other.
        float mix = MixOf(Px(140, 100), kBackground, kRed);
        EXPECT_GT(mix, 0.2f);
        EXPECT_LT(mix, 0.8f);
    }
}

TEST_F(RenderTest, RoundedRectangleHasRoundCornersAndStraightSides) {
    Mesh rect = shapes::RoundedRect(120, 80, 24);
    AddMesh(rect, {100, 100}, kGreen);
    DrawFrame();
    EXPECT_TRUE(ColourNear(Px(100, 100), kGreen));
    // The sides are x = 40 and y = 140: pixel centres 1.5 inside and outside.
    EXPECT_TRUE(ColourNear(Px(41, 100), kGreen));
    EXPECT_TRUE(ColourNear(Px(100, 138), kGreen));
    EXPECT_TRUE(ColourNear(Px(38, 100), kBackground));
    EXPECT_TRUE(ColourNear(Px(100, 141), kBackground));
    // Inside the bounding box but outside the corner arc.
    EXPECT_TRUE(ColourNear(Px(42, 62), kBackground));
    EXPECT_TRUE(ColourNear(Px(157, 137), kBackground));
    // Inside the arc, off the diagonal.
    EXPECT_TRUE(ColourNear(Px(52, 72), kGreen));
}

TEST_F(RenderTest, VertexColoursAreTintedByTheItemColourAndAlphaBlends) {
    Mesh gradient = shapes::GradientRect(100, 100, 0, Color::White(), Color::Black());
    // Local y up: flip so the top colour is at the top of the screen.
    AddMesh(gradient, {60, 100}, Color(1, 0.5f, 0.25f), 0, true);
    Mesh square = shapes::RoundedRect(40, 40, 0);
    AddMesh(square, {170, 100}, Color::White().WithAlpha(0.5f));
    DrawFrame();
    const Color tint(1, 0.5f, 0.25f);
    for (int y : {52, 100, 147}) {
        float fromTop = (static_cast<float>(y) + 0.5f - 50) / 100;
        EXPECT_TRUE(ColourNear(Px(60, y), Color::Lerp(tint, Color::Black(), fromTop), 4.0f / 255)) << y;
    }
    EXPECT_TRUE(ColourNear(Px(170, 100), Color::Lerp(kBackground, Color::White(), 0.5f), 3.0f / 255));
}

TEST_F(RenderTest, ClearIsAVerticalGradientThatFollowsColourChanges) {
    list.clearTop = Color::FromHex("#204080");
    list.clearBottom = Color::FromHex("#80C0FF");
    DrawFrame();
    EXPECT_TRUE(ColourNear(Px(10, 0), list.clearTop, 2.0f / 255));
    EXPECT_TRUE(ColourNear(Px(190, kSize - 1), list.clearBottom, 2.0f / 255));
    EXPECT_TRUE(ColourNear(Px(100, 100), Color::Lerp(list.clearTop, list.clearBottom, 0.5f), 3.0f / 255));
    // A new background on the next frame must not be hidden by the previous one.
    list.clearTop = list.clearBottom = kRed;
    DrawFrame();
    EXPECT_TRUE(ColourNear(Px(100, 100), kRed));
}

TEST_F(RenderTest, ClipRectangleLimitsAnItem) {
    Mesh square = shapes::RoundedRect(100, 100, 0);
    RenderItem& item = AddMesh(square, {100, 100}, kRed);
    item.clip = true;
    item.clipRect = {50, 50, 50, 100};
    DrawFrame();
    EXPECT_TRUE(ColourNear(Px(75, 100), kRed));
    EXPECT_TRUE(ColourNear(Px(125, 100), kBackground));
}

// A green square under everything, a circular mask at the centre, and a red square that the mask
// may hide: the pixel at the centre is inside the mask, (70, 100) is outside it but on the square.
struct MaskCase {
    const char* name;
    MaskInteraction interaction;
    int order;  // of the red square; the mask covers (10, 20]
    int maskLayer;
    Color inside, outside;
};

TEST_F(RenderTest, MasksHideOrRevealOnlyTheItemsInTheirRange) {
    const MaskCase cases[] = {
        {"outside, in range", MaskInteraction::VisibleOutsideMask, 15, 0, kGreen, kRed},
        {"outside, at the front order", MaskInteraction::VisibleOutsideMask, 20, 0, kGreen, kRed},
        {"outside, at the back order", MaskInteraction::VisibleOutsideMask, 10, 0, kRed, kRed},
        {"outside, in front of the range", MaskInteraction::VisibleOutsideMask, 21, 0, kRed, kRed},
        {"outside, mask on another layer", MaskInteraction::VisibleOutsideMask, 15, 1000, kRed, kRed},
        {"not masked", MaskInteraction::None, 15, 0, kRed, kRed},
        {"inside, in range", MaskInteraction::VisibleInsideMask, 15, 0, kRed, kGreen},
        {"inside, no mask covers it", MaskInteraction::VisibleInsideMask, 25, 0, kGreen, kGreen},
    };
    Mesh below = shapes::RoundedRect(160, 160, 0), square = shapes::RoundedRect(100, 100, 0);
    Mesh hole = shapes::Circle(20);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        list.Clear();
        list.clearTop = list.clearBottom = kBackground;
        AddMesh(below, {100, 100}, kGreen, 0);
        RenderItem& mask = AddMesh(hole, {100, 100}, Color::White(), 10, true);
        mask.mask = MaskMode::IsMask;
        mask.maskBack = 10;
        mask.maskFront = 20;
        mask.layer = c.maskLayer;
        AddMesh(square, {100, 100}, kRed, c.order).maskInteraction = c.interaction;
        DrawFrame();
        EXPECT_TRUE(ColourNear(Px(100, 100), c.inside));
        EXPECT_TRUE(ColourNear(Px(70, 100), c.outside));
        EXPECT_TRUE(ColourNear(Px(5, 5), kBackground));
    }
}

TEST_F(RenderTest, MaskEdgeIsSmoothAndShowsWhatWasDrawnBeforeTheMaskedItems) {
    // Two holes with their own ranges over two stacked planks: each hole hides only its plank,
    // and shows whatever lay under that plank when it was drawn.
    Mesh plank = shapes::RoundedRect(180, 60, 0), hole = shapes::Circle(20.5f);
    const Color kBlue = Color::FromHex("#2040E0");
    RenderItem& left = AddMesh(hole, {50, 100}, Color::White(), 10);
    left.mask = MaskMode::IsMask;
    left.maskBack = 10;
    left.maskFront = 19;
    RenderItem& right = AddMesh(hole, {150, 100}, Color::White(), 20);
    right.mask = MaskMode::IsMask;
    right.maskBack = 20;
    right.maskFront = 29;
    AddMesh(plank, {100, 100}, kRed, 15).maskInteraction = MaskInteraction::VisibleOutsideMask;
    AddMesh(plank, {100, 100}, kBlue, 25).maskInteraction = MaskInteraction::VisibleOutsideMask;
    DrawFrame();
    EXPECT_TRUE(ColourNear(Px(100, 100), kBlue));
    EXPECT_TRUE(ColourNear(Px(50, 100), kBlue));   // red hidden, blue is not in the left range
    EXPECT_TRUE(ColourNear(Px(150, 100), kRed));   // blue hidden, red lay under it
    float mix = MixOf(Px(170, 100), kRed, kBlue);  // centre on the right hole's radius
    EXPECT_GT(mix, 0.2f);
    EXPECT_LT(mix, 0.8f);
}

// What the repair test draws; each case changes one thing between two frames.
struct RepairScene {
    Vec2 disc{60, 60};
    Color discColour = kRed;
    int squareOrder = 6;
    bool square = true;
    Vec2 hole{130, 130};
    std::string label = "12";
    bool roundDisc = true;  // false: the disc's mesh is given a square's contents in place
};

TEST_F(RenderTest, RepairedFramesAreTheFramesDrawnWhole) {
    ASSERT_TRUE(backend->fontAvailable());
    Mesh board = shapes::RoundedRect(180, 180, 24), disc = shapes::Circle(30),
         square = shapes::RoundedRect(60, 60, 6), plank = shapes::RoundedRect(120, 40, 20),
         hole = shapes::Circle(12);
    std::vector<TextRun> runs;
    bool discRound = true;
    auto fill = [&](const RepairScene& s) {
        list.Clear();
        list.clearTop = list.clearBottom = kBackground;
        if (s.roundDisc != discRound)
            disc = s.roundDisc ? shapes::Circle(30) : shapes::RoundedRect(50, 50, 0);
        discRound = s.roundDisc;
        AddMesh(board, {100, 100}, Color::FromHex("#E8C89A"), 0);
        AddMesh(disc, s.disc, s.discColour, 5);
        if (s.square) AddMesh(square, {85, 75}, kGreen.WithAlpha(0.7f), s.squareOrder);
        RenderItem& mask = AddMesh(hole, s.hole, Color::White(), 9, true);
        mask.mask = MaskMode::IsMask;
        mask.maskBack = 9;
        mask.maskFront = 10;
        AddMesh(plank, {120, 130}, kRed, 10).maskInteraction = MaskInteraction::VisibleOutsideMask;
        runs = {{s.label, Color::White()}};
        AddText(runs, {110, 20, 80, 40}, 24).shadow = true;
        list.Sort();
    };
    struct Case {
        const char* name;
        void (*change)(RepairScene&);
        bool redraws;
    };
    const Case cases[] = {
        {"nothing changes", [](RepairScene&) {}, false},
        {"a disc moves",
         [](RepairScene& s) {
             s.disc = {70, 64.5f};
         },
         true},
        {"a colour changes", [](RepairScene& s) { s.discColour = kGreen; }, true},
        {"an item goes", [](RepairScene& s) { s.square = false; }, true},
        {"two items swap places in the order", [](RepairScene& s) { s.squareOrder = 4; }, true},
        {"a text changes", [](RepairScene& s) { s.label = "13"; }, true},
        {"a mask moves",
         [](RepairScene& s) {
             s.hole = {100, 128};
         },
         true},
        {"a mesh gets new contents in place", [](RepairScene& s) { s.roundDisc = false; }, true},
    };
    const long long screen = static_cast<long long>(kSize) * kSize;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RepairScene before, after;
        c.change(after);
        fill(before);
        backend->RedrawWhole();
        backend->Draw(list);
        fill(after);
        backend->Draw(list);
        const long long redrawn = backend->lastFrameStats().pixelsRedrawn;
        FrameImage repaired, whole;
        ASSERT_TRUE(backend->ReadFrame(repaired));
        // Drawn whole by a backend that never saw the scene, so from triangles only.
        RenderSettings settings;
        settings.width = settings.height = kSize;
        auto fresh = SdlRenderBackend::CreateOffscreen(settings);
        ASSERT_TRUE(fresh);
        fresh->Draw(list);
        ASSERT_TRUE(fresh->ReadFrame(whole));
        if (c.redraws) {
            EXPECT_GT(redrawn, 0);
            EXPECT_LT(redrawn, screen / 2) << "only around the change";
        } else {
            EXPECT_EQ(redrawn, 0);
        }
        // Baked pictures blend within a few levels of the triangles, but for the odd pixel on an edge
        // two translucent triangles share, which the software renderer blends twice (onto a
        // picture's clear that reads differently).
        EXPECT_LE(PixelsApart(repaired, whole), 4);
    }
}

TEST_F(RenderTest, ShapesDrawnAgainComeFromBakedPicturesThatLookTheSame) {
    // Translucent, vertex-coloured, with feathered edges at a place between pixels: what a plank is.
    Mesh plank = shapes::GradientRect(120, 36, 18, kRed, kGreen.WithAlpha(0.6f)), disc = shapes::Circle(21);
    auto fill = [&](Vec2 discAt) {
        list.Clear();
        list.clearTop = list.clearBottom = kBackground;
        AddMesh(plank, {100.3f, 90.6f}, Color::White(), 0);
        AddMesh(disc, discAt, kGreen.WithAlpha(0.8f), 1);
        list.Sort();
    };
    FrameImage first, again;
    fill({70.25f, 100.5f});
    DrawFrame();
    first = frame;
    EXPECT_EQ(backend->lastFrameStats().bakedCopies, 0) << "seen once";
    backend->RedrawWhole();
    DrawFrame();
    EXPECT_EQ(backend->lastFrameStats().bakedCopies, 2);
    EXPECT_EQ(backend->lastFrameStats().bakes, 2);
    backend->RedrawWhole();
    DrawFrame();
    again = frame;
    EXPECT_EQ(backend->lastFrameStats().bakedCopies, 2);
    EXPECT_EQ(backend->lastFrameStats().bakes, 0) << "baked once";
    int differ = 0;
    for (size_t i = 0; i < first.rgba.size(); ++i) differ += std::abs(first.rgba[i] - again.rgba[i]) > 3;
    EXPECT_EQ(differ, 0);
    // Something that moves every frame is drawn as triangles (each place within its pixel new); the
    // plank, still, from its picture.
    for (float x : {80.0f, 90.5f, 100.75f}) {
        fill({x, 100.5f});
        DrawFrame();
        EXPECT_EQ(backend->lastFrameStats().bakedCopies, 1) << x;
    }
}

// Corners left of or above the screen are truncated towards zero, so a shape there covers other
// pixels than its picture, made where every corner lies right of and below the picture's corner.
TEST_F(RenderTest, ShapesOverTheTopLeftEdgeLookTheSameDrawnAgain) {
    Mesh disc = shapes::Circle(24), plank = shapes::GradientRect(90, 30, 15, kRed, kGreen.WithAlpha(0.6f));
    list.Clear();
    list.clearTop = list.clearBottom = kBackground;
    AddMesh(disc, {6.3f, 101.6f}, kGreen.WithAlpha(0.8f), 0, true);
    AddMesh(plank, {120.4f, 4.7f}, Color::White(), 1);
    list.Sort();
    DrawFrame();
    const FrameImage first = frame;
    for (int i = 0; i < 2; ++i) {
        backend->RedrawWhole();
        DrawFrame();
    }
    EXPECT_EQ(PixelsApart(first, frame), 0);
}

// Under the opaque interiors of the large shapes that come first (the board, the map's ground) the
// clear is not copied, nor the part of the first shape that the second one hides: the frame must be
// the one drawn with the clear everywhere and both shapes in full, around the shapes, under their
// feathered rims and through a translucent shape over their edges, drawn whole (again and again, with
// the interiors kept) or repaired.
TEST(LargeShapeTest, TheClearSkippedUnderALargeOpaqueShapeLeavesTheSameFrame) {
    constexpr int kSide = 700;
    const Color ground = Color::FromHex("#7CC46A");
    Mesh board = shapes::RoundedRect(560, 600, 40), over = shapes::RoundedRect(560, 500, 60),
         disc = shapes::Circle(50), none = shapes::RoundedRect(8, 8, 0);
    auto fill = [&](RenderList& list, Vec2 discAt, bool boardFirst) {
        list.Clear();
        list.width = list.height = kSide;
        list.clearTop = Color::FromHex("#3B6FB6");
        list.clearBottom = Color::FromHex("#6FA8DC");
        RenderItem item;
        if (!boardFirst) {
            // Draws nothing, but a clipped item ends the run of shapes that hide the clear.
            item.mesh = &none;
            item.toPixels = {1, 0, 20, 0, -1, 20};
            item.clip = true;
            list.Add(item);
        }
        item = {};
        item.mesh = &board;
        item.toPixels = {1, 0, 350.3f, 0, -1, 340.6f};
        item.color = Color::FromHex("#E8C89A");
        item.order = 1;
        list.Add(item);
        item.mesh = &over;
        item.toPixels = {1, 0, 390.6f, 0, -1, 420.2f};
        item.color = ground;
        item.order = 2;
        list.Add(item);
        item.mesh = &disc;
        item.toPixels = {1, 0, discAt.x, 0, -1, discAt.y};
        item.color = kRed.WithAlpha(0.6f);
        item.order = 3;
        list.Add(item);
        list.Sort();
    };
    RenderSettings settings;
    settings.width = settings.height = kSide;
    auto frameOf = [&](Vec2 discAt, bool boardFirst, SdlRenderBackend* into = nullptr) {
        std::unique_ptr<SdlRenderBackend> fresh;
        if (!into) {
            fresh = SdlRenderBackend::CreateOffscreen(settings);
            into = fresh.get();
        }
        RenderList list;
        fill(list, discAt, boardFirst);
        into->Draw(list);
        FrameImage image;
        EXPECT_TRUE(into->ReadFrame(image));
        return image;
    };
    const FrameImage cleared = frameOf({72, 300}, false), skipped = frameOf({72, 300}, true);
    EXPECT_TRUE(ColourNear(skipped.At(350, 100), Color::FromHex("#E8C89A")));
    EXPECT_TRUE(ColourNear(skipped.At(350, 340), ground));
    EXPECT_TRUE(ColourNear(skipped.At(350, 5), Color::FromHex("#3B6FB6"), 4.0f / 255));
    EXPECT_EQ(PixelsApart(skipped, cleared), 0);
    auto again = SdlRenderBackend::CreateOffscreen(settings);
    ASSERT_TRUE(again);
    for (int i = 0; i < 3; ++i) {
        again->RedrawWhole();
        EXPECT_EQ(PixelsApart(frameOf({72, 300}, true, again.get()), cleared), 0) << "drawn whole " << i;
    }
    // Repaired where the disc moved, over the board's edge.
    auto backend = SdlRenderBackend::CreateOffscreen(settings);
    ASSERT_TRUE(backend);
    frameOf({72, 300}, true, backend.get());
    const FrameImage repaired = frameOf({70, 420.5f}, true, backend.get());
    EXPECT_GT(backend->lastFrameStats().pixelsRedrawn, 0);
    EXPECT_LT(backend->lastFrameStats().pixelsRedrawn, kSide * kSide / 4);
    EXPECT_LE(PixelsApart(repaired, frameOf({70, 420.5f}, false)), 4);
}

// A software window draws into its frame texture, where SDL clips nothing after a picture has been
// baked elsewhere: a picture baked while a repaired rectangle is drawn stays inside that rectangle.
TEST_F(RenderTest, ASoftwareWindowRepairsAndBakesInItsFrameTextureAsInMemory) {
    const char* before = std::getenv("SDL_VIDEODRIVER");
    const std::string kept = before ? before : "";
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    RenderSettings settings;
    settings.width = settings.height = kSize;
    settings.vsync = false;
    auto window = SdlRenderBackend::CreateWindowed(settings);
    if (!window) GTEST_SKIP() << "SDL has no dummy video driver here";
    ASSERT_EQ(window->rendererName(), "software");
    Mesh disc = shapes::Circle(30), shade = shapes::RoundedRect(kSize, kSize, 0),
         square = shapes::RoundedRect(20, 20, 0);
    auto fill = [&](float squareY) {
        list.Clear();
        list.clearTop = list.clearBottom = kBackground;
        AddMesh(disc, {100, 100}, kRed, 0);
        AddMesh(shade, {100, 100}, Color(0, 0, 0, 0.5f), 2);
        AddMesh(square, {100, squareY}, kGreen, 3);
        list.Sort();
    };
    fill(40);
    window->Draw(list);
    fill(52);  // repairs around the square, over the top of the disc, which is baked now
    window->Draw(list);
    EXPECT_GT(window->lastFrameStats().bakes, 0);
    EXPECT_LT(window->lastFrameStats().pixelsRedrawn, kSize * kSize / 4);
    FrameImage repaired, whole;
    ASSERT_TRUE(window->ReadFrame(repaired));
    backend->Draw(list);
    ASSERT_TRUE(backend->ReadFrame(whole));
    EXPECT_LE(PixelsApart(repaired, whole), 4);
    // Resized, the window hands out a new surface: the frame is drawn whole into that one.
    constexpr int kWide = kSize + 60;
    SDL_SetWindowSize(window->window(), kWide, kSize);
    list.width = kWide;
    window->Draw(list);
    EXPECT_EQ(window->lastFrameStats().pixelsRedrawn, static_cast<long long>(kWide) * kSize);
    ASSERT_TRUE(window->ReadFrame(repaired));
    RenderSettings wide;
    wide.width = kWide;
    wide.height = kSize;
    auto fresh = SdlRenderBackend::CreateOffscreen(wide);
    ASSERT_TRUE(fresh);
    fresh->Draw(list);
    ASSERT_TRUE(fresh->ReadFrame(whole));
    ASSERT_EQ(repaired.width, kWide);
    EXPECT_LE(PixelsApart(repaired, whole), 4);
    window.reset();
    if (before) {
        setenv("SDL_VIDEODRIVER", kept.c_str(), 1);
    } else {
        unsetenv("SDL_VIDEODRIVER");
    }
}

TEST_F(RenderTest, TextDrawsInsideItsBoxWhereItIsAligned) {
    ASSERT_TRUE(backend->fontAvailable()) << "the test font is missing: " << PINFALL_DEFAULT_FONT;
    const std::vector<TextRun> runs{{"Hello", Color::White()}};
    const Rect box{20, 20, 160, 160};
    struct Case {
        HAlign h;
        VAlign v;
    };
    for (Case c : {Case{HAlign::Left, VAlign::Top}, Case{HAlign::Center, VAlign::Middle},
                   Case{HAlign::Right, VAlign::Bottom}}) {
        SCOPED_TRACE(static_cast<int>(c.h));
        list.Clear();
        list.clearTop = list.clearBottom = kBackground;
        AddText(runs, box, 32, c.h, c.v);
        DrawFrame();
        SDL_Rect ink;
        ASSERT_TRUE(InkBounds(ink));
        EXPECT_GE(ink.x, 20);
        EXPECT_GE(ink.y, 20);
        EXPECT_LE(ink.x + ink.w, 180);
        EXPECT_LE(ink.y + ink.h, 180);
        EXPECT_GT(ink.w, 40);  // five letters at 32 px
        float cx = ink.x + ink.w * 0.5f, cy = ink.y + ink.h * 0.5f;
        switch (c.h) {
            case HAlign::Left:
                EXPECT_LT(ink.x, 26);
                break;
            case HAlign::Center:
                EXPECT_NEAR(cx, 100, 4);
                break;
            case HAlign::Right:
                EXPECT_GT(ink.x + ink.w, 174);
                break;
        }
        switch (c.v) {
            case VAlign::Top:
                EXPECT_LT(ink.y, 34);
                break;
            case VAlign::Middle:
                EXPECT_NEAR(cy, 100, 6);
                break;
            case VAlign::Bottom:
                EXPECT_GT(ink.y + ink.h, 160);
                break;
        }
    }
}

TEST_F(RenderTest, TextRunsKeepTheirColoursAndBreakLines) {
    const std::vector<TextRun> runs{{"MMM", kRed}, {"MMM", kGreen, true}};
    AddText(runs, {0, 0, kSize, kSize}, 40);
    DrawFrame();
    int redRows = 0, greenRows = 0, lastRed = -1, firstGreen = kSize;
    for (int y = 0; y < kSize; ++y) {
        bool red = false, green = false;
        for (int x = 0; x < kSize; ++x) {
            red = red || ColourNear(Px(x, y), kRed, 10.0f / 255);
            green = green || ColourNear(Px(x, y), kGreen, 10.0f / 255);
        }
        if (red) lastRed = y, ++redRows;
        if (green) firstGreen = std::min(firstGreen, y), ++greenRows;
    }
    EXPECT_GT(redRows, 10);
    EXPECT_GT(greenRows, 10);
    EXPECT_LT(lastRed, firstGreen) << "the second run should start a line below the first";
}

TEST_F(RenderTest, ShadowDarkensAroundTheGlyphsOnly) {
    const std::vector<TextRun> runs{{"Pinfall", Color::White()}};
    auto darkest = [&] {
        float lowest = 1;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) lowest = std::min(lowest, Px(x, y).b);
        return lowest;
    };
    RenderItem& text = AddText(runs, {0, 0, kSize, kSize}, 40);
    DrawFrame();
    EXPECT_NEAR(darkest(), kBackground.b, 2.0f / 255);
    text.shadow = true;
    DrawFrame();
    EXPECT_LT(darkest(), kBackground.b - 0.2f);
}

TEST_F(RenderTest, MeasureTextMatchesWhatIsDrawn) {
    Vec2 one = backend->MeasureText("W", 40), three = backend->MeasureText("WWW", 40);
    EXPECT_GT(one.x, 10);
    EXPECT_NEAR(three.x, 3 * one.x, 2);
    EXPECT_GE(one.y, 40);
    EXPECT_GT(backend->MeasureText("螺丝", 40).x, 60);  // CJK glyphs are about an em wide
    EXPECT_EQ(backend->MeasureText("", 40).x, 0);

    const std::vector<TextRun> runs{{"LEVEL 12", Color::White()}};
    AddText(runs, {0, 0, kSize, kSize}, 36);
    DrawFrame();
    SDL_Rect ink;
    ASSERT_TRUE(InkBounds(ink));
    float width = backend->MeasureText("LEVEL 12", 36).x;
    EXPECT_LE(ink.w, width + 2);
    EXPECT_GE(ink.w, width * 0.85f);
}

TEST_F(RenderTest, MissingFontIsOneClearErrorAndNoText) {
    LogCapture log;
    Open("/nonexistent/fonts/missing.ttf");
    const std::vector<TextRun> big{{"LEVEL 1", Color::White()}}, small{{"x2", Color::White()}};
    AddText(big, {0, 0, kSize, 100}, 40);
    AddText(small, {0, 100, kSize, 100}, 20).shadow = true;
    for (int i = 0; i < 3; ++i) DrawFrame();
    Vec2 size = backend->MeasureText("LEVEL 1", 40);
    SDL_Rect ink;
    EXPECT_FALSE(InkBounds(ink));
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("/nonexistent/fonts/missing.ttf", LogLevel::Error));
    // Layouts still get a usable size.
    EXPECT_GT(size.x, 0);
    EXPECT_GT(size.y, 0);
}

TEST_F(RenderTest, TexturesLoadOnceAndAMissingOneIsReportedOnce) {
    auto dir = TempDir();
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 224, 48, 48, 255));
    ASSERT_EQ(IMG_SavePNG(s, (dir / "red.png").c_str()), 0);
    SDL_FreeSurface(s);

    LogCapture log;
    RenderItem picture;
    picture.kind = RenderItem::Kind::Texture;
    std::string redPath = (dir / "red.png").string(), missing = (dir / "missing.png").string();
    picture.texture = redPath;
    picture.box = {20, 20, 60, 60};
    list.Add(picture);
    picture.texture = missing;
    picture.box = {120, 20, 60, 60};
    list.Add(picture);
    DrawFrame();
    DrawFrame();
    EXPECT_TRUE(ColourNear(Px(50, 50), kRed));
    EXPECT_TRUE(ColourNear(Px(150, 50), kBackground));
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains("missing.png", LogLevel::Warning));
    std::filesystem::remove_all(dir);
}

TEST_F(RenderTest, TextAndTextureBoxesAreScreenPixelsWhateverTheirTransform) {
    // UI items carry their canvas transform (scaled, y up) along with a box already in pixels.
    auto dir = TempDir();
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 48, 192, 80, 255));
    std::string path = (dir / "green.png").string();
    ASSERT_EQ(IMG_SavePNG(s, path.c_str()), 0);
    SDL_FreeSurface(s);
    const Affine2 canvas{0.5f, 0, 0, 0, -0.5f, kSize};

    RenderItem picture;
    picture.kind = RenderItem::Kind::Texture;
    picture.texture = path;
    picture.box = {20, 20, 40, 40};
    picture.toPixels = canvas;
    list.Add(picture);
    const std::vector<TextRun> runs{{"MM", Color::White()}};
    AddText(runs, {100, 120, 80, 60}, 30).toPixels = canvas;
    DrawFrame();
    EXPECT_TRUE(ColourNear(Px(40, 40), kGreen));
    EXPECT_TRUE(ColourNear(Px(15, 40), kBackground));
    EXPECT_TRUE(ColourNear(Px(65, 40), kBackground));
    int textPixels = 0, stray = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            if (ColourNear(Px(x, y), kBackground, 8.0f / 255) || (x < 70 && y < 70)) continue;
            bool inBox = x >= 100 && x < 180 && y >= 120 && y < 180;
            (inBox ? textPixels : stray)++;
        }
    EXPECT_GT(textPixels, 50);
    EXPECT_EQ(stray, 0);
    std::filesystem::remove_all(dir);
}

TEST_F(RenderTest, ScreenshotWritesTheLastFrameAsPngAndReportsFailure) {
    LogCapture log;
    auto dir = TempDir();
    std::string path = (dir / "shot.png").string();
    EXPECT_FALSE(backend->SaveScreenshot(path)) << "nothing drawn yet";
    Mesh circle = shapes::Circle(30);
    AddMesh(circle, {60, 140}, kRed);
    DrawFrame();
    ASSERT_TRUE(backend->SaveScreenshot(path));
    SDL_Surface* loaded = IMG_Load(path.c_str());
    ASSERT_NE(loaded, nullptr);
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    ASSERT_EQ(rgba->w, kSize);
    ASSERT_EQ(rgba->h, kSize);
    FrameImage file{rgba->w, rgba->h, {}};
    for (int y = 0; y < rgba->h; ++y) {
        auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch;
        file.rgba.insert(file.rgba.end(), row, row + rgba->w * 4);
    }
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(loaded);
    for (auto [x, y] : {std::pair{60, 140}, {5, 5}, {90, 140}, {199, 199}})
        EXPECT_TRUE(ColourNear(file.At(x, y), Px(x, y), 0)) << x << "," << y;
    EXPECT_EQ(file.At(5, 5).a, 1.0f);

    EXPECT_FALSE(backend->SaveScreenshot((dir / "no-such-folder" / "shot.png").string()));
    EXPECT_TRUE(log.Contains("no-such-folder", LogLevel::Error));
    std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

// The rows of rectangles a large interior becomes must cover exactly the pixels the software
// renderer's own triangle fill covers, or shapes would grow or lose a pixel at their edges.
TEST(FillRectsTest, CoverTheSamePixelsAsTheTriangleFill) {
    constexpr int kW = 160, kH = 140;
    auto draw = [&](const Mesh& mesh, const Affine2& m, bool fill, std::vector<Uint32>& out) {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
        ASSERT_NE(r, nullptr);
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        GeometryBatch batch;
        batch.splitOpaque = true;
        AppendMesh(batch, mesh, Affine2::Translation({0.5f, 0.5f}) * m, Color::White(), nullptr, fill);
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(r, 255, 255, 255, 255);
        if (fill) {
            EXPECT_FALSE(batch.fills.empty());
            EXPECT_TRUE(batch.opaqueIndices.empty());
            SDL_RenderFillRects(r, batch.fillRects.data(), static_cast<int>(batch.fillRects.size()));
        } else {
            SDL_RenderGeometry(r, nullptr, batch.vertices.data(), static_cast<int>(batch.vertices.size()),
                               batch.opaqueIndices.data(), static_cast<int>(batch.opaqueIndices.size()));
        }
        SDL_RenderFlush(r);
        out.assign(static_cast<Uint32*>(surface->pixels), static_cast<Uint32*>(surface->pixels) + kW * kH);
        SDL_DestroyRenderer(r);
        SDL_FreeSurface(surface);
    };
    struct Case {
        const char* name;
        Mesh mesh;
        Affine2 toPixels;
    };
    const Case cases[] = {
        {"rounded rect", shapes::RoundedRect(3.1f, 2.2f, 0.4f), Affine2{40, 0, 80.3f, 0, -40, 70.6f}},
        {"turned capsule", shapes::Capsule({-1.3f, 0}, {1.4f, 0.2f}, 0.45f),
         Affine2{33.1f, -19.7f, 77.9f, -19.7f, -33.1f, 69.2f}},
        {"circle past the edge", shapes::Circle(1.3f), Affine2{47.3f, 0, 12.7f, 0, -47.3f, 121.4f}},
        {"concave", shapes::Polygon({{-1, -1}, {1.2f, -1}, {1.2f, 1.1f}, {0.1f, 0.1f}, {-1, 1.1f}}),
         Affine2{0, 41.5f, 70.25f, 41.5f, 0, 70.75f}},
    };
    for (const Case& c : cases) {
        std::vector<Uint32> triangles, rects;
        draw(c.mesh, c.toPixels, false, triangles);
        draw(c.mesh, c.toPixels, true, rects);
        int differ = 0, covered = 0;
        for (size_t i = 0; i < triangles.size(); ++i) {
            differ += triangles[i] != rects[i];
            covered += triangles[i] != 0xFF000000u;
        }
        EXPECT_GT(covered, 2000) << c.name;
        EXPECT_EQ(differ, 0) << c.name;
    }
}

// Round shapes get as many rim points as their size on screen needs: few when small, all of them
// when large, and never so few that the rim falls visibly inside the curve.
TEST(RimDetailTest, RoundShapesHaveTheRimPointsTheirSizeOnScreenNeeds) {
    auto rimPoints = [](const Mesh& mesh, float pixelsPerUnit, bool ring) {
        GeometryBatch batch;
        AppendMesh(batch, mesh, Affine2::Scaling({pixelsPerUnit, -pixelsPerUnit}), Color::White());
        // A fan has its centre, its rim and a fringe point per rim point; a ring two of each.
        return ring ? static_cast<int>(batch.vertices.size()) / 4
                    : (static_cast<int>(batch.vertices.size()) - 1) / 2;
    };
    const Mesh circle = shapes::Circle(1), ring = shapes::Ring(1, 0.8f), ellipse = shapes::Ellipse(1, 0.5f);
    for (const auto& [name, mesh, isRing] :
         {std::tuple{"circle", &circle, false}, {"ring", &ring, true}, {"ellipse", &ellipse, false}}) {
        SCOPED_TRACE(name);
        int last = 0;
        for (float radius : {4.0f, 12.0f, 40.0f, 150.0f, 400.0f}) {
            const int n = rimPoints(*mesh, radius, isRing);
            EXPECT_GE(n, last) << radius;
            EXPECT_LE(radius * (1 - std::cos(kPi / static_cast<float>(n))), 0.35f) << radius << " px, " << n;
            last = n;
        }
        EXPECT_LE(rimPoints(*mesh, 4, isRing), 12);
        EXPECT_EQ(rimPoints(*mesh, 400, isRing), shapes::kFullSegments);
    }
    // A count asked for is kept, and so is a round shape merged into another.
    EXPECT_EQ(rimPoints(shapes::Circle(1, 64), 4, false), 64);
    Mesh merged;
    merged.Append(circle);
    EXPECT_EQ(rimPoints(merged, 4, false), shapes::kFullSegments);
}

}  // namespace
