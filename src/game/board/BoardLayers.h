#pragma once
// Physics layers of the board. Planks and plank holes sit on 9 and 11, the layers the obstruction
// checker's mask (2560) sees. The board and its holes only answer queries; screws and the catcher
// meet planks.
#include <cstdint>

namespace pinfall::board_layers {

inline constexpr int BOARD = 8;  // base board and base holes: taps only
inline constexpr int PLANK = 9;
inline constexpr int SCREW = 10;
inline constexpr int PLANK_HOLE = 11;
inline constexpr int CATCHER = 12;
inline constexpr int RELEASED_PLANK = 13;  // a plank with no screw that came to rest: meets the catcher only
inline constexpr std::uint32_t OBSTRUCTION_MASK = 2560;  // layers 9 and 11

// Sets the layer matrix of the current physics world for the board.
void ConfigureLayerMatrix();

}  // namespace pinfall::board_layers
