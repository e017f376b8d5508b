#pragma once
// A side button of the main menu that slides in from and out to the right edge of the screen. A
// plain record held by the menu. Positions are anchored x values in canvas units; durations are
// seconds of game time.
#include "framework/tween/Ease.h"
#include "framework/tween/Tween.h"

namespace pinfall {

class Button;
class RectTransform;

struct UIMainMenuButton {
    RectTransform* rect = nullptr;
    Button* button = nullptr;
    Ease showStoreAdButtonsCurve = Ease::BackOut;
    Ease hideStoreAdButtonsCurve = Ease::BackIn;
    float showHideDuration = 0.35f;

    float savedRectPosX = 0;              // resting anchored x, taken at Init
    float rectXPosBehindOfTheScreen = 0;  // off-screen anchored x
    TweenCase showHideCase;

    Button* GetButton() const { return button; }
    void Init(float xPosBehindOfTheScreen);
    void Show(bool immediately);
    void Hide(bool immediately);
};

}  // namespace pinfall
