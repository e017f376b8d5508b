/*
 * Keeps a bottom-up column of loaded chunks over the visible map and moves it through one number,
 * the position of the lowest chunk. SetPointer must come before Press, Drag or Release in a frame.
 * Drag turns the pointer's move into a delta; ScrollMap adds it to the stored base, applies the
 * limits, loads and drops chunks, then rebases so that the next delta starts from zero. Release,
 * or the end of an inertia, picks the motion that Advance then plays. Chunks sit in a vector, so a
 * pointer to one holds only until the next load or unload.
 */
#include "game/map/MapScroller.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "framework/tween/Ease.h"

namespace pinfall {

bool MapApproximately(float a, float b) {
    return std::fabs(a - b) <= std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-7f);
}

MapScroller::MapScroller(MapScrollSettings settings, Source source)
    : settings_(settings), source_(std::move(source)) {}

void MapScroller::FindChunkOfLevel(int level, const std::function<int(int)>& levelsCount, int& chunkId,
                                   int& startLevelCount) {
    int total = 0;
    for (int id = 0;; ++id) {
        // Content guarantees a slot per chunk; the floor keeps the walk finite whatever it is given.
        const int count = std::max(1, levelsCount(id));
        total += count;
        // The level is 0-based, so the test is strict: with counts 10 and 12, level 9 stays on
        // chunk 0, while level 10 gives chunk 1 with 10 levels below it.
        if (total > level) {
            chunkId = id;
            startLevelCount = total - count;
            return;
        }
    }
}

const MapScrollChunk* MapScroller::FirstChunkWithDisabledLevels() const {
    for (const auto& c : chunks_)
        if (c.HasDisabledLevels()) return &c;
    return nullptr;
}

void MapScroller::Open(int maxLevelReached) {
    for (auto& c : TakeChunks()) Unload(c);

    int id = 0, start = 0;
    FindChunkOfLevel(maxLevelReached, source_.levelsCount, id, start);
    chunks_.push_back(source_.load(id, start));

    MapScrollChunk& first = chunks_.front();
    // A chunk without the reached level on it (nothing to anchor to) opens at its bottom edge.
    const float current = first.currentLevelPosition >= 0 ? first.currentLevelPosition : 0.0f;
    // Puts the bottom edge where the level lands on the wanted height: 0.4 - 0.1 = 0.3, which
    // chunk 0 then cuts to F = 0.2.
    float d = settings_.currentLevelVerticalOffset - current;
    if (id == 0) d = std::min(d, settings_.firstChunkMaxLevelVerticalOffset);

    first.position = 0;
    source_.place(first);
    currentLowestChunkPosY_ = 0;
    mouseMoveDeltaY_ = d;
    ScrollMap();
    CheckBottom();
    CheckTop();

    if (!settings_.infiniteLevels) {
        const MapScrollChunk* c = FirstChunkWithDisabledLevels();
        if (c && c->FirstDisabledLevelPosition() <= settings_.lastLevelVerticalOffset) {
            // Filling the screen may have loaded a closed slot that the first ScrollMap could not
            // see. The delta is zero by now, so this pass only lifts the slot to at least L - 0.1
            // and leaves the rest to the spring-back.
            ScrollMap();
            TopSpringBackIfBelowLimit();
        }
    }
}

std::vector<MapScrollChunk> MapScroller::TakeChunks() {
    rubber_ = {};
    isMouseDown_ = false;
    mouseMoveDeltaY_ = 0;
    return std::exchange(chunks_, {});
}

void MapScroller::Press() {
    if (isMouseDown_ || chunks_.empty()) return;
    mousePressPosY_ = mousePrevFramePosY_ = pointerY_;
    // A spring-back moves the chunks without updating this base, so it is read afresh.
    currentLowestChunkPosY_ = chunks_.front().position;
    isMouseDown_ = true;
    StopRubber();
}

void MapScroller::Drag() {
    if (!isMouseDown_) return;
    mousePrevFramePosY_ = pointerY_;
    mouseMoveDeltaY_ = pointerY_ - mousePressPosY_;
    ScrollMap();
}

void MapScroller::Release() {
    if (!isMouseDown_) return;
    isMouseDown_ = false;
    if (chunks_.empty()) return;
    const MapScrollChunk& lowest = chunks_.front();
    if (lowest.id == 0 && lowest.position > settings_.firstChunkMaxLevelVerticalOffset) {
        StartBottomSpringBack();
        return;
    }
    // Only the first closed slot marks the end of the list; springing a later one back to L would
    // leave the real end below the limit.
    if (!settings_.infiniteLevels) TopSpringBackIfBelowLimit();
    mouseReleasePosY_ = pointerY_;
    // The speed is the pointer's move since the last Press or Drag. A glide started here replaces
    // the top spring-back, and OnInertiaComplete starts that again if it is still needed.
    const float velocity = pointerY_ - mousePrevFramePosY_;
    if (std::fabs(velocity) > FLICK_THRESHOLD) StartInertia(velocity);
}

void MapScroller::CancelInput() {
    isMouseDown_ = false;
    StopRubber();
}

void MapScroller::ScrollMap() {
    if (chunks_.empty()) return;
    const float F = settings_.firstChunkMaxLevelVerticalOffset;
    const float L = settings_.lastLevelVerticalOffset;
    const float delta = mouseMoveDeltaY_;
    constexpr float halfPi = std::numbers::pi_v<float> * 0.5f;

    float p = currentLowestChunkPosY_ + delta;
    if (p > F && chunks_.front().id == 0) {
        // A downward move gets k = 0 and is not blended; both directions stop at F + 0.1. With F
        // 0.2, p 0.5 and delta 0.3, q is about 0.546 and is cut to 0.3.
        const float k = delta >= 0 ? std::min(delta, 1.0f) : 0.0f;
        const float q = p + (F + std::sin((p - F) * halfPi) - p) * k;
        p = q < F ? F : std::min(q, F + RUBBER_RANGE);
    }
    // The chunks are placed before the top limit is tested, because the closed slot's height is
    // read from its chunk's position.
    SetChunksPosition(p);

    if (!settings_.infiniteLevels) {
        if (const MapScrollChunk* c = FirstChunkWithDisabledLevels()) {
            const float f = c->FirstDisabledLevelPosition();
            if (f <= L) {
                // With L 0.7, f 0.5 and delta -0.2, e is about 0.309 and t about 0.602, so the
                // whole column rises by t - f, about 0.102.
                const float e = std::sin((L - f) * halfPi);
                float t = f + (e + L - f) * std::min(std::fabs(delta), 1.0f);
                t = std::clamp(t, L - RUBBER_RANGE, L);
                SetChunksPosition(p - f + t);
            }
        }
    }
    CheckTop();
    CheckBottom();
}

void MapScroller::SetChunksPosition(float position) {
    for (auto& c : chunks_) {
        c.position = position;
        source_.place(c);
        position += c.adjustedHeight;
    }
}

void MapScroller::CheckBottom() {
    if (chunks_.empty()) return;
    // The last chunk stays whatever happens, so there is always something to scroll.
    while (chunks_.size() > 1 && chunks_.front().Top() < UNLOAD_BOTTOM) {
        Unload(chunks_.front());
        chunks_.erase(chunks_.begin());
    }
    while (chunks_.front().position >= LOAD_BOTTOM && chunks_.front().id != 0) {
        const MapScrollChunk lowest = chunks_.front();
        const int id = lowest.id - 1;
        MapScrollChunk c = source_.load(id, lowest.startLevelCount - source_.levelsCount(id));
        c.position = lowest.position - c.adjustedHeight;
        source_.place(c);
        chunks_.insert(chunks_.begin(), c);
    }
    Rebase();
}

void MapScroller::CheckTop() {
    if (chunks_.empty()) return;
    while (chunks_.size() > 1 && chunks_.back().position > UNLOAD_TOP) {
        Unload(chunks_.back());
        chunks_.pop_back();
    }
    // No upper id stops this loop, so chunks past the last level are loaded too until the screen
    // is filled. Each needs a height above zero, or the loop would not end.
    while (chunks_.back().Top() <= LOAD_TOP) {
        const MapScrollChunk highest = chunks_.back();
        MapScrollChunk c = source_.load(highest.id + 1, highest.startLevelCount + highest.levelsCount);
        c.position = highest.Top();
        source_.place(c);
        chunks_.push_back(c);
    }
}

// Base and press height move together, since a load or unload can change which chunk is the lowest
// and the old base would then belong to another one.
void MapScroller::Rebase() {
    mousePressPosY_ = pointerY_;
    mouseMoveDeltaY_ = 0;
    if (!chunks_.empty()) currentLowestChunkPosY_ = chunks_.front().position;
}

void MapScroller::StartBottomSpringBack() {
    if (chunks_.empty()) return;
    rubber_ = {};
    rubber_.kind = Rubber::BottomSpringBack;
    rubber_.from = chunks_.front().position;
    rubber_.to = settings_.firstChunkMaxLevelVerticalOffset;
    rubber_.duration = SPRING_DURATION;
}

void MapScroller::StartTopSpringBack(const MapScrollChunk& chunk) {
    const float L = settings_.lastLevelVerticalOffset;
    const float f = chunk.FirstDisabledLevelPosition();
    rubber_ = {};
    rubber_.kind = Rubber::TopSpringBack;
    // The base must equal the lowest chunk's position here. With base -0.3, f 0.6 and L 0.7, r is
    // -0.2, and Advance runs from -0.2 - 0.7 + 0.6 = -0.3 up to -0.2.
    rubber_.r = currentLowestChunkPosY_ + L - f;
    rubber_.from = f;
    rubber_.to = L;
    rubber_.duration = SPRING_DURATION;
}

void MapScroller::TopSpringBackIfBelowLimit() {
    const MapScrollChunk* c = FirstChunkWithDisabledLevels();
    if (c && c->FirstDisabledLevelPosition() <= settings_.lastLevelVerticalOffset) StartTopSpringBack(*c);
}

void MapScroller::StartInertia(float velocity) {
    rubber_ = {};
    rubber_.kind = Rubber::Inertia;
    rubber_.from = velocity;
    rubber_.to = 0;
    rubber_.duration = std::min(std::fabs(velocity) / INERTIA_VELOCITY_PER_SECOND, MAX_INERTIA_DURATION);
}

void MapScroller::Advance(float dt) {
    if (rubber_.kind == Rubber::None || chunks_.empty()) return;
    rubber_.elapsed += dt;
    const float t = rubber_.duration > 0 ? std::min(rubber_.elapsed / rubber_.duration, 1.0f) : 1.0f;
    const Ease ease = rubber_.kind == Rubber::Inertia ? Ease::SineOut : Ease::QuadOut;
    const float value = rubber_.from + (rubber_.to - rubber_.from) * easing::Evaluate(ease, t);
    switch (rubber_.kind) {
        case Rubber::BottomSpringBack:
            SetChunksPosition(value);
            break;
        case Rubber::TopSpringBack:
            SetChunksPosition(rubber_.r - settings_.lastLevelVerticalOffset + value);
            break;
        case Rubber::Inertia: {
            const float before = chunks_.front().position;
            mouseMoveDeltaY_ += value;
            ScrollMap();
            // Blocked by a limit: nothing left to carry on for.
            if (MapApproximately(before, chunks_.front().position)) {
                FinishRubber();
                // FinishRubber may just have started a spring-back; going on to the check below
                // with t at 1 would end it at once.
                return;
            }
            break;
        }
        case Rubber::None:
            break;
    }
    if (t >= 1.0f) FinishRubber();
}

void MapScroller::FinishRubber() {
    const Rubber finished = rubber_.kind;
    // Cleared before OnInertiaComplete, which may start a new rubber that a later reset would wipe
    // out.
    rubber_ = {};
    if (finished == Rubber::Inertia) OnInertiaComplete();
}

void MapScroller::OnInertiaComplete() {
    if (chunks_.empty()) return;
    const MapScrollChunk& lowest = chunks_.front();
    if (lowest.id == 0 && lowest.position > settings_.firstChunkMaxLevelVerticalOffset) {
        StartBottomSpringBack();
    } else if (!settings_.infiniteLevels) {
        TopSpringBackIfBelowLimit();
    }
}

void MapScroller::Unload(MapScrollChunk chunk) {
    if (source_.unload) source_.unload(chunk);
}

}  // namespace pinfall
