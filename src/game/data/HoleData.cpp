/*
 * Hashes holes by folding x, y, z and the screw flag into one seed, the same fields equality
 * compares, so equal holes hash alike.
 */
#include "game/data/HoleData.h"

namespace pinfall {

std::size_t HashValue(const Float3& v) {
    std::size_t seed = std::hash<float>{}(v.x);
    HashCombine(seed, std::hash<float>{}(v.y));
    HashCombine(seed, std::hash<float>{}(v.z));
    return seed;
}

}  // namespace pinfall

std::size_t std::hash<pinfall::HoleData>::operator()(const pinfall::HoleData& hole) const noexcept {
    std::size_t seed = pinfall::HashValue(hole.position);
    pinfall::HashCombine(seed, std::hash<bool>{}(hole.hasScrew));
    return seed;
}
