#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/Engine.h"
#include "framework/tween/Tween.h"
#include "framework/ui/Canvas.h"
#include "framework/ui/LayoutGroup.h"
#include "framework/ui/RectTransform.h"
#include "framework/ui/Text.h"
#include "framework/ui/UIStyle.h"

// Counts heap allocations made while counting is on (this test program only).
namespace {
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};
}  // namespace

// new takes from malloc, so delete is replaced too and gives back with free: the library's own
// delete does the same, but AddressSanitizer's reports malloc against operator delete as a mismatch.
void* operator new(std::size_t n) {
    if (g_counting) ++g_allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// GCC cannot see that every pointer here came from the malloc above.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

using namespace pinfall;

TEST(SteadyStateAllocationTest, RunningTweensAndDrawingTheUIAllocateNothingPerFrame) {
    Engine engine;
    engine.renderEnabled = false;  // the engine's own list sort is not ours; the canvas is drawn below
    Canvas* canvas = ui_style::MakeCanvas(nullptr, "canvas");
    auto* row = CreateUIObject("row", canvas->gameObject());
    row->SetSize({1000, 200});
    row->gameObject()->AddComponent<HorizontalLayoutGroup>()->spacing = 10;
    for (int i = 0; i < 5; ++i) {
        auto b = ui_style::MakeButton(row->gameObject(), "GO", ButtonStyle::Green, {180, 120});
        Tween::PingPongScale(b.rect->transform(), 1.0f, 1.05f, 0.9f);
    }
    Text* label =
        ui_style::MakeText(canvas->gameObject(), "<color=#F94144>Tap</color> to unscrew!", 60, {800, 100});
    Tween::DoFloat(0, 1, 100, [](float) {});
    Tween::DoAlpha(label, 0.2f, 100);
    RenderList list;
    for (int i = 0; i < 10; ++i) {
        engine.Frame(1 / 60.0f);
        list.Clear();
        canvas->Collect(list);
    }
    ASSERT_GT(list.size(), 20u);

    g_allocations = 0;
    g_counting = true;
    for (int i = 0; i < 120; ++i) {
        engine.Frame(1 / 60.0f);
        list.Clear();
        canvas->Collect(list);
    }
    g_counting = false;
    EXPECT_EQ(g_allocations.load(), 0);
    EXPECT_EQ(Tween::ActiveCount(), 7);
}
