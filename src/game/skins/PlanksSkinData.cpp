#include "game/skins/PlanksSkinData.h"

namespace pinfall {

const PlankData* PlanksSkinData::GetPlankData(PlankType type) const {
    for (auto& p : planks)
        if (p.Type() == type) return &p;
    return nullptr;
}

Color PlanksSkinData::GetLayerColor(int layerIndex) const {
    int n = static_cast<int>(layerColors.size());
    if (n == 0) return Color::White();
    int i = layerIndex % n;
    if (i < 0) i += n;  // a negative layer would otherwise index before the list
    return layerColors[static_cast<size_t>(i)];
}

Color PlanksSkinData::GetPlankColor(int layer, int index, int offset) const {
    if (!colorPerPlank) return GetLayerColor(layer);
    // Three steps through the palette per plank: neighbours in it are alike (greens, reds).
    return GetLayerColor(offset + index * 3);
}

}  // namespace pinfall
