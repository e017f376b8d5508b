#pragma once
// One content file other than a level through its reader, as the fuzz target fuzz_content_file and
// the replay test tests/game/ContentFileFuzzTest.cpp run it. The first line names the reader:
//
//   shapes | game_data | lives | map | publisher | store | powerups | strings | skins
//
// and the rest is the file's text. A reader either returns its record or throws its content error
// (ContentError, PublisherConfigError for the publisher parameters, TextTableError for a string
// table); anything else leaving this function is a crash. What loads must then work (`played`):
//   - plank shapes are written and read back, and must come back the same (`roundTrip`);
//   - boosters and game settings are played: the result-pages game with them, the coins near their
//     top, every booster bought twice and rewarded past its top, a level completed; every amount
//     must stay inside its range;
//   - every text of a string table is filled with ten arguments through the string table service,
//     and no text may come out longer than twice its own length and a little;
//   - every board skin is built and its plank pictures drawn for every shipped plank shape.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Engine.h"
#include "framework/services/CurrencyStore.h"
#include "framework/text/Localization.h"
#include "game/data/ContentLoader.h"
#include "game/data/PUPrice.h"
#include "game/flow/LevelController.h"
#include "game/lives/LivesData.h"
#include "game/map/MapData.h"
#include "game/powerups/PUBehavior.h"
#include "game/powerups/PUController.h"
#include "game/powerups/PUSettings.h"
#include "game/skins/BoardSkins.h"
#include "game/skins/SkinStoreDatabase.h"
#include "publisher/PublisherConfig.h"
#include "support/game/ResultPagesHarness.h"

namespace pinfall::fuzz {

struct ContentFileOutcome {
    std::string reader;     // the first line
    bool known = false;     // it names a reader
    bool loaded = false;    // the reader returned a record
    std::string error;      // else its error's message
    bool roundTrip = true;  // plank shapes read back the same from what the writer wrote
    bool played = true;     // what loaded worked as the game uses it (see above)
    std::string problem;    // else what went wrong
};

namespace detail {

// The result-pages game with these boosters and settings, pushed to the top of every amount.
inline std::string PlayAmounts(const PUDatabaseData& powerUps, const GameData& data) {
    ResultPagesHarnessOptions options;
    options.boosters = true;
    options.powerUps = powerUps;
    options.coinsReward = data.coinsRewardPerLevel;
    options.replayStageCost = data.replayStageCost;
    options.countdown = 0;
    for (const PUSettingsData& pu : powerUps.powerUps)
        options.levelRewards.push_back({pu.type, MAX_BOOSTER_AMOUNT});
    ResultPagesHarness h(options);
    std::string problem;
    auto checkAmounts = [&](const std::string& when) {
        const int coins = CurrencyStore::Get(CurrencyType::Coins);
        if (coins < 0 || coins > MAX_SAVED_AMOUNT)
            problem += when + ": coins " + std::to_string(coins) + "\n";
        for (const PUSettingsData& pu : powerUps.powerUps) {
            PUBehavior* b = PUController::GetPowerUpBehavior(pu.type);
            const int amount = b ? b->Settings()->Amount() : 0;
            if (amount < 0 || amount > MAX_BOOSTER_AMOUNT)
                problem +=
                    when + ": " + std::string(PUTypeName(pu.type)) + " " + std::to_string(amount) + "\n";
        }
    };
    checkAmounts("at the start");
    CurrencyStore::Set(CurrencyType::Coins, MAX_SAVED_AMOUNT - 1);
    for (const PUSettingsData& pu : powerUps.powerUps) {
        PUController::PurchasePowerUp(pu.type);
        PUController::PurchasePowerUp(pu.type);
    }
    checkAmounts("after buying");
    h.CompleteLevel();  // the rewards: every booster past its top, the level's coins
    checkAmounts("after a level");
    const long long tripled = static_cast<long long>(LevelController::GetCurrentLevelReward()) * 3;
    if (tripled > MAX_SAVED_AMOUNT) problem += "a tripled level reward of " + std::to_string(tripled) + "\n";
    return problem;
}

// Every text filled with ten arguments through the service; what comes out stays near its size.
inline std::string FillTexts(const StringTable& table) {
    Engine engine;
    StringTables tables;
    tables[Language::En] = table;
    GameObject::Create("Texts")->AddComponent<Localization>(tables, LanguageChoice{"en", Language::En});
    std::string problem;
    for (const auto& [key, text] : table) {
        const std::string out = TrFormat(key, "a1", "b2", "c3", "d4", "e5", "f6", "g7", "h8", "i9", "j0");
        if (out.size() > 2 * text.size() + 16)
            problem += key + ": " + std::to_string(out.size()) + " characters\n";
    }
    return problem;
}

// Every skin built, and its plank pictures drawn for every shipped shape.
inline std::string DrawSkins(std::string_view text) {
    static const auto shapes = std::make_shared<const PlankShapeDatabase>(
        LoadPlankShapes(DefaultContentDir() / "skins/plank_shapes.json"));
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       ("pinfall-fuzz-skins-" + std::to_string(::getpid()) + ".json");
    std::ofstream(file, std::ios::binary) << text;
    std::vector<BoardStyle> styles;
    try {
        styles = LoadBoardStyles(file);
    } catch (...) {
        std::filesystem::remove(file);
        throw;
    }
    std::filesystem::remove(file);
    auto patterns = std::make_shared<PlankPatternCache>();
    std::string problem;
    for (const BoardStyle& style : styles) {
        SkinArt art(style, shapes, patterns);
        for (size_t i = 0; i < shapes->shapes.size(); ++i)
            for (const MeshPtr& picture : art.PlankPictures(i))
                if (!picture) problem += style.id + ": no picture for shape " + std::to_string(i) + "\n";
    }
    return problem;
}

}  // namespace detail

inline ContentFileOutcome RunContentFile(std::string_view input) {
    ContentFileOutcome outcome;
    const auto newline = input.find('\n');
    outcome.reader = std::string(input.substr(0, newline));
    const std::string_view text =
        newline == std::string_view::npos ? std::string_view() : input.substr(newline + 1);
    const std::string file = "fuzz/" + outcome.reader + ".json";
    outcome.known = true;
    try {
        if (outcome.reader == "shapes") {
            const PlankShapeDatabase shapes = ReadPlankShapes(text, file);
            outcome.roundTrip =
                ReadPlankShapes(PlankShapesToJson(shapes).dump(), file).shapes == shapes.shapes;
        } else if (outcome.reader == "game_data") {
            const GameData data = ReadGameData(text, file);
            const std::filesystem::path boosters = DefaultContentDir() / "powerups.json";
            outcome.problem =
                detail::PlayAmounts(ReadPUDatabase(ReadContentFile(boosters), boosters.string()), data);
        } else if (outcome.reader == "lives") {
            (void)ReadingContentFile(file, [&] { return ReadLivesData(text, file); });
        } else if (outcome.reader == "map") {
            (void)ReadingContentFile(file, [&] { return ReadMapData(text, file); });
        } else if (outcome.reader == "publisher") {
            (void)ReadPublisherConfig(text, file);
        } else if (outcome.reader == "store") {
            (void)ReadSkinStoreDatabase(std::string(text), file);
        } else if (outcome.reader == "powerups") {
            outcome.problem = detail::PlayAmounts(ReadPUDatabase(text, file), GameData{});
        } else if (outcome.reader == "strings") {
            outcome.problem = detail::FillTexts(ReadStringTable(text, file));
        } else if (outcome.reader == "skins") {
            outcome.problem = detail::DrawSkins(text);
        } else {
            outcome.known = false;
            return outcome;
        }
        outcome.loaded = true;
        outcome.played = outcome.problem.empty();
    } catch (const TextTableError& error) {
        outcome.error = error.what();
    } catch (const ContentError& error) {
        outcome.error = error.what();
    } catch (const PublisherConfigError& error) {
        outcome.error = error.what();
    }
    return outcome;
}

}  // namespace pinfall::fuzz
