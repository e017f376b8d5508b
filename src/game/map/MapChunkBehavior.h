#pragma once
// One chunk of the level map: a picture of landscape with a stretch of the path and its level
// slots. The map instantiates chunks from the templates of its settings, repeating them cyclically
// up the map; chunk id i (0 at the very bottom) shows levels StartLevelCount … StartLevelCount +
// LevelsCount − 1.
//
// Units: the picture is built in picture units and the chunk is scaled uniformly so the picture
// spans the visible map width. Position and the other vertical values are in screen heights from
// the bottom edge of the visible map; Height is in world units.
#include <memory>
#include <vector>

#include "engine/Renderer.h"
#include "framework/pool/Pool.h"

namespace pinfall {

class MapBehavior;
class MapLevelBehavior;
struct MapChunkArt;
struct MapData;

class MapChunkBehavior : public Component {
public:
    // Set on the template.
    SpriteRenderer* background = nullptr;
    Vec2 pictureSize{9, 18};
    GameObject* bottom = nullptr;
    std::vector<MapLevelBehavior*> levels;

    void SetMap(MapBehavior* map) { map_ = map; }
    MapBehavior* Map() const { return map_; }
    void Init(int chunkId, int startLevelCount);
    void SetPosition(float position);

    int ChunkId() const { return chunkId_; }
    int StartLevelCount() const { return startLevelCount_; }
    float Position() const { return position_; }
    float CurrentLevelPosition() const { return currentLevelPosition_; }
    MapLevelBehavior* FirstDisabledLevel() const { return firstDisabledLevel_; }

    int LevelsCount() const { return static_cast<int>(levels.size()); }
    float Height() const;
    float AdjustedHeight() const;
    bool HasDisabledLevels() const { return firstDisabledLevel_ != nullptr; }
    float FirstDisabledLevelPostion() const;
    // Height of the first closed-off slot above the chunk's bottom edge, in screen heights.
    float FirstDisabledLevelOffset() const;

private:
    float SlotOffset(const MapLevelBehavior* slot) const;
    MapBehavior* map_ = nullptr;
    int chunkId_ = 0;
    int startLevelCount_ = 0;
    float position_ = 0;
    float currentLevelPosition_ = -1;
    MapLevelBehavior* firstDisabledLevel_ = nullptr;
};

// A chunk template from its picture: built inactive under parent, with its MapChunkBehavior.
// Meshes are made once here and shared by every copy.
ObjectTemplate MakeMapChunkTemplate(const MapChunkArt& art, const MapData& data);

}  // namespace pinfall
