#pragma once
// The SDL2 render backend: draws the engine's render list into a resizable window, or into a
// surface in memory with SDL's software renderer (headless runs, screenshots and tests; needs no
// display). Each frame goes into a frame texture first, so the last frame can be read back and
// saved as PNG, and so masks can work from copies of what is already drawn.
//
// Items are drawn in list order. Meshes go through SDL_RenderGeometry with feathered edges, mapped
// by toPixels; Text and Texture items are drawn in their box, which is in screen pixels already
// (their toPixels is not applied again). Textures are picture files loaded once by path (relative
// paths are looked up in RenderSettings::assetDir).
//
// Masks: the items a set of masks hides are drawn as one run; before the run the pixels under the
// masks are copied aside (one copy of the frame serves many runs while nothing is drawn over their
// masks) and afterwards pasted back inside the mask shapes (feathered), which hides the run there.
// VisibleInsideMask runs are drawn clipped to the masks' bounds, copied, the bounds restored, and the copy
// pasted inside the shapes. Only standard blend modes are used, so the software renderer masks exactly like
// the GPU ones.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/RenderList.h"
#include "render/MeshGeometry.h"

namespace pinfall {

class TextRenderer;

struct RenderSettings {
    int width = 540, height = 960;  // window or offscreen size in pixels
    std::string fontPath = PINFALL_DEFAULT_FONT;
    std::string assetDir;
    std::string title = "Pinfall";
    bool vsync = true;
};

// An RGBA picture of a frame, rows from the top.
struct FrameImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    // Channels in 0..1; out-of-range points read as transparent black.
    Color At(int x, int y) const;
};

class SdlRenderBackend final : public RenderBackend {
public:
    // Opens the window; null (with the reason logged) when SDL has no video or renderer.
    static std::unique_ptr<SdlRenderBackend> CreateWindowed(const RenderSettings& settings);
    // Draws into memory with the software renderer.
    static std::unique_ptr<SdlRenderBackend> CreateOffscreen(const RenderSettings& settings);
    ~SdlRenderBackend() override;
    SdlRenderBackend(const SdlRenderBackend&) = delete;
    SdlRenderBackend& operator=(const SdlRenderBackend&) = delete;

    void Draw(const RenderList& list) override;
    Vec2 MeasureText(std::string_view utf8, float fontPixels) override;
    bool SaveScreenshot(const std::string& path) override;

    // The last frame drawn; false before the first frame.
    bool ReadFrame(FrameImage& out);
    // Drawable size in pixels (for a window the renderer output, which differs on HiDPI screens).
    void OutputSize(int& width, int& height) const;
    SDL_Window* window() const { return window_; }
    bool vsync() const { return vsync_; }
    bool fontAvailable();
    std::string rendererName() const;

private:
    SdlRenderBackend() = default;
    bool Init(const RenderSettings& settings);
    bool EnsureTargets(int width, int height);
    void ClearGradient(const RenderList& list);
    void DrawItem(const RenderItem& item, const SDL_Rect* limit);
    void DrawTexture(const RenderItem& item);
    void DrawMaskedRun(const std::vector<const RenderItem*>& items, size_t begin, size_t end,
                       const std::vector<const RenderItem*>& masks, MaskInteraction mode);
    void MasksFor(const RenderItem& item, std::vector<const RenderItem*>& out) const;
    bool ItemPixelBounds(const RenderItem& item, SDL_Rect& out) const;
    void PasteInside(SDL_Texture* source, const std::vector<const RenderItem*>& masks);
    void CopyRegion(SDL_Texture* from, SDL_Texture* to, const SDL_Rect& region);
    void SetClip(const SDL_Rect* clip);
    void Flush();
    void AppendItemMesh(const RenderItem& item);
    SDL_Texture* LoadTexture(std::string_view path);
    Affine2 Biased(const Affine2& m) const { return Affine2::Translation({bias_, bias_}) * m; }

    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr;  // offscreen only
    SDL_Renderer* renderer_ = nullptr;
    bool videoStarted_ = false;
    bool vsync_ = false;
    float bias_ = 0;  // added to vertex positions, see Init
    std::string assetDir_;

    SDL_Texture* frame_ = nullptr;   // the frame being drawn
    SDL_Texture* before_ = nullptr;  // scratch copies for masks
    SDL_Texture* after_ = nullptr;
    SDL_Texture* background_ = nullptr;  // the clear gradient, redrawn when it changes
    SDL_Color backgroundTop_{}, backgroundBottom_{};
    bool backgroundValid_ = false;
    int frameW_ = 0, frameH_ = 0;
    bool hasFrame_ = false;

    GeometryBatch batch_;
    GeometryBatch paste_;
    bool clipKnown_ = false, clipOn_ = false;
    SDL_Rect clip_{};
    std::vector<const RenderItem*> masksSeen_;
    // The masks over the item being drawn and over its neighbour; kept, so a frame allocates nothing.
    std::vector<const RenderItem*> masksOfItem_, masksOfNext_;
    // before_ holds a copy of the frame; what was drawn over it since is listed here.
    bool snapshotValid_ = false;
    std::vector<SDL_Rect> drawnSinceSnapshot_;

    std::unique_ptr<TextRenderer> text_;
    std::unordered_map<std::string, SDL_Texture*> textures_;  // null for files that failed to load
};

}  // namespace pinfall
