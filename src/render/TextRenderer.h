#pragma once
// Draws the text items of the render list with SDL2_ttf: runs of UTF-8 with their own colours,
// broken into lines, aligned in their box, with an optional soft dark outline. The font file is
// opened once and set to each pixel size and outline as needed (a face per size would hold the
// whole CJK font's tables again for each). Glyph images are rendered white once per string, pixel
// size and outline, kept as textures and tinted when drawn; a text's layout is kept by its runs, size
// and box, and single-line measurements by string and size; what goes unused for a few seconds is
// dropped, and the images are held to a few megabytes (the least recently drawn go first). A font that cannot
// be opened is reported once and text is then skipped (measurements fall back to an estimate). Owned by
// SdlRenderBackend.
#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/Math.h"
#include "engine/RenderList.h"
#include "render/LookTable.h"
#include "render/SoftRaster.h"

namespace pinfall {

class TextRenderer {
public:
    // straight: glyph images are kept as pictures in memory and drawn straight into pixels (the
    // backend's software path) instead of as textures.
    TextRenderer(SDL_Renderer* renderer, std::string fontPath, bool straight = false);
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    // Draws a Text item: its box and font size are in screen pixels. Straight, into those pixels
    // inside clip.
    void Draw(const RenderItem& item, const PixelTarget* into = nullptr, const SDL_Rect* clip = nullptr);
    // The pixels a Text item draws on, shadow included; false when it draws nothing (or no font).
    bool Bounds(const RenderItem& item, SDL_Rect& out);
    // Size in pixels of one line of text at fontPixels.
    Vec2 Measure(std::string_view utf8, float fontPixels);
    // Called once per frame; drops textures of strings not drawn lately.
    void EndFrame();

    // False once the font failed to open.
    bool fontAvailable();
    size_t cachedTextures() const { return textures_.size(); }
    size_t cachedLayouts() const { return layouts_.size(); }
    // Font faces open (one per file, whatever the sizes drawn).
    size_t openFonts() const { return font_ ? 1 : 0; }

private:
    struct Cached {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        long long lastUsed = 0;
        SoftPicture picture;  // instead of the texture, straight
        std::string text;     // what it shows (the key is a hash of it)
        bool old = false;     // to be dropped (EndFrame)
        bool ready() const { return texture || !picture.empty(); }
        void Reset() {
            texture = nullptr;
            w = h = 0;
            lastUsed = 0;
            picture.Clear();
            text.clear();
            old = false;
        }
    };
    // A piece of a line: where it starts on its line, in pixels.
    struct Placed {
        std::string text;
        Color color;
        float x = 0, width = 0;
        int line = 0;
    };
    // A text item's runs laid out at a pixel size: its pieces on their lines, the lines' widths,
    // and the pixel size of the font (0 when nothing is drawn). Aligned in a box where it is drawn,
    // so a text that moves or is scaled within a pixel size is laid out once.
    struct Laid {
        std::vector<Placed> placed;
        std::vector<float> lineWidths;
        float lineSkip = 0, blockHeight = 0;
        int pixels = 0;
        long long lastUsed = 0;
        void Reset() {
            placed.clear();
            lineWidths.clear();
            lineSkip = blockHeight = 0;
            pixels = 0;
            lastUsed = 0;
        }
    };
    // The item's runs laid out: broken into lines; kept while it is drawn.
    const Laid& Layout(const RenderItem& item);
    void LayOut(const RenderItem& item, int pixels, Laid& into);
    // A piece's top-left corner in pixels, aligned in the item's box.
    static Vec2 PlaceOf(const RenderItem& item, const Laid& laid, const Placed& piece);
    // The one face, set to this size and outline; null when the font cannot be opened.
    TTF_Font* Font(int pixels, int outline);
    const Cached* Texture(const std::string& text, int pixels, int outline);
    void DrawImage(const Cached& image, float x, float y, SDL_Color color);
    // Frees an image's texture and takes its pixels off the count; its picture's memory is kept
    // for the next images (up to half a megabyte), else freed.
    void Forget(Cached& c);
    // With the images' table full: drops those this frame has not drawn.
    void MakeRoomForImages();

    SDL_Renderer* renderer_;
    bool straight_ = false;
    const PixelTarget* into_ = nullptr;  // while Draw draws straight
    SDL_Rect clip_{};
    std::string fontPath_;
    bool ttfStarted_ = false;
    bool fontFailed_ = false;
    TTF_Font* font_ = nullptr;
    int fontPixels_ = 0, fontOutline_ = 0;  // what font_ is set to
    // Tables made up front, so a steady frame allocates nothing in them.
    LookTable<Cached> textures_{2048};  // by text, size and outline
    LookTable<Laid> layouts_{1024};     // by runs and pixel size
    std::vector<SoftPicture> spare_;    // forgotten images' memory, cleared
    long long sparePixels_ = 0;
    std::vector<std::uint32_t> glyphPixels_;  // an image being made
    struct Measured {
        std::string text;
        Vec2 size;
    };
    std::unordered_map<std::uint64_t, Measured> measured_;  // by text and size
    long long frame_ = 0;
    long long textPixels_ = 0;  // of the images kept
    Laid empty_, scratchLaid_;
    std::string scratch_;
    std::vector<std::pair<long long, Cached*>> byAge_;  // EndFrame's, kept between frames
};

}  // namespace pinfall
