#pragma once
// Which tutorial a record, a registry entry or a save key belongs to.
#include <cstdint>
#include <string>

namespace pinfall {

enum class TutorialID : std::int32_t {
    None = 0,
    FirstLevel = 1,
    PURemovePlank = 2,
    PUExtraHole = 3,
    PURemoveScrew = 4,
    PUTimer = 5,
};

// The value's name ("FirstLevel"); "None" for values outside the list.
const char* TutorialIDName(TutorialID id);

}  // namespace pinfall
