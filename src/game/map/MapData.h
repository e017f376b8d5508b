#pragma once
// The level map's settings asset (content/map.json): the chunk pictures that repeat up the map, the
// looks of the level slots and the path, and the scroll limits. Chunk pictures are drawn from flat
// shapes, so no picture files are needed.
//
// Units: chunk pictures are in picture units with the origin at the picture's centre, y up; the map
// scales a picture uniformly so that its width spans the visible map width. Vertical offsets are in
// screen heights measured from the bottom edge of the visible map (0 bottom, 1 top).
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"

namespace pinfall {

enum class MapShapeKind { Rect, Circle, Ellipse, Polygon, Stroke, Hill, Tree, Bush, Cloud, Pond, Flowers };

// One shape of a chunk picture. Which fields a kind reads:
//   rect     centre, size, radius (corner, optional), colour
//   circle   centre, radius, colour
//   ellipse  centre, size (full width and height), colour
//   polygon  points, colour
//   stroke   points (a smooth line through them), width, colour
//   hill     centre (middle of its foot), size, colour: a rounded mound with a light crest
//   tree     centre (foot of the trunk), size (crown width), colour of the crown (optional)
//   bush     centre, size (width), colour (optional)
//   cloud    centre, size (width), colour (optional)
//   pond     centre, size (full width and height), colour of the water (optional)
//   flowers  centre, size (spread), colour (optional): a small cluster of blossoms
struct MapShape {
    MapShapeKind kind = MapShapeKind::Rect;
    Color color = Color::White();
    bool hasColor = false;
    Vec2 center{};
    Vec2 size{1, 1};
    float radius = 0;
    float width = 0.2f;
    std::vector<Vec2> points;
};

struct MapChunkArt {
    std::string name;
    Vec2 size{9, 18};  // picture width and height
    Color background = Color::FromHex("#7CC46A");
    std::vector<MapShape> shapes;
    // Decoration shown only on the chunk at the very bottom of the map; may reach below the picture.
    std::vector<MapShape> bottom;
    // Level slot centres, bottom to top.
    std::vector<Vec2> levels;
    // Where the path crosses the bottom and the top edge of the picture (x).
    float pathEntry = 0;
    float pathExit = 0;
};

// The looks of a level slot (the slot template's colours) and of the path between slots.
struct MapLevelArt {
    float radius = 0.5f;        // picture units
    float currentScale = 1.3f;  // the highest reached level is drawn this much larger
    float fontSize = 0.52f;     // picture units
    Color reachedText = Color::White();
    Color reachedCircle = Color::FromHex("#F9C74F");
    Color openedText = Color::White();
    Color openedCircle = Color::FromHex("#43AA8B");
    Color closedText = Color::FromHex("#F4F5F8");
    Color closedCircle = Color::FromHex("#BCC2CE");
    float pathWidth = 0.42f;
    Color pathColor = Color::FromHex("#F4DFB4");
    Color pathEdgeColor = Color::FromHex("#D8BC88");
};

struct MapData {
    std::vector<MapChunkArt> chunks;
    bool adjustForWideScreenes = true;
    float currentLevelVerticalOffset = 0.4f;
    float firstChunkMaxLevelVerticalOffset = 0.2f;
    float lastLevelVerticalOffset = 0.7f;
    MapLevelArt level;
};

inline constexpr const char* MAP_DATA_FILE = "map.json";

// Loads map.json from the content folder. A missing file, a syntax error, an unknown field, a wrong
// type or a chunk the map cannot use (no level slots, slots out of order or outside the picture, a
// path that does not meet the next chunk's) throws ContentError naming the file and the JSON path.
MapData LoadMapData(const std::filesystem::path& contentDir);
// The same from text in memory; `fileName` is only used in error messages.
MapData ReadMapData(std::string_view text, const std::string& fileName);

}  // namespace pinfall
