/*
 * Runs the main menu: it animates the page in and out, starts levels and opens the skin store. A
 * press on the play button and a click on the map share one path, which checks for a life, covers
 * the screen with an overlay, then disables the page and loads the level. The store path instead
 * hides the page and brings it back when the page controller reports the store closed.
 * Subscription ids double as flags, zero meaning not subscribed, and a shared alive flag guards
 * the callbacks that may outlive the page. The builders at the end assemble the page, the map
 * beside it and a demo scene.
 */
#include "game/ui/UIMainMenu.h"

#include <fmt/format.h>

#include <algorithm>
#include <vector>

#include "engine/Camera.h"
#include "engine/Log.h"
#include "framework/pages/UIController.h"
#include "framework/pages/UIOverlay.h"
#include "framework/save/SaveStore.h"
#include "framework/services/AudioService.h"
#include "framework/services/CurrencyStore.h"
#include "framework/ui/Button.h"
#include "framework/ui/Canvas.h"
#include "framework/ui/Image.h"
#include "framework/ui/RectTransform.h"
#include "framework/ui/SafeArea.h"
#include "framework/ui/Text.h"
#include "framework/ui/UICurrencyPanel.h"
#include "framework/ui/UIStyle.h"
#include "game/data/ContentLoader.h"
#include "game/data/LevelDatabase.h"
#include "game/flow/GameController.h"
#include "game/flow/LevelController.h"
#include "game/lives/LivesIndicator.h"
#include "game/lives/LivesSystem.h"
#include "game/lives/UIAddLivesPanel.h"
#include "game/map/MapBehavior.h"
#include "game/map/MapData.h"
#include "game/map/MapLevelAbstractBehavior.h"
#include "game/map/MapLinker.h"
#include "game/skins/SkinPreview.h"
#include "game/skins/UISkinStore.h"
#include "game/ui/UIGame.h"
#include "game/ui/UISettings.h"

namespace pinfall {

UIMainMenu* UIMainMenu::instance_ = nullptr;

// Teardown runs here as well as from OnDestroy, so it must stand being called twice. The instance
// is cleared only while it is still this page: a newer menu that took the place in Awake keeps it.
UIMainMenu::~UIMainMenu() {
    Teardown();
    if (instance_ == this) instance_ = nullptr;
}

void UIMainMenu::Awake() {
    UIPage::Awake();
    instance_ = this;
}

void UIMainMenu::OnDestroy() {
    Teardown();
    if (instance_ == this) instance_ = nullptr;
}

// Clearing the alive flag first turns the pending answers of the add-lives panel and the overlay
// into no-ops. The flag is needed besides the weak pointer because the object can stay in memory
// between OnDestroy and the destructor.
void UIMainMenu::Teardown() {
    *alive_ = false;
    StopListeningToMap();
    CurrencyStore::Changed().Remove(coinsSubscription_);
    coinsSubscription_ = 0;
    // The id is set only while the menu waits for the store to close. The page controller may
    // already be gone at this point, hence the second test.
    if (storeClosedSubscription_ && UIController::Instance())
        UIController::Instance()->pageClosed.Unsubscribe(storeClosedSubscription_);
    storeClosedSubscription_ = 0;
    if (safeAreaRegistered_ && safeAreaRectTransform) SafeArea::Unregister(safeAreaRectTransform);
    safeAreaRegistered_ = false;
}

// A repeated Init adds nothing twice: every listener is guarded by its id and the safe area by its
// own flag. Without that, one press would start a level twice.
void UIMainMenu::Init() {
    if (coinsPanel) {
        coinsLabelScalable_ = UIScaleAnimation(coinsPanel->transform());
        coinsPanel->SetAmount(CurrencyStore::Get(CurrencyType::Coins));
        UICurrencyPanel* panel = coinsPanel;
        // The callback holds the bare panel pointer, so the subscription has to end before the
        // panel does; Teardown removes it.
        if (coinsSubscription_ == 0)
            coinsSubscription_ =
                CurrencyStore::Changed().Add([panel](CurrencyType type, int amount, int difference) {
                    if (type == CurrencyType::Coins) panel->OnCurrencyChanged(amount, difference);
                });
    }
    // The side button waits hidden until there is a store to open.
    if (skinsStoreButton.rect) skinsStoreButton.rect->gameObject()->SetActive(skinsStorePage != nullptr);
    skinsStoreButton.Init(STORE_AD_RIGHT_OFFSET_X);
    if (skinsStoreButton.button && storeListener_ == 0)
        storeListener_ = skinsStoreButton.button->AddListener([this] { SkinsStoreButton(); });
    if (playButton && playListener_ == 0) playListener_ = playButton->AddListener([this] { PlayButton(); });
    if (safeAreaRectTransform && !safeAreaRegistered_) {
        SafeArea::Register(safeAreaRectTransform);
        safeAreaRegistered_ = true;
    }
}

// Opening during a close that is still running has to cancel its two delayed steps. Otherwise the
// side button would slide away again and the page would be reported closed while it is open.
void UIMainMenu::PlayShowAnimation() {
    showHideStoreAdButtonDelayTweenCase.Kill();
    closeReport_.Kill();
    isPageDisplayed_ = true;
    skinsStoreButton.Hide(true);
    ShowTapToPlay(false);
    coinsLabelScalable_.Show(1.1f, 0.5f, 0);
    livesIndicatorScalable.Show(1.1f, 0.5f, 0);
    // The play button names the level it starts; the shared level label, over the map, would sit on
    // its slots, so it waits for the level.
    UILevelNumberText::UpdateLevelNumber(MapLinker::MaxLevelReached() + 1);
    UILevelNumberText::Hide(true);
    // Level ids count from zero and the label from one: with MaxLevelReached at 4 the button reads
    // 5, and PlayButton passes id 4.
    if (playButtonText)
        playButtonText->SetLocalized(PLAY_BUTTON_TEXT, {std::to_string(MapLinker::MaxLevelReached() + 1)});
    // The delayed show and the delayed hide of the side button share one tween case, so each
    // cancels the other when the page turns round quickly.
    showHideStoreAdButtonDelayTweenCase = Tween::DelayedCall(
        0.12f, [this] { skinsStoreButton.Show(false); }, gameObject());
    // The click event is static and not tied to this page, so the menu subscribes on showing and
    // leaves on hiding. The id test keeps a second show from doubling the clicks.
    if (levelClickedSubscription_ == 0)
        levelClickedSubscription_ = MapLevelAbstractBehavior::OnLevelClicked().Add(
            [this](int levelId) { OnLevelOnMapSelected(levelId); });
    ReportOpened();
}

void UIMainMenu::PlayHideAnimation() {
    if (!isPageDisplayed_) {
        // Never shown: nothing to animate, but the page controller still waits for the report.
        ReportClosed();
        return;
    }
    showHideStoreAdButtonDelayTweenCase.Kill();
    isPageDisplayed_ = false;
    HideTapToPlayButton(false);
    coinsLabelScalable_.Hide(1.1f, 0.5f, 0);
    livesIndicatorScalable.Hide(1.1f, 0.5f, 0);
    showHideStoreAdButtonDelayTweenCase = Tween::DelayedCall(
        0.1f, [this] { skinsStoreButton.Hide(false); }, gameObject());
    // Stopped at the start of the close, not at its end, so that a map click during the fade
    // starts no level.
    StopListeningToMap();
    // The report waits 0.3 s, as long as the play button takes to shrink; the side button has
    // started to leave at 0.1 s.
    closeReport_ = Tween::DelayedCall(
        0.3f, [this] { ReportClosed(); }, gameObject());
}

void UIMainMenu::StopListeningToMap() {
    MapLevelAbstractBehavior::OnLevelClicked().Remove(levelClickedSubscription_);
    levelClickedSubscription_ = 0;
}

// The pop and the pulse both drive the holder's scale, so both are stopped before either starts.
// The pulse follows only when the pop has completed, or at once when there is no pop.
void UIMainMenu::ShowTapToPlay(bool immediately) {
    tapToPlayPingPong.Kill();
    tapToPlayPush_.Kill();
    if (!tapToPlayRect) return;
    Transform* t = tapToPlayRect->transform();
    if (immediately) {
        t->SetLocalScale({1, 1, 1});
        StartPulse();
        return;
    }
    // Only x and y start from zero. The holder grows to 1.2 in 0.35 s and settles at 1 in another
    // 0.2 s, which is where the pulse takes over.
    t->SetLocalScale({0, 0, 1});
    tapToPlayPush_ =
        Tween::PushScale(t, {1.2f, 1.2f, 1}, {1, 1, 1}, 0.35f, 0.2f, Ease::CubicOut, Ease::CubicIn)
            .OnComplete([this] { StartPulse(); });
}

// Swings between full size and 1.05 on unscaled time, so it keeps moving when game time is slowed
// or stopped.
void UIMainMenu::StartPulse() {
    tapToPlayPingPong.Kill();
    if (!tapToPlayRect) return;
    tapToPlayPingPong =
        Tween::PingPongScale(tapToPlayRect->transform(), 1.0f, 1.05f, 0.9f, Ease::QuadIn, Ease::QuadOut)
            .SetUnscaledTime(true);
}

void UIMainMenu::HideTapToPlayButton(bool immediately) {
    tapToPlayPingPong.Kill();
    tapToPlayPush_.Kill();
    if (!tapToPlayRect) return;
    Transform* t = tapToPlayRect->transform();
    if (immediately) {
        t->SetLocalScale({0, 0, 1});
        return;
    }
    // The shrink reuses the pop's tween case, so a show that comes before it ends kills it instead
    // of competing for the scale.
    tapToPlayPush_ = Tween::DoScale(t, Vec3{0, 0, 1}, 0.3f).SetEasing(Ease::CubicIn);
}

void UIMainMenu::PlayButton() {
    AudioService::PlayButtonClick();
    OnPlayTriggered(MapLinker::MaxLevelReached());
}

void UIMainMenu::OnLevelOnMapSelected(int levelId) {
    AudioService::PlayButtonClick();
    OnPlayTriggered(levelId);
}

// Infinite mode counts as having a life: with 0 lives it starts the level at once, without it the
// add-lives panel opens first. Closing that panel without gaining a life leaves the menu as it
// was.
void UIMainMenu::OnPlayTriggered(int levelId) {
    if (LivesSystem::Lives() > 0 || LivesSystem::InfiniteMode()) {
        StartLevelBehindOverlay(levelId);
        return;
    }
    std::weak_ptr<bool> alive = alive_;
    UIAddLivesPanel::Show([this, alive, levelId](bool lifeAdded) {
        if (auto a = alive.lock(); lifeAdded && a && *a) StartLevelBehindOverlay(levelId);
    });
}

// The switch happens inside the overlay's callback, not on the press, so the page has to be
// checked again there: it may have been destroyed in the meantime.
void UIMainMenu::StartLevelBehindOverlay(int levelId) {
    std::weak_ptr<bool> alive = alive_;
    UIOverlay::Show(
        0.3f,
        [this, alive, levelId] {
            if (auto a = alive.lock(); !a || !*a) return;
            // Closed without its animation, so stop what the animation would have stopped: the page
            // listens to the map only while it is open, and the pulse would run on unseen.
            StopListeningToMap();
            showHideStoreAdButtonDelayTweenCase.Kill();
            tapToPlayPingPong.Kill();
            tapToPlayPush_.Kill();
            // PlayHideAnimation normally clears this flag, but DisablePage bypasses it. Left set,
            // it would make a later hide animate a page that is not open.
            isPageDisplayed_ = false;
            UIController::DisablePage(this);
            GameController::LoadLevel(levelId, nullptr);
            // Uncovering begins only after LoadLevel has returned, so the change of pages stays
            // behind the cover.
            UIOverlay::Hide(0.3f);
        },
        true);
}

void UIMainMenu::SkinsStoreButton() {
    if (!skinsStorePage) {
        Log::Warning("[Main Menu]: the skin store page is not built.");
        return;
    }
    // A second press while the store is open would hide the menu and set up the preview again.
    if (UIController::IsDisplayed(skinsStorePage)) return;
    // The large preview draws the board the play button starts, so a skin is seen on the next level.
    const LevelDatabase* levels = LevelController::Database();
    const LevelData* next = levels ? levels->GetLevel(MapLinker::MaxLevelReached()) : nullptr;
    // The store is held as a plain page, so the cast decides whether there is a preview to fill;
    // without one the store still opens. The preview gets the first stage of the next level, or
    // null when there is no database, no such level or no stage in it.
    if (auto* store = dynamic_cast<UISkinStore*>(skinsStorePage); store && store->previewImage)
        store->previewImage->SetStage(next && !next->stages.empty() ? &next->stages.front() : nullptr);
    UILevelNumberText::Hide(true);
    UIController::HidePage(this);
    UIController::ShowPage(skinsStorePage);
    // Subscribed for one visit only: OnStorePageClosed removes it again. The id test keeps a
    // single subscription if the previous visit has not been reported closed yet.
    if (auto* controller = UIController::Instance(); controller && storeClosedSubscription_ == 0)
        storeClosedSubscription_ =
            controller->pageClosed.Subscribe([this](UIPage* page) { OnStorePageClosed(page); });
    MapBehavior::DisableScroll();
}

void UIMainMenu::OnStorePageClosed(UIPage* page) {
    // The event reports other pages too. The menu's own close comes 0.3 s after the store was
    // opened and must not bring the menu back over it.
    if (page != skinsStorePage) return;
    if (auto* controller = UIController::Instance())
        controller->pageClosed.Unsubscribe(storeClosedSubscription_);
    storeClosedSubscription_ = 0;
    // Undoes the DisableScroll made when the store opened; the two have to stay paired or the map
    // remains stuck.
    MapBehavior::EnableScroll();
    UIController::ShowPage(this);
}

// ---------------------------------------------------------------- building

namespace {

// Three colour bars on a purple tile: the skins.
void StoreIcon(GameObject* parent) {
    using namespace ui_style;
    const Color bars[] = {Color::FromHex("#F94144"), Color::FromHex("#F9C74F"), Color::FromHex("#43AA8B")};
    for (int i = 0; i < 3; ++i) {
        Image* bar = MakeImage(parent, "Bar", {96, 22}, bars[i], ImageShape::RoundedRect, 11);
        bar->raycastTarget = false;
        // Centres at 34, 0 and -34: with bars 22 high this leaves gaps of 12.
        bar->rectTransform()->SetAnchoredPosition({0, 34.0f - 34.0f * static_cast<float>(i)});
    }
}

}  // namespace

// The canvas is switched off while it is put together and switched on only once the references are
// set. Listeners and subscriptions are left to Init and PlayShowAnimation.
UIMainMenu* BuildUIMainMenu(GameObject* pagesParent) {
    using namespace ui_style;
    Canvas* canvas = MakeCanvas(pagesParent, "Main Menu", 0);
    GameObject* page = canvas->gameObject();
    page->SetActive(false);

    RectTransform* safe = CreateUIObject("Safe Area", page);
    safe->Stretch();
    GameObject* s = safe->gameObject();

    // Top bar: lives on the left, coins on the right.
    LivesIndicator* lives = BuildLivesIndicator(s);
    auto* livesRect = lives->gameObject()->GetComponent<RectTransform>();
    livesRect->SetAnchors({0, 1}, {0, 1});
    livesRect->SetAnchoredPosition({44 + 200, -48 - 62});

    UICurrencyPanel* coins = UICurrencyPanel::Build(s, {400, 110});
    auto* coinsRect = coins->gameObject()->GetComponent<RectTransform>();
    coinsRect->SetAnchors({1, 1}, {1, 1});
    // 200 is half the panel's width of 400, which leaves a margin of 44 to the right edge. The
    // height of -110 equals that of the lives, so the two line up.
    coinsRect->SetAnchoredPosition({-44 - 200, -48 - 62});

    // The settings gear under the lives.
    BuildSettingsPanelButton(s, {0, 1}, {44 + 65, -48 - 124 - 40 - 65});

    // The skin store's side button, waiting at the right edge.
    StyledButton store = MakeButton(s, "", ButtonStyle::Purple, {150, 150}, 40);
    store.rect->gameObject()->SetName("Skins Store Button");
    store.rect->SetAnchors({1, 0.5f}, {1, 0.5f});
    store.rect->SetAnchoredPosition({-100, 430});
    StoreIcon(store.label->gameObject());
    // Hidden until the store page exists.
    store.rect->gameObject()->SetActive(false);

    // The play button near the bottom; its holder is what pops and pulses.
    RectTransform* tapToPlay = CreateUIObject("Tap To Play", s);
    tapToPlay->SetAnchors({0.5f, 0}, {0.5f, 0});
    tapToPlay->SetSize({640, 200});
    // Measured from the bottom edge: at a height of 200 the button covers 170 to 370 units above
    // it.
    tapToPlay->SetAnchoredPosition({0, 270});
    // The number 1 only fills the label until PlayShowAnimation puts in the real level.
    StyledButton play = MakeButton(tapToPlay->gameObject(), TextId(UIMainMenu::PLAY_BUTTON_TEXT, {"1"}),
                                   ButtonStyle::Green, {640, 200}, 112);
    play.rect->gameObject()->SetName("Play Button");

    auto* menu = page->AddComponent<UIMainMenu>();
    menu->safeAreaRectTransform = safe;
    menu->playButton = play.button;
    menu->tapToPlayRect = tapToPlay;
    menu->playButtonText = play.label;
    menu->coinsPanel = coins;
    menu->livesIndicatorScalable = UIScaleAnimation(lives->transform());
    // skinsStorePage is not set here. Whoever owns the store must assign it before Init, which
    // shows the side button only if the page is known by then.
    menu->skinsStoreButton.rect = store.rect;
    menu->skinsStoreButton.button = store.button;
    page->SetActive(true);
    return menu;
}

MainMenuAndMap BuildMainMenuAndMap(GameObject* uiRoot, GameObject* sceneRoot,
                                   std::shared_ptr<const MapData> map) {
    MainMenuAndMap out;
    GameObject* mapObject = GameObject::Create("Level Map", sceneRoot);
    out.map = mapObject->AddComponent<MapBehavior>();
    out.map->data = std::move(map);
    // The menu opens this panel when no life is left, so one is built if the UI root has none;
    // inactive panels count as present.
    if (!uiRoot->GetComponentInChildren<UIAddLivesPanel>(true)) BuildAddLivesPanel(uiRoot);
    out.menu = BuildUIMainMenu(uiRoot);
    return out;
}

MainMenuAndMap BuildMainMenuAndMap(GameObject* uiRoot, GameObject* sceneRoot,
                                   const std::filesystem::path& contentDir) {
    return BuildMainMenuAndMap(uiRoot, sceneRoot, std::make_shared<const MapData>(LoadMapData(contentDir)));
}

// ---------------------------------------------------------------- demo

namespace {

// Showing waits for Start because BuildMainMenuDemo fills in the two fields only after adding the
// component.
class MainMenuDemoDriver : public Component {
public:
    MapBehavior* map = nullptr;
    UIMainMenu* menu = nullptr;

protected:
    void Start() override {
        if (map) map->Show();
        if (menu) UIController::ShowPage(menu);
    }
};

}  // namespace

// Works in an empty scene as well as inside a running one. Services it has to add sit on the
// returned root, but with an existing page controller the pages are built under that controller
// and do not go away with the root.
GameObject* BuildMainMenuDemo(GameObject* parent, int reachedLevel, const std::filesystem::path& contentDir) {
    GameObject* root = GameObject::Create("Main Menu Demo", parent);
    if (!Camera::main()) {
        GameObject* cam = GameObject::Create("Main Camera", root);
        cam->transform()->SetPosition({0, 0, -10});
        cam->AddComponent<Camera>()->orthographicSize = 8;
    }
    // The run-long services the menu reads, when the scene has none.
    if (!SaveStore::Instance()) root->AddComponent<SaveStore>(SaveStoreSettings{});
    if (!AudioService::Instance()) root->AddComponent<AudioService>();
    if (!CurrencyStore::Instance()) {
        root->AddComponent<CurrencyStore>();
        // Set only for a store created here, so a balance the scene already has is not
        // overwritten.
        CurrencyStore::Set(CurrencyType::Coins, 1250);
    }
    if (!LivesSystem::IsInitialised()) LivesSystem::Init(LivesData{});

    auto* pin = root->AddComponent<MapProgressPin>();
    // A negative level becomes 0, the first one.
    pin->progress.maxLevelReached = std::max(0, reachedLevel);
    pin->progress.amountOfLevels = 100;

    UIController* controller = UIController::Instance();
    const bool ownController = controller == nullptr;
    // Needed before the pages are built, since they are placed under the controller's object.
    if (ownController) controller = GameObject::Create("Pages", root)->AddComponent<UIController>();
    const std::filesystem::path dir = contentDir.empty() ? DefaultContentDir() : contentDir;
    MainMenuAndMap built = BuildMainMenuAndMap(controller->gameObject(), root, dir);
    if (ownController) {
        // Init registers the pages found under the controller, so it has to follow the building
        // above and come before InitPages.
        controller->Init();
        controller->InitPages();
    } else {
        // The scene's controller is initialised already: register and set up the pages built here.
        std::vector<UIPage*> pages;
        controller->gameObject()->GetComponentsInChildren(pages, true);
        // Pages the controller already knows are skipped, so the scene's own pages are not
        // initialised a second time. The known list is looked up afresh in each round because
        // AddPage extends it.
        for (UIPage* page : pages) {
            const auto& known = controller->pages();
            if (std::find(known.begin(), known.end(), page) != known.end()) continue;
            controller->AddPage(page);
            page->Init();
        }
    }
    auto* driver = root->AddComponent<MainMenuDemoDriver>();
    driver->map = built.map;
    driver->menu = built.menu;
    return root;
}

}  // namespace pinfall
