/*
 * Maps booster types to their names and back; parsing compares against the naming function, so the
 * spellings live in one place.
 */
#include "game/data/PUPrice.h"

#include <array>

namespace pinfall {

std::string_view PUTypeName(PUType type) {
    switch (type) {
        case PUType::DestroyPlank:
            return "DestroyPlank";
        case PUType::AddExtraHole:
            return "AddExtraHole";
        case PUType::RemoveScrew:
            return "RemoveScrew";
        case PUType::Timer:
            return "Timer";
    }
    return {};
}

std::optional<PUType> ParsePUType(std::string_view name) {
    // A new type must join this list too, or its name will not parse.
    for (PUType type : {PUType::DestroyPlank, PUType::AddExtraHole, PUType::RemoveScrew, PUType::Timer}) {
        if (PUTypeName(type) == name) return type;
    }
    return std::nullopt;
}

}  // namespace pinfall
