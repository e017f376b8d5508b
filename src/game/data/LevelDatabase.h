#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "game/data/LevelData.h"

namespace pinfall {

struct PlankShapeDatabase;

// Integer random range with an exclusive upper bound, like the engine's: returns min .. max - 1.
using RandomRange = std::function<int(int min, int maxExclusive)>;

// A random range drawing from its own seeded generator.
RandomRange MakeRandomRange(unsigned seed);

// All authored levels in play order; index i is database level i.
//
// A database opened on its level files (OpenLevelDatabase) knows its count from the list alone and
// reads a level's file the first time that level is asked for, so the game's start waits for none of
// them. A broken file is a ContentError (naming the file and the JSON path) every time its level is
// asked for. Levels() reads every file that is not read yet: the one call for tools and checks that
// need them all. A database made from records in memory holds them all from the start.
class LevelDatabase {
public:
    LevelDatabase();
    explicit LevelDatabase(std::vector<LevelData> levels);
    // The level files in play order; with shapes, every plank type a level uses must have a shape.
    LevelDatabase(std::vector<std::filesystem::path> files, std::shared_ptr<const PlankShapeDatabase> shapes);
    LevelDatabase(LevelDatabase&&) noexcept;
    LevelDatabase& operator=(LevelDatabase&&) noexcept;
    ~LevelDatabase();

    int AmountOfLevels() const { return static_cast<int>(levels_.size()); }

    // Level i, read now when it was not yet; nullptr when i is outside 0 .. AmountOfLevels() - 1.
    const LevelData* GetLevel(int index) const;
    LevelData* GetLevel(int index) { return const_cast<LevelData*>(std::as_const(*this).GetLevel(index)); }

    // Every level, each file read at most once, on several threads; of several broken files the
    // first in list order is the one reported.
    std::vector<LevelData>& Levels();
    const std::vector<LevelData>& Levels() const;

    // How many level files have been read so far.
    int LevelsRead() const;

    // The database level behind a displayed level number. Inside the database the number maps to itself;
    // past it a level is drawn among those marked useInRandomizer, where drawing the last played level
    // also ends the draw. Reads only the levels it draws (all of them only when none is marked). Returns
    // -1 only for an empty database.
    int GetRandomLevelIndex(int displayLevelNumber, int lastPlayedLevelNumber, bool replayingLevel,
                            const RandomRange& random) const;

private:
    struct Files;
    void ReadAll() const;

    // Sized once: a level's address never changes, read or not.
    mutable std::vector<LevelData> levels_;
    // Null for a database of records in memory.
    std::unique_ptr<Files> files_;
};

}  // namespace pinfall
