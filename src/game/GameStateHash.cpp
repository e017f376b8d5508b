/*
 * Turns the save records and the board into JSON, serialises that to text and folds the text into
 * a 64-bit FNV-1a value. Equal states must give equal text, so poses are rounded to integers, and
 * the plain nlohmann::json type is used because it sorts its keys.
 */
#include "game/GameStateHash.h"

#include <cmath>

#include <fmt/format.h>

#include "framework/save/SaveStore.h"
#include "game/board/PlankBehavior.h"
#include "game/board/ScrewBehavior.h"
#include "game/flow/LevelController.h"
#include "game/flow/StageLoader.h"

namespace pinfall {

namespace {
// An integer has no negative zero: -0.00001 becomes -0.1 and rounds to 0, while 1.23456 becomes
// 12346.
long long Rounded(float v) {
    return std::llround(static_cast<double>(v) * 10000.0);
}

nlohmann::json Pose(GameObject* object, Vec3 position) {
    return {object->activeSelf(), Rounded(position.x), Rounded(position.y),
            Rounded(object->transform()->rotationZ())};
}
}  // namespace

std::uint64_t Fnv1a(const void* data, std::size_t size, std::uint64_t hash) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        hash ^= bytes[i];
        // Unsigned multiplication wraps modulo 2^64, which the algorithm relies on.
        hash *= 1099511628211ull;
    }
    return hash;
}

nlohmann::json GameStateForHash() {
    nlohmann::json state;
    state["records"] = SaveStore::Instance() ? SaveStore::Instance()->Records() : nlohmann::json();
    nlohmann::json board;
    board["level"] = LevelController::IsLevelLoaded();
    board["stage"] = LevelController::StageId();
    board["destroyedPlanks"] = LevelController::DestroyedPlanksCounter();
    StageLoader* loader = LevelController::GetStageLoader();
    if (loader && loader->StageLoaded()) {
        // Entries follow the loader's order, so the same poses in another order give another hash.
        // Null entries are skipped, and a list with nothing in it leaves no key.
        for (PlankBehavior* plank : loader->Planks())
            if (plank) board["planks"].push_back(Pose(plank->gameObject(), plank->Position()));
        for (ScrewBehavior* screw : loader->Screws())
            if (screw) board["screws"].push_back(Pose(screw->gameObject(), screw->Position()));
    }
    state["board"] = std::move(board);
    return state;
}

std::uint64_t GameStateHash() {
    const std::string text = GameStateForHash().dump();
    return Fnv1a(text.data(), text.size());
}

std::string GameStateHashText() {
    return fmt::format("{:016x}", GameStateHash());
}

}  // namespace pinfall
