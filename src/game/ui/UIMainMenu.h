#pragma once
// The main menu page, shown over the level map between levels: the big "LEVEL N" play button with
// its pulsing label near the bottom, the lives indicator and the coin balance at the top, and a
// side button for the skin store that slides in from the right (hidden until the store exists).
// The play button starts the highest reached level and a tap on an open map slot starts that level;
// either way a level starts only with a life in hand or in infinite mode, otherwise the add-lives
// panel is offered first. Layout in canvas units of the 1080×1920 reference; durations in seconds
// of game time except the pulse, which runs on unscaled time.
//
// Built by BuildUIMainMenu under the page controller's object; the references are set before the
// page wakes.
#include <filesystem>
#include <functional>
#include <memory>

#include "framework/pages/UIAnimations.h"
#include "framework/pages/UIPage.h"
#include "framework/tween/Tween.h"
#include "game/ui/UIMainMenuButton.h"

namespace pinfall {

class Button;
class MapBehavior;
class RectTransform;
class Text;
class UICurrencyPanel;
struct MapData;

class UIMainMenu : public UIPage {
public:
    // The string-table id of the play button, "LEVEL {0}" with the level to play.
    static constexpr const char* PLAY_BUTTON_TEXT = "menu.play";

    float STORE_AD_RIGHT_OFFSET_X = 300;
    RectTransform* safeAreaRectTransform = nullptr;
    Button* playButton = nullptr;
    RectTransform* tapToPlayRect = nullptr;
    Text* playButtonText = nullptr;
    UICurrencyPanel* coinsPanel = nullptr;
    UIScaleAnimation livesIndicatorScalable;
    UIMainMenuButton skinsStoreButton;
    // The skin store page; none until the store is built (the side button stays hidden meanwhile).
    UIPage* skinsStorePage = nullptr;

    static UIMainMenu* Instance() { return instance_; }

    void Init() override;
    void PlayShowAnimation() override;
    void PlayHideAnimation() override;

    void ShowTapToPlay(bool immediately);
    void HideTapToPlayButton(bool immediately);
    void PlayButton();
    void OnLevelOnMapSelected(int levelId);
    void OnPlayTriggered(int levelId);
    void SkinsStoreButton();
    void OnStorePageClosed(UIPage* page);

    UIScaleAnimation& coinsLabelScalable() { return coinsLabelScalable_; }
    bool IsListeningToMap() const { return levelClickedSubscription_ != 0; }
    bool IsPulsing() const { return tapToPlayPingPong.IsActive(); }

    TweenCase tapToPlayPingPong;
    TweenCase showHideStoreAdButtonDelayTweenCase;

    ~UIMainMenu() override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void StartPulse();
    void StartLevelBehindOverlay(int levelId);
    void StopListeningToMap();
    void Teardown();

    static UIMainMenu* instance_;
    UIScaleAnimation coinsLabelScalable_;
    TweenCase tapToPlayPush_;
    TweenCase closeReport_;
    bool isPageDisplayed_ = false;
    int levelClickedSubscription_ = 0;
    int coinsSubscription_ = 0;
    int storeClosedSubscription_ = 0;
    int playListener_ = 0;
    int storeListener_ = 0;
    bool safeAreaRegistered_ = false;
    // Lets a late overlay or advert callback find out that the page is gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Builds the menu page under the page controller's object (before UIController::Init, or add it
// with AddPage afterwards).
UIMainMenu* BuildUIMainMenu(GameObject* pagesParent);

struct MainMenuAndMap {
    MapBehavior* map = nullptr;
    UIMainMenu* menu = nullptr;
};

// The menu and the map for the game scene: the map object "Level Map" (with MapBehavior) under
// sceneRoot, the menu page (and the add-lives panel, when the page controller's object has none)
// under uiRoot. Call before UIController::Init. Loads content/map.json from contentDir and throws
// ContentError when it is missing or broken.
MainMenuAndMap BuildMainMenuAndMap(GameObject* uiRoot, GameObject* sceneRoot,
                                   const std::filesystem::path& contentDir);
MainMenuAndMap BuildMainMenuAndMap(GameObject* uiRoot, GameObject* sceneRoot,
                                   std::shared_ptr<const MapData> map);

// A stand-alone showcase for screenshots: the menu over the map for a player whose highest reached
// level is reachedLevel (0-based), with the shipped content. Builds a camera, the run-long services
// and a page controller when the scene has none, shows both on the first frame and returns the root.
GameObject* BuildMainMenuDemo(GameObject* parent, int reachedLevel,
                              const std::filesystem::path& contentDir = {});

}  // namespace pinfall
