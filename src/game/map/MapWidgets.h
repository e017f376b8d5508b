#pragma once
// Small world-space pieces of the level map, which the game camera draws (the map is not on a UI
// canvas): a text label and a round tap target. Sizes are local units of their object, so they
// follow the chunk's scale.
#include <string>
#include <string_view>
#include <vector>

#include "engine/Renderer.h"
#include "framework/services/CallbackList.h"
#include "framework/tween/Tween.h"

namespace pinfall {

// A line of text centred on its object, drawn through the main camera.
class MapLabel : public Renderer {
public:
    float fontSize = 0.5f;
    Vec2 boxSize{2, 1};
    Color color = Color::White();
    int sortingOrder = 0;
    bool shadow = true;

    const std::string& text() const { return text_; }
    void SetText(std::string_view text);
    void SetColor(Color c);

    void Collect(RenderList& list) override;

private:
    std::string text_;
    std::vector<TextRun> runs_;
};

// A round tap target. The map hands it taps (it is not a UI button, so UI elements drawn over the
// map take their taps first); it answers only while enabled. A click gives the slot a small bounce.
class MapSlotButton : public Component {
public:
    float radius = 0.5f;
    // Squeezed and bounced back on a click; null for none.
    Transform* bounceTarget = nullptr;
    CallbackList<> onClick;

    // Whether a world point lies on the button (and it takes taps).
    bool Contains(Vec2 world) const;
    void Click();

private:
    TweenCase bounce_;
    Vec3 rest_{1, 1, 1};
};

}  // namespace pinfall
