#pragma once
// The autoplay bot of the desktop host: it plays a range of levels through the real input path, one
// tap per frame at most, the way a player would. Before each move it waits for the board to come to
// rest, reads the live board (where the planks hang now, which holes hold a screw), asks the solver
// for a way to clear it and plays the first move of the answer: tap the screw, next frame tap the
// target hole, then wait for the screw to land and the planks to settle. Re-planning from the live
// board after every move absorbs whatever the physics did differently from the model. While a plank
// is still swinging, the plan's next move goes ahead only when nothing in motion can reach its
// holes; targets the game turns down and arrangements that keep coming back are planned around.
// It reaches each level as a player does, by taps: the result page's next or replay button, the main
// menu's play button, or the level's slot on the map (dragged into view). A level no player could
// open now (past the furthest reached, or with another level in play) is loaded directly, and the
// run prints a line saying so. When the countdown runs out the bot taps revive on the failed page, as
// a player with a video to watch would, and starts the level over with its replay button only when
// no revive comes of it. A failed store login is retried with the boot scene's retry button.
//
// The host calls BeforeFrame before each engine frame (it may feed a tap) and AfterFrame after it.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Math.h"
#include "engine/Object.h"
#include "game/data/PlankShapeData.h"
#include "game/data/StageData.h"
#include "solver/Solver.h"

namespace pinfall {

class PUUIBehavior;
class MapLevelBehavior;

class Engine;

struct AutoPlayRange {
    int first = 1;  // displayed level numbers, 1-based, inclusive
    int last = 1;
};

class AutoPlayer {
public:
    // Game time a level may take before the run counts it as not completed.
    static constexpr double LEVEL_TIME_LIMIT = 300.0;
    // A failed level whose revive brought nothing is started over after this long.
    static constexpr double NEXT_LEVEL_WAIT = 2.0;
    // Game time the game may take to come up (the store login, retried on failure), and the whole
    // run's limit: that plus this much per level. Past it the run gives up, says what it was waiting
    // for and exits non-zero: it never hangs.
    static constexpr double GAME_WAIT_LIMIT = 60.0;
    static constexpr double RUN_TIME_PER_LEVEL = 3 * LEVEL_TIME_LIMIT;

    AutoPlayer(Engine& engine, AutoPlayRange range, PlankShapeDatabase shapes);

    void BeforeFrame();
    void AfterFrame(double dt);

    // With this probability before each move the bot does what a restless player does instead: taps
    // a random spot, lifts and drops a screw, opens and closes the pause page or the replay offer,
    // replays the stage, or lets the countdown run out and revives.
    double chaos = 0;
    int ChaosActions() const { return chaosActions_; }

    // With this probability before each move the bot uses a booster it may use now: it presses the
    // booster's button on the bar and, for the ones that need a target, taps one it picked from the
    // live board (a plank, a bare spot of the board, a screw that pins a plank). With none left it
    // buys one with coins when it can afford it. Panels that open over the board (a new booster,
    // a purchase) are answered through their buttons.
    double boosters = 0;
    // Boosters that took effect, by type (DestroyPlank, AddExtraHole, RemoveScrew, Timer).
    const int* BoostersUsed() const { return boostersUsed_; }

    bool Finished() const { return finished_; }
    int ExitCode() const { return !gaveUp_ && completed_ == Count() ? 0 : 1; }
    int Count() const { return range_.last - range_.first + 1; }
    int Completed() const { return completed_; }

    // The live board as stage data: holes in the stage loader's order with their screws as they are
    // now, the planks still on the board at their current poses. Empty when no stage is up.
    static StageData LiveStage();

private:
    enum class Phase { WaitGame, WaitLevel, Play, Lifted, Landing };

    bool BoardSettled() const;
    bool ScrewReady() const;
    // Goes to level `index` through the pages (phase WaitLevel), then BeginLevel plays it.
    void StartLevel(int index);
    void Navigate();
    void BeginLevel();
    // The map's slot for level `index` when it is on screen, clear of the menu's bars; otherwise
    // null, with how far (screen pixels, up) the map should be dragged to bring it there.
    MapLevelBehavior* MapSlotOnScreen(int index, float& dragBy) const;
    // A finger dragged from one screen point to another over a few frames.
    void Drag(Vec2 from, Vec2 to);
    std::vector<Vec2> drag_;
    size_t dragStep_ = 0;
    double navigatedAt_ = 0;
    double navigateTapAt_ = -1;
    bool restarting_ = false;  // the level is being started over after a failure
    double RunTimeLimit() const;
    std::string WaitingFor() const;
    // Ends the run, not completed, with one line saying why.
    void GiveUp(const std::string& why);
    void FinishLevel(bool completed);
    bool PickMove(solver::Move& move);
    // The plan's next move, when it is still possible and nothing in motion can reach its holes.
    bool NextMoveClearOfMotion(solver::Move& move) const;
    void Tap(Vec3 world);
    // A tap on the centre of a UI element, through the same input.
    void TapUI(Component* target);
    // Answers a booster panel that covers the board; true while one is up.
    bool AnswerBoosterPanels();
    // A booster tutorial holds its button up with the hand on it: the bot presses it, as the hand
    // asks, and then uses the booster; true when it did.
    bool FollowTutorialHand();
    // Starts a booster use; true when one is under way (the bot waits for it).
    bool Boost();
    void PressBooster(PUUIBehavior* button);
    // The next step of a booster use under way.
    void ContinueBoost();
    enum class Boosting { None, Armed, Buying };
    Boosting boosting_ = Boosting::None;
    double handSeenAt_ = -1;  // when the tutorial's hand went to handTarget_
    Vec3 handTarget_{};
    int boostType_ = 0;
    double boostAt_ = 0;
    // One booster try per move: a booster with nothing to aim at, or one not bought, would otherwise
    // be tried again before every move, and with --boosters 1 no move would ever come.
    bool boostedSinceMove_ = false;
    double panelOpenedAt_ = -1;
    int boostersUsed_[4] = {0, 0, 0, 0};
    int usedSubscription_ = 0;
    bool tapScreen_ = false;
    Vec2 tapScreenAt_{};
    // Starts one restless action; true while one is in progress (the bot waits for it).
    bool Chaos();
    float Chance();
    enum class Restless { None, DropScrew, ClosePause, CloseReplayOffer, Revive };
    Restless restless_ = Restless::None;
    double restlessAt_ = 0;
    Vec3 restlessScrew_{};
    int chaosActions_ = 0;
    int restlessReplayStage_ = -1;  // level * 100 + stage of the last restless stage replay
    double inactiveSince_ = -1;     // game time since the level stopped being active, or -1
    bool revived_ = false;          // the failed page's revive was pressed for this failure
    int lastProgress_ = -1;
    double lastProgressAt_ = 0;
    double videoSince_ = -1;  // game time a video the bot asked for started, or -1
    double longestWait_ = 0;  // the longest a level went without a new plank, game seconds
    int longestWaitLevel_ = 0;

    Engine& engine_;
    AutoPlayRange range_;
    PlankShapeDatabase shapes_;
    solver::SolverSettings settings_;

    Phase phase_ = Phase::WaitGame;
    bool finished_ = false;
    bool gaveUp_ = false;
    double retryShownAt_ = -1;  // game time the login's retry button was first seen up, or -1
    int loginRetries_ = 0;
    int completed_ = 0;
    int levelIndex_ = 0;  // 0-based index of the level being played
    double now_ = 0;      // game time of the run
    double levelStart_ = 0;
    double phaseStart_ = 0;
    double stuckSince_ = -1;  // game time since no move fits the board, or -1
    static constexpr double kStuckBeforeReplay = 8.0;
    int moves_ = 0;
    // Moves beyond the proven minimums of completed levels, and completed levels without one.
    long beyondMinimum_ = 0;
    int unprovenLevels_ = 0;
    int settledFrames_ = 0;
    int stageSeen_ = -1;
    int lastLoads_ = 0;
    int loads_ = 0;
    int loadSubscription_ = 0;
    solver::Move current_;
    // The plan: the moves still to play, and before each the board the model expects then (holes
    // with a screw, planks left) as BoardSignature writes it.
    std::vector<solver::Move> plan_;
    std::vector<std::string> planBoards_;
    static std::string BoardSignature(const StageData& live);
    void SetPlan(const StageData& live, const std::vector<solver::Move>& moves);
    solver::Move PopPlan();
    void ClearPlan();
    std::vector<solver::Move> rejected_;  // moves the game turned down since a plank last left
    int planksGone_ = 0;
    std::unordered_map<std::string, int> visits_;  // arrangements of screws seen on this stage
    const StageData* stageData_ = nullptr;
    int failedPicks_ = 0;
    int retries_ = 0;
    bool tapPending_ = false;
    Vec3 tapAt_{};
    unsigned rng_ = 12345;
};

// "A-B" or "N" → the range; false when the text is not a range of numbers from 1 with A <= B.
bool ParseLevelRange(const std::string& text, AutoPlayRange& out);

}  // namespace pinfall
