/*
 * Builds the complete, failed and pause pages, and a demo that shows one of them, the quit
 * question or the replay offer with fixed values. The demo lays down a backdrop, finds or creates
 * a page controller, builds the pages under it and registers them. Nothing opens during the build:
 * a driver component opens the chosen page in its first Update, after InitPages has run, and then
 * rewrites the lives display in each LateUpdate.
 */
#include "game/ui/ResultPages.h"

#include "framework/pages/UIController.h"
#include "framework/ui/Button.h"
#include "framework/ui/Canvas.h"
#include "framework/ui/Image.h"
#include "framework/ui/RectTransform.h"
#include "framework/ui/Text.h"
#include "framework/ui/UICurrencyPanel.h"
#include "framework/ui/UIStyle.h"
#include "game/lives/LivesIndicator.h"
#include "game/lives/LivesStatus.h"
#include "game/lives/UILevelQuitPopUp.h"
#include "game/ui/ReplayPopupBehavior.h"
#include "game/ui/UIComplete.h"
#include "game/ui/UIGame.h"
#include "game/ui/UIGameOver.h"
#include "game/ui/UIPause.h"

namespace pinfall {

ResultPages BuildResultPages(GameObject* uiControllerObject) {
    ResultPages pages;
    pages.complete = BuildUIComplete(uiControllerObject);
    pages.gameOver = BuildUIGameOver(uiControllerObject);
    pages.pause = BuildUIPause(uiControllerObject);
    // The search includes inactive objects, so an in-game page that is switched off is still
    // found. The handler looks the pause page up by type when it runs and holds no pointer to it.
    if (auto* game = uiControllerObject->GetComponentInChildren<UIGame>(true))
        game->openPause = [] { UIController::ShowPage<UIPause>(); };
    return pages;
}

// ---------------------------------------------------------------- showcase

namespace {

// Opens the chosen page on the first frame and keeps the displays on fixed values.
class ResultPagesDemoDriver : public Component {
public:
    ResultPagesDemo which = ResultPagesDemo::Complete;
    ResultPages pages;
    ReplayPopupBehavior* replay = nullptr;

protected:
    void Update() override {
        // The driver's fields are filled after AddComponent and the pages are initialised later
        // still, so opening waits for the first frame.
        if (!started_) {
            started_ = true;
            Open();
        }
    }
    void LateUpdate() override {
        if (pages.gameOver && pages.gameOver->livesIndicator) {
            // Rewritten after each frame's Update, so that a status pushed in the meantime doesn't
            // stay on screen: 3 lives and 12 × 60 + 34 = 754 seconds, that is 12:34, passed as a
            // negative span.
            LivesStatus status;
            status.SetLives(3);
            status.SetNewLifeTimerState(true);
            status.SetNewLifeTime(-TimeSpan::FromSeconds(12 * 60 + 34));
            pages.gameOver->livesIndicator->OnStatusChanged(status);
        }
    }

private:
    void Open() {
        switch (which) {
            case ResultPagesDemo::GameOver:
                UIController::ShowPage(pages.gameOver);
                break;
            case ResultPagesDemo::Pause:
                UIController::ShowPage(pages.pause);
                break;
            case ResultPagesDemo::QuitConfirm:
                UIController::ShowPage(pages.pause);
                if (pages.pause->levelQuitPopUp) pages.pause->levelQuitPopUp->Show();
                break;
            case ResultPagesDemo::ReplayOffer:
                // The demo sets replay for this choice alone, so other cases must not use it. The
                // price is written after Show, which fills in the cost from the game data and
                // would replace it.
                replay->Show();
                if (replay->coinsText) replay->coinsText->SetText("100");
                break;
            default: {
                UIComplete* c = pages.complete;
                // The page is shown first, so that the fixed values below are laid over whatever
                // opening it sets.
                UIController::ShowPage(c);
                // The settled page: the reward counted, the coins landed, every button offered.
                c->ShowRewardLabel(50, true, 0);
                for (Button* b : {c->multiplyRewardButton, c->homeButton, c->nextLevelButton})
                    b->SetInteractable(true);
                c->multiplyRewardButtonFade.Show(0, 0, true);
                c->homeButtonScaleAnimation.Show(1.05f, 0.25f, 0, true);
                c->nextLevelButtonScaleAnimation.Show(1.05f, 0.25f, 0, true);
                if (c->coinsPanelUI) c->coinsPanelUI->SetAmount(1250);
                break;
            }
        }
    }
    bool started_ = false;
};

// A stand-in for the level behind the pages: the sky and a wooden board with planks, with the level
// label of the in-game page when that page stays open below.
void BuildBackdrop(GameObject* parent, bool inGame) {
    using namespace ui_style;
    Canvas* canvas = MakeCanvas(parent, "Backdrop", 0);
    GameObject* b = canvas->gameObject();
    Image* sky = MakeImage(b, "Sky", {10, 10}, Color::FromHex("#4F86C6"));
    sky->rectTransform()->Stretch();
    Image* board = MakeImage(b, "Board", {840, 1000}, Color::FromHex("#E8C89A"), ImageShape::RoundedRect, 60);
    board->rectTransform()->SetAnchoredPosition({0, 60});
    const Color planks[] = {Color::FromHex("#F94144"), Color::FromHex("#F9C74F"), Color::FromHex("#43AA8B"),
                            Color::FromHex("#9B5DE5")};
    // The planks step down by 190 from y = 300 (300, 110, −80, −270). Even ones sit 60 to the
    // left, turned by −10 degrees, odd ones 60 to the right, turned by 12. The count has to match
    // the colour array.
    for (int i = 0; i < 4; ++i) {
        Image* plank =
            MakeImage(board->gameObject(), "Plank", {560, 110}, planks[i], ImageShape::RoundedRect, 55);
        plank->rectTransform()->SetAnchoredPosition({i % 2 ? 60.0f : -60.0f, 300.0f - 190.0f * i});
        plank->transform()->SetLocalEulerAngles({0, 0, i % 2 ? 12.0f : -10.0f});
    }
    if (!inGame) return;
    Text* level = MakeText(b, TextId(UILevelNumberText::LEVEL_LABEL, {"12"}), 96, {600, 140});
    // Anchored to the middle of the top edge, the label keeps its 120-unit distance from the top
    // on a screen of any height.
    level->rectTransform()->SetAnchors({0.5f, 1}, {0.5f, 1});
    level->rectTransform()->SetAnchoredPosition({0, -120});
}

}  // namespace

GameObject* BuildResultPagesDemo(GameObject* parent, int which) {
    // The range is checked before the cast: −1 or 7 becomes Complete. 4 is QuitConfirm, the last
    // value, so adding a page to the enum means raising this bound.
    const auto page =
        which >= 0 && which <= 4 ? static_cast<ResultPagesDemo>(which) : ResultPagesDemo::Complete;
    GameObject* root = GameObject::Create("Result Pages Demo", parent);
    BuildBackdrop(root, page != ResultPagesDemo::Complete && page != ResultPagesDemo::GameOver);

    UIController* controller = UIController::Instance();
    // Remembered here because controller is reassigned below, while the registration step still
    // needs to know which case it was.
    const bool ownController = controller == nullptr;
    if (ownController) {
        GameObject* pagesObject = GameObject::Create("Demo Pages", root);
        controller = pagesObject->AddComponent<UIController>();
        controller->GetComponent<Canvas>()->sortOrder = 10;
    }
    GameObject* pagesParent = controller->gameObject();

    auto* driver = root->AddComponent<ResultPagesDemoDriver>();
    driver->which = page;
    driver->pages = BuildResultPages(pagesParent);
    if (page == ResultPagesDemo::ReplayOffer) {
        // Stands in for the in-game page's canvas; the offer's own canvas sorts at 30, above the
        // 10 given here.
        Canvas* inGame = ui_style::MakeCanvas(root, "In-Game Stand-In", 10);
        driver->replay = BuildReplayPopup(inGame->gameObject());
    }
    // A controller created here registers the pages in Init, so they have to be built before it.
    // One already in the scene is handed the new pages one by one. Both ways end in InitPages.
    if (ownController) {
        controller->Init();
    } else {
        controller->AddPage(driver->pages.complete);
        controller->AddPage(driver->pages.gameOver);
        controller->AddPage(driver->pages.pause);
    }
    controller->InitPages();
    return root;
}

}  // namespace pinfall
