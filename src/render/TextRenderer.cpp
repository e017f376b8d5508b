/*
 * Turns runs of coloured UTF-8 text into glyph images and draws them, either as textures copied
 * through the SDL renderer or, when `straight_` is set, as pictures blended into a pixel target.
 * Draw and Bounds both begin with Layout, which splits the runs into lines and remembers the
 * result under a hash; Draw then fetches a white image for each piece and tints it. One font
 * handle serves every size and outline, so code that uses it first asks Font for the pair it
 * needs. EndFrame belongs after each frame's drawing: it advances the frame number that dates
 * cached entries and frees those over budget or long undrawn.
 */
#include "render/TextRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/Log.h"
#include "render/MeshGeometry.h"

namespace pinfall {

namespace {
// Frames a string may go undrawn before its texture is freed (the countdown makes a new one a second).
constexpr long long kKeepFrames = 180;
constexpr int kMaxPixels = 512;
// Compared only on every 60th frame, so the map can grow past this in between; it is then emptied
// as a whole.
constexpr size_t kMaxMeasured = 4096;
// The most pixels the glyph images may hold together (4 MB); past it the least recently drawn go.
constexpr long long kMaxTextPixels = 1'000'000;
// The memory of forgotten images kept for new ones (half a megabyte at most, in so many images).
constexpr long long kSparePixels = 128 * 1024;
constexpr size_t kSpareImages = 128;

// About a fourteenth of the font size, from 1 to 6: 16 px gives 1, 40 px gives 3, and 84 px or
// more gives 6. Bounds and Draw must both take the width from here, or the reported box would not
// cover the shadow.
int OutlineFor(int pixels) {
    return std::clamp(static_cast<int>(std::lround(pixels / 14.0)), 1, 6);
}

}  // namespace

// Opens nothing yet: SDL_ttf and the font start on the first call to Font. The renderer is
// borrowed and never destroyed here.
TextRenderer::TextRenderer(SDL_Renderer* renderer, std::string fontPath, bool straight)
    : renderer_(renderer), straight_(straight), fontPath_(std::move(fontPath)) {}

// The order matters: textures go while their renderer must still be alive, and the font closes
// before SDL_ttf shuts down. TTF_Quit only balances a TTF_Init that succeeded here.
TextRenderer::~TextRenderer() {
    textures_.ForEach([&](Cached& c) { Forget(c); });
    if (font_) TTF_CloseFont(font_);
    if (ttfStarted_) TTF_Quit();
}

bool TextRenderer::fontAvailable() {
    return Font(16, 0) != nullptr;
}

// Returns the one shared handle, switched to this size and outline, so the settings hold only
// until the next call with others. A failure to start or open is final: it is logged once and
// every later call returns null.
TTF_Font* TextRenderer::Font(int pixels, int outline) {
    if (fontFailed_) return nullptr;
    pixels = std::clamp(pixels, 1, kMaxPixels);
    if (!font_) {
        if (!ttfStarted_) {
            if (TTF_Init() != 0) {
                Log::Error("text: SDL_ttf failed to start ({}); text will not be drawn", TTF_GetError());
                fontFailed_ = true;
                return nullptr;
            }
            // Kept apart from `font_`, so that the destructor still shuts SDL_ttf down when the
            // font file cannot be opened.
            ttfStarted_ = true;
        }
        font_ = TTF_OpenFontIndex(fontPath_.c_str(), pixels, 0);
        if (!font_) {
            Log::Error("text: cannot open font \"{}\" ({}); text will not be drawn", fontPath_,
                       TTF_GetError());
            fontFailed_ = true;
            return nullptr;
        }
        TTF_SetFontHinting(font_, TTF_HINTING_LIGHT);
        fontPixels_ = pixels;
        fontOutline_ = 0;
    }
    // Each change empties the face's glyph cache, so it is made only when the size or outline differs.
    if (pixels != fontPixels_) {
        TTF_SetFontSize(font_, pixels);
        fontPixels_ = pixels;
    }
    if (outline != fontOutline_) {
        TTF_SetFontOutline(font_, outline);
        fontOutline_ = outline;
    }
    return font_;
}

namespace {
// Size fills the upper 32 bits and outline the lower: 16 px with outline 2 adds
// 0x0000001000000002. Casting through 32 bits keeps Measure's outline of -1 from spreading its
// sign bits over the size. Different texts may still share a hash, so callers compare the stored
// text too.
std::uint64_t KeyOf(std::string_view text, int pixels, int outline) {
    LookHash h;
    h.Add(text);
    h.Add(static_cast<std::uint64_t>(static_cast<std::uint32_t>(pixels)) << 32 |
          static_cast<std::uint32_t>(outline));
    return h.value();
}
}  // namespace

// Null means no font or no room in the table; an entry whose rendering failed is returned as well,
// which is why Draw also checks ready(). The pointer is for immediate use, since a later call may
// drop or refill the entry.
const TextRenderer::Cached* TextRenderer::Texture(const std::string& text, int pixels, int outline) {
    const std::uint64_t key = KeyOf(text, pixels, outline);
    if (Cached* c = textures_.Find(key); c && c->text == text) {
        c->lastUsed = frame_;
        return c;
    }
    TTF_Font* font = Font(pixels, outline);
    if (!font) return nullptr;
    Cached* c = textures_.FindOrAdd(key);
    if (!c) {
        MakeRoomForImages();
        c = textures_.FindOrAdd(key);
        if (!c) return nullptr;
    }
    // Another text with the same key: this one takes its place.
    Forget(*c);
    // Comes after Forget, which needs the old texture and size to free the image and correct
    // `textPixels_`.
    c->Reset();
    c->text = text;
    c->lastUsed = frame_;
    // Rendered in white, so one image serves every colour: the tint is applied on drawing and is
    // no part of the key.
    SDL_Surface* surface = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!surface) {
        Log::Warning("text: cannot render \"{}\" ({})", text, TTF_GetError());
        // Remembered as a failure, so a bad string is not retried and logged every frame.
        return c;
    }
    c->w = surface->w;
    c->h = surface->h;
    if (straight_) {
        if (SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0)) {
            glyphPixels_.resize(static_cast<size_t>(argb->w) * static_cast<size_t>(argb->h));
            for (int y = 0; y < argb->h; ++y) {
                // Copied row by row because a surface's pitch, counted in bytes, may be wider than
                // its pixels, while `glyphPixels_` is packed tightly.
                const auto* row = reinterpret_cast<const std::uint32_t*>(
                    static_cast<const std::uint8_t*>(argb->pixels) +
                    static_cast<size_t>(y) * static_cast<size_t>(argb->pitch));
                std::copy(row, row + argb->w, glyphPixels_.begin() + static_cast<long>(y) * argb->w);
            }
            // Into the memory of an image forgotten before, where one is large enough.
            size_t best = spare_.size();
            // Best fit: the smallest spare with enough pixels and rows. For 2,000 pixels, spares
            // of 1,500, 6,000 and 2,500 yield the last, leaving the big one for a bigger image.
            // `best` equal to the list's size means none fits.
            for (size_t i = 0; i < spare_.size(); ++i) {
                const size_t room = spare_[i].pixels.capacity();
                if (room >= glyphPixels_.size() &&
                    spare_[i].rows.capacity() >= static_cast<size_t>(argb->h) &&
                    (best == spare_.size() || room < spare_[best].pixels.capacity()))
                    best = i;
            }
            if (best < spare_.size()) {
                // Subtracted before the swap, as afterwards this slot holds the entry's own empty
                // picture, which is then moved to the end and popped.
                sparePixels_ -= static_cast<long long>(spare_[best].pixels.capacity());
                std::swap(c->picture, spare_[best]);
                std::swap(spare_[best], spare_.back());
                spare_.pop_back();
            }
            c->picture.Set(glyphPixels_, argb->w, argb->h);
            SDL_FreeSurface(argb);
        }
    } else {
        c->texture = SDL_CreateTextureFromSurface(renderer_, surface);
        if (c->texture) SDL_SetTextureBlendMode(c->texture, SDL_BLENDMODE_BLEND);
    }
    SDL_FreeSurface(surface);
    textPixels_ += static_cast<long long>(c->w) * c->h;
    return c;
}

// Frees the image but leaves the entry in its table. Zeroing the size makes a second call subtract
// nothing from `textPixels_`.
void TextRenderer::Forget(Cached& c) {
    if (c.texture) SDL_DestroyTexture(c.texture);
    c.texture = nullptr;
    textPixels_ -= static_cast<long long>(c.w) * c.h;
    c.w = c.h = 0;
    const auto room = static_cast<long long>(c.picture.pixels.capacity());
    // Counted by capacity, the memory really held: with 130,000 pixels spare, another 2,000 would
    // pass 131,072, so that picture is released below instead. Texture-only entries have no
    // capacity and never enter the list.
    if (room > 0 && sparePixels_ + room <= kSparePixels && spare_.size() < kSpareImages) {
        if (spare_.capacity() < kSpareImages) spare_.reserve(kSpareImages);
        c.picture.Clear();
        spare_.push_back(std::move(c.picture));
        sparePixels_ += room;
    }
    c.picture = {};
}

// Spares images already drawn in this frame. If they fill the table, nothing is freed, Texture
// returns null and Draw skips that piece.
void TextRenderer::MakeRoomForImages() {
    textures_.DropIf([&](Cached& c) {
        if (c.lastUsed >= frame_) return false;
        Forget(c);
        return true;
    });
}

void TextRenderer::EndFrame() {
    // Advanced first, so from here on whatever the finished frame drew has `lastUsed` equal to
    // `frame_ - 1`.
    ++frame_;
    if (textPixels_ > kMaxTextPixels) {
        // The least recently drawn go first; what this frame drew stays.
        byAge_.clear();
        textures_.ForEach([&](Cached& c) { byAge_.emplace_back(c.lastUsed, &c); });
        std::sort(byAge_.begin(), byAge_.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        // A running forecast; Forget lowers the real total later. With 1,300,000 pixels and oldest
        // images of 200,000 and 150,000, both are marked, 950,000 remain and the walk stops.
        // Marking comes before dropping because `byAge_` points into the table.
        long long left = textPixels_;
        for (const auto& [used, c] : byAge_) {
            if (left <= kMaxTextPixels || used >= frame_ - 1) break;
            c->old = true;
            left -= static_cast<long long>(c->w) * c->h;
        }
        textures_.DropIf([&](Cached& c) {
            if (!c.old) return false;
            Forget(c);
            return true;
        });
    }
    // With this sweep every 60 frames, an undrawn image lives between 181 and 240 frames, unless
    // the pixel budget or a full table removes it sooner.
    if (frame_ % 60 != 0) return;
    textures_.DropIf([&](Cached& c) {
        if (frame_ - c.lastUsed <= kKeepFrames) return false;
        Forget(c);
        return true;
    });
    layouts_.DropIf([&](const Laid& laid) { return frame_ - laid.lastUsed > kKeepFrames; });
    // Measurements are small; they are kept until there are many.
    if (measured_.size() > kMaxMeasured) measured_.clear();
}

// Sizes are rounded to whole pixels, as for drawing. The height is the font's, not the text's, so
// an empty string measures zero wide but one line high. Without a font the estimate is returned
// and not remembered.
Vec2 TextRenderer::Measure(std::string_view utf8, float fontPixels) {
    int pixels = std::max(1, static_cast<int>(std::lround(fontPixels)));
    const std::uint64_t key = KeyOf(utf8, pixels, -1);
    if (auto it = measured_.find(key); it != measured_.end() && it->second.text == utf8)
        return it->second.size;
    TTF_Font* font = Font(pixels, 0);
    if (!font) {
        NullRenderBackend estimate;
        return estimate.MeasureText(utf8, fontPixels);
    }
    int w = 0, h = 0;
    // SDL_ttf needs a terminated string, which a string_view does not promise.
    scratch_.assign(utf8);
    if (!utf8.empty()) TTF_SizeUTF8(font, scratch_.c_str(), &w, &h);
    const Vec2 size{static_cast<float>(w), static_cast<float>(TTF_FontHeight(font))};
    measured_[key] = {std::string(utf8), size};
    return size;
}

void TextRenderer::DrawImage(const Cached& image, float x, float y, SDL_Color color) {
    // Whole pixels keep the glyphs crisp.
    SDL_Rect dst{static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)), image.w, image.h};
    if (into_) {
        BlendTinted(image.picture, *into_, clip_, dst.x, dst.y, color);
        return;
    }
    // The tint stays on the texture, and pieces of other colours share it, so it is set before
    // every copy.
    SDL_SetTextureColorMod(image.texture, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(image.texture, color.a);
    SDL_RenderCopy(renderer_, image.texture, nullptr, &dst);
}

// Box, alignment, shadow and the item's overall colour stay out of the key because PlaceOf and
// Draw apply them later; text that moves or fades keeps its layout. The reference holds only until
// the next call. The negated comparison also turns away a NaN size.
const TextRenderer::Laid& TextRenderer::Layout(const RenderItem& item) {
    if (!item.runs || item.runs->empty() || !(item.fontPixels > 0)) return empty_;
    // The box and the font size are in screen pixels already (a scaled canvas scales both).
    const int pixels = std::clamp(static_cast<int>(std::lround(item.fontPixels)), 1, kMaxPixels);
    LookHash h;
    h.Add(static_cast<std::uint64_t>(pixels));
    for (const TextRun& run : *item.runs) {
        h.Add(run.text);
        h.Add(run.color);
        h.Add(static_cast<std::uint64_t>(run.lineBreakBefore));
    }
    Laid* laid = layouts_.FindOrAdd(h.value());
    if (!laid) {
        // Drops what this frame has not laid out (nothing holds on to a layout between calls).
        layouts_.DropIf([&](const Laid& l) { return l.lastUsed < frame_ + 1; });
        laid = layouts_.FindOrAdd(h.value());
    }
    // With no room even so (more texts in a frame than the table holds), laid out for this use.
    if (!laid) {
        laid = &scratchLaid_;
        laid->Reset();
    }
    // Zero marks an entry not laid out yet; storing `frame_ + 1` keeps a finished one from looking
    // new even in frame 0.
    if (laid->lastUsed == 0) LayOut(item, pixels, *laid);
    laid->lastUsed = frame_ + 1;
    return *laid;
}

void TextRenderer::LayOut(const RenderItem& item, int pixels, Laid& into) {
    std::vector<Placed>& placed = into.placed;
    placed.clear();
    into.lineWidths.clear();
    into.pixels = 0;
    TTF_Font* font = Font(pixels, 0);
    if (!font) return;

    // Runs into lines: a run may start a new line, and '\n' inside a run breaks too.
    std::vector<float>& lines = into.lineWidths;
    lines.assign(1, 0.0f);
    for (const auto& run : *item.runs) {
        // A break before the very first text is ignored, so a block does not open with an empty
        // line.
        if (run.lineBreakBefore && !(lines.size() == 1 && placed.empty())) lines.push_back(0);
        size_t start = 0;
        // The end position counts too: after "a\n" one more empty piece is visited and ends the
        // loop. Empty pieces are not placed, but their lines still add height.
        while (start <= run.text.size()) {
            size_t nl = run.text.find('\n', start);
            std::string piece =
                run.text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
            if (!piece.empty()) {
                int w = 0, h = 0;
                TTF_SizeUTF8(font, piece.c_str(), &w, &h);
                placed.push_back({std::move(piece), run.color, lines.back(), static_cast<float>(w),
                                  static_cast<int>(lines.size() - 1)});
                lines.back() += static_cast<float>(w);
            }
            if (nl == std::string::npos) break;
            lines.push_back(0);
            start = nl + 1;
        }
    }
    // The last line counts with its full height, the others with the line skip: three lines with
    // skip 20 and height 22 make 62.
    into.lineSkip = static_cast<float>(TTF_FontLineSkip(font));
    into.blockHeight =
        static_cast<float>(lines.size() - 1) * into.lineSkip + static_cast<float>(TTF_FontHeight(font));
    into.pixels = placed.empty() ? 0 : pixels;
}

// The block is aligned vertically as a whole, each line horizontally by its own width. In a box at
// x 10, 200 wide, a centred line of 80 starts at 70, and its piece at offset 30 lands at 100. Text
// larger than the box overhangs it.
Vec2 TextRenderer::PlaceOf(const RenderItem& item, const Laid& laid, const Placed& piece) {
    const Rect& box = item.box;
    float y = box.y;
    if (item.vAlign == VAlign::Middle) y += (box.h - laid.blockHeight) * 0.5f;
    if (item.vAlign == VAlign::Bottom) y += box.h - laid.blockHeight;
    const float width = laid.lineWidths[static_cast<size_t>(piece.line)];
    float x = box.x;
    if (item.hAlign == HAlign::Center) x += (box.w - width) * 0.5f;
    if (item.hAlign == HAlign::Right) x += box.w - width;
    return {piece.x + x, static_cast<float>(piece.line) * laid.lineSkip + y};
}

// Joins one padded rectangle per piece; on false, `out` is left untouched.
bool TextRenderer::Bounds(const RenderItem& item, SDL_Rect& out) {
    const Laid& laid = Layout(item);
    const int pixels = laid.pixels;
    if (pixels == 0) return false;
    TTF_Font* font = Font(pixels, 0);
    const int height = TTF_FontHeight(font);
    // The outline reaches past the glyphs on every side and the shadow drops below; a few pixels
    // more for glyphs that overhang their advance.
    const int outline = OutlineFor(pixels), pad = outline + 2 + pixels / 8;
    // Has to match the drop in Draw. At 40 px the outline is 3, so the drop is 2 and the padding 3
    // + 2 + 5 = 10.
    const int drop =
        item.shadow ? static_cast<int>(std::ceil(std::max(1.0f, std::round(outline * 0.6f)))) : 0;
    bool any = false;
    for (const Placed& piece : laid.placed) {
        const Vec2 p = PlaceOf(item, laid, piece);
        SDL_Rect r{static_cast<int>(std::floor(p.x)) - pad, static_cast<int>(std::floor(p.y)) - pad,
                   static_cast<int>(std::ceil(piece.width)) + 2 * pad + 1, height + 2 * pad + drop + 1};
        if (any) {
            SDL_UnionRect(&out, &r, &out);
        } else {
            out = r;
            any = true;
        }
    }
    return any;
}

void TextRenderer::Draw(const RenderItem& item, const PixelTarget* into, const SDL_Rect* clip) {
    const Laid& laid = Layout(item);
    const int pixels = laid.pixels;
    if (pixels == 0) return;
    // The pixel target counts only in straight mode, where pictures exist; otherwise DrawImage
    // uses the textures.
    into_ = into && straight_ ? into : nullptr;
    if (into_) clip_ = clip ? *clip : SDL_Rect{0, 0, into->width, into->height};
    const int outline = OutlineFor(pixels);
    const float drop = std::max(1.0f, std::round(static_cast<float>(outline) * 0.6f));
    // All shadows are drawn before any glyphs, so the shadow of one piece cannot darken its
    // neighbour's letters.
    for (int pass = item.shadow ? 0 : 1; pass < 2; ++pass) {
        for (const Placed& piece : laid.placed) {
            const Vec2 p = PlaceOf(item, laid, piece);
            Color c = piece.color * item.color;
            if (pass == 0) {
                // The outline of the glyphs, darkened and dropped a little, as a soft shadow.
                if (const Cached* t = Texture(piece.text, pixels, outline); t && t->ready()) {
                    // The shadow's opacity follows the text's, so both fade together.
                    SDL_Color shade = ToSdlColor(Color(0.08f, 0.1f, 0.2f, 0.55f * c.a));
                    // An outlined image is larger by the outline on each side, so it is shifted
                    // back to line up with the glyphs: at 40 px, 3 left and 3 up, then 2 down for
                    // the drop.
                    DrawImage(*t, p.x - static_cast<float>(outline), p.y - static_cast<float>(outline) + drop,
                              shade);
                }
            } else if (const Cached* t = Texture(piece.text, pixels, 0); t && t->ready()) {
                DrawImage(*t, p.x, p.y, ToSdlColor(c));
            }
        }
    }
}

}  // namespace pinfall
