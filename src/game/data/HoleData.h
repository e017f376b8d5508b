#pragma once

#include <cstddef>
#include <functional>

#include "game/data/ContentTypes.h"

namespace pinfall {

// One base-board hole of a stage: where it is (board units; only x and y count) and whether a screw
// starts in it. Compared exactly, coordinate by coordinate.
struct HoleData {
    Float3 position;
    bool hasScrew = false;

    HoleData() = default;
    HoleData(Float3 position, bool hasScrew) : position(position), hasScrew(hasScrew) {}

    Float3 Position() const { return position; }
    bool HasScrew() const { return hasScrew; }

    friend bool operator==(const HoleData&, const HoleData&) = default;
};

std::size_t HashValue(const Float3& v);

}  // namespace pinfall

template <>
struct std::hash<pinfall::HoleData> {
    std::size_t operator()(const pinfall::HoleData& hole) const noexcept;
};
