#pragma once
// The shipped board skins: colours of the board, holes and screws and the plank colour per layer,
// read from content/skins/board_skins.json, and the templates every skin builds its board from
// (drawn from the plank shapes of content/skins/plank_shapes.json; no picture files).
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/Mesh.h"
#include "game/board/BoardGeometry.h"
#include "game/data/PlankShapeData.h"
#include "game/skins/PlankPatterns.h"
#include "game/skins/PlanksSkinData.h"

namespace pinfall {

// How a skin decorates its board and draws its screw heads.
enum class BoardDecor { Grain, Tiles, Dots, Plain };
enum class ScrewHead { Slot, Cross, Hex };

struct BoardStyle {
    std::string id;
    Color board = Color::FromHex("#E8C89A");
    Color boardRim = Color::FromHex("#B98B57");
    Color boardGrain = Color::FromHex("#DDBB8A");
    Color hole = Color::FromHex("#3A2718");
    Color holeRim = Color::FromHex("#F6E6CB");
    Color screwHead = Color::FromHex("#D8DEE6");
    Color screwRim = Color::FromHex("#59626E");
    Color screwSlot = Color::FromHex("#3C444E");
    Color glow = Color::FromHex("#34D058");
    Color backgroundTop = Color::FromHex("#3B6FB6");
    Color backgroundBottom = Color::FromHex("#6FA8DC");
    // The palette: plank colour per layer, repeating.
    std::vector<Color> layerColors;
    // Planks take the palette's colours one after another, so planks of one layer differ; off for a
    // skin whose colours stand for the layers.
    bool colorPerPlank = true;
    // A pattern per layer, repeating; empty draws plain planks.
    std::vector<PlankPattern> layerPatterns;
    BoardDecor boardDecor = BoardDecor::Grain;
    ScrewHead screwShape = ScrewHead::Slot;
    // Opacity of the plank fill; a little below 1 lets holes behind a plank show through faintly.
    float plankAlpha = 0.94f;
};

// How strongly a lifted screw's glow covers what lies under it.
inline constexpr float LIFTED_GLOW_ALPHA = 0.55f;

// The pictures every board object of a skin is drawn from (board units, white-based where the
// sprite colour tints them). The store's preview draws the same ones.
struct BoardMeshes {
    MeshPtr board, boardRim, boardDecor, holeRim, hole, holeInner, plankHoleRing, plankHoleMask;
    MeshPtr screwShadow, screwGlow, screwRim, screwHead, screwShine, screwSlot;
};

// Throws ContentError naming the file and JSON path of the first problem.
std::vector<BoardStyle> LoadBoardStyles(const std::filesystem::path& file);

// Pattern geometry per plank shape and pattern, worked out once for every skin that uses it.
class PlankPatternCache {
public:
    const Mesh& Get(PlankType type, PlankPattern pattern, const std::vector<Vec2>& fillOuter,
                    const std::vector<std::vector<Vec2>>& cuts);

private:
    std::map<std::pair<PlankType, PlankPattern>, Mesh> meshes_;
};

// What a built skin keeps of its look besides the templates: its colours and board pictures, and the
// plank pictures per plank shape (in the order of the shape database, as PlanksSkinData::planks),
// one per layer variant (a layer colour with its pattern; a plank of layer L uses L mod their
// count). Plank pictures are worked out the first time they are asked for.
class SkinArt {
public:
    SkinArt(BoardStyle style, std::shared_ptr<const PlankShapeDatabase> shapes,
            std::shared_ptr<PlankPatternCache> patterns);

    BoardStyle style;
    BoardMeshes meshes;
    const std::vector<MeshPtr>& PlankPictures(size_t shapeIndex) const;

private:
    std::shared_ptr<const PlankShapeDatabase> shapes;
    std::shared_ptr<PlankPatternCache> patterns;
    mutable std::vector<std::vector<MeshPtr>> planks_;
};

std::shared_ptr<PlanksSkinData> BuildPlanksSkin(const BoardStyle& style,
                                                std::shared_ptr<const PlankShapeDatabase> shapes,
                                                std::shared_ptr<PlankPatternCache> patterns);

// Every shipped skin as a skin-controller database, in the order of the file; the plank shapes are
// read from the folder unless given.
std::shared_ptr<PlanksSkinsDatabase> LoadPlanksSkinsDatabase(
    const std::filesystem::path& contentDir, std::shared_ptr<const PlankShapeDatabase> shapes = nullptr);

// The catcher below the board (a scene object of the game scene, not pooled).
GameObject* CreatePlanksCatcher(GameObject* parent);

}  // namespace pinfall
