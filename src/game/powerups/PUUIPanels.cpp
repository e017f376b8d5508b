/*
 * Shows, drives and builds two booster popups, one selling a pack and one introducing new
 * boosters. The builders at the end create the object trees, fill the panels' public fields, hook
 * up the buttons and leave both roots hidden. Show then fills the widgets from a PUSettings,
 * activates the root, pops the card in and reports the window to UIController. Button presses go
 * on to PUController, which does the buying, adding and unlocking, while the panels decide when to
 * close. Whether a panel is open is read from its root's active flag, so hiding the root and
 * reporting the close belong together.
 */
#include "game/powerups/PUUIPanels.h"

#include <algorithm>
#include <cctype>
#include <string>

#include <fmt/format.h>

#include "framework/services/AudioService.h"
#include "framework/services/CurrencyStore.h"
#include "framework/text/Localization.h"
#include "framework/ui/Button.h"
#include "framework/ui/Canvas.h"
#include "framework/ui/Image.h"
#include "framework/ui/RectTransform.h"
#include "framework/ui/SafeArea.h"
#include "framework/ui/Text.h"
#include "framework/ui/UICurrencyPanel.h"
#include "framework/ui/UIStyle.h"
#include "framework/ui/VideoButton.h"
#include "game/powerups/PUArt.h"
#include "game/powerups/PUController.h"
#include "game/powerups/PUSettings.h"
#include "game/ui/ResultPagesArt.h"
#include "publisher/AdSDK.h"

namespace pinfall {

namespace {

// Side of the round booster picture in canvas units. The icon and the amount pill are placed as
// fractions of it: the icon is 260 * 0.58 = 150.8 wide.
constexpr float kPreview = 260;

// The panels' pop-in: the card grows out of 0.85 with a small overshoot.
TweenCase PopIn(RectTransform* card) {
    // Resetting the scale here makes each pop-in start alike, wherever an earlier killed tween
    // left the card. Without a card the caller gets an empty tween case.
    if (!card) return {};
    card->transform()->SetLocalScale({0.85f, 0.85f, 1});
    return Tween::DoScale(card->transform(), 1.0f, 0.25f).SetEasing(Ease::BackOut);
}

// The preview is the face of a round picture: its "Icon" child shows the booster, the darker rim
// below it is its parent.
void ShowPreview(Image* preview, const PUSettings& settings) {
    if (!preview) return;
    preview->SetColor(settings.backgroundColor);
    // The icon is found by the child name "Icon" given in Preview(), so renaming it there would
    // leave the old mesh on show. The mesh is built for the width of the icon's own rect.
    if (GameObject* icon = preview->gameObject()->FindChild("Icon"))
        if (auto* img = icon->GetComponent<Image>())
            img->mesh = pu_art::IconMesh(settings.icon, img->rectTransform()->size().x);
    // Uses the same 0.72 factor as Preview(), and relies on the face being a direct child of the
    // rim.
    if (GameObject* rim = preview->gameObject()->parent())
        if (auto* img = rim->GetComponent<Image>()) img->SetColor(settings.backgroundColor.Scaled(0.72f));
}

// Works on a copy of the type name. The unsigned char parameter matters, because std::tolower is
// undefined for negative char values.
std::string LowerName(PUType type) {
    std::string name(PUTypeName(type));
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    return name;
}

}  // namespace

// Builds the translation key from the type: a type name of "Freeze" would give
// "booster.freeze.name". The result is finished text, so titles set from it are filled again on
// each Show or page.
std::string PUName(const PUSettings& settings) {
    return Tr("booster." + LowerName(settings.type) + ".name");
}

// ---------------------------------------------------------------- purchase panel

void PUUIPurchasePanel::Awake() {
    // These hooks take effect only when the fields are set before waking. BuildPurchasePanel sets
    // them later and adds the same listeners itself; if both ran, one press would buy twice.
    if (smallCloseButton) smallCloseButton->AddListener([this] { ClosePurchasePUPanel(); });
    if (bigCloseButton) bigCloseButton->AddListener([this] { ClosePurchasePUPanel(); });
    if (purchaseButton) purchaseButton->AddListener([this] { PurchasePUButton(); });
    if (purchaseRVButton) purchaseRVButton->AddListener([this] { PurchaseRVButton(); });
}

PUUIPurchasePanel::~PUUIPurchasePanel() {
    *alive_ = false;
    // The listener added in Init captures this, so it must go before the panel does. An id of 0
    // means Init never subscribed, and the store is checked because it may be gone first.
    if (coinsSubscription_ && CurrencyStore::Instance()) CurrencyStore::Changed().Remove(coinsSubscription_);
    // Sent whether or not the panel was open, so that destroying an open panel does not leave its
    // pointer registered.
    UIController::OnPopupWindowClosed(this);
}

bool PUUIPurchasePanel::IsOpened() const {
    return powerUpPurchasePanel && powerUpPurchasePanel->activeSelf();
}

void PUUIPurchasePanel::Init() {
    if (safeAreaTransform) SafeArea::Register(safeAreaTransform);
    // The id check makes a repeated Init harmless: a second subscription would overwrite the first
    // id, which could then no longer be removed.
    if (currencyPanel && CurrencyStore::Instance() && !coinsSubscription_) {
        coinsSubscription_ = CurrencyStore::Changed().Add(
            [this](CurrencyType, int amount, int diff) { currencyPanel->OnCurrencyChanged(amount, diff); });
    }
}

void PUUIPurchasePanel::Show(PUSettings* settings) {
    if (!settings) return;
    settings_ = settings;
    // The subscription reports only changes, so the balance at opening has to be read here.
    if (currencyPanel) currencyPanel->SetAmount(CurrencyStore::Get(settings->currencyType));
    if (powerUpPurchasePanel) powerUpPurchasePanel->SetActive(true);
    ShowPreview(powerUpPurchasePreview, *settings);
    if (powerUpPurchaseTitleText) powerUpPurchaseTitleText->SetText(PUName(*settings));
    if (powerUpPurchaseDescriptionText) powerUpPurchaseDescriptionText->SetLocalized(settings->description);
    if (powerUpPurchasePriceText) powerUpPurchasePriceText->SetText(fmt::format("{}", settings->price));
    if (powerUpPurchaseAmountText)
        powerUpPurchaseAmountText->SetLocalized("booster.amount",
                                                {fmt::format("{}", settings->purchaseAmount)});
    // Coins are the only currency: the icon is the coin drawn on the button.
    const bool video = settings->purchaseOption == PUSettings::PurchaseType::RewardedVideo;
    // Both buttons sit in the same place on the card, so exactly one of them may be active.
    if (purchaseButton) purchaseButton->gameObject()->SetActive(!video);
    if (purchaseRVButton) {
        purchaseRVButton->gameObject()->SetActive(video);
        if (auto* v = purchaseRVButton->GetComponent<VideoButton>())
            v->SetAvailable(AdSDK::VideosAvailable());
    }
    // The old tween is stopped first, otherwise reopening quickly would leave two tweens driving
    // the same card's scale.
    showCase_.Kill();
    showCase_ = PopIn(card);
    UIController::OnPopupWindowOpened(this);
}

// Closes only if PUController accepts the purchase. The click sounds either way, and settings_ is
// still null before the first Show.
void PUUIPurchasePanel::PurchasePUButton() {
    AudioService::PlaySound(AudioService::Clips().buttonSound, 1, 1);
    if (settings_ && PUController::PurchasePowerUp(settings_->type)) ClosePurchasePUPanel();
}

void PUUIPurchasePanel::PurchaseRVButton() {
    AudioService::PlaySound(AudioService::Clips().buttonSound, 1, 1);
    AdSDK* ads = AdSDK::Instance();
    if (!ads || !settings_) return;  // no advert service: nothing happens, the panel stays open
    std::weak_ptr<bool> alive = alive_;
    // Remembers which booster was on offer when the video began, since the panel may be closed and
    // shown again for another one before the report arrives.
    PUSettings* offered = settings_;
    // The video pays while the panel still offers that booster; closed, it pays nothing.
    ads->ShowRewardAd([] {}, [] {}, [](const std::string&) {},
                      [this](const RewardAdCloseData& data) { OnRewardAdClosed(data); },
                      [this, alive, offered] {
                          // The order of the tests matters: the flag, held only weakly, must prove
                          // the panel exists before IsOpened() and settings_ touch it. IsOpened()
                          // is needed too, as closing does not clear settings_.
                          auto a = alive.lock();
                          return a && *a && IsOpened() && settings_ == offered;
                      });
}

void PUUIPurchasePanel::OnRewardAdClosed(const RewardAdCloseData& data) {
    // A video that was not watched to the end returns here, with no reward and the panel still
    // open.
    if (!data.isEnded || !settings_) return;
    PUController::AddPowerUp(settings_->type, settings_->purchaseAmount);
    ClosePurchasePUPanel();
}

// The common way out for both close buttons, a successful purchase and a paid video. settings_
// keeps the last booster until the next Show.
void PUUIPurchasePanel::ClosePurchasePUPanel() {
    showCase_.Kill();
    if (powerUpPurchasePanel) powerUpPurchasePanel->SetActive(false);
    UIController::OnPopupWindowClosed(this);
}

// ---------------------------------------------------------------- unlock panel

void PUUIUnlockPanel::Awake() {
    if (closeButton) closeButton->AddListener([this] { ClosePanel(); });
}

PUUIUnlockPanel::~PUUIUnlockPanel() {
    UIController::OnPopupWindowClosed(this);
}

bool PUUIUnlockPanel::IsOpened() const {
    return powerUpPanel && powerUpPanel->activeSelf();
}

// The list is taken over but the settings are not owned: its pointers must be non-null and stay
// valid until the last page has closed. With an empty list no page is filled and the first press
// closes the panel.
void PUUIUnlockPanel::Show(std::vector<PUSettings*> unlockedPowerUps) {
    unlockedPowerUps_ = std::move(unlockedPowerUps);
    if (powerUpPanel) powerUpPanel->SetActive(true);
    pageIndex_ = 0;
    PreparePage(0);
    showCase_.Kill();
    showCase_ = PopIn(card);
    UIController::OnPopupWindowOpened(this);
}

void PUUIUnlockPanel::PreparePage(int index) {
    if (index < 0 || index >= static_cast<int>(unlockedPowerUps_.size())) return;
    const PUSettings& settings = *unlockedPowerUps_[static_cast<size_t>(index)];
    ShowPreview(powerUpPurchasePreview, settings);
    if (powerUpPurchaseTitleText) powerUpPurchaseTitleText->SetText(PUName(settings));
    if (powerUpPurchaseDescriptionText) powerUpPurchaseDescriptionText->SetLocalized(settings.description);
    if (pageText) {
        const int pages = static_cast<int>(unlockedPowerUps_.size());
        // The counter is hidden for a single booster. For two, index 0 reads "1/2".
        pageText->gameObject()->SetActive(pages > 1);
        pageText->SetText(fmt::format("{}/{}", index + 1, pages));
    }
    if (powerUpPurchasePreview) {
        // Runs on each page turn, apart from the card's pop-in. On the first page the two scales
        // multiply, so the picture starts at 0.85 * 0.6 = 0.51 of its size.
        previewCase_.Kill();
        GameObject* rim = powerUpPurchasePreview->gameObject()->parent();
        // The rim is scaled rather than the face because face and icon are its children and grow
        // with it.
        Transform* t = rim ? rim->transform() : powerUpPurchasePreview->transform();
        t->SetLocalScale({0.6f, 0.6f, 1});
        previewCase_ = Tween::DoScale(t, 1.0f, 0.25f).SetEasing(Ease::BackOut);
    }
}

// Acts as "next" until the pages run out. With two boosters, the first press moves the index to 1
// and shows page two; the second moves it to 2, closes the panel and unlocks both. Nothing is
// unlocked before that last press.
void PUUIUnlockPanel::ClosePanel() {
    ++pageIndex_;
    if (pageIndex_ < static_cast<int>(unlockedPowerUps_.size())) {
        AudioService::PlayButtonClick();
        PreparePage(pageIndex_);
        return;
    }
    AudioService::PlayButtonClick();
    if (powerUpPanel) powerUpPanel->SetActive(false);
    UIController::OnPopupWindowClosed(this);
    // The loop runs over a copy, so a Show that replaced the member list during an unlock could
    // not upset it. The panel is already hidden and reported closed by then.
    const std::vector<PUSettings*> unlocked = unlockedPowerUps_;
    for (PUSettings* settings : unlocked) PUController::UnlockPowerUp(settings->type);
}

// ---------------------------------------------------------------- layout

namespace {

using namespace ui_style;
using namespace result_pages_art;

// A big round picture of the booster: rim, face and icon.
Image* Preview(GameObject* parent, float y) {
    // The holder carries the position on the card, leaving the rim's own transform free for the
    // page animation.
    RectTransform* holder = CreateUIObject("Preview Holder", parent);
    holder->SetSize({kPreview, kPreview});
    holder->SetAnchoredPosition({0, y});
    // The rim is drawn first and the face over it, lifted a little, so the picture grows as one.
    Image* rim =
        MakeImage(holder->gameObject(), "Rim", {kPreview, kPreview}, kBlue.Scaled(0.72f), ImageShape::Circle);
    rim->rectTransform()->SetAnchoredPosition({0, -14});
    rim->raycastTarget = false;
    Image* face = MakeImage(rim->gameObject(), "Preview", {kPreview, kPreview}, kBlue, ImageShape::Circle);
    // Cancels the rim's offset of -14, so the face is centred on the holder and the rim shows
    // below it.
    face->rectTransform()->SetAnchoredPosition({0, 14});
    face->raycastTarget = false;
    MakeMeshImage(face->gameObject(), "Icon", {kPreview * 0.58f, kPreview * 0.58f}, nullptr);
    return face;
}

// Makes the popup's own canvas with the dim as its first content, so that what the builders add
// later lies over it.
GameObject* PopupRoot(GameObject* pageRoot, const char* name, int sortOrder) {
    Canvas* canvas = MakeCanvas(pageRoot, name, sortOrder, true);
    GameObject* root = canvas->gameObject();
    MakeDim(root, 0.55f);
    return root;
}

}  // namespace

// Returns the panel hidden and does not call Init; until that runs, the coin count is refreshed
// only by Show.
PUUIPurchasePanel* BuildPurchasePanel(GameObject* pageRoot) {
    GameObject* root = PopupRoot(pageRoot, "Power Up Purchase Panel", 30);
    RectTransform* safe = CreateUIObject("Safe Area", root);
    safe->Stretch();
    GameObject* s = safe->gameObject();

    const float h = 1040;  // room for both ways out inside the card, clear of the booster bar
    // The coins the player holds, lit up over the in-game counter's place.
    UICurrencyPanel* coins = UICurrencyPanel::Build(s, {330, 96});
    auto* coinsRect = coins->GetComponent<RectTransform>();
    // Anchored to the safe area's top right corner with the pivot on the right edge: the counter
    // ends 70 from the side, its middle 250 below the top.
    coinsRect->SetAnchors({1, 1}, {1, 1});
    coinsRect->SetPivot({1, 0.5f});
    coinsRect->SetAnchoredPosition({-70, -250});

    RectTransform* card = MakeCard(s, "Card", {880, h});
    card->SetAnchoredPosition({0, 80});
    GameObject* c = card->gameObject();
    Text* title = MakeCardRibbon(c, "", h, kBlue);

    Image* preview = Preview(c, 250);
    Image* amountPill = MakePanel(preview->gameObject(), {150, 84}, kPanel, 42);
    amountPill->raycastTarget = false;
    amountPill->rectTransform()->SetAnchoredPosition({kPreview * 0.42f, -kPreview * 0.36f});
    Text* amount = MakeText(amountPill->gameObject(), "x1", 56, {150, 84});

    Text* description = MakeText(c, "", 52, {760, 200}, kCardText, false);
    description->rectTransform()->SetAnchoredPosition({0, -10});

    StyledButton buy = MakeButton(c, "", ButtonStyle::Green, {560, 170}, 80);
    buy.rect->gameObject()->SetName("Purchase Button");
    buy.rect->SetAnchoredPosition({0, -200});
    // Coin and price are children of the empty label, so they keep their places relative to it.
    Image* coin = MakeCoinIcon(buy.label->gameObject(), 84);
    coin->raycastTarget = false;
    coin->rectTransform()->SetAnchoredPosition({-110, 0});
    Text* price = MakeText(buy.label->gameObject(), "100", 80, {260, 120});
    price->rectTransform()->SetAnchoredPosition({50, 0});

    StyledButton watch = MakeButton(c, "", ButtonStyle::Green, {560, 170}, 72);
    watch.rect->gameObject()->SetName("Purchase RV Button");
    watch.rect->SetAnchoredPosition({0, -200});
    watch.label->SetLocalized("booster.purchase.free");
    watch.label->rectTransform()->SetAnchoredPosition({40, 4});
    Image* watchMark = AddPlayMark(watch.label->gameObject(), 64, -150);
    // Show looks this component up on the button to pass on whether videos are available.
    auto* watchVideo = watch.rect->gameObject()->AddComponent<VideoButton>();
    watchVideo->button = watch.button;
    watchVideo->label = watch.label;
    watchVideo->playMark = watchMark->gameObject();

    StyledButton close = MakeCloseButton(c);
    close.rect->gameObject()->SetName("Close Button");
    // Follows the card height: 1040 * 0.5 - 40 = 480, which is 40 in from the top edge, as x = 400
    // is from the right edge at 440.
    close.rect->SetAnchoredPosition({400, h * 0.5f - 40});

    StyledButton later = MakeButton(c, "", ButtonStyle::Blue, {420, 130}, 60);
    later.rect->gameObject()->SetName("Big Close Button");
    later.label->SetLocalized("booster.purchase.later");
    // Spans -450 to -320, which leaves 35 below the purchase buttons, ending at -285, and 70 above
    // the card's edge at -520.
    later.rect->SetAnchoredPosition({0, -385});

    auto* panel = root->AddComponent<PUUIPurchasePanel>();
    // The root holds the component and is also the object switched on and off, so the dim and the
    // coin counter come and go with the card.
    panel->powerUpPurchasePanel = root;
    panel->safeAreaTransform = safe;
    panel->powerUpPurchasePreview = preview;
    panel->powerUpPurchaseTitleText = title;
    panel->powerUpPurchaseAmountText = amount;
    panel->powerUpPurchaseDescriptionText = description;
    panel->powerUpPurchasePriceText = price;
    panel->powerUpPurchaseIcon = coin;
    panel->smallCloseButton = close.button;
    panel->bigCloseButton = later.button;
    panel->purchaseButton = buy.button;
    panel->purchaseRVButton = watch.button;
    panel->currencyPanel = coins;
    panel->card = card;
    // The buttons existed before the panel woke: hook them up now.
    close.button->AddListener([panel] { panel->ClosePurchasePUPanel(); });
    later.button->AddListener([panel] { panel->ClosePurchasePUPanel(); });
    buy.button->AddListener([panel] { panel->PurchasePUButton(); });
    watch.button->AddListener([panel] { panel->PurchaseRVButton(); });
    root->SetActive(false);
    return panel;
}

PUUIUnlockPanel* BuildUnlockPanel(GameObject* pageRoot) {
    // One sorting step above the purchase panel's 30, so the two canvases never tie.
    GameObject* root = PopupRoot(pageRoot, "Power Up Unlock Panel", 31);
    RectTransform* safe = CreateUIObject("Safe Area", root);
    safe->Stretch();
    GameObject* s = safe->gameObject();

    Text* heading = MakeHeading(s, "", kHeadingGold, 100, {1040, 160});
    heading->SetLocalized("booster.unlock.title");
    heading->rectTransform()->SetAnchoredPosition({0, 610});

    const float h = 900;
    RectTransform* card = MakeCard(s, "Card", {880, h});
    card->SetAnchoredPosition({0, 20});
    GameObject* c = card->gameObject();
    Text* title = MakeCardRibbon(c, "", h, kGreen);
    // Added before the preview so that the picture is drawn over the confetti.
    RectTransform* confetti = MakeConfetti(c, {800, 360}, 26, 77u);
    confetti->SetAnchoredPosition({0, 200});
    Image* preview = Preview(c, 180);

    Text* description = MakeText(c, "", 52, {760, 200}, kCardText, false);
    description->rectTransform()->SetAnchoredPosition({0, -90});
    Text* page = MakeText(c, "1/2", 44, {200, 60}, kCardText, false);
    page->rectTransform()->SetAnchoredPosition({0, -190});

    StyledButton ok = MakeButton(c, "", ButtonStyle::Green, {520, 160}, 72);
    ok.rect->gameObject()->SetName("Close Button");
    ok.label->SetLocalized("booster.unlock.ok");
    ok.rect->SetAnchoredPosition({0, -320});

    auto* panel = root->AddComponent<PUUIUnlockPanel>();
    panel->powerUpPanel = root;
    panel->powerUpPurchasePreview = preview;
    panel->powerUpPurchaseTitleText = title;
    panel->powerUpPurchaseDescriptionText = description;
    panel->pageText = page;
    panel->closeButton = ok.button;
    panel->card = card;
    // Awake found no button when the component was added, so this is the single listener; a second
    // one would skip a page per press.
    ok.button->AddListener([panel] { panel->ClosePanel(); });
    root->SetActive(false);
    return panel;
}

}  // namespace pinfall
