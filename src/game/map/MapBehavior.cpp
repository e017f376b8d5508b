/*
 * Runs the scrolling level map by linking MapScroller, which decides where chunks go, to the scene
 * objects that draw them. Awake hands the scroller four callbacks for counting, loading, unloading
 * and placing chunks. Show refreshes the templates, visible size and progress and then opens the
 * scroller at a level, and Hide takes the chunks back and destroys them gradually. In between,
 * Update feeds the pointer to the scroller and turns a press that hardly moves into a click on a
 * slot. Popups and DisableScroll interrupt a press in progress.
 */
#include "game/map/MapBehavior.h"

#include <algorithm>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Time.h"
#include "framework/pages/UIController.h"
#include "framework/ui/UIInput.h"
#include "game/map/MapChunkBehavior.h"
#include "game/map/MapLevelBehavior.h"
#include "game/map/MapWidgets.h"

namespace pinfall {

MapBehavior* MapBehavior::instance_ = nullptr;

namespace {
// Load returns early without setting the user field when there are no templates, so callers test
// the result before using it.
MapChunkBehavior* ChunkOf(const MapScrollChunk& c) {
    return static_cast<MapChunkBehavior*>(c.user);
}
}  // namespace

// Clears the pointer just when it still refers to this object, so a late destruction cannot wipe
// out a newer map's registration.
MapBehavior::~MapBehavior() {
    if (instance_ == this) instance_ = nullptr;
}

void MapBehavior::Awake() {
    instance_ = this;
    RefreshVisibleRect();
    shown_ = false;
    scrollEnabled_ = true;
    SubscribePopups();

    MapScroller::Source source;
    // Answers from the data alone, without building a chunk. Ids keep rising while the pictures
    // repeat: with three pictures, id 7 uses picture 1. Ids must not be negative, since the
    // unsigned cast would turn them into huge numbers.
    source.levelsCount = [this](int id) {
        if (!data || data->chunks.empty()) return 1;
        return static_cast<int>(data->chunks[static_cast<size_t>(id) % data->chunks.size()].levels.size());
    };
    source.load = [this](int id, int startLevelCount) {
        MapScrollChunk c;
        c.id = id;
        c.startLevelCount = startLevelCount;
        if (templates_.empty()) return c;
        GameObject* obj = templates_[static_cast<size_t>(id) % templates_.size()](gameObject());
        auto* chunk = obj->GetComponent<MapChunkBehavior>();
        // The map must be set before Init, which reads the visible size and progress from it. The
        // measurements below come after Init in turn, because they depend on the scale it sets.
        chunk->SetMap(this);
        obj->SetActive(true);
        chunk->Init(id, startLevelCount);
        c.levelsCount = chunk->LevelsCount();
        c.adjustedHeight = chunk->AdjustedHeight();
        c.currentLevelPosition = chunk->CurrentLevelPosition();
        if (chunk->HasDisabledLevels()) c.firstDisabledLevelOffset = chunk->FirstDisabledLevelOffset();
        c.user = chunk;
        return c;
    };
    source.unload = [](const MapScrollChunk& c) {
        if (auto* chunk = ChunkOf(c)) GameObject::Destroy(chunk->gameObject());
    };
    source.place = [](const MapScrollChunk& c) {
        if (auto* chunk = ChunkOf(c)) chunk->SetPosition(c.position);
    };
    scroller_ = std::make_unique<MapScroller>(MapScrollSettings{}, std::move(source));
}

void MapBehavior::OnDestroy() {
    UnsubscribePopups();
    if (instance_ == this) instance_ = nullptr;
}

// orthographicSize is half the visible height. With a size of 5 the height is 10; an aspect of
// 0.75 is then held to a width of 5.625, while 0.5 gives 5. Without a camera the previous values
// stay.
void MapBehavior::RefreshVisibleRect() {
    const Camera* cam = Camera::main();
    if (!cam) return;
    height_ = 2.0f * cam->orthographicSize;
    const float aspect = cam->aspect();
    const bool adjust = !data || data->adjustForWideScreenes;
    width_ = adjust && aspect >= 9.0f / 16.0f ? height_ * 9.0f / 16.0f : height_ * aspect;
}

// Templates are rebuilt when data points to a different object, so repeated showings reuse the
// same meshes. Changes made inside the same object would go unnoticed.
void MapBehavior::BuildTemplates() {
    if (builtFor_ == data) return;
    templates_.clear();
    if (data)
        for (const auto& art : data->chunks) templates_.push_back(MakeMapChunkTemplate(art, *data));
    builtFor_ = data;
}

// Called from Awake and again from Show, because the page controller may appear or be replaced in
// between. A repeated call with the same controller does nothing, which prevents double
// subscriptions.
void MapBehavior::SubscribePopups() {
    UIController* controller = UIController::Instance();
    if (!controller || controller == popupSource_) return;
    UnsubscribePopups();
    popupSource_ = controller;
    popupSubscription_ =
        controller->popupStateChanged.Subscribe([this](IPopupWindow*, bool) { PopupStateChanged(); });
}

void MapBehavior::UnsubscribePopups() {
    // Only while that controller is still the live one; a destroyed one took its event with it.
    if (popupSource_ && popupSource_ == UIController::Instance())
        popupSource_->popupStateChanged.Unsubscribe(popupSubscription_);
    popupSource_ = nullptr;
    popupSubscription_ = 0;
}

// Update stops reading input while a popup is open and could miss the release, so a press in
// progress is dropped here.
void MapBehavior::PopupStateChanged() {
    if (UIController::IsPopupOpened()) {
        scroller_->CancelInput();
        tapCandidate_ = false;
    }
}

void MapBehavior::Show() {
    BuildTemplates();
    RefreshVisibleRect();
    SubscribePopups();
    // Progress, templates and the visible size must all be current before Open below, since the
    // chunks it loads are numbered and scaled from them.
    progress_ = MapLinker::Current();
    MapScrollSettings settings;
    if (data) {
        settings.currentLevelVerticalOffset = data->currentLevelVerticalOffset;
        settings.firstChunkMaxLevelVerticalOffset = data->firstChunkMaxLevelVerticalOffset;
        settings.lastLevelVerticalOffset = data->lastLevelVerticalOffset;
    }
    settings.infiniteLevels = progress_.infiniteLevels;
    scroller_->SetSettings(settings);
    shown_ = true;
    tapCandidate_ = false;
    scroller_->CancelInput();
    if (templates_.empty()) return;

    // Past the end of a finite list nothing is current: open on the last level instead.
    int anchor = progress_.maxLevelReached;
    // With 20 levels and level 20 reached, the anchor becomes 19, the last zero-based level. An
    // empty list would give -1, which the next line raises to 0.
    if (!progress_.infiniteLevels) anchor = std::min(anchor, progress_.amountOfLevels - 1);
    anchor = std::max(anchor, 0);
    const Engine& engine = Engine::Get();
    // The scroller takes the pointer as a fraction of the screen height, and it is set before
    // opening so that no stale position is left over.
    scroller_->SetPointer(
        engine.screenHeight > 0 ? engine.input.Point().y / static_cast<float>(engine.screenHeight) : 0.0f);
    scroller_->Open(anchor);
}

void MapBehavior::Hide() {
    shown_ = false;
    tapCandidate_ = false;
    std::vector<GameObject*> objects;
    for (const auto& c : scroller_->TakeChunks())
        if (auto* chunk = ChunkOf(c)) {
            // Switching the objects off makes the map vanish at once, while the costlier
            // destruction is spread over time.
            chunk->gameObject()->SetActive(false);
            objects.push_back(chunk->gameObject());
        }
    // The clean-up works on its own list, so a showing that starts meanwhile keeps its chunks.
    if (!objects.empty()) StartRoutine(DestroyChunks(std::move(objects)));
}

Routine MapBehavior::DestroyChunks(std::vector<GameObject*> chunks) {
    // The routine holds its own reference to the counter, so the count stays valid independently
    // of the component.
    std::shared_ptr<int> counter = awaitingCleanup_;
    *counter += static_cast<int>(chunks.size());
    while (!chunks.empty()) {
        co_await WaitForSeconds{0.5f};
        GameObject::Destroy(chunks.back());
        chunks.pop_back();
        --*counter;
    }
}

void MapBehavior::EnableScroll() {
    if (!instance_) return;
    instance_->scrollEnabled_ = true;
}

void MapBehavior::DisableScroll() {
    if (!instance_) return;
    instance_->scrollEnabled_ = false;
    instance_->scroller_->ForgetPress();
    instance_->tapCandidate_ = false;
}

void MapBehavior::Update() {
    if (!shown_) return;
    // The running spring-back or inertia moves first, so one started this frame begins next frame.
    scroller_->Advance(Time::deltaTime());
    // Advance has already run, so motion under way is not held up by disabled scrolling or a
    // popup; just new input is ignored.
    if (!scrollEnabled_ || UIController::IsPopupOpened()) return;

    const Engine& engine = Engine::Get();
    const Input& input = engine.input;
    const float y =
        engine.screenHeight > 0 ? input.Point().y / static_cast<float>(engine.screenHeight) : 0.0f;
    // Press and Drag take no position of their own, so the pointer has to be updated before them.
    scroller_->SetPointer(y);
    const float slop = UIInput::dragThresholdPixels;

    if (input.ClickPressedThisFrame() && !scroller_->isMouseDown()) {
        scroller_->Press();
        pressPoint_ = input.Point();
        tapCandidate_ = true;
    } else if (scroller_->isMouseDown() && !input.ClickReleasedThisFrame()) {
        scroller_->Drag();
        if (Vec2::Distance(input.Point(), pressPoint_) > slop) tapCandidate_ = false;
    }
    // Tested separately from the press above, so a press and release within one frame still counts
    // as a tap. The distance is measured again because the drag branch is skipped on the release
    // frame.
    if (input.ClickReleasedThisFrame() && scroller_->isMouseDown()) {
        const bool tap = tapCandidate_ && Vec2::Distance(input.Point(), pressPoint_) <= slop;
        tapCandidate_ = false;
        // The scroller finishes with the press before the tap is delivered, since a click may lead
        // to the map being hidden.
        scroller_->Release();
        if (tap) TapAt(input.Point());
    }
}

void MapBehavior::TapAt(Vec2 screen) {
    // The menu's buttons and panels lie over the map and take their taps first.
    if (UIInput::IsPointerOverUI(screen)) return;
    const Camera* cam = Camera::main();
    if (!cam) return;
    const Vec2 world = cam->ScreenToWorld(screen);
    for (MapChunkBehavior* chunk : LoadedChunks())
        for (MapLevelBehavior* slot : chunk->levels)
            if (slot->button && slot->button->Contains(world)) {
                // Returns straight after the click: its handlers may take the chunks away, and the
                // loop's pointers should not be used after that.
                slot->button->Click();
                return;
            }
}

// Returns a fresh list, so callers can go through it while the scroller changes its own. It is
// empty before Awake has created the scroller.
std::vector<MapChunkBehavior*> MapBehavior::LoadedChunks() const {
    std::vector<MapChunkBehavior*> out;
    if (!scroller_) return out;
    for (const auto& c : scroller_->chunks())
        if (auto* chunk = ChunkOf(c)) out.push_back(chunk);
    return out;
}

MapChunkBehavior* MapBehavior::LowestLoadedChunk() const {
    auto chunks = LoadedChunks();
    return chunks.empty() ? nullptr : chunks.front();
}

MapChunkBehavior* MapBehavior::HighestLoadedChunk() const {
    auto chunks = LoadedChunks();
    return chunks.empty() ? nullptr : chunks.back();
}

// Slots past the last level are inactive and skipped by Init, so their ids mean nothing and must
// not be matched.
MapLevelBehavior* MapBehavior::FindLevel(int levelId) const {
    for (MapChunkBehavior* chunk : LoadedChunks())
        for (MapLevelBehavior* slot : chunk->levels)
            if (slot->gameObject()->activeSelf() && slot->LevelId() == levelId) return slot;
    return nullptr;
}

}  // namespace pinfall
