#pragma once
// Hints: on a press of the hint button the solver (the same model the autoplay bot plans with) looks
// at the live board for a safe way to clear the stage, and the tutorial hand shows its next move:
// first on the screw, then, once that screw is lifted, on the hole it goes to, until the player
// moves or taps elsewhere. While the board still moves the hint waits for it to come to rest.
//
// One hint per level is free; after that each hint is bought with coins (PRICE) or a rewarded video
// (the hint panel offers both) and kept as a paid hint until one is shown. Where no safe way is left
// but the game still takes a move whose outcome the model cannot tell, the hand shows the best of
// those and a message says the outcome is not certain. Only a board the model proves has no way out
// gets the "no solution" message and the stage replay offer; a search past STATE_LIMIT states says
// there is no hint. Neither of those uses up the hint.
//
// The search runs on a worker thread, so a frame only copies the board and later picks the answer
// up. A component of the game scene's root; its state is static and cleared when it is destroyed.
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "engine/Object.h"
#include "game/data/PlankShapeData.h"
#include "solver/HintPlan.h"

namespace pinfall {

struct HintSave;

class HintController : public Component {
public:
    static constexpr int PRICE = 100;          // coins
    static constexpr int STATE_LIMIT = 30000;  // solver states before "no hint"
    static constexpr int REST_FRAMES = 8;      // frames in a row the board must be at rest
    // A plank that keeps swinging (little damping, a balanced plank creeping round) is not waited
    // for longer than this, in seconds of game time: the search then takes the board as it is.
    static constexpr float REST_TIMEOUT = 4.0f;

    enum class Phase { Idle, WaitingForRest, Solving, ShowingScrew, ShowingHole };
    // How the last request ended.
    enum class Outcome { None, Shown, ShownUncertain, NoSolution, TooHard };

    std::shared_ptr<const PlankShapeDatabase> shapes;
    // Opens the hint panel (coins or a video); set by whoever builds it.
    std::function<void()> openPurchase;
    // Changes of phase or of what a press costs (the button redraws).
    std::function<void()> changed;

    static HintController* Instance() { return instance_; }
    static Phase CurrentPhase() { return instance_ ? instance_->phase_ : Phase::Idle; }
    static Outcome LastOutcome() { return instance_ ? instance_->outcome_ : Outcome::None; }
    // The move being shown (base hole indices of the stage loader).
    static solver::Move ShownMove() { return instance_ ? instance_->move_ : solver::Move{}; }

    // The hint button: a hint now when the level's free one or a paid one is left, else the panel.
    void OnHintButton();
    // Whether the next hint on this level is free.
    static bool FreeHintLeft();
    static int PaidCredits();
    // Hints shown on a level (displayed index) so far.
    static int HintsUsed(int levelIndex);
    // Buys one hint; true when the coins were there. The hint is asked for at once.
    static bool BuyWithCoins();
    // Shows a rewarded video; a hint is granted (and asked for) only when it was watched to the end.
    static void BuyWithVideo();
    // Asks for a hint now, when one is left to use; false when none is (or one is under way).
    static bool Request();
    // Puts the hand away and forgets the request.
    static void Cancel();

    // Recorded sessions: the moment a finished search is taken up depends on the worker thread, so
    // a recorder hears of it (resultTaken) and a replay decides it (resultGate returns true when the
    // answer is to be taken this frame; the search is then waited for).
    static std::function<void()>& ResultTakenObserver();
    static std::function<bool()>& ResultGate();

    ~HintController() override;

protected:
    void Awake() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void StartSearch();
    void TakeResult(const solver::HintPlan& plan);
    void ShowScrew();
    void ShowHole();
    void SetPhase(Phase phase);
    static HintSave* Save();
    static int LevelIndex();

    static HintController* instance_;
    Phase phase_ = Phase::Idle;
    Outcome outcome_ = Outcome::None;
    solver::Move move_;
    int restFrames_ = 0;
    float waited_ = 0;
    int requestStage_ = -1;
    const void* requestStageData_ = nullptr;
    std::future<solver::HintPlan> search_;
    // The search runs here; its work is capped, so waiting for it when the next one starts or the
    // controller goes is short, and no search outlives the game.
    std::thread worker_;
    void JoinWorker();
};

// Builds the hint button at the end of the booster bar (bar: the bar's container) and the hint
// panel on the in-game page, and wires them to the controller.
void BuildHintUI(HintController* controller, GameObject* barContainer, GameObject* pageRoot);

}  // namespace pinfall
