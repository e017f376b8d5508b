#pragma once
// Composition of the level-complete, level-failed and pause pages, and a showcase of them for
// screenshots.
#include "engine/Object.h"

namespace pinfall {

class UIComplete;
class UIGameOver;
class UIPause;

struct ResultPages {
    UIComplete* complete = nullptr;
    UIGameOver* gameOver = nullptr;
    UIPause* pause = nullptr;
};

// Builds the three pages under the page controller's object; call it before UIController::Init,
// which registers them. When the in-game page is already built under the same object, its pause
// button is pointed at the pause page.
ResultPages BuildResultPages(GameObject* uiControllerObject);

enum class ResultPagesDemo {
    Complete = 0,     // "+50" counted, coins panel, x3, Home and Next
    GameOver = 1,     // "+30 s" revive, replay, menu, 3 lives with a pending timer
    Pause = 2,        // the pause dialog over a dimmed screen
    ReplayOffer = 3,  // the stage replay offer for 100 coins or a video
    QuitConfirm = 4,  // the pause page asking whether to leave
};

// Builds the showcase of one page (ResultPagesDemo values; others show Complete) under parent (null:
// a new root), with a page controller of its own when the scene has none, and shows the page in its
// settled state after a second or so of frames.
GameObject* BuildResultPagesDemo(GameObject* parent, int which);

}  // namespace pinfall
