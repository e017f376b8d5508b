#pragma once
// The game's board without its pages, registered as the scene "Board": the physics world, a camera,
// the catcher, input and audio, and the game root with the skins of a content folder, the level
// controller (its stage loader and picking) and the game controller. Levels come from the caller; the
// in-game page is the caller's view. Used by the level tools and the board tests, which drive it with
// a hand-stepped clock and null backends.
#include <filesystem>
#include <memory>
#include <vector>

#include "game/data/GameData.h"
#include "game/data/LevelData.h"

namespace pinfall {

class Camera;
class Engine;
class GameController;
class LevelController;
class IGameView;

struct BoardScene {
    Camera* camera = nullptr;
    LevelController* level = nullptr;
    GameController* game = nullptr;
};

// Registers the scene; the pointers in `out` are filled when it loads (out must outlive the load).
void RegisterBoardScene(Engine& engine, const std::filesystem::path& contentDir,
                        std::vector<LevelData> levels, std::shared_ptr<const GameData> data, IGameView* view,
                        BoardScene& out);

}  // namespace pinfall
