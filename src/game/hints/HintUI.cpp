// The hint button at the end of the booster bar and the hint panel (coins or a video for one more
// hint). Canvas units of the 1080×1920 reference.
#include <fmt/format.h>

#include "framework/pages/UIController.h"
#include "framework/services/AudioService.h"
#include "framework/services/CurrencyStore.h"
#include "framework/tween/Tween.h"
#include "framework/ui/Button.h"
#include "framework/ui/Canvas.h"
#include "framework/ui/LayoutGroup.h"
#include "framework/ui/RectTransform.h"
#include "framework/ui/Text.h"
#include "framework/ui/UIStyle.h"
#include "game/hints/HintController.h"
#include "game/tutorial/FirstLevelTutorial.h"
#include "game/tutorial/TutorialController.h"
#include "game/ui/ResultPagesArt.h"

namespace pinfall {

using namespace ui_style;
using namespace result_pages_art;

namespace {

constexpr float kButton = 196;            // the booster buttons' face
constexpr float kFiveButtonScale = 0.9f;  // 1080 × 0.9 leaves 54 units either side
constexpr float kBadge = 72;

// Decoration only: with raycastTarget off, a press on the drawing goes to what lies under it, such
// as the button face.
Image* Disc(GameObject* parent, const char* name, float d, Color c, Vec2 at = {}) {
    Image* img = MakeImage(parent, name, {d, d}, c, ImageShape::Circle);
    img->raycastTarget = false;
    img->rectTransform()->SetAnchoredPosition(at);
    return img;
}

Image* Block(GameObject* parent, const char* name, Vec2 size, Color c, Vec2 at, float radius) {
    Image* img = MakeImage(parent, name, size, c, ImageShape::RoundedRect, radius);
    img->raycastTarget = false;
    img->rectTransform()->SetAnchoredPosition(at);
    return img;
}

// A light bulb: the glass with a shine, the collar and the screw base; `size` is its height.
void LightBulb(GameObject* parent, float size) {
    // The measures below are for a bulb 120 high and scale by k: the button's 117.6 gives k =
    // 0.98, the panel's 190 about 1.58, so the 82 wide glass becomes about 130 there.
    const float k = size / 120.0f;
    Disc(parent, "Glow", 112 * k, Color::FromHex("#FFF3B0").WithAlpha(0.35f), {0, 16 * k});
    Disc(parent, "Glass", 82 * k, Color::FromHex("#FFE066"), {0, 16 * k});
    Block(parent, "Neck", {46 * k, 30 * k}, Color::FromHex("#FFE066"), {0, -22 * k}, 10 * k);
    Disc(parent, "Shine", 24 * k, Color::White().WithAlpha(0.85f), {-17 * k, 30 * k});
    Block(parent, "Collar", {48 * k, 14 * k}, Color::FromHex("#D7DEE8"), {0, -40 * k}, 7 * k);
    Block(parent, "Base", {40 * k, 14 * k}, Color::FromHex("#AEB8C6"), {0, -54 * k}, 7 * k);
    Block(parent, "Tip", {20 * k, 8 * k}, Color::FromHex("#8893A3"), {0, -64 * k}, 4 * k);
}

// The hint panel: a card like the booster purchase, with a coin button and a video button.
class HintPanel : public Component, public IPopupWindow {
public:
    GameObject* root = nullptr;
    RectTransform* card = nullptr;
    Text* price = nullptr;
    Button* coinsButton = nullptr;
    Button* videoButton = nullptr;
    Button* closeButton = nullptr;
    Button* laterButton = nullptr;

    bool IsOpened() const override { return root && root->activeSelf(); }
    void Open() {
        root->SetActive(true);
        price->SetText(fmt::format("{}", HintController::PRICE));
        // Close() may have stopped the last tween halfway, so the scale is put back to 0.7 before
        // the card springs to full size; BackOut overshoots 1 a little on the way.
        show_.Kill();
        card->transform()->SetLocalScale({0.7f, 0.7f, 1});
        show_ = Tween::DoScale(card->transform(), {1, 1, 1}, 0.25f).SetEasing(Ease::BackOut);
        UIController::OnPopupWindowOpened(this);
    }
    void Close() {
        show_.Kill();
        root->SetActive(false);
        UIController::OnPopupWindowClosed(this);
    }
    // An open panel can be destroyed without going through Close(), so UIController is told here
    // as well. This also runs for a panel already closed or never opened, so that call has to
    // accept a window that is not open.
    ~HintPanel() override { UIController::OnPopupWindowClosed(this); }

protected:
    void Awake() override {
        coinsButton->AddListener([this] {
            AudioService::PlayButtonClick();
            // False when the coins fall short; the panel then stays open so the video can still be
            // chosen.
            if (HintController::BuyWithCoins()) Close();
        });
        videoButton->AddListener([this] {
            AudioService::PlayButtonClick();
            // Closed before the video starts, so the panel is gone whether or not it is watched to
            // the end; a player who breaks it off has to open the panel again.
            Close();
            HintController::BuyWithVideo();
        });
        closeButton->AddListener([this] { Close(); });
        laterButton->AddListener([this] { Close(); });
    }

private:
    TweenCase show_;
};

HintPanel* BuildHintPanel(GameObject* pageRoot) {
    Canvas* canvas = MakeCanvas(pageRoot, "Hint Panel", 30, true);
    GameObject* root = canvas->gameObject();
    MakeDim(root, 0.55f);
    RectTransform* safe = CreateUIObject("Safe Area", root);
    safe->Stretch();
    GameObject* s = safe->gameObject();

    // The ribbon, the close button and the later button are placed by this height. The card is
    // centred at y 40, so its lower edge is at 40 - 490 = -450; the later button, 130 high around
    // -490 - 90 = -580, starts 65 below it.
    const float h = 980;
    RectTransform* card = MakeCard(s, "Card", {880, h});
    card->SetAnchoredPosition({0, 40});
    GameObject* c = card->gameObject();
    MakeCardRibbon(c, TextId{"hint.title"}, h, kYellow);

    RectTransform* preview = CreateUIObject("Preview", c);
    preview->SetSize({240, 240});
    preview->SetAnchoredPosition({0, 200});
    Disc(preview->gameObject(), "Back", 240, Color::FromHex("#F3DFC1"));
    LightBulb(preview->gameObject(), 190);

    Text* description = MakeText(c, TextId{"hint.description"}, 52, {760, 160}, kCardText, false);
    description->rectTransform()->SetAnchoredPosition({0, -5});

    StyledButton coins = MakeButton(c, "", ButtonStyle::Green, {560, 150}, 76);
    coins.rect->gameObject()->SetName("Coins Button");
    coins.rect->SetAnchoredPosition({0, -170});
    Image* coin = MakeCoinIcon(coins.label->gameObject(), 78);
    coin->raycastTarget = false;
    coin->rectTransform()->SetAnchoredPosition({-100, 0});
    // Only a placeholder: Open() writes HintController::PRICE here each time. The coin and this
    // number hang on the button's empty label.
    Text* price = MakeText(coins.label->gameObject(), "100", 76, {260, 110});
    price->rectTransform()->SetAnchoredPosition({50, 0});

    StyledButton video = MakeButton(c, TextId{"hint.watch"}, ButtonStyle::Blue, {560, 150}, 64);
    video.rect->gameObject()->SetName("Video Button");
    video.rect->SetAnchoredPosition({0, -350});
    video.label->rectTransform()->SetAnchoredPosition({40, 4});
    AddPlayMark(video.label->gameObject(), 58, -170);

    StyledButton close = MakeCloseButton(c);
    close.rect->SetAnchoredPosition({400, h * 0.5f - 40});
    StyledButton later = MakeButton(s, TextId{"booster.purchase.later"}, ButtonStyle::Blue, {420, 130}, 60);
    later.rect->SetAnchoredPosition({0, -h * 0.5f - 90});

    // Awake() uses the button fields, which are filled only after AddComponent, so it must not run
    // yet: the root is switched off first and has to stay off until they are set.
    root->SetActive(false);
    auto* panel = root->AddComponent<HintPanel>();
    panel->root = root;
    panel->card = card;
    panel->price = price;
    panel->coinsButton = coins.button;
    panel->videoButton = video.button;
    panel->closeButton = close.button;
    panel->laterButton = later.button;
    return panel;
}

// The round hint button; it keeps itself last in the bar (the boosters' buttons come later) and
// shows what a press costs: a "1" badge while a hint is free or paid for, "+" once it must be bought.
class HintButton : public Component {
public:
    Image* badge = nullptr;
    Text* badgeText = nullptr;
    GameObject* busy = nullptr;
    GameObject* face = nullptr;  // the round button itself

    void Redraw() {
        const bool free = HintController::FreeHintLeft();
        const int paid = HintController::PaidCredits();
        const bool owned = free || paid > 0;
        // Free and paid hints add up: the free one with two paid shows 3 on red, one paid alone
        // shows 1, and neither shows + on green.
        const int count = (free ? 1 : 0) + paid;
        const auto phase = HintController::CurrentPhase();
        // Asked every frame; drawn again only when what it shows changed.
        if (drawn_ && owned == shownOwned_ && count == shownCount_ && phase == shownPhase_) return;
        // The remembered values start as not owned, 0 and Idle, which can be the true first state;
        // without drawn_ that first call would return early and leave the red 1 the badge was
        // built with.
        drawn_ = true;
        shownOwned_ = owned;
        shownCount_ = count;
        shownPhase_ = phase;
        badge->SetColor(owned ? kRed : kGreen);
        badgeText->SetText(owned ? fmt::format("{}", count) : "+");
        busy->SetActive(phase == HintController::Phase::WaitingForRest ||
                        phase == HintController::Phase::Solving);
    }

protected:
    void Update() override {
        Transform* t = transform();
        if (t->parent() && t->GetSiblingIndex() != static_cast<int>(t->parent()->childCount()) - 1)
            t->SetAsLastSibling();
        // The first level's tutorial shows the one move itself: no bulb beside it.
        auto* first =
            dynamic_cast<FirstLevelTutorial*>(TutorialController::GetTutorial(TutorialID::FirstLevel));
        const bool hidden = first && first->IsRunning();
        if (face->activeSelf() == hidden) face->SetActive(!hidden);
        // The level, the coins and the free hint change under it.
        Redraw();
    }

private:
    bool drawn_ = false;
    bool shownOwned_ = false;
    int shownCount_ = 0;
    HintController::Phase shownPhase_{};
};

}  // namespace

void BuildHintUI(HintController* controller, GameObject* barContainer, GameObject* pageRoot) {
    // Five round buttons in the bar's width: the boosters' gaps close up a little, and the whole row
    // is drawn a little smaller, so the last badge stays clear of the screen's edge.
    if (auto* layout = barContainer->GetComponent<HorizontalLayoutGroup>()) layout->spacing = 0;
    if (auto* bar = barContainer->GetComponent<RectTransform>()) {
        bar->SetSize({1080, bar->size().y});
        bar->transform()->SetLocalScale({kFiveButtonScale, kFiveButtonScale, 1});
    }
    RectTransform* root = CreateUIObject("Hint Button", barContainer);
    root->SetSize({kButton + 4, kButton + 40});
    StyledButton b = MakeRoundButton(root->gameObject(), "", ButtonStyle::Yellow, kButton);
    b.rect->SetAnchoredPosition({0, 8});
    GameObject* face = b.face->gameObject();
    LightBulb(face, kButton * 0.6f);
    auto* button = root->gameObject()->AddComponent<HintButton>();
    RectTransform* busy = CreateUIObject("Busy", face);
    busy->Stretch();
    Disc(busy->gameObject(), "Shade", kButton, Color{0.05f, 0.1f, 0.2f, 0.35f});
    button->busy = busy->gameObject();
    button->face = b.rect->gameObject();
    busy->gameObject()->SetActive(false);
    const Vec2 badgeAt{kButton * 0.36f, kButton * 0.36f};
    Image* ring = Disc(face, "Amount", kBadge, Color::White(), badgeAt);
    button->badge = Disc(ring->gameObject(), "Inner", kBadge - 10, kRed);
    button->badgeText = MakeText(ring->gameObject(), "1", 44, {kBadge, kBadge});

    HintPanel* panel = BuildHintPanel(pageRoot);
    controller->openPurchase = [panel] { panel->Open(); };
    b.button->AddListener([controller] {
        if (HintController::Instance() == controller) controller->OnHintButton();
    });
}

}  // namespace pinfall
