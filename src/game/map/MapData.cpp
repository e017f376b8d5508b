/*
 * Turns the map's JSON settings into a MapData and refuses input the map cannot use, with an error
 * that names the file and the JSON path. ReadMapData parses the text, wraps the root in a Node and
 * hands child Nodes to the readers for level looks, chunks and shapes. Readers of objects check
 * the field names first, then convert values through Node's typed getters, which throw on a wrong
 * type or range. The check that paths meet comes last, since it needs all chunks to be read.
 */
#include "game/map/MapData.h"

#include <cctype>
#include <cmath>
#include <fstream>
#include <initializer_list>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "game/data/ContentError.h"
#include "game/data/ContentLoader.h"

namespace pinfall {

namespace {

using nlohmann::json;

// A JSON value with the file and path it came from, so every complaint can say where it is.
class Node {
public:
    // Only the path is owned. The JSON value and the file name are held by reference, so both must
    // outlive this Node and the Nodes made from it.
    Node(const json& value, const std::string& file, std::string path)
        : value_(value), file_(file), path_(std::move(path)) {
        NoteContentPath(path_);
    }

    [[noreturn]] void Fail(const std::string& problem) const {
        throw ContentError(file_, path_.empty() ? "/" : path_, problem);
    }

    // Refuses fields outside the list, so a misspelt optional key is an error and not a silently
    // kept default. The error points at the unknown field itself.
    const Node& Object(std::initializer_list<std::string_view> known) const {
        if (!value_.is_object()) Fail("expected an object");
        for (const auto& item : value_.items()) {
            bool found = false;
            for (std::string_view key : known) found = found || key == item.key();
            if (!found) Child(item.key()).Fail(fmt::format("unknown field \"{}\"", item.key()));
        }
        return *this;
    }
    bool Has(std::string_view key) const { return value_.is_object() && value_.contains(key); }
    // Does not fail on an absent key: the result holds null under the full path, so the typed
    // getter called next reports where a value was expected.
    Node Child(std::string_view key) const {
        // Static because the returned Node keeps a reference to it after this call has ended.
        static const json missing;
        auto it = value_.is_object() ? value_.find(key) : value_.end();
        return Node(it != value_.end() ? *it : missing, file_, fmt::format("{}/{}", path_, key));
    }
    // The error carries the parent's path, as the child does not exist. A value that is not an
    // object fails here too, since Has is false for it.
    Node Required(std::string_view key) const {
        if (!Has(key)) Fail(fmt::format("missing field \"{}\"", key));
        return Child(key);
    }
    std::size_t ArraySize() const {
        if (!value_.is_array()) Fail("expected an array");
        return value_.size();
    }
    // Unchecked: the value must already be known to be an array longer than i, which callers
    // establish through ArraySize or a size test.
    Node At(std::size_t i) const { return Node(value_[i], file_, fmt::format("{}/{}", path_, i)); }

    bool Bool() const {
        if (!value_.is_boolean()) Fail("expected a boolean");
        return value_.get<bool>();
    }
    float Float() const {
        if (!value_.is_number()) Fail("expected a number");
        const double v = value_.get<double>();
        // Tested after narrowing: 1e39 is finite as a double but too large for a float, so it is
        // refused and not stored as infinity.
        if (!std::isfinite(static_cast<float>(v))) Fail(fmt::format("number {} is out of range", v));
        return static_cast<float>(v);
    }
    float Positive() const {
        const float v = Float();
        // The narrowed value is compared, so 1e-50, which becomes 0 as a float, is refused as
        // well.
        if (v <= 0) Fail(fmt::format("expected a number above 0, got {}", v));
        return v;
    }
    std::string String() const {
        if (!value_.is_string()) Fail("expected a string");
        return value_.get<std::string>();
    }
    Vec2 Point() const {
        if (!value_.is_array() || value_.size() != 2) Fail("expected a point as an array of 2 numbers");
        return {At(0).Float(), At(1).Float()};
    }
    Vec2 Size() const {
        if (!value_.is_array() || value_.size() != 2) Fail("expected a size as an array of 2 numbers");
        return {At(0).Positive(), At(1).Positive()};
    }
    // "#RRGGBB", "#RRGGBBAA" or [r, g, b, a] in 0..1.
    Color Colour() const {
        if (value_.is_string()) {
            const std::string s = value_.get<std::string>();
            // Seven characters are the hash and six digits; nine add two digits for alpha. The
            // loop stops at the first bad digit, so FromHex only gets text whose digits have all
            // passed.
            bool hex = (s.size() == 7 || s.size() == 9) && s[0] == '#';
            for (std::size_t i = 1; hex && i < s.size(); ++i)
                hex = std::isxdigit(static_cast<unsigned char>(s[i]));
            if (!hex) Fail(fmt::format("expected a colour as \"#RRGGBB\" or \"#RRGGBBAA\", got \"{}\"", s));
            return Color::FromHex(s.c_str());
        }
        if (!value_.is_array() || value_.size() != 4)
            Fail("expected a colour as \"#RRGGBB\" or [r, g, b, a]");
        float c[4];
        for (std::size_t i = 0; i < 4; ++i) {
            c[i] = At(i).Float();
            if (c[i] < 0 || c[i] > 1) At(i).Fail("expected a colour channel from 0 to 1");
        }
        return {c[0], c[1], c[2], c[3]};
    }
    std::vector<Vec2> Points(std::size_t minimum) const {
        const std::size_t n = ArraySize();
        if (n < minimum) Fail(fmt::format("expected at least {} points, got {}", minimum, n));
        std::vector<Vec2> out;
        for (std::size_t i = 0; i < n; ++i) out.push_back(At(i).Point());
        return out;
    }

private:
    const json& value_;
    const std::string& file_;
    std::string path_;
};

struct KindName {
    const char* name;
    MapShapeKind kind;
};
// ReadShape compares names with these exactly, case included. A kind without a row here cannot be
// chosen from the JSON.
constexpr KindName kKinds[] = {
    {"rect", MapShapeKind::Rect},       {"circle", MapShapeKind::Circle},
    {"ellipse", MapShapeKind::Ellipse}, {"polygon", MapShapeKind::Polygon},
    {"stroke", MapShapeKind::Stroke},   {"hill", MapShapeKind::Hill},
    {"tree", MapShapeKind::Tree},       {"bush", MapShapeKind::Bush},
    {"cloud", MapShapeKind::Cloud},     {"pond", MapShapeKind::Pond},
    {"flowers", MapShapeKind::Flowers},
};

// The name check accepts the fields of all kinds together, so one the chosen kind does not read,
// such as width on a circle, passes and is ignored.
MapShape ReadShape(const Node& node) {
    node.Object({"kind", "color", "center", "size", "radius", "points", "width"});
    MapShape shape;
    const Node kindNode = node.Required("kind");
    const std::string name = kindNode.String();
    bool known = false;
    for (const auto& k : kKinds)
        if (name == k.name) {
            shape.kind = k.kind;
            known = true;
        }
    if (!known) kindNode.Fail(fmt::format("unknown shape kind \"{}\"", name));

    // The drawn kinds need their colour; the drawn-from-parts kinds have their own palette.
    const bool colourRequired = shape.kind == MapShapeKind::Rect || shape.kind == MapShapeKind::Circle ||
                                shape.kind == MapShapeKind::Ellipse || shape.kind == MapShapeKind::Polygon ||
                                shape.kind == MapShapeKind::Stroke || shape.kind == MapShapeKind::Hill;
    // hasColor stays false when an optional colour is left out, which tells the default white from
    // a white the settings asked for.
    if (colourRequired || node.Has("color")) {
        shape.color = (colourRequired ? node.Required("color") : node.Child("color")).Colour();
        shape.hasColor = true;
    }
    switch (shape.kind) {
        case MapShapeKind::Polygon:
            shape.points = node.Required("points").Points(3);
            break;
        case MapShapeKind::Stroke:
            shape.points = node.Required("points").Points(2);
            shape.width = node.Required("width").Positive();
            break;
        case MapShapeKind::Circle:
            shape.center = node.Required("center").Point();
            shape.radius = node.Required("radius").Positive();
            break;
        case MapShapeKind::Rect:
            shape.center = node.Required("center").Point();
            shape.size = node.Required("size").Size();
            if (node.Has("radius")) {
                // Float and not Positive, because a radius of 0 is valid here.
                shape.radius = node.Child("radius").Float();
                if (shape.radius < 0) node.Child("radius").Fail("expected a corner radius of 0 or more");
            }
            break;
        case MapShapeKind::Tree:
        case MapShapeKind::Bush:
        case MapShapeKind::Cloud:
        case MapShapeKind::Flowers: {
            shape.center = node.Required("center").Point();
            // These kinds take one number, not a pair: 2 becomes {2, 2}, and an array is refused.
            const float s = node.Required("size").Positive();
            shape.size = {s, s};
            break;
        }
        default:
            // Ellipse, hill and pond arrive here, with width and height given separately.
            shape.center = node.Required("center").Point();
            shape.size = node.Required("size").Size();
            break;
    }
    return shape;
}

std::vector<MapShape> ReadShapes(const Node& node) {
    std::vector<MapShape> out;
    const std::size_t n = node.ArraySize();
    for (std::size_t i = 0; i < n; ++i) out.push_back(ReadShape(node.At(i)));
    return out;
}

// The size has to be read before the slots and the path ends, because their limits are derived
// from it.
MapChunkArt ReadChunk(const Node& node) {
    node.Object({"name", "size", "background", "shapes", "bottom", "levels", "pathEntry", "pathExit"});
    MapChunkArt chunk;
    if (node.Has("name")) chunk.name = node.Child("name").String();
    chunk.size = node.Required("size").Size();
    chunk.background = node.Required("background").Colour();
    if (node.Has("shapes")) chunk.shapes = ReadShapes(node.Child("shapes"));
    if (node.Has("bottom")) chunk.bottom = ReadShapes(node.Child("bottom"));

    // The origin is the picture's centre, so a 9 x 18 picture spans x from -4.5 to 4.5 and y from
    // -9 to 9. A slot exactly on the edge is allowed.
    const float halfW = chunk.size.x * 0.5f, halfH = chunk.size.y * 0.5f;
    const Node levels = node.Required("levels");
    const std::size_t n = levels.ArraySize();
    if (n == 0) levels.Fail("a chunk needs at least one level slot");
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2 p = levels.At(i).Point();
        if (std::fabs(p.x) > halfW || std::fabs(p.y) > halfH)
            levels.At(i).Fail(fmt::format("level slot ({}, {}) lies outside the {} x {} picture", p.x, p.y,
                                          chunk.size.x, chunk.size.y));
        // The map takes the first closed slot of a chunk as its lowest one.
        if (i > 0 && p.y <= chunk.levels.back().y)
            levels.At(i).Fail("level slots must go up the picture, each above the one before");
        // Appended only after both checks, so back() in the next pass is the slot just below.
        // Equal heights are refused too: after a slot at y = 2 the next needs more than 2.
        chunk.levels.push_back(p);
    }
    // Checks either end of the path: x may touch the side of the picture but not pass it, so 4.5
    // is accepted at a width of 9 and 4.6 is refused.
    auto edge = [&](const char* key) {
        const Node x = node.Required(key);
        const float v = x.Float();
        if (std::fabs(v) > halfW)
            x.Fail(fmt::format("the path must cross the edge inside the picture, got {}", v));
        return v;
    };
    chunk.pathEntry = edge("pathEntry");
    chunk.pathExit = edge("pathExit");
    return chunk;
}

// Every field is optional, and an absent one keeps the default set in MapLevelArt.
MapLevelArt ReadLevelArt(const Node& node) {
    node.Object({"radius", "currentScale", "fontSize", "reachedText", "reachedCircle", "openedText",
                 "openedCircle", "closedText", "closedCircle", "pathWidth", "pathColor", "pathEdgeColor"});
    MapLevelArt art;
    if (node.Has("radius")) art.radius = node.Child("radius").Positive();
    if (node.Has("currentScale")) art.currentScale = node.Child("currentScale").Positive();
    if (node.Has("fontSize")) art.fontSize = node.Child("fontSize").Positive();
    if (node.Has("pathWidth")) art.pathWidth = node.Child("pathWidth").Positive();
    // Pairs each key with the colour it fills. The pointers lead into the local art, so the table
    // must not be kept beyond this call.
    struct Field {
        const char* key;
        Color* colour;
    } colours[] = {{"reachedText", &art.reachedText}, {"reachedCircle", &art.reachedCircle},
                   {"openedText", &art.openedText},   {"openedCircle", &art.openedCircle},
                   {"closedText", &art.closedText},   {"closedCircle", &art.closedCircle},
                   {"pathColor", &art.pathColor},     {"pathEdgeColor", &art.pathEdgeColor}};
    for (auto& f : colours)
        if (node.Has(f.key)) *f.colour = node.Child(f.key).Colour();
    return art;
}

}  // namespace

MapData ReadMapData(std::string_view text, const std::string& fileName) {
    // Must stay alive for the whole read, since node and its children refer into it. The returned
    // MapData holds its own copies.
    const json root = ParseContentJson(text, fileName);
    const Node node(root, fileName, "");
    node.Object({"chunks", "adjustForWideScreenes", "currentLevelVerticalOffset",
                 "firstChunkMaxLevelVerticalOffset", "lastLevelVerticalOffset", "level"});
    MapData data;
    if (node.Has("adjustForWideScreenes"))
        data.adjustForWideScreenes = node.Child("adjustForWideScreenes").Bool();
    // This offset and the two after it may be negative or above 1; they only have to be numbers
    // that fit a float.
    if (node.Has("currentLevelVerticalOffset"))
        data.currentLevelVerticalOffset = node.Child("currentLevelVerticalOffset").Float();
    if (node.Has("firstChunkMaxLevelVerticalOffset"))
        data.firstChunkMaxLevelVerticalOffset = node.Child("firstChunkMaxLevelVerticalOffset").Float();
    if (node.Has("lastLevelVerticalOffset"))
        data.lastLevelVerticalOffset = node.Child("lastLevelVerticalOffset").Float();
    if (node.Has("level")) data.level = ReadLevelArt(node.Child("level"));

    const Node chunks = node.Required("chunks");
    const std::size_t n = chunks.ArraySize();
    if (n == 0) chunks.Fail("the map needs at least one chunk");
    for (std::size_t i = 0; i < n; ++i) data.chunks.push_back(ReadChunk(chunks.At(i)));
    // Chunks repeat in list order, so each path has to meet the next chunk's (the last meets the first).
    for (std::size_t i = 0; i < n; ++i) {
        const MapChunkArt& below = data.chunks[i];
        // The index wraps, so the last chunk is checked against the first. A lone chunk is checked
        // against itself, because it is followed by its own copy.
        const MapChunkArt& above = data.chunks[(i + 1) % n];
        // Pictures of different widths are scaled to the same visible width, so crossings are
        // compared as shares: an exit at 1.8 of 9 and an entry at 2 of 10 both give 0.2 and meet.
        const float belowExit = below.pathExit / below.size.x, aboveEntry = above.pathEntry / above.size.x;
        // Leaves room for rounding, up to a thousandth of the width, or about 0.009 units in a
        // picture 9 wide.
        if (std::fabs(belowExit - aboveEntry) > 1e-3f)
            chunks.At((i + 1) % n)
                .Child("pathEntry")
                .Fail(fmt::format(
                    "the path enters at {} but the chunk below leaves it at {} (as a share of the "
                    "width: {:.3f} against {:.3f})",
                    above.pathEntry, below.pathExit, aboveEntry, belowExit));
    }
    return data;
}

// The joined path doubles as the file name, so errors name the file that was opened.
MapData LoadMapData(const std::filesystem::path& contentDir) {
    const std::filesystem::path file = contentDir / MAP_DATA_FILE;
    return ReadMapData(ReadContentFile(file), file.string());
}

}  // namespace pinfall
