#pragma once
// The skin store's 2D preview of a board skin, drawn from the skin itself: a small board in the
// skin's colours and decor with its holes, five planks of layers 0 to 4 in the skin's plank pictures
// (patterns included) and its screws; or, when given one, a stage's own board (the store shows the
// first stage of the level the player plays next). UI images in canvas units under one holder; the
// holder is scaled to the height asked for.
#include <optional>

#include "engine/Object.h"
#include "game/data/StageData.h"

namespace pinfall {

class PlanksSkinData;
class RectTransform;

class SkinPreview : public Component {
public:
    // Draws skin (none: an empty holder) at the given height in canvas units; drawing the same skin
    // again does nothing.
    void Show(const PlanksSkinData* skin);
    const PlanksSkinData* skin() const { return skin_; }
    // The stage drawn from now on (none: the sample board); redraws when it changes.
    void SetStage(const StageData* stage);
    const StageData* Stage() const { return stage_ ? &*stage_ : nullptr; }

    float height = 600;

private:
    void Redraw();
    const PlanksSkinData* skin_ = nullptr;
    std::optional<StageData> stage_;
    GameObject* art_ = nullptr;
};

SkinPreview* BuildSkinPreview(GameObject* parent, float height);

}  // namespace pinfall
