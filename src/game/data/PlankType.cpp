/*
 * Converts plank types to names and back. The switch is the single source of the names: parsing
 * walks ALL_PLANK_TYPES and compares each name, so a new type must be added to both the array and
 * the switch to be parsed.
 */
#include "game/data/PlankType.h"

namespace pinfall {

std::string_view PlankTypeName(PlankType type) {
    // There is no default case, which lets a compiler warn about an enumerator without a name. A
    // value outside the enum, such as 7, ends at the empty result below.
    switch (type) {
        case PlankType::Normal_size_1:
            return "Normal_size_1";
        case PlankType::Normal_size_2:
            return "Normal_size_2";
        case PlankType::Normal_size_3:
            return "Normal_size_3";
        case PlankType::Normal_size_4:
            return "Normal_size_4";
        case PlankType::Normal_size_5:
            return "Normal_size_5";
        case PlankType::Normal_size_6:
            return "Normal_size_6";
        case PlankType::Custom_size_C:
            return "Custom_size_C";
        case PlankType::Custom_size_Circle:
            return "Custom_size_Circle";
        case PlankType::Custom_size_Donut:
            return "Custom_size_Donut";
        case PlankType::Custom_shape_Dot:
            return "Custom_shape_Dot";
        case PlankType::Custom_shape_Plus:
            return "Custom_shape_Plus";
        case PlankType::Custom_shape_L:
            return "Custom_shape_L";
        case PlankType::Custom_shape_Rect:
            return "Custom_shape_Rect";
        case PlankType::Custom_shape_Rhombus:
            return "Custom_shape_Rhombus";
        case PlankType::Custom_shape_U:
            return "Custom_shape_U";
        case PlankType::Custom_shape_Square_big:
            return "Custom_shape_Square_big";
        case PlankType::Custom_shape_Square_small:
            return "Custom_shape_Square_small";
        case PlankType::Custom_shape_Triangle:
            return "Custom_shape_Triangle";
        case PlankType::Custom_shape_E:
            return "Custom_shape_E";
        case PlankType::Custom_shape_Star:
            return "Custom_shape_Star";
    }
    return {};
}

// The match is exact and case-sensitive: "Normal_size_1" is found, "normal_size_1" gives nullopt,
// and so does an empty name.
std::optional<PlankType> ParsePlankType(std::string_view name) {
    for (PlankType type : ALL_PLANK_TYPES) {
        if (PlankTypeName(type) == name) return type;
    }
    return std::nullopt;
}

}  // namespace pinfall
