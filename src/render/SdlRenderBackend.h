#pragma once
// The SDL2 render backend: draws the engine's render list into a resizable window, or into a
// surface in memory with SDL's software renderer (headless runs, screenshots and tests; needs no
// display). Frames go straight to the back buffer (the window's, or the memory surface, which can be
// read back); a window keeps a frame texture only when asked to (RenderSettings::keepFrame), so its
// last frame can be saved as PNG, or on the software renderer, which repairs frames in it.
//
// Items are drawn in list order. Meshes go through SDL_RenderGeometry with feathered edges, mapped
// by toPixels; Text and Texture items are drawn in their box, which is in screen pixels already
// (their toPixels is not applied again). Textures are picture files loaded once by path (relative
// paths are looked up in RenderSettings::assetDir).
//
// Batching: meshes wait in one batch, drawn with one call (two on the software renderer, which
// fills opaque interiors apart and first). Anything that would land out of order waits for the batch
// to be drawn first: a text or picture, or an opaque interior, over the pixel bounds of a mesh still
// waiting; a change of clip rectangle. Items whose bounds do not meet may be drawn in any order.
//
// Repair: where the target keeps its pixels from frame to frame (the software renderer's memory
// surface, or its window's frame texture) a frame redraws only where it differs from the one before.
// Each item's look is summed up by a hash and its pixel bounds; the bounds of items that came, went,
// changed or changed places in the order are the damage, merged into a few rectangles, and each
// rectangle is drawn again from the clear up, clipped to it. A frame where most of the screen changed
// is drawn whole, and so is every frame on the GPU renderers, whose back buffers are not kept.
//
// Baked looks: on the software renderer, a mesh item drawn a second time (in a later frame) with
// the same mesh, colour, scale, turn and place within its pixel is drawn from a picture of it made
// then, one copy instead of its triangles. Items larger than a quarter megapixel (the board, the
// map's ground), which fill as rectangles faster than they copy, are never baked; pictures unused
// for a few seconds are dropped. A picture blends within a level or two of 255 of the triangles.
//
// Masks: the items a set of masks hides are drawn as one run. Before the run, the pixels inside
// the masks' bounds (only those) are read back into a scratch texture; after the batch with the run
// is drawn, they are pasted back inside the mask shapes (feathered), which hides the run there. The
// pastes of runs whose bounds nothing later touches wait and go out in one call. VisibleInsideMask
// runs are drawn clipped to the masks' bounds, read back, the bounds restored, and the result pasted
// inside the shapes. Only standard blend modes are used, so the software renderer masks exactly
// like the GPU ones.
//
// Straight drawing: into the memory surface (offscreen), triangles, fills, mask read-backs and
// pastes, baked pictures, text and the clear go straight into its pixels (SoftRaster) instead of
// through SDL, which blends each translucent triangle through a surface of its own the size of its
// bounding box; the same pixels are covered and SDL's blending arithmetic is kept. Pictures baked
// and read back are kept in memory there instead of in textures. The clear is copied only around
// the opaque interiors of the large one-coloured shapes a pass starts with (the board, the map's
// ground). A software window draws the same way into the window system's buffer (or, where its
// pixels do not suit, into a surface in memory) and hands the window only the rectangles that changed.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/RenderList.h"
#include "render/LookTable.h"
#include "render/MeshGeometry.h"
#include "render/SoftRaster.h"

namespace pinfall {

class TextRenderer;

struct RenderSettings {
    int width = 540, height = 960;  // window or offscreen size in pixels
    std::string fontPath = PINFALL_DEFAULT_FONT;
    std::string assetDir;
    std::string title = "Pinfall";
    bool vsync = true;
    // A window draws into a frame texture first, so SaveScreenshot and ReadFrame work (offscreen
    // backends can always read their surface).
    bool keepFrame = false;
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
    // What GL names as its renderer (GL_RENDERER, such as "llvmpipe (LLVM 15.0.6, 256 bits)"); ""
    // for the renderers that are not GL.
    std::string glRendererName() const;

    // What the last frame cost the renderer: SDL_RenderGeometry calls, render target switches,
    // pixels copied between textures (text and pictures excluded), pixels drawn again (all of the
    // screen when the frame was drawn whole), items drawn from baked pictures and pictures baked.
    struct FrameStats {
        int geometryCalls = 0;
        int targetSwitches = 0;
        long long pixelsCopied = 0;
        long long pixelsRedrawn = 0;
        int bakedCopies = 0;
        int bakes = 0;
    };
    const FrameStats& lastFrameStats() const { return lastStats_; }
    // The next frame is drawn whole, as if nothing of the last one could be kept.
    void RedrawWhole() { wholeNext_ = true; }

private:
    SdlRenderBackend() = default;
    bool Init(const RenderSettings& settings);
    // A window drawn by the software renderer draws into the window's own surface where its pixels
    // suit, else into a surface in memory (surface_, as offscreen), and hands the window only the
    // rectangles that changed.
    bool MakeMemoryTarget(int width, int height);
    void ResizeMemoryTarget(int width, int height);
    void PresentMemoryTarget();
    bool EnsureTargets(int width, int height);
    // One item's look: what it draws summed up in a hash, and where (pixels, on screen).
    struct ItemLook {
        std::uint64_t hash;
        SDL_Rect bounds;  // on screen and inside its clip
        SDL_Rect whole;   // all its pixel bounds
    };
    void Look(const std::vector<const RenderItem*>& items, std::vector<ItemLook>& out);
    // The rectangles of the screen where this frame differs from the last one drawn.
    void FindDamage();
    void DrawPass(const std::vector<const RenderItem*>& items);
    // Drawing straight into pixels: the pixels the opaque interiors of the large one-coloured
    // shapes the pass starts with will cover (the board, the map's ground), where the clear needs
    // no copying.
    void FindCover(const std::vector<const RenderItem*>& items);
    // The rectangles the opaque interior of a large one-coloured mesh item fills on screen, kept
    // while the item is drawn at the same place from frame to frame.
    std::span<const SDL_Rect> InteriorOf(const RenderItem& item);
    // Moves the rectangles of the interiors kept to the front of interiorRects_, in order.
    void PackInteriors();
    // Takes cut out of the rectangles.
    void SubtractRect(std::vector<SDL_Rect>& rects, const SDL_Rect& cut);
    void ClearGradient(const RenderList& list);
    // The frame's item at this place of the order.
    void DrawItem(size_t index, const SDL_Rect* limit);
    void DrawTexture(const RenderItem& item);
    void DrawMaskedRun(size_t begin, size_t end, const std::vector<const RenderItem*>& masks,
                       MaskInteraction mode);
    void MasksFor(const RenderItem& item, std::vector<const RenderItem*>& out) const;
    bool ItemPixelBounds(const RenderItem& item, SDL_Rect& out) const;
    // ItemPixelBounds of the frame's item at this place of the order, worked out once a frame.
    bool WholeBounds(size_t index, SDL_Rect& out);
    // Appends the mask shapes, textured from `source` where they lie, to `into`.
    void AppendPaste(GeometryBatch& into, const std::vector<const RenderItem*>& masks);
    // Reads the target's pixels inside region into the same place of `to` (a streaming texture).
    void ReadBack(SDL_Texture* to, const SDL_Rect& region, std::vector<std::uint32_t>& saved);
    // True when region meets a mesh waiting in the batch, or a paste waiting.
    bool TouchesPending(const SDL_Rect& region, bool meshes) const;
    void SetClip(const SDL_Rect* clip);
    void Geometry(SDL_Texture* texture, const SDL_Vertex* vertices, int count, const int* indices,
                  int indexCount);
    // Drawing straight into the pixels (direct_): triangles of `batch` blended inside clip, or
    // pasted from saved pixels.
    void Raster(const GeometryBatch& batch, const std::vector<int>& indices, const SDL_Rect& clip,
                std::vector<std::uint32_t>* saved = nullptr);
    // The pixels of the memory surface, once SDL has drawn what it was given.
    PixelTarget SurfacePixels();
    // A screen-sized picture kept in memory.
    PixelTarget Picture(std::vector<std::uint32_t>& pixels) const {
        return {pixels.data(), frameW_, frameW_, frameH_};
    }
    void Target(SDL_Texture* target);
    void Copy(SDL_Texture* from, const SDL_Rect* source, const SDL_Rect* dest);
    void Flush();
    // bounds: where the item may draw in this pass; fullArea: its whole pixel bounds' area.
    void AppendItemMesh(const RenderItem& item, const SDL_Rect& bounds, float fullArea);
    // Draws a mesh item from its baked picture (baking it when it is seen again); false when it is
    // to be drawn as triangles. whole: all of its pixel bounds.
    bool DrawBaked(const RenderItem& item, const SDL_Rect& bounds, const SDL_Rect& whole);
    struct Baked;
    // Makes into's picture; false when it cannot be made.
    bool Bake(const Mesh& mesh, const Affine2& toPixels, Color color, const SDL_Rect& at, Baked& into);
    // Drops pictures and interiors not drawn for a while (all of them with all).
    void DropBaked(bool all);
    // With a table full: drops looks seen once, then, if need be, all not drawn in this frame.
    void MakeRoom();
    // drop(frame last drawn in, holds a picture or interior) says which entries go.
    template <typename Drop>
    void DropLooks(Drop drop);
    SDL_Texture* LoadTexture(std::string_view path);
    Affine2 Biased(const Affine2& m) const { return Affine2::Translation({bias_, bias_}) * m; }

    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr;      // offscreen, or what a software window draws into
    bool onWindow_ = false;               // surface_ is the window's own (not ours to free)
    bool targetLost_ = false;             // ... and the window has let go of it
    SDL_Surface* presentedTo_ = nullptr;  // the window surface the last frame went to
    bool presentFailing_ = false;
    std::vector<SDL_Rect> presentRects_;
    std::string fontPath_;
    SDL_Renderer* renderer_ = nullptr;
    bool videoStarted_ = false;
    bool vsync_ = false;
    float bias_ = 0;  // added to vertex positions, see Init
    std::string assetDir_;

    bool keepFrame_ = false;
    SDL_Texture* frame_ = nullptr;   // with keepFrame_ in a window: the frame being drawn
    SDL_Texture* target_ = nullptr;  // what the frame is drawn into: frame_ or the back buffer (null)
    SDL_Texture* before_ = nullptr;  // pixels read back for masks, where they lie on screen
    SDL_Texture* after_ = nullptr;
    std::vector<std::uint8_t> readBack_;
    SDL_Texture* background_ = nullptr;  // the clear gradient, redrawn when it changes
    SDL_Color backgroundTop_{}, backgroundBottom_{};
    bool backgroundValid_ = false;
    int frameW_ = 0, frameH_ = 0;
    bool targetsMade_ = false;  // the textures a frame of frameW_ × frameH_ needs
    bool hasFrame_ = false;

    GeometryBatch batch_;
    GeometryBatch paste_;                 // pastes from before_ waiting for the batch
    GeometryBatch pasteNow_;              // VisibleInsideMask's paste from after_
    std::vector<SDL_Rect> batchBounds_;   // pixel bounds of the meshes in batch_
    std::vector<SDL_Rect> pasteRegions_;  // the regions paste_ covers
    bool clipKnown_ = false;
    SDL_Rect clip_{};       // the clip set on the renderer: an item's clip inside the pass's rectangle
    SDL_Rect passRect_{};   // what the pass being drawn repairs (all of the screen for a whole frame)
    bool repairs_ = false;  // the target keeps its pixels between frames
    // Drawing into the memory surface, triangles and mask pastes go straight into its pixels
    // (SoftRaster) instead of through SDL, which blends each triangle through a surface of its own;
    // pixels read back for masks are kept here instead of in before_ and after_.
    bool direct_ = false;
    std::vector<std::uint32_t> savedBefore_, savedAfter_, backgroundPixels_;
    std::vector<std::uint32_t> backgroundRows_;  // each row's one colour, or 0 where it has more
    struct Span {
        int y, x0, x1;  // pixels x0..x1-1 of row y
    };
    std::vector<Span> cover_;  // FindCover's, by row and then x
    struct Lead {
        const RenderItem* item = nullptr;
        std::vector<SDL_Rect> rects;  // its interior's
    };
    std::vector<Lead> leads_;  // the shapes FindCover took: the first leadCount_
    size_t leadCount_ = 0;
    GeometryBatch coverBatch_;
    struct Interior {
        std::uint32_t first = 0, count = 0;  // its rectangles in interiorRects_, once kept
        bool kept = false;                   // they are (it was seen in an earlier frame)
        long long seen = 0;                  // the frame it was last drawn in
        void Reset() { *this = {}; }
    };
    LookTable<Interior> interiors_{1024};
    std::vector<SDL_Rect> interiorRects_;  // room for kInteriorRects, set aside in Init
    std::vector<Interior*> packOrder_;
    std::vector<SDL_Rect> interiorScratch_, subtracted_;
    bool wholeNext_ = true;
    std::uint64_t clearLook_ = 0;
    std::vector<ItemLook> previous_, current_;  // the last frame's items and this one's, in order
    const std::vector<const RenderItem*>* items_ = nullptr;  // the frame's, in order
    struct Whole {
        SDL_Rect rect{};
        signed char state = -1;  // not worked out yet; 0: draws nothing; 1: rect holds them
    };
    std::vector<Whole> wholes_;  // by place in items_
    std::vector<SDL_Rect> damage_;
    std::vector<std::uint32_t> byHash_;  // previous_ indices sorted by hash
    std::vector<char> matched_;
    std::vector<const RenderItem*> masksSeen_;
    // The masks over the item being drawn and over its neighbour; kept, so a frame allocates nothing.
    std::vector<const RenderItem*> masksOfItem_, masksOfNext_;

    FrameStats stats_, lastStats_;

    struct Baked {
        // Neither until seen in a second frame; drawing straight into pixels (direct_), the picture
        // is kept in pixels, else in a texture.
        SDL_Texture* texture = nullptr;
        SoftPicture picture;
        SDL_Rect at{};       // relative to the whole pixels of the item's place
        long long seen = 0;  // the frame it was last drawn in
        void Reset() {
            texture = nullptr;
            picture.Clear();
            at = {};
            seen = 0;
        }
    };
    bool bakes_ = false;
    long long frameNumber_ = 0;
    long long bakedPixels_ = 0;
    // Every mesh item drawn has an entry (its look seen once, or its picture): a few frames' worth.
    LookTable<Baked> baked_{4096};
    std::vector<SoftPicture> sparePictures_;  // dropped pictures' memory, cleared
    long long sparePixels_ = 0;               // the pixels they have room for
    GeometryBatch bakeBatch_;
    std::vector<std::uint32_t> bakePixels_;

    std::unique_ptr<TextRenderer> text_;
    std::unordered_map<std::string, SDL_Texture*> textures_;  // null for files that failed to load
};

}  // namespace pinfall
