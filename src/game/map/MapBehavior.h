#pragma once
// The scrolling level map behind the main menu: a column of landscape chunks with the path of
// level slots, repeating endlessly upwards. The player drags it up and down, with inertia and with
// springy limits at the bottom of the first chunk and just past the last level; tapping an open
// slot raises MapLevelAbstractBehavior::OnLevelClicked.
//
// The map is drawn by the game camera. Its visible height H is the camera's visible height and its
// visible width W is H × 9 / 16 on screens at least that wide (with adjustForWideScreenes), else the
// screen's width; both in world units. The scroll maths live in MapScroller (screen heights from
// the bottom edge); this component feeds them the pointer and keeps the chunk objects in step.
//
// One instance, a component of the game scene (Instance() while it lives). The game controller
// calls Show when the menu opens and Hide when a level loads. Chunks are children of this object.
// Input runs only between Show and Hide, not while scrolling is disabled (the skin store is open)
// and not while any popup is open.
#include <memory>
#include <optional>
#include <vector>

#include "engine/Object.h"
#include "framework/pool/Pool.h"
#include "game/map/MapData.h"
#include "game/map/MapLinker.h"
#include "game/map/MapScroller.h"

namespace pinfall {

class MapChunkBehavior;
class MapLevelBehavior;
class UIController;

class MapBehavior : public Component {
public:
    // Set before the object becomes active.
    std::shared_ptr<const MapData> data;

    static MapBehavior* Instance() { return instance_; }

    float MapVisibleRectWidth() const { return width_; }
    float MapVisibleRectHeight() const { return height_; }
    void SetMapVisibleRectWidth(float w) { width_ = w; }
    void SetMapVisibleRectHeight(float h) { height_ = h; }
    int MaxLevelReached() const { return progress_.maxLevelReached; }
    // The progress the map was shown with.
    const MapProgress& Progress() const { return progress_; }

    void Show();
    void Hide();
    static void EnableScroll();
    static void DisableScroll();

    bool IsShown() const { return shown_; }
    bool IsScrollEnabled() const { return scrollEnabled_; }
    bool IsInputRunning() const { return shown_ && scrollEnabled_; }

    MapScroller& Scroller() { return *scroller_; }
    // The chunks in the scene, bottom first.
    std::vector<MapChunkBehavior*> LoadedChunks() const;
    MapChunkBehavior* LowestLoadedChunk() const;
    MapChunkBehavior* HighestLoadedChunk() const;
    // The slot of a level when its chunk is loaded.
    MapLevelBehavior* FindLevel(int levelId) const;
    // Chunks of earlier showings still waiting for the staggered clean-up.
    int ChunksAwaitingCleanup() const { return *awaitingCleanup_; }

    ~MapBehavior() override;

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void RefreshVisibleRect();
    void BuildTemplates();
    void SubscribePopups();
    void UnsubscribePopups();
    void PopupStateChanged();
    void TapAt(Vec2 screen);
    Routine DestroyChunks(std::vector<GameObject*> chunks);

    static MapBehavior* instance_;
    std::unique_ptr<MapScroller> scroller_;
    std::vector<ObjectTemplate> templates_;
    std::shared_ptr<const MapData> builtFor_;
    MapProgress progress_;
    float width_ = 9, height_ = 16;
    bool shown_ = false;
    bool scrollEnabled_ = true;
    // Tap on a slot: a press that ends where it began.
    bool tapCandidate_ = false;
    Vec2 pressPoint_{};
    UIController* popupSource_ = nullptr;
    int popupSubscription_ = 0;
    std::shared_ptr<int> awaitingCleanup_ = std::make_shared<int>(0);
};

}  // namespace pinfall
