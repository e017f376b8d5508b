#pragma once
// Shared pieces of the look of the result pages, the pause page and the replay offer: big headings,
// the cream dialog card of the game's popups, the round close button, the play mark of advert
// buttons and a scatter of confetti. Sizes are canvas units of the 1080×1920 reference.
#include <string_view>
#include <vector>

#include "engine/Math.h"
#include "framework/ui/UIStyle.h"

namespace pinfall {

class GameObject;
class Image;
class Text;
class RectTransform;

namespace result_pages_art {

inline const Color kHeadingGold = Color::FromHex("#FFD84D");
inline const Color kHeadingRed = Color::FromHex("#FF7A6B");
inline const Color kCardText = Color::FromHex("#7A5A3A");

// A large white-shadowed heading centred on its own box.
Text* MakeHeading(GameObject* parent, const ui_style::LabelText& text, Color color, float fontSize,
                  Vec2 size);
// The warm cream card with a soft shadow and a darker lower rim; returns its root (size × size).
RectTransform* MakeCard(GameObject* parent, std::string name, Vec2 size);
// A coloured ribbon with a title across the top edge of a card of the given height.
Text* MakeCardRibbon(GameObject* card, const ui_style::LabelText& title, float cardHeight, Color color);
// A red round button with a white cross.
ui_style::StyledButton MakeCloseButton(GameObject* parent, float diameter = 112);
// A white "play" triangle on a button label, at x of the label's centre.
Image* AddPlayMark(GameObject* label, float size, float x);
// The solid backdrop of the result pages: a dark navy gradient over the whole screen (and beyond, for
// tall phones), which also stops taps from reaching the board.
Image* MakeBackdrop(GameObject* parent);
// The layer colours of the classic skin, for confetti.
const std::vector<Color>& ConfettiColors();
// Confetti drifting down over a rectangle of `area` for as long as it is shown (a decoration on a
// card), starting from the same scatter every time (seed).
RectTransform* MakeConfetti(GameObject* parent, Vec2 area, int pieces, unsigned seed);

}  // namespace result_pages_art

}  // namespace pinfall
