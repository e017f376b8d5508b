/*
 * Checks how the level map scrolls, without a scene: MapScroller calls FakeMap's callbacks to load
 * and unload chunks, and the tests read back the positions it computes, in screen heights from the
 * bottom edge. A fixture test calls Open first, since that builds the scroller; input then goes
 * through Press, DragBy and ReleaseAfter, and time passes through Advance. Tests that need other
 * templates change the shared map before Open. The recurring heights are 0.4 for the reached
 * level, 0.2 for chunk 0 at rest with 0.3 as its limit, and 0.7 for the first closed slot at rest
 * with 0.6 as its limit.
 */
#include "game/map/MapScroller.h"

#include <gtest/gtest.h>

#include <vector>

namespace pinfall {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kEps = 1e-4f;

// A map of chunk templates with evenly spaced slots, without any scene.
struct FakeMap {
    // The template index is taken from the size of this list and used for both lists, so they must
    // have the same length. With the defaults, 10 slots share a height of 1.125 and lie 0.1125
    // apart.
    std::vector<int> levelsPerTemplate{10};
    std::vector<float> heightPerTemplate{1.125f};
    int amountOfLevels = 30;
    int maxLevelReached = 0;
    bool infinite = false;
    int loads = 0, unloads = 0;

    int Template(int id) const { return id % static_cast<int>(levelsPerTemplate.size()); }
    int Count(int id) const { return levelsPerTemplate[static_cast<size_t>(Template(id))]; }
    float Height(int id) const { return heightPerTemplate[static_cast<size_t>(Template(id))]; }
    // The half slot centres each slot in its share of the height: in a default chunk slot 0 is at
    // 0.05625 and slot 9 at 1.06875.
    float SlotOffset(int id, int slot) const {
        return (static_cast<float>(slot) + 0.5f) / static_cast<float>(Count(id)) * Height(id);
    }

    // The callbacks keep this map's address and read its fields on each call, so the map must not
    // move while a scroller uses it.
    MapScroller::Source Source() {
        MapScroller::Source s;
        s.levelsCount = [this](int id) { return Count(id); };
        s.load = [this](int id, int start) {
            ++loads;
            MapScrollChunk c;
            c.id = id;
            c.startLevelCount = start;
            c.levelsCount = Count(id);
            c.adjustedHeight = Height(id);
            for (int i = 0; i < c.levelsCount; ++i) {
                const int n = start + i;
                const bool drawn = infinite || n < amountOfLevels;
                // A reached level past the end of a finite map gets no current position: with 30
                // levels and 30 reached, the chunk reports only its first closed slot.
                if (n == maxLevelReached && drawn) c.currentLevelPosition = SlotOffset(id, i);
                if (!drawn && !c.firstDisabledLevelOffset) c.firstDisabledLevelOffset = SlotOffset(id, i);
            }
            return c;
        };
        s.unload = [this](const MapScrollChunk&) { ++unloads; };
        s.place = [](const MapScrollChunk&) {};
        return s;
    }
};

class MapScrollerTest : public ::testing::Test {
protected:
    void Open(int reached, bool infinite = false) {
        map.maxLevelReached = reached;
        map.infinite = infinite;
        // A new scroller starts with nothing loaded, so the counters restart with it;
        // ExpectWellLoaded compares their difference with the chunks held.
        map.loads = map.unloads = 0;
        MapScrollSettings settings;
        settings.infiniteLevels = infinite;
        scroller = std::make_unique<MapScroller>(settings, map.Source());
        scroller->Open(reached);
    }
    void Advance(float seconds) {
        // The slack absorbs rounding in the summed time: 0.3 s must give 18 frames, not a 19th
        // because the sum ended just below 0.3.
        for (float t = 0; t < seconds - 1e-5f; t += kFrame) scroller->Advance(kFrame);
    }
    // One frame of pointer input, as the map feeds it.
    void Press(float y) {
        pointer = y;
        scroller->SetPointer(y);
        scroller->Press();
    }
    void DragBy(float dy) {
        pointer += dy;
        scroller->SetPointer(pointer);
        scroller->Drag();
    }
    // There is no Drag between the move and the release, so the scroller first learns of this last
    // movement from Release, which makes it the speed of the flick.
    void ReleaseAfter(float dy) {
        pointer += dy;
        scroller->SetPointer(pointer);
        scroller->Release();
    }
    float Lowest() const { return scroller->LowestLoadedChunk()->position; }
    // Where the bottom of chunk 0 is, loaded or not: follows the map across loads and unloads.
    float MapOffset() const {
        // The lowest chunk's own position jumps when another chunk becomes the lowest, so the
        // heights below it are subtracted. With chunk 2 lowest at -0.5, chunk 0 would be at -0.5 -
        // 2.25 = -2.75.
        const MapScrollChunk* lowest = scroller->LowestLoadedChunk();
        float below = 0;
        for (int id = 0; id < lowest->id; ++id) below += map.Height(id);
        return lowest->position - below;
    }
    float FirstClosedSlot() const {
        // Needs a loaded chunk that contains a closed slot, so it suits finite maps scrolled near
        // their end.
        return scroller->FirstChunkWithDisabledLevels()->FirstDisabledLevelPosition();
    }
    // Where a level's slot is now, in screen heights; fails when its chunk is not loaded.
    float LevelHeight(int level) const {
        for (const auto& c : scroller->chunks())
            if (level >= c.startLevelCount && level < c.startLevelCount + c.levelsCount)
                return c.position + map.SlotOffset(c.id, level - c.startLevelCount);
        ADD_FAILURE() << "level " << level << " is not loaded";
        return -1;
    }
    // The loaded chunks follow each other without gaps, cover the screen and stay inside the
    // unloading margins.
    void ExpectWellLoaded() const {
        const auto& chunks = scroller->chunks();
        ASSERT_FALSE(chunks.empty());
        for (size_t i = 1; i < chunks.size(); ++i) {
            EXPECT_EQ(chunks[i].id, chunks[i - 1].id + 1);
            EXPECT_EQ(chunks[i].startLevelCount, chunks[i - 1].startLevelCount + chunks[i - 1].levelsCount);
            EXPECT_NEAR(chunks[i].position, chunks[i - 1].Top(), kEps);
        }
        // Space may stay empty under the lowest chunk only when that is chunk 0, because no chunk
        // comes before it.
        EXPECT_TRUE(chunks.front().id == 0 || chunks.front().position < MapScroller::LOAD_BOTTOM);
        EXPECT_GE(chunks.front().Top(), MapScroller::UNLOAD_BOTTOM);
        EXPECT_GT(chunks.back().Top(), MapScroller::LOAD_TOP);
        EXPECT_LE(chunks.back().position, MapScroller::UNLOAD_TOP);
        // Finds a chunk loaded twice or dropped without its unload call, which the positions alone
        // would not show.
        EXPECT_EQ(map.loads - map.unloads, static_cast<int>(chunks.size()));
    }

    // Declared before the scroller so that it is destroyed after it, as the scroller's callbacks
    // point into it.
    FakeMap map;
    std::unique_ptr<MapScroller> scroller;
    float pointer = 0.5f;
};

TEST(MapScrollerWalk, FindsTheChunkOfALevelAcrossRepeatingTemplates) {
    // One round of templates holds 30 levels, so level 61 lies two rounds up: six chunks are
    // passed and chunk 6 starts at 60. The cases also take both sides of a border, such as 17, the
    // last of chunk 1, and 18, the first of chunk 2.
    const std::vector<int> counts{10, 8, 12};
    auto count = [&](int id) { return counts[static_cast<size_t>(id) % counts.size()]; };
    struct Case {
        int level, chunk, start;
    } cases[] = {{0, 0, 0},   {9, 0, 0},   {10, 1, 10}, {17, 1, 10},
                 {18, 2, 18}, {29, 2, 18}, {30, 3, 30}, {61, 6, 60}};
    for (const auto& c : cases) {
        int chunk = -1, start = -1;
        MapScroller::FindChunkOfLevel(c.level, count, chunk, start);
        EXPECT_EQ(chunk, c.chunk) << "level " << c.level;
        EXPECT_EQ(start, c.start) << "level " << c.level;
    }
}

TEST_F(MapScrollerTest, OpensOnTheReachedLevelButNeverLiftsChunkZeroAboveItsLimit) {
    Open(0, true);
    EXPECT_EQ(scroller->LowestLoadedChunk()->id, 0);
    EXPECT_NEAR(Lowest(), 0.2f, kEps);  // level 1 would want 0.4
    ExpectWellLoaded();

    Open(37, true);
    // Level 37 is slot 7 of chunk 3, 0.84375 up, so that chunk lies at -0.44375 and no limit
    // interferes.
    EXPECT_NEAR(LevelHeight(37), 0.4f, kEps);
    EXPECT_FALSE(scroller->IsRubberRunning());
    ExpectWellLoaded();
}

TEST_F(MapScrollerTest, OpeningNearTheEndPullsTheFirstClosedSlotToItsLine) {
    Open(29);  // the last of 30 levels: the first closed slot would sit at 0.51
    // With level 29 at 0.4, chunk 2 would end at 0.45625 and the closed slot 30 would be 0.05625
    // above that. Opening lifts the map to the 0.6 limit at once and leaves the last 0.1 to the
    // spring-back.
    EXPECT_NEAR(FirstClosedSlot(), 0.6f, kEps);
    EXPECT_EQ(scroller->rubber(), MapScroller::Rubber::TopSpringBack);
    Advance(0.3f);
    EXPECT_FALSE(scroller->IsRubberRunning());
    EXPECT_NEAR(FirstClosedSlot(), 0.7f, kEps);
    ExpectWellLoaded();
}

TEST_F(MapScrollerTest, OpeningPastTheLastLevelStillShowsTheEndOfTheMap) {
    // Progress past a finite list (the level-complete page clamps it only on its way home).
    Open(30);
    ASSERT_NE(scroller->FirstChunkWithDisabledLevels(), nullptr);
    Advance(0.4f);
    EXPECT_NEAR(FirstClosedSlot(), 0.7f, kEps);
    ExpectWellLoaded();
}

TEST_F(MapScrollerTest, DraggingPastTheLastLevelHoldsTheFirstClosedSlotAboveTheRubberLine) {
    Open(29);
    Advance(0.4f);
    // Drag down two whole screens, bringing higher levels into view.
    Press(0.9f);
    float lowestSeen = 1;
    for (int i = 0; i < 100; ++i) {
        DragBy(-0.02f);
        lowestSeen = std::min(lowestSeen, FirstClosedSlot());
        ASSERT_GE(FirstClosedSlot(), 0.6f - kEps) << "frame " << i;
    }
    // The lower bound in the loop would also hold for a map that did not move, so this shows that
    // the drag really reached the limit.
    EXPECT_NEAR(lowestSeen, 0.6f, 0.01f);
    ReleaseAfter(0);
    ASSERT_EQ(scroller->rubber(), MapScroller::Rubber::TopSpringBack);
    // Half of the 0.3 s spring-back: the slot must be on its way, neither still at the limit nor
    // already at rest.
    Advance(0.15f);
    EXPECT_GT(FirstClosedSlot(), 0.6f + kEps);
    EXPECT_LT(FirstClosedSlot(), 0.7f - kEps);
    Advance(0.15f);
    EXPECT_FALSE(scroller->IsRubberRunning());
    EXPECT_NEAR(FirstClosedSlot(), 0.7f, kEps);
}

TEST_F(MapScrollerTest, AFlickIntoTheEndStopsAtOnceAndSpringsBack) {
    Open(29);
    Advance(0.4f);
    Press(0.9f);
    for (int i = 0; i < 30; ++i) DragBy(-0.03f);
    ReleaseAfter(-0.05f);
    // The limit blocks the flick's first step, so the spring-back follows straight away.
    Advance(kFrame);
    EXPECT_EQ(scroller->rubber(), MapScroller::Rubber::TopSpringBack);
    Advance(0.3f);
    EXPECT_NEAR(FirstClosedSlot(), 0.7f, kEps);
}

TEST_F(MapScrollerTest, OnlyTheFirstClosedSlotIsSprungBack) {
    // The list ends on a chunk's top slot, and the next chunk's bottom slot is closer than the rubber
    // range (as on tall narrow phones), so two closed slots can sit below the line together.
    map.levelsPerTemplate = {3};
    // Slots are 0.08 apart here. Level 5 is the top slot of chunk 1 and level 6 the bottom slot of
    // chunk 2, so with the first at 0.6 the second is at 0.68, also under 0.7. Springing back the
    // second one would leave the first at 0.62.
    map.heightPerTemplate = {0.24f};
    map.amountOfLevels = 5;
    Open(4);
    Advance(0.4f);
    ASSERT_NEAR(FirstClosedSlot(), 0.7f, kEps);
    Press(0.5f);
    for (int i = 0; i < 20; ++i) DragBy(-0.02f);
    ReleaseAfter(0);
    Advance(0.4f);
    EXPECT_NEAR(FirstClosedSlot(), 0.7f, kEps);
}

TEST_F(MapScrollerTest, DraggingUpPastLevelOneKeepsChunkZeroWithinItsRubberBand) {
    Open(0);
    Press(0.1f);
    float highestSeen = 0;
    for (int i = 0; i < 60; ++i) {
        DragBy(0.02f);
        highestSeen = std::max(highestSeen, Lowest());
        ASSERT_GE(Lowest(), 0.2f - kEps) << "frame " << i;
        ASSERT_LE(Lowest(), 0.3f + kEps) << "frame " << i;
    }
    // The pointer travels 1.2 screens while the chunk may rise only 0.1, so it should end close to
    // the limit.
    EXPECT_GT(highestSeen, 0.29f);
    ReleaseAfter(0);
    ASSERT_EQ(scroller->rubber(), MapScroller::Rubber::BottomSpringBack);
    Advance(0.15f);
    EXPECT_GT(Lowest(), 0.2f + kEps);
    Advance(0.15f);
    EXPECT_FALSE(scroller->IsRubberRunning());
    EXPECT_NEAR(Lowest(), 0.2f, kEps);
}

TEST_F(MapScrollerTest, AFlickCarriesOnForAtMostOneSecond) {
    struct Case {
        float velocity, seconds;
    } cases[] = {{0.02f, 0.2f}, {-0.05f, 0.5f}, {0.3f, 1.0f}, {-1.5f, 1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.velocity);
        Open(500, true);  // far from both limits
        Press(0.5f);
        DragBy(0.01f);
        ReleaseAfter(c.velocity);
        ASSERT_EQ(scroller->rubber(), MapScroller::Rubber::Inertia);
        // The cases fit ten seconds for each screen height of release movement, in either
        // direction, cut at one second: 0.05 gives 0.5, while 0.3 would give 3 and is cut to 1.
        EXPECT_NEAR(scroller->rubberDuration(), c.seconds, kEps);

        const float start = MapOffset();
        // Stops two frames before the end, then the three frames below pass it by one, so the
        // duration is checked from both sides without relying on the exact last frame.
        Advance(c.seconds - 2 * kFrame);
        EXPECT_TRUE(scroller->IsRubberRunning());
        EXPECT_GT((MapOffset() - start) * c.velocity, 0) << "moves with the flick";
        Advance(3 * kFrame);
        EXPECT_FALSE(scroller->IsRubberRunning());
        const float settled = MapOffset();
        Advance(0.5f);
        EXPECT_EQ(MapOffset(), settled);
        ExpectWellLoaded();
    }
}

TEST_F(MapScrollerTest, AFlickBlockedByChunkZeroStopsEarlyAndSpringsBack) {
    Open(12);  // chunk 0 starts a screen below the bottom edge
    Press(0.1f);
    DragBy(0.01f);
    ReleaseAfter(0.3f);  // a one-second flick down the map, towards level 1
    ASSERT_EQ(scroller->rubber(), MapScroller::Rubber::Inertia);
    float inertia = 0;
    // The two-second cap ends the loop even if the inertia does not stop by itself.
    while (scroller->rubber() == MapScroller::Rubber::Inertia && inertia < 2) {
        scroller->Advance(kFrame);
        inertia += kFrame;
        ASSERT_LE(MapOffset(), 0.3f + kEps);
    }
    EXPECT_LT(inertia, 0.5f);
    EXPECT_EQ(scroller->rubber(), MapScroller::Rubber::BottomSpringBack);
    Advance(0.3f);
    EXPECT_FALSE(scroller->IsRubberRunning());
    EXPECT_NEAR(Lowest(), 0.2f, kEps);
    EXPECT_EQ(scroller->LowestLoadedChunk()->id, 0);
}

TEST_F(MapScrollerTest, ChunksComeAndGoAtTheMarginsWhileDraggingAcrossTheMap) {
    // Templates of different sizes, so a wrong template index or level count shows.
    map.levelsPerTemplate = {10, 8, 12};
    map.heightPerTemplate = {1.125f, 0.9f, 1.3f};
    Open(60, true);
    ExpectWellLoaded();
    Press(0.5f);
    for (int i = 0; i < 150; ++i) {
        DragBy(-0.04f);  // up the map
        ExpectWellLoaded();
        // A failed check inside the helper returns only from the helper; leaving here avoids the
        // same failure being reported for hundreds of frames.
        if (HasFatalFailure() || HasNonfatalFailure()) return;
    }
    for (int i = 0; i < 400; ++i) {
        DragBy(0.04f);  // all the way back down to level 1
        ExpectWellLoaded();
        if (HasFatalFailure() || HasNonfatalFailure()) return;
    }
    EXPECT_EQ(scroller->LowestLoadedChunk()->id, 0);
    // The way down is 16 screens, but chunk 0 starts about 6.3 below the edge and the way up adds
    // 6, so the drag runs into the limit well before the loop ends.
    EXPECT_LE(Lowest(), 0.3f + kEps);
    // Chunks left behind were dropped, not kept.
    EXPECT_GT(map.unloads, 10);
}

TEST_F(MapScrollerTest, EachDragFrameMovesTheMapByThatFramesPointerMovement) {
    Open(200, true);
    Press(0.5f);
    const float before = LevelHeight(200);
    DragBy(0.05f);
    DragBy(0.05f);
    DragBy(-0.03f);
    EXPECT_NEAR(LevelHeight(200), before + 0.07f, kEps);
}

TEST_F(MapScrollerTest, APopupForgetsThePressAndStopsTheRubber) {
    Open(200, true);
    Press(0.5f);
    DragBy(0.05f);
    scroller->CancelInput();
    EXPECT_FALSE(scroller->isMouseDown());
    const float at = Lowest();
    ReleaseAfter(0.2f);  // the release of a press the map no longer follows
    EXPECT_FALSE(scroller->IsRubberRunning());
    Advance(0.5f);
    EXPECT_EQ(Lowest(), at);

    Open(0);
    Press(0.1f);
    // Pushes chunk 0 above its resting place, so that the release starts a spring-back for
    // CancelInput to stop.
    for (int i = 0; i < 10; ++i) DragBy(0.02f);
    ReleaseAfter(0);
    ASSERT_TRUE(scroller->IsRubberRunning());
    scroller->CancelInput();
    EXPECT_FALSE(scroller->IsRubberRunning());
}

}  // namespace
}  // namespace pinfall
