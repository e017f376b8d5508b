/*
 * Folds the type, layer, position, rotation, scale and holes of a plank into one seed, the same
 * fields that its equality compares.
 */
#include "game/data/PlankLevelData.h"

#include "game/data/HoleData.h"

std::size_t std::hash<pinfall::PlankLevelData>::operator()(
    const pinfall::PlankLevelData& plank) const noexcept {
    std::size_t seed = std::hash<int>{}(static_cast<int>(plank.plankType));
    pinfall::HashCombine(seed, std::hash<int>{}(plank.plankLayer));
    pinfall::HashCombine(seed, pinfall::HashValue(plank.position));
    pinfall::HashCombine(seed, pinfall::HashValue(plank.rotation));
    pinfall::HashCombine(seed, pinfall::HashValue(plank.scale));
    // Holes are mixed in list order because equality is order-sensitive too; an empty list leaves
    // the seed unchanged.
    for (const pinfall::Float3& hole : plank.screwsPositions)
        pinfall::HashCombine(seed, pinfall::HashValue(hole));
    return seed;
}
