/*
 * Sets up a fixed scene of lives displays whose content does not depend on the lives service.
 * BuildLivesDemo makes a root and a sky, sees that the add-lives panel exists, then places the
 * displays the state asks for and hands them, with prepared statuses, to a driver component on the
 * root. In each LateUpdate the driver pushes those statuses into the displays, over whatever they
 * took from LivesSystem earlier in the frame. The panel and the quit pop-up are also opened by the
 * driver, not during building.
 */
#include "game/lives/LivesDemo.h"

#include <utility>
#include <vector>

#include "framework/pages/UIController.h"
#include "framework/ui/Canvas.h"
#include "framework/ui/Image.h"
#include "framework/ui/RectTransform.h"
#include "framework/ui/UIStyle.h"
#include "game/lives/LivesIndicator.h"
#include "game/lives/LivesStatus.h"
#include "game/lives/UIAddLivesPanel.h"
#include "game/lives/UILevelQuitPopUp.h"

namespace pinfall {

namespace {

LivesStatus DemoStatus(LivesDemoState state) {
    LivesStatus s;
    switch (state) {
        case LivesDemoState::Pending:
        case LivesDemoState::AddLivesPanel:
            s.SetLives(3);
            s.SetNewLifeTimerState(true);
            // Negative because NewLifeTime is now minus the due date: 754 s before it is -754 s,
            // which the displays print as 12:34.
            s.SetNewLifeTime(-TimeSpan::FromSeconds(12 * 60 + 34));
            break;
        case LivesDemoState::Infinite:
            s.SetLives(5);
            s.SetInfiniteModeState(true);
            s.SetInfiniteModeTime(TimeSpan::FromSeconds(3600 + 25 * 60));
            break;
        // Both mode flags stay off, and that alone makes an indicator show the full mark; it does
        // not compare the 5 with a maximum.
        default:
            s.SetLives(5);
            break;
    }
    return s;
}

// Feeds the fixed statuses after everything else has run this frame.
class LivesDemoDriver : public Component {
public:
    std::vector<std::pair<LivesIndicator*, LivesStatus>> indicators;
    UIAddLivesPanel* panel = nullptr;
    LivesStatus panelStatus;
    bool openPanel = false;
    UILevelQuitPopUp* quit = nullptr;

protected:
    void LateUpdate() override {
        for (auto& [indicator, status] : indicators) indicator->OnStatusChanged(status);
        if (panel) panel->OnStatusChanged(panelStatus);
        if (openPanel) {
            // Cleared before the call, so the panel opens once and stays closed if it is
            // dismissed.
            openPanel = false;
            UIAddLivesPanel::Show(nullptr);
        }
        // Unlike the panel, the pop-up has no one-time flag: once closed, it is shown again by the
        // next LateUpdate.
        if (quit && !quit->IsOpened()) quit->Show();
    }
};

}  // namespace

GameObject* BuildLivesDemo(GameObject* parent, int stateValue) {
    using namespace ui_style;
    // The range is checked before the cast: -1 or 6 gives Full. The upper bound has to grow with
    // the enum.
    const auto state =
        stateValue >= 0 && stateValue <= 5 ? static_cast<LivesDemoState>(stateValue) : LivesDemoState::Full;

    GameObject* root;
    if (!parent || !parent->GetComponentInParent<Canvas>()) {
        root = MakeCanvas(parent, "Lives Demo")->gameObject();
    } else {
        RectTransform* rt = CreateUIObject("Lives Demo", parent);
        rt->Stretch();
        root = rt->gameObject();
    }

    // The game's calm sky behind everything.
    Image* sky = MakeImage(root, "Sky", {10, 10}, Color::White(), ImageShape::Mesh);
    sky->rectTransform()->Stretch();
    sky->mesh = std::make_shared<const Mesh>(
        shapes::GradientRect(3000, 5000, 0, Color::FromHex("#3B6FB6"), Color::FromHex("#6FA8DC")));
    sky->raycastTarget = false;

    // The add-lives panel needs a page controller; the host's game scene has one already.
    UIAddLivesPanel* panel = UIController::GetPage<UIAddLivesPanel>();
    // Done before any indicator is placed, because LivesIndicator::Start asks whether the panel
    // exists when it decides to offer the add button. A controller that is already there gets the
    // panel; one is created under the root only if there is none.
    if (!panel) {
        UIController* controller = UIController::Instance();
        if (!controller) {
            RectTransform* pages = CreateUIObject("Pages", root);
            pages->Stretch();
            controller = pages->gameObject()->AddComponent<UIController>();
        }
        panel = BuildAddLivesPanel(controller->gameObject());
        controller->Init();
        controller->AddPage(panel);
        controller->InitPages();
    }

    auto* driver = root->AddComponent<LivesDemoDriver>();
    auto place = [&](LivesDemoState shown, Vec2 at) {
        LivesIndicator* indicator = BuildLivesIndicator(root);
        // Larger than on the menu, so the pictures show the details.
        indicator->transform()->SetLocalScale({1.5f, 1.5f, 1});
        auto* rt = indicator->gameObject()->GetComponent<RectTransform>();
        rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        rt->SetAnchoredPosition(at);
        driver->indicators.emplace_back(indicator, DemoStatus(shown));
        // Children of the demo draw after the page controller, so keep the pages on top.
        UIController* controller = UIController::Instance();
        // A controller outside this root belongs to the host scene, so its place among its
        // siblings is left alone.
        if (controller && controller->gameObject()->parent() == root)
            controller->transform()->SetAsLastSibling();
    };

    switch (state) {
        case LivesDemoState::All:
            // An indicator is 124 × 1.5 = 186 units high, so steps of 420 leave 234 between
            // neighbours.
            place(LivesDemoState::Full, {0, 420});
            place(LivesDemoState::Pending, {0, 0});
            place(LivesDemoState::Infinite, {0, -420});
            break;
        case LivesDemoState::AddLivesPanel:
            place(LivesDemoState::Pending, {0, 760});
            // The driver's panel is set for this state only; in the others the panel is neither
            // fed nor opened.
            driver->panel = panel;
            driver->panelStatus = DemoStatus(state);
            driver->openPanel = true;
            break;
        case LivesDemoState::QuitPopUp:
            driver->quit = BuildLevelQuitPopUp(root);
            break;
        default:
            place(state, {0, 0});
            break;
    }
    return root;
}

}  // namespace pinfall
