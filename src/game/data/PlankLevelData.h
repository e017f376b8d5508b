#pragma once

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

#include "game/data/ContentTypes.h"
#include "game/data/PlankType.h"

namespace pinfall {

// One plank placed in a stage. `position` is the plank's centre in board units (the depth comes from the
// layer), `rotation` Euler angles in degrees, `scale` its local scale. Each entry of `screwsPositions` is
// one hole of the plank, as an offset from the centre along the plank's own axes, before rotation and not
// affected by the scale; z is ignored. Compared exactly, field by field, holes in order.
class PlankLevelData {
public:
    // Spelled in full: the property below shares the type's name.
    ::pinfall::PlankType plankType = ::pinfall::PlankType::Normal_size_1;
    int plankLayer = 0;
    Float3 position;
    Float3 rotation;
    Float3 scale{1.0f, 1.0f, 1.0f};
    std::vector<Float3> screwsPositions;

    PlankLevelData() = default;
    PlankLevelData(::pinfall::PlankType plankType, int plankLayer, Float3 position, Float3 rotation,
                   Float3 scale, std::vector<Float3> screwsPositions)
        : plankType(plankType),
          plankLayer(plankLayer),
          position(position),
          rotation(rotation),
          scale(scale),
          screwsPositions(std::move(screwsPositions)) {}

    ::pinfall::PlankType PlankType() const { return plankType; }
    int PlankLayer() const { return plankLayer; }
    Float3 Position() const { return position; }
    Float3 Rotation() const { return rotation; }
    Float3 Scale() const { return scale; }
    const std::vector<Float3>& ScrewsPositions() const { return screwsPositions; }

    friend bool operator==(const PlankLevelData&, const PlankLevelData&) = default;
};

}  // namespace pinfall

template <>
struct std::hash<pinfall::PlankLevelData> {
    std::size_t operator()(const pinfall::PlankLevelData& plank) const noexcept;
};
