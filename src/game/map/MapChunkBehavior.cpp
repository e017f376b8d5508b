/*
 * Builds the landscape chunks of the level map and fits them to the screen. MakeMapChunkTemplate
 * prepares the meshes of one picture once and returns a function that assembles inactive copies
 * sharing them. After a copy is given its map, Init scales it to the visible width and numbers its
 * slots, and SetPosition then places it. Sizes inside a chunk are in picture units, while the
 * values exchanged with the scroller are in screen heights, so the measuring methods convert
 * between the two.
 */
#include "game/map/MapChunkBehavior.h"

#include <fmt/format.h>

#include "engine/Camera.h"
#include "game/map/MapArt.h"
#include "game/map/MapBehavior.h"
#include "game/map/MapData.h"
#include "game/map/MapLevelBehavior.h"
#include "game/map/MapWidgets.h"

namespace pinfall {

namespace {

// Draw order of the map's layers (all below the UI and behind nothing else on the menu).
constexpr int kApronOrder = -301;
// Shapes and bottom pieces add their index to their base order, so the gaps are limits. Up to 90
// shapes stay below the bottom pieces (-290 + 89 = -201), and up to 80 bottom pieces stay below
// the path edge.
constexpr int kBackgroundOrder = -300;
constexpr int kShapesOrder = -290;
constexpr int kBottomOrder = -200;
constexpr int kPathOrder = -120;
constexpr int kSlotOrder = -100;

// The mesh becomes const once shared, because many renderers point to the same one.
MeshPtr Share(Mesh m) {
    return std::make_shared<const Mesh>(std::move(m));
}

SpriteRenderer* Sprite(GameObject* parent, const char* name, MeshPtr mesh, Color color, int order,
                       Vec2 at = {}) {
    auto* o = GameObject::Create(name, parent);
    o->transform()->SetLocalPosition({at.x, at.y, 0});
    auto* s = o->AddComponent<SpriteRenderer>();
    s->SetMesh(std::move(mesh));
    s->SetColor(color);
    s->SetSortingOrder(order);
    return s;
}

// Everything of a chunk picture that every copy shares.
struct ChunkArtCache {
    // The art and look are copies, so a template does not depend on the MapData it was made from
    // staying alive.
    MapChunkArt art;
    MapLevelArt look;
    MeshPtr background, apron, pathEdge, path;
    std::vector<MeshPtr> shapes, bottom;
    MeshPtr slotShadow, slotRim, slotInner, slotShine, slotGlow;
};

}  // namespace

// World height after scaling, so it is right only once Init has set the scale.
float MapChunkBehavior::Height() const {
    return pictureSize.y * transform()->localScale().y;
}

// The height in screens: a chunk 12 units tall in a visible height of 10 gives 1.2. Without a map
// or a height it gives 0 instead of dividing by zero.
float MapChunkBehavior::AdjustedHeight() const {
    const float h = map_ ? map_->MapVisibleRectHeight() : 0;
    return h > 0 ? Height() / h : 0;
}

// Measures from the chunk's bottom edge up to the slot, in screen heights. The slot's own position
// counts from the picture's centre, hence the added half height. With a slot at -3, scale 0.5,
// picture height 20 and visible height 10, this is (-1.5 + 5) / 10 = 0.35.
float MapChunkBehavior::SlotOffset(const MapLevelBehavior* slot) const {
    const float h = map_ ? map_->MapVisibleRectHeight() : 0;
    if (!slot || h <= 0) return 0;
    const float slotHeight = slot->transform()->localPosition().y * transform()->localScale().y;
    return (slotHeight + Height() * 0.5f) / h;
}

// Gives 0 when no slot is disabled, which looks the same as a slot on the bottom edge, so check
// HasDisabledLevels first.
float MapChunkBehavior::FirstDisabledLevelOffset() const {
    return SlotOffset(firstDisabledLevel_);
}

float MapChunkBehavior::FirstDisabledLevelPostion() const {
    return position_ + FirstDisabledLevelOffset();
}

void MapChunkBehavior::Init(int chunkId, int startLevelCount) {
    chunkId_ = chunkId;
    startLevelCount_ = startLevelCount;
    // -1 means the current level is not in this chunk. It is reset with the disabled slot so that
    // a second Init keeps nothing from the first.
    currentLevelPosition_ = -1;
    firstDisabledLevel_ = nullptr;
    const float w = map_ ? map_->MapVisibleRectWidth() : pictureSize.x;
    const float scale = pictureSize.x > 0 ? w / pictureSize.x : 1;
    // The scale has to be set before the loop, because SlotOffset reads it. A picture 10 wide in a
    // visible width of 9 gets 0.9 on both axes and keeps its proportions.
    transform()->SetLocalScale({scale, scale, 1});

    const MapProgress progress = map_ ? map_->Progress() : MapProgress{};
    for (size_t i = 0; i < levels.size(); ++i) {
        MapLevelBehavior* slot = levels[i];
        const int n = startLevelCount + static_cast<int>(i);
        // Level numbers start at 0 and continue from the chunks below. With 14 levels and a chunk
        // of five slots starting at 12, slots 12 and 13 are shown, the other three are hidden, and
        // the third becomes the first disabled one.
        if (progress.infiniteLevels || n < progress.amountOfLevels) {
            slot->gameObject()->SetActive(true);
            slot->Init(n, progress.maxLevelReached);
            if (n == progress.maxLevelReached) currentLevelPosition_ = SlotOffset(slot);
        } else {
            slot->gameObject()->SetActive(false);
            if (!firstDisabledLevel_) firstDisabledLevel_ = slot;
        }
    }
    // The bottom scenery belongs under the very first chunk; repeats of the same picture higher up
    // hide it.
    if (bottom) bottom->SetActive(startLevelCount == 0);
}

// The position is the chunk's bottom edge in screen heights above the bottom of the view, while
// the transform sits at the chunk's centre. For position 0.2, visible height 10, chunk height 12
// and a camera at y 0, the centre lands at 2 + 6 - 5 = 3.
void MapChunkBehavior::SetPosition(float position) {
    position_ = position;
    const float h = map_ ? map_->MapVisibleRectHeight() : 0;
    const Camera* cam = Camera::main();
    const Vec3 camPos = cam ? cam->transform()->position() : Vec3{};
    const float y = position * h + Height() * 0.5f + camPos.y - h * 0.5f;
    transform()->SetPosition({camPos.x, y, 0});
}

ObjectTemplate MakeMapChunkTemplate(const MapChunkArt& art, const MapData& data) {
    auto cache = std::make_shared<ChunkArtCache>();
    cache->art = art;
    cache->look = data.level;
    const float w = art.size.x, h = art.size.y;
    cache->background = Share(shapes::RoundedRect(w, h, 0.001f));
    // A wider and longer sheet of the ground colour behind the picture: it fills the sides on wide
    // screens and the strip under the first chunk when the map is pulled up.
    cache->apron = Share(shapes::RoundedRect(w * 3, h * 1.4f, 0.001f));
    for (const auto& s : art.shapes) cache->shapes.push_back(Share(map_art::ShapeMesh(s)));
    for (const auto& s : art.bottom) cache->bottom.push_back(Share(map_art::ShapeMesh(s)));
    const auto line = map_art::ChunkPath(art);
    // The edge line is 0.16 wider than the path drawn over it, so 0.08 shows on either side.
    cache->pathEdge = Share(map_art::LineMesh(line, data.level.pathWidth + 0.16f));
    cache->path = Share(map_art::LineMesh(line, data.level.pathWidth));
    const float r = data.level.radius;
    cache->slotShadow = Share(shapes::Circle(r * 1.02f));
    cache->slotRim = Share(shapes::Circle(r));
    cache->slotInner = Share(shapes::Circle(r * 0.84f));
    cache->slotShine = Share(shapes::Ellipse(r * 0.42f, r * 0.2f));
    cache->slotGlow = Share(map_art::Glow(r * 1.9f, Color::FromHex("#FFF3B0").WithAlpha(0.85f)));

    // Capturing the shared pointer keeps the meshes alive for as long as the template exists.
    return [cache](GameObject* parent) -> GameObject* {
        const MapChunkArt& art = cache->art;
        const MapLevelArt& look = cache->look;
        GameObject* root = GameObject::Create(fmt::format("Map Chunk {}", art.name), parent);
        // Switched off before components are added, so the chunk does not wake until its
        // references are filled in and the map is known.
        root->SetActive(false);
        auto* chunk = root->AddComponent<MapChunkBehavior>();
        chunk->pictureSize = art.size;

        // The sheet is 1.4 h tall and lowered by 0.2 h, so it spans -0.9 h to 0.5 h: level with
        // the picture's top and 0.4 h past its bottom.
        Sprite(root, "Apron", cache->apron, art.background, kApronOrder, {0, -art.size.y * 0.2f});
        chunk->background = Sprite(root, "Background", cache->background, art.background, kBackgroundOrder);
        // The shapes carry their colours in their vertices, so the renderer's tint stays white to
        // leave them unchanged.
        for (size_t i = 0; i < cache->shapes.size(); ++i)
            Sprite(root, "Shape", cache->shapes[i], Color::White(), kShapesOrder + static_cast<int>(i));
        GameObject* bottom = GameObject::Create("Bottom", root);
        for (size_t i = 0; i < cache->bottom.size(); ++i)
            Sprite(bottom, "Shape", cache->bottom[i], Color::White(), kBottomOrder + static_cast<int>(i));
        chunk->bottom = bottom;
        Sprite(root, "Path Edge", cache->pathEdge, look.pathEdgeColor, kPathOrder);
        Sprite(root, "Path", cache->path, look.pathColor, kPathOrder + 1);

        const float r = look.radius;
        for (size_t i = 0; i < art.levels.size(); ++i) {
            GameObject* slotObject = GameObject::Create(fmt::format("Level {}", i), root);
            slotObject->transform()->SetLocalPosition({art.levels[i].x, art.levels[i].y, 0});
            // The drawn parts hang on a child, so the button's bounce scales that child and leaves
            // the slot object's position, which SlotOffset reads, alone.
            GameObject* visual = GameObject::Create("Visual", slotObject);
            GameObject* glow =
                Sprite(visual, "Glow", cache->slotGlow, Color::White(), kSlotOrder)->gameObject();
            Sprite(visual, "Shadow", cache->slotShadow, Color{0.05f, 0.15f, 0.1f, 0.25f}, kSlotOrder + 1,
                   {0.03f, -0.1f});
            SpriteRenderer* rim = Sprite(visual, "Rim", cache->slotRim, Color::White(), kSlotOrder + 2);
            SpriteRenderer* inner = Sprite(visual, "Inner", cache->slotInner, Color::White(), kSlotOrder + 3);
            Sprite(visual, "Shine", cache->slotShine, Color{1, 1, 1, 0.3f}, kSlotOrder + 4,
                   {-r * 0.22f, r * 0.42f});
            auto* label = GameObject::Create("Number", visual)->AddComponent<MapLabel>();
            label->fontSize = look.fontSize;
            label->boxSize = {r * 2.4f, r * 1.6f};
            label->sortingOrder = kSlotOrder + 5;
            auto* button = visual->AddComponent<MapSlotButton>();
            // The same radius as the rim mesh, so the area that reacts matches the drawn disc
            // without its glow.
            button->radius = r;
            button->bounceTarget = visual->transform();

            auto* slot = slotObject->AddComponent<MapLevelBehavior>();
            slot->button = button;
            slot->levelNumber = label;
            slot->innerCircle = inner;
            slot->rim = rim;
            slot->visual = visual->transform();
            slot->currentGlow = glow;
            slot->currentScale = look.currentScale;
            slot->reachedText = look.reachedText;
            slot->reachedCircle = look.reachedCircle;
            slot->openedText = look.openedText;
            slot->openedCircle = look.openedCircle;
            slot->closedText = look.closedText;
            slot->closedCircle = look.closedCircle;
            // Init numbers slots by their place in this list, so the order of art.levels sets both
            // the level order and the order along the path.
            chunk->levels.push_back(slot);
        }
        return root;
    };
}

}  // namespace pinfall
