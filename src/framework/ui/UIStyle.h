#pragma once
// The look of the game's UI in one place, and builders that later page code reuses: large rounded
// buttons (green for go, blue for neutral, red for leaving) with a darker lower rim and a glossy top
// highlight, white labels with a soft dark shadow, dark navy pills for counters, and the 0.3 dimming
// layer behind pages. Sizes are canvas units of the 1080×1920 reference.
#include <optional>
#include <string>
#include <string_view>

#include "engine/Math.h"
#include "framework/text/Localization.h"
#include "framework/ui/Image.h"

namespace pinfall {

class GameObject;
class Button;
class Text;
class Canvas;
class RectTransform;

enum class ButtonStyle { Green, Blue, Red, Yellow, Purple };

namespace ui_style {

inline const Color kGreen = Color::FromHex("#5CC85A");
inline const Color kBlue = Color::FromHex("#4B9BE8");
inline const Color kRed = Color::FromHex("#EE5A5A");
inline const Color kYellow = Color::FromHex("#F8A928");
inline const Color kPurple = Color::FromHex("#9B5DE5");
inline const Color kPanel = Color::FromHex("#22385F");
inline const Color kCoin = Color::FromHex("#F9C74F");
inline const Color kCoinInner = Color::FromHex("#E8A23A");
inline const Color kHighlight = Color::FromHex("#F94144");  // the game's red, for highlighted words
inline constexpr float kDimAlpha = 0.3f;

Color ButtonColor(ButtonStyle style);

// What a builder writes on a label: plain text as given (numbers, symbols, a placeholder the page
// overwrites), or a string-table id the label is bound to, so it follows the player's language.
class LabelText {
public:
    LabelText(const char* plain) : plain_(plain) {}
    LabelText(std::string_view plain) : plain_(plain) {}
    LabelText(const std::string& plain) : plain_(plain) {}
    LabelText(TextId id) : id_(std::move(id)) {}

    void ApplyTo(Text& text) const;
    // The id, or the plain text: what names the object that shows it.
    const std::string& name() const { return id_ ? id_->key : plain_; }

private:
    std::string plain_;
    std::optional<TextId> id_;
};

struct StyledButton {
    Button* button = nullptr;
    RectTransform* rect = nullptr;
    Image* face = nullptr;
    Text* label = nullptr;
};

// A pill-shaped button with its label; the root holds the Button, its "Visual" child squeezes when
// pressed.
StyledButton MakeButton(GameObject* parent, const LabelText& label, ButtonStyle style, Vec2 size = {560, 170},
                        float fontSize = 80);
// A round icon button (booster bar, pause) of the given diameter.
StyledButton MakeRoundButton(GameObject* parent, const LabelText& label, ButtonStyle style,
                             float diameter = 180);
Text* MakeText(GameObject* parent, const LabelText& text, float fontSize, Vec2 size,
               Color color = Color::White(), bool shadow = true);
Image* MakeImage(GameObject* parent, std::string name, Vec2 size, Color color,
                 ImageShape shape = ImageShape::Rect, float cornerRadius = 0);
// A drawn picture (an icon, a backdrop) that taps pass through.
Image* MakeMeshImage(GameObject* parent, std::string name, Vec2 size, MeshPtr mesh,
                     Color color = Color::White());
// A dark rounded panel (counters, message boxes).
Image* MakePanel(GameObject* parent, Vec2 size, Color color = kPanel, float cornerRadius = 50);
// A full-screen dark layer that also stops taps from reaching what lies below.
Image* MakeDim(GameObject* parent, float alpha = kDimAlpha);
// A coin icon (two circles) of the given diameter; returns the outer image.
Image* MakeCoinIcon(GameObject* parent, float diameter);
// A canvas object; nested under another canvas it draws as part of it unless overrideSorting.
Canvas* MakeCanvas(GameObject* parent, std::string name, int sortOrder = 0, bool overrideSorting = false);

}  // namespace ui_style

}  // namespace pinfall
