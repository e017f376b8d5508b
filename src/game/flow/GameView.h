#pragma once
// What the level runtime shows on the in-game page: the level number, stage markers, the
// stage-complete cover and the no-more-moves indicator. The in-game page implements it.
#include <functional>

namespace pinfall {

class IGameView {
public:
    virtual ~IGameView() = default;
    virtual void UpdateLevelNumber(int levelNumber) = 0;
    virtual void SpawnLevelStages(int stages) = 0;
    virtual void SetActiveStage(int stageIndex) = 0;
    // Covers the screen and calls onMaxFade once it is fully covered.
    virtual void ShowStageComplete(std::function<void()> onMaxFade) = 0;
    virtual void ShowNoMoreMovesIndicator() = 0;
    virtual void HideNoMoreMovesIndicator(bool instantly) = 0;
    // The clock shows when the level plays on the countdown; on the level that introduces it, a
    // word on what it means comes with it.
    virtual void ShowCountdown(bool /*shown*/, bool /*introduce*/) {}
};

}  // namespace pinfall
