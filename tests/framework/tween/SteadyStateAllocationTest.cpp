#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Renderer.h"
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

// Every form of new takes from malloc (as the library's own forms end in the plain one) and every
// form of delete gives back with free: the library does the same, but AddressSanitizer replaces the
// forms left alone here and reports malloc against its operator delete as a mismatch. Neither the
// plain new nor the deletes are inlined, so the compiler sees neither free() meet a pointer from new
// nor operator delete meet a pointer from malloc.
[[gnu::noinline]] void* operator new(std::size_t n) {
    if (g_counting) ++g_allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    return ::operator new(n);
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    try {
        return ::operator new(n);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    return ::operator new(n, std::nothrow);
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p, const std::nothrow_t&) noexcept {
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

TEST(SteadyStateAllocationTest, MovingAndFadingSpritesAllocateNothingPerFrame) {
    Engine engine;
    GameObject::Create("camera")->AddComponent<Camera>();
    MeshPtr mesh = std::make_shared<const Mesh>(shapes::Circle(0.5f));
    std::vector<GameObject*> groups;
    std::vector<SpriteRenderer*> sprites;
    for (int g = 0; g < 5; ++g) {
        groups.push_back(GameObject::Create("group"));
        for (int i = 0; i < 20; ++i) {
            auto* s = GameObject::Create("sprite", groups.back())->AddComponent<SpriteRenderer>();
            s->SetMesh(mesh);
            s->SetSortingOrder(i % 3);
            sprites.push_back(s);
        }
    }
    Tween::DoColor(sprites[0], Color::Clear(), 100);
    auto frame = [&](int i) {
        // Moves, fades, re-orders and a sprite switched off and on: its slot is freed and taken again.
        groups[static_cast<size_t>(i % 5)]->transform()->SetLocalPosition({0.01f * i, 0, 0});
        sprites[7]->SetAlpha(i % 2 ? 0.0f : 1.0f);
        sprites[9]->SetSortingOrder(i % 4);
        sprites[11]->SetEnabled(i % 3 != 0);
        engine.Frame(1 / 60.0f);
    };
    for (int i = 0; i < 10; ++i) frame(i);
    ASSERT_GT(engine.renderList().ordered().size(), 90u);

    g_allocations = 0;
    g_counting = true;
    for (int i = 10; i < 130; ++i) {
        frame(i);
        engine.renderList().ordered();
    }
    g_counting = false;
    EXPECT_EQ(g_allocations.load(), 0);
}
