/*
 * Gathers a snapshot of the running game as one ordered JSON object. GameStateDump() registers a
 * name and a function for each field on a StateDump, which only stores them. The functions run
 * when Collect() is called, so the values are those of that moment and not of the registration.
 * The field functions keep no state of their own: they read the game through static accessors and
 * singletons, and most of them check first that their subsystem exists.
 */
#include "game/GameStateDump.h"

#include <cxxabi.h>
#include <algorithm>
#include <memory>
#include <typeinfo>

#include "engine/Engine.h"
#include "framework/pages/UIController.h"
#include "framework/pages/UIPage.h"
#include "framework/save/SaveStore.h"
#include "framework/services/AudioService.h"
#include "framework/services/CurrencyStore.h"
#include "framework/services/HapticsService.h"
#include "framework/services/SkinController.h"
#include "framework/text/Localization.h"
#include "framework/ui/Canvas.h"
#include "game/data/LevelSave.h"
#include "game/flow/LevelController.h"
#include "game/hints/HintSave.h"
#include "game/lives/LivesSave.h"
#include "game/lives/LivesSystem.h"
#include "game/skins/SkinStoreController.h"
#include "game/powerups/PUBehavior.h"
#include "game/powerups/PUController.h"
#include "game/powerups/PUSettings.h"
#include "game/tutorial/TutorialBaseSave.h"
#include "game/tutorial/TutorialCanvasController.h"

namespace pinfall {

using Json = nlohmann::ordered_json;

// The linear search by name keeps fields_ free of duplicates, which a vector does not do by
// itself. Returning *this lets the calls be chained, as GameStateDump() does.
StateDump& StateDump::Add(std::string name, Provider provider) {
    auto it = std::find_if(fields_.begin(), fields_.end(), [&](const auto& f) { return f.first == name; });
    if (it != fields_.end())
        it->second = std::move(provider);
    else
        fields_.emplace_back(std::move(name), std::move(provider));
    return *this;
}

Json StateDump::Collect() const {
    // Starting from an explicit object makes a dump without fields come out as {} and not as null.
    Json out = Json::object();
    // Calling an empty std::function would throw, so a field without a provider is written as
    // null. The ordered JSON type keeps the order of insertion, where plain nlohmann::json would
    // sort the keys.
    for (const auto& [name, provider] : fields_) out[name] = provider ? provider() : Json();
    return out;
}

namespace {

// The class name of a page or popup ("UIPause"), which is what the code and the tools call it.
template <typename T>
std::string TypeName(const T& object) {
    // typeid looks at the dynamic type when T has virtual functions, so a reference to the base
    // class still yields the name of the derived one.
    int status = 0;
    // __cxa_demangle allocates its result with malloc, so the pointer must release it with
    // std::free and not with delete.
    std::unique_ptr<char, void (*)(void*)> full(
        abi::__cxa_demangle(typeid(object).name(), nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && full ? full.get() : typeid(object).name();
    // Cuts everything up to and including the last "::", so "pinfall::UIPause" becomes "UIPause".
    // A name without a namespace stays whole.
    if (auto colon = name.rfind("::"); colon != std::string::npos) name.erase(0, colon + 2);
    return name;
}

Json SceneField() {
    Engine* e = Engine::Current();
    if (!e || !e->scenes.active()) return nullptr;
    return e->scenes.active()->name();
}

// Displayed pages, the one drawn on top first: the higher canvas order, or on a tie the page
// registered later.
Json PagesField() {
    UIController* c = UIController::Instance();
    if (!c) return Json::array();
    struct Shown {
        int order;
        size_t index;
        UIPage* page;
    };
    std::vector<Shown> shown;
    const auto& pages = c->pages();
    // The position in the controller's list is stored with each page because sorting would lose
    // it. A page without a canvas counts as order 0.
    for (size_t i = 0; i < pages.size(); ++i)
        if (UIController::IsDisplayed(pages[i]))
            shown.push_back({pages[i]->canvas() ? pages[i]->canvas()->sortOrder.value() : 0, i, pages[i]});
    // std::sort is not stable, so the index has to be part of the comparison. Pages with orders 0,
    // 5, 5 at indices 0, 1, 2 come out as 2, 1, 0.
    std::sort(shown.begin(), shown.end(), [](const Shown& a, const Shown& b) {
        return a.order != b.order ? a.order > b.order : a.index > b.index;
    });
    Json out = Json::array();
    for (const Shown& s : shown) out.push_back(TypeName(*s.page));
    return out;
}

// Open popups, the latest opened first.
Json PopupsField() {
    Json out = Json::array();
    const auto& open = UIController::OpenedPopups();
    // The double dereference hands TypeName the popup itself and not a pointer to it, so typeid
    // sees its real class.
    for (auto it = open.rbegin(); it != open.rend(); ++it) out.push_back(TypeName(**it));
    return out;
}

Json LevelField() {
    const LevelSave* progress = LevelController::Progress();
    if (!progress) return nullptr;
    Json out;
    out["loaded"] = LevelController::IsLevelLoaded();
    out["displayedIndex"] = progress->DisplayLevelIndex;
    out["databaseIndex"] = progress->RealLevelIndex;
    out["maxReachedIndex"] = progress->MaxReachedLevelIndex;
    out["randomLevel"] = progress->IsPlayingRandomLevel;
    // The rest of the record is still reported when no level is loaded; only the stage turns to
    // null. Both branches are wrapped in Json because a conditional needs one common type.
    out["stage"] = LevelController::IsLevelLoaded() ? Json(LevelController::StageId()) : Json();
    out["destroyedPlanks"] = LevelController::DestroyedPlanksCounter();
    return out;
}

Json LivesField() {
    if (!LivesSystem::IsInitialised()) return nullptr;
    // The two time fields are null when their timer or mode is off, which keeps "not applicable"
    // apart from zero seconds. With 90 seconds left to the next life the status holds -90, and the
    // sign change makes it 90.
    const LivesStatus& s = LivesSystem::Status();
    Json out;
    out["count"] = s.LivesCount();
    out["max"] = LivesSystem::MaxLivesCount();
    // The first operand guards the second: without a save object the field reads false.
    out["locked"] = LivesSystem::Save() && LivesSystem::Save()->LifeLocked;
    // Seconds until the pending life comes (the status keeps "now minus due date").
    out["nextLifeSeconds"] = s.NewLifeTimerEnabled() ? Json(-s.NewLifeTime().TotalSeconds()) : Json();
    out["infinite"] = s.InfiniteMode();
    out["infiniteSeconds"] = s.InfiniteMode() ? Json(s.InfiniteModeTime().TotalSeconds()) : Json();
    return out;
}

Json CoinsField() {
    // Null means there is no store, which a reader can tell apart from a balance of 0.
    if (!CurrencyStore::Instance()) return nullptr;
    return CurrencyStore::Get(CurrencyType::Coins);
}

// Hints shown per level (displayed index) and the paid ones not shown yet.
Json HintsField() {
    if (!SaveStore::Instance()) return nullptr;
    const HintSave& save = SaveStore::GetSaveObject<HintSave>(HINT_SAVE_KEY);
    // nlohmann::json turns a braced list into an object when each element is a pair that starts
    // with a string. A single element of another shape would make the whole list an array.
    return {{"usedByLevel", save.usedByLevel}, {"paidCredits", save.paidCredits}};
}

// Every tutorial's saved record, and whether its overlay (fade, lifted elements, hand) shows now.
Json TutorialsField() {
    if (!SaveStore::Instance()) return nullptr;
    Json out = Json::object();
    // The ids are listed by hand, so a new TutorialID stays out of the dump until it is added
    // here.
    for (TutorialID id : {TutorialID::FirstLevel, TutorialID::PURemovePlank, TutorialID::PUExtraHole,
                          TutorialID::PURemoveScrew, TutorialID::PUTimer}) {
        const TutorialBaseSave& record = TutorialSave(id);
        out[TutorialIDName(id)] = {
            {"active", record.isActive}, {"finished", record.isFinished}, {"progress", record.progress}};
    }
    // This key shares the object with the tutorial entries, so no tutorial may have this name.
    out["overlayShowing"] = TutorialCanvasController::IsShowing();
    return out;
}

// The selected skin of each skin database, by the database's name.
Json SkinsField() {
    SkinController* c = SkinController::Instance();
    if (!c) return nullptr;
    Json out = Json::object();
    for (const auto& db : c->databases()) {
        const SkinData* skin = c->GetSelectedSkin(*db);
        // A database without a selected skin keeps its key, with null as the value. Names must
        // differ between databases, or the later one overwrites the earlier.
        out[db->name()] = skin ? Json(skin->id) : Json();
    }
    return out;
}

// The switches of the settings page.
Json SettingsField() {
    return {{"musicVolume", AudioService::GetVolume(AudioType::Music)},
            {"soundVolume", AudioService::GetVolume(AudioType::Sound)},
            {"haptics", HapticsService::IsEnabled()}};
}

// The store's products the player owns, and the videos watched towards those still locked.
Json SkinStoreField() {
    SkinStoreController* store = SkinStoreController::Instance();
    if (!store) return nullptr;
    // Created with their types so that a store with nothing to report gives [] and {} and not
    // null.
    Json unlocked = Json::array(), videos = Json::object();
    for (const TabData* tab : store->ProductTabs())
        for (const auto& c : store->GetProducts(tab)) {
            const SkinStoreProductData& p = *c.ProductData;
            // A product lands in at most one of the two lists. A locked rewarded-video product
            // with 2 videos watched is written as its id with 2, while one with none watched is
            // left out.
            if (c.IsUnlocked()) {
                unlocked.push_back(p.uniqueId);
            } else if (p.purchaseType == PurchaseType::RewardedVideo && p.RewardedVideoWatchedAmount() > 0) {
                videos[p.uniqueId] = p.RewardedVideoWatchedAmount();
            }
        }
    Json out = Json::object();
    out["unlocked"] = unlocked;
    out["videosWatched"] = videos;
    return out;
}

// Every booster in bar order by type: owned amount, unlock flag (its panel seen), whether it is
// armed or busy now.
Json BoostersField() {
    if (!PUController::Instance()) return nullptr;
    Json out = Json::object();
    for (const PUBehavior* b : PUController::ActivePowerUps()) {
        const PUSettings* s = b->Settings();
        // The type's name is the key, so two boosters of one type would share an entry. Being
        // armed is a comparison of pointers with the selected booster, so it is false for each of
        // them when none is selected.
        out[std::string(PUTypeName(s->type))] = {{"amount", s->Amount()},
                                                 {"unlocked", s->IsUnlocked()},
                                                 {"requiredLevel", s->requiredLevel},
                                                 {"armed", PUController::SelectedPU() == b},
                                                 {"busy", b->IsBusy()}};
    }
    return out;
}

}  // namespace

// The order of the Add calls is the order of the output. Nothing is read from the game here, so
// the dump can be built before the services exist.
StateDump GameStateDump() {
    StateDump dump;
    dump.Add("scene", SceneField)
        .Add("pages", PagesField)
        .Add("popups", PopupsField)
        .Add("level", LevelField)
        .Add("lives", LivesField)
        .Add("coins", CoinsField)
        .Add("boosters", BoostersField)
        .Add("hints", HintsField)
        .Add("tutorials", TutorialsField)
        .Add("skins", SkinsField)
        .Add("skinStore", SkinStoreField)
        .Add("language", [] { return Json(LanguageCode(Localization::Current())); })
        .Add("settings", SettingsField);
    return dump;
}

}  // namespace pinfall
