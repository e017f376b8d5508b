#include "app/ShowcaseScenes.h"

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "framework/pages/UIController.h"
#include "framework/save/SaveStore.h"
#include "framework/services/CurrencyStore.h"
#include "framework/tween/Tween.h"
#include "framework/ui/DemoPage.h"
#include "game/data/LevelData.h"
#include "game/data/LevelSave.h"
#include "game/flow/GameController.h"
#include "game/flow/LevelController.h"
#include "game/flow/StageLoader.h"
#include "game/lives/LivesDemo.h"
#include "game/powerups/PUBehavior.h"
#include "game/powerups/PUController.h"
#include "game/powerups/PUUIController.h"
#include "game/powerups/PUUIPanels.h"
#include "game/ui/ResultPages.h"
#include "game/ui/UIMainMenu.h"
#include "game/ui/UISettings.h"
#include "publisher/AdSDK.h"
#include "publisher/PublisherConfig.h"
#include "publisher/PublisherScenes.h"

namespace pinfall {

namespace {
void AddCamera() {
    GameObject* cam = GameObject::Create("Main Camera");
    cam->transform()->SetPosition({0, 0, -10});
    cam->AddComponent<Camera>();
}
// Opens the game scene and, once it is up, plays a level and puts the booster bar into one state
// for a picture: steps run at their game time after the level started.
class BoosterShowcase : public Component {
public:
    int level = 0;  // 0-based index
    std::function<void()> setUp;
    bool completeLevel = false;

protected:
    void Start() override {
        // A player who has got this far: the game opens on the menu, not the first-level tutorial.
        LevelSave& progress = SaveStore::GetSaveObject<LevelSave>(LEVEL_SAVE_KEY);
        progress.DisplayLevelIndex = progress.RealLevelIndex = progress.MaxReachedLevelIndex = level;
        Engine::Get().scenes.LoadScene("Game");
    }
    void Update() override {
        if (!GameController::Instance() || !LevelController::Progress()) return;
        if (++frames_ == 2) {
            CurrencyStore::Set(CurrencyType::Coins, 340);
            UIController::DisablePage<UIMainMenu>();  // as its play button does
            GameController::LoadLevel(level);
        }
        if (frames_ == 40 && setUp) setUp();
        // The level played out by itself: every plank of each stage counted as cleared.
        StageLoader* loader = LevelController::GetStageLoader();
        if (completeLevel && frames_ > 40 && GameController::IsGameActive() && loader &&
            loader->StageLoaded() && LevelController::DestroyedPlanksCounter() < loader->AmountOfPlanks())
            LevelController::UpdateDestroyedPlanks();
    }

private:
    int frames_ = 0;
};

PUUIController* Bar() {
    return PUController::PowerUpsUIController();
}

void RegisterBoosterShowcase(SceneManager& scenes, const PublisherConfig& publisher, const char* name,
                             int level, std::function<void()> setUp, bool completeLevel = false) {
    scenes.Register(name, [publisher, level, setUp, completeLevel](Scene&) {
        AddCamera();
        EnsurePublisherSDKs(publisher);
        GameObject* host = GameObject::Create("Booster Showcase");
        host->DontDestroyOnLoad();
        auto* showcase = host->AddComponent<BoosterShowcase>();
        showcase->level = level;
        showcase->setUp = setUp;
        showcase->completeLevel = completeLevel;
    });
}

}  // namespace

void RegisterShowcaseScenes(SceneManager& scenes, const PublisherConfig& publisher) {
    scenes.Register("FrameworkDemo", [](Scene&) {
        AddCamera();
        BuildFrameworkDemoPage(nullptr);
    });
    const char* lives[] = {"LivesFull", "LivesPending", "LivesInfinite", "LivesAll", "AddLives", "QuitLevel"};
    for (int i = 0; i < 6; ++i)
        scenes.Register(lives[i], [i](Scene&) {
            AddCamera();
            BuildLivesDemo(nullptr, i);
        });
    // The settings page over the main menu, and the account-cancellation page over both.
    for (bool confirmation : {false, true})
        scenes.Register(confirmation ? "CancelAccount" : "Settings", [publisher, confirmation](Scene&) {
            BuildSettingsDemo(nullptr, publisher.webAddresses, confirmation);
        });
    // The result pages, the pause page and the replay offer in their settled states (ResultPagesDemo).
    const char* pages[] = {"LevelComplete", "LevelFailed", "Pause", "ReplayOffer", "PauseQuit"};
    for (int i = 0; i < 5; ++i)
        scenes.Register(pages[i], [i](Scene&) {
            AddCamera();
            BuildResultPagesDemo(nullptr, i);
        });
    // The simulated rewarded video as the phone shows it over the game.
    scenes.Register("RewardVideo", [publisher](Scene&) {
        AddCamera();
        EnsurePublisherSDKs(publisher);
        GameObject* host = GameObject::Create("Showcase");
        Tween::DelayedCall(
            0.2f,
            [] {
                if (AdSDK::Instance()) AdSDK::Instance()->ShowRewardAd(nullptr, nullptr, nullptr, nullptr);
            },
            host);
    });
    // The booster bar: at a level start with the freeze still locked, a booster armed, the
    // purchase panel, the panel introducing two boosters, and the complete page with booster rewards.
    RegisterBoosterShowcase(scenes, publisher, "BoosterBar", 10, nullptr);
    RegisterBoosterShowcase(scenes, publisher, "BoosterArmed", 11, [] {
        if (PUUIBehavior* b = Bar() ? Bar()->GetPanel(PUType::RemoveScrew) : nullptr) b->OnButtonClicked();
    });
    RegisterBoosterShowcase(scenes, publisher, "BoosterFreeze", 14, [] {
        if (PUUIBehavior* b = Bar() ? Bar()->GetPanel(PUType::Timer) : nullptr) b->OnButtonClicked();
    });
    RegisterBoosterShowcase(scenes, publisher, "BoosterPurchase", 11, [] {
        PUController::SetPowerUpAmount(PUType::DestroyPlank, 0);
        if (PUUIBehavior* b = Bar() ? Bar()->GetPanel(PUType::DestroyPlank) : nullptr) b->OnButtonClicked();
    });
    RegisterBoosterShowcase(scenes, publisher, "BoosterUnlock", 6, [] {
        PUBehavior* a = PUController::GetPowerUpBehavior(PUType::RemoveScrew);
        PUBehavior* b = PUController::GetPowerUpBehavior(PUType::Timer);
        if (Bar() && a && b) Bar()->PowerUpUnlockPanel()->Show({a->Settings(), b->Settings()});
    });
    // Level 5 with a fuller reward than its own, to show the rows popping in one after another.
    RegisterBoosterShowcase(
        scenes, publisher, "BoosterRewards", 4,
        [] {
            if (LevelData* level = LevelController::Level())
                level->powerUpsReward = {
                    {PUType::DestroyPlank, 1}, {PUType::AddExtraHole, 2}, {PUType::RemoveScrew, 1}};
        },
        true);
}

}  // namespace pinfall
