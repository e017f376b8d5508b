#pragma once
// The skin store's 2D preview of a board skin, drawn from the skin itself: a small board in the
// skin's colours and decor with its holes, five planks of layers 0 to 4 in the skin's plank pictures
// (patterns included) and its screws. UI images in canvas units under one holder; the holder is
// scaled to the height asked for.
#include "engine/Object.h"

namespace pinfall {

class PlanksSkinData;
class RectTransform;

class SkinPreview : public Component {
public:
    // Draws skin (none: an empty holder) at the given height in canvas units; drawing the same skin
    // again does nothing.
    void Show(const PlanksSkinData* skin);
    const PlanksSkinData* skin() const { return skin_; }

    float height = 600;

private:
    const PlanksSkinData* skin_ = nullptr;
    GameObject* art_ = nullptr;
};

SkinPreview* BuildSkinPreview(GameObject* parent, float height);

}  // namespace pinfall
