#include "render/SoftRaster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/Mesh.h"
#include "render/MeshGeometry.h"

using namespace pinfall;

namespace {

constexpr int kW = 160, kH = 140;
constexpr std::uint32_t kBackdrop = 0xFF3B6FB6u;

// The batch's triangles drawn as the backend draws them, opaque ones first: by SDL's software
// renderer, or straight into the pixels.
std::vector<std::uint32_t> Draw(const GeometryBatch& batch, bool bySdl, const SDL_Rect& clip) {
    std::vector<std::uint32_t> pixels(static_cast<size_t>(kW) * kH, kBackdrop);
    if (!bySdl) {
        const PixelTarget target{pixels.data(), kW, kW, kH};
        for (const std::vector<int>* indices : {&batch.opaqueIndices, &batch.indices})
            BlendTriangles(target, clip, batch.vertices.data(), indices->data(),
                           static_cast<int>(indices->size()));
        return pixels;
    }
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), kW, kH, 32, kW * 4, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    EXPECT_NE(r, nullptr);
    if (!r) return pixels;
    SDL_RenderSetClipRect(r, &clip);
    const int count = static_cast<int>(batch.vertices.size());
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_RenderGeometry(r, nullptr, batch.vertices.data(), count, batch.opaqueIndices.data(),
                       static_cast<int>(batch.opaqueIndices.size()));
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(r, nullptr, batch.vertices.data(), count, batch.indices.data(),
                       static_cast<int>(batch.indices.size()));
    SDL_RenderFlush(r);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(surface);
    return pixels;
}

int Level(std::uint32_t p, int shift) {
    return static_cast<int>((p >> shift) & 0xFF);
}

// Feathered shapes drawn straight into the pixels look as SDL's software renderer draws them: the
// same pixels covered (a gap or an extra pixel would show along every edge), the same colours
// within a level or two (the colours are interpolated a little differently), inside the clip only.
TEST(SoftRasterTest, FeatheredShapesMatchSdlsSoftwareRenderer) {
    struct Case {
        const char* name;
        Mesh mesh;
        Affine2 toPixels;
        Color tint;
    };
    const Case cases[] = {
        {"turned translucent gradient plank",
         shapes::GradientRect(3.4f, 0.9f, 0.45f, Color::FromHex("#F94144"),
                              Color::FromHex("#F9C74F").WithAlpha(0.6f)),
         Affine2{33.1f, -19.7f, 77.9f, -19.7f, -33.1f, 69.2f}, Color::White()},
        {"opaque circle past the edge", shapes::Circle(1.3f), Affine2{47.3f, 0, 12.7f, 0, -47.3f, 121.4f},
         Color::FromHex("#90BE6D")},
        {"translucent ring", shapes::Ring(1.2f, 0.8f), Affine2{40.5f, 0, 80.25f, 0, -40.5f, 70.75f},
         Color(0, 0, 0, 0.3f)},
        {"concave outline", shapes::Polygon({{-1, -1}, {1.2f, -1}, {1.2f, 1.1f}, {0.1f, 0.1f}, {-1, 1.1f}}),
         Affine2{0, 41.5f, 70.25f, 41.5f, 0, 70.75f}, Color::FromHex("#577590").WithAlpha(0.8f)},
    };
    const SDL_Rect clips[] = {{0, 0, kW, kH}, {50, 30, 60, 70}};
    for (const Case& c : cases) {
        for (const SDL_Rect& clip : clips) {
            SCOPED_TRACE(testing::Message() << c.name << ", clip " << clip.w << "x" << clip.h);
            GeometryBatch batch;
            batch.splitOpaque = true;
            AppendMesh(batch, c.mesh, Affine2::Translation({0.5f, 0.5f}) * c.toPixels, c.tint);
            const std::vector<std::uint32_t> sdl = Draw(batch, true, clip), ours = Draw(batch, false, clip);
            int touched = 0, outside = 0, apart = 0, worst = 0;
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x) {
                    const size_t i = static_cast<size_t>(y) * kW + static_cast<size_t>(x);
                    const bool in = x >= clip.x && y >= clip.y && x < clip.x + clip.w && y < clip.y + clip.h;
                    touched += sdl[i] != kBackdrop;
                    outside += !in && ours[i] != kBackdrop;
                    int d = 0;
                    for (int shift : {0, 8, 16})
                        d = std::max(d, std::abs(Level(sdl[i], shift) - Level(ours[i], shift)));
                    worst = std::max(worst, d);
                    apart += d > 2;
                }
            EXPECT_GT(touched, 300);
            EXPECT_EQ(outside, 0);
            EXPECT_EQ(apart, 0) << "worst " << worst;
        }
    }
}

// The blend x86 builds run works four pixels at a time; it must give what ARM builds give, the
// portable form, at every alpha over every background, however long the run (the last pixels of
// a run are worked out apart).
TEST(SoftRasterTest, BlendRunsGiveThePortableBlendsPixels) {
    std::vector<std::uint32_t> from, onto;
    for (std::uint32_t a = 0; a < 256; ++a)
        for (std::uint32_t c = 0; c < 256; c += 5)
            for (std::uint32_t b = 0; b < 256; b += 17) {
                from.push_back(a << 24 | c << 16 | (255 - c) << 8 | (c ^ b));
                onto.push_back(b << 24 | (255 - b) << 16 | c << 8 | b);
            }
    for (int run : {1, 2, 3, 4, 5, 7, 8, 259}) {
        SCOPED_TRACE(testing::Message() << "runs of " << run);
        std::vector<std::uint32_t> fast = onto, portable = onto;
        for (size_t at = 0; at < from.size(); at += static_cast<size_t>(run)) {
            const int n = static_cast<int>(std::min(from.size() - at, static_cast<size_t>(run)));
            BlendRun(fast.data() + at, from.data() + at, n);
            BlendRunPortable(portable.data() + at, from.data() + at, n);
        }
        size_t apart = 0;
        for (size_t i = 0; i < fast.size(); ++i) apart += fast[i] != portable[i];
        EXPECT_EQ(apart, 0u);
    }
}

// One-coloured fills and tinted glyph pictures blend as BlendRun blends a pixel of their colour, at
// every alpha, over every background, in rows of any length (x86 builds blend four at a time).
TEST(SoftRasterTest, FillsAndTintedPicturesBlendAsTheirPixelsWould) {
    std::vector<std::uint32_t> onto;
    for (std::uint32_t b = 0; b < 256; b += 3)
        onto.push_back(b << 24 | (255 - b) << 16 | (b * 7 & 0xFF) << 8 | b);
    const int w = static_cast<int>(onto.size()), h = 256;
    std::vector<std::uint32_t> backdrop;
    for (int y = 0; y < h; ++y) backdrop.insert(backdrop.end(), onto.begin(), onto.end());
    auto blended = [&](std::uint32_t pixel) {
        std::vector<std::uint32_t> row(onto.begin(), onto.end()), from(onto.size(), pixel);
        BlendRunPortable(row.data(), from.data(), w);
        return row;
    };
    for (int run : {1, 2, 3, 5, 8, 85}) {
        SCOPED_TRACE(testing::Message() << "rows of " << run);
        // Row y takes alpha y; the rectangles split each row into runs.
        std::vector<std::uint32_t> filled = backdrop;
        const PixelTarget target{filled.data(), w, w, h};
        const SDL_Color colour{200, 90, 31, 0};
        for (int y = 0; y < h; ++y) {
            std::vector<SDL_Rect> rects;
            for (int x = 0; x < w; x += run) rects.push_back({x, y, std::min(run, w - x), 1});
            SDL_Color c = colour;
            c.a = static_cast<Uint8>(y);
            FillRects(target, {0, 0, w, h}, rects.data(), rects.size(), c);
        }
        size_t apart = 0;
        for (int y = 0; y < h; ++y) {
            const auto want = blended(static_cast<std::uint32_t>(y) << 24 | 200u << 16 | 90u << 8 | 31u);
            for (int x = 0; x < w; ++x)
                apart += filled[static_cast<size_t>(y * w + x)] != want[static_cast<size_t>(x)];
        }
        EXPECT_EQ(apart, 0u) << "fill";
    }
    // A glyph picture: white at every alpha (row y, column x: alpha (x + y) & 255), and one with a
    // coloured pixel in it.
    for (bool white : {true, false}) {
        std::vector<std::uint32_t> glyphs(static_cast<size_t>(w) * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                glyphs[static_cast<size_t>(y * w + x)] =
                    static_cast<std::uint32_t>((x + y) & 255) << 24 | 0xFFFFFFu;
        if (!white) glyphs[5] = 0x80FF8040u;
        SoftPicture picture;
        picture.Set(glyphs, w, h);
        EXPECT_EQ(picture.white, white);
        for (SDL_Color tint : {SDL_Color{255, 255, 255, 255}, SDL_Color{20, 25, 51, 140}}) {
            SCOPED_TRACE(testing::Message() << "tint alpha " << int(tint.a) << (white ? ", white" : ""));
            std::vector<std::uint32_t> drawn = backdrop;
            BlendTinted(picture, {drawn.data(), w, w, h}, {0, 0, w, h}, 0, 0, tint);
            size_t apart = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const std::uint32_t p = glyphs[static_cast<size_t>(y * w + x)];
                    const std::uint32_t r = (p >> 16 & 0xFF) * tint.r / 255,
                                        g = (p >> 8 & 0xFF) * tint.g / 255, b = (p & 0xFF) * tint.b / 255,
                                        a = (p >> 24) * tint.a / 255;
                    std::uint32_t want = onto[static_cast<size_t>(x)];
                    const std::uint32_t pixel = a << 24 | r << 16 | g << 8 | b;
                    BlendRunPortable(&want, &pixel, 1);
                    apart += drawn[static_cast<size_t>(y * w + x)] != want;
                }
            EXPECT_EQ(apart, 0u);
        }
    }
}

}  // namespace
