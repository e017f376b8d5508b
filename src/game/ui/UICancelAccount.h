#pragma once
// The account-cancellation page, opened from the settings page. It asks once more; confirming wipes
// every bit of local data and starts the game again from the boot scene, as on a first launch:
//   1. every engine preference (volumes, vibration, language, camera fit),
//   2. the save file (levels, lives, boosters, skins, tutorials, coins),
//   3. the static state of every module that registered for it ("registered: N" in the log),
//   4. the module initializer's object ("Initializer", or "Initializer(Clone)"),
//   5. then the scene "Init" loads at the end of the frame; the boot scene creates the modules anew.
// Nothing is sent to the channel SDK: the cancellation is local. The page takes the settings
// page's place while it asks; cancel closes it and brings the settings page back.
//
// Built like the settings page (a panel over a dimmed background sized from its visible rows); it
// counts as a popup window while it is open. Owned by the page controller's object.
#include "framework/pages/UIController.h"
#include "game/ui/UISettings.h"

namespace pinfall {

class UICancelAccount : public UISettingsPanelPage, public IPopupWindow {
public:
    static constexpr const char* INIT_SCENE_NAME = "Init";
    static constexpr const char* INITIALIZER_NAME = "Initializer";
    static constexpr const char* INITIALIZER_CLONE_NAME = "Initializer(Clone)";

    Button* confirmButton = nullptr;
    Button* cancelButton = nullptr;
    Button* BackButton() const override { return cancelButton; }

    bool IsOpened() const override { return isOpened_; }

    void Init() override;
    void PlayShowAnimation() override;
    void OnConfirmButtonClicked();
    void OnCancelButtonClicked();

protected:
    void OnShown() override;
    void OnHidden() override;
    void OnDestroy() override;

private:
    bool isOpened_ = false;
    bool confirmed_ = false;
};

// Builds the page (inactive canvas, sort order 42, over the settings page) under the page
// controller's object.
UICancelAccount* BuildUICancelAccount(GameObject* uiControllerObject);

}  // namespace pinfall
