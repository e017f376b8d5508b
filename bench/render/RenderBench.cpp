// Frame cost of the SDL backend drawing offscreen with the software renderer, the slowest renderer
// the game meets: the clear alone, a board of shapes, and 30 planks with and without hole masks.
// A window's frame includes presenting it.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "engine/Mesh.h"
#include "engine/RenderList.h"
#include "render/SdlRenderBackend.h"

using namespace pinfall;

namespace {

constexpr float kUnit = 60;  // pixels per board unit at 540×960

// The y scale is negative because board y points up and pixel y points down: with px (270, 450),
// the mesh point (0, 1) lands at (270, 390).
Affine2 At(Vec2 px) {
    return Affine2{kUnit, 0, px.x, 0, -kUnit, px.y};
}

// Fill stores pointers to these meshes and to label in the list, so a Scene must outlive every
// draw of a list it filled.
struct Scene {
    Mesh board = shapes::RoundedRect(8.4f, 10, 0.5f);
    Mesh plank = shapes::Capsule({-0.55f, 0}, {0.55f, 0}, 0.42f);
    Mesh hole = shapes::Circle(0.36f);
    std::vector<TextRun> label{{"LEVEL 12", Color::White()}};

    void Fill(RenderList& list, bool masks, bool text) {
        list.Clear();
        list.width = 540;
        list.height = 960;
        RenderItem b;
        b.mesh = &board;
        b.toPixels = At({270, 450});
        b.color = Color::FromHex("#E8C89A");
        list.Add(b);
        for (int i = 0; i < 30; ++i) {
            // Five columns by six rows: i = 29 is column 4, row 5, centred at (462, 580).
            Vec2 c{78 + 96.0f * (i % 5), 150 + 86.0f * (i / 5)};
            RenderItem h;
            h.mesh = &hole;
            h.toPixels = At(c);
            h.color = Color::FromHex("#4A2F1F");
            h.order = 1;
            list.Add(h);
            // Each plank gets its own block of ten orders, so a mask's range takes in its own
            // plank and no other. For i = 2 the mask spans 30 to 33 and the plank sits at 31,
            // while the next plank is at 41.
            int base = 10 + 10 * i;
            if (masks) {
                RenderItem m;
                m.mesh = &hole;
                m.toPixels = At(c);
                m.mask = MaskMode::IsMask;
                m.maskBack = base;
                m.maskFront = base + 3;
                m.order = base;
                list.Add(m);
            }
            RenderItem p;
            p.mesh = &plank;
            p.toPixels = At(c);
            p.color = Color::FromHex("#F94144");
            p.order = base + 1;
            p.maskInteraction = masks ? MaskInteraction::VisibleOutsideMask : MaskInteraction::None;
            list.Add(p);
        }
        if (text) {
            RenderItem t;
            t.kind = RenderItem::Kind::Text;
            t.layer = 1000;
            t.runs = &label;
            t.fontPixels = 48;
            t.box = {0, 20, 540, 80};
            t.shadow = true;
            list.Add(t);
        }
        // Sorting happens here, once during setup, so the timed loop doesn't include it.
        list.Sort();
    }
};

// The list is built once and only Draw is timed. Without shapes, masks and text have no effect.
void Run(benchmark::State& state, bool shapes, bool masks, bool text) {
    // PINFALL_BENCH_WINDOW=1 times the window's renderer (OpenGL on most desktops) instead.
    RenderSettings settings;
    // With vsync on, a windowed run would measure the wait for the display instead of the drawing.
    settings.vsync = false;
    const char* window = std::getenv("PINFALL_BENCH_WINDOW");
    auto backend = window && window[0] == '1' ? SdlRenderBackend::CreateWindowed(settings)
                                              : SdlRenderBackend::CreateOffscreen(settings);
    if (!backend) {
        state.SkipWithError("no renderer");
        return;
    }
    Scene scene;
    RenderList list;
    if (shapes) {
        scene.Fill(list, masks, text);
    } else {
        // Fill is skipped here, so the frame size it would have set is given directly.
        list.width = 540;
        list.height = 960;
    }
    for (auto _ : state) backend->Draw(list);
    // 0 for the clear alone, 61 for board, holes and planks, 91 with masks and 92 with the label.
    state.counters["items"] = static_cast<double>(list.size());
}

void BM_ClearOnly(benchmark::State& s) {
    Run(s, false, false, false);
}
void BM_BoardAndPlanks(benchmark::State& s) {
    Run(s, true, false, false);
}
void BM_BoardAndPlanksWith30Masks(benchmark::State& s) {
    Run(s, true, true, false);
}
void BM_BoardPlanksMasksAndText(benchmark::State& s) {
    Run(s, true, true, true);
}

}  // namespace

BENCHMARK(BM_ClearOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoardAndPlanks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoardAndPlanksWith30Masks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoardPlanksMasksAndText)->Unit(benchmark::kMillisecond);
