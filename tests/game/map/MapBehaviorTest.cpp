/*
 * Runs the level map in a small engine world and checks what a player sees, taps and drags, how
 * chunks are loaded and cleaned up, and how map content is read. A test sets the progress on the
 * pin first and then calls Show, which places the map by it. Input is fed to the engine and acted
 * on in the next Frame, and level clicks come back through a callback list into clicks. The
 * content tests at the end need no engine and call the loader directly.
 */
#include "game/map/MapBehavior.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "framework/pages/UIController.h"
#include "framework/services/AudioService.h"
#include "game/data/ContentError.h"
#include "game/data/ContentLoader.h"
#include "game/map/MapChunkBehavior.h"
#include "game/map/MapLevelBehavior.h"
#include "game/map/MapWidgets.h"

namespace pinfall {
namespace {

// A popup that is open until the test says otherwise.
struct TestPopup : IPopupWindow {
    bool open = true;
    bool IsOpened() const override { return open; }
};

class MapBehaviorTest : public ::testing::Test {
protected:
    void SetUp() override { Build(540, 960); }
    // The click list is reached without an instance and the subscriber captures this fixture, so
    // it has to be removed before the fixture goes; otherwise a later click could call into a
    // destroyed object.
    void TearDown() override { LevelClicks().Remove(clickSubscription); }

    static CallbackList<int>& LevelClicks() { return MapLevelAbstractBehavior::OnLevelClicked(); }

    void Build(int width, int height, bool adjustForWideScreens = true) {
        engine.screenWidth = width;
        engine.screenHeight = height;
        GameObject* cam = GameObject::Create("Main Camera");
        cam->transform()->SetPosition({0, 0, -10});
        // Half the visible height: 16 world units in all on 960 pixels, so one unit is 60 pixels
        // and 540 pixels show 9 units.
        cam->AddComponent<Camera>()->orthographicSize = 8;
        GameObject::Create("Audio")->AddComponent<AudioService>();
        GameObject::Create("UI")->AddComponent<UIController>()->Init();
        pin = GameObject::Create("Progress")->AddComponent<MapProgressPin>();
        pin->progress = {0, 100, false};
        auto data = std::make_shared<MapData>(LoadMapData(DefaultContentDir()));
        data->adjustForWideScreenes = adjustForWideScreens;
        map = GameObject::Create("Level Map")->AddComponent<MapBehavior>();
        map->data = data;
        clickSubscription = LevelClicks().Add([this](int level) { clicks.push_back(level); });
    }
    void Frames(float seconds) {
        // The small slack absorbs rounding in the summed steps, so that 0.6 s gives 36 frames and
        // not 37.
        for (float t = 0; t < seconds - 1e-4f; t += 1.0f / 60.0f) engine.Frame(1.0f / 60.0f);
    }
    Vec2 ScreenOf(MapLevelBehavior* slot) {
        return Camera::main()->WorldToScreen(slot->button->transform()->position().xy());
    }
    void Tap(Vec2 screen) {
        engine.input.FeedTap(screen);
        engine.Frame(1.0f / 60.0f);
    }
    // Reports a missing slot but still returns null, since a fatal assertion cannot be used in a
    // function that returns a value. Ask only for ids near the part of the map on show, or check
    // the result as the first test does.
    MapLevelBehavior* Level(int id) {
        MapLevelBehavior* slot = map->FindLevel(id);
        EXPECT_NE(slot, nullptr) << "level " << id << " is not on a loaded chunk";
        return slot;
    }
    int ChunkObjects() const {
        int n = 0;
        for (const auto& child : map->gameObject()->children()) n += !child->destroyed();
        return n;
    }

    Engine engine;
    MapProgressPin* pin = nullptr;
    MapBehavior* map = nullptr;
    std::vector<int> clicks;
    int clickSubscription = 0;
};

TEST_F(MapBehaviorTest, ANewPlayerSeesLevelOneCurrentAndLaterLevelsClosed) {
    map->Show();
    engine.Frame(1.0f / 60.0f);
    MapLevelBehavior* first = Level(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->look(), MapLevelBehavior::Look::Current);
    EXPECT_EQ(first->levelNumber->text(), "1");
    EXPECT_EQ(first->innerCircle->color(), first->reachedCircle);
    EXPECT_GT(first->visual->localScale().x, 1.0f);
    EXPECT_TRUE(first->button->enabled());
    int closed = 0;
    // Ids run from 0 and labels from 1. The loop ends at the first id without a slot on a loaded
    // chunk, so the minimum for closed below keeps the test from passing with nothing looked at.
    for (int id = 1; map->FindLevel(id); ++id, ++closed) {
        EXPECT_EQ(Level(id)->look(), MapLevelBehavior::Look::Closed) << "level " << id;
        EXPECT_EQ(Level(id)->innerCircle->color(), Level(id)->closedCircle);
        EXPECT_FALSE(Level(id)->button->enabled());
    }
    EXPECT_GE(closed, 8);
    EXPECT_EQ(map->LowestLoadedChunk()->ChunkId(), 0);
    EXPECT_TRUE(map->LowestLoadedChunk()->bottom->activeSelf());
}

TEST_F(MapBehaviorTest, LooksFollowTheReachedLevel) {
    pin->progress.maxLevelReached = 36;
    map->Show();
    EXPECT_EQ(Level(35)->look(), MapLevelBehavior::Look::Open);
    EXPECT_EQ(Level(35)->innerCircle->color(), Level(35)->openedCircle);
    EXPECT_EQ(Level(36)->look(), MapLevelBehavior::Look::Current);
    EXPECT_EQ(Level(36)->levelNumber->text(), "37");
    EXPECT_EQ(Level(37)->look(), MapLevelBehavior::Look::Closed);
    // The reached level opens 0.4 screen heights above the bottom edge.
    EXPECT_NEAR(ScreenOf(Level(36)).y / 960.0f, 0.4f, 1e-3f);
    for (MapChunkBehavior* chunk : map->LoadedChunks()) EXPECT_FALSE(chunk->bottom->activeSelf());
}

TEST_F(MapBehaviorTest, TappingAnOpenSlotRaisesItsLevelAndAClosedOneNothing) {
    pin->progress.maxLevelReached = 5;
    map->Show();
    engine.Frame(1.0f / 60.0f);
    // With level 5 reached, 3 is open and 5 is current, so both answer; 7 is closed and gives
    // neither a click nor a sound, hence two of each.
    Tap(ScreenOf(Level(3)));
    Tap(ScreenOf(Level(5)));
    Tap(ScreenOf(Level(7)));
    EXPECT_EQ(clicks, (std::vector<int>{3, 5}));
    EXPECT_EQ(engine.nullAudio().CountOf(AudioService::Clips().buttonSound.name), 2);

    // A press that turns into a drag is a scroll, not a tap.
    const Vec2 at = ScreenOf(Level(4));
    engine.input.FeedPoint(at);
    engine.input.FeedPress();
    engine.Frame(1.0f / 60.0f);
    engine.input.FeedPoint(at + Vec2{0, 80});
    engine.Frame(1.0f / 60.0f);
    engine.input.FeedRelease();
    engine.Frame(1.0f / 60.0f);
    EXPECT_EQ(clicks.size(), 2u);
}

TEST_F(MapBehaviorTest, ADragMovesTheMapWithThePointerUnlessAPopupIsOpen) {
    pin->progress = {300, 0, true};
    map->Show();
    const float start = ScreenOf(Level(300)).y;
    engine.input.FeedPoint({270, 400});
    engine.input.FeedPress();
    engine.Frame(1.0f / 60.0f);
    for (int i = 1; i <= 4; ++i) {
        engine.input.FeedPoint({270, 400 + 24.0f * static_cast<float>(i)});
        engine.Frame(1.0f / 60.0f);
    }
    EXPECT_NEAR(ScreenOf(Level(300)).y - start, 96, 0.5f);

    TestPopup popup;
    // The pointer is still pressed here: opening a popup has to drop the drag in progress, not
    // just refuse a new one, so the moves that follow leave the map exactly in place.
    UIController::OnPopupWindowOpened(&popup);
    EXPECT_FALSE(map->Scroller().isMouseDown());
    const float held = ScreenOf(Level(300)).y;
    for (int i = 1; i <= 4; ++i) {
        engine.input.FeedPoint({270, 500 + 24.0f * static_cast<float>(i)});
        engine.Frame(1.0f / 60.0f);
    }
    EXPECT_EQ(ScreenOf(Level(300)).y, held);
    UIController::OnPopupWindowClosed(&popup);
}

TEST_F(MapBehaviorTest, DisabledScrollIgnoresInputUntilEnabledAgain) {
    pin->progress = {300, 0, true};
    map->Show();
    MapBehavior::DisableScroll();
    const float start = ScreenOf(Level(300)).y;
    engine.input.FeedPoint({270, 400});
    engine.input.FeedPress();
    engine.Frame(1.0f / 60.0f);
    engine.input.FeedPoint({270, 480});
    engine.Frame(1.0f / 60.0f);
    EXPECT_EQ(ScreenOf(Level(300)).y, start);
    // Ends the held press while scrolling is still off, so that the tap below starts as a new
    // press after EnableScroll.
    engine.input.FeedRelease();
    engine.Frame(1.0f / 60.0f);

    MapBehavior::EnableScroll();
    Tap(ScreenOf(Level(300)));
    EXPECT_EQ(clicks, std::vector<int>{300});
}

TEST_F(MapBehaviorTest, ShowingAgainDuringTheCleanUpKeepsTheNewChunks) {
    pin->progress.maxLevelReached = 9;  // between two chunks
    map->Show();
    const size_t shown = map->LoadedChunks().size();
    // With a single chunk the clean-up would be over after its first step, leaving nothing for the
    // second Show to run into.
    ASSERT_GE(shown, 2u);
    map->Hide();
    EXPECT_TRUE(map->LoadedChunks().empty());
    for (const auto& child : map->gameObject()->children()) EXPECT_FALSE(child->activeSelf());
    Frames(0.6f);  // the clean-up has removed one chunk and keeps going
    EXPECT_EQ(map->ChunksAwaitingCleanup(), static_cast<int>(shown) - 1);

    pin->progress.maxLevelReached = 3;
    map->Show();
    // Show fills a new list while old chunks still wait for removal. After 3 s the old ones must
    // be gone and these same pointers still loaded; a clean-up that went through all of the map's
    // children would take them too.
    std::vector<MapChunkBehavior*> fresh = map->LoadedChunks();
    Frames(3.0f);
    EXPECT_EQ(map->ChunksAwaitingCleanup(), 0);
    EXPECT_EQ(map->LoadedChunks(), fresh);
    EXPECT_EQ(ChunkObjects(), static_cast<int>(fresh.size()));
    for (MapChunkBehavior* chunk : fresh) EXPECT_TRUE(chunk->gameObject()->activeInHierarchy());
    EXPECT_EQ(Level(3)->look(), MapLevelBehavior::Look::Current);
}

TEST_F(MapBehaviorTest, HiddenMapTakesNoTaps) {
    map->Show();
    // Taken before Hide, because afterwards no chunk is loaded and the slot cannot be found.
    const Vec2 at = ScreenOf(Level(0));
    map->Hide();
    Tap(at);
    EXPECT_TRUE(clicks.empty());
}

// Screens of each shape: the picture spans 9/16 of the visible height on screens at least that
// wide (with the wide-screen setting), else the screen's width.
struct WidthCase {
    int width, height;
    bool adjust;
    float visibleWidth;
};
// Holds no world of its own, since the screen size differs by case. The body builds one, without
// the audio service and page controller that the other fixture adds.
class MapWidthTest : public ::testing::TestWithParam<WidthCase> {};

TEST_P(MapWidthTest, ChunksSpanTheVisibleMapWidth) {
    const WidthCase c = GetParam();
    Engine engine;
    engine.screenWidth = c.width;
    engine.screenHeight = c.height;
    GameObject* cam = GameObject::Create("Main Camera");
    cam->transform()->SetPosition({0, 0, -10});
    cam->AddComponent<Camera>()->orthographicSize = 8;
    auto* pin = GameObject::Create("Progress")->AddComponent<MapProgressPin>();
    pin->progress = {20, 100, false};
    auto data = std::make_shared<MapData>(LoadMapData(DefaultContentDir()));
    data->adjustForWideScreenes = c.adjust;
    auto* map = GameObject::Create("Level Map")->AddComponent<MapBehavior>();
    map->data = data;
    map->Show();
    EXPECT_NEAR(map->MapVisibleRectWidth(), c.visibleWidth, 1e-4f);
    EXPECT_NEAR(map->MapVisibleRectHeight(), 16.0f, 1e-4f);
    // Chunks are scaled to fit: a picture 9 units wide would get a scale of 0.8 on a screen that
    // shows 7.2.
    for (MapChunkBehavior* chunk : map->LoadedChunks())
        EXPECT_NEAR(chunk->pictureSize.x * chunk->transform()->localScale().x, c.visibleWidth, 1e-4f);
}

// The visible height is 16 units throughout. 1200 by 1600 shows 16 * 0.75 = 12 units, cut to 16 *
// 9 / 16 = 9 with the setting on; 540 by 1200 is narrower than 9:16 and keeps its own 16 * 0.45 =
// 7.2.
INSTANTIATE_TEST_SUITE_P(Screens, MapWidthTest,
                         ::testing::Values(WidthCase{540, 960, true, 9.0f}, WidthCase{1200, 1600, true, 9.0f},
                                           WidthCase{1200, 1600, false, 12.0f},
                                           WidthCase{540, 1200, true, 7.2f}));

TEST(MapData, TheShippedMapLoads) {
    const MapData data = LoadMapData(DefaultContentDir());
    EXPECT_GE(data.chunks.size(), 3u);
    for (const auto& chunk : data.chunks) {
        EXPECT_FALSE(chunk.levels.empty()) << chunk.name;
        EXPECT_FALSE(chunk.shapes.empty()) << chunk.name;
    }
    EXPECT_FLOAT_EQ(data.currentLevelVerticalOffset, 0.4f);
    EXPECT_FLOAT_EQ(data.firstChunkMaxLevelVerticalOffset, 0.2f);
    EXPECT_FLOAT_EQ(data.lastLevelVerticalOffset, 0.7f);
}

TEST(MapData, BrokenContentNamesTheFileAndThePath) {
    // A valid chunk for the cases whose fault lies outside the chunk; the last check of the test
    // loads it by itself to prove that it is valid.
    const std::string chunk =
        R"({"size": [9, 18], "background": "#7CC46A", "pathEntry": 0, "pathExit": 0, "levels": [[0, -5], [1, 0]]})";
    auto withChunk = [](const std::string& c) { return R"({"chunks": [)" + c + "]}"; };
    // The path is a JSON pointer to the fault, and empty when the text as a whole cannot be read.
    // The text with two faults pins their order: the unknown field is reported ahead of the empty
    // chunk list. Positions count from the picture's centre, so with a width of 9 the edge is at
    // 4.5 and a slot at x = 6 is outside. A lone chunk must also join onto itself, so an entry of
    // 0 and an exit of 2 do not fit.
    struct Case {
        std::string text, path, problem;
    } cases[] = {
        {"{", "", "syntax error"},
        {R"({"chunks": []})", "/chunks", "at least one chunk"},
        {R"({"chunks": [], "speed": 2})", "/speed", "unknown field"},
        {withChunk(
             R"({"size": [9, 18], "background": "#7CC46A", "pathEntry": 0, "pathExit": 0, "levels": []})"),
         "/chunks/0/levels", "at least one level slot"},
        {withChunk(
             R"({"size": [9, 18], "background": "#7CC46A", "pathEntry": 0, "pathExit": 0, "levels": [[0, 1], [0, -1]]})"),
         "/chunks/0/levels/1", "go up the picture"},
        {withChunk(
             R"({"size": [9, 18], "background": "#7CC46A", "pathEntry": 0, "pathExit": 0, "levels": [[6, 0]]})"),
         "/chunks/0/levels/0", "outside"},
        {withChunk(
             R"({"size": [9, 0], "background": "#7CC46A", "pathEntry": 0, "pathExit": 0, "levels": [[0, 0]]})"),
         "/chunks/0/size/1", "above 0"},
        {withChunk(
             R"({"size": [9, 18], "background": "green", "pathEntry": 0, "pathExit": 0, "levels": [[0, 0]]})"),
         "/chunks/0/background", "colour"},
        {withChunk(
             R"({"size": [9, 18], "background": "#7CC46A", "pathEntry": 0, "pathExit": 2, "levels": [[0, 0]]})"),
         "/chunks/0/pathEntry", "leaves it at 2"},
        {R"({"chunks": [)" + chunk + R"(], "level": {"radius": "big"}})", "/level/radius",
         "expected a number"},
        // A number too large for a double used to escape as a raw JSON exception.
        {R"({"chunks": [)" + chunk + R"(], "level": {"radius": 1e400}})", "", "number"},
        {withChunk(
             R"({"size": [9, 18], "background": "#7CC46A", "pathEntry": 0, "pathExit": 0, "levels": [[0, 0]], "shapes": [{"kind": "tree"}]})"),
         "/chunks/0/shapes/0", "missing field \"center\""},
        {withChunk(
             R"({"size": [9, 18], "background": "#7CC46A", "pathEntry": 0, "pathExit": 0, "levels": [[0, 0]], "shapes": [{"kind": "volcano", "center": [0, 0]}]})"),
         "/chunks/0/shapes/0/kind", "unknown shape kind \"volcano\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Caught by hand instead of with EXPECT_THROW, because file, path and wording are checked
        // one by one. An exception of another type leaves this block and fails the test.
        try {
            ReadMapData(c.text, "content/map.json");
            ADD_FAILURE() << "loaded";
        } catch (const ContentError& e) {
            EXPECT_EQ(e.File(), "content/map.json");
            EXPECT_EQ(e.JsonPath(), c.path);
            EXPECT_NE(e.Problem().find(c.problem), std::string::npos) << e.what();
        }
    }
    EXPECT_NO_THROW(ReadMapData(withChunk(chunk), "content/map.json"));
}

}  // namespace
}  // namespace pinfall
