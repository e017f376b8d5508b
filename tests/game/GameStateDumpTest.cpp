// The state dump a tool reads at exit (--dump-state): what the player has on screen and in the save.
#include "game/GameStateDump.h"

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "framework/pages/UIController.h"
#include "framework/text/Localization.h"
#include "framework/ui/Button.h"
#include "game/lives/UILevelQuitPopUp.h"
#include "game/ui/UIGame.h"
#include "game/ui/UIPause.h"
#include "support/game/ResultPagesHarness.h"

using namespace pinfall;
using Json = nlohmann::ordered_json;

// Pause and then quit are tapped so that two windows lie over the game. UIPause appears in both
// lists, as a page and as a popup, and each list names the topmost entry first.
TEST(GameStateDumpTest, PausedLevelWithItsQuitQuestionShowsPagesTopFirstAndTheRunState) {
    ResultPagesHarness h;
    h.Tap(h.inGame->pauseButton);
    h.Step(0.4f);
    h.Tap(h.pause->quitButton);
    ASSERT_TRUE(h.pause->levelQuitPopUp->IsOpened());

    // Since the dump is const, nlohmann's operator[] requires the key to exist: a part with
    // nothing to report has to be there as null, not left out.
    const Json dump = GameStateDump().Collect();
    EXPECT_EQ(dump["scene"], "Game");
    EXPECT_EQ(dump["pages"], Json::array({"UIPause", "UIGame"}));
    EXPECT_EQ(dump["popups"], Json::array({"UILevelQuitPopUp", "UIPause"}));
    EXPECT_EQ(dump["level"]["loaded"], true);
    EXPECT_EQ(dump["level"]["displayedIndex"], 0);
    EXPECT_EQ(dump["level"]["databaseIndex"], 0);
    EXPECT_EQ(dump["level"]["stage"], 0);
    EXPECT_EQ(dump["lives"]["count"], 5);
    EXPECT_EQ(dump["lives"]["locked"], true) << "the level in play holds a life";
    EXPECT_TRUE(dump["lives"]["nextLifeSeconds"].is_null()) << "no life is pending";
    EXPECT_EQ(dump["coins"], 0);
    EXPECT_EQ(dump["skins"]["Planks Skins"], "classic");
    EXPECT_EQ(dump["language"], "zh-Hans");
    EXPECT_TRUE(dump["skinStore"].is_null()) << "this scene has no store";
    const std::vector<std::string> keys{"scene",     "pages",    "popups",  "level",     "lives",
                                        "coins",     "boosters", "hints",   "tutorials", "skins",
                                        "skinStore", "language", "settings"};
    // An ordered_json iterates in insertion order, where the plain json type would sort its keys.
    // Comparing whole lists also catches an extra or a missing field.
    std::vector<std::string> order;
    for (const auto& item : dump.items()) order.push_back(item.key());
    EXPECT_EQ(order, keys) << "the fields keep the order they were added in";

    // Confirming leaves the level: the life is spent and its regeneration starts.
    h.Tap(h.pause->levelQuitPopUp->confirmButton);
    // The second gives both popups time to close before the list is read. The life held by the
    // level is gone, 5 to 4, and the wait for the next one is a number where it was null.
    h.Step(1.0f);
    const Json after = GameStateDump().Collect();
    EXPECT_EQ(after["popups"], Json::array());
    EXPECT_EQ(after["lives"]["count"], 4);
    EXPECT_GT(after["lives"]["nextLifeSeconds"].get<double>(), 0);
}

TEST(GameStateDumpTest, WithoutAGameEveryPartSaysItIsNotRunningAndAddedFieldsReplaceByName) {
    // With a bare engine the list of pages is an empty array and the game's parts are null, while
    // scene and language still have values.
    Engine engine;
    const Json dump = GameStateDump().Collect();
    EXPECT_EQ(dump["scene"], "Empty");
    EXPECT_EQ(dump["pages"], Json::array());
    EXPECT_TRUE(dump["level"].is_null());
    EXPECT_TRUE(dump["lives"].is_null());
    EXPECT_TRUE(dump["coins"].is_null());
    EXPECT_EQ(dump["language"], "en");

    StateDump extended = GameStateDump();
    // Both names are in the dump already, so each Add swaps the function behind an existing field.
    // Had scene been appended instead, it would no longer come first.
    extended.Add("boosters", [] { return Json{{"DestroyPlank", 2}}; }).Add("scene", [] { return Json("x"); });
    const Json more = extended.Collect();
    EXPECT_EQ(more["boosters"]["DestroyPlank"], 2);
    EXPECT_EQ(more["scene"], "x");
    EXPECT_EQ(more.begin().key(), "scene") << "a replaced field keeps its place";
}
