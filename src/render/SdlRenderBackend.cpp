#include "render/SdlRenderBackend.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/Log.h"
#include "render/TextRenderer.h"

namespace pinfall {

Color FrameImage::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return Color::Clear();
    const std::uint8_t* p =
        &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

namespace {

bool IntersectRects(const SDL_Rect& a, const SDL_Rect& b, SDL_Rect& out) {
    return SDL_IntersectRect(&a, &b, &out) == SDL_TRUE;
}

SDL_Rect PixelRect(const Rect& r) {
    int x0 = static_cast<int>(std::floor(r.x)), y0 = static_cast<int>(std::floor(r.y));
    int x1 = static_cast<int>(std::ceil(r.x + r.w)), y1 = static_cast<int>(std::ceil(r.y + r.h));
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

}  // namespace

std::unique_ptr<SdlRenderBackend> SdlRenderBackend::CreateWindowed(const RenderSettings& s) {
    std::unique_ptr<SdlRenderBackend> b(new SdlRenderBackend());
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Error("render: SDL video failed to start: {}", SDL_GetError());
        return nullptr;
    }
    b->videoStarted_ = true;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    b->window_ = SDL_CreateWindow(s.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, s.width,
                                  s.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!b->window_) {
        Log::Error("render: cannot open a {}x{} window: {}", s.width, s.height, SDL_GetError());
        return nullptr;
    }
    Uint32 flags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE;
    if (s.vsync) flags |= SDL_RENDERER_PRESENTVSYNC;
    b->renderer_ = SDL_CreateRenderer(b->window_, -1, flags);
    if (!b->renderer_) {
        Log::Warning("render: no accelerated renderer ({}); using the software one", SDL_GetError());
        b->renderer_ = SDL_CreateRenderer(b->window_, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    }
    if (!b->renderer_) {
        Log::Error("render: cannot create a renderer: {}", SDL_GetError());
        return nullptr;
    }
    if (!b->Init(s)) return nullptr;
    return b;
}

std::unique_ptr<SdlRenderBackend> SdlRenderBackend::CreateOffscreen(const RenderSettings& s) {
    std::unique_ptr<SdlRenderBackend> b(new SdlRenderBackend());
    if (s.width <= 0 || s.height <= 0) {
        Log::Error("render: offscreen size {}x{} is not valid", s.width, s.height);
        return nullptr;
    }
    b->surface_ = SDL_CreateRGBSurfaceWithFormat(0, s.width, s.height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (b->surface_) b->renderer_ = SDL_CreateSoftwareRenderer(b->surface_);
    if (!b->renderer_) {
        Log::Error("render: cannot create the offscreen renderer: {}", SDL_GetError());
        return nullptr;
    }
    if (!b->Init(s)) return nullptr;
    return b;
}

bool SdlRenderBackend::Init(const RenderSettings& s) {
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_, &info);
    if (!(info.flags & SDL_RENDERER_TARGETTEXTURE)) {
        Log::Error("render: renderer \"{}\" cannot draw into textures", info.name ? info.name : "?");
        return false;
    }
    // The software renderer claims vsync but presents at once.
    const bool software = info.name && std::string_view(info.name) == "software";
    vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0 && !software;
    // The software renderer truncates vertex positions to whole pixels; half a pixel makes that a
    // rounding, so its shapes sit where the GPU renderers put them instead of up to a pixel left.
    // It also fills unblended triangles far faster, so opaque interiors skip blending there.
    if (software) {
        bias_ = 0.5f;
        batch_.splitOpaque = true;
    }
    assetDir_ = s.assetDir;
    text_ = std::make_unique<TextRenderer>(renderer_, s.fontPath);
    Log::Debug("render: {} renderer{}", info.name ? info.name : "?", vsync_ ? ", vsync" : "");
    return true;
}

SdlRenderBackend::~SdlRenderBackend() {
    text_.reset();
    for (auto& [path, t] : textures_)
        if (t) SDL_DestroyTexture(t);
    for (SDL_Texture* t : {frame_, before_, after_, background_})
        if (t) SDL_DestroyTexture(t);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    if (window_) SDL_DestroyWindow(window_);
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::string SdlRenderBackend::rendererName() const {
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_, &info);
    return info.name ? info.name : "";
}

bool SdlRenderBackend::fontAvailable() {
    return text_->fontAvailable();
}

void SdlRenderBackend::OutputSize(int& w, int& h) const {
    if (surface_) {
        w = surface_->w;
        h = surface_->h;
    } else if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) {
        SDL_GetWindowSize(window_, &w, &h);
    }
}

bool SdlRenderBackend::EnsureTargets(int w, int h) {
    if (frame_ && frameW_ == w && frameH_ == h) return true;
    for (SDL_Texture** t : {&frame_, &before_, &after_, &background_}) {
        if (*t) SDL_DestroyTexture(*t);
        *t = nullptr;
    }
    hasFrame_ = false;
    backgroundValid_ = false;
    frameW_ = w;
    frameH_ = h;
    for (SDL_Texture** t : {&frame_, &before_, &after_}) {
        *t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
        if (!*t) {
            Log::Error("render: cannot create a {}x{} frame texture: {}", w, h, SDL_GetError());
            return false;
        }
        // Copies between these must land on the same pixels, never filtered.
        SDL_SetTextureScaleMode(*t, SDL_ScaleModeNearest);
        SDL_SetTextureBlendMode(*t, SDL_BLENDMODE_NONE);
    }
    return true;
}

void SdlRenderBackend::SetClip(const SDL_Rect* clip) {
    bool on = clip != nullptr;
    if (clipKnown_ && on == clipOn_ && (!on || SDL_RectEquals(clip, &clip_))) return;
    Flush();
    clipKnown_ = true;
    clipOn_ = on;
    if (on) clip_ = *clip;
    SDL_RenderSetClipRect(renderer_, on ? &clip_ : nullptr);
}

void SdlRenderBackend::Flush() {
    if (batch_.empty()) return;
    const int count = static_cast<int>(batch_.vertices.size());
    // Opaque interiors first: they come from items before any blended triangle of the batch
    // (AppendItemMesh flushes otherwise), and their own rims lie around, not under, them.
    if (!batch_.opaqueIndices.empty()) {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_RenderGeometry(renderer_, nullptr, batch_.vertices.data(), count, batch_.opaqueIndices.data(),
                           static_cast<int>(batch_.opaqueIndices.size()));
    }
    if (!batch_.indices.empty()) {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        SDL_RenderGeometry(renderer_, nullptr, batch_.vertices.data(), count, batch_.indices.data(),
                           static_cast<int>(batch_.indices.size()));
    }
    batch_.Clear();
}

void SdlRenderBackend::AppendItemMesh(const RenderItem& item) {
    // An opaque interior may not be drawn before blended triangles queued ahead of it.
    if (batch_.splitOpaque && !batch_.indices.empty() && ToSdlColor(item.color).a == 255) Flush();
    AppendMesh(batch_, *item.mesh, Biased(item.toPixels), item.color);
}

void SdlRenderBackend::ClearGradient(const RenderList& list) {
    // The software renderer fills a full-screen gradient slowly, so it is drawn once into a texture
    // and copied while the colours and size stay the same.
    SDL_Color top = ToSdlColor(list.clearTop.WithAlpha(1)),
              bottom = ToSdlColor(list.clearBottom.WithAlpha(1));
    auto same = [](SDL_Color a, SDL_Color b) { return a.r == b.r && a.g == b.g && a.b == b.b; };
    if (!backgroundValid_ || !same(top, backgroundTop_) || !same(bottom, backgroundBottom_)) {
        if (!background_) {
            background_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                            frameW_, frameH_);
            if (background_) SDL_SetTextureBlendMode(background_, SDL_BLENDMODE_NONE);
        }
        SDL_Texture* into = background_ ? background_ : frame_;
        SDL_SetRenderTarget(renderer_, into);
        SDL_RenderSetClipRect(renderer_, nullptr);
        float w = static_cast<float>(frameW_), h = static_cast<float>(frameH_);
        SDL_Vertex v[4] = {
            {{0, 0}, top, {0, 0}}, {{w, 0}, top, {0, 0}}, {{w, h}, bottom, {0, 0}}, {{0, h}, bottom, {0, 0}}};
        const int idx[6] = {0, 1, 2, 0, 2, 3};
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_RenderGeometry(renderer_, nullptr, v, 4, idx, 6);
        SDL_SetRenderTarget(renderer_, frame_);
        backgroundValid_ = background_ != nullptr;
        backgroundTop_ = top;
        backgroundBottom_ = bottom;
        if (!background_) return;
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_RenderCopy(renderer_, background_, nullptr, nullptr);
}

void SdlRenderBackend::Draw(const RenderList& list) {
    if (list.width <= 0 || list.height <= 0) return;
    if (!EnsureTargets(list.width, list.height)) return;
    SDL_SetRenderTarget(renderer_, frame_);
    ClearGradient(list);
    clipKnown_ = false;

    const std::vector<const RenderItem*>& items = list.ordered();
    masksSeen_.clear();
    snapshotValid_ = false;
    drawnSinceSnapshot_.clear();
    std::vector<const RenderItem*>& masks = masksOfItem_;
    std::vector<const RenderItem*>& next = masksOfNext_;
    for (size_t i = 0; i < items.size(); ++i) {
        const RenderItem& item = *items[i];
        if (item.mask == MaskMode::IsMask) {
            if (item.kind == RenderItem::Kind::Mesh && item.mesh) masksSeen_.push_back(&item);
            continue;
        }
        if (item.maskInteraction == MaskInteraction::None) {
            DrawItem(item, nullptr);
            continue;
        }
        MasksFor(item, masks);
        if (masks.empty()) {
            // Nothing masks it: shown in full outside masks, not at all when it needs one.
            if (item.maskInteraction == MaskInteraction::VisibleOutsideMask) DrawItem(item, nullptr);
            continue;
        }
        // Neighbours under the very same masks share one copy and paste.
        size_t end = i + 1;
        while (end < items.size() && items[end]->mask == MaskMode::None &&
               items[end]->maskInteraction == item.maskInteraction) {
            MasksFor(*items[end], next);
            if (next != masks) break;
            ++end;
        }
        DrawMaskedRun(items, i, end, masks, item.maskInteraction);
        i = end - 1;
    }
    Flush();

    if (window_) {
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, frame_, nullptr, nullptr);
        SDL_RenderPresent(renderer_);
    } else {
        SDL_RenderFlush(renderer_);
    }
    text_->EndFrame();
    hasFrame_ = true;
}

void SdlRenderBackend::MasksFor(const RenderItem& item, std::vector<const RenderItem*>& out) const {
    out.clear();
    for (const RenderItem* m : masksSeen_)
        if (m->layer == item.layer && item.order > m->maskBack && item.order <= m->maskFront)
            out.push_back(m);
}

void SdlRenderBackend::DrawItem(const RenderItem& item, const SDL_Rect* limit) {
    SDL_Rect clip;
    const SDL_Rect* use = limit;
    if (item.clip) {
        clip = PixelRect(item.clipRect);
        if (limit && !IntersectRects(clip, *limit, clip)) return;
        if (clip.w <= 0 || clip.h <= 0) return;
        use = &clip;
    }
    SetClip(use);
    if (snapshotValid_) {
        SDL_Rect touched;
        if (ItemPixelBounds(item, touched) && (!use || IntersectRects(touched, *use, touched)))
            drawnSinceSnapshot_.push_back(touched);
    }
    switch (item.kind) {
        case RenderItem::Kind::Mesh:
            if (item.mesh && item.color.a > 0) AppendItemMesh(item);
            break;
        case RenderItem::Kind::Text:
            Flush();
            text_->Draw(item);
            break;
        case RenderItem::Kind::Texture:
            Flush();
            DrawTexture(item);
            break;
    }
}

void SdlRenderBackend::CopyRegion(SDL_Texture* from, SDL_Texture* to, const SDL_Rect& region) {
    Flush();
    SDL_SetRenderTarget(renderer_, to);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_RenderCopy(renderer_, from, &region, &region);
    SDL_SetRenderTarget(renderer_, frame_);
    clipKnown_ = false;
}

void SdlRenderBackend::PasteInside(SDL_Texture* source, const std::vector<const RenderItem*>& masks) {
    SetClip(nullptr);
    Flush();
    paste_.Clear();
    Vec2 uv{1.0f / static_cast<float>(frameW_), 1.0f / static_cast<float>(frameH_)};
    for (const RenderItem* m : masks) AppendMesh(paste_, *m->mesh, Biased(m->toPixels), Color::White(), &uv);
    if (paste_.empty()) return;
    SDL_SetTextureBlendMode(source, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(renderer_, source, paste_.vertices.data(), static_cast<int>(paste_.vertices.size()),
                       paste_.indices.data(), static_cast<int>(paste_.indices.size()));
    SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
}

bool SdlRenderBackend::ItemPixelBounds(const RenderItem& item, SDL_Rect& out) const {
    if (item.kind == RenderItem::Kind::Mesh)
        return item.mesh && MeshPixelBounds(*item.mesh, Biased(item.toPixels), out);
    Rect b = item.box;
    // Text may overhang its box: long lines, outlines and shadows.
    if (item.kind == RenderItem::Kind::Text) {
        float wide = 0;
        if (item.runs)
            for (const auto& run : *item.runs)
                wide += item.fontPixels * static_cast<float>(Utf8Length(run.text));
        float pad = item.fontPixels * 0.5f + 2;
        b = {b.x - wide - pad, b.y - pad - item.fontPixels, b.w + 2 * (wide + pad),
             b.h + 2 * (pad + item.fontPixels)};
    }
    out = PixelRect({b.x - 2, b.y - 2, b.w + 4, b.h + 4});
    return true;
}

void SdlRenderBackend::DrawMaskedRun(const std::vector<const RenderItem*>& items, size_t begin, size_t end,
                                     const std::vector<const RenderItem*>& masks, MaskInteraction mode) {
    // Only pixels under the masks can differ from drawing the run plainly (outside) or from not
    // drawing it (inside), so that is all the copies have to be right for.
    SDL_Rect screen{0, 0, frameW_, frameH_}, region{}, r;
    bool any = false;
    for (const RenderItem* m : masks) {
        if (!MeshPixelBounds(*m->mesh, Biased(m->toPixels), r) || !IntersectRects(r, screen, r)) continue;
        if (any) {
            SDL_UnionRect(&region, &r, &region);
        } else {
            region = r;
            any = true;
        }
    }
    const bool outside = mode == MaskInteraction::VisibleOutsideMask;
    if (!any) {
        if (outside)
            for (size_t i = begin; i < end; ++i) DrawItem(*items[i], nullptr);
        return;
    }
    if (outside) {
        // Switching render targets is what masks cost on a GPU, so one copy of the whole frame
        // serves every later run whose masks cover nothing drawn since.
        bool fresh = snapshotValid_ &&
                     std::none_of(drawnSinceSnapshot_.begin(), drawnSinceSnapshot_.end(),
                                  [&](const SDL_Rect& d) { return SDL_HasIntersection(&d, &region); });
        if (!fresh) {
            CopyRegion(frame_, before_, screen);
            snapshotValid_ = true;
            drawnSinceSnapshot_.clear();
        }
        for (size_t i = begin; i < end; ++i) DrawItem(*items[i], nullptr);
        PasteInside(before_, masks);
        drawnSinceSnapshot_.push_back(region);
    } else {
        snapshotValid_ = false;  // before_ is reused below
        drawnSinceSnapshot_.clear();
        CopyRegion(frame_, before_, region);
        for (size_t i = begin; i < end; ++i) DrawItem(*items[i], &region);
        CopyRegion(frame_, after_, region);
        CopyRegion(before_, frame_, region);
        PasteInside(after_, masks);
    }
}

SDL_Texture* SdlRenderBackend::LoadTexture(std::string_view path) {
    std::string key(path);
    if (auto it = textures_.find(key); it != textures_.end()) return it->second;
    std::filesystem::path file(key);
    if (file.is_relative() && !assetDir_.empty()) file = std::filesystem::path(assetDir_) / file;
    SDL_Texture* t = IMG_LoadTexture(renderer_, file.string().c_str());
    if (!t) {
        Log::Warning("render: cannot load texture \"{}\": {}", file.string(), IMG_GetError());
    } else {
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    }
    textures_[key] = t;  // a failure is remembered, so it is reported once
    return t;
}

void SdlRenderBackend::DrawTexture(const RenderItem& item) {
    if (item.texture.empty() || item.color.a <= 0) return;
    SDL_Texture* t = LoadTexture(item.texture);
    if (!t) return;
    // The box is in screen pixels, top-left first, like the picture's rows.
    const Rect& b = item.box;
    SDL_FRect dst{b.x, b.y, b.w, b.h};
    SDL_Color col = ToSdlColor(item.color);
    SDL_SetTextureColorMod(t, col.r, col.g, col.b);
    SDL_SetTextureAlphaMod(t, col.a);
    SDL_RenderCopyF(renderer_, t, nullptr, &dst);
}

Vec2 SdlRenderBackend::MeasureText(std::string_view utf8, float fontPixels) {
    return text_->Measure(utf8, fontPixels);
}

bool SdlRenderBackend::ReadFrame(FrameImage& out) {
    if (!hasFrame_ || !frame_) return false;
    Flush();
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    SDL_SetRenderTarget(renderer_, frame_);
    out.width = frameW_;
    out.height = frameH_;
    out.rgba.assign(static_cast<size_t>(frameW_) * static_cast<size_t>(frameH_) * 4, 0);
    bool ok =
        SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, out.rgba.data(), frameW_ * 4) == 0;
    SDL_SetRenderTarget(renderer_, previous);
    clipKnown_ = false;
    if (!ok) Log::Error("render: cannot read the frame back: {}", SDL_GetError());
    return ok;
}

bool SdlRenderBackend::SaveScreenshot(const std::string& path) {
    FrameImage image;
    if (!ReadFrame(image)) {
        Log::Error("screenshot: no frame to save to {}", path);
        return false;
    }
    SDL_Surface* rgba = SDL_CreateRGBSurfaceWithFormatFrom(image.rgba.data(), image.width, image.height, 32,
                                                           image.width * 4, SDL_PIXELFORMAT_RGBA32);
    // The frame is opaque; saving it without alpha keeps viewers from showing a checkerboard.
    SDL_Surface* rgb = rgba ? SDL_ConvertSurfaceFormat(rgba, SDL_PIXELFORMAT_RGB24, 0) : nullptr;
    bool ok = rgb && IMG_SavePNG(rgb, path.c_str()) == 0;
    if (!ok) Log::Error("screenshot: cannot write {}: {}", path, SDL_GetError());
    if (rgb) SDL_FreeSurface(rgb);
    if (rgba) SDL_FreeSurface(rgba);
    return ok;
}

}  // namespace pinfall
