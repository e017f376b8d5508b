/*
 * Carries out named calls on the game, with JSON arguments checked against one table, and tells an
 * observer about them. HostAction passes a call to the observer and then to RunHostAction, which
 * asks HostActionProblem whether the name and arguments fit and then branches on the name. The
 * table in Actions and the branches in RunHostAction have to agree: an action needs an entry in
 * the one and a branch in the other.
 */
#include "app/HostActions.h"

#include <algorithm>
#include <vector>

#include <fmt/format.h>

#include "framework/pages/UIController.h"
#include "game/flow/GameController.h"
#include "game/flow/GameplayTimer.h"
#include "game/flow/LevelController.h"
#include "game/lives/LivesSystem.h"
#include "game/ui/ReplayPopupBehavior.h"
#include "game/ui/UIComplete.h"
#include "game/ui/UIGame.h"
#include "game/ui/UIGameOver.h"
#include "game/ui/UIMainMenu.h"
#include "game/ui/UIPause.h"

namespace pinfall {

namespace {

// A function-local static, so it is built at first use whatever the order of startup. The returned
// reference lets the setter replace the function in place.
std::function<void(const std::string&, const nlohmann::json&)>& Observer() {
    static std::function<void(const std::string&, const nlohmann::json&)> observer;
    return observer;
}

// A JSON 3.0 is refused, since it is stored as a floating-point number. When the result is false,
// out keeps its old value.
bool IntArg(const nlohmann::json& args, size_t i, int& out) {
    if (!args.is_array() || args.size() <= i || !args[i].is_number_integer()) return false;
    out = args[i].get<int>();
    return true;
}

// Null while there is no UIGame instance, so the caller has to test the result.
ReplayPopupBehavior* ReplayOffer() {
    UIGame* game = UIGame::Instance();
    return game ? game->gameObject()->GetComponentInChildren<ReplayPopupBehavior>(true) : nullptr;
}

}  // namespace

void SetHostActionObserver(std::function<void(const std::string&, const nlohmann::json&)> observer) {
    Observer() = std::move(observer);
}

bool HostAction(const std::string& name, const nlohmann::json& args) {
    // The observer hears of the call first, so its note stands ahead of anything it is told while
    // the call runs.
    if (Observer()) Observer()(name, args);
    return RunHostAction(name, args);
}

namespace {
// One argument: a number in low .. high (a whole one when whole is set).
struct ArgRange {
    // Both ends are allowed values. They are doubles for whole numbers too, so one comparison
    // serves both kinds.
    double low, high;
    bool whole;
};
struct ActionArgs {
    const char* name;
    std::vector<ArgRange> args;
};
// The arguments of every action, in order.
const std::vector<ActionArgs>& Actions() {
    // A range's place in its list is the argument's place in the JSON array, and the list's length
    // is the exact argument count. An empty list still asks for an empty array, not null.
    static const std::vector<ActionArgs> actions = {
        {"LoadLevel", {{0, 9'999'999, true}}},         // a level index
        {"AddLife", {{0, 9999, true}, {0, 1, true}}},  // lives, and 1: allowed above the maximum
        {"LeaveResultPages", {}},
        {"Revive", {}},
        {"ReplayStage", {}},
        {"ShowPause", {}},
        {"ClosePause", {}},
        {"ShowReplayOffer", {}},
        {"HideReplayOffer", {}},
        {"RunOutCountdown", {{0, 3600, false}}},  // seconds left on the countdown
    };
    return actions;
}
}  // namespace

// Goes from coarse to fine: the name, the count, then the arguments in turn, and the first
// mismatch gives the text. The count has to be settled before the loop, which indexes the ranges
// by argument position.
std::string HostActionProblem(const std::string& name, const nlohmann::json& args) {
    const auto& actions = Actions();
    const auto it =
        std::find_if(actions.begin(), actions.end(), [&](const ActionArgs& a) { return name == a.name; });
    if (it == actions.end()) return fmt::format("unknown host action \"{}\"", name);
    if (!args.is_array() || args.size() != it->args.size())
        return fmt::format("host action \"{}\" takes {} arguments, got {}", name, it->args.size(),
                           args.dump());
    for (size_t i = 0; i < args.size(); ++i) {
        const ArgRange& r = it->args[i];
        // For LoadLevel, 1.5 fails as not whole and -1 fails the lower bound; for RunOutCountdown,
        // 1.5 passes and 3601 fails the upper bound.
        const bool fits = (r.whole ? args[i].is_number_integer() : args[i].is_number()) &&
                          args[i].get<double>() >= r.low && args[i].get<double>() <= r.high;
        if (!fits)
            return fmt::format("host action \"{}\": argument {} must be a {} from {} to {}, got {}", name,
                               i + 1, r.whole ? "whole number" : "number", r.low, r.high, args[i].dump());
    }
    return {};
}

// True means that the name and arguments fit, not that anything changed: Revive without a
// game-over page, or RunOutCountdown without a timer, does nothing and still returns true.
bool RunHostAction(const std::string& name, const nlohmann::json& args) {
    if (!HostActionProblem(name, args).empty()) return false;
    int a = 0, b = 0;
    if (name == "LoadLevel") {
        if (!IntArg(args, 0, a) || a < 0) return false;
        GameController::LoadLevel(a);
    } else if (name == "AddLife") {
        if (!IntArg(args, 0, a) || !IntArg(args, 1, b)) return false;
        LivesSystem::AddLife(a, b != 0);
    } else if (name == "LeaveResultPages") {
        UIController::DisablePage<UIComplete>();
        UIController::DisablePage<UIGameOver>();
        UIController::DisablePage<UIMainMenu>();
    } else if (name == "Revive") {
        if (auto* over = UIController::GetPage<UIGameOver>()) over->ReviveButton();
    } else if (name == "ReplayStage") {
        GameController::ReplayStage();
    } else if (name == "ShowPause") {
        if (UIGame* game = UIGame::Instance()) game->ShowPausePopUp();
    } else if (name == "ClosePause") {
        if (auto* pause = UIController::GetPage<UIPause>()) pause->OnContinueButtonClicked();
    } else if (name == "ShowReplayOffer") {
        if (UIGame* game = UIGame::Instance()) game->ShowReplayPopup();
    } else if (name == "HideReplayOffer") {
        if (ReplayPopupBehavior* offer = ReplayOffer()) offer->Hide();
    } else if (name == "RunOutCountdown") {
        // The countdown set to a moment from its end, as when a player lets it run out.
        if (!args.is_array() || args.empty() || !args[0].is_number()) return false;
        if (GameplayTimer* timer = LevelController::GetGameplayTimer()) {
            timer->SetMaxTime(args[0].get<float>());
            timer->Start();
        }
    } else {
        // Reached by a name that is in the table but has no branch above, since unknown names were
        // turned away at the top.
        return false;
    }
    return true;
}

}  // namespace pinfall
