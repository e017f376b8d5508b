#pragma once
// The shipped game booted headless from its own content, as the host does, with a save file of
// the test's own (optionally written before the start); taps go through the engine's input.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "framework/ui/Canvas.h"
#include "framework/ui/RectTransform.h"
#include "game/GameScene.h"
#include "game/data/ContentLoader.h"

namespace pinfall {

class GameBootFixture : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = std::filesystem::temp_directory_path() / ("pinfall-tutorial-" + std::to_string(::getpid())) /
              (std::string(info->test_suite_name()) + "." + info->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        engine.reset();
        std::filesystem::remove_all(dir);
        std::error_code ec;
        std::filesystem::remove(dir.parent_path(), ec);  // the process's folder, once empty
    }

    // Starts the game; a non-empty saveText is the save file it finds.
    void Boot(bool showTutorial = true, const std::string& saveText = "") {
        engine.reset();
        if (!saveText.empty()) std::ofstream(dir / "save.json") << saveText;
        engine = std::make_unique<Engine>();
        engine->screenWidth = 540;
        engine->screenHeight = 960;
        GameConfig config;
        config.contentDir = PINFALL_CONTENT_DIR;
        config.saveFile = (dir / "save.json").string();
        config.language.forced = Language::En;
        GameContent content = LoadGameContent(config.contentDir);
        auto data = std::make_shared<GameData>(*content.gameData);
        data->showTutorial = showTutorial;
        if (countdownFirstLevel > 0) data->gameplayTimerFirstLevel = countdownFirstLevel;
        content.gameData = data;
        CreateGameModules(config);
        RegisterGameScene(engine->scenes, config, std::move(content));
        engine->scenes.LoadScene("Game");
        Step(1.0f);  // the first page or level is up and its physics released
    }
    void Frame() { engine->Frame(1.0f / 60.0f); }
    void Step(float seconds) {
        for (float t = 0; t < seconds; t += 1.0f / 60.0f) Frame();
    }
    // A tap on a board point, then time for flights and lifts.
    void Tap(Vec3 world) {
        engine->input.FeedTap(Camera::main()->WorldToScreen({world.x, world.y}));
        Frame();
        Step(0.6f);
    }
    // A tap on the centre of a UI element, then time for its answer.
    void TapUI(Component* target, float settle = 0.6f) {
        auto* rt = target->gameObject()->GetComponent<RectTransform>();
        Canvas* canvas = rt->canvas()->drawingCanvas();
        engine->input.FeedTap(canvas->WorldToScreen(rt->WorldCenter()));
        Frame();
        Step(settle);
    }

    std::filesystem::path dir;
    std::unique_ptr<Engine> engine;
    // The level the countdown runs from, set before Boot; 0 keeps the shipped one.
    int countdownFirstLevel = 0;
};

}  // namespace pinfall
