#pragma once

#include "game/data/PlankShapeData.h"
#include "game/data/StageData.h"
#include "solver/Geometry.h"

namespace pinfall::levelgen {

// A shape's collider outline in its own frame, in board units (circles as points with a radius).
solver::Solid LocalOutline(const PlankShapeData& shape);

// The outline of a placed plank: scaled (uniform scales only), turned by its rotation about the board's
// normal and moved to its position.
solver::Solid PlacedOutline(const PlankShapeData& shape, const PlankLevelData& plank);

// Share of the stage's planks that cover part of a plank on a lower layer (at least two points of a
// 0.2-unit grid over the plank lie inside both); planks of unknown shape count as covering nothing.
double CoveringShare(const StageData& stage, const PlankShapeDatabase& shapes);

}  // namespace pinfall::levelgen
