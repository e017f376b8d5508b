#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace pinfall {

// Shape of a plank. The values are stored in content and saved skins, so they never change: there is no 0
// and no 7 to 9.
enum class PlankType : std::int32_t {
    Normal_size_1 = 1,
    Normal_size_2 = 2,
    Normal_size_3 = 3,
    Normal_size_4 = 4,
    Normal_size_5 = 5,
    Normal_size_6 = 6,
    Custom_size_C = 10,
    Custom_size_Circle = 11,
    Custom_size_Donut = 12,
    Custom_shape_Dot = 13,
    Custom_shape_Plus = 14,
    Custom_shape_L = 15,
    Custom_shape_Rect = 16,
    Custom_shape_Rhombus = 17,
    Custom_shape_U = 18,
    Custom_shape_Square_big = 19,
    Custom_shape_Square_small = 20,
    Custom_shape_Triangle = 21,
    Custom_shape_E = 22,
    Custom_shape_Star = 23,
};

inline constexpr std::array<PlankType, 20> ALL_PLANK_TYPES = {
    PlankType::Normal_size_1,
    PlankType::Normal_size_2,
    PlankType::Normal_size_3,
    PlankType::Normal_size_4,
    PlankType::Normal_size_5,
    PlankType::Normal_size_6,
    PlankType::Custom_size_C,
    PlankType::Custom_size_Circle,
    PlankType::Custom_size_Donut,
    PlankType::Custom_shape_Dot,
    PlankType::Custom_shape_Plus,
    PlankType::Custom_shape_L,
    PlankType::Custom_shape_Rect,
    PlankType::Custom_shape_Rhombus,
    PlankType::Custom_shape_U,
    PlankType::Custom_shape_Square_big,
    PlankType::Custom_shape_Square_small,
    PlankType::Custom_shape_Triangle,
    PlankType::Custom_shape_E,
    PlankType::Custom_shape_Star,
};

// The enum name ("Normal_size_1"); pools and content use it.
std::string_view PlankTypeName(PlankType type);
std::optional<PlankType> ParsePlankType(std::string_view name);

// 1..6 for the straight planks, 0 for the custom shapes.
inline int NormalPlankLength(PlankType type) {
    const auto value = static_cast<std::int32_t>(type);
    return value >= 1 && value <= 6 ? value : 0;
}

}  // namespace pinfall
