/*
 * Builds the shared pieces that the result pages and popup cards are put together from. Each
 * function creates its objects under the given parent, sets sizes and offsets in canvas units and
 * returns the part a caller goes on to place or fill. Nothing is kept between calls except the
 * confetti palette.
 */
#include "game/ui/ResultPagesArt.h"

#include "framework/ui/Image.h"
#include "framework/ui/RectTransform.h"
#include "framework/ui/Text.h"
#include "framework/ui/UIConfetti.h"
#include "framework/ui/UIStyle.h"
#include "game/lives/LivesArt.h"

namespace pinfall::result_pages_art {

using namespace ui_style;

Text* MakeHeading(GameObject* parent, const ui_style::LabelText& text, Color color, float fontSize,
                  Vec2 size) {
    Text* t = MakeText(parent, text, fontSize, size, color, true);
    t->gameObject()->SetName("Heading");
    return t;
}

RectTransform* MakeCard(GameObject* parent, std::string name, Vec2 size) {
    RectTransform* card = CreateUIObject(std::move(name), parent);
    card->SetSize(size);
    GameObject* c = card->gameObject();
    // The layers stretch with the card, so a card sized later (from its rows) keeps its look.
    struct Layer {
        const char* name;
        Color color;
        float drop;
    } layers[] = {{"Shadow", Color{0, 0, 0, 0.2f}, -26},
                  {"Rim", Color::FromHex("#E2C9A1"), -12},
                  {"Face", Color::FromHex("#FFF7EA"), 0}};
    // The order of the table is the drawing order, back to front. The layers share the card's size
    // and differ in their drop, so below the face 12 units of rim show, and 14 more of shadow (26
    // - 12).
    for (const Layer& l : layers) {
        Image* img = MakeImage(c, l.name, size, l.color, ImageShape::RoundedRect, 70);
        img->rectTransform()->Stretch();
        img->rectTransform()->SetAnchoredPosition({0, l.drop});
    }
    return card;
}

Text* MakeCardRibbon(GameObject* card, const ui_style::LabelText& title, float cardHeight, Color color) {
    // Centres the ribbon on the card's top edge: a height of 900 gives y = 450, and the ribbon,
    // 140 high, spans 380 to 520. The height must be the card's own, as it is not read from the
    // card.
    const float y = cardHeight * 0.5f;
    Image* ribbonRim =
        MakeImage(card, "Ribbon Rim", {620, 140}, color.Scaled(0.75f), ImageShape::RoundedRect, 70);
    // Created before the ribbon so that it lies behind it, with 12 units showing below as an edge.
    ribbonRim->rectTransform()->SetAnchoredPosition({0, y - 12});
    Image* ribbon = MakeImage(card, "Ribbon", {620, 140}, color, ImageShape::RoundedRect, 70);
    ribbon->rectTransform()->SetAnchoredPosition({0, y});
    Text* t = MakeText(ribbon->gameObject(), title, 70, {600, 130});
    t->rectTransform()->SetAnchoredPosition({0, 4});
    return t;
}

StyledButton MakeCloseButton(GameObject* parent, float diameter) {
    StyledButton close = MakeRoundButton(parent, "", ButtonStyle::Red, diameter);
    close.rect->gameObject()->SetName("Close Button");
    // The cross scales with the button: the default diameter of 112 gives a cross of about 48 with
    // strokes 14 thick.
    const float cross = diameter * 0.43f;
    MakeMeshImage(close.label->gameObject(), "Cross", {cross, cross},
                  lives_art::CrossMesh(cross, diameter * 0.125f));
    return close;
}

Image* AddPlayMark(GameObject* label, float size, float x) {
    Image* play = MakeMeshImage(label, "Play", {size, size}, lives_art::PlayMesh(size));
    play->rectTransform()->SetAnchoredPosition({x, 0});
    return play;
}

Image* MakeBackdrop(GameObject* parent) {
    Image* back = MakeImage(parent, "Backdrop", {1080, 1920}, Color::White(), ImageShape::Mesh);
    back->rectTransform()->Stretch();
    // The mesh has a fixed size, while Stretch fits the rectangle to the parent. At 1600×3200 it
    // reaches 260 units past each side of the 1080×1920 reference and 640 past its top and bottom.
    back->mesh = std::make_shared<const Mesh>(
        shapes::GradientRect(1600, 3200, 0, Color::FromHex("#1E3358"), Color::FromHex("#46699C")));
    return back;
}

const std::vector<Color>& ConfettiColors() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<Color> colors = {
        Color::FromHex("#F94144"), Color::FromHex("#F3722C"), Color::FromHex("#F9C74F"),
        Color::FromHex("#90BE6D"), Color::FromHex("#43AA8B"), Color::FromHex("#4CC9F0"),
        Color::FromHex("#9B5DE5"), Color::FromHex("#F15BB5"),
    };
    return colors;
}

RectTransform* MakeConfetti(GameObject* parent, Vec2 area, int pieces, unsigned seed) {
    RectTransform* root = CreateUIObject("Confetti", parent);
    // The area is the size of this root, and clipToArea below holds the pieces to it.
    root->SetSize(area);
    auto* confetti = root->gameObject()->AddComponent<UIConfetti>();
    confetti->colors = ConfettiColors();
    confetti->count = pieces;
    confetti->duration = UIConfetti::kEndless;
    confetti->startInside = true;
    // A gentle drift over a small rectangle rather than a screen-high shower.
    confetti->fallMin = 70;
    confetti->fallMax = 140;
    confetti->playOnEnable = true;
    confetti->clipToArea = true;
    confetti->seed = seed;
    return root;
}

}  // namespace pinfall::result_pages_art
