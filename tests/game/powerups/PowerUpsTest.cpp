// The boosters in the headless game: the manager's rules, what each booster does to the board when
// used through the bar and a tap, the bar's buttons and panels, and the rewards of a first completion.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "framework/pages/UIController.h"
#include "framework/save/SaveFields.h"
#include "framework/save/SaveStore.h"
#include "framework/services/CurrencyStore.h"
#include "framework/services/HapticsService.h"
#include "framework/ui/Button.h"
#include "framework/ui/Image.h"
#include "framework/ui/RectTransform.h"
#include "framework/ui/Text.h"
#include "framework/ui/UIStyle.h"
#include "game/GameStateDump.h"
#include "game/board/HoleBehavior.h"
#include "game/board/PlankBehavior.h"
#include "game/board/ScrewBehavior.h"
#include "game/flow/GameController.h"
#include "game/flow/GameplayTimer.h"
#include "game/flow/LevelController.h"
#include "game/flow/StageLoader.h"
#include "game/powerups/PUBehavior.h"
#include "game/powerups/PUController.h"
#include "game/powerups/PURewards.h"
#include "game/powerups/PUSave.h"
#include "game/powerups/PUSettings.h"
#include "game/powerups/PUUIController.h"
#include "game/powerups/PUUIPanels.h"
#include "game/ui/UIComplete.h"
#include "game/ui/UIGame.h"
#include "publisher/SimulatedAndroidBridge.h"
#include "support/game/ResultPagesHarness.h"

using namespace pinfall;

namespace {

// The purchase and reward checks count from these numbers. One coin below kPrice must refuse a
// sale. A purchase from the default stock ends at 2 + 2 = 4, and one from an empty stock at 2.
constexpr int kPrice = 100;
constexpr int kPack = 2;
constexpr int kDefault = 2;

// Settings for one booster with the shared test numbers. The icon is cast straight from the type's
// number, so PUIcon and PUType must keep the same order. Timer alone is sold for a video and has a
// floating message; a type without its own purchase option keeps the one PUSettingsData starts
// with, which the purchase panel test expects to be coins.
PUSettingsData Booster(PUType type, int requiredLevel = 0) {
    PUSettingsData d;
    d.type = type;
    d.icon = static_cast<PUIcon>(static_cast<int>(type));
    d.defaultAmount = kDefault;
    d.description = "booster.destroyplank.description";
    d.requiredLevel = requiredLevel;
    d.price = kPrice;
    d.purchaseAmount = kPack;
    if (type == PUType::Timer) {
        d.visualiseActiveState = true;
        d.purchaseOption = PUPurchaseType::RewardedVideo;
        d.floatingMessage = "booster.timer.floating";
    }
    return d;
}

// The arguments come in the same order as the list: plank, hole, screw, timer. That order matters,
// because the bar lays out its buttons by it and the state dump starts with its first entry. A
// required level of 0 means available from the start.
PUDatabaseData AllFour(int destroyLevel = 0, int holeLevel = 0, int screwLevel = 0, int timerLevel = 0) {
    return {{Booster(PUType::DestroyPlank, destroyLevel), Booster(PUType::AddExtraHole, holeLevel),
             Booster(PUType::RemoveScrew, screwLevel), Booster(PUType::Timer, timerLevel)}};
}

// Harness options that most tests here start from. English is fixed because tests compare words
// such as "HAMMER" and "LEVEL 5". The countdown must not be 0, or the bar hides the freeze button
// and the Timer tests have nothing to press.
ResultPagesHarnessOptions WithBoosters(PUDatabaseData db = AllFour()) {
    ResultPagesHarnessOptions o;
    o.boosters = true;
    o.language = Language::En;
    o.powerUps = std::move(db);
    o.countdown = 30;
    return o;
}

// These helpers look everything up through the static controller on each call instead of keeping
// pointers, so they follow whichever harness is alive. Build the harness before calling them, as
// each test here does.
PUUIController* Bar() {
    return PUController::PowerUpsUIController();
}
PUUIBehavior* ButtonOf(PUType type) {
    return Bar()->GetPanel(type);
}
PUBehavior* BehaviorOf(PUType type) {
    return PUController::GetPowerUpBehavior(type);
}
// Reads the owned count through the settings, which take it from the attached save record, so a
// change made directly to that record shows up here too.
int Amount(PUType type) {
    return BehaviorOf(type)->Settings()->Amount();
}
// Looks at the object's own active flag and not at its parents, so a child of a hidden panel can
// still count as shown. A null object counts as not shown.
bool Shown(GameObject* o) {
    return o && o->activeSelf();
}

// Where the harness's stage has what: two planks across (y 1 and y -1) with a screw at each end,
// one free hole below.
constexpr Vec2 kUpperPlank{0, 1}, kLowerPlank{0, -1}, kScrew{-1, 1}, kFreeHole{0, -4}, kBareBoard{3, 4};

// Goes through the bar's real button, so the lock check, the haptic pulse and the purchase panel
// on an empty stock all take part. Tests that want just the manager's rules call
// PUController::SelectPowerUp instead.
void Press(ResultPagesHarness& h, PUType type) {
    h.Tap(ButtonOf(type)->button);
}

}  // namespace

// ---------------------------------------------------------------- the manager

TEST(PUControllerTest, ArmingRules) {
    ResultPagesHarness h(WithBoosters());
    std::vector<std::string> events;
    for (PUType t : {PUType::DestroyPlank, PUType::RemoveScrew})
        BehaviorOf(t)->SelectStateChanged.Add(
            [&events, t](bool on) { events.push_back(std::string(PUTypeName(t)) + (on ? " on" : " off")); });
    int used = 0;
    PUController::Used().Add([&used](PUType) { ++used; });

    // A second press disarms.
    EXPECT_TRUE(PUController::SelectPowerUp(PUType::DestroyPlank));
    // The result tells whether the booster is armed after the call, so false here is a successful
    // disarm. A busy booster also gives false, but then whatever was armed before stays armed.
    EXPECT_FALSE(PUController::SelectPowerUp(PUType::DestroyPlank));
    EXPECT_EQ(PUController::SelectedPU(), nullptr);

    // Arming B while A is armed takes A down first.
    events.clear();
    // The log was emptied because the arming and disarming above already wrote two entries. What
    // remains must read on, off, on: the first booster has to clean up before the second sets up,
    // so two are never armed together.
    PUController::SelectPowerUp(PUType::DestroyPlank);
    PUController::SelectPowerUp(PUType::RemoveScrew);
    EXPECT_EQ(events, (std::vector<std::string>{"DestroyPlank on", "DestroyPlank off", "RemoveScrew on"}));
    EXPECT_EQ(PUController::SelectedPU(), BehaviorOf(PUType::RemoveScrew));

    // A tap the armed booster refuses (a hole for the plank breaker) disarms it and costs nothing.
    PUController::SelectPowerUp(PUType::DestroyPlank);
    // The refusal is checked from several sides: nothing armed, still 2 owned, no Used event, both
    // planks on the board and the destroyed counter at 0. A charge made before the target was
    // checked would show up in the amount.
    h.TapBoard(kFreeHole);
    EXPECT_EQ(PUController::SelectedPU(), nullptr);
    EXPECT_EQ(Amount(PUType::DestroyPlank), kDefault);
    EXPECT_EQ(used, 0);
    EXPECT_EQ(LevelController::GetStageLoader()->AmountOfPlanks(), 2);
    EXPECT_EQ(LevelController::DestroyedPlanksCounter(), 0);
}

// A screw the remove-screw booster is taking away is gone for the player: a second tap within its
// animation neither lifts it nor costs anything.
TEST(PUBehaviorsTest, AScrewBeingRemovedTakesNoTaps) {
    ResultPagesHarness h(WithBoosters());
    ScrewBehavior* screw = nullptr;
    // Finds the screw by its place on the board. Positions are floats, so a distance below 0.01
    // counts as a match.
    for (ScrewBehavior* s : LevelController::GetStageLoader()->Screws())
        if ((s->transform()->position().xy() - kScrew).Length() < 0.01f) screw = s;
    ASSERT_NE(screw, nullptr);
    Press(h, PUType::RemoveScrew);
    h.TapBoard(kScrew);
    // The case exists only while the removal animation runs, so both conditions are asserted
    // before the second tap. The booster has been spent and disarmed by then, which makes that tap
    // an ordinary one that would normally lift a screw.
    ASSERT_TRUE(screw->IsBeingRemoved());
    ASSERT_TRUE(screw->gameObject()->activeSelf()) << "still animating";
    h.TapBoard(kScrew);
    EXPECT_EQ(ScrewBehavior::SelectedScrew(), nullptr);
    h.Step(1);
    // The pointer found at the start is read again here, so removal has to switch the object off
    // and not delete it at once.
    EXPECT_FALSE(screw->gameObject()->activeSelf()) << "the screw is gone";
    EXPECT_EQ(Amount(PUType::RemoveScrew), kDefault - 1);
}

// An armed booster goes back unused, its outline with it, when the board goes under the
// stage-complete cover or the level is left; the next tap is an ordinary one.
TEST(PUControllerTest, ACoverOrALeftLevelDisarmsWithoutCharging) {
    for (bool leaveTheLevel : {false, true}) {
        SCOPED_TRACE(leaveTheLevel ? "level left" : "stage complete");
        ResultPagesHarnessOptions o = WithBoosters();
        // Two stages are needed so that finishing the first brings the stage-complete cover and
        // not the end of the level.
        o.stages = 2;
        ResultPagesHarness h(o);
        Press(h, PUType::DestroyPlank);
        ASSERT_EQ(PUController::SelectedPU(), BehaviorOf(PUType::DestroyPlank));
        if (leaveTheLevel) {
            GameController::LoadLevel(1);
            h.Step(0.5f);
        } else {
            // Each stage has two planks, so two counted planks finish it. Calling the counter
            // directly leaves the booster armed, whereas breaking a plank with it would have used
            // it up and disarmed it.
            for (int i = 0; i < 2; ++i) LevelController::UpdateDestroyedPlanks();
        }
        EXPECT_EQ(PUController::SelectedPU(), nullptr);
        // Two seconds let the cover pass and the next board come up. The plank tap after it lands
        // on that new board, where the destroyed counter must have started again from 0.
        h.Step(2);
        EXPECT_FALSE(Shown(ButtonOf(PUType::DestroyPlank)->selectedOutlineObject));
        h.TapBoard(kUpperPlank);
        h.Step(0.5f);
        EXPECT_EQ(Amount(PUType::DestroyPlank), kDefault) << "nothing charged";
        EXPECT_EQ(LevelController::DestroyedPlanksCounter(), 0) << "no plank taken";
    }
}

TEST(PUControllerTest, BusyBoosterRefusesSelectionAndUse) {
    ResultPagesHarness h(WithBoosters());
    // Timer needs no target on the board, so it can be used without being armed first. One of the
    // two is spent here, and the refused second use below must leave the other in stock: the
    // amount stays at 1.
    ASSERT_TRUE(PUController::UsePowerUp(PUType::Timer));
    EXPECT_TRUE(BehaviorOf(PUType::Timer)->IsBusy());
    ASSERT_TRUE(PUController::SelectPowerUp(PUType::DestroyPlank));
    // Refusing a busy booster must come before the armed one is taken down. In the other order a
    // press on the running freeze would quietly disarm the plank breaker.
    EXPECT_FALSE(PUController::SelectPowerUp(PUType::Timer));
    EXPECT_EQ(PUController::SelectedPU(), BehaviorOf(PUType::DestroyPlank));
    EXPECT_FALSE(PUController::UsePowerUp(PUType::Timer));
    EXPECT_EQ(Amount(PUType::Timer), kDefault - 1);
}

TEST(PUControllerTest, CoinPurchaseNeedsThePrice) {
    struct Case {
        int coins;
        bool bought;
        int coinsAfter;
        int amountAfter;
    } cases[] = {{kPrice - 1, false, kPrice - 1, kDefault}, {kPrice, true, 0, kDefault + kPack}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.coins);
        // A new harness for each case puts the stock back to the default. With 99 coins nothing
        // changes; with 100 the coins go to 0 and the amount from 2 to 4.
        ResultPagesHarness h(WithBoosters());
        CurrencyStore::Set(CurrencyType::Coins, c.coins);
        EXPECT_EQ(PUController::PurchasePowerUp(PUType::RemoveScrew), c.bought);
        EXPECT_EQ(ResultPagesHarness::Coins(), c.coinsAfter);
        EXPECT_EQ(Amount(PUType::RemoveScrew), c.amountAfter);
    }
}

// Owned amounts stop at the most a player may own, whatever adds to them, so a save never holds an
// amount the next start would cut back (and INT_MAX plus a reward does not overflow).
TEST(PUControllerTest, AmountsStopAtTheMostOneMayOwn) {
    struct Case {
        const char* what;
        int owned;
        std::function<void()> add;
    } cases[] = {
        {"a purchase", MAX_BOOSTER_AMOUNT - 1, [] { PUController::PurchasePowerUp(PUType::RemoveScrew); }},
        {"a reward", MAX_BOOSTER_AMOUNT, [] { PUController::AddPowerUp(PUType::RemoveScrew, INT_MAX); }},
        {"a set amount", 0, [] { PUController::SetPowerUpAmount(PUType::RemoveScrew, INT_MAX); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResultPagesHarness h(WithBoosters());
        // The purchase case alone spends these coins. It starts one below the limit and buys a
        // pack of 2, which would end one above it, so the amount has to be cut to the limit and
        // the sale still go through.
        CurrencyStore::Set(CurrencyType::Coins, kPrice);
        PUController::SetPowerUpAmount(PUType::RemoveScrew, c.owned);
        c.add();
        EXPECT_EQ(Amount(PUType::RemoveScrew), MAX_BOOSTER_AMOUNT);
        // Reads the stored JSON record and not the live object, which shows that the limit is
        // applied before the amount is written and not just when it is displayed.
        const nlohmann::json stored = SaveStore::Instance()->Records()[PUSaveKey(PUType::RemoveScrew)];
        // Throws away notes left by earlier reads, so the check below sees only those that come
        // from parsing this one record.
        TakeSaveFieldNotes();
        EXPECT_EQ(stored.get<PUSave>().Amount, MAX_BOOSTER_AMOUNT);
        EXPECT_TRUE(TakeSaveFieldNotes().empty()) << "the next reading keeps what was written";
    }
}

TEST(PUControllerTest, BarFollowsTheDatabaseOrderAndUnregisteredTypesWarn) {
    // Three boosters, with Timer left out and the order unlike the one in AllFour. A bar sorted by
    // type, or one with a button for each known type, would fail the order check.
    PUDatabaseData db{
        {Booster(PUType::RemoveScrew), Booster(PUType::DestroyPlank), Booster(PUType::AddExtraHole)}};
    ResultPagesHarness h(WithBoosters(db));
    std::vector<PUType> order;
    for (PUUIBehavior* b : Bar()->UIBehaviors()) order.push_back(b->Settings()->type);
    EXPECT_EQ(order, (std::vector<PUType>{PUType::RemoveScrew, PUType::DestroyPlank, PUType::AddExtraHole}));

    LogCapture log;
    PUController::AddPowerUp(PUType::Timer, 1);
    EXPECT_TRUE(log.Contains("[Power Ups]: Power up with type Timer isn't registered.", LogLevel::Warning));
    EXPECT_FALSE(PUController::SelectPowerUp(PUType::Timer));
    // One warning came from AddPowerUp and one from SelectPowerUp. The count must not move after
    // the unlock call below.
    EXPECT_EQ(log.Count(LogLevel::Warning), 2);
    // Unlocking an unknown type is silent.
    PUController::UnlockPowerUp(PUType::Timer);
    EXPECT_EQ(log.Count(LogLevel::Warning), 2);
}

TEST(PUControllerTest, SavedAmountsAndUnlockFlags) {
    ResultPagesHarness h(WithBoosters());
    // A new record (-1) took the default at start-up.
    EXPECT_EQ(Amount(PUType::AddExtraHole), kDefault);
    // A stored 0 stays 0 when the settings attach their record again.
    PUSettings* settings = BehaviorOf(PUType::AddExtraHole)->Settings();
    // Zero has to stay apart from the -1 of a new record. If attaching the record treated 0 as
    // unset, a player who had spent the whole stock would get the default back at the next start.
    settings->save->Amount = 0;
    settings->InitialiseSave();
    EXPECT_EQ(settings->Amount(), 0);
    // Compares addresses, not values: the settings must point at the save store's own object. With
    // a private copy, changes to the amount would never reach the save.
    EXPECT_EQ(settings->save, &SaveStore::GetSaveObject<PUSave>("powerUp_AddExtraHole"));

    std::vector<PUType> unlocked;
    PUController::Unlocked().Add([&unlocked](PUType t) { unlocked.push_back(t); });
    // The event belongs to the change from locked to unlocked, so the second call must not fire it
    // again. The flag is also read from the save record, since it has to outlast the session.
    PUController::UnlockPowerUp(PUType::Timer);
    PUController::UnlockPowerUp(PUType::Timer);
    EXPECT_EQ(unlocked, std::vector<PUType>{PUType::Timer});
    EXPECT_TRUE(SaveStore::GetSaveObject<PUSave>("powerUp_Timer").IsUnlocked);
}

// ---------------------------------------------------------------- the boosters on the board

TEST(PUBehaviorsTest, DestroyPlankTakesTheTappedPlankAndTheLastOneCompletesTheLevel) {
    ResultPagesHarness h(WithBoosters());
    Press(h, PUType::DestroyPlank);
    ASSERT_EQ(PUController::SelectedPU(), BehaviorOf(PUType::DestroyPlank));
    h.TapBoard(kUpperPlank);
    EXPECT_EQ(LevelController::DestroyedPlanksCounter(), 1);
    EXPECT_EQ(Amount(PUType::DestroyPlank), kDefault - 1);
    EXPECT_EQ(PUController::SelectedPU(), nullptr);

    // Using a booster disarms it, so each plank needs its own press. The default stock of 2 is
    // exactly enough for the two planks; with a smaller default this press would open the purchase
    // panel.
    Press(h, PUType::DestroyPlank);
    h.TapBoard(kLowerPlank);
    EXPECT_EQ(LevelController::DestroyedPlanksCounter(), 2);
    h.Step(1.5f);
    EXPECT_TRUE(UIController::IsDisplayed<UIComplete>());
}

TEST(PUBehaviorsTest, ExtraHoleNeedsBareBoardAroundTheTap) {
    struct Case {
        const char* name;
        Vec2 at;
        bool placed;
    } cases[] = {
        // 0.3 beyond the free hole's collider (radius 0.36).
        {"0.3 from a hole", kFreeHole + Vec2{0.66f, 0}, false},
        {"on a plank", kUpperPlank, false},
        {"bare board", kBareBoard, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResultPagesHarness h(WithBoosters());
        // Counted before the tap, so the check needs no fixed number of holes. A placed hole and a
        // charge go together: one more hole means one less in stock, and a refused tap changes
        // neither but still disarms.
        const size_t holes = LevelController::GetStageLoader()->BaseHoles().size();
        Press(h, PUType::AddExtraHole);
        h.TapBoard(c.at);
        auto& now = LevelController::GetStageLoader()->BaseHoles();
        EXPECT_EQ(now.size(), holes + (c.placed ? 1 : 0));
        EXPECT_EQ(Amount(PUType::AddExtraHole), kDefault - (c.placed ? 1 : 0));
        EXPECT_EQ(PUController::SelectedPU(), nullptr);
        if (c.placed) {
            // The new hole is expected at the end of the list and at the tapped point itself, with
            // no snapping to a grid.
            EXPECT_NEAR(now.back()->Position().x, c.at.x, 1e-4f);
            EXPECT_NEAR(now.back()->Position().y, c.at.y, 1e-4f);
            EXPECT_FALSE(now.back()->IsActive());  // free, ready for a screw
        }
    }
}

TEST(PUBehaviorsTest, RemoveScrewHighlightsEveryScrewWhileArmedAndTakesTheTappedOne) {
    ResultPagesHarness h(WithBoosters());
    auto& screws = LevelController::GetStageLoader()->Screws();
    // Counts the highlighted screws anew on each call. Two planks with a screw at each end make 4,
    // so the highlight must reach all of them, and after a disarm it must be gone from all of
    // them.
    auto highlighted = [&] {
        int n = 0;
        for (ScrewBehavior* s : screws) n += s->IsHighlighted() ? 1 : 0;
        return n;
    };
    Press(h, PUType::RemoveScrew);
    EXPECT_EQ(highlighted(), 4);
    Press(h, PUType::RemoveScrew);  // second press
    EXPECT_EQ(highlighted(), 0);
    Press(h, PUType::RemoveScrew);
    Press(h, PUType::AddExtraHole);  // another booster
    EXPECT_EQ(highlighted(), 0);

    // The extra-hole booster is still armed from the line above, so this press swaps boosters. The
    // highlight has to come back after such a swap as well.
    Press(h, PUType::RemoveScrew);
    h.TapBoard(kScrew);
    EXPECT_EQ(highlighted(), 0);
    EXPECT_EQ(Amount(PUType::RemoveScrew), kDefault - 1);
    // The same screw again while it is still on its way out costs nothing.
    Press(h, PUType::RemoveScrew);
    // One booster is left, so the press above arms it and does not open the purchase panel. The
    // tapped screw is already leaving and cannot be a target, so the amount stays at 1.
    h.TapBoard(kScrew);
    EXPECT_EQ(Amount(PUType::RemoveScrew), kDefault - 1);
    h.Step(1.0f);
    // Counts by the active flag, so the result is 3 whether or not the stage's list still holds
    // the removed screw.
    int left = 0;
    for (ScrewBehavior* s : screws) left += s->gameObject()->activeSelf() ? 1 : 0;
    EXPECT_EQ(left, 3);
}

TEST(PUBehaviorsTest, ArmingABoosterDropsTheLiftedScrew) {
    ResultPagesHarness h(WithBoosters());
    h.TapBoard(kScrew);
    ASSERT_NE(ScrewBehavior::SelectedScrew(), nullptr);
    // The lifted screw is shared static state. Left in place, it would still be selected when the
    // next board tap is meant for the booster.
    Press(h, PUType::AddExtraHole);
    EXPECT_EQ(ScrewBehavior::SelectedScrew(), nullptr);
}

TEST(PUBehaviorsTest, FreezeHoldsTheCountdownForItsLengthThenItGoesOn) {
    ResultPagesHarness h(WithBoosters());
    GameplayTimer* countdown = LevelController::GetGameplayTimer();
    PUUIBehavior* button = ButtonOf(PUType::Timer);
    Press(h, PUType::Timer);
    // Read after the press, because the press itself may let the countdown move a little. From
    // here on the value must not change while the freeze lasts.
    const float frozenAt = countdown->CurrentTime();
    EXPECT_FALSE(countdown->IsActive());
    // The freeze lasts 10 seconds: after 5 the button shows "5" and the overlay is half full. The
    // 6 more seconds below make 11, so the countdown has been running again for 1 second and
    // stands at frozenAt - 1.
    h.Step(5);
    EXPECT_FLOAT_EQ(countdown->CurrentTime(), frozenAt);
    EXPECT_TRUE(Shown(button->busyStateVisualsObject));
    EXPECT_TRUE(Shown(button->timerObject));
    EXPECT_EQ(button->timerText->text(), "5");
    EXPECT_NEAR(UIGame::Instance()->gameplayTimer->fillImage->fillAmount(), 0.5f, 0.05f);
    h.Step(6);
    EXPECT_TRUE(countdown->IsActive());
    EXPECT_NEAR(countdown->CurrentTime(), frozenAt - 1, 0.05f);
    EXPECT_FALSE(BehaviorOf(PUType::Timer)->IsBusy());
    EXPECT_FALSE(Shown(button->busyStateVisualsObject));
    EXPECT_FALSE(Shown(button->timerObject));
}

TEST(PUBehaviorsTest, ReloadingTheStageEndsTheFreezeWithoutItsEndStep) {
    ResultPagesHarness h(WithBoosters());
    Press(h, PUType::Timer);
    h.Step(2);
    GameController::ReplayStage();
    h.Step(0.5f);
    // The stage was reloaded about 2 seconds into the freeze, so it cannot have run out by itself.
    // The booster must be idle, its timer dropped and the overlay empty.
    EXPECT_FALSE(BehaviorOf(PUType::Timer)->IsBusy());
    EXPECT_EQ(BehaviorOf(PUType::Timer)->GetTimer(), nullptr);
    EXPECT_FLOAT_EQ(UIGame::Instance()->gameplayTimer->fillImage->fillAmount(), 0);
    // The old freeze's end would resume the countdown: held by hand, it stays held.
    GameplayTimer* countdown = LevelController::GetGameplayTimer();
    countdown->Hold(CountdownHold::Tutorial);
    // By the end of this step about 12.5 seconds have passed since the press, beyond the moment
    // the old freeze would have ended. A leftover end step would have run by now.
    h.Step(10);
    EXPECT_FALSE(countdown->IsActive());
}

TEST(PUBehaviorsTest, FreezeEndsWithItsStage) {
    ResultPagesHarnessOptions o = WithBoosters();
    o.stages = 2;
    ResultPagesHarness h(o);
    Press(h, PUType::Timer);
    h.Step(1);
    // Completes the stage one second into the freeze. The next stage is checked about 2.5 seconds
    // after the press, well before the freeze would run out, so it is the stage change that ends
    // it.
    for (int i = 0; i < 2; ++i) LevelController::UpdateDestroyedPlanks();
    h.Step(1.5f);
    ASSERT_EQ(LevelController::StageId(), 1);
    EXPECT_TRUE(LevelController::GetGameplayTimer()->IsActive());
    EXPECT_FALSE(BehaviorOf(PUType::Timer)->IsBusy());
    EXPECT_FALSE(Shown(ButtonOf(PUType::Timer)->timerObject));
    PUController::AddPowerUp(PUType::Timer, 1);  // a redraw brings no old freeze back
    h.Frame();
    EXPECT_FALSE(Shown(ButtonOf(PUType::Timer)->timerObject));
    // A successful use proves that the busy state is really gone and not merely hidden on the
    // button.
    EXPECT_TRUE(PUController::UsePowerUp(PUType::Timer));
}

// ---------------------------------------------------------------- the bar and its panels

TEST(PUUIControllerTest, WithNoneLeftAPressOpensThePurchasePanelAndDisarms) {
    for (bool busy : {false, true}) {
        SCOPED_TRACE(busy ? "busy" : "idle");
        ResultPagesHarness h(WithBoosters());
        // The freeze has to start before the stock is set to 0, since using it needs one in stock.
        // In the busy pass the press must still lead to the purchase panel, although the booster
        // could not be used at that moment.
        if (busy) PUController::UsePowerUp(PUType::Timer);
        PUController::SetPowerUpAmount(PUType::Timer, 0);
        // Another booster is armed first, so that the null check below shows the opening panel
        // disarming it. Otherwise a tap after closing the panel would still spend it.
        PUController::SelectPowerUp(PUType::RemoveScrew);
        Press(h, PUType::Timer);
        PUUIPurchasePanel* panel = Bar()->PowerUpPurchasePanel();
        EXPECT_TRUE(panel->IsOpened());
        EXPECT_EQ(panel->Settings(), BehaviorOf(PUType::Timer)->Settings());
        EXPECT_EQ(PUController::SelectedPU(), nullptr);
        EXPECT_TRUE(UIController::IsPopupOpened());
        EXPECT_TRUE(Shown(ButtonOf(PUType::Timer)->amountPurchaseObject));
        EXPECT_FALSE(Shown(ButtonOf(PUType::Timer)->amountContainerObject));
    }
}

TEST(PUUIControllerTest, PressOnTheArmedButtonDisarmsWithAPulseButNoBounce) {
    ResultPagesHarness h(WithBoosters());
    PUUIBehavior* button = ButtonOf(PUType::DestroyPlank);
    Press(h, PUType::DestroyPlank);
    EXPECT_TRUE(Shown(button->selectedOutlineObject));
    h.Step(0.1f);
    EXPECT_GT(button->bounceTarget->localScale().x, 1.05f);  // armed: it bounces
    // Lets the first bounce finish. Without this wait, a scale other than 1 at the end could be
    // left over from arming and would say nothing about the second press.
    h.Step(0.5f);
    // The pulse count keeps running, so the test compares with a value taken just before the press
    // and not with a fixed number.
    const int pulses = HapticsService::PlayedCount(HapticType::Medium);
    Press(h, PUType::DestroyPlank);
    EXPECT_EQ(HapticsService::PlayedCount(HapticType::Medium), pulses + 1);
    EXPECT_FALSE(Shown(button->selectedOutlineObject));
    h.Step(0.1f);
    EXPECT_FLOAT_EQ(button->bounceTarget->localScale().x, 1.0f);
}

TEST(PUUIControllerTest, LockedButtonShowsItsLevelAndIgnoresPresses) {
    ResultPagesHarnessOptions o = WithBoosters(AllFour(5));
    // Levels are indexed from 0 while the required level counts from 1. Index 2 is level 3, below
    // the required 5, and index 4 is level 5, so at least five levels must exist.
    o.levels = 6;
    o.firstLevel = 2;  // level 3
    ResultPagesHarness h(o);
    PUUIBehavior* button = ButtonOf(PUType::DestroyPlank);
    EXPECT_TRUE(button->IsLocked());
    EXPECT_TRUE(Shown(button->lockStateObject));
    EXPECT_FALSE(Shown(button->defaultElementsObjects));
    EXPECT_EQ(button->lockText->text(), "LEVEL 5");
    const int pulses = HapticsService::PlayedCount(HapticType::Medium);
    // A locked button must not even pulse. The press also must not open the unlock panel, which
    // belongs to reaching the level.
    Press(h, PUType::DestroyPlank);
    EXPECT_EQ(PUController::SelectedPU(), nullptr);
    EXPECT_EQ(HapticsService::PlayedCount(HapticType::Medium), pulses);
    EXPECT_FALSE(Bar()->PowerUpUnlockPanel()->IsOpened());

    GameController::LoadLevel(4);  // level 5: reached, and introduced first
    h.Frame();
    EXPECT_FALSE(button->IsLocked());
    EXPECT_TRUE(Bar()->PowerUpUnlockPanel()->IsOpened());
    EXPECT_EQ(Bar()->PowerUpUnlockPanel()->UnlockedPowerUps(),
              std::vector<PUSettings*>{BehaviorOf(PUType::DestroyPlank)->Settings()});
}

TEST(PUUIControllerTest, TwoBoostersReachedTogetherGiveTwoPagesAndUnlockInOrder) {
    // Two reach level 2; the one available from the start is never introduced.
    ResultPagesHarnessOptions o = WithBoosters(AllFour(2, 2, 0, 3));
    // Index 1 is level 2. The plank and hole boosters need exactly that and get a page each; the
    // screw booster needs 0 and is left out; Timer needs 3 and stays locked.
    o.firstLevel = 1;
    ResultPagesHarness h(o);
    std::vector<PUType> unlocked;
    // The panel already opened while the harness was being built, before this listener was added.
    // It still catches both events because unlocking waits until the last page is closed.
    PUController::Unlocked().Add([&unlocked](PUType t) { unlocked.push_back(t); });
    PUUIUnlockPanel* panel = Bar()->PowerUpUnlockPanel();
    ASSERT_TRUE(panel->IsOpened());
    EXPECT_EQ(panel->UnlockedPowerUps().size(), 2u);
    EXPECT_EQ(panel->powerUpPurchaseTitleText->text(), "HAMMER");
    EXPECT_EQ(panel->pageText->text(), "1/2");
    EXPECT_TRUE(UIController::IsPopupOpened());

    // The close button turns the page while there is another one. Nothing is unlocked in between,
    // so both boosters unlock together at the end, in page order.
    h.Tap(panel->closeButton);
    EXPECT_TRUE(panel->IsOpened());
    EXPECT_EQ(panel->PageIndex(), 1);
    EXPECT_EQ(panel->powerUpPurchaseTitleText->text(), "DRILL");
    EXPECT_TRUE(unlocked.empty());

    h.Tap(panel->closeButton);
    EXPECT_FALSE(panel->IsOpened());
    EXPECT_FALSE(UIController::IsPopupOpened());
    EXPECT_EQ(unlocked, (std::vector<PUType>{PUType::DestroyPlank, PUType::AddExtraHole}));
}

TEST(PUUIControllerTest, PurchasePanelSellsForCoinsOrAWatchedVideoOnly) {
    ResultPagesHarness h(WithBoosters());
    PUUIPurchasePanel* panel = Bar()->PowerUpPurchasePanel();

    // Coins: not enough keeps it open; exactly the price buys and closes.
    PUController::SetPowerUpAmount(PUType::AddExtraHole, 0);
    // One coin short. The tap on the buy button must leave the panel open and the stock at 0, so
    // that the same panel can be tapped again once the price is there.
    CurrencyStore::Set(CurrencyType::Coins, kPrice - 1);
    Press(h, PUType::AddExtraHole);
    ASSERT_TRUE(panel->IsOpened());
    EXPECT_TRUE(Shown(panel->purchaseButton->gameObject()));
    EXPECT_FALSE(Shown(panel->purchaseRVButton->gameObject()));
    EXPECT_EQ(panel->powerUpPurchasePriceText->text(), "100");
    EXPECT_EQ(panel->powerUpPurchaseAmountText->text(), "x2");
    h.Tap(panel->purchaseButton);
    EXPECT_TRUE(panel->IsOpened());
    EXPECT_EQ(Amount(PUType::AddExtraHole), 0);
    CurrencyStore::Set(CurrencyType::Coins, kPrice);
    h.Tap(panel->purchaseButton);
    EXPECT_FALSE(panel->IsOpened());
    EXPECT_EQ(Amount(PUType::AddExtraHole), kPack);
    EXPECT_EQ(ResultPagesHarness::Coins(), 0);

    // A video: closed early grants nothing and leaves the panel; watched to the end grants the pack.
    PUController::SetPowerUpAmount(PUType::Timer, 0);
    Press(h, PUType::Timer);
    ASSERT_TRUE(panel->IsOpened());
    EXPECT_FALSE(Shown(panel->purchaseButton->gameObject()));
    EXPECT_TRUE(Shown(panel->purchaseRVButton->gameObject()));
    // The purchase button only starts the video; the pack depends on how the video closes. The
    // half second after each tap gives the simulated bridge time to report back. The panel stays
    // open after the skipped one, so the second try needs no new press.
    h.bridge->SetAdsMode(SimulatedAds::Skip);
    h.Tap(panel->purchaseRVButton);
    h.Step(0.5f);
    EXPECT_TRUE(panel->IsOpened());
    EXPECT_EQ(Amount(PUType::Timer), 0);
    h.bridge->SetAdsMode(SimulatedAds::Watch);
    h.Tap(panel->purchaseRVButton);
    h.Step(0.5f);
    EXPECT_FALSE(panel->IsOpened());
    EXPECT_EQ(Amount(PUType::Timer), kPack);
}

TEST(PUUIControllerTest, FreezeButtonIsHiddenWithoutACountdown) {
    ResultPagesHarnessOptions o = WithBoosters();
    o.countdown = 0;
    ResultPagesHarness h(o);
    // Without a countdown there is nothing to freeze. Both the button's own state and its object
    // are checked, and another booster's button must stay on the bar.
    EXPECT_FALSE(ButtonOf(PUType::Timer)->IsActive());
    EXPECT_FALSE(ButtonOf(PUType::Timer)->gameObject()->activeSelf());
    EXPECT_TRUE(ButtonOf(PUType::DestroyPlank)->gameObject()->activeSelf());
}

TEST(PUUIControllerTest, FloatingMessageRisesFromItsPlaceEachTime) {
    ResultPagesHarness h(WithBoosters());
    RectTransform* text = Bar()->floatingTextRectTransform;
    // The resting place is read before any message, since the animation moves this same transform.
    const Vec2 rest = text->anchoredPosition();
    Press(h, PUType::Timer);
    EXPECT_EQ(Bar()->floatingText->text(), "Time frozen!");
    h.Step(0.5f);
    EXPECT_GT(text->anchoredPosition().y, rest.y + 10);
    // Sent while the first message is still on its way up. The text must start again from its
    // resting place; starting from where it was would carry each new message higher.
    Bar()->SpawnFloatingText("again");
    EXPECT_FLOAT_EQ(text->anchoredPosition().y, rest.y);
    h.Step(1.2f);
    EXPECT_FALSE(text->gameObject()->activeSelf());
}

// ---------------------------------------------------------------- rewards

TEST(PURewardsTest, FirstCompletionCreditsAndShowsTheRewardRowsOneAfterAnother) {
    ResultPagesHarnessOptions o = WithBoosters();
    // Three different amounts, so that a mix-up between rows or boosters changes a number. The
    // amounts are checked right after completion, before the rows have appeared: the credit must
    // not wait for the animation.
    o.levelRewards = {{PUType::DestroyPlank, 1}, {PUType::RemoveScrew, 2}, {PUType::Timer, 3}};
    ResultPagesHarness h(o);
    ASSERT_TRUE(h.CompleteLevel());
    EXPECT_EQ(Amount(PUType::DestroyPlank), kDefault + 1);
    EXPECT_EQ(Amount(PUType::RemoveScrew), kDefault + 2);
    EXPECT_EQ(Amount(PUType::Timer), kDefault + 3);

    PURewardPanel& panel = h.complete->powerUpsRewardPanel;
    auto rows = panel.Rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0]->amountText->text(), "x1");
    EXPECT_EQ(rows[2]->amountText->text(), "x3");
    auto scale = [](PURewardUIBehavior* r) { return r->transform()->localScale().x; };
    // The rows pop in 0.5, 0.6 and 0.7 s after the page opened, each over 0.24 s.
    h.Step(0.45f);
    for (auto* r : rows) EXPECT_FLOAT_EQ(scale(r), 0);
    // At 0.75 s the first row is done, as 0.5 + 0.24 = 0.74. The second is 0.15 s into its 0.24
    // and the third only 0.05 s, hence the falling order of scales. By 1.05 s the last has ended
    // too, at 0.94.
    h.Step(0.3f);  // 0.75 s
    EXPECT_FLOAT_EQ(scale(rows[0]), 1);
    EXPECT_GT(scale(rows[1]), 0);
    EXPECT_LT(scale(rows[1]), 1);
    EXPECT_LT(scale(rows[2]), scale(rows[1]));
    h.Step(0.3f);
    for (auto* r : rows) EXPECT_FLOAT_EQ(scale(r), 1);

    // Completing it again grants nothing and hides the rows; the pooled rows are reused.
    UIController::DisablePage<UIComplete>();
    GameController::LoadLevel(0);
    h.Step(0.5f);
    ASSERT_TRUE(h.CompleteLevel());
    EXPECT_EQ(Amount(PUType::Timer), kDefault + 3);
    EXPECT_FALSE(panel.containerTransform->gameObject()->activeSelf());
}

TEST(PURewardsTest, RewardItemGrantsAndRestartsItsFloatingText) {
    ResultPagesHarness h(WithBoosters());
    GameObject* holder = ui_style::MakePanel(UIGame::Instance()->gameObject(), {400, 200})->gameObject();
    Text* amount = ui_style::MakeText(holder, "", 40, {200, 60});
    Text* floating = ui_style::MakeText(holder, "", 40, {200, 60});
    // Placed before Init at a height other than 0, so that a reset to the origin cannot pass for a
    // return to the text's own place.
    floating->rectTransform()->SetAnchoredPosition({0, 80});
    auto* reward = holder->AddComponent<PUReward>();
    PUReward::PUData data;
    data.powerUpType = PUType::AddExtraHole;
    data.amount = 3;
    data.amountText = amount;
    data.purchaseFloatingText = floating;
    reward->powerUpsData.push_back(data);
    reward->Init();
    EXPECT_EQ(amount->text(), "x3");

    reward->ApplyReward();
    EXPECT_EQ(Amount(PUType::AddExtraHole), kDefault + 3);
    EXPECT_EQ(floating->text(), "+3");
    h.Step(0.5f);
    EXPECT_GT(floating->rectTransform()->anchoredPosition().y, 80);
    // Applied again while the first text is still rising. The grant counts a second time, giving 2
    // + 3 + 3 = 8, and the text goes back to its height and full opacity instead of joining two
    // animations.
    reward->ApplyReward();
    EXPECT_FLOAT_EQ(floating->rectTransform()->anchoredPosition().y, 80);
    EXPECT_FLOAT_EQ(floating->color().a, 1);
    h.Step(1.1f);
    EXPECT_FALSE(floating->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(floating->rectTransform()->anchoredPosition().y, 80);
    EXPECT_EQ(Amount(PUType::AddExtraHole), kDefault + 6);
}

TEST(PUControllerTest, StateDumpShowsAmountsUnlockFlagsAndTheArmedBooster) {
    ResultPagesHarness h(WithBoosters());
    PUController::UsePowerUp(PUType::Timer);
    PUController::SelectPowerUp(PUType::RemoveScrew);
    PUController::UnlockPowerUp(PUType::DestroyPlank);
    // The section is copied out of the temporary dump. It is const, so reading a key with the
    // index operator does not add it, and the keys read below must be there.
    const auto boosters = GameStateDump().Collect()["boosters"];
    ASSERT_EQ(boosters.size(), 4u);
    // A plain nlohmann::json object sorts its keys and would begin with AddExtraHole. DestroyPlank
    // in front means that the dump keeps the database order.
    EXPECT_EQ(boosters.begin().key(), "DestroyPlank");
    EXPECT_EQ(boosters["DestroyPlank"]["unlocked"], true);
    EXPECT_EQ(boosters["Timer"]["amount"], kDefault - 1);
    EXPECT_EQ(boosters["Timer"]["busy"], true);
    EXPECT_EQ(boosters["RemoveScrew"]["armed"], true);
    EXPECT_EQ(boosters["AddExtraHole"]["unlocked"], false);
}
