#include "app/AutoPlayer.h"

#include "app/HostActions.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <fmt/format.h>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "framework/pages/UIController.h"
#include "framework/services/CurrencyStore.h"
#include "framework/ui/Button.h"
#include "framework/ui/Canvas.h"
#include "framework/ui/RectTransform.h"
#include "game/board/BaseBehavior.h"
#include "game/board/HoleBehavior.h"
#include "game/board/PlankBehavior.h"
#include "game/board/ScrewBehavior.h"
#include "game/data/LevelData.h"
#include "game/data/LevelDatabase.h"
#include "game/flow/GameController.h"
#include "game/flow/GameplayTimer.h"
#include "game/flow/LevelController.h"
#include "game/flow/LiveBoard.h"
#include "game/flow/StageLoader.h"
#include "game/lives/LivesSystem.h"
#include "game/map/MapBehavior.h"
#include "game/map/MapChunkBehavior.h"
#include "game/map/MapLevelBehavior.h"
#include "game/powerups/PUBehavior.h"
#include "game/powerups/PUController.h"
#include "game/powerups/PUSettings.h"
#include "game/powerups/PUUIController.h"
#include "game/powerups/PUUIPanels.h"
#include "game/tutorial/TutorialCanvasController.h"
#include "game/ui/ReplayPopupBehavior.h"
#include "game/ui/UIComplete.h"
#include "game/ui/UIGame.h"
#include "game/ui/UIGameOver.h"
#include "game/ui/UIMainMenu.h"
#include "game/ui/UIPause.h"
#include "publisher/AdSDK.h"

namespace pinfall {

namespace {

// Frames in a row the board must be at rest before the bot plans: a pendulum is momentarily still
// at the ends of its swing.
constexpr int kRestFrames = 8;
// A board that never comes to rest (a balanced plank creeping round) is played as it is after this.
constexpr double kRestTimeout = 6.0;
// Taps that did not lift the screw or did not move it are tried again this many times.
constexpr int kTapRetries = 3;
// How long a lifted screw may wait for its move to be taken.
constexpr double kLandingWait = 0.5;
constexpr float kSameSpot = 0.1f;
// After a move the board gets this long before the bot plays on past a swinging plank.
constexpr double kSwingGrace = 0.3;
// Times one arrangement of screws may come back before the bot stops trusting the plan for it.
constexpr int kRepeatsBeforeTrying = 3;

ScrewBehavior* ScrewAt(StageLoader& loader, Vec2 at) {
    for (ScrewBehavior* screw : loader.Screws())
        if (screw && screw->gameObject()->activeSelf() &&
            Vec2::Distance(screw->Position().xy(), at) < kSameSpot)
            return screw;
    return nullptr;
}

// Whether `at` is out of reach of a plank turning about its last screw: farther from the pivot than
// any part of the plank can come, with a screw's width to spare.
bool OutOfSwingReach(PlankBehavior* plank, Vec2 at) {
    constexpr float kPlankHalfWidth = 0.6f, kScrewWidth = 0.45f;
    Vec2 pivot{};
    int pins = 0;
    for (PlankHoleBehavior* hole : plank->Holes()) {
        if (hole->IsActive()) {
            pivot = hole->Position().xy();
            ++pins;
        }
    }
    if (pins != 1) return false;
    float reach = Vec2::Distance(pivot, plank->Position().xy());
    for (PlankHoleBehavior* hole : plank->Holes())
        reach = std::max(reach, Vec2::Distance(pivot, hole->Position().xy()));
    return Vec2::Distance(pivot, at) > reach + kPlankHalfWidth + kScrewWidth;
}

// How far the level has got: the stage, then the planks cleared on it. From a stage clear to the
// next stage's build the counter still holds the cleared stage's planks; that counts as the next
// stage with none cleared yet, so that every plank of every stage is a step on, not only the last
// plank of a stage with more planks than the one before.
int ProgressMark() {
    int cleared = LevelController::DestroyedPlanksCounter();
    StageLoader* loader = LiveStageLoader();
    if (!loader || cleared >= loader->AmountOfPlanks()) cleared = 0;
    return LevelController::StageId() * 1000 + cleared;
}

int StageCount() {
    LevelData* level = LevelController::Level();
    return level ? static_cast<int>(level->Stages().size()) : 0;
}

}  // namespace

bool ParseLevelRange(const std::string& text, AutoPlayRange& out) {
    auto number = [](const std::string& s, int& v) {
        if (s.empty() || s.size() > 6 || s.find_first_not_of("0123456789") != std::string::npos) return false;
        v = std::atoi(s.c_str());
        return v >= 1;
    };
    size_t dash = text.find('-');
    AutoPlayRange r;
    if (dash == std::string::npos) {
        if (!number(text, r.first)) return false;
        r.last = r.first;
    } else if (!number(text.substr(0, dash), r.first) || !number(text.substr(dash + 1), r.last)) {
        return false;
    }
    if (r.last < r.first) return false;
    out = r;
    return true;
}

AutoPlayer::AutoPlayer(Engine& engine, AutoPlayRange range, PlankShapeDatabase shapes)
    : engine_(engine), range_(range), shapes_(std::move(shapes)) {}

StageData AutoPlayer::LiveStage() {
    return LiveStageData();
}

bool AutoPlayer::BoardSettled() const {
    return BoardAtRest();
}

void AutoPlayer::Tap(Vec3 world) {
    tapPending_ = true;
    tapAt_ = world;
}

void AutoPlayer::BeforeFrame() {
    if (dragStep_ < drag_.size()) {
        engine_.input.FeedPoint(drag_[dragStep_]);
        if (dragStep_ == 0) engine_.input.FeedPress();
        if (dragStep_ + 1 == drag_.size()) engine_.input.FeedRelease();
        ++dragStep_;
        return;
    }
    if (tapScreen_) {
        tapScreen_ = false;
        engine_.input.FeedTap(tapScreenAt_);
        return;
    }
    if (!tapPending_) return;
    tapPending_ = false;
    if (Camera* cam = Camera::main()) engine_.input.FeedTap(cam->WorldToScreen(tapAt_.xy()));
}

void AutoPlayer::StartLevel(int index) {
    // Reached as a player reaches it: through the result page's buttons, or the main menu's play
    // button or the map's slot for it (Navigate, frame by frame).
    levelIndex_ = index;
    lastProgress_ = -1;
    inactiveSince_ = -1;
    navigatedAt_ = now_;
    navigateTapAt_ = -1;
    phase_ = Phase::WaitLevel;
}

void AutoPlayer::BeginLevel() {
    // Each level plays from the same random state however the bot got there, so a run of one
    // level repeats the same level inside a longer run.
    Random::Seed(static_cast<std::uint32_t>(7919 * (levelIndex_ + 1)));
    // A level started over keeps its clock: the time limit is for the level, not the attempt.
    if (!restarting_) {
        levelStart_ = now_;
        moves_ = 0;
    }
    restarting_ = false;
    phaseStart_ = now_;
    settledFrames_ = 0;
    ClearPlan();
    retries_ = 0;
    lastLoads_ = loads_;
    phase_ = Phase::Play;
}

namespace {
// A page gets this long to come in before the bot taps on it, and a tap this long to take effect.
constexpr double kPageReadTime = 0.5;
// Past this without the level up, the bot loads it directly and says so.
constexpr double kNavigateWait = 20.0;
}  // namespace

MapLevelBehavior* AutoPlayer::MapSlotOnScreen(int index, float& dragBy) const {
    dragBy = 0;
    MapBehavior* map = MapBehavior::Instance();
    Camera* cam = Camera::main();
    if (!map || !cam) return nullptr;
    // Clear of the menu's bars: the play button at the bottom, the lives and coins at the top (screen
    // pixels, y up from the bottom as the camera counts them).
    const float h = static_cast<float>(engine_.screenHeight);
    const float low = 0.25f * h, high = 0.78f * h;
    int lowest = -1, highest = -1;
    for (MapChunkBehavior* chunk : map->LoadedChunks())
        for (MapLevelBehavior* slot : chunk->levels) {
            if (!slot || !slot->button) continue;
            const int id = slot->LevelId();
            lowest = lowest < 0 ? id : std::min(lowest, id);
            highest = std::max(highest, id);
            if (id != index) continue;
            const Vec2 screen = cam->WorldToScreen(slot->transform()->position().xy());
            if (screen.y >= low && screen.y <= high) return slot;
            dragBy = 0.5f * (low + high) - screen.y;
            return nullptr;
        }
    // Not on the loaded part of the map: a screen's height towards it (later levels lie higher up).
    if (lowest >= 0) dragBy = index < lowest ? 0.5f * h : index > highest ? -0.5f * h : 0;
    return nullptr;
}

void AutoPlayer::Drag(Vec2 from, Vec2 to) {
    drag_.clear();
    constexpr int kSteps = 12;
    for (int i = 0; i <= kSteps; ++i) drag_.push_back(from + (to - from) * (static_cast<float>(i) / kSteps));
    dragStep_ = 0;
}

void AutoPlayer::Navigate() {
    const int shown = LevelController::DisplayedLevelIndex();
    if (LevelController::IsLevelLoaded() && GameController::IsGameActive() && shown == levelIndex_ &&
        !UIController::IsDisplayed<UIMainMenu>() && !UIController::IsDisplayed<UIComplete>() &&
        !UIController::IsDisplayed<UIGameOver>()) {
        BeginLevel();
        return;
    }
    // A player cannot open a level past the furthest one reached, nor leave a level in play for
    // another without giving it up: such a level is loaded directly, and the run says so.
    const bool otherLevelInPlay = LevelController::IsLevelLoaded() && GameController::IsGameActive() &&
                                  UIController::IsDisplayed<UIGame>() && shown != levelIndex_;
    if (levelIndex_ > LevelController::MaxReachedLevelIndex() || otherLevelInPlay ||
        now_ - navigatedAt_ > kNavigateWait) {
        std::printf("autoplay: level %d cannot be reached through the pages now; loading it directly\n",
                    levelIndex_ + 1);
        HostAction("LeaveResultPages");
        HostAction("LoadLevel", {levelIndex_});
        navigatedAt_ = now_;
        return;
    }
    if (navigateTapAt_ >= 0 && now_ - navigateTapAt_ < kPageReadTime) return;
    // Every way into a level asks for a life first; the bot has one when it needs one.
    if (LivesSystem::IsInitialised() && !LivesSystem::InfiniteMode() && LivesSystem::Lives() < 1)
        HostAction("AddLife", {1, 1});
    auto tap = [this](Component* target) {
        if (!target) return;
        TapUI(target);
        navigateTapAt_ = now_;
    };
    if (UIController::IsDisplayed<UIComplete>()) {
        // The level just completed moved the displayed level on: "next" leads there.
        if (auto* page = UIController::GetPage<UIComplete>())
            tap(levelIndex_ == shown ? static_cast<Component*>(page->nextLevelButton) : page->homeButton);
    } else if (UIController::IsDisplayed<UIGameOver>()) {
        if (auto* page = UIController::GetPage<UIGameOver>())
            tap(levelIndex_ == shown ? static_cast<Component*>(page->replayButton) : page->menuButton);
    } else if (UIController::IsDisplayed<UIMainMenu>()) {
        UIMainMenu* menu = UIController::GetPage<UIMainMenu>();
        if (menu && levelIndex_ == LevelController::MaxReachedLevelIndex()) {
            tap(menu->playButton);
        } else {
            float dragBy = 0;
            if (MapLevelBehavior* slot = MapSlotOnScreen(levelIndex_, dragBy)) {
                Tap(slot->transform()->position());
            } else if (dragBy != 0) {
                // Scrolls the map the way a finger does, a clamped stretch at a time.
                const float h = static_cast<float>(engine_.screenHeight);
                dragBy = std::clamp(dragBy, -0.4f * h, 0.4f * h);
                const Vec2 from{0.5f * static_cast<float>(engine_.screenWidth), 0.5f * h - 0.5f * dragBy};
                Drag(from, from + Vec2{0, dragBy});
            }
            navigateTapAt_ = now_;
        }
    }
}

double AutoPlayer::RunTimeLimit() const {
    return GAME_WAIT_LIMIT + RUN_TIME_PER_LEVEL * Count();
}

std::string AutoPlayer::WaitingFor() const {
    switch (phase_) {
        case Phase::WaitGame:
            return loginRetries_ > 0 ? fmt::format("waiting for the store login ({} retries)", loginRetries_)
                                     : std::string("waiting for the game scene");
        case Phase::WaitLevel:
            return fmt::format("waiting for level {} to load", levelIndex_ + 1);
        default:
            return fmt::format("playing level {}", levelIndex_ + 1);
    }
}

void AutoPlayer::GiveUp(const std::string& why) {
    std::printf("autoplay: gave up: %s\n", why.c_str());
    std::printf("autoplay: %d/%d levels completed\n", completed_, Count());
    std::fflush(stdout);
    gaveUp_ = true;
    finished_ = true;
}

void AutoPlayer::FinishLevel(bool completed) {
    const double took = now_ - levelStart_;
    if (completed) {
        ++completed_;
        // Moves beyond the checker's proven minimum, when every stage of the level has one.
        const LevelData* level = LevelController::Level();
        int minimum = 0;
        bool proven = level && !level->difficulty.stages.empty() &&
                      level->difficulty.stages.size() == level->stages.size();
        for (const StageDifficultyData& stage :
             level ? level->difficulty.stages : std::vector<StageDifficultyData>{}) {
            proven = proven && stage.minimumProven;
            minimum += stage.minMoves;
        }
        if (proven) {
            beyondMinimum_ += moves_ - minimum;
            std::printf("level %d: completed in %.1f s, %d moves (%d beyond the proven minimum)\n",
                        levelIndex_ + 1, took, moves_, moves_ - minimum);
        } else {
            ++unprovenLevels_;
            std::printf("level %d: completed in %.1f s, %d moves\n", levelIndex_ + 1, took, moves_);
        }
    } else {
        if (chaos > 0) {
            std::printf("level %d: stuck, no new plank cleared for %.0f s of game time (%d moves)\n",
                        levelIndex_ + 1, LEVEL_TIME_LIMIT, moves_);
        } else {
            std::printf("level %d: not completed within %.0f s of game time (%d moves)\n", levelIndex_ + 1,
                        LEVEL_TIME_LIMIT, moves_);
        }
    }
    std::fflush(stdout);
    if (levelIndex_ + 1 >= range_.last) {
        std::printf("autoplay: %d/%d levels completed\n", completed_, Count());
        std::printf(
            "autoplay: %ld moves beyond the proven minimums, over the %d completed levels whose stages "
            "all have one (%d without)\n",
            beyondMinimum_, completed_ - unprovenLevels_, unprovenLevels_);
        if (boosters > 0) {
            std::printf(
                "autoplay: boosters used: DestroyPlank %d, AddExtraHole %d, RemoveScrew %d, Timer %d\n",
                boostersUsed_[0], boostersUsed_[1], boostersUsed_[2], boostersUsed_[3]);
        }
        if (chaos > 0) {
            std::printf("autoplay: %d restless actions\n", chaosActions_);
            // How near the run came to calling a level stuck.
            std::printf("autoplay: longest wait for a new plank %.0f s (level %d)\n", longestWait_,
                        longestWaitLevel_);
        }
        std::fflush(stdout);
        finished_ = true;
        return;
    }
    StartLevel(levelIndex_ + 1);
}

float AutoPlayer::Chance() {
    rng_ = rng_ * 1103515245u + 12345u;
    return static_cast<float>((rng_ >> 8) & 0xFFFF) / 65536.0f;
}

bool AutoPlayer::Chaos() {
    StageLoader* loader = LiveStageLoader();
    UIGame* inGame = UIGame::Instance();
    switch (restless_) {
        case Restless::None:
            break;
        case Restless::DropScrew:
            Tap(restlessScrew_);  // the same screw again: it goes back in
            restless_ = Restless::None;
            return true;
        case Restless::ClosePause:
            if (now_ < restlessAt_) return true;
            HostAction("ClosePause");
            restless_ = Restless::None;
            return true;
        case Restless::CloseReplayOffer:
            if (now_ < restlessAt_) return true;
            HostAction("HideReplayOffer");
            restless_ = Restless::None;
            return true;
        case Restless::Revive:
            if (now_ < restlessAt_) return true;
            if (UIController::IsDisplayed<UIGameOver>()) {
                TapUI(UIController::GetPage<UIGameOver>()->reviveButton);
                restless_ = Restless::None;
                settledFrames_ = 0;
                return true;
            }
            if (now_ > restlessAt_ + 10) restless_ = Restless::None;  // the countdown is off
            return true;
    }
    if (chaos <= 0 || !loader || Chance() >= chaos) return false;
    ++chaosActions_;
    settledFrames_ = 0;
    switch (static_cast<int>(Chance() * 6)) {
        case 0: {  // a tap anywhere on the board
            Tap({Chance() * 8.0f - 4.0f, Chance() * 9.0f - 3.9f, 0});
            Log::Debug("autoplay: restless tap");
            return true;
        }
        case 1: {  // lift a screw and put it back
            auto& screws = loader->Screws();
            for (size_t tries = 0; tries < screws.size(); ++tries) {
                ScrewBehavior* s =
                    screws[static_cast<size_t>(Chance() * static_cast<float>(screws.size())) % screws.size()];
                if (!s->gameObject()->activeSelf() || s->IsFlying()) continue;
                restlessScrew_ = s->Position();
                Tap(restlessScrew_);
                restless_ = Restless::DropScrew;
                Log::Debug("autoplay: restless lift and drop");
                return true;
            }
            return false;
        }
        case 2:  // pause and go on
            if (!inGame || !UIController::GetPage<UIPause>()) return false;
            HostAction("ShowPause");
            restless_ = Restless::ClosePause;
            restlessAt_ = now_ + 0.6;
            Log::Debug("autoplay: restless pause");
            return true;
        case 3:  // open the replay offer and close it
            if (!inGame) return false;
            HostAction("ShowReplayOffer");
            restless_ = Restless::CloseReplayOffer;
            restlessAt_ = now_ + 0.6;
            Log::Debug("autoplay: restless replay offer");
            return true;
        case 4: {  // start the stage again, once per stage at most: a restless player, not a vandal
            const int stageKey = levelIndex_ * 100 + LevelController::StageId();
            if (stageKey == restlessReplayStage_) return false;
            restlessReplayStage_ = stageKey;
            ClearPlan();
            rejected_.clear();
            visits_.clear();
            HostAction("ReplayStage");
            Log::Debug("autoplay: restless stage replay");
            return true;
        }
        default: {  // let the countdown run out, then revive
            GameplayTimer* timer = LevelController::GetGameplayTimer();
            if (!timer || !timer->IsActive() || !GameController::Data().GameplayTimerEnabled()) return false;
            HostAction("RunOutCountdown", {0.05f});
            restless_ = Restless::Revive;
            restlessAt_ = now_ + 1.0;
            Log::Debug("autoplay: restless countdown run out");
            return true;
        }
    }
}

bool AutoPlayer::PickMove(solver::Move& move) {
    StageLoader* loader = LiveStageLoader();
    if (!loader) return false;
    auto& holes = loader->BaseHoles();
    const int count = static_cast<int>(holes.size());
    auto rejected = [&](solver::Move m) {
        return std::find(rejected_.begin(), rejected_.end(), m) != rejected_.end();
    };
    // The game's own test of a free hole is stricter than its move rule near plank edges, so the
    // solver's moves are tried as they come and only a move the game turned down is skipped.
    auto possible = [&](solver::Move m) {
        if (m.from < 0 || m.from >= count || m.to < 0 || m.to >= count || rejected(m)) return false;
        if (!holes[static_cast<size_t>(m.from)]->IsActive() || holes[static_cast<size_t>(m.to)]->IsActive())
            return false;
        return ScrewAt(*loader, holes[static_cast<size_t>(m.from)]->Position().xy()) != nullptr;
    };
    auto valid = [&](solver::Move m) {
        if (m.from < 0 || m.from >= count || m.to < 0 || m.to >= count || rejected(m)) return false;
        if (!holes[static_cast<size_t>(m.from)]->IsActive() || holes[static_cast<size_t>(m.to)]->IsActive())
            return false;
        if (!ScrewAt(*loader, holes[static_cast<size_t>(m.from)]->Position().xy())) return false;
        return LevelController::IsBaseHoleFree(*holes[static_cast<size_t>(m.to)]);
    };

    // The same screws in the same holes over and over: the model and the physics disagree about a
    // move and re-planning keeps choosing it. A few moves by trying break the circle.
    std::string signature(static_cast<size_t>(count), '.');
    for (int h = 0; h < count; ++h)
        if (holes[static_cast<size_t>(h)]->IsActive()) signature[static_cast<size_t>(h)] = 'o';
    signature += std::to_string(LevelController::DestroyedPlanksCounter());
    const bool circling = ++visits_[signature] > kRepeatsBeforeTrying;

    StageData live = LiveStage();
    // The board came out as the model said it would: the plan goes on. Planning afresh after every
    // move could pick another answer each time, one that starts by undoing the move just made.
    if (!circling && !plan_.empty() && planBoards_.front() == BoardSignature(live) &&
        possible(plan_.front())) {
        move = PopPlan();
        Log::Debug("autoplay: {:.1f} s: {} -> {} from the plan, the board as expected", now_ - levelStart_,
                   move.from, move.to);
        return true;
    }
    solver::SolveResult result;
    if (!circling) result = solver::SolveStage(live, shapes_, settings_);
    // A target the game turned down is covered in a way the model does not see (a plank edge over
    // it): plan again without that hole, mapping the answer back to the board's hole order.
    if (result.solvable && !result.moves.empty() && rejected(result.moves.front())) {
        StageData narrowed = live;
        narrowed.holePositions.clear();
        std::vector<int> boardIndex;
        for (int h = 0; h < count; ++h) {
            bool turnedDown = false;
            for (const solver::Move& m : rejected_) turnedDown = turnedDown || m.to == h;
            if (turnedDown && !holes[static_cast<size_t>(h)]->IsActive()) continue;
            narrowed.holePositions.push_back(live.holePositions[static_cast<size_t>(h)]);
            boardIndex.push_back(h);
        }
        result = solver::SolveStage(narrowed, shapes_, settings_);
        for (solver::Move& m : result.moves)
            m = {boardIndex[static_cast<size_t>(m.from)], boardIndex[static_cast<size_t>(m.to)]};
    }
    if (result.solvable && !result.moves.empty() && possible(result.moves.front())) {
        SetPlan(live, result.moves);
        move = PopPlan();
        Log::Debug("autoplay: {:.1f} s: {} -> {} from the live board ({} moves to go)", now_ - levelStart_,
                   move.from, move.to, result.moves.size());
        return true;
    }
    Log::Debug("autoplay: level {} stage {}: no plan from the live board ({}; {} of {} planks modelled)",
               levelIndex_ + 1, LevelController::StageId() + 1, result.reason, live.planksData.size(),
               loader->Planks().size());
    if (result.solvable && !result.moves.empty()) {
        const solver::Move m = result.moves.front();
        Log::Debug("autoplay: the plan's {} -> {} does not fit: from active {}, to active {}, to free {}",
                   m.from, m.to, holes[static_cast<size_t>(m.from)]->IsActive(),
                   holes[static_cast<size_t>(m.to)]->IsActive(),
                   LevelController::IsBaseHoleFree(*holes[static_cast<size_t>(m.to)]));
    }
    // The rest of the last plan, while it still fits the board.
    if (!circling && !plan_.empty() && possible(plan_.front())) {
        move = PopPlan();
        Log::Debug("autoplay: {:.1f} s: {} -> {} from the last plan", now_ - levelStart_, move.from, move.to);
        return true;
    }
    ClearPlan();
    // A plank with no screw that stays on the board leans on a screw: move that one.
    for (PlankBehavior* plank : loader->Planks()) {
        if (!IsPlankOnBoard(plank) || !plank->IsFlying()) continue;
        for (int from = 0; from < count; ++from) {
            Vec2 at = holes[static_cast<size_t>(from)]->Position().xy();
            bool touches = false;
            for (int k = 0; k < 8 && !touches; ++k) {
                float a = static_cast<float>(k) * 0.785398f;
                touches = plank->DoesPointOverlapsCollider(at + Vec2{std::cos(a), std::sin(a)} * 0.5f);
            }
            if (!touches) continue;
            for (int to = 0; to < count; ++to) {
                if (to != from && valid({from, to})) {
                    move = {from, to};
                    Log::Debug("autoplay: {:.1f} s: {} -> {} to drop a plank leaning on it",
                               now_ - levelStart_, move.from, move.to);
                    return true;
                }
            }
        }
    }
    // No plan fits: any screw to any free hole, as a stuck player would try.
    std::vector<solver::Move> options;
    for (int from = 0; from < count; ++from)
        for (int to = 0; to < count; ++to)
            if (from != to && valid({from, to})) options.push_back({from, to});
    if (options.empty()) return false;
    rng_ = rng_ * 1103515245u + 12345u;
    move = options[(rng_ >> 8) % options.size()];
    Log::Debug("autoplay: {:.1f} s: {} -> {} by trying", now_ - levelStart_, move.from, move.to);
    return true;
}

std::string AutoPlayer::BoardSignature(const StageData& live) {
    std::string signature;
    for (const HoleData& hole : live.holePositions) signature += hole.hasScrew ? 'o' : '.';
    return signature + std::to_string(live.planksData.size());
}

void AutoPlayer::SetPlan(const StageData& live, const std::vector<solver::Move>& moves) {
    ClearPlan();
    std::string why;
    auto model = solver::StageModel::Build(live, shapes_, settings_, why);
    auto state = model ? model->InitialState(why) : std::nullopt;
    // Before each move: the board the model expects by then.
    std::string board = BoardSignature(live);
    for (const solver::Move& m : moves) {
        plan_.push_back(m);
        planBoards_.push_back(board);
        if (state) state = model->Apply(*state, m);
        board.clear();
        if (!state) continue;  // the model lost track: no board matches, the bot plans again
        int left = 0;
        for (int h = 0; h < model->HoleCount(); ++h) board += model->IsOccupied(*state, h) ? 'o' : '.';
        for (int k = 0; k < model->PlankCount(); ++k)
            left += state->poses[static_cast<size_t>(k)] != solver::StageModel::GONE;
        board += std::to_string(left);
    }
}

solver::Move AutoPlayer::PopPlan() {
    const solver::Move move = plan_.front();
    plan_.erase(plan_.begin());
    planBoards_.erase(planBoards_.begin());
    return move;
}

void AutoPlayer::ClearPlan() {
    plan_.clear();
    planBoards_.clear();
}

bool AutoPlayer::NextMoveClearOfMotion(solver::Move& move) const {
    StageLoader* loader = LiveStageLoader();
    if (!loader || plan_.empty()) return false;
    const solver::Move next = plan_.front();
    auto& holes = loader->BaseHoles();
    const int count = static_cast<int>(holes.size());
    if (next.from < 0 || next.from >= count || next.to < 0 || next.to >= count) return false;
    BaseHoleBehavior* from = holes[static_cast<size_t>(next.from)];
    BaseHoleBehavior* to = holes[static_cast<size_t>(next.to)];
    if (!from->IsActive() || to->IsActive() || !ScrewAt(*loader, from->Position().xy())) return false;
    if (!LevelController::IsBaseHoleFree(*to)) return false;
    for (ScrewBehavior* screw : loader->Screws())
        if (screw && screw->gameObject()->activeSelf() && screw->IsFlying()) return false;
    for (PlankBehavior* plank : loader->Planks()) {
        if (!IsPlankOnBoard(plank) || !IsPlankMoving(plank)) continue;
        // Falling planks are soon gone; wait for them rather than guess where they pass.
        if (plank->IsFlying()) return false;
        if (!OutOfSwingReach(plank, from->Position().xy()) || !OutOfSwingReach(plank, to->Position().xy()))
            return false;
    }
    move = next;
    return true;
}

void AutoPlayer::AfterFrame(double dt) {
    if (finished_) return;
    now_ += dt;
    if (!loadSubscription_ && LevelController::Instance())
        loadSubscription_ = LevelController::LevelLoaded().Add([this] { ++loads_; });
    if (!usedSubscription_ && PUController::Instance())
        usedSubscription_ =
            PUController::Used().Add([this](PUType type) { ++boostersUsed_[static_cast<int>(type)]; });

    if (now_ > RunTimeLimit()) {
        GiveUp(fmt::format("no end after {:.0f} s of game time, {}", RunTimeLimit(), WaitingFor()));
        return;
    }

    if (phase_ == Phase::WaitGame) {
        // The game scene is up once its controller has had its first frame.
        if (GameController::Instance() && LevelController::Instance() && LevelController::Progress()) {
            if (++settledFrames_ >= 2) {
                const LevelDatabase* database = LevelController::Database();
                const int levels = database ? database->AmountOfLevels() : 0;
                if (range_.last > levels && !GameController::Data().InfiniteLevels()) {
                    GiveUp(fmt::format("level {} is past the last level ({}); add --infinite-levels",
                                       range_.last, levels));
                    return;
                }
                StartLevel(range_.first - 1);
            }
        } else if (GameObject* retry = GameObject::Find("RetryButton"); retry && retry->activeInHierarchy()) {
            // The store login failed: press retry, as a player would, once the button has been up a moment.
            if (retryShownAt_ < 0) retryShownAt_ = now_;
            if (now_ - retryShownAt_ >= 0.5) {
                retryShownAt_ = -1;
                ++loginRetries_;
                if (auto* button = retry->GetComponent<Button>()) button->Click();
            }
        }
        if (phase_ == Phase::WaitGame && now_ > GAME_WAIT_LIMIT)
            GiveUp(fmt::format("the game did not start within {:.0f} s of game time, {}", GAME_WAIT_LIMIT,
                               WaitingFor()));
        return;
    }

    if (phase_ == Phase::WaitLevel) {
        Navigate();
        return;
    }

    // With restless actions on (which replay stages and let the countdown run out), a level fails
    // when no plank has left the board for the time limit: stuck, rather than slow.
    if (AdSDK* ads = AdSDK::Instance(); ads && ads->IsRewardAdPending()) {
        // A video the bot asked for (a revive) is watched to its end, as a player watches it: no
        // taps on it, and no giving up on the level meanwhile.
        if (videoSince_ < 0) videoSince_ = now_;
        if (inactiveSince_ >= 0) inactiveSince_ = now_;
        settledFrames_ = 0;
        return;
    }
    if (videoSince_ >= 0) {
        // Time spent watching is not time spent stuck.
        const double watched = now_ - videoSince_;
        levelStart_ += watched;
        lastProgressAt_ += watched;
        videoSince_ = -1;
    }
    const int progress = ProgressMark();
    const double sinceProgress = now_ - std::max(levelStart_, lastProgressAt_);
    if (progress > lastProgress_ || lastProgressAt_ < levelStart_) {
        if (sinceProgress > longestWait_) {
            longestWait_ = sinceProgress;
            longestWaitLevel_ = levelIndex_ + 1;
        }
        lastProgress_ = progress;
        lastProgressAt_ = now_;
    }
    const double spent = chaos > 0 ? sinceProgress : now_ - levelStart_;
    if (spent > LEVEL_TIME_LIMIT) {
        if (chaos > 0 && spent > longestWait_) {
            longestWait_ = spent;
            longestWaitLevel_ = levelIndex_ + 1;
        }
        FinishLevel(false);
        return;
    }
    if (LevelController::Level() && LevelController::StageId() >= StageCount() &&
        !GameController::IsGameActive()) {
        FinishLevel(true);
        return;
    }
    if (!GameController::IsGameActive() && restless_ == Restless::Revive) {
        Chaos();  // the countdown was let run out on purpose: revive from the failed page
        return;
    }
    if (!GameController::IsGameActive()) {
        // Failed (the countdown ran out) or a page is up. The bot's own clock for this, not the
        // one of its last move: that may be long past, and the failed page is still on its way in.
        if (inactiveSince_ < 0) {
            inactiveSince_ = now_;
            revived_ = false;
        }
        settledFrames_ = 0;
        phase_ = Phase::Play;
        if (LivesSystem::IsInitialised() && !LivesSystem::InfiniteMode() && LivesSystem::Lives() < 1)
            HostAction("AddLife", {1, 1});
        // A revive gives the same board back with a short countdown, which a long stage can outlast
        // (more so after a restless run-out); starting the level over would throw away every stage
        // cleared so far. So the failed page's revive goes first, once per failure.
        if (!revived_ && UIController::IsDisplayed<UIGameOver>()) {
            if (UIController::GetPage<UIGameOver>()) {
                revived_ = true;
                TapUI(UIController::GetPage<UIGameOver>()->reviveButton);
                Log::Debug("autoplay: level {} stage {}: the countdown ran out; reviving", levelIndex_ + 1,
                           LevelController::StageId() + 1);
                return;
            }
        }
        // No revive came of it (no video, or none watched to the end): the level starts over.
        if (now_ - inactiveSince_ > NEXT_LEVEL_WAIT + 1.0) {
            Log::Debug("autoplay: level {} stage {}: starting the level over", levelIndex_ + 1,
                       LevelController::StageId() + 1);
            restarting_ = true;
            StartLevel(levelIndex_);
        }
        return;
    }
    inactiveSince_ = -1;
    if (AnswerBoosterPanels()) {
        settledFrames_ = 0;
        return;
    }
    StageLoader* loader = LiveStageLoader();
    // While a stage assembles, physics is held and taps would land on a board still being built.
    // Every plank of the stage gone: the next stage is on its way behind the popup.
    if (!loader || Time::fixedDeltaTime() >= StageLoader::FREEZE_STEP ||
        LevelController::DestroyedPlanksCounter() >= loader->AmountOfPlanks()) {
        settledFrames_ = 0;
        phaseStart_ = now_;
        return;
    }
    if (LevelController::StageId() != stageSeen_ || LevelController::Stage() != stageData_) {
        stageSeen_ = LevelController::StageId();
        stageData_ = LevelController::Stage();
        boostedSinceMove_ = false;
        ClearPlan();
        rejected_.clear();
        visits_.clear();
    }
    auto& holes = loader->BaseHoles();
    // A plank that left the board uncovers holes: targets turned down before may take a screw now.
    if (LevelController::DestroyedPlanksCounter() != planksGone_) {
        planksGone_ = LevelController::DestroyedPlanksCounter();
        rejected_.clear();
    }

    switch (phase_) {
        case Phase::Play: {
            if (boosting_ != Boosting::None) {
                ContinueBoost();
                return;
            }
            if (FollowTutorialHand()) return;
            if (ScrewBehavior* selected = ScrewBehavior::SelectedScrew()) {
                // A lift left over from a rejected move: tapping it again puts it back.
                if (!selected->IsFlying()) Tap(selected->Position());
                phaseStart_ = now_;
                return;
            }
            solver::Move move;
            if (!BoardSettled() && now_ - phaseStart_ < kRestTimeout) {
                settledFrames_ = 0;
                // A swinging plank takes long to come to rest; the plan's next move may go on
                // meanwhile when nothing moving can reach the screw or its target. Not while a
                // restless action is under way: its page covers the board, and taps meant for holes
                // would land on the page's buttons (the pause page's quit, the replay offer's).
                if (restless_ != Restless::None || now_ - phaseStart_ < kSwingGrace ||
                    !NextMoveClearOfMotion(move))
                    return;
                PopPlan();
                Log::Debug("autoplay: {:.1f} s: {} -> {} from the plan while a plank swings",
                           now_ - levelStart_, move.from, move.to);
            } else {
                if (++settledFrames_ < kRestFrames) return;
                if (Chaos()) return;
                if (Boost()) return;
                if (!PickMove(move)) {
                    // Nothing can move: start the stage again, as a player would from the
                    // replay offer.
                    if (stuckSince_ < 0) stuckSince_ = now_;
                    if (now_ - stuckSince_ > kStuckBeforeReplay) {
                        Log::Debug("autoplay: level {} stage {} is stuck; replaying the stage",
                                   levelIndex_ + 1, LevelController::StageId() + 1);
                        stuckSince_ = -1;
                        ClearPlan();
                        rejected_.clear();
                        visits_.clear();
                        settledFrames_ = 0;
                        HostAction("ReplayStage");
                    }
                    return;
                }
                stuckSince_ = -1;
            }
            current_ = move;
            Tap(holes[static_cast<size_t>(move.from)]->Position());
            phase_ = Phase::Lifted;
            phaseStart_ = now_;
            return;
        }
        case Phase::Lifted: {
            if (current_.from >= static_cast<int>(holes.size()) ||
                current_.to >= static_cast<int>(holes.size())) {
                phase_ = Phase::Play;
                return;
            }
            ScrewBehavior* screw =
                ScrewAt(*loader, holes[static_cast<size_t>(current_.from)]->Position().xy());
            if (screw && ScrewBehavior::SelectedScrew() == screw) {
                Tap(holes[static_cast<size_t>(current_.to)]->Position());
                phase_ = Phase::Landing;
                phaseStart_ = now_;
                retries_ = 0;
            } else if (++retries_ <= kTapRetries) {
                Tap(holes[static_cast<size_t>(current_.from)]->Position());
            } else {
                retries_ = 0;
                settledFrames_ = 0;
                phase_ = Phase::Play;
                phaseStart_ = now_;
            }
            return;
        }
        case Phase::Landing: {
            if (ScrewBehavior::SelectedScrew()) {
                if (now_ - phaseStart_ > kLandingWait) {
                    // The move was not taken; re-plan from what the board is now.
                    rejected_.push_back(current_);
                    settledFrames_ = 0;
                    phase_ = Phase::Play;
                    phaseStart_ = now_;
                }
                return;
            }
            ++moves_;
            boostedSinceMove_ = false;
            settledFrames_ = 0;
            phase_ = Phase::Play;
            phaseStart_ = now_;
            return;
        }
        default:
            return;
    }
}

// ---------------------------------------------------------------- boosters

void AutoPlayer::TapUI(Component* target) {
    auto* rt = target ? target->gameObject()->GetComponent<RectTransform>() : nullptr;
    Canvas* canvas = rt && rt->canvas() ? rt->canvas()->drawingCanvas() : nullptr;
    if (!canvas) return;
    tapScreen_ = true;
    tapScreenAt_ = canvas->WorldToScreen(rt->WorldCenter());
}

namespace {
// A panel gets this long to pop in before the bot answers it, as a player reads it first.
constexpr double kPanelReadTime = 0.4;
// How long a booster use may wait for the game before the bot gives up on it.
constexpr double kBoostWait = 1.0;
}  // namespace

bool AutoPlayer::AnswerBoosterPanels() {
    PUUIController* bar = PUController::PowerUpsUIController();
    if (!bar) return false;
    PUUIUnlockPanel* unlock = bar->PowerUpUnlockPanel();
    PUUIPurchasePanel* purchase = bar->PowerUpPurchasePanel();
    const bool unlockOpen = unlock && unlock->IsOpened(), purchaseOpen = purchase && purchase->IsOpened();
    if (!unlockOpen && !purchaseOpen) {
        panelOpenedAt_ = -1;
        return false;
    }
    if (panelOpenedAt_ < 0 || panelOpenedAt_ > now_) panelOpenedAt_ = now_;
    if (now_ - panelOpenedAt_ < kPanelReadTime) return true;
    panelOpenedAt_ = now_;  // each answer gets the next page its own reading time
    if (unlockOpen) {
        TapUI(unlock->closeButton);
        Log::Debug("autoplay: closing the new-booster panel");
        return true;
    }
    PUSettings* offered = purchase->Settings();
    if (boosting_ == Boosting::Buying && offered && offered->IsCurrencyPurchaseType() &&
        offered->HasEnoughCurrency()) {
        TapUI(purchase->purchaseButton);
        Log::Debug("autoplay: buying {} for {} coins", PUTypeName(offered->type), offered->price);
    } else {
        TapUI(purchase->smallCloseButton);
    }
    boosting_ = Boosting::None;
    return true;
}

bool AutoPlayer::FollowTutorialHand() {
    if (!TutorialCanvasController::IsPointerShown()) {
        handSeenAt_ = -1;
        return false;
    }
    if (PUUIController* bar = PUController::PowerUpsUIController()) {
        for (const auto& lifted : TutorialCanvasController::ActiveTransformCases())
            for (PUUIBehavior* button : bar->UIBehaviors())
                if (lifted.rectTransform == button->GetComponent<RectTransform>()) {
                    Log::Debug("autoplay: the tutorial's hand points at {}",
                               PUTypeName(button->Settings()->type));
                    PressBooster(button);
                    return true;
                }
    }
    // The first level's hand taps a screw, then a hole: read the hint, then tap where it points.
    const Vec3 target = TutorialCanvasController::PointerTarget();
    if (handSeenAt_ < 0 || handSeenAt_ > now_ || Vec2::Distance(target.xy(), handTarget_.xy()) > 0.01f) {
        handSeenAt_ = now_;
        handTarget_ = target;
    }
    if (now_ - handSeenAt_ < kPanelReadTime) return true;
    handSeenAt_ = now_;
    Log::Debug("autoplay: tapping where the tutorial's hand points ({:.2f}, {:.2f})", target.x, target.y);
    Tap(target);
    return true;
}

bool AutoPlayer::Boost() {
    PUUIController* bar = PUController::PowerUpsUIController();
    if (boosters <= 0 || !bar || boostedSinceMove_ || Chance() >= boosters) return false;
    std::vector<PUUIBehavior*> usable;
    for (PUUIBehavior* button : bar->UIBehaviors()) {
        PUSettings* settings = button->Settings();
        if (!button->IsActive() || button->IsLocked() || !button->gameObject()->activeInHierarchy()) continue;
        if (button->Behavior()->IsBusy()) continue;
        if (settings->type == PUType::Timer) {
            GameplayTimer* countdown = LevelController::GetGameplayTimer();
            if (!countdown || !countdown->IsActive()) continue;
        }
        if (settings->Amount() <= 0 && !(settings->IsCurrencyPurchaseType() && settings->HasEnoughCurrency()))
            continue;
        usable.push_back(button);
    }
    if (usable.empty()) return false;
    PUUIBehavior* button =
        usable[static_cast<size_t>(Chance() * static_cast<float>(usable.size())) % usable.size()];
    boostedSinceMove_ = true;
    PressBooster(button);
    return true;
}

void AutoPlayer::PressBooster(PUUIBehavior* button) {
    PUSettings* settings = button->Settings();
    boostType_ = static_cast<int>(settings->type);
    boostAt_ = now_;
    boosting_ = settings->Amount() <= 0 ? Boosting::Buying : Boosting::Armed;
    if (boosting_ == Boosting::Armed && !button->Behavior()->IsSelectable()) boosting_ = Boosting::None;
    TapUI(button->button);
    settledFrames_ = 0;
    ClearPlan();
    rejected_.clear();
    visits_.clear();
    Log::Debug("autoplay: {} {}", settings->Amount() <= 0 ? "buying" : "pressing",
               PUTypeName(settings->type));
}

void AutoPlayer::ContinueBoost() {
    StageLoader* loader = LiveStageLoader();
    PUBehavior* armed = PUController::SelectedPU();
    const auto type = static_cast<PUType>(boostType_);
    if (!loader || !armed || armed->Settings()->type != type) {
        // Not armed (yet): a purchase is still on its way, or the press did not take.
        if (now_ - boostAt_ > kBoostWait) boosting_ = Boosting::None;
        return;
    }
    boosting_ = Boosting::None;
    std::vector<Vec2> targets;
    const auto nearScrewOrHole = [&](Vec2 p) {
        for (BaseHoleBehavior* hole : loader->BaseHoles())
            if (Vec2::Distance(hole->Position().xy(), p) < 0.55f) return true;
        for (ScrewBehavior* screw : loader->Screws())
            if (screw->gameObject()->activeSelf() && Vec2::Distance(screw->Position().xy(), p) < 0.55f)
                return true;
        return false;
    };
    if (type == PUType::DestroyPlank) {
        for (PlankBehavior* plank : loader->Planks()) {
            if (!IsPlankOnBoard(plank) || plank->IsFlying()) continue;
            const Vec2 c = plank->Position().xy();
            const float a = plank->transform()->rotationZ() * kDeg2Rad;
            const Vec2 along{std::cos(a), std::sin(a)};
            for (float t : {0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 1.5f, -1.5f}) {
                const Vec2 p = c + along * t;
                if (plank->DoesPointOverlapsCollider(p) && !nearScrewOrHole(p)) {
                    targets.push_back(p);
                    break;
                }
            }
        }
    } else if (type == PUType::AddExtraHole) {
        BaseBehavior* board = loader->baseBoard();
        auto* box = board ? static_cast<Collider2D*>(board->BoxCollider()) : nullptr;
        for (float y = -3.8f; y <= 5.0f; y += 0.5f)
            for (float x = -3.6f; x <= 3.6f; x += 0.5f) {
                auto hits = Physics2D::OverlapCircle({x, y}, 0.5f, ~0u);
                if (hits.size() == 1 && hits[0] == box) targets.push_back({x, y});
            }
    } else if (type == PUType::RemoveScrew) {
        for (ScrewBehavior* screw : loader->Screws())
            if (screw->gameObject()->activeSelf() && !screw->IsFlying() && screw->ConnectedHoles().size() > 1)
                targets.push_back(screw->Position().xy());
    }
    if (targets.empty()) {
        // Nothing to aim at: a second press on the button puts the booster away.
        if (PUUIController* bar = PUController::PowerUpsUIController())
            if (PUUIBehavior* button = bar->GetPanel(type)) TapUI(button->button);
        Log::Debug("autoplay: no target for {}", PUTypeName(type));
        return;
    }
    const Vec2 at =
        targets[static_cast<size_t>(Chance() * static_cast<float>(targets.size())) % targets.size()];
    Tap({at.x, at.y, 0});
    Log::Debug("autoplay: {} at ({:.2f}, {:.2f})", PUTypeName(type), at.x, at.y);
}

}  // namespace pinfall
