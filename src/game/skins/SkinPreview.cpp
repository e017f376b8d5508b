/*
 * Builds a flat picture of a board skin out of coloured mesh images. Show does the main work: it
 * sets the scale, drops the old art and fills a new holder through Draw (the sample board) or
 * DrawStage (a copied stage), which both place their shapes through Part. SetStage goes through
 * Redraw, which gets Show past its same-skin check. Positions are board units from the board's
 * centre until Part converts them. The skin is held as a bare pointer, so it must outlive its use
 * here.
 */
#include "game/skins/SkinPreview.h"

#include <algorithm>
#include <cmath>

#include "framework/ui/Image.h"
#include "framework/ui/RectTransform.h"
#include "framework/ui/UIStyle.h"
#include "game/skins/BoardSkins.h"

namespace pinfall {

namespace {

// Board units to canvas units inside the holder before it is scaled.
constexpr float kUnit = 100;
constexpr float kDesignHeight = (BoardGeometry::BOARD_SIZE.y + 0.3f) * kUnit;

struct PreviewPlank {
    PlankType type;
    Vec2 position;
    float degrees;
    bool screws[2];
};

// The array index serves as the layer, so the order here sets both a plank's colour and what
// covers it. The screw flags follow HoleOf's ends: {false, true} at 90 degrees puts the one screw
// at the end with the larger y.
const PreviewPlank kPlanks[] = {
    {PlankType::Normal_size_4, {0, 3.2f}, 0, {true, true}},
    {PlankType::Normal_size_3, {-2.4f, 0.7f}, 90, {false, true}},
    {PlankType::Normal_size_3, {2.4f, 0.7f}, 90, {false, true}},
    {PlankType::Normal_size_3, {0, -0.5f}, 35, {true, false}},
    {PlankType::Normal_size_4, {0, -3.3f}, 0, {true, true}},
};
const Vec2 kFreeHoles[] = {{0, 1.5f}, {-3.3f, -1.9f}, {3.3f, -1.9f}};

// Meshes are in board units, so the local scale carries kUnit while the image size stays {1, 1}; a
// position of {0, 3.2} lands at 320 canvas units. A null mesh is left out without an error.
void Part(GameObject* parent, const MeshPtr& mesh, Color color, Vec2 at = {}, float degrees = 0,
          Vec2 scale = {1, 1}) {
    if (!mesh) return;
    RectTransform* rt = ui_style::MakeMeshImage(parent, "Part", {1, 1}, mesh, color)->rectTransform();
    rt->SetAnchoredPosition(at * kUnit);
    rt->transform()->SetLocalEulerAngles({0, 0, degrees});
    rt->transform()->SetLocalScale({kUnit * scale.x, kUnit * scale.y, 1});
}

// End 0 lies half a plank length back along the plank's direction, end 1 half a length forward. At
// 90 degrees a half length of 1.5 changes only y, by -1.5 or +1.5.
Vec2 HoleOf(const PreviewPlank& p, int end) {
    float half = static_cast<float>(NormalPlankLength(p.type)) * 0.5f * (end == 0 ? -1.0f : 1.0f);
    float a = p.degrees * 3.14159265f / 180.0f;
    return p.position + Vec2{std::cos(a) * half, std::sin(a) * half};
}

void Hole(GameObject* parent, const SkinArt& art, Vec2 at) {
    const BoardStyle& st = art.style;
    Part(parent, art.meshes.holeRim, st.holeRim, at + Vec2{0.02f, -0.025f});
    Part(parent, art.meshes.hole, st.hole, at);
    Part(parent, art.meshes.holeInner, st.hole.Scaled(0.72f), at + Vec2{-0.03f, 0.035f});
}

void Screw(GameObject* parent, const SkinArt& art, Vec2 at) {
    const BoardStyle& st = art.style;
    Part(parent, art.meshes.screwShadow, Color(0, 0, 0, 0.28f), at + Vec2{0.05f, -0.07f});
    Part(parent, art.meshes.screwRim, st.screwRim, at);
    Part(parent, art.meshes.screwHead, st.screwHead, at);
    Part(parent, art.meshes.screwShine, Color(1, 1, 1, 0.55f), at + Vec2{-0.07f, 0.11f});
    Part(parent, art.meshes.screwSlot, st.screwSlot, at, -35);
}

// Needs skin.art, which Show checks first. Parts are added from back to front: holes, then planks,
// then screws.
void Draw(GameObject* parent, const PlanksSkinData& skin) {
    const SkinArt& art = *skin.art;
    const BoardStyle& st = art.style;
    Part(parent, art.meshes.boardRim, st.boardRim);
    Part(parent, art.meshes.board, st.board);
    Part(parent, art.meshes.boardDecor, st.boardGrain);
    for (Vec2 h : kFreeHoles) Hole(parent, art, h);
    for (auto& p : kPlanks)
        for (int end = 0; end < 2; ++end)
            if (p.screws[end]) Hole(parent, art, HoleOf(p, end));
    for (int layer = 0; layer < static_cast<int>(std::size(kPlanks)); ++layer) {
        const PreviewPlank& p = kPlanks[layer];
        for (size_t i = 0; i < skin.planks.size(); ++i) {
            if (skin.planks[i].Type() != p.type) continue;
            const auto& variants = art.PlankPictures(i);
            if (variants.empty()) continue;
            Color color = skin.GetLayerColor(layer);
            // Pictures repeat when a shape has fewer variants than there are layers: with 3
            // variants, layer 4 takes variant 1.
            Part(parent, variants[static_cast<size_t>(layer) % variants.size()], color, p.position,
                 p.degrees);
            for (int end = 0; end < 2; ++end)
                Part(parent, art.meshes.plankHoleRing, color.Scaled(0.6f), HoleOf(p, end));
        }
    }
    for (auto& p : kPlanks)
        for (int end = 0; end < 2; ++end)
            if (p.screws[end]) Screw(parent, art, HoleOf(p, end));
}

// A stage as the game lays it out, around the board's centre: its holes, its planks in layer order
// (each in the next palette colour) with their holes, and the screws.
void DrawStage(GameObject* parent, const PlanksSkinData& skin, const StageData& stage) {
    const SkinArt& art = *skin.art;
    const BoardStyle& st = art.style;
    const Vec2 centre = BoardGeometry::BOARD_CENTER;
    Part(parent, art.meshes.boardRim, st.boardRim);
    Part(parent, art.meshes.board, st.board);
    Part(parent, art.meshes.boardDecor, st.boardGrain);
    for (const HoleData& h : stage.holePositions)
        Hole(parent, art, Vec2{h.position.x, h.position.y} - centre);
    std::vector<const PlankLevelData*> planks;
    for (const PlankLevelData& p : stage.planksData) planks.push_back(&p);
    // Sorting pointers leaves the stage untouched, and a stable sort keeps planks of one layer in
    // their stage order, which also settles the colour each one gets.
    std::stable_sort(planks.begin(), planks.end(),
                     [](auto* a, auto* b) { return a->plankLayer < b->plankLayer; });
    int drawn = 0;
    for (const PlankLevelData* p : planks) {
        for (size_t i = 0; i < skin.planks.size(); ++i) {
            if (skin.planks[i].Type() != p->plankType) continue;
            const auto& variants = art.PlankPictures(i);
            if (variants.empty()) continue;
            const Color color = skin.GetLayerColor(drawn);
            const Vec2 at = Vec2{p->position.x, p->position.y} - centre;
            const float degrees = p->rotation.z;
            const float a = degrees * 3.14159265f / 180.0f;
            // A negative layer cast to size_t would become a huge number and pick an arbitrary
            // variant, so it counts as 0.
            Part(parent, variants[static_cast<size_t>(std::max(0, p->plankLayer)) % variants.size()], color,
                 at, degrees, {p->scale.x, p->scale.y});
            // Screw offsets are in the plank's own frame and turn with it: at 90 degrees {1, 0}
            // becomes {0, 1}.
            for (const Float3& o : p->screwsPositions)
                Part(parent, art.meshes.plankHoleRing, color.Scaled(0.6f),
                     at + Vec2{o.x * std::cos(a) - o.y * std::sin(a), o.x * std::sin(a) + o.y * std::cos(a)});
            // Counts only planks that got a picture, so a skipped one uses up no colour. The break
            // keeps a second entry of the same shape from drawing the plank twice.
            ++drawn;
            break;
        }
    }
    for (const HoleData& h : stage.holePositions)
        if (h.hasScrew) Screw(parent, art, Vec2{h.position.x, h.position.y} - centre);
}

}  // namespace

// Keeps its own copy, so the caller's stage may go away afterwards. Only a change from none to
// none is skipped; a given stage is not compared with the old one and always redraws.
void SkinPreview::SetStage(const StageData* stage) {
    if (!stage && !stage_) return;
    if (stage) {
        stage_ = *stage;
    } else {
        stage_.reset();
    }
    Redraw();
}

// Clearing skin_ first makes Show see a change; otherwise it would return early and leave the old
// stage on screen.
void SkinPreview::Redraw() {
    const PlanksSkinData* skin = skin_;
    skin_ = nullptr;
    Show(skin);
}

void SkinPreview::Show(const PlanksSkinData* skin) {
    float k = height / kDesignHeight;
    // Set before the early return, so a changed height takes effect even when the art stays.
    transform()->SetLocalScale({k, k, 1});
    if (skin == skin_ && art_) return;
    skin_ = skin;
    if (art_) {
        // Deferred: this may run inside a press of the cell that shows the preview.
        art_->SetActive(false);
        GameObject::Destroy(art_);
    }
    art_ = nullptr;
    if (!skin || !skin->art) return;
    RectTransform* holder = CreateUIObject("Art", gameObject());
    holder->SetSize({1, 1});
    art_ = holder->gameObject();
    if (stage_) {
        DrawStage(art_, *skin, *stage_);
    } else {
        Draw(art_, *skin);
    }
}

SkinPreview* BuildSkinPreview(GameObject* parent, float height) {
    RectTransform* rt = CreateUIObject("Skin Preview", parent);
    rt->SetSize({BoardGeometry::BOARD_SIZE.x * kUnit, kDesignHeight});
    auto* preview = rt->gameObject()->AddComponent<SkinPreview>();
    preview->height = height;
    preview->Show(nullptr);
    return preview;
}

}  // namespace pinfall
