#pragma once

#include <filesystem>
#include <ostream>
#include <vector>

#include "game/data/LevelData.h"

namespace pinfall::levelgen {

// The level files of a folder in play order: as its level_database.json lists them (loaded as the game
// loads it, so a broken list fails here too), or every .json file by name when there is no database.
std::vector<std::filesystem::path> LevelFiles(const std::filesystem::path& dir);

// One block of levels on the difficulty curve: medians over its stages (planks, layers, shortest
// solution, stuck share) and over its levels (stages, combined score).
struct CurveBlock {
    int firstLevel = 0;  // displayed number
    int lastLevel = 0;
    double planks = 0;
    double layers = 0;
    double stages = 0;
    double minMoves = 0;
    double stuckShare = 0;
    double score = 0;
};

std::vector<CurveBlock> Curve(const std::vector<LevelData>& levels, int blockSize);

// Spearman's rank correlation of two equally long series (ties share their mean rank); 0 when either
// series is constant or shorter than two.
double Spearman(const std::vector<double>& x, const std::vector<double>& y);

// Prints the curve of a checked folder per block of 25 levels and the rank correlation between the
// level number and the combined score over blocks of 10; draws the curve into `svg` unless it is empty.
int Report(const std::filesystem::path& dir, const std::filesystem::path& svg, std::ostream& out);

}  // namespace pinfall::levelgen
