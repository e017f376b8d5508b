#include "Agree.h"

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "LevelReport.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/BoardScene.h"
#include "game/board/HoleBehavior.h"
#include "game/board/PlankBehavior.h"
#include "game/board/ScrewBehavior.h"
#include "game/data/ContentLoader.h"
#include "game/flow/GameController.h"
#include "game/flow/GameView.h"
#include "game/flow/LevelController.h"
#include "game/flow/LiveBoard.h"
#include "game/flow/RaycastController.h"
#include "game/flow/StageLoader.h"
#include "game/skins/BoardSkins.h"
#include "solver/StageModel.h"

namespace fs = std::filesystem;

namespace pinfall::levelgen {

namespace {

constexpr float FRAME = 1.0f / 60.0f;

// The in-game page, reduced to nothing: the check never clears a stage, so no cover is ever asked
// for, and the stuck indicator is read from the rule directly.
struct NoView : IGameView {
    void UpdateLevelNumber(int) override {}
    void SpawnLevelStages(int) override {}
    void SetActiveStage(int) override {}
    void ShowStageComplete(std::function<void()>) override {}
    void ShowNoMoreMovesIndicator() override {}
    void HideNoMoreMovesIndicator(bool) override {}
};

// The game's board scene without pages: the shipped skins, the level controller with its stage
// loader, picking, the catcher, the physics; null backends, a hand-stepped clock.
class LiveGame {
public:
    LiveGame(const fs::path& contentDir, std::vector<LevelData> levels,
             std::shared_ptr<const GameData> data) {
        engine.screenWidth = 540;
        engine.screenHeight = 960;
        RegisterBoardScene(engine, contentDir, std::move(levels), std::move(data), &view, scene);
        engine.LoadSceneNow("Board");
        Frame();
    }

    void Frame() { engine.Frame(FRAME); }
    void Step(float seconds) {
        for (float t = 0; t < seconds; t += FRAME) Frame();
    }
    Vec2 Screen(Vec2 world) const { return scene.camera->WorldToScreen(world); }
    void Tap(Vec2 world) {
        engine.input.FeedTap(Screen(world));
        Frame();
    }
    // Until no screw flies and every plank left on the board has been at rest for half a second (a
    // swinging plank is still for a moment at each end of its swing; a falling one is caught).
    void Settle() {
        int still = 0;
        for (float t = 0; t < 10 && still < 60; t += FRAME) {
            Frame();
            still = BoardAtRest() ? still + 1 : 0;
        }
    }

    Engine engine;
    NoView view;
    BoardScene scene;
};

struct StageRef {
    std::string file;
    int stage = 0;
};

std::string MovesText(const std::vector<solver::Move>& moves) {
    if (moves.empty()) return "at the start";
    std::string text = fmt::format("after {} move{} (", moves.size(), moves.size() == 1 ? "" : "s");
    for (std::size_t i = 0; i < moves.size(); ++i)
        text += fmt::format("{}{} -> {}", i ? ", " : "", moves[i].from, moves[i].to);
    return text + ")";
}

std::string YesNo(bool v) {
    return v ? "yes" : "no";
}

// Compares the board with the model state hole by hole; empty when they agree.
// The planks around a hole where game and model part: where each has them.
std::string PlanksNear(StageLoader& loader, solver::StageModel& model, const solver::StageModel::State& state,
                       Vec2 at) {
    std::string text;
    const auto& planks = loader.Planks();
    for (int k = 0; k < model.PlankCount() && k < static_cast<int>(planks.size()); ++k) {
        PlankBehavior* plank = planks[static_cast<size_t>(k)];
        if (!IsPlankOnBoard(plank) || Vec2::Distance(plank->Position().xy(), at) > 3) continue;
        const auto place = model.PlaceOf(state, k);
        text += fmt::format("; plank {} ({}): game at ({:.3f}, {:.3f}) {:.2f} deg, model ", k,
                            PlankTypeName(plank->Data()->plankType), plank->Position().x, plank->Position().y,
                            plank->transform()->rotationZ());
        text += place.gone ? std::string("gone")
                : place.spinning
                    ? std::string("spinning")
                    : fmt::format("at ({:.3f}, {:.3f}) {:.2f} deg", place.x, place.y, place.degrees);
    }
    return text;
}

// Holes whose answer the model leaves open (a swung plank within its rest slack of the line) are counted
// in `uncertain` and not compared.
std::string Compare(LiveGame& game, solver::StageModel& model, const solver::StageModel::State& state,
                    int& uncertain, int& compared) {
    StageLoader* loader = LiveStageLoader();
    if (!loader) return "the game has no stage up";
    const std::vector<BaseHoleBehavior*>& holes = loader->BaseHoles();
    if (static_cast<int>(holes.size()) != model.HoleCount())
        return fmt::format("{} base holes in the game, {} in the model", holes.size(), model.HoleCount());
    ScrewBehavior* lifted = nullptr;
    for (ScrewBehavior* screw : loader->Screws())
        if (screw && screw->gameObject()->activeSelf() && !screw->IsFlying()) lifted = screw;
    if (!lifted) return "no screw to lift";
    game.Tap(lifted->Position().xy());
    if (ScrewBehavior::SelectedScrew() != lifted) return "tapping a screw does not lift it";
    std::string differs;
    for (int i = 0; i < model.HoleCount() && differs.empty(); ++i) {
        const bool occupied = holes[static_cast<size_t>(i)]->IsActive();
        if (occupied != model.IsOccupied(state, i)) {
            differs = fmt::format("hole {}: a screw there in the {} only", i, occupied ? "game" : "model");
            break;
        }
        if (occupied) continue;
        const Vec2 at = holes[static_cast<size_t>(i)]->Position().xy();
        const bool tap = RaycastController::TapMovesLiftedScrew(game.Screen(at));
        const bool free = LevelController::IsBaseHoleFree(*holes[static_cast<size_t>(i)]);
        const std::optional<bool> certain = model.TargetLegalIfCertain(state, i);
        if (!certain) {
            ++uncertain;
            continue;
        }
        const bool legal = *certain;
        ++compared;
        if (tap != legal || free != legal)
            differs = fmt::format(
                          "hole {} at ({:.2f}, {:.2f}): the tap takes a screw {}, the stuck check {}, "
                          "the model {}",
                          i, at.x, at.y, YesNo(tap), YesNo(free), YesNo(legal)) +
                      PlanksNear(*loader, model, state, at);
    }
    game.Tap(lifted->Position().xy());  // put it back
    return differs;
}

// The move to play next: a safe one that leaves planks on the board and none spinning, preferring one
// that sets a plank moving.
std::optional<std::pair<solver::Move, solver::StageModel::State>> NextMove(
    solver::StageModel& model, const solver::StageModel::State& state) {
    std::optional<std::pair<solver::Move, solver::StageModel::State>> plain;
    for (auto& [move, next] : model.Successors(state)) {
        if (model.IsCleared(next) || model.HasSpinningPlank(next)) continue;
        if (next.poses != state.poses) return std::make_pair(move, next);
        if (!plain) plain = std::make_pair(move, next);
    }
    return plain;
}

// One stage, already loaded in the game: empty when game and model agree all the way.
std::string CheckStage(LiveGame& game, const StageData& stage, const PlankShapeDatabase& shapes,
                       const solver::SolverSettings& settings, int movesPerStage, int& uncertain,
                       int& compared) {
    std::string error;
    auto model = solver::StageModel::Build(stage, shapes, settings, error);
    if (!model) return "the model cannot be built: " + error;
    auto state = model->InitialState(error);
    if (!state) return "the model has no starting board: " + error;
    std::vector<solver::Move> played;
    for (int m = 0;; ++m) {
        if (std::string differs = Compare(game, *model, *state, uncertain, compared); !differs.empty())
            return MovesText(played) + ": " + differs;
        if (m == movesPerStage) return {};
        auto next = NextMove(*model, *state);
        if (!next) return {};
        StageLoader* loader = LiveStageLoader();
        const auto& holes = loader->BaseHoles();
        const solver::Move move = next->first;
        game.Tap(holes[static_cast<size_t>(move.from)]->Position().xy());
        game.Tap(holes[static_cast<size_t>(move.to)]->Position().xy());
        played.push_back(move);
        if (!holes[static_cast<size_t>(move.to)]->IsActive() ||
            holes[static_cast<size_t>(move.from)]->IsActive())
            return MovesText(played) + ": the game did not play the last move";
        game.Settle();
        *state = std::move(next->second);
    }
}

}  // namespace

int Agree(const fs::path& levelDir, const fs::path& shapesFile, const AgreeOptions& options,
          std::ostream& out) {
    const fs::path contentDir = fs::absolute(levelDir).lexically_normal().parent_path();
    const PlankShapeDatabase shapes =
        LoadPlankShapes(shapesFile.empty() ? contentDir / "skins" / "plank_shapes.json" : shapesFile);
    auto data = std::make_shared<GameData>(LoadGameData(contentDir / "game_data.json"));
    // No countdown: a check of a thousand stages outlasts any of them.
    data->gameplayTimer.enabled = false;
    solver::SolverSettings settings;
    settings.holeVisibleAmount = data->HoleVisibleAmountToEnableScrew();

    // Each stage is a level of its own, so loading it is loading a level.
    std::vector<LevelData> stages;
    std::vector<StageRef> refs;
    int index = 0;
    for (const fs::path& file : LevelFiles(levelDir)) {
        const LevelData level = LoadLevelData(file);
        CheckPlankTypesHaveShapes(level, shapes, file.string());
        for (std::size_t s = 0; s < level.stages.size(); ++s, ++index) {
            if (index % options.every != 0) continue;
            LevelData one;
            one.stages = {level.stages[s]};
            stages.push_back(std::move(one));
            refs.push_back({file.filename().string(), static_cast<int>(s)});
        }
    }
    LiveGame game(contentDir, stages, data);
    int agreed = 0, uncertain = 0, compared = 0;
    for (std::size_t k = 0; k < refs.size(); ++k) {
        LevelController::Instance()->LoadLevel(static_cast<int>(k), nullptr);
        game.Step(StageLoader::SETTLE_DELAY + 0.05f);
        game.Settle();
        const std::string differs = CheckStage(game, *LevelController::Stage(), shapes, settings,
                                               options.movesPerStage, uncertain, compared);
        if (differs.empty()) {
            ++agreed;
        } else {
            out << fmt::format("{} stage {}: {}\n", refs[k].file, refs[k].stage, differs);
        }
    }
    out << fmt::format(
        "{} free holes compared; {} left out where a plank that swung rests within {} of the line\n",
        compared, uncertain, settings.restSlack);
    out << fmt::format("agreed on {} of {} stages\n", agreed, refs.size());
    return agreed == static_cast<int>(refs.size()) ? 0 : 1;
}

}  // namespace pinfall::levelgen
