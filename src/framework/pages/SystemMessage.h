#pragma once
// A short message for the player (a toast): a dark pill with white text near the bottom of the screen
// that fades in, stays and fades out, on unscaled time. A new message replaces the one showing.
#include <string_view>

#include "engine/Object.h"
#include "framework/tween/Tween.h"

namespace pinfall {

class Canvas;
class CanvasGroup;
class Text;
class Image;

class SystemMessage : public Component {
public:
    static constexpr int kSortOrder = 950;

    static SystemMessage* Instance();
    static SystemMessage* Create(GameObject* parent);
    static void ShowMessage(std::string_view text, float duration = 2.0f);
    static bool IsShowing();
    static Text* text() { return instance_ ? instance_->text_ : nullptr; }

    ~SystemMessage() override;

private:
    static SystemMessage* instance_;
    Canvas* canvas_ = nullptr;
    CanvasGroup* group_ = nullptr;
    Image* panel_ = nullptr;
    Text* text_ = nullptr;
    TweenCase fade_, hold_;
};

}  // namespace pinfall
