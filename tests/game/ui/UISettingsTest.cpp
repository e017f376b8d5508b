// The settings page and account cancellation, in the game booted as on a phone: the panel sized from
// its visible rows, the sound, music and vibration switches, the publisher's pages, the language and
// the wipe of all local data that starts the game over.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "framework/pages/UIController.h"
#include "framework/save/SaveStore.h"
#include "framework/services/AudioService.h"
#include "framework/services/CurrencyStore.h"
#include "framework/services/HapticsService.h"
#include "framework/text/Localization.h"
#include "framework/ui/Button.h"
#include "framework/ui/Image.h"
#include "framework/ui/RectTransform.h"
#include "framework/ui/Text.h"
#include "framework/ui/UIInput.h"
#include "framework/ui/UIStyle.h"
#include "game/GameScene.h"
#include "game/board/PlankBehavior.h"
#include "game/data/ContentLoader.h"
#include "game/flow/GameController.h"
#include "game/flow/GameplayTimer.h"
#include "game/flow/LevelController.h"
#include "game/flow/StageLoader.h"
#include "game/lives/LivesSystem.h"
#include "game/powerups/PUBehavior.h"
#include "game/powerups/PUController.h"
#include "game/powerups/PUSettings.h"
#include "game/tutorial/FirstLevelTutorial.h"
#include "game/tutorial/TutorialController.h"
#include "game/ui/UICancelAccount.h"
#include "game/ui/UIComplete.h"
#include "game/ui/UIGame.h"
#include "game/ui/UIGameOver.h"
#include "game/ui/UIMainMenu.h"
#include "game/ui/UISettings.h"
#include "publisher/SimulatedAndroidBridge.h"
#include "support/game/GameBootHarness.h"

using namespace pinfall;

namespace {

// An ASSERT in a helper returns from the helper alone, so after a failure here the calling test
// still runs on. The 0.4 s lets the page open before its buttons are looked up.
void OpenSettings(GameBootHarness& h) {
    ASSERT_TRUE(h.Tap("Settings Button"));
    h.Step(0.4f);
    ASSERT_TRUE(UIController::IsDisplayed<UISettings>());
}

// Searches only what is on screen, so the page has to be open first. Gives null both when no such
// element is shown and when it lacks the component, which is why callers check the pointer.
template <typename T>
T* OnButton(const std::string& name) {
    RectTransform* rt = UIInput::FindShown(name);
    return rt ? rt->gameObject()->GetComponent<T>() : nullptr;
}

// A running total since the harness started. Tests read it before and after a tap and compare the
// difference.
int Clicks(GameBootHarness& h) {
    return h.engine.nullAudio().CountOf(AudioService::Clips().buttonSound.name);
}

// Exceptions are switched off, so a missing or broken file gives a discarded value instead of
// throwing out of the test.
nlohmann::json ReadJson(const std::filesystem::path& file) {
    std::ifstream in(file);
    return nlohmann::json::parse(in, nullptr, false);
}

}  // namespace

// Works on a bare page made by hand, without booting the game, so each height in the sum is known.
TEST(UISettingsTest, PanelHeightCountsOnlyVisibleRowsAndGroupsWithAVisibleChild) {
    Engine engine;
    GameObject* root = GameObject::Create("Page");
    // Kept inactive while it is put together and switched on once its references and rows are in
    // place.
    root->SetActive(false);
    auto* page = root->AddComponent<UISettingsPanelPage>();
    page->panelRectTransform = CreateUIObject("Panel", root);
    // The height of 10 is only a start value that the recalculation has to replace; the width of
    // 900 has to survive it.
    page->panelRectTransform->SetSize({900, 10});
    page->contentRectTransform = CreateUIObject("Content", page->panelRectTransform->gameObject());
    page->contentRectTransform->Stretch();
    // Stretched to the panel with a size delta of -200, the column stays 200 shorter than the
    // panel. That is the fixed 200 in the expected heights.
    page->contentRectTransform->SetSizeDelta({0, -200});
    GameObject* column = page->contentRectTransform->gameObject();

    struct Row {
        const char* name;
        float height;
        bool group;
        bool active;
        std::vector<bool> children;  // a group's own children, active or not
    } rows[] = {
        {"plain shown", 100, false, true, {}},
        {"plain hidden", 50, false, false, {}},
        {"group with a shown child", 120, true, true, {false, true}},
        {"group with hidden children", 70, true, true, {false, false}},
        {"empty group", 30, true, true, {}},
        {"hidden group with a shown child", 40, true, false, {true}},
        {"plain shown last", 10, false, true, {}},
    };
    std::vector<RectTransform*> made;
    // The rows are made in table order, and the checks below use that order: made[2] is the group
    // with a shown child, made[6] the last plain row.
    for (const Row& r : rows) {
        RectTransform* rt = CreateUIObject(r.name, column);
        rt->SetSize({800, r.height});
        if (r.group) rt->gameObject()->AddComponent<SettingsElementsGroup>();
        for (bool on : r.children) CreateUIObject("Element", rt->gameObject())->gameObject()->SetActive(on);
        rt->gameObject()->SetActive(r.active);
        made.push_back(rt);
    }
    root->SetActive(true);

    page->RecalculatePanelSize();
    // 200 of the column's own height; a group counts by its children, even while it is hidden itself.
    EXPECT_FLOAT_EQ(page->panelRectTransform->size().y, 200 + 100 + 120 + 40 + 10);
    EXPECT_FLOAT_EQ(page->panelRectTransform->size().x, 900) << "the width stays";
    // The counted rows are stacked from the top, with no gap where a row is missing.
    EXPECT_FLOAT_EQ(made[2]->anchoredPosition().y, -100);
    // 260 is the height counted above the last row: 100 plain, 120 for the shown group and 40 for
    // the hidden group with a shown child. The rows of 50, 70 and 30 take no room.
    EXPECT_FLOAT_EQ(made[6]->anchoredPosition().y, -100 - 120 - 40);

    // Shows one row of each kind that was left out: a plain one by switching it on, a group by
    // switching on one of its children. That adds 50 and 70 to the earlier 470 and makes 590; the
    // empty group still adds nothing.
    made[1]->gameObject()->SetActive(true);
    made[3]->gameObject()->children()[0]->SetActive(true);
    page->RecalculatePanelSize();
    EXPECT_FLOAT_EQ(page->panelRectTransform->size().y, 200 + 100 + 50 + 120 + 70 + 40 + 10);
}

TEST(UISettingsTest, TheCasualGamesRowShowsOnOppoBuildsOnlyAndTheTapReachesTheChannel) {
    // Indexed by the loop's flag, false before true, so both heights are known when the second
    // pass compares them.
    float heights[2] = {};
    for (bool oppo : {false, true}) {
        SCOPED_TRACE(oppo ? "oppo" : "other store");
        GameBootOptions o;
        // The package name is the only thing that differs between the two boots, so the row's
        // state must follow from it.
        o.package = oppo ? "com.nuvix.ovrel.nearme.gamecenter" : "com.nuvix.ovrel.mi";
        GameBootHarness h(o);
        ASSERT_TRUE(h.Boot());
        OpenSettings(h);
        auto* settings = UIController::GetPage<UISettings>();
        heights[oppo] = settings->panelRectTransform->size().y;
        // Looked up in the page's content and not among the shown elements, because the row exists
        // in both builds and is merely switched off in one.
        GameObject* row = settings->ContentRectTransform()->gameObject()->FindChild("Casual Games");
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->activeSelf(), oppo);
        if (oppo) {
            EXPECT_TRUE(h.Tap("Casual Games Button"));
            h.Step(0.1f);
            EXPECT_EQ(h.bridge->CountCalls("com.nuvix.ovrel.SDKBridge", "jumpLeisureSubject"), 1);
            // The panel must grow by exactly the row's own height, which also shows that the
            // hidden row leaves no gap in the other build.
            EXPECT_FLOAT_EQ(heights[1] - heights[0], row->GetComponent<RectTransform>()->size().y);
        }
    }
}

// A switch made by hand, since it has to drive all audio types at once. The first part changes
// volumes behind its back and reads what it shows; the second clicks it and reads the volumes.
TEST(UISettingsTest, UniversalSwitchSetsEveryVolumeAndShowsOffUnlessAllAreFull) {
    GameBootHarness h;
    ASSERT_TRUE(h.Boot());
    GameObject* obj = GameObject::Create("Universal");
    obj->SetActive(false);
    EnsureRect(obj);
    obj->AddComponent<Button>();
    auto* all = obj->AddComponent<SettingsSoundToggleButton>();
    // Set while the object is still inactive, so the switch already knows its kind when it comes
    // to life.
    all->universal = true;
    obj->SetActive(true);
    // The test never fills this list; the switch has to have gathered all the audio types itself
    // by the time it is active.
    ASSERT_EQ(all->availableAudioTypes.size(), kAudioTypes.size());

    struct Case {
        float music, sound;
        bool shown;
    } cases[] = {{1, 1, true}, {0.5f, 1, false}, {1, 0.5f, false}, {0, 0, false}, {1, 0, false}};
    // No click happens in this loop. The state is read right after the volumes change, so the
    // switch must hear of each change by itself.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "music " << c.music << ", sound " << c.sound);
        AudioService::SetVolume(AudioType::Music, c.music);
        AudioService::SetVolume(AudioType::Sound, c.sound);
        EXPECT_EQ(all->isActive, c.shown) << "follows changes made elsewhere";
    }

    // A mixed state counts as off, so the first click raises music from 0.5 to 1 and leaves sound
    // at 1, instead of flipping each volume on its own.
    AudioService::SetVolume(AudioType::Music, 0.5f);
    AudioService::SetVolume(AudioType::Sound, 1);
    all->button()->Click();  // off → on
    EXPECT_EQ(AudioService::GetVolume(AudioType::Music), 1);
    EXPECT_EQ(AudioService::GetVolume(AudioType::Sound), 1);
    EXPECT_TRUE(all->isActive);
    all->button()->Click();  // on → off
    for (AudioType t : kAudioTypes) EXPECT_EQ(AudioService::GetVolume(t), 0);
    EXPECT_FALSE(all->isActive);
}

TEST(UISettingsTest, SoundMusicAndVibrationSwitchSeparatelyAndPersistAcrossARestart) {
    // The first harness is never booted and only lends a folder. The two launches further down
    // share the "kept" directory in it, which stands in for one phone's storage.
    std::filesystem::path dir;
    {
        GameBootHarness h;
        dir = h.dataDir / "kept";
        std::filesystem::create_directories(dir);
    }
    GameBootOptions o;
    o.dataDir = dir;
    {
        GameBootHarness h(o);
        ASSERT_TRUE(h.Boot());
        OpenSettings(h);
        auto* music = OnButton<SettingsSoundToggleButton>("Music Button");
        auto* sound = OnButton<SettingsSoundToggleButton>("Sound Button");
        auto* haptics = OnButton<SettingsHapticToggleButton>("Haptics Button");
        ASSERT_TRUE(music && sound && haptics);
        // The slash marks a switch that is off, so at the start music must not have one.
        EXPECT_FALSE(music->slash->activeSelf());

        h.Tap(music);
        EXPECT_EQ(AudioService::GetVolume(AudioType::Music), 0);
        EXPECT_EQ(AudioService::GetVolume(AudioType::Sound), 1);
        EXPECT_TRUE(music->slash->activeSelf());
        EXPECT_FALSE(sound->slash->activeSelf());
        EXPECT_EQ(music->imageRef->color(), music->disableSprite.face);

        h.Tap(haptics);
        EXPECT_FALSE(HapticsService::IsEnabled());
        EXPECT_TRUE(haptics->slash->activeSelf());
        // Switched back elsewhere: the icon follows.
        HapticsService::SetEnabled(true);
        EXPECT_FALSE(haptics->slash->activeSelf());
        // The third change in a row: tapped off, switched on through the service, tapped off
        // again. Off is therefore the state the next launch has to find.
        h.Tap(haptics);
        // Half volume shows as off but must be stored as 0.5; the next launch checks that it was
        // not rounded to 0 or 1.
        AudioService::SetVolume(AudioType::Sound, 0.5f);
        EXPECT_TRUE(sound->slash->activeSelf()) << "half volume is not on";
    }
    // The next launch on the same phone.
    GameBootHarness h(o);
    // The block above has already destroyed the first launch's harness, so this one boots afresh
    // on the directory it left behind.
    ASSERT_TRUE(h.Boot());
    EXPECT_EQ(AudioService::GetVolume(AudioType::Music), 0);
    EXPECT_EQ(AudioService::GetVolume(AudioType::Sound), 0.5f);
    EXPECT_FALSE(HapticsService::IsEnabled());
    OpenSettings(h);
    EXPECT_TRUE(OnButton<SettingsSoundToggleButton>("Music Button")->slash->activeSelf());
    EXPECT_TRUE(OnButton<SettingsHapticToggleButton>("Haptics Button")->slash->activeSelf());
    // Removes the parent, and with it "kept". It comes last, as the second launch still uses the
    // folder until here.
    std::filesystem::remove_all(dir.parent_path());  // the first harness's folder, made again for "kept"
}

// Two kinds of button share one table. For the privacy and terms buttons the click sound and the
// opened page go together, while the plain link clicks in both of its rows.
TEST(UISettingsTest, PublisherPagesOpenTheirAddressAndDoNothingWithoutOne) {
    GameBootHarness h;
    ASSERT_TRUE(h.Boot());
    OpenSettings(h);
    struct Case {
        const char* button;
        const char* url;
        bool opens;
        bool clicks;
    } cases[] = {
        {"Privacy Button", "", false, false},
        {"Terms Button", "", false, false},
        {"Privacy Button", "https://example.com/p", true, true},
        {"Terms Button", "https://example.com/t", true, true},
        // The plain link always tries: an empty address is refused by the platform, not the button.
        {"Website Button", "", false, true},
        {"Website Button", "https://example.com", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.button << " \"" << c.url << "\"");
        auto* link = OnButton<SettingsLinkButton>(c.button);
        ASSERT_NE(link, nullptr);
        // Set on the button of a page that is already open, so the address has to be read at the
        // tap and not when the page is built.
        link->url = c.url;
        // One harness serves all six rows, so the record is emptied before each tap. The
        // comparison below then demands exactly one opened address.
        h.urlOpener.opened.clear();
        const int clicks = Clicks(h);
        h.Tap(link);
        EXPECT_EQ(Clicks(h) - clicks, c.clicks ? 1 : 0);
        if (c.opens) {
            EXPECT_EQ(h.urlOpener.opened, std::vector<std::string>{c.url});
        } else {
            EXPECT_TRUE(h.urlOpener.opened.empty());
        }
        // Whether or not an address opens, the tap must leave the settings page up.
        EXPECT_TRUE(UIController::IsDisplayed<UISettings>());
    }
}

TEST(UISettingsTest, LanguageRowSwitchesTheTextsOfOpenPagesAndKeepsTheChoice) {
    GameBootHarness h;
    ASSERT_TRUE(h.Boot());
    OpenSettings(h);
    auto* title =
        UIController::GetPage<UISettings>()->panelRectTransform->gameObject()->FindChild("Ribbon/Text");
    ASSERT_NE(title, nullptr);
    // The same Text object is read before and after each switch, with the page left open, so its
    // words must change in place and not on the next opening.
    Text* label = title->GetComponent<Text>();
    EXPECT_EQ(label->text(), "SETTINGS");

    ASSERT_TRUE(h.Tap("Chinese Button"));
    EXPECT_EQ(Localization::Current(), Language::ZhHans);
    EXPECT_EQ(label->text(), "设置");
    // The choice is in the preferences straight after the tap, without waiting for the page to
    // close.
    EXPECT_EQ(h.engine.preferences.GetString(Localization::PREFERENCE_KEY), "zh-Hans");
    auto* chinese = OnButton<SettingsLanguageButton>("Chinese Button");
    auto* english = OnButton<SettingsLanguageButton>("English Button");
    EXPECT_EQ(chinese->face->color(), ui_style::kBlue) << "the current language is lit";
    EXPECT_NE(english->face->color(), ui_style::kBlue);

    ASSERT_TRUE(h.Tap("English Button"));
    EXPECT_EQ(label->text(), "SETTINGS");
    EXPECT_EQ(english->face->color(), ui_style::kBlue);
}

TEST(UISettingsTest, BackgroundAndCloseButtonCloseThePageOnlyTheCloseButtonClicks) {
    for (bool background : {true, false}) {
        SCOPED_TRACE(background ? "background" : "close button");
        GameBootHarness h;
        ASSERT_TRUE(h.Boot());
        OpenSettings(h);
        auto* page = UIController::GetPage<UISettings>();
        // Taken after the page has opened, because the tap on the settings button may have clicked
        // too.
        const int clicks = Clicks(h);
        if (background) {
            // The dim layer, well outside the panel.
            h.engine.input.FeedTap({270, 20});
            h.Frame();
        } else {
            h.Tap(page->closeButton);
        }
        // Read before the closing has run its course: the sound belongs to the tap itself. The
        // background closes the page just the same, but in silence.
        EXPECT_EQ(Clicks(h) - clicks, background ? 0 : 1);
        h.Step(0.4f);
        EXPECT_FALSE(UIController::IsDisplayed<UISettings>());
        // Closing settings must uncover the menu it was opened from.
        EXPECT_TRUE(UIController::IsDisplayed<UIMainMenu>());
    }
}

namespace {

// A player some way into the game: progress, lives, coins, a booster, a skin, a tutorial done, and
// the switches and language changed.
void WriteProgress(GameBootHarness& h) {
    // Has to be written before the harness boots, as the game reads these files at launch. The
    // first level's tutorial is marked done so that the boot ends on the main menu and not in that
    // level.
    nlohmann::json records = {
        {"level", {{"MaxReachedLevelIndex", 12}, {"RealLevelIndex", 12}, {"DisplayLevelIndex", 12}}},
        {"Currency:Coins", {{"amount", 900}}},
        {"powerUp_DestroyPlank", {{"Amount", 3}, {"IsUnlocked", true}}},
        {"Skin Store Product :board.forest", {{"rewardedVideoWatchedAmount", 1}}},
        {"TUTORIAL:FirstLevel", {{"isFinished", true}}},
    };
    // Replaces the whole save file; the outer object carries the format number and the records
    // under their keys.
    std::ofstream(h.savePath()) << nlohmann::json{{"format", 1}, {"records", records}}.dump();
    std::ofstream(h.preferencesPath())
        << R"({"AudioVolume.Music": 0, "AudioVolume.Sound": 0.5, "Haptics.Enabled": 0, "Language": "zh-Hans",
              "CameraScalerWidth": 700})";
}

// Ends with the question open. The count is compared with the one found at the start: from the
// menu it goes from 0 to 1, from the pause page from 1 to 2. The settings page itself is not
// counted.
void OpenCancelAccount(GameBootHarness& h) {
    const int popups = UIController::OpenedPopupsCount();  // the pause page is one
    OpenSettings(h);
    ASSERT_TRUE(h.Tap("Cancel Account Button"));
    h.Step(0.4f);
    ASSERT_TRUE(UIController::IsDisplayed<UICancelAccount>());
    ASSERT_TRUE(UIController::GetPage<UICancelAccount>()->IsOpened());
    ASSERT_EQ(UIController::OpenedPopupsCount(), popups + 1);
}

}  // namespace

// First makes sure that each value differs from that of a fresh game, then confirms, then checks
// the wiped files, the second boot and the new save in turn. Without the first checks, a value
// that was never loaded would pass for one that was erased.
TEST(UICancelAccountTest, ConfirmErasesEverythingAndTheNextFrameIsTheBootScene) {
    GameBootOptions o;
    o.lang = "";  // the stored choice counts
    GameBootHarness h(o);
    WriteProgress(h);
    ASSERT_TRUE(h.Boot());
    ASSERT_EQ(LevelController::MaxReachedLevelIndex(), 12);
    // Takes all but two, whatever the count is: from 5 it takes 3. The full count expected after
    // the restart then shows a real reset.
    LivesSystem::TakeLife(LivesSystem::Lives() - 2);
    ASSERT_EQ(LivesSystem::Lives(), 2);
    ASSERT_EQ(CurrencyStore::Get(CurrencyType::Coins), 900);
    ASSERT_EQ(Localization::Current(), Language::ZhHans);
    ASSERT_FALSE(HapticsService::IsEnabled());
    ASSERT_EQ(PUController::GetPowerUpBehavior(PUType::DestroyPlank)->Settings()->Amount(), 3);
    OpenCancelAccount(h);

    // Starts after the first boot, so the checks for errors and warnings at the end cover the wipe
    // and the second boot only.
    LogCapture log;
    auto* page = UIController::GetPage<UICancelAccount>();
    h.Tap(page->confirmButton);
    // No step lies between the tap and this check, so the scene must have changed within the tap's
    // own frames.
    EXPECT_EQ(h.ActiveScene(), "Init");
    EXPECT_FALSE(std::filesystem::exists(h.savePath()));
    EXPECT_FALSE(std::filesystem::exists(h.preferencesPath()));
    // Asks the preferences in memory. The missing file alone would not show that the old keys are
    // gone from there too.
    EXPECT_FALSE(h.engine.preferences.HasKey("CameraScalerWidth"));
    EXPECT_TRUE(log.Contains("registered: 1", LogLevel::Info));
    // The game starts over inside the same process; the platform is not asked to quit it.
    EXPECT_EQ(h.bridge->CountCalls("com.nuvix.ovrel.SDKBridge", "exitGame"), 0);

    // The boot scene logs in again and opens a game that knows nothing of the player: the first
    // level with its tutorial, as on a first launch.
    ASSERT_TRUE(h.WaitForGame());
    // One call from the first boot and one from the boot after the wipe.
    EXPECT_EQ(h.bridge->CountCalls("com.nuvix.ovrel.SDKBridge", "init"), 2);
    EXPECT_TRUE(UIController::IsDisplayed<UIGame>());
    EXPECT_EQ(LevelController::DisplayedLevelIndex(), 0);
    auto* tutorial =
        dynamic_cast<FirstLevelTutorial*>(TutorialController::GetTutorial(TutorialID::FirstLevel));
    ASSERT_NE(tutorial, nullptr);
    EXPECT_FALSE(tutorial->IsFinished());
    EXPECT_NE(tutorial->Screw(), nullptr) << "the hand points at the first screw";
    EXPECT_EQ(LevelController::MaxReachedLevelIndex(), 0);
    EXPECT_EQ(LivesSystem::Lives(), LivesSystem::MaxLivesCount());
    EXPECT_EQ(CurrencyStore::Get(CurrencyType::Coins), 0);
    for (AudioType t : kAudioTypes) EXPECT_EQ(AudioService::GetVolume(t), 1);
    EXPECT_TRUE(HapticsService::IsEnabled());
    EXPECT_EQ(Localization::Current(), Language::En) << "the device's language again";
    EXPECT_EQ(UIController::OpenedPopupsCount(), 0);
    // The wipe removed the file, so a save is forced before it is read back.
    ASSERT_TRUE(SaveStore::Instance()->Save(true));
    const nlohmann::json saved = ReadJson(h.savePath());
    // A fresh game writes its own booster records: the default amount, nothing unlocked.
    const PUSettings* plank = PUController::GetPowerUpBehavior(PUType::DestroyPlank)->Settings();
    EXPECT_EQ(plank->Amount(), plank->defaultAmount);
    EXPECT_FALSE(saved["records"]["powerUp_DestroyPlank"].value("IsUnlocked", false));
    // The skin may have no record at all in a new save, so it is read with an empty object and 0
    // as defaults. The other records are read with [] on a const object, which does not add
    // missing keys, so they have to exist.
    EXPECT_EQ(saved["records"]
                  .value("Skin Store Product :board.forest", nlohmann::json::object())
                  .value("rewardedVideoWatchedAmount", 0),
              0);
    EXPECT_FALSE(saved["records"]["TUTORIAL:FirstLevel"].value("isFinished", false));
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

// Uses the same progress as the wipe test, so what survives here is what was erased there.
TEST(UICancelAccountTest, CancelOnlyClosesThePage) {
    GameBootHarness h;
    WriteProgress(h);
    ASSERT_TRUE(h.Boot());
    OpenCancelAccount(h);
    // Taken with the question already open, so any change to the file found later comes from
    // cancelling. Both sides are parsed and dumped again, so layout in the file makes no
    // difference.
    const std::string prefsBefore = ReadJson(h.preferencesPath()).dump();

    h.Tap(UIController::GetPage<UICancelAccount>()->cancelButton);
    h.Step(0.4f);
    EXPECT_FALSE(UIController::IsDisplayed<UICancelAccount>());
    // The question was the only popup, so none is left although the settings page is up again.
    EXPECT_EQ(UIController::OpenedPopupsCount(), 0);
    EXPECT_TRUE(UIController::IsDisplayed<UISettings>()) << "back on the settings page";
    EXPECT_EQ(h.ActiveScene(), "Game");
    EXPECT_TRUE(std::filesystem::exists(h.savePath()));
    EXPECT_EQ(ReadJson(h.preferencesPath()).dump(), prefsBefore);
    EXPECT_EQ(LevelController::MaxReachedLevelIndex(), 12);
    EXPECT_EQ(CurrencyStore::Get(CurrencyType::Coins), 900);
}

namespace {

// Steps until the UI element of that name is on screen and its page has settled, then taps it.
bool TapWhenShown(GameBootHarness& h, const std::string& name, float maxSeconds = 10) {
    // Counts 60 frames to the second, so the default of 10 allows 600 looks. The element is looked
    // for before each frame, so one already shown costs no waiting.
    for (int i = 0; i < static_cast<int>(maxSeconds * 60); ++i) {
        if (UIInput::FindShown(name)) {
            // The element can be found while its page is still moving in. This wait comes on top
            // of the time limit.
            h.Step(0.6f);
            return h.Tap(name);
        }
        h.Frame();
    }
    // The element did not show up in time, and nothing was tapped.
    return false;
}

// Waits up to 600 frames for the level to become active and goes on as soon as it does. The extra
// second lets the level's opening pass before a caller touches the board or the pause button.
void PlayFromTheMenu(GameBootHarness& h) {
    ASSERT_TRUE(TapWhenShown(h, "Play Button"));
    for (int i = 0; i < 600 && !GameController::IsGameActive(); ++i) h.Frame();
    ASSERT_TRUE(GameController::IsGameActive());
    h.Step(1.0f);
}

}  // namespace

// Wherever the player asks for it and whatever the game was doing, deleting the account ends on a
// first launch: the first level's tutorial over a game rebuilt from the wiped files, texts and
// lives and saving all working, nothing in the log.
TEST(UICancelAccountTest, FromEveryPageThatLeadsToItTheGameStartsOverAsOnAFirstLaunch) {
    // Each reach function drives the game from the main menu to another place and must end where
    // the settings button can be tapped. The part after it is the same for all four.
    struct Case {
        const char* name;
        std::function<void(GameBootHarness&)> reach;  // ends with the settings button on screen
    } cases[] = {
        {"the menu at start", [](GameBootHarness&) {}},
        {"the pause page in a level",
         [](GameBootHarness& h) {
             PlayFromTheMenu(h);
             ASSERT_TRUE(h.Tap("Pause Button"));
             h.Step(0.5f);
         }},
        {"the menu after a failed level",
         [](GameBootHarness& h) {
             PlayFromTheMenu(h);
             GameplayTimer* timer = LevelController::GetGameplayTimer();
             ASSERT_TRUE(timer->IsActive()) << "a level with a countdown";
             // Hands the timer one second more than it has left, so it expires in a single update
             // instead of being played through.
             timer->Update(timer->CurrentTime() + 1);  // the countdown runs out
             // The replay offer comes first; once it has gone, the failed page's menu button.
             for (int i = 0; i < 10 && !UIController::IsDisplayed<UIMainMenu>(); ++i) {
                 // Taps only when no popup lies over the failed page, as the tap would not get
                 // through to the button. Otherwise the pass just waits its second.
                 if (UIController::IsDisplayed<UIGameOver>() && !UIController::IsPopupOpened())
                     TapWhenShown(h, "Menu Button");
                 h.Step(1.0f);
             }
             ASSERT_TRUE(UIController::IsDisplayed<UIMainMenu>());
             // The menu is displayed before it has settled; the settings button is tapped next.
             h.Step(0.6f);
         }},
        {"the menu after a completed level",
         [](GameBootHarness& h) {
             PlayFromTheMenu(h);
             // Each pass clears the planks now on the board and waits half a second for the next
             // stage or the result page, for at most 60 passes. The loop walks over a copy of the
             // plank list, so the loader may change its own while planks are destroyed.
             for (int i = 0; i < 60 && !UIController::IsDisplayed<UIComplete>(); ++i) {
                 // Every plank goes the way the remove-plank booster takes one, stage after stage.
                 if (StageLoader* loader = LevelController::GetStageLoader())
                     for (PlankBehavior* p : std::vector<PlankBehavior*>(loader->Planks()))
                         if (p->gameObject()->activeSelf() && p->Data()) p->DestroyPlank();
                 h.Step(0.5f);
             }
             ASSERT_TRUE(UIController::IsDisplayed<UIComplete>());
             for (int i = 0; i < 10 && !UIController::IsDisplayed<UIMainMenu>(); ++i) {
                 // As on the failed page, the button is left alone while a popup covers it.
                 if (UIController::IsDisplayed<UIComplete>() && !UIController::IsPopupOpened())
                     TapWhenShown(h, "Home Button");
                 h.Step(1.0f);
             }
             ASSERT_TRUE(UIController::IsDisplayed<UIMainMenu>());
             h.Step(0.6f);
         }},
    };
    // The content is loaded once and shared read-only by the harnesses of all four cases, which
    // spares a load for each boot.
    GameBootOptions shared;
    shared.content = std::make_shared<const GameContent>(LoadGameContent(DefaultContentDir()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new harness for each case, so no case starts from the game that the one before it
        // restarted.
        GameBootHarness h(shared);
        WriteProgress(h);
        ASSERT_TRUE(h.Boot());
        c.reach(h);
        // A failed ASSERT inside reach leaves only that function. Without this check the case
        // would go on from the wrong page.
        if (HasFatalFailure()) return;
        // Starts once the page is reached, so messages logged on the way there don't count; the
        // log has to stay free of errors and warnings from here on.
        LogCapture log;
        OpenCancelAccount(h);
        EXPECT_FALSE(UIController::IsDisplayed<UISettings>()) << "the question stands alone";
        h.Tap(UIController::GetPage<UICancelAccount>()->confirmButton);
        // The values below belong to the rebuilt game, so they may be read only once it is up.
        ASSERT_TRUE(h.WaitForGame());
        h.Step(1.0f);

        EXPECT_TRUE(UIController::IsDisplayed<UIGame>());
        EXPECT_FALSE(UIController::IsDisplayed<UIMainMenu>());
        auto* tutorial =
            dynamic_cast<FirstLevelTutorial*>(TutorialController::GetTutorial(TutorialID::FirstLevel));
        ASSERT_NE(tutorial, nullptr);
        EXPECT_FALSE(tutorial->IsFinished());
        EXPECT_NE(tutorial->Screw(), nullptr) << "the hand points at the first screw";
        EXPECT_EQ(LevelController::DisplayedLevelIndex(), 0);
        EXPECT_EQ(LevelController::MaxReachedLevelIndex(), 0);
        EXPECT_EQ(LivesSystem::Lives(), LivesSystem::MaxLivesCount());
        EXPECT_EQ(CurrencyStore::Get(CurrencyType::Coins), 0);
        EXPECT_EQ(Localization::Current(), Language::En);
        EXPECT_EQ(UIController::OpenedPopupsCount(), 0);
        // The texts come from the new string tables, not their ids.
        EXPECT_EQ(Localization::Get("settings.title").find("settings."), std::string::npos);
        // And the new save store writes.
        ASSERT_NE(SaveStore::Instance(), nullptr);
        ASSERT_TRUE(SaveStore::Instance()->Save(true));
        // The wipe removed the old save, so the records found here were written by the new store.
        EXPECT_FALSE(ReadJson(h.savePath())["records"].empty());
        EXPECT_EQ(log.Count(LogLevel::Error), 0);
        EXPECT_EQ(log.Count(LogLevel::Warning), 0);
    }
}
