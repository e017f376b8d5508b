#pragma once
// The frame's draw list. Renderer components add items each frame; the engine sorts them and hands
// the list to a RenderBackend. Everything in an item is already in screen pixels (origin top-left,
// y down): the engine applies the camera for world items and the canvas for UI items.
//
// Order: by layer (world 0; UI canvases 1000 + their sort order), then order (the sorting order of
// sprites, or the draw index inside a canvas), then depth (nearer last), then insertion.
//
// Masks work like sprite masks: an item with mask = IsMask draws nothing itself, but hides, inside
// its shape, every later item of the same layer whose maskInteraction is VisibleOutsideMask and
// whose order lies in (maskBack, maskFront]; VisibleInsideMask items show only inside such masks.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"
#include "engine/Mesh.h"

namespace pinfall {

enum class MaskMode : std::uint8_t { None, IsMask };
enum class MaskInteraction : std::uint8_t { None, VisibleInsideMask, VisibleOutsideMask };
enum class HAlign : std::uint8_t { Left, Center, Right };
enum class VAlign : std::uint8_t { Top, Middle, Bottom };

struct TextRun {
    std::string text;  // UTF-8
    Color color;
    bool lineBreakBefore = false;
};

struct RenderItem {
    enum class Kind : std::uint8_t { Mesh, Text, Texture };
    Kind kind = Kind::Mesh;
    int layer = 0;
    int order = 0;
    float depth = 0;  // world z; nearer the camera (smaller z) draws later
    std::uint32_t sequence = 0;

    Affine2 toPixels{};  // local → screen pixels
    Color color = Color::White();

    // Mesh
    const Mesh* mesh = nullptr;
    MaskMode mask = MaskMode::None;
    int maskFront = 0, maskBack = 0;
    MaskInteraction maskInteraction = MaskInteraction::None;

    // Text: runs laid out inside box (pixels), with the font size in pixels.
    const std::vector<TextRun>* runs = nullptr;
    float fontPixels = 0;
    Rect box{};
    HAlign hAlign = HAlign::Center;
    VAlign vAlign = VAlign::Middle;
    bool shadow = false;  // a soft dark outline under light text

    // Texture: a picture file drawn into box.
    std::string_view texture;

    // Optional clip rectangle in pixels (scroll views).
    bool clip = false;
    Rect clipRect{};
};

class RenderList {
public:
    void Clear() {
        items_.clear();
        sequence_ = 0;
    }
    RenderItem& Add(const RenderItem& item) {
        RenderItem& added = items_.emplace_back(item);
        added.sequence = sequence_++;
        return added;
    }
    void Sort();
    const std::vector<RenderItem>& items() const { return items_; }
    std::vector<RenderItem>& items() { return items_; }
    size_t size() const { return items_.size(); }

    Color clearTop = Color::FromHex("#3B6FB6");
    Color clearBottom = Color::FromHex("#6FA8DC");
    int width = 1080, height = 1920;  // screen size in pixels

private:
    // What the sort compares, kept apart from the items so sorting moves 20 bytes, not a whole item.
    struct SortKey {
        int layer;
        int order;
        float depth;
        std::uint32_t sequence;
        std::uint32_t index;
    };
    std::vector<RenderItem> items_;
    std::vector<RenderItem> sorted_;  // the other buffer of the sort; both are reused every frame
    std::vector<SortKey> keys_;       // this frame's items, in the order they were added
    std::vector<SortKey> lastKeys_;   // the frame before's
    std::vector<SortKey> order_;      // the keys sorted: the order the items are drawn in
    std::uint32_t sequence_ = 0;
};

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    // Draws the sorted list as one frame.
    virtual void Draw(const RenderList& list) = 0;
    // Size of a single line of text in pixels.
    virtual Vec2 MeasureText(std::string_view utf8, float fontPixels) = 0;
    // Writes the last frame drawn as a PNG; false on failure.
    virtual bool SaveScreenshot(const std::string& path) = 0;
};

// Draws nothing; measures text with a fixed advance so layouts work without fonts.
class NullRenderBackend : public RenderBackend {
public:
    void Draw(const RenderList& list) override {
        framesDrawn++;
        lastItemCount = list.size();
    }
    Vec2 MeasureText(std::string_view utf8, float fontPixels) override;
    bool SaveScreenshot(const std::string&) override { return false; }
    long long framesDrawn = 0;
    size_t lastItemCount = 0;
};

// Number of code points in a UTF-8 string.
size_t Utf8Length(std::string_view s);

}  // namespace pinfall
