// The store opened from the menu of the booted game draws its large preview on the board of the
// level the play button starts, in the skin tapped.
#include <gtest/gtest.h>

#include <fstream>

#include "framework/pages/UIController.h"
#include "game/data/LevelDatabase.h"
#include "game/flow/LevelController.h"
#include "game/skins/SkinPreview.h"
#include "game/skins/SkinStoreController.h"
#include "game/skins/UISkinStore.h"
#include "support/game/GameBootHarness.h"

using namespace pinfall;

TEST(StorePreviewTest, TheLargePreviewIsTheNextLevelsBoardInTheTappedSkin) {
    GameBootHarness h;
    // The temporary stream is closed at the end of this statement, so the save is on disk before
    // Boot runs. Index 36 is the value GetLevel is asked for below, so the menu and the check mean
    // the same level.
    std::ofstream(h.savePath()) << R"({"format": 1, "records": {"TUTORIAL:FirstLevel": {"isFinished": true},
        "level": {"MaxReachedLevelIndex": 36, "RealLevelIndex": 36, "DisplayLevelIndex": 36}}})";
    ASSERT_TRUE(h.Boot());
    h.Step(0.6f);
    ASSERT_TRUE(h.Tap("Skins Store Button"));
    h.Step(1.0f);
    UISkinStore* store = UIController::GetPage<UISkinStore>();
    ASSERT_TRUE(UIController::IsDisplayed(store));
    // A null stage stands for the sample board, so this has to be asserted before the pointer is
    // used.
    const StageData* shown = store->previewImage->Stage();
    ASSERT_NE(shown, nullptr) << "the sample board, not the next level's";
    const StageData& next = LevelController::Database()->GetLevel(36)->stages.front();
    EXPECT_EQ(shown->holePositions, next.holePositions);
    // Planks are compared by number alone; the hole positions are what tie the preview to this
    // level.
    EXPECT_EQ(shown->planksData.size(), next.planksData.size());

    ASSERT_TRUE(h.Tap("Skin board.night"));
    EXPECT_NE(store->previewImage->skin(), nullptr);
    EXPECT_EQ(store->PreviewedProductContainer->ProductData->uniqueId, "board.night");
    // Stage() is read again here instead of reusing the earlier pointer, so a board swapped by the
    // skin tap would be noticed.
    EXPECT_EQ(store->previewImage->Stage()->holePositions, next.holePositions) << "the same board, new skin";
}
