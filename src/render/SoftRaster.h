#pragma once
// Triangles drawn on the CPU straight into 32-bit ARGB pixels, covering exactly the pixels SDL's
// software renderer covers for the same vertices: corners truncated to whole pixels, pixel centres
// sampled, pixels on an edge given to top and left edges only. SDL blends each translucent triangle
// through a surface of its own as large as the triangle's bounding box, made, filled, blitted and
// freed for that one triangle; this blends along each row's covered span instead, so a long thin
// feather along a turned plank costs its own pixels, not its box.
#include <SDL.h>

#include <cstdint>
#include <vector>

namespace pinfall {

// The pixels one triangle covers, row by row.
class TriangleCover {
public:
    TriangleCover(SDL_FPoint a, SDL_FPoint b, SDL_FPoint c);
    bool empty() const { return empty_; }
    // Rows [top, bottom) may hold covered pixels.
    int top() const { return top_; }
    int bottom() const { return bottom_; }
    // Rows one after the other from row y: Next gives the covered pixels [x0, x1) of the row it
    // stands on (false when there are none) and moves to the row below.
    void Start(int y);
    bool Next(int& x0, int& x1);
    // The corners as the renderer takes them: whole pixels.
    int cornerX(int k) const { return static_cast<int>(px_[k] / 2); }
    int cornerY(int k) const { return static_cast<int>(py_[k] / 2); }

private:
    long long px_[3], py_[3];  // corners in half pixels, so pixel centres are odd coordinates
    long long ax_[3], ay_[3], dx_[3], dy_[3], bias_[3];
    long long sign_ = 1;
    // Per edge, the bound it puts on X in the current row: floor(c / d) in q, with its remainder
    // and its step a row (kind 0: a level edge, q is c itself).
    struct Edge {
        int kind = 0;
        long long q = 0, r = 0, d = 1, stepQ = 0, stepR = 0;
    };
    Edge edges_[3];
    int top_ = 0, bottom_ = 0;
    bool empty_ = true;
};

// 32-bit ARGB pixels in memory (not owned); pitch in pixels.
struct PixelTarget {
    std::uint32_t* pixels = nullptr;
    int pitch = 0, width = 0, height = 0;
};

// Blends the triangles (indexCount indices into vertices, positions in the target's pixels) onto
// the target inside clip, each pixel with the vertex colours interpolated at its centre. With a
// source laid out as the target, each pixel takes the source's colour at the same place and the
// vertices' alpha (a paste of saved pixels through a feathered shape).
void BlendTriangles(const PixelTarget& target, const SDL_Rect& clip, const SDL_Vertex* vertices,
                    const int* indices, int indexCount, const PixelTarget* source = nullptr);

// Fills the rectangles inside clip with one colour, blended by its alpha.
void FillRects(const PixelTarget& target, const SDL_Rect& clip, const SDL_Rect* rects, size_t count,
               SDL_Color color);

// A picture blended again and again (colours not multiplied by their alpha), with each row's
// pixels that are not clear, and the longest run of them that is opaque, copied without blending.
struct SoftPicture {
    struct Row {
        int first = 0, opaqueFrom = 0, opaqueTo = 0, last = 0;
    };
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    std::vector<Row> rows;
    bool white = false;  // every pixel that is not clear is white (glyphs, to be tinted)
    void Set(const std::vector<std::uint32_t>& from, int width, int height);
    bool empty() const { return pixels.empty(); }
    // Empty again, keeping the memory for the next picture.
    void Clear() {
        width = height = 0;
        pixels.clear();
        rows.clear();
        white = false;
    }
};

// Blends the picture onto the target with its top-left corner at (x, y), inside clip.
void BlendPicture(const SoftPicture& picture, const PixelTarget& target, const SDL_Rect& clip, int x, int y);

// Blends the picture tinted (its colours and alpha multiplied by tint) onto the target with its
// top-left corner at (x, y), inside clip: white glyphs drawn in a text's colour.
void BlendTinted(const SoftPicture& picture, const PixelTarget& target, const SDL_Rect& clip, int x, int y,
                 SDL_Color tint);

// Blends each ARGB pixel of s, at its own alpha a, over the same one of d with the arithmetic of
// SDL's blended blit, so pixels drawn here and pictures copied by SDL come out alike: each channel
// (s·a >> 8) + (d·(255 − a) >> 8), the alpha (255·a >> 8) + (d·(255 − a) >> 8); d is left as it is
// where a is 0 and takes s where a is 255. s and d do not overlap.
void BlendRun(std::uint32_t* d, const std::uint32_t* s, int n);
// The same without processor-specific instructions, as ARM builds blend (the form BlendRun is
// checked against).
void BlendRunPortable(std::uint32_t* d, const std::uint32_t* s, int n);

// Copies region (inside both) from one picture to the same place of another.
void CopyPixels(const PixelTarget& from, const PixelTarget& to, const SDL_Rect& region);

}  // namespace pinfall
