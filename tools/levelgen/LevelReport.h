#pragma once

#include <filesystem>
#include <ostream>
#include <vector>

#include "game/data/LevelData.h"
#include "game/data/PlankShapeData.h"

namespace pinfall::levelgen {

// The level files of a folder in play order: as its level_database.json lists them (loaded as the game
// loads it, so a broken list fails here too), or every .json file by name when there is no database.
std::vector<std::filesystem::path> LevelFiles(const std::filesystem::path& dir);

// One block of levels on the difficulty curve: medians over its stages and over its levels (README
// "Difficulty" says what each figure is).
struct CurveBlock {
    int firstLevel = 0;  // displayed number
    int lastLevel = 0;
    // Over stages.
    double planks = 0;
    double layers = 0;
    double screws = 0;
    double minMoves = 0;  // the shortest solution known: proven, or the best found
    double parkingMoves = 0;
    double planningDepth = 0;
    double deadEndShare = 0;
    double freeHoles = 0;
    double coveringShare = 0;  // share of planks covering part of a lower plank
    double provenShare = 0;    // share of stages whose minimum is proven (not a median)
    // Over levels.
    double stages = 0;
    double score = 0;
    // The generator's target score (TargetScore) for the block's levels from 21 on, 0 before.
    double target = 0;
    // Spearman of level number against score within the block.
    double spearman = 0;
};

// The curve per block of `blockSize` levels, the first of which is level index `firstIndex` (0-based);
// `shapes`, when given, measures how planks cover each other.
std::vector<CurveBlock> Curve(const std::vector<LevelData>& levels, int blockSize,
                              const PlankShapeDatabase* shapes = nullptr, int firstIndex = 0);

// Spearman's rank correlation of two equally long series (ties share their mean rank); 0 when either
// series is constant or shorter than two.
double Spearman(const std::vector<double>& x, const std::vector<double>& y);

// Levels more than twice as hard as the one before whose previous level is no breather (not easier than
// the one before it), by displayed number; level 2 counts against level 1.
std::vector<int> SteepSteps(const std::vector<LevelData>& levels);

// Prints the curve of a checked folder per block of 25 levels, the figures per hundred, Spearman's rank
// correlation of level number against score per level (over all levels and within each hundred) and
// over block medians, and the steep steps; draws the curve into `svg` unless it is empty. The plank
// shapes come from `shapesFile`, or from the folder's content folder when it is empty.
int Report(const std::filesystem::path& dir, const std::filesystem::path& svg, std::ostream& out,
           const std::filesystem::path& shapesFile = {});

}  // namespace pinfall::levelgen
