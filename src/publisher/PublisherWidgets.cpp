/*
 * Builds UI objects in one pattern: create a child of the parent, apply a Placement through Place,
 * then add and set up the component. AddButton is composed from AddImage and AddText, so changes
 * to those two reach buttons as well.
 */
#include "publisher/PublisherWidgets.h"

#include <algorithm>

#include "framework/ui/Button.h"
#include "framework/ui/Image.h"
#include "framework/ui/RectTransform.h"
#include "framework/ui/Text.h"

namespace pinfall::widgets {

Placement Stretch() {
    // With the anchors on opposite corners, size is the difference from the parent's size, so zero
    // means an exact fit.
    return Placement{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}};
}

Placement At(Vec2 anchor, Vec2 position, Vec2 size) {
    // Using the anchor as pivot measures from matching points: anchor (0.5, 1) with position (0,
    // -20) puts the object's top edge 20 units below the parent's.
    return Placement{anchor, anchor, anchor, position, size};
}

RectTransform* Place(GameObject* obj, const Placement& where) {
    RectTransform* rt = EnsureRect(obj);
    rt->SetAnchors(where.anchorMin, where.anchorMax);
    rt->SetPivot(where.pivot);
    rt->SetSizeDelta(where.size);
    rt->SetAnchoredPosition(where.position);
    return rt;
}

Image* AddImage(GameObject* parent, std::string name, const Placement& where, Color color,
                float cornerRadius) {
    RectTransform* rt = CreateUIObject(std::move(name), parent);
    Place(rt->gameObject(), where);
    auto* image = rt->gameObject()->AddComponent<Image>();
    image->SetColor(color);
    if (cornerRadius > 0) image->SetRounded(cornerRadius);
    return image;
}

Text* AddText(GameObject* parent, std::string name, const Placement& where, const ui_style::LabelText& text,
              float fontSize, Color color) {
    RectTransform* rt = CreateUIObject(std::move(name), parent);
    Place(rt->gameObject(), where);
    auto* label = rt->gameObject()->AddComponent<Text>();
    label->fontSize = fontSize;
    label->SetColor(color);
    text.ApplyTo(*label);
    return label;
}

Button* AddButton(GameObject* parent, std::string name, const Placement& where,
                  const ui_style::LabelText& label, Color fill, Color labelColor, float fontSize) {
    // Half the shorter side gives fully round ends: 440 by 150 gets a radius of 75. A Stretch
    // placement has size zero and so stays square-cornered.
    Image* body = AddImage(parent, std::move(name), where, fill, std::min(where.size.x, where.size.y) * 0.5f);
    AddText(body->gameObject(), "Label", Stretch(), label, fontSize, labelColor);
    auto* button = body->gameObject()->AddComponent<Button>();
    button->targetGraphic = body;
    // The label is a child of the body, so it scales along with it on a press.
    button->pressScaleTarget = body->gameObject()->transform();
    return button;
}

}  // namespace pinfall::widgets
