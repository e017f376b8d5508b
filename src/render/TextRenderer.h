#pragma once
// Draws the text items of the render list with SDL2_ttf: runs of UTF-8 with their own colours,
// broken into lines, aligned in their box, with an optional soft dark outline. Glyph images are
// rendered white once per string, pixel size and outline, kept as textures and tinted when drawn;
// textures unused for a few seconds are dropped. A font that cannot be opened is reported once and
// text is then skipped (measurements fall back to an estimate). Owned by SdlRenderBackend.
#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/Math.h"
#include "engine/RenderList.h"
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

private:
    struct Cached {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        long long lastUsed = 0;
        SoftPicture picture;  // instead of the texture, straight
        bool ready() const { return texture || !picture.empty(); }
    };
    // A piece of a line, placed: its top-left corner in pixels.
    struct Placed {
        std::string text;
        Color color;
        float x = 0, y = 0, width = 0;
    };
    // Lays the item's runs out into placed_: broken into lines, aligned in the box. Returns the pixel
    // size of the font, 0 when nothing is drawn.
    int Layout(const RenderItem& item);
    TTF_Font* Font(int pixels, int outline);
    const Cached* Texture(const std::string& text, int pixels, int outline);
    void DrawImage(const Cached& image, float x, float y, SDL_Color color);

    SDL_Renderer* renderer_;
    bool straight_ = false;
    const PixelTarget* into_ = nullptr;  // while Draw draws straight
    SDL_Rect clip_{};
    std::string fontPath_;
    bool ttfStarted_ = false;
    bool fontFailed_ = false;
    std::map<std::pair<int, int>, TTF_Font*> fonts_;
    std::unordered_map<std::string, Cached> textures_;
    long long frame_ = 0;
    std::vector<Placed> placed_;
};

}  // namespace pinfall
