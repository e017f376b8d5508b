/*
 * Builds one static page of sample widgets from the shared style helpers and returns its root
 * object. Dim, coin counter, title, panel and buttons hang from that root, while the hint,
 * swatches, bar, clock and reward hang from the panel and move with it. Creation order matters,
 * because siblings draw in order and later ones cover earlier ones.
 */
#include "framework/ui/DemoPage.h"

#include "framework/ui/Canvas.h"
#include "framework/ui/Image.h"
#include "framework/ui/LayoutGroup.h"
#include "framework/ui/RectTransform.h"
#include "framework/ui/Text.h"
#include "framework/ui/UICurrencyPanel.h"
#include "framework/ui/UIStyle.h"

namespace pinfall {

GameObject* BuildFrameworkDemoPage(GameObject* parent) {
    using namespace ui_style;
    GameObject* root;
    // Inside an existing canvas the page is a stretched child drawn as part of it; a null parent
    // or one outside any canvas gets a new canvas.
    if (parent && parent->GetComponentInParent<Canvas>()) {
        auto* rt = CreateUIObject("Framework Demo", parent);
        rt->Stretch();
        root = rt->gameObject();
    } else {
        root = MakeCanvas(parent, "Framework Demo", 10)->gameObject();
    }

    // The page slides over a dimmed game.
    MakeDim(root);

    UICurrencyPanel* coins = UICurrencyPanel::Build(root);
    auto* crt = coins->GetComponent<RectTransform>();
    // Anchors and pivot both sit at the top right, so the panel's own corner stays 50 units left
    // of and 60 below the page's corner, whatever the canvas size.
    crt->SetAnchors({1, 1}, {1, 1});
    crt->SetPivot({1, 1});
    crt->SetAnchoredPosition({-50, -60});
    coins->SetAmount(1250);

    Text* title = MakeText(root, TextId("complete.title"), 120, {1000, 170}, Color::FromHex("#FFD84D"));
    auto* trt = title->rectTransform();
    trt->SetAnchors({0.5f, 1}, {0.5f, 1});
    trt->SetAnchoredPosition({0, -330});

    Image* panel = MakePanel(root, {900, 820}, kPanel.WithAlpha(0.95f), 60);
    panel->rectTransform()->SetAnchoredPosition({0, 170});
    GameObject* p = panel->gameObject();

    Text* rich = MakeText(p, TextId("demo.hint"), 64, {820, 200});
    rich->rectTransform()->SetAnchoredPosition({0, 270});

    // A row of the layer colours, laid out by a horizontal layout.
    auto* row = CreateUIObject("Layer Colours", p);
    row->SetSize({820, 110});
    row->SetAnchoredPosition({0, 90});
    auto* layout = row->gameObject()->AddComponent<HorizontalLayoutGroup>();
    // Seven swatches of 90 and six gaps of 18 take 738 of the row's 820 units; another swatch
    // would need 846 and overflow.
    layout->spacing = 18;
    layout->childAlignment = LayoutAlign::MiddleCenter;
    const char* colours[] = {"#F94144", "#F3722C", "#F9C74F", "#90BE6D", "#43AA8B", "#577590", "#9B5DE5"};
    for (const char* c : colours)
        MakeImage(row->gameObject(), "Swatch", {90, 90}, Color::FromHex(c), ImageShape::Circle);

    // A rounded bar half filled, and a radial timer fill.
    Image* track = MakeImage(p, "Bar Track", {560, 56}, Color{0, 0, 0, 0.35f}, ImageShape::RoundedRect, 28);
    track->rectTransform()->SetAnchoredPosition({-100, -70});
    // The fill is a child of the track with the same size and corner radius, so at 0.65 it covers
    // 364 of the 560 units.
    Image* bar = MakeImage(track->gameObject(), "Bar Fill", {560, 56}, kGreen, ImageShape::RoundedRect, 28);
    bar->fillMethod = FillMethod::Horizontal;
    bar->SetFillAmount(0.65f);
    Image* clockBack = MakeImage(p, "Clock", {150, 150}, Color{1, 1, 1, 0.2f}, ImageShape::Circle);
    clockBack->rectTransform()->SetAnchoredPosition({300, -70});
    Image* clock = MakeImage(clockBack->gameObject(), "Clock Fill", {150, 150}, Color::FromHex("#4CC9F0"),
                             ImageShape::Circle);
    clock->fillMethod = FillMethod::Radial;
    clock->SetFillAmount(0.7f);

    Text* reward = MakeText(p, "+50", 96, {400, 130});
    reward->rectTransform()->SetAnchoredPosition({60, -250});
    Image* coin = MakeCoinIcon(p, 110);
    coin->rectTransform()->SetAnchoredPosition({-150, -250});

    StyledButton next = MakeButton(root, TextId("complete.next"), ButtonStyle::Green, {420, 160}, 76);
    // The two buttons are 420 wide with centres 460 apart, which leaves a gap of 40 between them.
    next.rect->SetAnchoredPosition({230, -470});
    StyledButton home = MakeButton(root, TextId("complete.home"), ButtonStyle::Blue, {420, 160}, 76);
    home.rect->SetAnchoredPosition({-230, -470});
    StyledButton quit = MakeButton(root, TextId("pause.quit"), ButtonStyle::Red, {560, 150}, 72);
    quit.rect->SetAnchoredPosition({0, -700});
    return root;
}

}  // namespace pinfall
