/*
 * Registers scenes that each leave a small driver object behind; the driver opens the real game
 * and plays a timed script in it. Loading such a scene sets up the publisher SDKs and creates the
 * host, whose first update asks for the "Game" scene. Once a game controller exists, the driver's
 * clock starts, the first tutorial is put out of the way, and the steps run in list order. The
 * helpers in between choose level indexes or push the running level towards its end, and the
 * registrations combine them into scripts.
 */
#include "app/ShowcaseGame.h"

#include <fmt/format.h>

#include <functional>
#include <vector>

#include "engine/Engine.h"
#include "engine/Time.h"
#include "framework/pages/UIController.h"
#include "game/data/LevelDatabase.h"
#include "game/flow/GameController.h"
#include "game/flow/GameplayTimer.h"
#include "game/flow/LevelController.h"
#include "game/flow/StageLoader.h"
#include "game/powerups/PUBehavior.h"
#include "game/powerups/PUController.h"
#include "game/powerups/PUSettings.h"
#include "game/tutorial/TutorialController.h"
#include "game/ui/UIGame.h"
#include "game/ui/UIPause.h"
#include "publisher/AdSDK.h"
#include "publisher/PublisherScenes.h"

namespace pinfall {

namespace {

// Plays a short script against the real game scene, at moments of game time after the game opened.
class ShowcaseDriver : public Component {
public:
    struct Step {
        // Seconds of scaled game time, counted from the first update that finds a game controller.
        // Steps must be listed in rising order, since a later entry waits for the ones before it.
        float at;
        std::function<void()> run;
    };
    std::vector<Step> steps;

protected:
    void Update() override {
        if (!loaded_) {
            loaded_ = true;
            Engine::Get().scenes.LoadScene("Game");
            return;
        }
        if (!GameController::Instance()) return;
        if (!tutorialDone_ && time_ > 0.1f) {
            // A returning player: a fresh one would be in the first level's tutorial.
            tutorialDone_ = true;
            // The level is unloaded and its page closed as well, so the script starts without the
            // tutorial's board behind it.
            if (UIController::IsDisplayed<UIGame>()) {
                if (ITutorial* t = TutorialController::GetTutorial(TutorialID::FirstLevel))
                    t->FinishTutorial();
                LevelController::UnloadLevel();
                UIController::DisablePage<UIGame>();
            }
        }
        time_ += Time::deltaTime();
        // Each due step runs once: the index moves on before the call. A long frame may run
        // several steps in a row.
        if (time_ <= 0.1f) return;
        while (next_ < steps.size() && time_ >= steps[next_].at) steps[next_++].run();
    }

private:
    bool loaded_ = false;
    bool tutorialDone_ = false;
    float time_ = 0;
    size_t next_ = 0;
};

// The first level (displayed number from 1) of the database with at least two stages.
int FirstLevelWithStages() {
    // Stage counts of 1, 1 and 3 give index 2. Without a database, or with no such level, the
    // result is 0.
    LevelDatabase* db = LevelController::Database();
    for (int i = 0; db && i < db->AmountOfLevels(); ++i)
        if (const LevelData* l = db->GetLevel(i); l && l->stages.size() > 1) return i;
    return 0;
}

// A level (index) whose clock runs from the start with nothing over the board: past the one that
// introduces the countdown, and introducing no booster.
int CountdownLevel() {
    // requiredLevel counts from 1 and index from 0, so a booster required at level 9 rules out
    // index 8.
    auto introducesABooster = [](int index) {
        for (PUBehavior* booster : PUController::ActivePowerUps())
            if (booster && booster->Settings() && booster->Settings()->requiredLevel == index + 1)
                return true;
        return false;
    };
    // The value is used directly as a zero-based index. If it is 8 and boosters are required at
    // levels 9 and 10, indexes 8 and 9 are passed over and 10 is returned.
    int index = GameController::Data().GameplayTimerFirstLevel();
    while (introducesABooster(index)) ++index;
    return index;
}

// Everything the pieces of the current stage would report when caught.
void ClearStage() {
    if (StageLoader* loader = LevelController::GetStageLoader()) {
        // Both counts are read once, before the first report, so the number of calls stays fixed
        // whatever a report sets off. With 12 planks and 5 already counted, 7 reports follow.
        const int planks = loader->AmountOfPlanks();
        for (int i = LevelController::DestroyedPlanksCounter(); i < planks; ++i)
            LevelController::UpdateDestroyedPlanks();
    }
}

void Countdown(float seconds) {
    if (GameplayTimer* t = LevelController::GetGameplayTimer()) {
        t->SetMaxTime(seconds);
        t->Reset();
        t->Start();
    }
}

void Register(SceneManager& scenes, const PublisherConfig& publisher, const std::string& name,
              std::vector<ShowcaseDriver::Step> steps) {
    // Captured by value, because the scene is built later, when the arguments of this call may be
    // gone.
    scenes.Register(name, [publisher, steps](Scene&) {
        EnsurePublisherSDKs(publisher);
        if (AdSDK* ads = AdSDK::Instance()) ads->Init();
        GameObject* host = GameObject::Create("Showcase Driver");
        // The host has to outlive its own scene: the script runs after "Game" has replaced it.
        host->DontDestroyOnLoad();
        host->AddComponent<ShowcaseDriver>()->steps = steps;
    });
}

}  // namespace

void RegisterShowcaseGameScenes(SceneManager& scenes, const PublisherConfig& publisher) {
    for (int n = 1; n <= 5; ++n) {
        // Names count from 1 and levels from 0: "ShowLevel3" loads index 2.
        const int index = n - 1;
        Register(scenes, publisher, fmt::format("ShowLevel{}", n),
                 {{0.2f, [index] { GameController::LoadLevel(index, nullptr); }}});
        Register(
            scenes, publisher, fmt::format("ShowComplete{}", n),
            {{0.2f, [index] { GameController::LoadLevel(index, nullptr); }}, {1.0f, [] { ClearStage(); }}});
    }
    Register(scenes, publisher, "ShowMenu", {{0.2f, [] { GameController::ReturnToMenu(); }}});
    Register(scenes, publisher, "ShowFailed",
             {{0.2f, [] { GameController::LoadLevel(CountdownLevel(), nullptr); }},
              {1.0f, [] { Countdown(1.0f); }}});
    // Starting at 9.6 puts the clock under ten seconds at once; the 1.0 of "ShowFailed" is there
    // to run out.
    Register(scenes, publisher, "ShowLowTime",
             {{0.2f, [] { GameController::LoadLevel(CountdownLevel(), nullptr); }},
              {1.0f, [] { Countdown(9.6f); }}});
    Register(scenes, publisher, "ShowStageClear",
             {{0.2f, [] { GameController::LoadLevel(FirstLevelWithStages(), nullptr); }},
              {1.0f, [] { ClearStage(); }}});
    Register(scenes, publisher, "ShowPauseQuit",
             {{0.2f, [] { GameController::LoadLevel(1, nullptr); }},
              {1.0f, [] { UIController::ShowPage<UIPause>(); }},
              {1.5f, [] {
                   if (auto* pause = UIController::GetPage<UIPause>()) pause->OnQuitButtonClicked();
               }}});
}

}  // namespace pinfall
