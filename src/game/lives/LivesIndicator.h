#pragma once
// The small lives display of the main menu and the level-failed page: the count on a heart (or the
// infinity sign in infinite mode), the time to the next life (or the full mark, or the time left
// in infinite mode) and an add button that opens the add-lives panel. The button is offered only
// while a life is pending; when it is hidden the timer text takes its room (fullTransformData).
//
// It follows LivesSystem::StatusChanged while enabled and refreshes on its first frame. Show / Hide
// fade the whole display over 0.3 s of game time. References are set by the template builder
// before the object is activated.
#include "engine/Object.h"
#include "framework/tween/Tween.h"
#include "game/lives/RectTransformData.h"

namespace pinfall {

class Text;
class Image;
class Button;
class CanvasGroup;
class RectTransform;
class LivesStatus;

class LivesIndicator : public Component {
public:
    static constexpr float FADE_DURATION = 0.3f;

    Text* livesCountText = nullptr;
    Image* infinityImage = nullptr;
    Text* durationText = nullptr;
    Button* addButton = nullptr;  // optional
    RectTransformData defaultTransformData;
    RectTransformData fullTransformData;

    void OnStatusChanged(const LivesStatus& status);
    void Show();
    void Hide();
    void OnAddButtonClicked();

    CanvasGroup* canvasGroup() const { return canvasGroup_; }
    bool addButtonEnabled() const { return addButonEnabled_; }

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    CanvasGroup* canvasGroup_ = nullptr;
    TweenCase canvasGroupTweenCase_;
    bool addButonEnabled_ = false;
    RectTransform* durationRectTransform_ = nullptr;
    int subscription_ = 0;
    int clickListener_ = 0;
};

// Builds the indicator (about 400 × 124 canvas units) under a UI parent and returns it active.
// Without `withAddButton` it has no add button at all.
LivesIndicator* BuildLivesIndicator(GameObject* parent, bool withAddButton = true);

}  // namespace pinfall
