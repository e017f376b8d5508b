/*
 * Checks that each button of the quit popup reports through the right event, with one popup
 * serving all the cases in turn. The fixture's subscribers just count the answers, so the test has
 * to call Hide itself, which takes the popup off the controller's count.
 */
#include "game/lives/UILevelQuitPopUp.h"

#include "LivesUiFixture.h"
#include "framework/ui/Button.h"

namespace pinfall {
namespace {

using lives_test::LivesUiTest;

class UILevelQuitPopUpTest : public LivesUiTest {
protected:
    void SetUp() override {
        LivesUiTest::SetUp();
        GameObject::Create("Pages")->AddComponent<UIController>();
        popup = BuildLevelQuitPopUp(menu);
        popup->OnCancelExitEvent.Add([this] { ++cancels; });
        popup->OnConfirmExitEvent.Add([this] { ++confirms; });
    }

    UILevelQuitPopUp* popup = nullptr;
    int cancels = 0, confirms = 0;
};

TEST_F(UILevelQuitPopUpTest, ReportsTheAnswerAndCloses) {
    struct Case {
        const char* name;
        // A member pointer, so that the table can name the buttons and the loop picks them from
        // the popup built in SetUp.
        Button* UILevelQuitPopUp::*button;
        int cancels, confirms;
    };
    const Case cases[] = {
        {"small close", &UILevelQuitPopUp::closeSmallButton, 1, 0},
        {"big close", &UILevelQuitPopUp::closeBigButton, 1, 0},
        {"confirm", &UILevelQuitPopUp::confirmButton, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The counters and the sound log live on across the cases, so both are cleared to let each
        // case expect its own numbers.
        cancels = confirms = 0;
        engine.nullAudio().played.clear();
        popup->Show();
        EXPECT_TRUE(popup->IsOpened());
        EXPECT_EQ(UIController::OpenedPopupsCount(), 1);
        Frames(0.3f);
        Tap(popup->*c.button);
        EXPECT_EQ(cancels, c.cancels);
        EXPECT_EQ(confirms, c.confirms);
        EXPECT_FALSE(popup->IsOpened());
        EXPECT_EQ(engine.nullAudio().CountOf(AudioService::Clips().buttonSound.name), 1);
        // Closing itself is left to the subscriber's Hide, which reports it.
        EXPECT_EQ(UIController::OpenedPopupsCount(), 1);
        popup->Hide();
        EXPECT_EQ(UIController::OpenedPopupsCount(), 0);
    }
    // The life itself is the pause page's business.
    EXPECT_EQ(LivesSystem::Lives(), 5);
}

}  // namespace
}  // namespace pinfall
