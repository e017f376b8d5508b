#pragma once
// Small builders for the boot scene and the simulated advert screens: UI objects in canvas units
// (1080×1920 reference, y up), anchored and sized in one call.
#include <string>
#include <string_view>

#include "engine/Math.h"
#include "engine/Object.h"
#include "framework/ui/UIStyle.h"

namespace pinfall {

class Image;
class Text;
class Button;
class RectTransform;

namespace widgets {

struct Placement {
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 position{};  // anchored position
    Vec2 size{100, 100};
};

// Fills the parent.
Placement Stretch();
// A fixed size at a point of the parent (anchor = pivot).
Placement At(Vec2 anchor, Vec2 position, Vec2 size);

RectTransform* Place(GameObject* obj, const Placement& where);
Image* AddImage(GameObject* parent, std::string name, const Placement& where, Color color,
                float cornerRadius = 0);
Text* AddText(GameObject* parent, std::string name, const Placement& where, const ui_style::LabelText& text,
              float fontSize, Color color = Color::White());
// A rounded button with a centred label; the click goes to the Button's listeners.
Button* AddButton(GameObject* parent, std::string name, const Placement& where,
                  const ui_style::LabelText& label, Color fill, Color labelColor = Color::White(),
                  float fontSize = 56);

}  // namespace widgets
}  // namespace pinfall
