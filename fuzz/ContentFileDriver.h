#pragma once
// One content file other than a level through its reader, as the fuzz target fuzz_content_file and
// the replay test tests/game/ContentFileFuzzTest.cpp run it. The first line names the reader:
//
//   shapes | game_data | lives | map | publisher | store | powerups
//
// and the rest is the file's text. A reader either returns its record or throws its content error
// (ContentError, PublisherConfigError for the publisher parameters); anything else leaving this
// function is a crash. Plank shapes that load are also written and read back, and must come back
// the same.
#include <string>
#include <string_view>

#include "game/data/ContentLoader.h"
#include "game/lives/LivesData.h"
#include "game/map/MapData.h"
#include "game/skins/SkinStoreDatabase.h"
#include "publisher/PublisherConfig.h"

namespace pinfall::fuzz {

struct ContentFileOutcome {
    std::string reader;     // the first line
    bool known = false;     // it names a reader
    bool loaded = false;    // the reader returned a record
    std::string error;      // else its error's message
    bool roundTrip = true;  // plank shapes read back the same from what the writer wrote
};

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
            (void)ReadGameData(text, file);
        } else if (outcome.reader == "lives") {
            (void)ReadingContentFile(file, [&] { return ReadLivesData(text, file); });
        } else if (outcome.reader == "map") {
            (void)ReadingContentFile(file, [&] { return ReadMapData(text, file); });
        } else if (outcome.reader == "publisher") {
            (void)ReadPublisherConfig(text, file);
        } else if (outcome.reader == "store") {
            (void)ReadSkinStoreDatabase(std::string(text), file);
        } else if (outcome.reader == "powerups") {
            (void)ReadPUDatabase(text, file);
        } else {
            outcome.known = false;
            return outcome;
        }
        outcome.loaded = true;
    } catch (const ContentError& error) {
        outcome.error = error.what();
    } catch (const PublisherConfigError& error) {
        outcome.error = error.what();
    }
    return outcome;
}

}  // namespace pinfall::fuzz
