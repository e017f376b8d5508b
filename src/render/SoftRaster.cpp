#include "render/SoftRaster.h"

#include <algorithm>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pinfall {

namespace {

long long FloorDiv(long long a, long long b) {  // b > 0
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// Whole pixels as the renderer truncates them; far-off corners are held where an int holds them.
long long Truncated(float v) {
    return static_cast<long long>(static_cast<int>(std::clamp(v, -1e8f, 1e8f)));
}

// Pixels a row's colours are worked out for at a time before they blend.
constexpr int kScratch = 256;

inline std::uint32_t Rgb(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return r << 16 | g << 8 | b;
}

inline std::uint32_t Channel(float v) {
    return v <= 0 ? 0u : v >= 255 ? 255u : static_cast<std::uint32_t>(v + 0.5f);
}

}  // namespace

// Red with blue and alpha with green worked out in pairs, without branches, so the compiler works on
// several pixels at once where it can.
void BlendRunPortable(std::uint32_t* __restrict d, const std::uint32_t* __restrict s, int n) {
    for (int i = 0; i < n; ++i) {
        const std::uint32_t p = s[i], q = d[i], a = p >> 24, na = 255 - a;
        const std::uint32_t rb =
            ((((p & 0xFF00FFu) * a) >> 8) & 0xFF00FFu) + ((((q & 0xFF00FFu) * na) >> 8) & 0xFF00FFu);
        const std::uint32_t ag = (((((p >> 8) & 0xFFu) | 0xFF0000u) * a) >> 8 & 0xFF00FFu) +
                                 (((((q >> 8) & 0xFF00FFu) * na) >> 8) & 0xFF00FFu);
        const std::uint32_t blended = rb | ag << 8;
        d[i] = a == 0 ? q : a == 255 ? p : blended;
    }
}

// Four pixels at a time on x86 (SSE2 has no 32-bit multiply, so the compiler's own vectors of the
// portable form are slow there): each channel in 16 bits, the same arithmetic. The last few pixels
// go through it too, since the runs are mostly short.
void BlendRun(std::uint32_t* __restrict d, const std::uint32_t* __restrict s, int n) {
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255), opaque = _mm_set1_epi32(255),
                  alphaBits = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    auto channels = [&](__m128i from, __m128i onto, __m128i alpha) {
        return _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(from, alpha), 8),
                             _mm_srli_epi16(_mm_mullo_epi16(onto, _mm_sub_epi16(full, alpha)), 8));
    };
    auto four = [&](__m128i p, __m128i q) {
        // Each pixel's alpha in the four 16-bit lanes of its channels; its own alpha channel blends
        // 255 in.
        const __m128i a32 = _mm_srli_epi32(p, 24), a16 = _mm_or_si128(a32, _mm_slli_epi32(a32, 16));
        const __m128i from = _mm_or_si128(p, alphaBits);
        const __m128i blended = _mm_packus_epi16(
            channels(_mm_unpacklo_epi8(from, zero), _mm_unpacklo_epi8(q, zero), _mm_unpacklo_epi32(a16, a16)),
            channels(_mm_unpackhi_epi8(from, zero), _mm_unpackhi_epi8(q, zero),
                     _mm_unpackhi_epi32(a16, a16)));
        const __m128i none = _mm_cmpeq_epi32(a32, zero), all = _mm_cmpeq_epi32(a32, opaque);
        return _mm_or_si128(_mm_or_si128(_mm_and_si128(none, q), _mm_and_si128(all, p)),
                            _mm_andnot_si128(_mm_or_si128(none, all), blended));
    };
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i)),
                      q = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), four(p, q));
    }
    // The last one to three pixels loaded and stored as such (a copy through memory would stall).
    auto load = [&](const std::uint32_t* at, int left) {
        if (left == 1) return _mm_cvtsi32_si128(static_cast<int>(at[0]));
        const __m128i two = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(at));
        return left == 2 ? two : _mm_unpacklo_epi64(two, _mm_cvtsi32_si128(static_cast<int>(at[2])));
    };
    if (const int left = n - i; left > 0) {
        const __m128i out = four(load(s + i, left), load(d + i, left));
        if (left == 1) {
            d[i] = static_cast<std::uint32_t>(_mm_cvtsi128_si32(out));
        } else {
            _mm_storel_epi64(reinterpret_cast<__m128i*>(d + i), out);
            if (left == 3) d[i + 2] = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(out, 8)));
        }
    }
#else
    BlendRunPortable(d, s, n);
#endif
}

TriangleCover::TriangleCover(SDL_FPoint a, SDL_FPoint b, SDL_FPoint c) {
    const SDL_FPoint q[3] = {a, b, c};
    for (int k = 0; k < 3; ++k) {
        px_[k] = 2 * Truncated(q[k].x);
        py_[k] = 2 * Truncated(q[k].y);
    }
    const long long area = (px_[1] - px_[0]) * (py_[2] - py_[0]) - (py_[1] - py_[0]) * (px_[2] - px_[0]);
    if (area == 0) return;
    empty_ = false;
    const bool clockwise = area > 0;
    sign_ = clockwise ? 1 : -1;
    // Edge k runs from corner k+1 to corner k+2 (the weight of corner k).
    for (int k = 0; k < 3; ++k) {
        const int i = (k + 1) % 3, j = (k + 2) % 3;
        ax_[k] = px_[i];
        ay_[k] = py_[i];
        const long long bx = px_[j], by = py_[j];
        const bool topLeft = clockwise ? (ay_[k] == by && ax_[k] < bx) || by < ay_[k]
                                       : (ay_[k] == by && bx < ax_[k]) || ay_[k] < by;
        bias_[k] = topLeft ? 0 : -1;
        dx_[k] = bx - ax_[k];
        dy_[k] = by - ay_[k];
    }
    top_ = static_cast<int>(std::min({py_[0], py_[1], py_[2]}) / 2);
    bottom_ = static_cast<int>(std::max({py_[0], py_[1], py_[2]}) / 2);
}

void TriangleCover::Start(int y) {
    const long long Y = 2 * static_cast<long long>(y) + 1;
    for (int k = 0; k < 3; ++k) {
        // weight(X) = sign * (dx (Y - ay) - dy (X - ax)) + bias = c - slope * X >= 0, and c grows
        // by step a row: X <= c / slope where slope > 0, X >= c / slope where it is < 0. The floor
        // of c / |slope| is carried from row to row with its remainder.
        const long long slope = sign_ * dy_[k];
        const long long c = sign_ * (dx_[k] * (Y - ay_[k]) + dy_[k] * ax_[k]) + bias_[k];
        const long long step = 2 * sign_ * dx_[k];
        Edge& e = edges_[k];
        e.kind = slope > 0 ? 1 : slope < 0 ? -1 : 0;
        if (e.kind == 0) {
            // Never carries: the row test is c >= 0 itself.
            e.q = c;
            e.stepQ = step;
            e.r = e.stepR = 0;
            e.d = std::numeric_limits<long long>::max();
            continue;
        }
        e.d = slope > 0 ? slope : -slope;
        e.q = FloorDiv(c, e.d);
        e.r = c - e.q * e.d;
        e.stepQ = FloorDiv(step, e.d);
        e.stepR = step - e.stepQ * e.d;
    }
}

bool TriangleCover::Next(int& x0, int& x1) {
    long long lo = std::numeric_limits<long long>::min() / 4, hi = std::numeric_limits<long long>::max() / 4;
    bool empty = empty_;
    // Without branches: which edge bounds which side differs from triangle to triangle.
    for (Edge& e : edges_) {
        const long long q = e.q;
        hi = e.kind > 0 && q < hi ? q : hi;
        lo = e.kind < 0 && -q > lo ? -q : lo;  // ceil(c / slope)
        empty |= e.kind == 0 && q < 0;
        e.r += e.stepR;
        const bool carry = e.r >= e.d;
        e.r -= carry ? e.d : 0;
        e.q += e.stepQ + carry;
    }
    if (empty || lo > hi) return false;
    // Pixel x has its centre at X = 2x + 1.
    const long long from = -((1 - lo) >> 1), to = ((hi - 1) >> 1) + 1;
    if (to <= from) return false;
    x0 = static_cast<int>(std::max<long long>(from, std::numeric_limits<int>::min()));
    x1 = static_cast<int>(std::min<long long>(to, std::numeric_limits<int>::max()));
    return true;
}

void BlendTriangles(const PixelTarget& target, const SDL_Rect& clip, const SDL_Vertex* vertices,
                    const int* indices, int indexCount, const PixelTarget* source) {
    const int cx0 = std::max(0, clip.x), cy0 = std::max(0, clip.y),
              cx1 = std::min(target.width, clip.x + clip.w), cy1 = std::min(target.height, clip.y + clip.h);
    if (cx1 <= cx0 || cy1 <= cy0) return;
    for (int t = 0; t + 2 < indexCount; t += 3) {
        const SDL_Vertex* v[3] = {&vertices[indices[t]], &vertices[indices[t + 1]],
                                  &vertices[indices[t + 2]]};
        TriangleCover cover(v[0]->position, v[1]->position, v[2]->position);
        if (cover.empty()) continue;
        const int y0 = std::max(cover.top(), cy0), y1 = std::min(cover.bottom(), cy1);
        if (y1 <= y0) continue;
        // Each channel is a plane over the pixels, through the whole-pixel corners.
        const float X0 = static_cast<float>(cover.cornerX(0)), Y0 = static_cast<float>(cover.cornerY(0));
        const float ex1 = static_cast<float>(cover.cornerX(1)) - X0,
                    ey1 = static_cast<float>(cover.cornerY(1)) - Y0,
                    ex2 = static_cast<float>(cover.cornerX(2)) - X0,
                    ey2 = static_cast<float>(cover.cornerY(2)) - Y0;
        const float det = ex1 * ey2 - ex2 * ey1;
        float at[4], ddx[4], ddy[4];
        bool uniform = true, rgbUniform = true;
        for (int ch = 0; ch < 4; ++ch) {
            auto value = [&](const SDL_Vertex* p) {
                const SDL_Color& c = p->color;
                return static_cast<float>(ch == 0 ? c.r : ch == 1 ? c.g : ch == 2 ? c.b : c.a);
            };
            const float c0 = value(v[0]), d1 = value(v[1]) - c0, d2 = value(v[2]) - c0;
            uniform = uniform && d1 == 0 && d2 == 0;
            if (ch == 2) rgbUniform = uniform;
            at[ch] = c0;
            ddx[ch] = (d1 * ey2 - d2 * ey1) / det;
            ddy[ch] = (ex1 * d2 - ex2 * d1) / det;
        }
        const bool solid = uniform && !source && at[3] >= 255;
        const std::uint32_t rgb = Rgb(Channel(at[0]), Channel(at[1]), Channel(at[2])),
                            solidPixel = 0xFF000000u | rgb;
        cover.Start(y0);
        for (int y = y0; y < y1; ++y) {
            int x0, x1;
            if (!cover.Next(x0, x1)) continue;
            x0 = std::max(x0, cx0);
            x1 = std::min(x1, cx1);
            if (x1 <= x0) continue;
            std::uint32_t* row = target.pixels + static_cast<size_t>(y) * static_cast<size_t>(target.pitch);
            if (solid) {
                std::fill(row + x0, row + x1, solidPixel);
                continue;
            }
            const float fx = static_cast<float>(x0) + 0.5f - X0, fy = static_cast<float>(y) + 0.5f - Y0;
            float c[4];
            for (int ch = 0; ch < 4; ++ch) c[ch] = at[ch] + ddx[ch] * fx + ddy[ch] * fy;
            const std::uint32_t* from =
                source ? source->pixels + static_cast<size_t>(y) * static_cast<size_t>(source->pitch)
                       : nullptr;
            // Most shapes are one colour with only the alpha of their feathered rims changing.
            float alpha = c[3];
            const float alphaStep = ddx[3];
            // Each pixel's colour and alpha go to a scratch row first, worked out in the same order
            // as ever, then blend at once (BlendRun).
            std::uint32_t scratch[kScratch];
            for (int x = x0; x < x1; x += kScratch) {
                const int n = std::min(kScratch, x1 - x);
                if (from) {
                    for (int k = 0; k < n; ++k, alpha += alphaStep) {
                        const std::uint32_t s = from[x + k], a = Channel(alpha) * (s >> 24) / 255;
                        scratch[k] = (s & 0xFFFFFFu) | a << 24;
                    }
                } else if (rgbUniform) {
                    for (int k = 0; k < n; ++k, alpha += alphaStep) scratch[k] = rgb | Channel(alpha) << 24;
                } else {
                    for (int k = 0; k < n; ++k) {
                        scratch[k] = Rgb(Channel(c[0]), Channel(c[1]), Channel(c[2])) | Channel(c[3]) << 24;
                        for (int ch = 0; ch < 4; ++ch) c[ch] += ddx[ch];
                    }
                }
                BlendRun(row + x, scratch, n);
            }
        }
    }
}

namespace {

// rect ∩ clip ∩ the target; false when empty.
bool Inside(const SDL_Rect& rect, const SDL_Rect& clip, const PixelTarget& target, SDL_Rect& out) {
    const int x0 = std::max({rect.x, clip.x, 0}), y0 = std::max({rect.y, clip.y, 0});
    const int x1 = std::min({rect.x + rect.w, clip.x + clip.w, target.width}),
              y1 = std::min({rect.y + rect.h, clip.y + clip.h, target.height});
    out = {x0, y0, x1 - x0, y1 - y0};
    return x1 > x0 && y1 > y0;
}

// Calls draw(runs, from, to, lo, hi) for each row of a picture placed at (x, y) that lies inside the
// clip and the target: the row's runs, its pixels, the target row under its first column, and the
// picture columns [lo, hi) inside the clip.
template <typename Draw>
void ForEachPictureRow(const SoftPicture& picture, const PixelTarget& target, const SDL_Rect& clip, int x,
                       int y, Draw draw) {
    SDL_Rect r;
    if (!Inside({x, y, picture.width, picture.height}, clip, target, r)) return;
    for (int ty = r.y; ty < r.y + r.h; ++ty) {
        const SoftPicture::Row& runs = picture.rows[static_cast<size_t>(ty - y)];
        const std::uint32_t* from =
            picture.pixels.data() + static_cast<size_t>(ty - y) * static_cast<size_t>(picture.width);
        std::uint32_t* row = target.pixels + static_cast<size_t>(ty) * static_cast<size_t>(target.pitch) + x;
        draw(runs, from, row, std::max(runs.first, r.x - x), std::min(runs.last, r.x + r.w - x));
    }
}

}  // namespace

namespace {

// Blends one colour over n pixels: each channel of d becomes part + (d·na >> 8), where part (the
// colour's share, under 256 per channel) comes packed as a pixel. Four pixels at a time on x86,
// each channel in 16 bits; the same arithmetic as the loop below it.
void FillRun(std::uint32_t* d, int n, std::uint32_t part, std::uint32_t na) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), share = _mm_set1_epi32(static_cast<int>(part)),
                  keep = _mm_set1_epi16(static_cast<short>(na));
    for (; i + 4 <= n; i += 4) {
        const __m128i q = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        const __m128i lo = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(q, zero), keep), 8),
                      hi = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(q, zero), keep), 8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_add_epi8(_mm_packus_epi16(lo, hi), share));
    }
#endif
    for (; i < n; ++i) {
        const std::uint32_t q = d[i];
        d[i] = part + (((((q & 0xFF00FFu) * na) >> 8) & 0xFF00FFu) |
                       ((((q >> 8) & 0xFF00FFu) * na) >> 8 & 0xFF00FFu) << 8);
    }
}

}  // namespace

void FillRects(const PixelTarget& target, const SDL_Rect& clip, const SDL_Rect* rects, size_t count,
               SDL_Color color) {
    const std::uint32_t a = color.a;
    if (a == 0) return;
    const std::uint32_t solid =
        0xFF000000u | std::uint32_t{color.r} << 16 | std::uint32_t{color.g} << 8 | color.b;
    const std::uint32_t rgb = Rgb(color.r, color.g, color.b), na = 255 - a;
    const std::uint32_t srcRb = (((rgb & 0xFF00FFu) * a) >> 8) & 0xFF00FFu,
                        srcAg = (((((rgb >> 8) & 0xFFu) | 0xFF0000u) * a) >> 8) & 0xFF00FFu;
    for (size_t i = 0; i < count; ++i) {
        SDL_Rect r;
        if (!Inside(rects[i], clip, target, r)) continue;
        for (int y = r.y; y < r.y + r.h; ++y) {
            std::uint32_t* row = target.pixels + static_cast<size_t>(y) * static_cast<size_t>(target.pitch);
            if (a == 255) {
                std::fill(row + r.x, row + r.x + r.w, solid);
            } else {
                // BlendRun() with the colour's share worked out once for the whole fill.
                FillRun(row + r.x, r.w, srcRb | srcAg << 8, na);
            }
        }
    }
}

void SoftPicture::Set(const std::vector<std::uint32_t>& from, int w, int h) {
    width = w;
    height = h;
    pixels = from;
    white = std::all_of(pixels.begin(), pixels.end(),
                        [](std::uint32_t p) { return (p >> 24) == 0 || (p & 0xFFFFFFu) == 0xFFFFFFu; });
    rows.assign(static_cast<size_t>(h), {});
    for (int y = 0; y < h; ++y) {
        const std::uint32_t* row = pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(w);
        Row& r = rows[static_cast<size_t>(y)];
        int first = 0, last = w;
        while (first < w && (row[first] >> 24) == 0) ++first;
        while (last > first && (row[last - 1] >> 24) == 0) --last;
        r = {first, first, first, last};
        for (int x = first; x < last;) {
            if ((row[x] >> 24) != 255) {
                ++x;
                continue;
            }
            int end = x;
            while (end < last && (row[end] >> 24) == 255) ++end;
            if (end - x > r.opaqueTo - r.opaqueFrom) {
                r.opaqueFrom = x;
                r.opaqueTo = end;
            }
            x = end;
        }
    }
}

void BlendPicture(const SoftPicture& picture, const PixelTarget& target, const SDL_Rect& clip, int x, int y) {
    ForEachPictureRow(
        picture, target, clip, x, y,
        [](const SoftPicture::Row& runs, const std::uint32_t* from, std::uint32_t* row, int lo, int hi) {
            auto blend = [&](int from0, int to0) {
                if (to0 > from0) BlendRun(row + from0, from + from0, to0 - from0);
            };
            const int o0 = std::clamp(runs.opaqueFrom, lo, std::max(lo, hi)),
                      o1 = std::clamp(runs.opaqueTo, o0, std::max(o0, hi));
            blend(lo, o0);
            std::copy(from + o0, from + o1, row + o0);
            blend(o1, hi);
        });
}

void BlendTinted(const SoftPicture& picture, const PixelTarget& target, const SDL_Rect& clip, int x, int y,
                 SDL_Color tint) {
    if (tint.a == 0) return;
    const std::uint32_t tintRgb = Rgb(tint.r, tint.g, tint.b);
    // Each alpha the picture can hold, tinted, as it goes into the pixel's top byte.
    std::uint32_t alphaOf[256];
    for (std::uint32_t v = 0; v < 256; ++v) alphaOf[v] = (v * tint.a / 255) << 24;
    ForEachPictureRow(
        picture, target, clip, x, y,
        [&](const SoftPicture::Row&, const std::uint32_t* from, std::uint32_t* row, int lo, int hi) {
            std::uint32_t scratch[kScratch];
            for (int px = lo; px < hi; px += kScratch) {
                const int n = std::min(kScratch, hi - px);
                if (picture.white) {
                    // Only the alpha is the picture's (a clear pixel blends nothing whatever its colour).
                    for (int k = 0; k < n; ++k) scratch[k] = tintRgb | alphaOf[from[px + k] >> 24];
                    BlendRun(row + px, scratch, n);
                    continue;
                }
                for (int k = 0; k < n; ++k) {
                    const std::uint32_t p = from[px + k];
                    const std::uint32_t rgb =
                        (p & 0xFFFFFFu) == 0xFFFFFFu
                            ? tintRgb
                            : Rgb(((p >> 16) & 0xFF) * tint.r / 255, ((p >> 8) & 0xFF) * tint.g / 255,
                                  (p & 0xFF) * tint.b / 255);
                    scratch[k] = rgb | alphaOf[p >> 24];
                }
                BlendRun(row + px, scratch, n);
            }
        });
}

void CopyPixels(const PixelTarget& from, const PixelTarget& to, const SDL_Rect& region) {
    for (int y = region.y; y < region.y + region.h; ++y) {
        const std::uint32_t* row =
            from.pixels + static_cast<size_t>(y) * static_cast<size_t>(from.pitch) + region.x;
        std::copy(row, row + region.w,
                  to.pixels + static_cast<size_t>(y) * static_cast<size_t>(to.pitch) + region.x);
    }
}

}  // namespace pinfall
