#pragma once
// Opacity and input switches for a whole branch of the UI: alpha multiplies every graphic below;
// interactable = false turns off the buttons below; blocksRaycasts = false lets taps pass through
// the graphics below as if they were not there.
#include "engine/Object.h"
#include "framework/ui/Graphic.h"

namespace pinfall {

class CanvasGroup : public Component {
public:
    LookField<float> alpha = 1;
    LookField<bool> interactable = true;
    LookField<bool> blocksRaycasts = true;

protected:
    void OnDestroy() override;
};

// Clips everything below its RectTransform to the rectangle (scroll views use it on their viewport).
class RectMask : public Component {
};

}  // namespace pinfall
