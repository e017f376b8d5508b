#pragma once
// The scroll maths of the level map, free of scene objects so they can be tested on their own.
//
// The map is a column of chunks, bottom first, each with an id along the map (0 at the very bottom)
// and a height. Every vertical quantity here is in screen heights measured from the bottom edge of
// the visible map: 0 is the bottom edge, 1 the top edge. A chunk's position is its bottom edge.
//
// The scroller owns the drag state (press, drag re-based every frame, release with inertia), the
// rubber limits at the bottom of chunk 0 and just past the last level, the spring-backs, and the
// loading and unloading of chunks as they come within 0 … 1 and leave −0.05 … 1.05. It creates,
// places and drops the real chunks through the callbacks of its Source. The running spring-back or
// inertia (the "rubber") advances with Advance(dt), dt in seconds of game time; a rubber started in
// one frame moves from the next Advance on.
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace pinfall {

struct MapScrollSettings {
    // Height at which the highest reached level is shown when the map opens.
    float currentLevelVerticalOffset = 0.4f;
    // Highest position of chunk 0's bottom edge: the bottom limit, F.
    float firstChunkMaxLevelVerticalOffset = 0.2f;
    // Lowest height of the first closed-off slot past the last level: the top limit, L.
    float lastLevelVerticalOffset = 0.7f;
    // With endless levels there is no top limit.
    bool infiniteLevels = false;
};

// A loaded chunk as the maths see it.
struct MapScrollChunk {
    int id = 0;
    int startLevelCount = 0;  // levels on all chunks below
    int levelsCount = 0;
    float adjustedHeight = 1;
    float position = 0;
    // Height of the highest reached level above the chunk's bottom edge, or -1 when not on it.
    float currentLevelPosition = -1;
    // Height of the first slot past the last level above the bottom edge, when the chunk has one.
    std::optional<float> firstDisabledLevelOffset;
    void* user = nullptr;  // the real chunk

    float Top() const { return position + adjustedHeight; }
    bool HasDisabledLevels() const { return firstDisabledLevelOffset.has_value(); }
    float FirstDisabledLevelPosition() const { return position + firstDisabledLevelOffset.value_or(0); }
};

class MapScroller {
public:
    static constexpr float LOAD_BOTTOM = 0.0f;
    static constexpr float LOAD_TOP = 1.0f;
    static constexpr float UNLOAD_BOTTOM = -0.05f;
    static constexpr float UNLOAD_TOP = 1.05f;
    static constexpr float SPRING_DURATION = 0.3f;
    static constexpr float MAX_INERTIA_DURATION = 1.0f;
    // An inertia of velocity v (screen heights per frame) lasts |v| / this many seconds, at most 1 s.
    static constexpr float INERTIA_VELOCITY_PER_SECOND = 0.1f;
    static constexpr float FLICK_THRESHOLD = 0.001f;
    // How far past a limit the rubber lets the map go.
    static constexpr float RUBBER_RANGE = 0.1f;

    struct Source {
        // Levels on the chunk with this id.
        std::function<int(int id)> levelsCount;
        // Creates the chunk with this id (its position is set afterwards through place).
        std::function<MapScrollChunk(int id, int startLevelCount)> load;
        std::function<void(const MapScrollChunk&)> unload;
        std::function<void(const MapScrollChunk&)> place;
    };

    enum class Rubber { None, BottomSpringBack, TopSpringBack, Inertia };

    MapScroller(MapScrollSettings settings, Source source);

    // Opens the map on the highest reached level: loads its chunk, shows the level at
    // currentLevelVerticalOffset (chunk 0 no higher than F), fills the screen and, with a finite
    // level list, pulls the end of the list back to L. Drops whatever was loaded before.
    void Open(int maxLevelReached);
    // Hands the loaded chunks over (bottom first) and forgets them; stops the rubber and the drag.
    std::vector<MapScrollChunk> TakeChunks();

    // Pointer height of this frame (pixels / screen pixel height).
    void SetPointer(float y) { pointerY_ = y; }
    void Press();
    void Drag();
    void Release();
    // A popup opened: the press is forgotten and the rubber stops.
    void CancelInput();
    // Scrolling switched off: the press is forgotten, a running rubber goes on.
    void ForgetPress() { isMouseDown_ = false; }
    void StopRubber() { rubber_ = {}; }
    void Advance(float dt);

    // The steps, public for the map and for tests.
    void ScrollMap();
    void SetChunksPosition(float position);
    void CheckBottom();
    void CheckTop();
    void StartBottomSpringBack();
    void StartTopSpringBack(const MapScrollChunk& chunk);
    void StartInertia(float velocity);

    const std::vector<MapScrollChunk>& chunks() const { return chunks_; }
    const MapScrollChunk* LowestLoadedChunk() const { return chunks_.empty() ? nullptr : &chunks_.front(); }
    const MapScrollChunk* HighestLoadedChunk() const { return chunks_.empty() ? nullptr : &chunks_.back(); }
    // The first loaded chunk, from the bottom, with a slot past the last level.
    const MapScrollChunk* FirstChunkWithDisabledLevels() const;
    const MapScrollSettings& settings() const { return settings_; }
    void SetSettings(const MapScrollSettings& settings) { settings_ = settings; }

    bool isMouseDown() const { return isMouseDown_; }
    Rubber rubber() const { return rubber_.kind; }
    bool IsRubberRunning() const { return rubber_.kind != Rubber::None; }
    float rubberDuration() const { return rubber_.duration; }
    float mouseMoveDeltaY() const { return mouseMoveDeltaY_; }
    float currentLowestChunkPosY() const { return currentLowestChunkPosY_; }

    // Chunk id i uses template i modulo the template count, and the walk up from chunk 0 adds up
    // their level counts until the total passes the level; this is that chunk's id and the levels
    // below it.
    static void FindChunkOfLevel(int level, const std::function<int(int)>& levelsCount, int& chunkId,
                                 int& startLevelCount);

private:
    struct RubberCase {
        Rubber kind = Rubber::None;
        float from = 0, to = 0, duration = 0, elapsed = 0;
        float r = 0;  // top spring-back: where the lowest chunk is when the slot is at L
    };
    void FinishRubber();
    void OnInertiaComplete();
    void TopSpringBackIfBelowLimit();
    void Rebase();
    void Unload(MapScrollChunk chunk);

    MapScrollSettings settings_;
    Source source_;
    std::vector<MapScrollChunk> chunks_;
    RubberCase rubber_;

    float pointerY_ = 0;
    bool isMouseDown_ = false;
    float mousePressPosY_ = 0, mouseReleasePosY_ = 0, mousePrevFramePosY_ = 0;
    float currentLowestChunkPosY_ = 0;
    float mouseMoveDeltaY_ = 0;
};

// Equal within a relative 1e-6 (with a floor for values near 0).
bool MapApproximately(float a, float b);

}  // namespace pinfall
