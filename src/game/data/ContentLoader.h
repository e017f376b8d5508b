#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "game/data/ContentError.h"
#include "game/data/GameData.h"
#include "game/data/LevelData.h"
#include "game/data/LevelDatabase.h"
#include "game/data/PUSettingsData.h"
#include "game/data/PlankShapeData.h"

namespace pinfall {

// Reading and writing the JSON content files. Keys are the record field names, enums are written by name,
// optional values as {"enabled": bool, "value": n}, vectors as [x, y, z] and colours as [r, g, b, a].
// Every loader either returns a complete record or throws ContentError naming the file and the JSON path
// of the first problem: a missing file, a syntax error, a wrong type, an unknown enum name or field, or a
// value no stage can be played with. Nothing is half loaded.

// What a level may hold. Positions are in board units; the board is BOARD_WIDTH x BOARD_HEIGHT around
// (BOARD_CENTER_X, BOARD_CENTER_Y), and every hole (of the board or of a plank) lies on it. Two holes
// closer than MIN_HOLE_DISTANCE are in one spot. The counts keep a stage's build short.
namespace content_limits {
inline constexpr float BOARD_WIDTH = 8.4f;
inline constexpr float BOARD_HEIGHT = 10.0f;
inline constexpr float BOARD_CENTER_X = 0.0f;
inline constexpr float BOARD_CENTER_Y = 0.6f;
inline constexpr float MIN_HOLE_DISTANCE = 0.05f;
inline constexpr float MAX_COORDINATE = 100.0f;
inline constexpr float MAX_ANGLE = 3600.0f;  // degrees
inline constexpr float MIN_SCALE = 0.01f;
inline constexpr float MAX_SCALE = 100.0f;
inline constexpr int MAX_LAYER = 1000;
inline constexpr std::size_t MAX_STAGES_PER_LEVEL = 50;
inline constexpr std::size_t MAX_HOLES_PER_STAGE = 1000;
inline constexpr std::size_t MAX_SCREWS_PER_STAGE = 1000;
inline constexpr std::size_t MAX_PLANKS_PER_STAGE = 500;
inline constexpr std::size_t MAX_HOLES_PER_PLANK = 64;
// Coins a level gives or a price asks: past this the sums the game makes with them (a reward
// tripled by a video, a balance) could leave an int.
inline constexpr int MAX_COINS = 1'000'000;
// Booster counts (a reward, a purchase, a starting amount) lie in 0 .. MAX_BOOSTER_AMOUNT (PUPrice.h).
}  // namespace content_limits

// The folder of the shipped content, as configured at build time.
std::filesystem::path DefaultContentDir();

// A content file's whole text; ContentError when it cannot be opened or read.
std::string ReadContentFile(const std::filesystem::path& file);
// Parses a content file's text; a syntax error or a number no double holds is a ContentError.
nlohmann::json ParseContentJson(std::string_view text, const std::string& fileName);

// The readers note the JSON path of each value they take up ("/stages/1/planksData/3"), so that an
// error of a library below, which knows nothing of paths, can still say where it happened.
void NoteContentPath(std::string_view path);

// The path noted last while it lives, put back as it was when it goes (readings nest: the database
// reads its level files).
class ContentPathScope {
public:
    ContentPathScope();
    ~ContentPathScope();
    ContentPathScope(const ContentPathScope&) = delete;
    ContentPathScope& operator=(const ContentPathScope&) = delete;
    // "/" before anything was noted.
    std::string Path() const;

private:
    std::string outer_;
};

// Runs the reading of one content file: an error of a library below (a JSON value of an unexpected
// kind, a number out of range) becomes a ContentError naming the file and the path of the value being
// read, like every other problem.
template <typename Read>
decltype(auto) ReadingContentFile(const std::string& fileName, Read&& read) {
    ContentPathScope scope;
    try {
        return read();
    } catch (const ContentError&) {
        throw;
    } catch (const std::exception& error) {
        throw ContentError(fileName, scope.Path(), std::string("cannot be read: ") + error.what());
    }
}

GameData LoadGameData(const std::filesystem::path& file);
LevelData LoadLevelData(const std::filesystem::path& file);
// The database file lists level files relative to its own folder: {"levels": ["level_001.json", ...]};
// an entry that leads out of that folder is an error. With shapes, every plank type a level uses must
// have a shape there.
// Opening reads the list only; each level file is read when its level is first asked for (the game).
LevelDatabase OpenLevelDatabase(const std::filesystem::path& file,
                                std::shared_ptr<const PlankShapeDatabase> shapes = nullptr);
// Loading reads every level file now (tools and checks that need them all); the first broken file in
// list order is the error.
LevelDatabase LoadLevelDatabase(const std::filesystem::path& file,
                                const PlankShapeDatabase* shapes = nullptr);
// ContentError (naming fileName and the plank's path) for the first plank whose type has no shape.
void CheckPlankTypesHaveShapes(const LevelData& level, const PlankShapeDatabase& shapes,
                               const std::string& fileName);
PlankShapeDatabase LoadPlankShapes(const std::filesystem::path& file);
// The boosters file of a content folder (content/powerups.json).
PUDatabaseData LoadPUDatabase(const std::filesystem::path& contentDir);

// The same from text already in memory; `fileName` is only used in error messages.
GameData ReadGameData(std::string_view text, const std::string& fileName);
LevelData ReadLevelData(std::string_view text, const std::string& fileName);
PlankShapeDatabase ReadPlankShapes(std::string_view text, const std::string& fileName);
PUDatabaseData ReadPUDatabase(std::string_view text, const std::string& fileName);

nlohmann::json GameDataToJson(const GameData& data);
nlohmann::json LevelDataToJson(const LevelData& level);
nlohmann::json PlankShapesToJson(const PlankShapeDatabase& shapes);

// Writes JSON with two-space indent and a final newline, through "<file>.tmp" renamed over the file;
// throws ContentError when the file cannot be written.
void WriteJsonFile(const std::filesystem::path& file, const nlohmann::json& json);

}  // namespace pinfall
