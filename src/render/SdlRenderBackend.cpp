#include "render/SdlRenderBackend.h"

#include <SDL_image.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <filesystem>
#include <functional>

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

long long Area(const SDL_Rect& r) {
    return static_cast<long long>(r.w) * r.h;
}

SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect u;
    SDL_UnionRect(&a, &b, &u);
    return u;
}

// The GL_RENDERER string of a GL renderer's context ("" for other renderers).
std::string GlRendererName(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name) return {};
    const std::string_view name = info.name;
    if (name != "opengl" && name != "opengles2" && name != "opengles") return {};
    constexpr unsigned kGlRenderer = 0x1F01;
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* text = getString ? getString(kGlRenderer) : nullptr;
    return text ? reinterpret_cast<const char*>(text) : "";
}

// Whether the machine has a device a GL driver could draw with: Linux's DRM render nodes, or
// NVIDIA's own device. Elsewhere there is no telling without asking GL.
bool HasGpuDevice() {
#if defined(__linux__) && !defined(__ANDROID__)
    std::error_code ec;
    if (std::filesystem::exists("/dev/nvidia0", ec)) return true;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec))
        if (entry.path().filename().string().rfind("renderD", 0) == 0) return true;
    return false;
#else
    return true;
#endif
}

bool IsSoftwareGl(const std::string& glRenderer) {
    for (const char* word : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer", "SwiftShader"})
        if (glRenderer.find(word) != std::string::npos) return true;
    return false;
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
    // A GPU draws a frame with little of the processor; a GL that rasterises in software (Mesa's
    // llvmpipe on a machine without one) spends several cores on what SDL's software renderer,
    // which repairs only what changed, does with a fraction of one. A machine with no GPU device
    // is not even asked for GL (loading Mesa's rasteriser alone costs some 50 MB); elsewhere the GL
    // renderer is made and given up when it names a software rasteriser. A driver named by the user
    // (SDL_RENDER_DRIVER) is kept whatever it is.
    const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    const bool choose = !(asked && *asked);
    Uint32 flags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE;
    if (s.vsync) flags |= SDL_RENDERER_PRESENTVSYNC;
    const bool gpu = !choose || HasGpuDevice();
    if (gpu) b->renderer_ = SDL_CreateRenderer(b->window_, -1, flags);
    if (!gpu) Log::Debug("render: no GPU device; using SDL's software renderer");
    const bool accelerated = b->renderer_ != nullptr || !gpu;
    if (b->renderer_ && choose) {
        const std::string gl = GlRendererName(b->renderer_);
        if (IsSoftwareGl(gl)) {
            Log::Debug("render: GL draws in software ({}); using SDL's software renderer", gl);
            SDL_DestroyRenderer(b->renderer_);
            b->renderer_ = nullptr;
            // The GL renderer made the window a GL one; a new plain window lets GL and its
            // rasteriser (tens of megabytes) be unloaded.
            SDL_DestroyWindow(b->window_);
            b->window_ = SDL_CreateWindow(s.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          s.width, s.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
            if (!b->window_) {
                Log::Error("render: cannot open a {}x{} window: {}", s.width, s.height, SDL_GetError());
                return nullptr;
            }
        }
    }
    if (!b->renderer_) {
        if (!accelerated)
            Log::Warning("render: no accelerated renderer ({}); using the software one", SDL_GetError());
        // Drawn as offscreen, straight into the pixels of the window system's own buffer (not a GL
        // texture, which SDL would otherwise make for it), and only the rectangles that changed are
        // handed over.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        int w = 0, h = 0;
        SDL_GetWindowSizeInPixels(b->window_, &w, &h);
        if (!b->MakeMemoryTarget(w, h)) return nullptr;
    }
    b->fontPath_ = s.fontPath;
    if (!b->Init(s)) return nullptr;
    return b;
}

bool SdlRenderBackend::MakeMemoryTarget(int w, int h) {
    // The window's own surface, when it has 32-bit pixels with the channels drawn straight (its top
    // byte is not shown): no second screen-sized picture in memory, nothing copied to present.
    SDL_Surface* own = SDL_GetWindowSurface(window_);
    onWindow_ =
        own && own->w == w && own->h == h &&
        (own->format->format == SDL_PIXELFORMAT_ARGB8888 || own->format->format == SDL_PIXELFORMAT_RGB888);
    if (own) Log::Debug("render: window surface {}", SDL_GetPixelFormatName(own->format->format));
    surface_ = onWindow_ ? own
                         : SDL_CreateRGBSurfaceWithFormat(0, std::max(1, w), std::max(1, h), 32,
                                                          SDL_PIXELFORMAT_ARGB8888);
    targetLost_ = false;
    if (surface_) {
        // Copied to the window as it is, not blended over what the window held.
        if (!onWindow_) SDL_SetSurfaceBlendMode(surface_, SDL_BLENDMODE_NONE);
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
    }
    if (!renderer_) {
        Log::Error("render: cannot create a {}x{} software renderer: {}", w, h, SDL_GetError());
        return false;
    }
    return true;
}

void SdlRenderBackend::ResizeMemoryTarget(int w, int h) {
    // Everything made with the renderer goes with it.
    text_.reset();
    DropBaked(true);
    for (auto& [path, t] : textures_)
        if (t) SDL_DestroyTexture(t);
    textures_.clear();
    for (SDL_Texture** t : {&frame_, &before_, &after_, &background_}) {
        if (*t) SDL_DestroyTexture(*t);
        *t = nullptr;
    }
    SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    if (!onWindow_) SDL_FreeSurface(surface_);
    surface_ = nullptr;
    frameW_ = frameH_ = 0;
    targetsMade_ = false;
    if (!MakeMemoryTarget(w, h)) return;
    text_ = std::make_unique<TextRenderer>(renderer_, fontPath_, direct_);
}

void SdlRenderBackend::PresentMemoryTarget() {
    SDL_RenderFlush(renderer_);
    SDL_Surface* to = SDL_GetWindowSurface(window_);
    if (!to) {
        if (!presentFailing_) Log::Error("render: the window has no surface to draw on: {}", SDL_GetError());
        presentFailing_ = true;
        return;
    }
    presentFailing_ = false;
    presentRects_.clear();
    if (onWindow_ && to != surface_) {
        // The window let go of the surface drawn into (it was resized): the next frame is drawn
        // whole into its new one.
        targetLost_ = true;
        return;
    }
    const SDL_Rect all{0, 0, std::min(to->w, surface_->w), std::min(to->h, surface_->h)};
    if (onWindow_) {
        for (const SDL_Rect& d : damage_)
            if (SDL_Rect r; IntersectRects(d, all, r)) presentRects_.push_back(r);
        if (!presentRects_.empty())
            SDL_UpdateWindowSurfaceRects(window_, presentRects_.data(),
                                         static_cast<int>(presentRects_.size()));
        return;
    }
    // A new window surface (after a resize) holds nothing yet.
    const bool whole = to != presentedTo_;
    presentedTo_ = to;
    // A window surface of 32-bit pixels with the same colour channels takes the rows as they are
    // (its top byte is not shown); others are converted by SDL's blit.
    const bool rows =
        (to->format->format == SDL_PIXELFORMAT_ARGB8888 || to->format->format == SDL_PIXELFORMAT_RGB888) &&
        SDL_LockSurface(to) == 0;
    auto present = [&](const SDL_Rect& d) {
        SDL_Rect r;
        if (!IntersectRects(d, all, r)) return;
        if (rows) {
            CopyPixels(SurfacePixels(),
                       {static_cast<std::uint32_t*>(to->pixels), to->pitch / 4, to->w, to->h}, r);
        } else {
            SDL_Rect at = r;
            SDL_BlitSurface(surface_, &r, to, &at);
        }
        presentRects_.push_back(r);
    };
    if (whole) {
        present(all);
    } else {
        for (const SDL_Rect& d : damage_) present(d);
    }
    if (rows) SDL_UnlockSurface(to);
    if (!presentRects_.empty())
        SDL_UpdateWindowSurfaceRects(window_, presentRects_.data(), static_cast<int>(presentRects_.size()));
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
        bakeBatch_.splitOpaque = true;
        coverBatch_.splitOpaque = true;
        bakes_ = true;
        direct_ = surface_ != nullptr && (surface_->format->format == SDL_PIXELFORMAT_ARGB8888 ||
                                          surface_->format->format == SDL_PIXELFORMAT_RGB888);
    }
    assetDir_ = s.assetDir;
    // The software renderer repairs frames, so its window draws into a frame texture, which keeps its
    // pixels (a window's back buffer may not after it is presented).
    repairs_ = software;
    keepFrame_ = (s.keepFrame || software) && window_ != nullptr && surface_ == nullptr;
    text_ = std::make_unique<TextRenderer>(renderer_, s.fontPath, direct_);
    Log::Debug("render: {} renderer{}", info.name ? info.name : "?", vsync_ ? ", vsync" : "");
    return true;
}

SdlRenderBackend::~SdlRenderBackend() {
    text_.reset();
    DropBaked(true);
    for (auto& [path, t] : textures_)
        if (t) SDL_DestroyTexture(t);
    for (SDL_Texture* t : {frame_, before_, after_, background_})
        if (t) SDL_DestroyTexture(t);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_ && !onWindow_) SDL_FreeSurface(surface_);
    if (window_) SDL_DestroyWindow(window_);
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::string SdlRenderBackend::rendererName() const {
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_, &info);
    return info.name ? info.name : "";
}

std::string SdlRenderBackend::glRendererName() const {
    return GlRendererName(renderer_);
}

bool SdlRenderBackend::fontAvailable() {
    return text_->fontAvailable();
}

void SdlRenderBackend::OutputSize(int& w, int& h) const {
    if (window_ && surface_) {
        SDL_GetWindowSizeInPixels(window_, &w, &h);
    } else if (surface_) {
        w = surface_->w;
        h = surface_->h;
    } else if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) {
        SDL_GetWindowSize(window_, &w, &h);
    }
}

bool SdlRenderBackend::EnsureTargets(int w, int h) {
    if (targetsMade_ && frameW_ == w && frameH_ == h) return true;
    targetsMade_ = false;
    for (SDL_Texture** t : {&frame_, &before_, &after_, &background_}) {
        if (*t) SDL_DestroyTexture(*t);
        *t = nullptr;
    }
    hasFrame_ = false;
    wholeNext_ = true;
    previous_.clear();  // its bounds were clipped to the old size
    DropBaked(true);
    backgroundValid_ = false;
    frameW_ = w;
    frameH_ = h;
    auto make = [&](SDL_Texture*& t, int access) {
        t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, access, w, h);
        if (!t) {
            Log::Error("render: cannot create a {}x{} texture: {}", w, h, SDL_GetError());
            return false;
        }
        // Copies between these and the frame must land on the same pixels, never filtered.
        SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
        return true;
    };
    if (keepFrame_ && !make(frame_, SDL_TEXTUREACCESS_TARGET)) return false;
    // Drawing straight into pixels keeps what masks read back in memory (savedBefore_, savedAfter_).
    if (!direct_ &&
        !(make(before_, SDL_TEXTUREACCESS_STREAMING) && make(after_, SDL_TEXTUREACCESS_STREAMING)))
        return false;
    targetsMade_ = true;
    return true;
}

void SdlRenderBackend::Geometry(SDL_Texture* texture, const SDL_Vertex* vertices, int count,
                                const int* indices, int indexCount) {
    ++stats_.geometryCalls;
    SDL_RenderGeometry(renderer_, texture, vertices, count, indices, indexCount);
}

PixelTarget SdlRenderBackend::SurfacePixels() {
    SDL_RenderFlush(renderer_);
    return {static_cast<std::uint32_t*>(surface_->pixels), surface_->pitch / 4, surface_->w, surface_->h};
}

void SdlRenderBackend::Raster(const GeometryBatch& batch, const std::vector<int>& indices,
                              const SDL_Rect& clip, std::vector<std::uint32_t>* saved) {
    ++stats_.geometryCalls;
    const PixelTarget target = SurfacePixels();
    const PixelTarget source = saved ? Picture(*saved) : PixelTarget{};
    BlendTriangles(target, clip, batch.vertices.data(), indices.data(), static_cast<int>(indices.size()),
                   saved ? &source : nullptr);
}

void SdlRenderBackend::Target(SDL_Texture* target) {
    ++stats_.targetSwitches;
    SDL_SetRenderTarget(renderer_, target);
}

void SdlRenderBackend::Copy(SDL_Texture* from, const SDL_Rect* source, const SDL_Rect* dest) {
    stats_.pixelsCopied +=
        dest ? static_cast<long long>(dest->w) * dest->h : static_cast<long long>(frameW_) * frameH_;
    SDL_RenderCopy(renderer_, from, source, dest);
}

void SdlRenderBackend::SetClip(const SDL_Rect* clip) {
    SDL_Rect want = passRect_;
    if (clip && !IntersectRects(*clip, passRect_, want)) want = {passRect_.x, passRect_.y, 0, 0};
    if (clipKnown_ && SDL_RectEquals(&want, &clip_)) return;
    Flush();
    clipKnown_ = true;
    clip_ = want;
    SDL_RenderSetClipRect(renderer_, &clip_);
}

void SdlRenderBackend::Flush() {
    if (!batch_.empty()) {
        const int count = static_cast<int>(batch_.vertices.size());
        // Opaque interiors first: no blended triangle of the batch lies under them (AppendItemMesh
        // sees to that), and their own rims lie around, not under, them.
        auto fill = [&](bool opaque) {
            for (const GeometryBatch::Fill& f : batch_.fills) {
                if ((f.color.a == 255) != opaque) continue;
                if (direct_) {
                    FillRects(SurfacePixels(), clip_, batch_.fillRects.data() + f.begin, f.end - f.begin,
                              f.color);
                    continue;
                }
                SDL_SetRenderDrawBlendMode(renderer_, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
                SDL_SetRenderDrawColor(renderer_, f.color.r, f.color.g, f.color.b, f.color.a);
                SDL_RenderFillRects(renderer_, batch_.fillRects.data() + f.begin,
                                    static_cast<int>(f.end - f.begin));
            }
        };
        fill(true);
        if (!batch_.opaqueIndices.empty()) {
            if (direct_) {
                Raster(batch_, batch_.opaqueIndices, clip_);
            } else {
                Geometry(nullptr, batch_.vertices.data(), count, batch_.opaqueIndices.data(),
                         static_cast<int>(batch_.opaqueIndices.size()));
            }
        }
        fill(false);
        if (!batch_.indices.empty()) {
            if (direct_) {
                Raster(batch_, batch_.indices, clip_);
            } else {
                SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
                Geometry(nullptr, batch_.vertices.data(), count, batch_.indices.data(),
                         static_cast<int>(batch_.indices.size()));
            }
        }
        batch_.Clear();
    }
    batchBounds_.clear();
    // Pastes ignore the items' clips (a mask hides what it hides wherever its run was clipped to),
    // not the pass's rectangle.
    if (!paste_.empty() && direct_) {
        Raster(paste_, paste_.indices, passRect_, &savedBefore_);
        paste_.Clear();
    }
    if (!paste_.empty()) {
        SDL_RenderSetClipRect(renderer_, &passRect_);
        SDL_SetTextureBlendMode(before_, SDL_BLENDMODE_BLEND);
        Geometry(before_, paste_.vertices.data(), static_cast<int>(paste_.vertices.size()),
                 paste_.indices.data(), static_cast<int>(paste_.indices.size()));
        SDL_SetTextureBlendMode(before_, SDL_BLENDMODE_NONE);
        if (clipKnown_) SDL_RenderSetClipRect(renderer_, &clip_);
        paste_.Clear();
    }
    pasteRegions_.clear();
}

bool SdlRenderBackend::TouchesPending(const SDL_Rect& r, bool meshes) const {
    auto meets = [&](const SDL_Rect& d) { return SDL_HasIntersection(&d, &r) == SDL_TRUE; };
    return std::any_of(pasteRegions_.begin(), pasteRegions_.end(), meets) ||
           (meshes && std::any_of(batchBounds_.begin(), batchBounds_.end(), meets));
}

void SdlRenderBackend::AppendItemMesh(const RenderItem& item, const SDL_Rect& bounds, float fullArea) {
    // A paste waiting under it would go out after it; an opaque interior or a filled one is drawn
    // ahead of the batch's blended triangles, so none of those may lie under it.
    const bool fill = FillsInterior(batch_, *item.mesh, item.color, fullArea);
    const bool early = fill || (batch_.splitOpaque && ToSdlColor(item.color).a == 255);
    if (TouchesPending(bounds, early)) Flush();
    // The pass's first large shapes had their interiors worked out already (FindCover).
    std::span<const SDL_Rect> rects;
    bool known = false;
    for (size_t i = 0; i < leadCount_ && !known; ++i)
        if (leads_[i].item == &item) {
            rects = leads_[i].rects;
            known = true;
        }
    if (fill && !known) {
        rects = InteriorOf(item);
        known = true;
    }
    AppendMesh(batch_, *item.mesh, Biased(item.toPixels), item.color, nullptr, fill, &bounds,
               known ? &rects : nullptr);
    batchBounds_.push_back(bounds);
}

namespace {
// Frames a baked picture may go undrawn before it is dropped (five seconds at 60 a second), and the
// most pixels the pictures may hold together (6 MB, under one 1080×1920 screen).
constexpr long long kKeepBakedFrames = 300;
constexpr long long kMaxBakedPixels = 1'500'000;
// The memory of dropped pictures kept for new ones (1 MB at most, in so many pictures).
constexpr long long kSparePixels = 256 * 1024;
constexpr size_t kSparePictures = 256;
// Larger items are drawn as triangles: a picture of them would cost more to copy than it saves.
constexpr long long kMaxBakedItemPixels = 512 * 512;
// Rectangles of a later large shape smaller than this are not taken out of the earlier ones.
constexpr long long kMinHiddenArea = 256 * 256;
// Room for the rectangles of the interiors kept (1 MB): a screen's height of rows many times over.
constexpr size_t kInteriorRects = 1u << 16;
}  // namespace

std::span<const SDL_Rect> SdlRenderBackend::InteriorOf(const RenderItem& item) {
    const Affine2 m = Biased(item.toPixels);
    LookHash key;
    key.Add(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(item.mesh)));
    key.Add(item.mesh->revision());
    for (float f : {m.a, m.b, m.c, m.d, m.tx, m.ty}) key.Add(f);
    // Worked out on the whole screen, whatever the pass repairs: the fill clips it.
    const SDL_Rect limit{0, 0, frameW_, frameH_};
    Interior* kept = interiors_.FindOrAdd(key.value());
    if (!kept) {
        MakeRoom();
        kept = interiors_.FindOrAdd(key.value());
    }
    const bool again = kept && kept->seen > 0 && kept->seen < frameNumber_ + 1;
    if (kept) kept->seen = frameNumber_ + 1;
    if (kept && kept->kept) return {interiorRects_.data() + kept->first, kept->count};
    if (interiorRects_.capacity() < kInteriorRects) {
        // Set aside once, so keeping one never moves those kept before.
        interiorRects_.reserve(kInteriorRects);
        packOrder_.reserve(interiors_.capacity());
    }
    coverBatch_.Clear();
    AppendMesh(coverBatch_, *item.mesh, m, item.color, nullptr, true, &limit);
    const std::vector<SDL_Rect>& rects = coverBatch_.fillRects;
    // Kept only once it is drawn at the same place in a second frame, as baked pictures are, in
    // the room set aside for them (made by moving those kept to the front when it runs out).
    if (again && interiorRects_.size() + rects.size() > kInteriorRects) PackInteriors();
    if (!again || interiorRects_.size() + rects.size() > kInteriorRects) {
        interiorScratch_.assign(rects.begin(), rects.end());
        return interiorScratch_;
    }
    kept->first = static_cast<std::uint32_t>(interiorRects_.size());
    kept->count = static_cast<std::uint32_t>(rects.size());
    kept->kept = true;
    interiorRects_.insert(interiorRects_.end(), rects.begin(), rects.end());
    return {interiorRects_.data() + kept->first, kept->count};
}

void SdlRenderBackend::PackInteriors() {
    packOrder_.clear();
    interiors_.ForEach([&](Interior& entry) {
        if (entry.kept) packOrder_.push_back(&entry);
    });
    std::sort(packOrder_.begin(), packOrder_.end(),
              [](const Interior* a, const Interior* b) { return a->first < b->first; });
    std::uint32_t to = 0;
    for (Interior* entry : packOrder_) {
        std::copy(interiorRects_.begin() + entry->first, interiorRects_.begin() + entry->first + entry->count,
                  interiorRects_.begin() + to);
        entry->first = to;
        to += entry->count;
    }
    interiorRects_.resize(to);
}

void SdlRenderBackend::FindCover(const std::vector<const RenderItem*>& items) {
    cover_.clear();
    leadCount_ = 0;
    for (size_t index = 0; index < items.size(); ++index) {
        const RenderItem* item = items[index];
        if (item->mask == MaskMode::IsMask) continue;
        if (item->kind != RenderItem::Kind::Mesh || item->maskInteraction != MaskInteraction::None ||
            item->clip)
            break;
        SDL_Rect bounds, inPass;
        if (!item->mesh || item->color.a <= 0 || !WholeBounds(index, bounds) ||
            !IntersectRects(bounds, passRect_, inPass))
            continue;  // draws nothing here
        // Never baked, so drawn with its interior filled, where it is one colour and large.
        if (Area(bounds) <= kMaxBakedItemPixels ||
            !FillsInterior(batch_, *item->mesh, item->color, static_cast<float>(Area(bounds))))
            break;
        const Mesh& mesh = *item->mesh;
        if (ToSdlColor(mesh.colors.empty() ? item->color : mesh.colors[0] * item->color).a != 255) break;
        const std::span<const SDL_Rect> rects = InteriorOf(*item);
        if (leads_.size() <= leadCount_) leads_.emplace_back();
        Lead& lead = leads_[leadCount_];
        lead.item = item;
        lead.rects.clear();
        for (const SDL_Rect& r : rects)
            if (SDL_Rect in; IntersectRects(r, passRect_, in)) lead.rects.push_back(in);
        if (lead.rects.empty()) break;
        ++leadCount_;
        for (const SDL_Rect& r : lead.rects)
            for (int y = r.y; y < r.y + r.h; ++y) cover_.push_back({y, r.x, r.x + r.w});
    }
    std::sort(cover_.begin(), cover_.end(),
              [](const Span& a, const Span& b) { return a.y != b.y ? a.y < b.y : a.x0 < b.x0; });
    // These shapes are drawn one after the other, each in full, so what a later one's interior
    // covers of an earlier one is never seen: the map's ground pieces overlap by a screen or more.
    // Only the later ones' large rectangles are taken out, which keeps the pieces few.
    for (size_t j = 1; j < leadCount_; ++j)
        for (const SDL_Rect& over : leads_[j].rects) {
            if (Area(over) < kMinHiddenArea) continue;
            for (size_t i = 0; i < j; ++i) SubtractRect(leads_[i].rects, over);
        }
}

void SdlRenderBackend::SubtractRect(std::vector<SDL_Rect>& rects, const SDL_Rect& cut) {
    subtracted_.clear();
    for (const SDL_Rect& r : rects) {
        SDL_Rect in;
        if (!IntersectRects(r, cut, in)) {
            subtracted_.push_back(r);
            continue;
        }
        // What is left of r: the rows above and below the cut, and the parts left and right of it.
        const int bottom = r.y + r.h, inBottom = in.y + in.h;
        if (in.y > r.y) subtracted_.push_back({r.x, r.y, r.w, in.y - r.y});
        if (inBottom < bottom) subtracted_.push_back({r.x, inBottom, r.w, bottom - inBottom});
        if (in.x > r.x) subtracted_.push_back({r.x, in.y, in.x - r.x, in.h});
        if (in.x + in.w < r.x + r.w)
            subtracted_.push_back({in.x + in.w, in.y, r.x + r.w - in.x - in.w, in.h});
    }
    rects.swap(subtracted_);
}

void SdlRenderBackend::ClearGradient(const RenderList& list) {
    // The software renderer fills a full-screen gradient slowly, so it is drawn once into a texture
    // and copied while the colours and size stay the same.
    SDL_Color top = ToSdlColor(list.clearTop.WithAlpha(1)),
              bottom = ToSdlColor(list.clearBottom.WithAlpha(1));
    auto same = [](SDL_Color a, SDL_Color b) { return a.r == b.r && a.g == b.g && a.b == b.b; };
    const bool changed = !backgroundValid_ || !same(top, backgroundTop_) || !same(bottom, backgroundBottom_);
    float w = static_cast<float>(frameW_), h = static_cast<float>(frameH_);
    SDL_Vertex v[4] = {
        {{0, 0}, top, {0, 0}}, {{w, 0}, top, {0, 0}}, {{w, h}, bottom, {0, 0}}, {{0, h}, bottom, {0, 0}}};
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    if (direct_) {
        // Kept in memory and copied row by row.
        if (changed) {
            backgroundPixels_.assign(static_cast<size_t>(frameW_) * static_cast<size_t>(frameH_), 0);
            ++stats_.geometryCalls;
            BlendTriangles(Picture(backgroundPixels_), {0, 0, frameW_, frameH_}, v, idx, 6);
            // A vertical gradient's rows are mostly one colour each, filled faster than copied.
            backgroundRows_.assign(static_cast<size_t>(frameH_), 0);
            for (int y = 0; y < frameH_; ++y) {
                const std::uint32_t* row = backgroundPixels_.data() + static_cast<size_t>(y) * frameW_;
                if (std::all_of(row, row + frameW_, [&](std::uint32_t p) { return p == row[0]; }))
                    backgroundRows_[static_cast<size_t>(y)] = row[0];
            }
            // Every row one colour (a vertical gradient always is): the rows say it all, and the
            // screen-sized picture (8 MB at 1080×1920) is not kept.
            if (std::none_of(backgroundRows_.begin(), backgroundRows_.end(),
                             [](std::uint32_t c) { return c == 0; }))
                std::vector<std::uint32_t>().swap(backgroundPixels_);
            backgroundValid_ = true;
            backgroundTop_ = top;
            backgroundBottom_ = bottom;
        }
        // Copied around what the pass's first shapes cover (FindCover).
        const PixelTarget from = Picture(backgroundPixels_), to = SurfacePixels();
        auto copy = [&](int y, int x0, int x1) {
            if (x1 <= x0) return;
            stats_.pixelsCopied += x1 - x0;
            // Rows of one colour (the background is opaque, so 0 marks the others) are filled.
            if (const std::uint32_t color = backgroundRows_[static_cast<size_t>(y)]) {
                std::uint32_t* row = to.pixels + static_cast<size_t>(y) * static_cast<size_t>(to.pitch);
                std::fill(row + x0, row + x1, color);
                return;
            }
            CopyPixels(from, to, {x0, y, x1 - x0, 1});
        };
        size_t k = 0;
        for (int y = passRect_.y; y < passRect_.y + passRect_.h; ++y) {
            int x = passRect_.x;
            const int end = passRect_.x + passRect_.w;
            for (; k < cover_.size() && cover_[k].y < y; ++k) {
            }
            for (; k < cover_.size() && cover_[k].y == y; ++k) {
                copy(y, x, std::min(cover_[k].x0, end));
                x = std::max(x, cover_[k].x1);
            }
            copy(y, x, end);
        }
        return;
    }
    if (changed) {
        if (!background_) {
            background_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                            frameW_, frameH_);
            if (background_) SDL_SetTextureBlendMode(background_, SDL_BLENDMODE_NONE);
        }
        SDL_Texture* into = background_ ? background_ : target_;
        Target(into);
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        Geometry(nullptr, v, 4, idx, 6);
        Target(target_);
        backgroundValid_ = background_ != nullptr;
        backgroundTop_ = top;
        backgroundBottom_ = bottom;
        if (!background_) return;
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    Copy(background_, &passRect_, &passRect_);
}

void SdlRenderBackend::Draw(const RenderList& list) {
    if (list.width <= 0 || list.height <= 0) return;
    if (window_ && surface_ && (targetLost_ || surface_->w != list.width || surface_->h != list.height))
        ResizeMemoryTarget(list.width, list.height);
    if (!renderer_) return;
    if (!EnsureTargets(list.width, list.height)) return;
    stats_ = {};
    target_ = keepFrame_ ? frame_ : nullptr;
    Target(target_);

    const std::vector<const RenderItem*>& items = list.ordered();
    items_ = &items;
    wholes_.assign(items.size(), {});
    // Only a repairing renderer compares frames; the others draw every one whole.
    if (repairs_) Look(items, current_);
    LookHash clear;
    clear.Add(list.clearTop.WithAlpha(1));
    clear.Add(list.clearBottom.WithAlpha(1));
    if (!repairs_ || !hasFrame_ || clear.value() != clearLook_) wholeNext_ = true;
    clearLook_ = clear.value();
    FindDamage();
    wholeNext_ = false;
    for (const SDL_Rect& r : damage_) {
        passRect_ = r;
        stats_.pixelsRedrawn += Area(r);
        if (direct_) FindCover(items);
        ClearGradient(list);
        clipKnown_ = false;
        DrawPass(items);
        Flush();
    }
    previous_.swap(current_);

    if (window_ && surface_) {
        PresentMemoryTarget();
    } else if (window_) {
        if (frame_) {
            Target(nullptr);
            SDL_RenderSetClipRect(renderer_, nullptr);
            Copy(frame_, nullptr, nullptr);
        }
        SDL_RenderPresent(renderer_);
    } else {
        SDL_RenderFlush(renderer_);
    }
    text_->EndFrame();
    if (++frameNumber_ % 60 == 0) DropBaked(false);
    hasFrame_ = true;
    lastStats_ = stats_;
}

void SdlRenderBackend::DrawPass(const std::vector<const RenderItem*>& items) {
    masksSeen_.clear();
    std::vector<const RenderItem*>& masks = masksOfItem_;
    std::vector<const RenderItem*>& next = masksOfNext_;
    for (size_t i = 0; i < items.size(); ++i) {
        const RenderItem& item = *items[i];
        if (item.mask == MaskMode::IsMask) {
            if (item.kind == RenderItem::Kind::Mesh && item.mesh) masksSeen_.push_back(&item);
            continue;
        }
        if (item.maskInteraction == MaskInteraction::None) {
            DrawItem(i, nullptr);
            continue;
        }
        MasksFor(item, masks);
        if (masks.empty()) {
            // Nothing masks it: shown in full outside masks, not at all when it needs one.
            if (item.maskInteraction == MaskInteraction::VisibleOutsideMask) DrawItem(i, nullptr);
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
        DrawMaskedRun(i, end, masks, item.maskInteraction);
        i = end - 1;
    }
}

void SdlRenderBackend::Look(const std::vector<const RenderItem*>& items, std::vector<ItemLook>& out) {
    out.clear();
    const SDL_Rect screen{0, 0, frameW_, frameH_};
    size_t kept = 0;  // where this frame's items stand in the last frame's
    for (size_t index = 0; index < items.size(); ++index) {
        const RenderItem* item = items[index];
        // What draws nothing anywhere changes nothing when it comes or goes.
        if (item->kind == RenderItem::Kind::Mesh && (!item->mesh || item->mesh->positions.empty())) continue;
        if (item->mask != MaskMode::IsMask && item->color.a <= 0) continue;
        const std::uint64_t hash = HashRenderItem(*item);
        // An item that looks as the one in the same place of the last frame's order did lies where
        // that one lay (its hash covers all it draws and where): measuring it again, a text laid
        // out again, is spared. The place follows the last frame's list as long as the two agree.
        bool reused = false;
        for (size_t ahead : {kept, kept + 1})
            if (ahead < previous_.size() && previous_[ahead].hash == hash) {
                kept = ahead + 1;
                out.push_back(previous_[ahead]);
                wholes_[index] = {previous_[ahead].whole, 1};
                reused = true;
                break;
            }
        if (reused) continue;
        SDL_Rect whole;
        if (!WholeBounds(index, whole)) continue;
        SDL_Rect b = whole;
        if (item->clip) {
            SDL_Rect clip = PixelRect(item->clipRect);
            if (!IntersectRects(b, clip, b)) continue;
        }
        if (!IntersectRects(b, screen, b)) continue;
        out.push_back({hash, b, whole});
        ++kept;
    }
}

void SdlRenderBackend::FindDamage() {
    damage_.clear();
    const SDL_Rect screen{0, 0, frameW_, frameH_};
    if (wholeNext_) {
        damage_.push_back(screen);
        return;
    }
    // Each item of this frame takes an equal one of the last, the earliest after the one taken
    // before it where it can: an item without one, or found only earlier (the two swapped places in
    // the order), is damage where it lies, and so is every item of the last frame left over.
    byHash_.resize(previous_.size());
    for (size_t i = 0; i < byHash_.size(); ++i) byHash_[i] = static_cast<std::uint32_t>(i);
    std::sort(byHash_.begin(), byHash_.end(), [&](std::uint32_t a, std::uint32_t b) {
        return previous_[a].hash != previous_[b].hash ? previous_[a].hash < previous_[b].hash : a < b;
    });
    matched_.assign(previous_.size(), 0);
    long long last = -1;
    for (const ItemLook& look : current_) {
        auto first =
            std::lower_bound(byHash_.begin(), byHash_.end(), look.hash,
                             [&](std::uint32_t i, std::uint64_t h) { return previous_[i].hash < h; });
        long long after = -1, any = -1;
        for (auto it = first; it != byHash_.end() && previous_[*it].hash == look.hash; ++it) {
            if (matched_[*it]) continue;
            if (any < 0) any = *it;
            if (static_cast<long long>(*it) > last) {
                after = *it;
                break;
            }
        }
        const long long taken = after >= 0 ? after : any;
        if (taken < 0) {
            damage_.push_back(look.bounds);
            continue;
        }
        matched_[static_cast<size_t>(taken)] = 1;
        if (after >= 0) {
            last = after;
        } else {
            damage_.push_back(look.bounds);
        }
    }
    for (size_t i = 0; i < previous_.size(); ++i)
        if (!matched_[i]) damage_.push_back(previous_[i].bounds);
    if (damage_.empty()) return;

    // A few rectangles: those that meet (or nearly) become one; past kMaxRects the pair whose union
    // adds least is joined; past most of the screen the frame is drawn whole.
    constexpr size_t kMaxRects = 3, kManyRects = 96;
    constexpr int kNear = 24;
    if (damage_.size() > kManyRects) {
        SDL_Rect all = damage_.front();
        for (const SDL_Rect& r : damage_) all = Union(all, r);
        damage_.assign(1, all);
    }
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < damage_.size() && !merged; ++i)
            for (size_t j = i + 1; j < damage_.size() && !merged; ++j) {
                const SDL_Rect grown{damage_[i].x - kNear, damage_[i].y - kNear, damage_[i].w + 2 * kNear,
                                     damage_[i].h + 2 * kNear};
                if (SDL_HasIntersection(&grown, &damage_[j]) != SDL_TRUE) continue;
                damage_[i] = Union(damage_[i], damage_[j]);
                damage_.erase(damage_.begin() + static_cast<long>(j));
                merged = true;
            }
    }
    while (damage_.size() > kMaxRects) {
        size_t bi = 0, bj = 1;
        long long best = -1;
        for (size_t i = 0; i < damage_.size(); ++i)
            for (size_t j = i + 1; j < damage_.size(); ++j) {
                long long grow = Area(Union(damage_[i], damage_[j])) - Area(damage_[i]) - Area(damage_[j]);
                if (best < 0 || grow < best) {
                    best = grow;
                    bi = i;
                    bj = j;
                }
            }
        damage_[bi] = Union(damage_[bi], damage_[bj]);
        damage_.erase(damage_.begin() + static_cast<long>(bj));
    }
    long long area = 0;
    for (SDL_Rect& r : damage_) {
        IntersectRects(r, screen, r);
        area += Area(r);
    }
    if (area * 10 > Area(screen) * 6) damage_.assign(1, screen);
}

void SdlRenderBackend::MasksFor(const RenderItem& item, std::vector<const RenderItem*>& out) const {
    out.clear();
    for (const RenderItem* m : masksSeen_)
        if (m->layer == item.layer && item.order > m->maskBack && item.order <= m->maskFront)
            out.push_back(m);
}

void SdlRenderBackend::DrawItem(size_t index, const SDL_Rect* limit) {
    const RenderItem& item = *(*items_)[index];
    SDL_Rect clip;
    const SDL_Rect* use = limit;
    if (item.clip) {
        clip = PixelRect(item.clipRect);
        if (limit && !IntersectRects(clip, *limit, clip)) return;
        if (clip.w <= 0 || clip.h <= 0) return;
        use = &clip;
    }
    if (item.kind == RenderItem::Kind::Mesh && (!item.mesh || item.color.a <= 0)) return;
    SDL_Rect bounds;
    if (!WholeBounds(index, bounds)) return;
    const SDL_Rect whole = bounds;
    if (use && !IntersectRects(bounds, *use, bounds)) return;
    // How it is drawn does not depend on the pass: only where, what lies in its rectangle.
    const float fullArea = static_cast<float>(bounds.w) * static_cast<float>(bounds.h);
    if (!IntersectRects(bounds, passRect_, bounds)) return;
    SetClip(use);
    if (item.kind == RenderItem::Kind::Mesh) {
        if (!DrawBaked(item, bounds, whole)) AppendItemMesh(item, bounds, fullArea);
        return;
    }
    // Drawn at once, so ahead of the batch: fine unless it lies over something waiting there.
    if (TouchesPending(bounds, true)) Flush();
    if (item.kind == RenderItem::Kind::Text) {
        if (direct_) {
            const PixelTarget pixels = SurfacePixels();
            text_->Draw(item, &pixels, &clip_);
        } else {
            text_->Draw(item);
        }
    } else {
        DrawTexture(item);
    }
}

bool SdlRenderBackend::DrawBaked(const RenderItem& item, const SDL_Rect& bounds, const SDL_Rect& whole) {
    // Corners left of or above the screen are truncated towards zero, unlike those in a picture,
    // so an item reaching there is drawn as triangles, or it would lose or gain a pixel at the edge.
    if (!bakes_ || whole.x < 0 || whole.y < 0) return false;
    // The picture is made for the item's place within its pixel, and copied to its whole pixels.
    const Affine2 full = Biased(item.toPixels);
    const float wholeX = std::floor(full.tx), wholeY = std::floor(full.ty);
    Affine2 m = full;
    m.tx -= wholeX;
    m.ty -= wholeY;
    LookHash key;
    key.Add(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(item.mesh)));
    key.Add(item.mesh->revision());
    key.Add(item.color);
    for (float f : {m.a, m.b, m.c, m.d, m.tx, m.ty}) key.Add(f);
    Baked* found = baked_.FindOrAdd(key.value());
    if (!found) {
        MakeRoom();
        found = baked_.FindOrAdd(key.value());
        if (!found) return false;
    }
    Baked& b = *found;
    if (!b.texture && b.picture.empty()) {
        const bool again = b.seen > 0 && b.seen < frameNumber_ + 1;
        b.seen = frameNumber_ + 1;
        SDL_Rect at;
        if (!again || !MeshPixelBounds(*item.mesh, m, at) || Area(at) > kMaxBakedItemPixels ||
            bakedPixels_ + Area(at) > kMaxBakedPixels)
            return false;
        // Whatever waits in the batch goes to the target before the renderer draws elsewhere.
        if (!direct_) Flush();
        if (!Bake(*item.mesh, full, item.color,
                  {static_cast<int>(wholeX) + at.x, static_cast<int>(wholeY) + at.y, at.w, at.h}, b))
            return false;
        b.at = at;
        bakedPixels_ += Area(at);
        ++stats_.bakes;
    }
    b.seen = frameNumber_ + 1;
    // Copied at once, so ahead of the batch: fine unless it lies over something waiting there.
    if (TouchesPending(bounds, true)) Flush();
    const SDL_Rect dst{static_cast<int>(wholeX) + b.at.x, static_cast<int>(wholeY) + b.at.y, b.at.w, b.at.h};
    if (direct_) {
        BlendPicture(b.picture, SurfacePixels(), clip_, dst.x, dst.y);
    } else {
        SDL_RenderCopy(renderer_, b.texture, nullptr, &dst);
    }
    ++stats_.bakedCopies;
    return true;
}

bool SdlRenderBackend::Bake(const Mesh& mesh, const Affine2& toPixels, Color color, const SDL_Rect& at,
                            Baked& into) {
    // at: where the picture lies on screen.
    SDL_Texture* t = direct_ ? nullptr
                             : SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                                 SDL_TEXTUREACCESS_TARGET, at.w, at.h);
    if (!direct_ && !t) return false;
    // Drawn as it would be on screen, then moved to the picture's corner by whole pixels: the same
    // corners (a whole number off), so the same pixels as drawn in place.
    bakeBatch_.Clear();
    AppendMesh(bakeBatch_, mesh, toPixels, color);
    for (SDL_Vertex& v : bakeBatch_.vertices) {
        v.position.x -= static_cast<float>(at.x);
        v.position.y -= static_cast<float>(at.y);
    }
    bakePixels_.resize(static_cast<size_t>(at.w) * static_cast<size_t>(at.h));
    bool ok = true;
    if (direct_) {
        std::fill(bakePixels_.begin(), bakePixels_.end(), 0u);
        const PixelTarget picture{bakePixels_.data(), at.w, at.w, at.h};
        const SDL_Rect all{0, 0, at.w, at.h};
        for (const std::vector<int>* indices : {&bakeBatch_.opaqueIndices, &bakeBatch_.indices}) {
            if (indices->empty()) continue;
            ++stats_.geometryCalls;
            BlendTriangles(picture, all, bakeBatch_.vertices.data(), indices->data(),
                           static_cast<int>(indices->size()));
        }
    } else {
        Target(t);
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
        SDL_RenderClear(renderer_);
        const int count = static_cast<int>(bakeBatch_.vertices.size());
        if (!bakeBatch_.opaqueIndices.empty())
            Geometry(nullptr, bakeBatch_.vertices.data(), count, bakeBatch_.opaqueIndices.data(),
                     static_cast<int>(bakeBatch_.opaqueIndices.size()));
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        if (!bakeBatch_.indices.empty())
            Geometry(nullptr, bakeBatch_.vertices.data(), count, bakeBatch_.indices.data(),
                     static_cast<int>(bakeBatch_.indices.size()));
        ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, bakePixels_.data(),
                                  at.w * 4) == 0;
        // Back on a texture target SDL clips nothing; the item being drawn keeps its clip.
        Target(target_);
        if (clipKnown_) SDL_RenderSetClipRect(renderer_, &clip_);
    }
    // Blending onto the clear picture leaves its colours multiplied by their alpha; copying it with
    // blending multiplies them again, so they are divided back first.
    for (std::uint32_t& p : bakePixels_) {
        const std::uint32_t a = p >> 24;
        if (a == 0 || a == 255) continue;
        auto un = [&](int shift) {
            const std::uint32_t c = (p >> shift) & 0xFF;
            return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a) << shift;
        };
        p = (a << 24) | un(16) | un(8) | un(0);
    }
    if (direct_) {
        // Into the memory of a picture dropped before, where one is large enough.
        const size_t need = bakePixels_.size();
        size_t best = sparePictures_.size();
        for (size_t i = 0; i < sparePictures_.size(); ++i) {
            const size_t room = sparePictures_[i].pixels.capacity();
            if (room >= need && sparePictures_[i].rows.capacity() >= static_cast<size_t>(at.h) &&
                (best == sparePictures_.size() || room < sparePictures_[best].pixels.capacity()))
                best = i;
        }
        if (best < sparePictures_.size()) {
            sparePixels_ -= static_cast<long long>(sparePictures_[best].pixels.capacity());
            std::swap(into.picture, sparePictures_[best]);
            std::swap(sparePictures_[best], sparePictures_.back());
            sparePictures_.pop_back();
        }
        into.picture.Set(bakePixels_, at.w, at.h);
        return true;
    }
    ok = ok && SDL_UpdateTexture(t, nullptr, bakePixels_.data(), at.w * 4) == 0;
    if (!ok) {
        SDL_DestroyTexture(t);
        return false;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    into.texture = t;
    return true;
}

void SdlRenderBackend::DropBaked(bool all) {
    DropLooks([&](long long seen, bool) { return all || frameNumber_ + 1 - seen > kKeepBakedFrames; });
}

void SdlRenderBackend::MakeRoom() {
    // Looks seen once before this frame first (what moves makes a new one every frame), then, if
    // the tables are still more than half full, all that this frame has not drawn.
    DropLooks([&](long long seen, bool held) { return !held && seen < frameNumber_ + 1; });
    if (baked_.size() * 2 > baked_.capacity() || interiors_.size() * 2 > interiors_.capacity())
        DropLooks([&](long long seen, bool) { return seen < frameNumber_ + 1; });
}

template <typename Drop>
void SdlRenderBackend::DropLooks(Drop drop) {
    interiors_.DropIf([&](Interior& entry) { return drop(entry.seen, entry.kept); });
    baked_.DropIf([&](Baked& entry) {
        const bool held = entry.texture || !entry.picture.empty();
        if (!drop(entry.seen, held)) return false;
        if (entry.texture) SDL_DestroyTexture(entry.texture);
        entry.texture = nullptr;
        if (held) bakedPixels_ -= Area(entry.at);
        // Its memory is kept for the next pictures up to kSparePixels, else it goes too.
        const auto room = static_cast<long long>(entry.picture.pixels.capacity());
        if (held && room > 0 && sparePixels_ + room <= kSparePixels &&
            sparePictures_.size() < kSparePictures) {
            if (sparePictures_.capacity() < kSparePictures) sparePictures_.reserve(kSparePictures);
            entry.picture.Clear();
            sparePictures_.push_back(std::move(entry.picture));
            sparePixels_ += room;
        }
        entry.picture = {};
        return true;
    });
}

void SdlRenderBackend::ReadBack(SDL_Texture* to, const SDL_Rect& region, std::vector<std::uint32_t>& saved) {
    stats_.pixelsCopied += static_cast<long long>(region.w) * region.h;
    if (direct_) {
        saved.resize(static_cast<size_t>(frameW_) * static_cast<size_t>(frameH_));
        CopyPixels(SurfacePixels(), Picture(saved), region);
        return;
    }
    readBack_.resize(static_cast<size_t>(region.w) * static_cast<size_t>(region.h) * 4);
    if (SDL_RenderReadPixels(renderer_, &region, SDL_PIXELFORMAT_ARGB8888, readBack_.data(), region.w * 4) !=
            0 ||
        SDL_UpdateTexture(to, &region, readBack_.data(), region.w * 4) != 0)
        Log::Error("render: cannot read back pixels for a mask: {}", SDL_GetError());
}

void SdlRenderBackend::AppendPaste(GeometryBatch& into, const std::vector<const RenderItem*>& masks) {
    Vec2 uv{1.0f / static_cast<float>(frameW_), 1.0f / static_cast<float>(frameH_)};
    for (const RenderItem* m : masks) AppendMesh(into, *m->mesh, Biased(m->toPixels), Color::White(), &uv);
}

bool SdlRenderBackend::WholeBounds(size_t index, SDL_Rect& out) {
    Whole& w = wholes_[index];
    if (w.state < 0) w.state = ItemPixelBounds(*(*items_)[index], w.rect) ? 1 : 0;
    out = w.rect;
    return w.state == 1;
}

bool SdlRenderBackend::ItemPixelBounds(const RenderItem& item, SDL_Rect& out) const {
    if (item.kind == RenderItem::Kind::Mesh)
        return item.mesh && MeshPixelBounds(*item.mesh, Biased(item.toPixels), out);
    // Text may overhang its box (long lines, outlines and shadows): it is laid out to see.
    if (item.kind == RenderItem::Kind::Text) return text_->Bounds(item, out);
    const Rect& b = item.box;
    out = PixelRect({b.x - 2, b.y - 2, b.w + 4, b.h + 4});
    return true;
}

void SdlRenderBackend::DrawMaskedRun(size_t begin, size_t end, const std::vector<const RenderItem*>& masks,
                                     MaskInteraction mode) {
    // Only pixels under the masks can differ from drawing the run plainly (outside) or from not
    // drawing it (inside), so that is all that is read back.
    SDL_Rect region{}, r;
    bool any = false;
    for (const RenderItem* m : masks) {
        if (!MeshPixelBounds(*m->mesh, Biased(m->toPixels), r) || !IntersectRects(r, passRect_, r)) continue;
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
            for (size_t i = begin; i < end; ++i) DrawItem(i, nullptr);
        return;
    }
    // What lies under the masks must be on the target before it is read, and a paste waiting
    // there still needs the pixels it was read with.
    if (TouchesPending(region, true)) Flush();
    ReadBack(before_, region, savedBefore_);
    if (outside) {
        for (size_t i = begin; i < end; ++i) DrawItem(i, nullptr);
        // Later items over the region wait for this paste (AppendItemMesh, DrawItem).
        AppendPaste(paste_, masks);
        pasteRegions_.push_back(region);
        return;
    }
    for (size_t i = begin; i < end; ++i) DrawItem(i, &region);
    Flush();
    ReadBack(after_, region, savedAfter_);
    SetClip(nullptr);
    pasteNow_.Clear();
    AppendPaste(pasteNow_, masks);
    if (direct_) {
        stats_.pixelsCopied += Area(region);
        CopyPixels(Picture(savedBefore_), SurfacePixels(), region);
        if (!pasteNow_.empty()) Raster(pasteNow_, pasteNow_.indices, clip_, &savedAfter_);
        return;
    }
    Copy(before_, &region, &region);
    if (pasteNow_.empty()) return;
    SDL_SetTextureBlendMode(after_, SDL_BLENDMODE_BLEND);
    Geometry(after_, pasteNow_.vertices.data(), static_cast<int>(pasteNow_.vertices.size()),
             pasteNow_.indices.data(), static_cast<int>(pasteNow_.indices.size()));
    SDL_SetTextureBlendMode(after_, SDL_BLENDMODE_NONE);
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
    // A window's back buffer is gone once presented: only its frame texture can be read.
    if (!hasFrame_ || targetLost_ || (window_ && !frame_ && !surface_)) return false;
    Flush();
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    Target(frame_);  // null offscreen: the surface
    out.width = frameW_;
    out.height = frameH_;
    out.rgba.assign(static_cast<size_t>(frameW_) * static_cast<size_t>(frameH_) * 4, 0);
    bool ok =
        SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, out.rgba.data(), frameW_ * 4) == 0;
    Target(previous);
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
