#pragma once

#include <filesystem>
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

// The folder of the shipped content, as configured at build time.
std::filesystem::path DefaultContentDir();

// A content file's whole text; ContentError when it cannot be opened or read.
std::string ReadContentFile(const std::filesystem::path& file);
// Parses a content file's text; a syntax error or a number no double holds is a ContentError.
nlohmann::json ParseContentJson(std::string_view text, const std::string& fileName);

GameData LoadGameData(const std::filesystem::path& file);
LevelData LoadLevelData(const std::filesystem::path& file);
// The database file lists level files relative to its own folder: {"levels": ["level_001.json", ...]}.
LevelDatabase LoadLevelDatabase(const std::filesystem::path& file);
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

// Writes JSON with two-space indent and a final newline; throws ContentError when the file cannot be
// written.
void WriteJsonFile(const std::filesystem::path& file, const nlohmann::json& json);

}  // namespace pinfall
