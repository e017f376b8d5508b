/*
 * Registers a loader that builds the board's objects from data held in its closure and hands the
 * camera and the two controllers back through out. The game root is assembled while switched off
 * and comes on once its controllers have their levels, pools, data and UI controller.
 */
#include "game/BoardScene.h"

#include <utility>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/physics/PhysicsWorld.h"
#include "framework/pages/UIController.h"
#include "framework/services/AudioService.h"
#include "framework/services/SkinController.h"
#include "game/data/ContentLoader.h"
#include "game/data/LevelDatabase.h"
#include "game/flow/GameController.h"
#include "game/flow/LevelController.h"
#include "game/flow/RaycastController.h"
#include "game/skins/BoardSkins.h"

namespace pinfall {

void RegisterBoardScene(Engine& engine, const std::filesystem::path& contentDir,
                        std::vector<LevelData> levels, std::shared_ptr<const GameData> data, IGameView* view,
                        BoardScene& out) {
    // The closure owns the levels and data but refers to out, so the levels are still there for a
    // second load, which overwrites the pointers in out.
    engine.scenes.Register(
        "Board", [&out, contentDir, levels = std::move(levels), data = std::move(data), view](Scene& scene) {
            PhysicsWorld::Create(scene);
            GameObject* camObj = GameObject::Create("Main Camera");
            camObj->transform()->SetPosition({0, 0, -10});
            out.camera = camObj->AddComponent<Camera>();
            CreatePlanksCatcher(nullptr);
            GameObject::Create("Input")->AddComponent<InputController>();
            GameObject::Create("Audio")->AddComponent<AudioService>();

            GameObject* root = GameObject::Create("Game");
            // Kept off so that the controllers added below do not start with empty fields.
            root->SetActive(false);
            auto* skins = root->AddComponent<SkinController>();
            skins->AddDatabase(LoadPlanksSkinsDatabase(contentDir));
            skins->Init();
            GameObject* pools = GameObject::Create("Pools", root);
            out.level = root->AddComponent<LevelController>();
            out.level->database = std::make_shared<LevelDatabase>(levels);
            out.level->poolContainer = pools;
            out.game = root->AddComponent<GameController>();
            out.game->data = data;
            out.game->uiController = GameObject::Create("UI")->AddComponent<UIController>();
            root->SetActive(true);
            // The view is a static member, assigned only after the root is on, so code that runs
            // during activation cannot count on it.
            LevelController::view = view;
        });
}

}  // namespace pinfall
