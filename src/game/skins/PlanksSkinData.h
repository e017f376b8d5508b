#pragma once
// One board skin: the templates of every plank shape, the plank hole, the base hole, the screw and
// the base board, and the plank colour of each layer (repeating when a stage has more layers).
#include <memory>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "framework/pool/Pool.h"
#include "framework/services/SkinController.h"
#include "game/data/PlankData.h"

namespace pinfall {

class SkinArt;

class PlanksSkinData {
public:
    std::string name;
    // One entry per plank shape; plankTemplates[i] builds planks[i].
    std::vector<PlankData> planks;
    std::vector<ObjectTemplate> plankTemplates;
    ObjectTemplate plankHoleTemplate;
    ObjectTemplate baseHoleTemplate;
    ObjectTemplate screwTemplate;
    ObjectTemplate baseBoardTemplate;
    std::vector<Color> layerColors;
    bool colorPerPlank = true;
    // The colours and pictures the skin was built from (the store draws its preview from them).
    std::shared_ptr<const SkinArt> art;

    const std::vector<PlankData>& Planks() const { return planks; }
    const PlankData* GetPlankData(PlankType type) const;
    // layerColors[layerIndex mod n]; a skin has at least one colour.
    Color GetLayerColor(int layerIndex) const;
    // The colour of the plank drawn index-th in its stage (planks come sorted by layer): with
    // colorPerPlank every third colour of the palette from `offset` on, so planks side by side
    // differ clearly; else its layer's colour.
    Color GetPlankColor(int layer, int index, int offset) const;
};

// A selectable board skin as the skin controller and the skin store see it. The store draws its
// preview from the skin itself (SkinPreview).
class PlankSkinData : public SkinData {
public:
    PlankSkinData(std::string id, std::shared_ptr<PlanksSkinData> skin)
        : SkinData(std::move(id)), planksSkinData(std::move(skin)) {}
    const std::shared_ptr<PlanksSkinData>& PlanksSkinDataRef() const { return planksSkinData; }

    std::shared_ptr<PlanksSkinData> planksSkinData;
};

class PlanksSkinsDatabase : public SkinsDatabase {
public:
    PlanksSkinsDatabase() : SkinsDatabase("Planks Skins") {}
};

}  // namespace pinfall
