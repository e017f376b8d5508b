#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/Engine.h"
#include "framework/ui/Canvas.h"
#include "framework/ui/CanvasGroup.h"
#include "framework/ui/Image.h"
#include "framework/ui/LayoutGroup.h"
#include "framework/ui/RectTransform.h"
#include "framework/ui/SafeArea.h"
#include "framework/ui/ScrollView.h"
#include "framework/ui/Text.h"
#include "framework/ui/UIStyle.h"

using namespace pinfall;

namespace {

Canvas* RootCanvas(const char* name = "canvas", int sortOrder = 0) {
    return ui_style::MakeCanvas(nullptr, name, sortOrder);
}

Image* Box(GameObject* parent, Vec2 size, Vec2 pos, Color c = Color::White()) {
    Image* img = ui_style::MakeImage(parent, "box", size, c);
    img->rectTransform()->SetAnchoredPosition(pos);
    return img;
}

std::vector<const RenderItem*> UIItems(Engine& e) {
    e.BuildRenderList();
    std::vector<const RenderItem*> out;
    for (const RenderItem* item : e.renderList().ordered())
        if (item->layer >= 1000) out.push_back(item);
    return out;
}

void ExpectRect(Rect a, Rect b) {
    EXPECT_NEAR(a.x, b.x, 1e-2f);
    EXPECT_NEAR(a.y, b.y, 1e-2f);
    EXPECT_NEAR(a.w, b.w, 1e-2f);
    EXPECT_NEAR(a.h, b.h, 1e-2f);
}

}  // namespace

TEST(CanvasTest, ScalesFromTheReferenceCanvasLikeAPhone) {
    struct Case {
        int w, h;
        float scale;
        Vec2 size;
    } cases[] = {
        {1080, 1920, 1.0f, {1080, 1920}},
        {720, 1280, 2.0f / 3, {1080, 1920}},
        {1080, 2400, 1.0f, {1080, 2400}},                             // tall phone: more height
        {1536, 2048, 2048.0f / 1920, {1536 * 1920.0f / 2048, 1920}},  // tablet: more width
    };
    for (auto& c : cases) {
        Engine engine;
        engine.screenWidth = c.w;
        engine.screenHeight = c.h;
        Canvas* canvas = RootCanvas();
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-5f) << c.w << "x" << c.h;
        EXPECT_NEAR(canvas->canvasSize().x, c.size.x, 1e-2f);
        EXPECT_NEAR(canvas->canvasSize().y, c.size.y, 1e-2f);
        // A bar pinned to the top, full width, 200 high, lands on the top 200 canvas units.
        auto* bar = CreateUIObject("bar", canvas->gameObject());
        bar->SetAnchors({0, 1}, {1, 1});
        bar->SetPivot({0.5f, 1});
        bar->SetSizeDelta({0, 200});
        bar->gameObject()->AddComponent<Image>();
        auto items = UIItems(engine);
        ASSERT_EQ(items.size(), 1u);
        Rect px = PixelBounds(items[0]->toPixels, items[0]->mesh->bounds);
        ExpectRect(px, {0, 0, static_cast<float>(c.w), 200 * c.scale});
    }
}

TEST(CanvasTest, AnchorsPivotAndWorldCorners) {
    Engine engine;
    Canvas* canvas = RootCanvas();
    auto* panel = CreateUIObject("panel", canvas->gameObject());
    panel->SetSize({600, 400});
    panel->SetAnchoredPosition({100, -200});
    auto* corner = CreateUIObject("corner", panel->gameObject());
    corner->SetAnchors({1, 1}, {1, 1});
    corner->SetPivot({1, 1});
    corner->SetSize({50, 50});
    // Panel centred at (540 + 100, 960 - 200); the child sits in its top-right corner.
    ExpectRect(panel->WorldRect(), {340, 560, 600, 400});
    ExpectRect(corner->WorldRect(), {890, 910, 50, 50});
    // Resizing the parent keeps the anchored child in its corner.
    panel->SetSize({800, 400});
    ExpectRect(corner->WorldRect(), {990, 910, 50, 50});
    // Moving the Transform directly moves the anchored position with it.
    panel->transform()->SetPosition({540, 960, 0});
    EXPECT_EQ(panel->anchoredPosition(), (Vec2{0, 0}));
    // Scale and rotation come from the Transform.
    panel->transform()->SetLocalScale({0.5f, 0.5f, 1});
    ExpectRect(panel->WorldRect(), {340, 860, 400, 200});
    panel->transform()->SetLocalEulerAngles({0, 0, 90});
    ExpectRect(panel->WorldRect(), {440, 760, 200, 400});
}

// Rectangles are kept between changes: a stretched child follows its parent's new size, a new
// parent, and a parent added under it later.
TEST(CanvasTest, KeptRectanglesFollowParentsAndTheirSizes) {
    Engine engine;
    Canvas* canvas = RootCanvas();
    auto* a = CreateUIObject("a", canvas->gameObject());
    a->SetSize({600, 400});
    auto* b = CreateUIObject("b", canvas->gameObject());
    b->SetSize({200, 100});
    auto* child = CreateUIObject("child", a->gameObject());
    child->Stretch();
    EXPECT_EQ(child->size(), (Vec2{600, 400}));
    a->SetSize({300, 400});
    EXPECT_EQ(child->size(), (Vec2{300, 400}));
    child->gameObject()->SetParent(b->gameObject());
    EXPECT_EQ(child->size(), (Vec2{200, 100}));
    child->gameObject()->SetParent(nullptr);
    EXPECT_EQ(child->size(), (Vec2{0, 0}));
    auto* plain = GameObject::Create("plain");
    child->gameObject()->SetParent(plain);
    EXPECT_EQ(child->size(), (Vec2{0, 0}));
    EnsureRect(plain)->SetSizeDelta({50, 60});
    EXPECT_EQ(child->size(), (Vec2{50, 60}));
}

// A canvas hands in the items of its last walk while nothing changed, and walks again after any
// change that shows, including public fields written directly.
TEST(CanvasTest, KeepsItsItemsUntilSomethingTheyShowChanges) {
    Engine engine;
    Canvas* canvas = RootCanvas();
    auto* group = CreateUIObject("group", canvas->gameObject())->gameObject()->AddComponent<CanvasGroup>();
    Image* box = Box(group->gameObject(), {100, 100}, {0, 0});
    Text* label = ui_style::MakeText(group->gameObject(), "1", 40, {200, 60});
    UIItems(engine);
    std::uint64_t walks = Canvas::drawWalks();
    UIItems(engine);
    UIItems(engine);
    EXPECT_EQ(Canvas::drawWalks(), walks);

    auto items = [&] { return UIItems(engine); };
    struct Case {
        const char* what;
        std::function<void()> change;
        std::function<void(const std::vector<const RenderItem*>&)> check;
    };
    std::vector<Case> cases = {
        {"group alpha", [&] { group->alpha = 0.5f; },
         [](auto& it) { EXPECT_FLOAT_EQ(it[0]->color.a, 0.5f); }},
        {"tint",
         [&] {
             box->tint = Color{1, 0, 0, 1};
         },
         [](auto& it) { EXPECT_FLOAT_EQ(it[0]->color.g, 0); }},
        {"text", [&] { label->SetText("2"); }, [](auto& it) { EXPECT_EQ((*it[1]->runs)[0].text, "2"); }},
        {"move",
         [&] {
             box->rectTransform()->SetAnchoredPosition({30, 0});
         },
         [](auto& it) { EXPECT_NEAR(it[0]->toPixels.tx, 570 * DefaultCanvasScale(), 0.01f); }},
        {"hide", [&] { label->gameObject()->SetActive(false); }, [](auto& it) { EXPECT_EQ(it.size(), 1u); }},
        {"resize",
         [&] {
             box->rectTransform()->SetSize({10, 10});
         },
         [](auto&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        walks = Canvas::drawWalks();
        c.change();
        auto it = items();
        EXPECT_EQ(Canvas::drawWalks(), walks + 1);
        c.check(it);
    }
}

TEST(CanvasTest, ChangesOutsideItsBranchKeepItsItems) {
    Engine engine;
    GameObject* holder = GameObject::Create("holder");
    Canvas* canvas = ui_style::MakeCanvas(holder, "canvas", 0);
    Box(canvas->gameObject(), {100, 100}, {0, 0});
    GameObject* board = GameObject::Create("board");
    UIItems(engine);
    const std::uint64_t walks = Canvas::drawWalks();
    // A board changing under a canvas's feet: objects made, hidden, moved between parents, destroyed.
    GameObject* plank = GameObject::Create("plank", board);
    plank->SetActive(false);
    plank->SetParent(nullptr);
    GameObject::DestroyImmediate(plank);
    EXPECT_EQ(UIItems(engine).size(), 1u);
    EXPECT_EQ(Canvas::drawWalks(), walks);

    // Groups on the objects above it still count.
    auto* group = holder->AddComponent<CanvasGroup>();
    group->alpha = 0.25f;
    auto items = UIItems(engine);
    EXPECT_EQ(Canvas::drawWalks(), walks + 1);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_FLOAT_EQ(items[0]->color.a, 0.25f);
    group->SetEnabled(false);
    items = UIItems(engine);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_FLOAT_EQ(items[0]->color.a, 1.0f);
}

TEST(CanvasTest, DrawsInHierarchyOrderOnItsLayer) {
    Engine engine;
    // Created first but sorted higher: its items must still come last.
    Canvas* high = RootCanvas("high", 5);
    Canvas* low = RootCanvas("low", 0);
    Canvas* lowToo = RootCanvas("low too", 0);
    Box(high->gameObject(), {10, 10}, {0, 0});
    Image* a = Box(low->gameObject(), {20, 20}, {0, 0});
    Box(a->gameObject(), {30, 30}, {0, 0});
    Image* c = Box(low->gameObject(), {40, 40}, {0, 0});
    Box(lowToo->gameObject(), {50, 50}, {0, 0});
    // Each box has its own width, so the draw order reads off the mesh widths.
    auto widths = [&] {
        std::vector<int> out;
        auto items = UIItems(engine);
        for (auto* item : items) out.push_back(static_cast<int>(item->mesh->bounds.w + 0.5f));
        return out;
    };
    // Parents before children, siblings in order, canvases of one sort order in the order they came.
    EXPECT_EQ(widths(), (std::vector<int>{20, 30, 40, 50, 10}));
    auto items = UIItems(engine);
    EXPECT_EQ(items.front()->layer, 1000);
    EXPECT_EQ(items.back()->layer, 1005);
    c->transform()->SetAsFirstSibling();
    EXPECT_EQ(widths(), (std::vector<int>{40, 20, 30, 50, 10}));
}

TEST(CanvasTest, GroupsNestedCanvasesAndClipping) {
    Engine engine;
    Canvas* canvas = RootCanvas();
    auto* groupObj = CreateUIObject("group", canvas->gameObject());
    groupObj->Stretch();
    auto* group = groupObj->gameObject()->AddComponent<CanvasGroup>();
    group->alpha = 0.5f;
    Box(groupObj->gameObject(), {100, 100}, {0, 0}, Color{1, 1, 1, 0.8f});
    // A page with its own canvas: disabling the canvas hides the branch.
    Canvas* page = ui_style::MakeCanvas(canvas->gameObject(), "page");
    Box(page->gameObject(), {100, 100}, {0, 0});
    auto items = UIItems(engine);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_FLOAT_EQ(items[0]->color.a, 0.4f);
    page->SetEnabled(false);
    EXPECT_EQ(UIItems(engine).size(), 1u);
    group->alpha = 0;
    EXPECT_EQ(UIItems(engine).size(), 0u) << "invisible graphics are not drawn";
    group->alpha = 1;
    page->SetEnabled(true);

    // A scroll view clips its content to the viewport.
    auto* view = CreateUIObject("view", canvas->gameObject());
    view->SetSize({400, 200});
    auto* scroll = view->gameObject()->AddComponent<ScrollView>();
    auto* content = CreateUIObject("content", view->gameObject());
    content->SetSize({1000, 200});
    scroll->content = content;
    Box(content->gameObject(), {1000, 200}, {0, 0});
    items = UIItems(engine);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_TRUE(items[2]->clip);
    ExpectRect(items[2]->clipRect, {340, 860, 400, 200});

    // Looks and places changed, the tree did not: the canvas walks what it met last time again.
    // Its items are those of a walk from scratch, which a change to the tree brings about.
    group->alpha = 0.7f;
    content->SetAnchoredPosition({-120, 0});
    view->SetSize({300, 200});
    auto copy = [](const std::vector<const RenderItem*>& from) {
        std::vector<RenderItem> out;
        for (const RenderItem* item : from) out.push_back(*item);
        return out;
    };
    const std::uint64_t walks = Canvas::drawWalks();
    std::vector<RenderItem> rewalked = copy(UIItems(engine));
    EXPECT_EQ(Canvas::drawWalks(), walks + 1);
    GameObject::DestroyImmediate(CreateUIObject("passing", canvas->gameObject())->gameObject());
    std::vector<RenderItem> walked = copy(UIItems(engine));
    ASSERT_EQ(rewalked.size(), walked.size());
    for (size_t i = 0; i < walked.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rewalked[i].color, walked[i].color);
        EXPECT_EQ(rewalked[i].order, walked[i].order);
        EXPECT_EQ(rewalked[i].mesh, walked[i].mesh);
        EXPECT_EQ(rewalked[i].clip, walked[i].clip);
        ExpectRect(rewalked[i].clipRect, walked[i].clipRect);
        EXPECT_FLOAT_EQ(rewalked[i].toPixels.tx, walked[i].toPixels.tx);
        EXPECT_FLOAT_EQ(rewalked[i].toPixels.ty, walked[i].toPixels.ty);
    }
    EXPECT_FLOAT_EQ(walked[0].color.a, 0.56f);
    ExpectRect(walked[2].clipRect, {390, 860, 300, 200});
}

TEST(CanvasTest, FillAmountShowsPartOfAnImage) {
    Engine engine;
    Canvas* canvas = RootCanvas();
    Image* bar = Box(canvas->gameObject(), {400, 50}, {0, 0});
    bar->fillMethod = FillMethod::Horizontal;
    bar->SetFillAmount(0.25f);
    auto items = UIItems(engine);
    ASSERT_EQ(items.size(), 1u);
    ASSERT_TRUE(items[0]->clip);
    ExpectRect(items[0]->clipRect, {340, 935, 100, 50});
    bar->fillFromEnd = true;
    items = UIItems(engine);
    ExpectRect(items[0]->clipRect, {640, 935, 100, 50});
    bar->SetFillAmount(0);
    EXPECT_TRUE(UIItems(engine).empty());
    // A radial fill draws a pie slice: a quarter covers one quadrant of the circle.
    Image* clock = Box(canvas->gameObject(), {200, 200}, {0, 0});
    clock->shape = ImageShape::Circle;
    clock->fillMethod = FillMethod::Radial;
    clock->SetFillAmount(0.25f);
    items = UIItems(engine);
    ASSERT_EQ(items.size(), 1u);
    Rect b = items[0]->mesh->bounds;
    EXPECT_NEAR(b.x, 0, 1e-3f);
    EXPECT_NEAR(b.y, 0, 1e-3f);
    EXPECT_NEAR(b.w, 100, 0.5f);
    EXPECT_NEAR(b.h, 100, 0.5f);
}

TEST(CanvasTest, TextItemsCarryRunsFontSizeAndBox) {
    Engine engine;
    engine.screenWidth = 540;
    engine.screenHeight = 960;  // half the reference: everything halves
    Canvas* canvas = RootCanvas();
    Text* t =
        ui_style::MakeText(canvas->gameObject(), "<color=#F94144>Tap</color> to unscrew!", 60, {800, 120});
    t->hAlign = HAlign::Left;
    t->transform()->SetLocalScale({2, 2, 1});
    auto items = UIItems(engine);
    ASSERT_EQ(items.size(), 1u);
    const RenderItem& item = *items[0];
    EXPECT_EQ(item.kind, RenderItem::Kind::Text);
    ASSERT_NE(item.runs, nullptr);
    ASSERT_EQ(item.runs->size(), 2u);
    EXPECT_EQ((*item.runs)[0].color, Color::FromHex("#F94144"));
    EXPECT_NEAR(item.fontPixels, 60, 1e-3f);  // 60 units × 0.5 px per unit × scale 2
    ExpectRect(item.box, {-130, 420, 800, 120});
    EXPECT_EQ(item.hAlign, HAlign::Left);
    EXPECT_TRUE(item.shadow);
}

TEST(CanvasTest, SafeAreaAnchorsRegisteredRects) {
    Engine engine;
    Canvas* canvas = RootCanvas();
    auto* safe = CreateUIObject("safe", canvas->gameObject());
    SafeArea::SetSafeRect({0, 100, 1080, 1720});  // a notch at the top, a bar at the bottom
    SafeArea::Register(safe);
    ExpectRect(safe->WorldRect(), {0, 100, 1080, 1720});
    // A change of screen size applies again on the next draw.
    engine.screenWidth = 540;
    engine.screenHeight = 960;
    SafeArea::SetSafeRect({});
    engine.BuildRenderList();
    ExpectRect(safe->WorldRect(), {0, 0, 1080, 1920});
    EXPECT_TRUE(SafeArea::IsRegistered(safe));
    GameObject::DestroyImmediate(safe->gameObject());
    EXPECT_FALSE(SafeArea::IsRegistered(safe)) << "a destroyed rectangle leaves the registry";
    EXPECT_EQ(SafeArea::safeRect(), (Rect{0, 0, 540, 960}));
}

namespace {
// A 600 × 100 row at the canvas centre, its children aligned middle-left.
HorizontalLayoutGroup* Row(Canvas* canvas) {
    auto* row = CreateUIObject("row", canvas->gameObject());
    row->SetSize({600, 100});
    auto* h = row->gameObject()->AddComponent<HorizontalLayoutGroup>();
    h->childAlignment = LayoutAlign::MiddleLeft;
    return h;
}
}  // namespace

TEST(LayoutTest, KeptCanvasItemsFollowLayoutSettings) {
    Engine engine;
    HorizontalLayoutGroup* h = Row(RootCanvas());
    Image* first = Box(h->gameObject(), {50, 40}, {0, 0});
    Box(h->gameObject(), {50, 40}, {0, 0});
    auto secondX = [&] {
        auto items = UIItems(engine);
        return items.empty() ? 0.0f : items.back()->toPixels.tx;
    };
    const float s = DefaultCanvasScale();
    const float at = secondX();
    EXPECT_FLOAT_EQ(secondX(), at);
    // Settings are plain fields: the next frame still finds them changed.
    h->spacing = 10;
    EXPECT_NEAR(secondX(), at + 10 * s, 0.01f);
    h->padding.left = 20;
    EXPECT_NEAR(secondX(), at + 30 * s, 0.01f);
    first->gameObject()->AddComponent<LayoutElement>()->SetIgnoreLayout(true);
    EXPECT_NEAR(secondX(), at - 30 * s, 0.01f);
}

TEST(LayoutTest, HorizontalRowAndGridPlaceActiveChildren) {
    Engine engine;
    Canvas* canvas = RootCanvas();
    HorizontalLayoutGroup* h = Row(canvas);
    h->spacing = 10;
    h->padding.left = 20;
    std::vector<RectTransform*> kids;
    for (float w : {50.0f, 80.0f, 30.0f})
        kids.push_back(Box(h->gameObject(), {w, 40}, {0, 0})->rectTransform());
    kids[1]->gameObject()->SetActive(false);
    h->Apply();
    // Row spans x 240..840 in the world; the inactive child leaves no gap.
    ExpectRect(kids[0]->WorldRect(), {260, 940, 50, 40});
    ExpectRect(kids[2]->WorldRect(), {320, 940, 30, 40});
    h->childAlignment = LayoutAlign::MiddleCenter;
    h->Apply();
    ExpectRect(kids[0]->WorldRect(), {240 + 20 + (580 - 90) / 2.0f, 940, 50, 40});

    auto* gridObj = CreateUIObject("grid", canvas->gameObject());
    gridObj->SetSize({1000, 500});
    auto* g = gridObj->gameObject()->AddComponent<GridLayoutGroup>();
    g->cellSize = {100, 100};
    g->spacing = {10, 20};
    g->constraint = GridLayoutGroup::Constraint::FixedRowCount;
    g->constraintCount = 2;
    g->startAxis = GridLayoutGroup::Axis::Vertical;
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 5; ++i)
        cells.push_back(Box(gridObj->gameObject(), {10, 10}, {0, 0})->rectTransform());
    g->Apply();
    int cols = 0, rows = 0;
    g->GridSize(5, cols, rows);
    EXPECT_EQ(cols, 3);
    EXPECT_EQ(rows, 2);
    // Column by column from the top-left: cell 3 is the second of the second column.
    float left = 40, top = 1210;
    ExpectRect(cells[0]->WorldRect(), {left, top - 100, 100, 100});
    ExpectRect(cells[3]->WorldRect(), {left + 110, top - 220, 100, 100});
    EXPECT_EQ(g->PreferredSize(), (Vec2{320, 220}));
}
