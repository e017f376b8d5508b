#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "engine/Time.h"
#include "framework/ui/Canvas.h"
#include "framework/ui/CanvasGroup.h"
#include "framework/ui/Image.h"
#include "framework/ui/RectTransform.h"
#include "framework/ui/UIConfetti.h"
#include "framework/ui/UIStyle.h"

using namespace pinfall;

namespace {

// Where the confetti's items are drawn (the first corner of each), in order.
std::vector<std::pair<float, float>> Pieces(Engine& e) {
    e.BuildRenderList();
    std::vector<std::pair<float, float>> out;
    for (const RenderItem* item : e.renderList().ordered())
        if (item->layer >= 1000 && item->kind == RenderItem::Kind::Mesh)
            out.push_back({item->toPixels.tx, item->toPixels.ty});
    return out;
}

}  // namespace

// A panel's confetti rains while the panel is shown, also over a held game clock (a panel opened
// over a frozen game), each strip one item of the confetti itself, with no object of its own.
TEST(UIConfettiTest, APanelsConfettiMovesWhileShownOnHeldTimeAsItemsOfItsOwn) {
    Engine engine;
    Canvas* canvas = ui_style::MakeCanvas(nullptr, "canvas", 0);
    RectTransform* area = CreateUIObject("Confetti", canvas->gameObject());
    area->SetSize({800, 360});
    auto* confetti = area->gameObject()->AddComponent<UIConfetti>();
    confetti->count = 12;
    confetti->duration = UIConfetti::kEndless;
    confetti->startInside = true;
    confetti->fallMin = 70;
    confetti->fallMax = 140;
    confetti->playOnEnable = true;
    confetti->seed = 77;
    area->gameObject()->SetActive(false);
    engine.Frame(1.0f / 60);
    EXPECT_TRUE(Pieces(engine).empty()) << "nothing shows while the panel is hidden";

    Time::setTimeScale(0);
    area->gameObject()->SetActive(true);
    engine.Frame(1.0f / 60);
    const auto first = Pieces(engine);
    EXPECT_EQ(first.size(), 12u);
    EXPECT_EQ(area->gameObject()->children().size(), 0u);
    std::set<std::pair<float, float>> seen(first.begin(), first.end());
    // Ten seconds of frames: every piece keeps moving, and keeps coming back in at the top.
    for (int i = 0; i < 600; ++i) {
        engine.Frame(1.0f / 60);
        const auto now = Pieces(engine);
        ASSERT_EQ(now.size(), 12u) << "frame " << i;
        if (i % 60 == 59) {
            for (size_t k = 0; k < now.size(); ++k)
                EXPECT_EQ(seen.count(now[k]), 0u) << "piece " << k << " stood still";
            seen.insert(now.begin(), now.end());
        }
    }
    EXPECT_TRUE(confetti->IsPlaying());

    // Shown again, the same seed starts the same scatter.
    area->gameObject()->SetActive(false);
    area->gameObject()->SetActive(true);
    engine.Frame(1.0f / 60);
    EXPECT_EQ(Pieces(engine), first);
}

// Raining confetti does not make its canvas walk its page again: the page's items are kept and the
// strips are added afresh each frame between the items drawn before and after them (and the frame's
// picture changes with them); a change to the page still shows.
TEST(UIConfettiTest, RainingConfettiKeepsThePageAroundItAndDrawsBetweenItsItems) {
    Engine engine;
    Canvas* canvas = ui_style::MakeCanvas(nullptr, "canvas", 0);
    auto* group = canvas->gameObject()->AddComponent<CanvasGroup>();
    ui_style::MakeImage(canvas->gameObject(), "Back", {900, 900}, Color::FromHex("#102030"));
    RectTransform* area = CreateUIObject("Confetti", canvas->gameObject());
    area->SetSize({800, 800});
    auto* confetti = area->gameObject()->AddComponent<UIConfetti>();
    confetti->count = 10;
    confetti->duration = UIConfetti::kEndless;
    confetti->startInside = true;
    Image* front = ui_style::MakeImage(canvas->gameObject(), "Front", {100, 100}, Color::FromHex("#C0FFEE"));
    confetti->Play(5);
    auto items = [&] {
        engine.Frame(1.0f / 60);
        engine.BuildRenderList();
        std::vector<const RenderItem*> ui;
        for (const RenderItem* item : engine.renderList().ordered())
            if (item->layer >= 1000) ui.push_back(item);
        return ui;
    };
    items();
    const std::uint64_t walks = Canvas::drawWalks();
    float lastY = 0;
    std::uint64_t lastDigest = 0;
    for (int i = 0; i < 30; ++i) {
        const auto now = items();
        EXPECT_NE(engine.renderList().Digest(), lastDigest) << "the picture changes, frame " << i;
        lastDigest = engine.renderList().Digest();
        ASSERT_EQ(now.size(), 12u) << "frame " << i;
        EXPECT_EQ(now.front()->color, Color::FromHex("#102030"));
        EXPECT_EQ(now.back()->color, Color::FromHex("#C0FFEE"));
        EXPECT_NE(now[1]->toPixels.ty, lastY) << "the first strip moves, frame " << i;
        lastY = now[1]->toPixels.ty;
    }
    EXPECT_EQ(Canvas::drawWalks(), walks);

    group->alpha = 0.5f;
    front->SetColor(Color::FromHex("#FFEE00"));
    const auto faded = items();
    ASSERT_EQ(faded.size(), 12u);
    EXPECT_EQ(Canvas::drawWalks(), walks + 1);
    for (const RenderItem* item : faded) EXPECT_NEAR(item->color.a, 0.5f, 1e-6f);
    EXPECT_EQ(faded.back()->color, Color::FromHex("#FFEE00").WithAlpha(0.5f));

    // Stopped, the strips go and the page stays.
    confetti->Stop();
    EXPECT_EQ(items().size(), 2u);
}
