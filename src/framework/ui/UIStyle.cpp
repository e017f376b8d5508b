/*
 * Assembles the game's widgets from objects with Image, Text and Button components. Both button
 * makers go through one Build function that stacks layers under a Visual child, while panels, mesh
 * pictures and coins go through MakeImage. The builders keep no state: they create objects under
 * the given parent, set them up and return pointers to the components.
 */
#include "framework/ui/UIStyle.h"

#include "framework/ui/Button.h"
#include "framework/ui/Canvas.h"
#include "framework/ui/RectTransform.h"
#include "framework/ui/Text.h"

namespace pinfall::ui_style {

Color ButtonColor(ButtonStyle style) {
    switch (style) {
        case ButtonStyle::Green:
            return kGreen;
        case ButtonStyle::Blue:
            return kBlue;
        case ButtonStyle::Red:
            return kRed;
        case ButtonStyle::Yellow:
            return kYellow;
        case ButtonStyle::Purple:
            return kPurple;
    }
    // Reached only by a value outside the enum. The switch has no default, so compilers can warn
    // when a new style is left out.
    return kBlue;
}

void LabelText::ApplyTo(Text& text) const {
    if (id_)
        text.SetLocalized(id_->key, id_->args);
    else
        text.SetText(plain_);
}

namespace {

RectTransform* Stretched(GameObject* parent, std::string name) {
    auto* rt = CreateUIObject(std::move(name), parent);
    rt->Stretch();
    return rt;
}

// The offset moves the whole layer without resizing it, which is how the shadow and rim show below
// the face.
Image* Layer(GameObject* parent, std::string name, Color c, ImageShape shape, float radius, Vec2 offset,
             bool raycast) {
    auto* rt = Stretched(parent, std::move(name));
    rt->SetAnchoredPosition(offset);
    auto* img = rt->gameObject()->AddComponent<Image>();
    img->shape = shape;
    img->cornerRadius = radius;
    img->SetColor(c);
    img->raycastTarget = raycast;
    return img;
}

// The layers are created back to front: shadow, rim, face, highlight, label. They hang under
// Visual, the press scale target, so a press shrinks them together and leaves the root's own
// rectangle unchanged.
StyledButton Build(GameObject* parent, const LabelText& label, ButtonStyle style, Vec2 size, float fontSize,
                   ImageShape shape) {
    StyledButton b;
    // The name uses the id's key rather than the translated text, so a lookup such as
    // UIInput::FindShown works in every language.
    b.rect = CreateUIObject(std::string("Button ") + label.name(), parent);
    b.rect->SetSize(size);
    GameObject* root = b.rect->gameObject();
    Color c = ButtonColor(style);
    // Half the height gives fully round ends. At the default 560 by 170 the radius is 85, the rim
    // 12.75 and the shadow sits 28.05 down; below a height of about 107 the rim stays at its
    // minimum of 8.
    float radius = size.y * 0.5f;
    float rim = std::max(8.0f, size.y * 0.075f);
    auto* visual = Stretched(root, "Visual");
    GameObject* v = visual->gameObject();
    Layer(v, "Shadow", Color{0, 0, 0, 0.18f}, shape, radius, {0, -rim * 2.2f}, false);
    // The rim takes taps as the face does, so the strip showing below the face belongs to the
    // button; the shadow does not.
    Layer(v, "Rim", c.Scaled(0.72f), shape, radius, {0, -rim}, true);
    b.face = Layer(v, "Face", c, shape, radius, {0, 0}, true);
    // A glossy bar along the top edge.
    auto* hl = CreateUIObject("Highlight", v);
    hl->SetAnchors({0, 1}, {1, 1});
    hl->SetPivot({0.5f, 1});
    float inset = shape == ImageShape::Circle ? size.x * 0.3f : radius * 0.9f;
    // With anchors spanning the top edge, the x size is added to the parent's width: for a 560 by
    // 170 button the inset is 76.5 on each side, leaving a bar 407 wide and 20.4 high.
    hl->SetSizeDelta({-inset * 2, std::max(10.0f, size.y * 0.12f)});
    hl->SetAnchoredPosition({0, -size.y * 0.07f});
    auto* hli = hl->gameObject()->AddComponent<Image>();
    hli->SetRounded(size.y * 0.06f);
    hli->SetColor(Color{1, 1, 1, 0.3f});
    hli->raycastTarget = false;
    if (shape == ImageShape::Circle) hl->gameObject()->SetActive(false);
    auto* lrt = Stretched(v, "Label");
    // Raised slightly to look centred on the face rather than on face and rim together.
    lrt->SetAnchoredPosition({0, rim * 0.3f});
    b.label = lrt->gameObject()->AddComponent<Text>();
    label.ApplyTo(*b.label);
    b.label->fontSize = fontSize;
    b.label->shadow = true;
    b.button = root->AddComponent<Button>();
    b.button->targetGraphic = b.face;
    b.button->pressScaleTarget = visual->transform();
    return b;
}

}  // namespace

StyledButton MakeButton(GameObject* parent, const LabelText& label, ButtonStyle style, Vec2 size,
                        float fontSize) {
    return Build(parent, label, style, size, fontSize, ImageShape::RoundedRect);
}

// The label size follows the diameter: the default 180 gives 72.
StyledButton MakeRoundButton(GameObject* parent, const LabelText& label, ButtonStyle style, float diameter) {
    return Build(parent, label, style, {diameter, diameter}, diameter * 0.4f, ImageShape::Circle);
}

Text* MakeText(GameObject* parent, const LabelText& text, float fontSize, Vec2 size, Color color,
               bool shadow) {
    auto* rt = CreateUIObject("Text", parent);
    rt->SetSize(size);
    auto* t = rt->gameObject()->AddComponent<Text>();
    text.ApplyTo(*t);
    t->fontSize = fontSize;
    t->SetColor(color);
    t->shadow = shadow;
    return t;
}

Image* MakeImage(GameObject* parent, std::string name, Vec2 size, Color color, ImageShape shape,
                 float cornerRadius) {
    auto* rt = CreateUIObject(std::move(name), parent);
    rt->SetSize(size);
    auto* img = rt->gameObject()->AddComponent<Image>();
    img->shape = shape;
    img->cornerRadius = cornerRadius;
    img->SetColor(color);
    return img;
}

Image* MakeMeshImage(GameObject* parent, std::string name, Vec2 size, MeshPtr mesh, Color color) {
    Image* img = MakeImage(parent, std::move(name), size, color, ImageShape::Mesh);
    img->mesh = std::move(mesh);
    img->raycastTarget = false;
    return img;
}

Image* MakePanel(GameObject* parent, Vec2 size, Color color, float cornerRadius) {
    return MakeImage(parent, "Panel", size, color, ImageShape::RoundedRect, cornerRadius);
}

Image* MakeDim(GameObject* parent, float alpha) {
    // On a stretched rectangle the size delta is added to the parent's size, so 1080 by 1920
    // becomes 1480 by 2720.
    auto* rt = Stretched(parent, "Dim");
    // Oversized so slides and tall phones never show an edge.
    rt->SetSizeDelta({400, 800});
    auto* img = rt->gameObject()->AddComponent<Image>();
    img->SetColor(Color{0, 0, 0, alpha});
    return img;
}

// The inner circle is a child of the outer one, so placing or scaling the returned image moves
// both.
Image* MakeCoinIcon(GameObject* parent, float diameter) {
    Image* outer = MakeImage(parent, "Coin", {diameter, diameter}, kCoin, ImageShape::Circle);
    Image* inner = MakeImage(outer->gameObject(), "Inner", {diameter * 0.62f, diameter * 0.62f}, kCoinInner,
                             ImageShape::Circle);
    inner->raycastTarget = false;
    return outer;
}

Canvas* MakeCanvas(GameObject* parent, std::string name, int sortOrder, bool overrideSorting) {
    auto* obj = GameObject::Create(std::move(name), parent);
    auto* rt = obj->AddComponent<RectTransform>();
    // Stretching needs a parent rectangle to fill; a canvas at the top level or under a plain
    // object keeps its own rectangle.
    if (parent && parent->GetComponent<RectTransform>()) rt->Stretch();
    auto* c = obj->AddComponent<Canvas>();
    c->sortOrder = sortOrder;
    c->overrideSorting = overrideSorting;
    return c;
}

}  // namespace pinfall::ui_style
