#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "framework/ui/Button.h"
#include "framework/ui/Canvas.h"
#include "framework/ui/CanvasGroup.h"
#include "framework/ui/Image.h"
#include "framework/ui/RectTransform.h"
#include "framework/ui/ScrollView.h"
#include "framework/ui/UIInput.h"
#include "framework/ui/UIStyle.h"

using namespace pinfall;

namespace {

// Two buttons overlapping at the screen centre on one canvas, and the clicks they got.
struct ButtonFixture : ::testing::Test {
    Engine engine;
    Canvas* canvas = ui_style::MakeCanvas(nullptr, "canvas");
    std::vector<std::string> clicks;
    Vec2 centre{540, 960};  // screen pixels, origin bottom-left

    Button* MakeButton(GameObject* parent, const std::string& name, Vec2 size = {300, 300}) {
        auto b = ui_style::MakeButton(parent, name, ButtonStyle::Blue, size);
        b.button->AddListener([this, name] { clicks.push_back(name); });
        return b.button;
    }
    void Tap(Vec2 p) {
        engine.input.FeedTap(p);
        engine.Frame(1 / 60.0f);
    }
};

}  // namespace

TEST_F(ButtonFixture, TheTopmostElementTakesTheTap) {
    Button* below = MakeButton(canvas->gameObject(), "below");
    Button* above = MakeButton(canvas->gameObject(), "above");
    Tap(centre);
    EXPECT_EQ(clicks, (std::vector<std::string>{"above"})) << "later siblings draw on top";

    above->transform()->SetAsFirstSibling();
    Tap(centre);
    EXPECT_EQ(clicks.back(), "below");

    // A plain panel drawn over both blocks the tap; the board would be blocked too.
    Image* panel = ui_style::MakeImage(canvas->gameObject(), "panel", {400, 400}, Color{0, 0, 0, 0});
    Tap(centre);
    EXPECT_EQ(clicks.size(), 2u);
    EXPECT_TRUE(UIInput::IsPointerOverUI(centre));
    EXPECT_FALSE(UIInput::IsPointerOverUI({10, 10}));
    panel->raycastTarget = false;
    Tap(centre);
    EXPECT_EQ(clicks.back(), "below");

    // A higher canvas wins even when it was made earlier than the one below it... and only where
    // it has something.
    Canvas* popup = ui_style::MakeCanvas(nullptr, "popup", 10);
    MakeButton(popup->gameObject(), "popup", {100, 100});
    Tap(centre);
    EXPECT_EQ(clicks.back(), "popup");
    Tap(centre + Vec2{120, 0});
    EXPECT_EQ(clicks.back(), "below");
    (void)below;
}

TEST_F(ButtonFixture, InteractabilityAndGroups) {
    Button* below = MakeButton(canvas->gameObject(), "below");
    auto* groupObj = CreateUIObject("group", canvas->gameObject());
    auto* group = groupObj->gameObject()->AddComponent<CanvasGroup>();
    Button* above = MakeButton(groupObj->gameObject(), "above");

    // A button that cannot be used still covers what lies under it.
    above->SetInteractable(false);
    Tap(centre);
    EXPECT_TRUE(clicks.empty());
    above->SetInteractable(true);
    group->interactable = false;
    Tap(centre);
    EXPECT_TRUE(clicks.empty());
    EXPECT_FALSE(UIInput::Raycast(centre).button);

    // A group that lets taps through: the button below gets it.
    group->interactable = true;
    group->blocksRaycasts = false;
    Tap(centre);
    EXPECT_EQ(clicks, (std::vector<std::string>{"below"}));

    // Hidden by a pop-out (scale 0) or deactivated: not there for taps.
    group->blocksRaycasts = true;
    above->transform()->SetLocalScale({0, 0, 0});
    Tap(centre);
    EXPECT_EQ(clicks.back(), "below");
    above->transform()->SetLocalScale({1, 1, 1});
    above->gameObject()->SetActive(false);
    Tap(centre);
    EXPECT_EQ(clicks.size(), 3u);
    EXPECT_EQ(clicks.back(), "below");
    (void)below;
}

TEST_F(ButtonFixture, OnePressGivesOneClickOnRelease) {
    MakeButton(canvas->gameObject(), "b");
    // Press, hold over several frames, release: one click, on the release frame.
    engine.input.FeedPoint(centre);
    engine.input.FeedPress();
    engine.Frame(1 / 60.0f);
    engine.Frame(1 / 60.0f);
    EXPECT_TRUE(clicks.empty());
    engine.input.FeedRelease();
    engine.Frame(1 / 60.0f);
    EXPECT_EQ(clicks.size(), 1u);
    engine.Frame(1 / 60.0f);
    EXPECT_EQ(clicks.size(), 1u);

    // Released away from the button: no click. Pressed elsewhere and released on it: no click.
    engine.input.FeedPoint(centre);
    engine.input.FeedPress();
    engine.Frame(1 / 60.0f);
    engine.input.FeedPoint({20, 20});
    engine.input.FeedRelease();
    engine.Frame(1 / 60.0f);
    engine.input.FeedPoint({20, 20});
    engine.input.FeedPress();
    engine.Frame(1 / 60.0f);
    engine.input.FeedPoint(centre);
    engine.input.FeedRelease();
    engine.Frame(1 / 60.0f);
    EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(ButtonFixture, DraggingAScrollViewMovesItAndDoesNotClick) {
    auto* view = CreateUIObject("view", canvas->gameObject());
    view->SetSize({600, 300});
    // A clear background so the whole viewport can be dragged, not only its cells.
    view->gameObject()->AddComponent<Image>()->SetColor(Color::Clear());
    auto* scroll = view->gameObject()->AddComponent<ScrollView>();
    scroll->inertia = false;
    auto* content = CreateUIObject("content", view->gameObject());
    content->SetAnchors({0, 0.5f}, {0, 0.5f});
    content->SetPivot({0, 0.5f});
    content->SetSize({1500, 300});
    scroll->content = content;
    // The cell sits under the screen centre, where the drag starts.
    MakeButton(content->gameObject(), "cell", {300, 300})
        ->GetComponent<RectTransform>()
        ->SetAnchoredPosition({-450, 0});
    EXPECT_EQ(scroll->normalizedPosition().x, 0.0f);

    // Drag left by 400 px over a few frames, starting on the cell.
    engine.input.FeedPoint(centre);
    engine.input.FeedPress();
    engine.Frame(1 / 60.0f);
    for (int i = 1; i <= 4; ++i) {
        engine.input.FeedPoint(centre - Vec2{100.0f * i, 0});
        engine.Frame(1 / 60.0f);
    }
    engine.input.FeedRelease();
    engine.Frame(1 / 60.0f);
    EXPECT_TRUE(clicks.empty()) << "a drag is not a tap";
    EXPECT_NEAR(scroll->normalizedPosition().x, 400.0f / 900, 1e-3f);

    // Content never leaves a gap: a long drag (from an empty spot) stops at the end.
    engine.input.FeedPoint(centre);
    engine.input.FeedPress();
    engine.Frame(1 / 60.0f);
    engine.input.FeedPoint(centre - Vec2{2000, 0});
    engine.Frame(1 / 60.0f);
    engine.input.FeedRelease();
    engine.Frame(1 / 60.0f);
    EXPECT_NEAR(scroll->normalizedPosition().x, 1.0f, 1e-4f);
    scroll->SetNormalizedPosition({0, 0});
    EXPECT_NEAR(content->WorldRect().x, view->WorldRect().x, 1e-3f);
}

// Hit tests follow what changed since the last one, also when nothing was added or removed: a button
// moved or resized, a graphic switched off or on, one added to an object already there, a nested
// canvas that starts drawing itself.
TEST_F(ButtonFixture, ATapFindsWhatIsThereNowAfterEveryKindOfChange) {
    Button* below = MakeButton(canvas->gameObject(), "below");
    Button* above = MakeButton(canvas->gameObject(), "above");
    auto* holder = CreateUIObject("holder", canvas->gameObject());
    holder->SetSize({200, 200});
    auto hitName = [&](Vec2 p) {
        UIHit hit = UIInput::Raycast(p);
        return hit.button ? hit.button->gameObject()->name() : std::string(hit.graphic ? "graphic" : "none");
    };
    ASSERT_EQ(hitName(centre), "Button above");
    ASSERT_EQ(hitName(centre), "Button above");
    auto* aboveRect = above->gameObject()->GetComponent<RectTransform>();
    // A plain picture over both, made last: drawn on top.
    Image* cover = ui_style::MakeImage(canvas->gameObject(), "cover", {100, 100}, Color{0, 0, 0, 0});
    ASSERT_EQ(hitName(centre), "graphic");
    struct Case {
        const char* what;
        std::function<void()> change;
        Vec2 at;
        const char* expect;
    };
    const std::vector<Case> cases = {
        {"graphic off", [&] { cover->SetEnabled(false); }, centre, "Button above"},
        {"graphic on", [&] { cover->SetEnabled(true); }, centre, "graphic"},
        {"graphic off again", [&] { cover->SetEnabled(false); }, centre, "Button above"},
        {"moved away",
         [&] {
             aboveRect->SetAnchoredPosition({400, 0});
         },
         centre, "Button below"},
        {"moved back",
         [&] {
             aboveRect->SetAnchoredPosition({0, 0});
         },
         centre, "Button above"},
        {"shrunk",
         [&] {
             aboveRect->SetSize({20, 20});
         },
         centre + Vec2{100, 0}, "Button below"},
        {"grown",
         [&] {
             aboveRect->SetSize({300, 300});
         },
         centre + Vec2{100, 0}, "Button above"},
        {"graphic added",
         [&] {
             holder->gameObject()->AddComponent<Image>()->SetColor(Color{0, 0, 0, 0});
         },
         centre, "graphic"},
        {"nested canvas drawing itself below",
         [&] {
             auto* nested = holder->gameObject()->AddComponent<Canvas>();
             nested->overrideSorting = true;
             nested->sortOrder = -5;
         },
         centre, "Button above"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        EXPECT_EQ(hitName(c.at), c.expect);
        EXPECT_EQ(hitName(c.at), c.expect) << "asked again";
    }
    (void)below;
}
