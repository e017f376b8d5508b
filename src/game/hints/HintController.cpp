/*
 * Takes one hint at a time through a chain of phases, from a press of the button to the hand on
 * the board. Request notes the stage in play, Update waits for rest, starts the search on a worker
 * and picks up its answer, and LateUpdate moves the hand from the screw to its hole. Leaving the
 * stage on the way cancels the request. Buying only adds a credit; the free hint or a credit is
 * used up in TakeResult, when a move is about to be shown.
 */
#include "game/hints/HintController.h"

#include <chrono>
#include <thread>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "framework/save/SaveStore.h"
#include "framework/services/CurrencyStore.h"
#include "framework/text/Localization.h"
#include "game/board/HoleBehavior.h"
#include "game/board/ScrewBehavior.h"
#include "game/flow/GameController.h"
#include "game/flow/LevelController.h"
#include "game/flow/LiveBoard.h"
#include "game/flow/StageLoader.h"
#include "game/hints/HintSave.h"
#include "game/powerups/PUController.h"
#include "game/powerups/PUUIController.h"
#include "game/tutorial/TutorialCanvasController.h"
#include "game/ui/UIGame.h"
#include "publisher/AdSDK.h"

namespace pinfall {

HintController* HintController::instance_ = nullptr;

namespace {

// A lifted screw stays over its hole; one this far off is another screw.
constexpr float kSameSpot = 0.3f;

// Move indices are looked up again at each use, because the loader or its list may have changed
// since the search. With 5 holes, -1 and 5 both give null.
BaseHoleBehavior* Hole(int index) {
    StageLoader* loader = LiveStageLoader();
    if (!loader || index < 0 || index >= static_cast<int>(loader->BaseHoles().size())) return nullptr;
    return loader->BaseHoles()[static_cast<size_t>(index)];
}

// Where the board stands: the stage, the planks gone and which holes hold a screw. A hint asked
// for again on the same board is the same hint, and costs nothing.
std::string BoardSignature() {
    // Gives text such as "12:1:3:oo.o". The colons keep the numbers apart: level 1 stage 12 and
    // level 11 stage 2 would otherwise both begin "112".
    std::string s = std::to_string(LevelController::DisplayedLevelIndex()) + ":" +
                    std::to_string(LevelController::StageId()) + ":" +
                    std::to_string(LevelController::DestroyedPlanksCounter()) + ":";
    if (StageLoader* loader = LiveStageLoader())
        for (BaseHoleBehavior* hole : loader->BaseHoles()) s += hole->IsActive() ? 'o' : '.';
    return s;
}

void Say(const std::string& key) {
    Log::Info("hint: {}", key);
    if (PUUIController* bar = PUController::PowerUpsUIController()) bar->SpawnFloatingText(Tr(key));
}

// Cleared means no board has been shown; a signature holds colons, so it cannot match that state.
std::string& LastShownBoard() {
    static std::string board;
    return board;
}

}  // namespace

std::function<void()>& HintController::ResultTakenObserver() {
    static std::function<void()> observer;
    return observer;
}

std::function<bool()>& HintController::ResultGate() {
    static std::function<bool()> gate;
    return gate;
}

// A std::thread destroyed while still joinable ends the program, so the join comes first. The
// pointer is cleared only if it is still this controller, which leaves a newer one registered.
HintController::~HintController() {
    JoinWorker();
    if (instance_ == this) instance_ = nullptr;
}

// Blocks until the search is done. A thread never started or already joined is skipped, so
// repeated calls are fine.
void HintController::JoinWorker() {
    if (worker_.joinable()) worker_.join();
}

void HintController::Awake() {
    instance_ = this;
    LastShownBoard().clear();
}

void HintController::OnDestroy() {
    JoinWorker();
    if (instance_ == this) {
        // The tutorial uses the same hand, so it is put away only when a hint has it.
        if (phase_ == Phase::ShowingScrew || phase_ == Phase::ShowingHole)
            TutorialCanvasController::ResetPointer();
        instance_ = nullptr;
    }
    LastShownBoard().clear();
}

HintSave* HintController::Save() {
    // The button asks every frame; a store's record stays where it is for the store's life.
    static std::uint64_t serial = 0;
    static HintSave* save = nullptr;
    if (!SaveStore::Instance()) return nullptr;
    // A new store has another serial, so the pointer into the old one is replaced before it is
    // used again.
    if (serial != SaveStore::InstanceSerial()) {
        save = &SaveStore::GetSaveObject<HintSave>(HINT_SAVE_KEY);
        serial = SaveStore::InstanceSerial();
    }
    return save;
}

int HintController::LevelIndex() {
    return LevelController::DisplayedLevelIndex();
}

bool HintController::FreeHintLeft() {
    HintSave* save = Save();
    return save && save->Used(LevelIndex()) == 0;
}

int HintController::PaidCredits() {
    HintSave* save = Save();
    return save ? save->paidCredits : 0;
}

int HintController::HintsUsed(int levelIndex) {
    HintSave* save = Save();
    return save ? save->Used(levelIndex) : 0;
}

void HintController::SetPhase(Phase phase) {
    Log::Debug("hint: phase {} -> {}", static_cast<int>(phase_), static_cast<int>(phase));
    phase_ = phase;
    // Runs after phase_ is set, so a listener that asks for CurrentPhase gets the new one.
    if (changed) changed();
}

void HintController::OnHintButton() {
    if (phase_ != Phase::Idle) return;  // one under way or on show
    // A board already shown passes with no hint left, since showing it again is not charged.
    if (FreeHintLeft() || PaidCredits() > 0 || LastShownBoard() == BoardSignature()) {
        Request();
    } else if (openPurchase) {
        openPurchase();
    }
}

bool HintController::BuyWithCoins() {
    // The record is checked before the coins are taken, so coins are not spent with nowhere to
    // keep the credit.
    HintSave* save = Save();
    if (!save || !CurrencyStore::Subtract(CurrencyType::Coins, PRICE)) return false;
    save->AddCredits(1);
    SaveStore::MarkAsSaveIsRequired();
    if (instance_ && instance_->changed) instance_->changed();
    // The result is ignored: if no request can start now, the credit stays for a later press and
    // the purchase still counts as made.
    Request();
    return true;
}

void HintController::BuyWithVideo() {
    AdSDK* ads = AdSDK::Instance();
    if (!ads) return;
    // The hint is for the stage in play: once the player has left it the video pays nothing.
    const void* stage = LevelController::Stage();
    const int stageId = LevelController::StageId();
    ads->ShowRewardAd([] {}, [] {}, [](const std::string&) {},
                      [](const RewardAdCloseData& data) {
                          // The record is fetched when the video closes, not captured when it
                          // opens, so it belongs to the store alive at that time.
                          HintSave* save = Save();
                          if (!data.isEnded || !save) return;
                          save->AddCredits(1);
                          SaveStore::MarkAsSaveIsRequired();
                          if (instance_ && instance_->changed) instance_->changed();
                          Request();
                      },
                      [stage, stageId] {
                          // The captured stage pointer is only compared, not read through, so it
                          // may outlive its stage.
                          return instance_ && GameController::IsGameActive() &&
                                 LevelController::IsLevelLoaded() && LevelController::Stage() == stage &&
                                 LevelController::StageId() == stageId;
                      });
}

bool HintController::Request() {
    HintController* self = instance_;
    if (!self || self->phase_ != Phase::Idle) return false;
    if (!LevelController::IsLevelLoaded() || !GameController::IsGameActive() || !LiveStageLoader())
        return false;
    // The button's test is repeated because the purchases call this directly. Nothing is charged
    // yet.
    if (!FreeHintLeft() && PaidCredits() <= 0 && LastShownBoard() != BoardSignature()) return false;
    // The first-level tutorial has the hand already.
    if (TutorialCanvasController::IsShowing()) return false;
    self->outcome_ = Outcome::None;
    self->restFrames_ = 0;
    self->waited_ = 0;
    self->requestStage_ = LevelController::StageId();
    self->requestStageData_ = LevelController::Stage();
    self->SetPhase(Phase::WaitingForRest);
    return true;
}

void HintController::Cancel() {
    HintController* self = instance_;
    if (!self) return;
    if (self->phase_ == Phase::ShowingScrew || self->phase_ == Phase::ShowingHole)
        TutorialCanvasController::ResetPointer();
    // A search under way finishes on its own thread; its answer is dropped with the future.
    self->search_ = {};
    // outcome_ is left as it is, so LastOutcome still answers after the hand is put away.
    if (self->phase_ != Phase::Idle) self->SetPhase(Phase::Idle);
}

void HintController::StartSearch() {
    // The board, the shapes pointer and the setting are captured by value on the calling thread,
    // so the worker does not reach into the controller. The shared pointer keeps the task alive
    // after this method returns.
    auto task = std::make_shared<std::packaged_task<solver::HintPlan()>>(
        [stage = LiveStageData(), shapes = shapes,
         visible = GameController::Data().HoleVisibleAmountToEnableScrew()] {
            solver::SolverSettings settings;
            settings.stateCap = STATE_LIMIT;
            settings.holeVisibleAmount = visible;
            return solver::PlanHint(stage, *shapes, settings);
        });
    search_ = task->get_future();
    // A cancelled search may still be running, and assigning over a joinable std::thread ends the
    // program. This waits for the old one first.
    JoinWorker();
    worker_ = std::thread([task] { (*task)(); });
    SetPhase(Phase::Solving);
}

void HintController::Update() {
    if (phase_ == Phase::Idle) return;
    const bool sameStage = LevelController::IsLevelLoaded() && LevelController::StageId() == requestStage_ &&
                           LevelController::Stage() == requestStageData_ && GameController::IsGameActive();
    if (!sameStage) {
        Cancel();
        return;
    }
    if (phase_ == Phase::WaitingForRest) {
        // Physics held while a stage assembles, a plank swinging, a screw in the player's hand: the
        // board the solver would see is not the one the hint would be shown on.
        const bool atRest = Time::fixedDeltaTime() < StageLoader::FREEZE_STEP && BoardAtRest() &&
                            !ScrewBehavior::SelectedScrew();
        // One restless frame starts the count again: 7 quiet frames and a twitch give 0, not 7.
        restFrames_ = atRest ? restFrames_ + 1 : 0;
        waited_ += Time::deltaTime();
        // The timeout overrides only the swinging planks; a held screw or held physics still
        // blocks the search. If a screw is held from second 1 to second 6, waited_ is already past
        // 4 on release and the search can start at once.
        const bool stillMoving = !ScrewBehavior::SelectedScrew() && waited_ >= REST_TIMEOUT &&
                                 Time::fixedDeltaTime() < StageLoader::FREEZE_STEP;
        if (restFrames_ >= REST_FRAMES || stillMoving) {
            if (!shapes) {
                Cancel();
                return;
            }
            StartSearch();
        }
        return;
    }
    if (phase_ == Phase::Solving && search_.valid()) {
        // With a gate set, readiness is not polled: once the gate says yes, get() below blocks
        // until the answer is there, so a replay takes it on the chosen frame.
        if (const auto& gate = ResultGate()) {
            if (!gate()) return;
        } else if (search_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            return;
        }
        // get() leaves the future invalid, so an answer is taken only once.
        solver::HintPlan result = search_.get();
        if (const auto& observer = ResultTakenObserver()) observer();
        TakeResult(result);
    }
}

void HintController::TakeResult(const solver::HintPlan& plan) {
    using Kind = solver::HintPlan::Kind;
    // Idle comes first so that each early return below leaves the controller open to a new
    // request.
    SetPhase(Phase::Idle);
    // A move whose holes are not both on the board is not shown; it falls through to the "too
    // hard" message and costs nothing.
    if ((plan.kind == Kind::Certain || plan.kind == Kind::Uncertain) && Hole(plan.move.from) &&
        Hole(plan.move.to)) {
        move_ = plan.move;
        const std::string board = BoardSignature();
        if (HintSave* save = Save(); save && board != LastShownBoard()) {
            // The level's free hint first, then a paid one.
            if (save->Used(LevelIndex()) > 0) save->AddCredits(-1);
            save->CountShown(LevelIndex());
            SaveStore::MarkAsSaveIsRequired();
        }
        // Set after the comparison above, so asking again on this board skips the charge.
        LastShownBoard() = board;
        outcome_ = plan.kind == Kind::Certain ? Outcome::Shown : Outcome::ShownUncertain;
        if (plan.kind == Kind::Uncertain) Say("hint.uncertain");
        ShowScrew();
        return;
    }
    if (plan.kind == Kind::Cleared) return;  // nothing left to move
    // Only a proven NoSolution gets past this test.
    if (plan.kind != Kind::NoSolution) {
        outcome_ = Outcome::TooHard;
        Say("hint.toohard");
        return;
    }
    outcome_ = Outcome::NoSolution;
    Say("hint.nosolution");
    if (UIGame* game = UIGame::Instance()) game->ShowReplayPopup();
}

void HintController::ShowScrew() {
    if (BaseHoleBehavior* from = Hole(move_.from))
        TutorialCanvasController::ActivatePointer(from->Position(),
                                                  TutorialCanvasController::POINTER_DEFAULT);
    SetPhase(Phase::ShowingScrew);
}

void HintController::ShowHole() {
    if (BaseHoleBehavior* to = Hole(move_.to))
        TutorialCanvasController::ActivatePointer(to->Position(), TutorialCanvasController::POINTER_DEFAULT);
    SetPhase(Phase::ShowingHole);
}

void HintController::LateUpdate() {
    if (phase_ != Phase::ShowingScrew && phase_ != Phase::ShowingHole) return;
    BaseHoleBehavior* from = Hole(move_.from);
    ScrewBehavior* selected = ScrewBehavior::SelectedScrew();
    // Depth is left out of the distance: a screw 0.1 away in the plane is the hinted one, one 0.5
    // away is not.
    const bool hintedLifted =
        from && selected && Vec2::Distance(selected->Position().xy(), from->Position().xy()) < kSameSpot;
    Engine* engine = Engine::Current();
    const bool tapped = engine && engine->input.ClickPressedThisFrame();
    if (phase_ == Phase::ShowingScrew) {
        // Tested before the tap, because the tap that lifts the hinted screw may be this frame's
        // click and would otherwise cancel the hint.
        if (hintedLifted) {
            ShowHole();
        } else if (tapped || !from || !from->IsActive()) {
            Cancel();  // tapped elsewhere, or the screw is gone
        }
        return;
    }
    // On the hole: until the lifted screw goes in (or back), or another one is taken.
    if (!hintedLifted) Cancel();
}

}  // namespace pinfall
