/*
 * Builds two hand-laid scenes from engine objects and registers their builder functions by name.
 * Both builders make the camera, lay out one grid of hole positions and pass it to the board and
 * the planks, so board pits and plank holes line up. Stacking rests on sorting orders: the board
 * uses -2 to 2, and each plank takes a block of ten from 10 upwards. Small components then add the
 * behaviour: labels put text in the render list, one turns a screw slot, and one answers presses.
 */
#include "app/DemoScene.h"

#include <memory>
#include <vector>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Renderer.h"
#include "engine/Time.h"
#include "framework/text/Localization.h"

namespace pinfall {

namespace {

// World position of the board. HoleGrid adds it to get world positions, and MakeBoard takes it off
// again for the board's children.
constexpr Vec2 kBoardCentre{0, 0.6f};
// Shared by the board's pits and the plank masks, so a plank hole opens exactly onto the pit below
// it.
constexpr float kHoleRadius = 0.36f;
const char* const kLayerColours[] = {"#F94144", "#F3722C", "#F9C74F", "#90BE6D",
                                     "#43AA8B", "#577590", "#9B5DE5", "#F15BB5"};

// A text label on the 1080×1920 reference canvas (top-left origin), scaled to the screen height.
class DemoLabel : public Renderer {
public:
    // The render item keeps a pointer to this vector, so it must stay alive and unchanged while
    // the list is in use.
    std::vector<TextRun> runs;
    Rect box;  // reference canvas pixels
    float fontPixels = 64;
    HAlign hAlign = HAlign::Center;
    bool shadow = true;

    void Collect(RenderList& list) override {
        // Only the height sets the scale; the width just centres the canvas. On a 1080×2400 screen
        // k is 1.25, the canvas becomes 1350 wide and dx is -135, so a box at x 240 lands at 300 -
        // 135 = 165.
        const float k = static_cast<float>(list.height) / 1920.0f;
        const float dx = (static_cast<float>(list.width) - 1080.0f * k) * 0.5f;
        RenderItem item;
        item.kind = RenderItem::Kind::Text;
        item.layer = 1000;
        item.runs = &runs;
        item.fontPixels = fontPixels * k;
        item.box = {box.x * k + dx, box.y * k, box.w * k, box.h * k};
        item.hAlign = hAlign;
        item.shadow = shadow;
        list.Add(item);
    }
};

// Turns its object about z.
class Spin : public Component {
public:
    float degreesPerSecond = 90;

protected:
    void Update() override {
        // Only z changes. At -120 degrees a second, a frame of 1/60 s turns the object by -2
        // degrees.
        Vec3 e = transform()->localEulerAngles();
        transform()->SetLocalEulerAngles({e.x, e.y, e.z + degreesPerSecond * Time::deltaTime()});
    }
};

// Marks where the pointer last pressed and answers with a sound, so a run of the host shows that
// mouse, touch, keys and audio reach the game. F1 plays the level-complete jingle.
class PointerEcho : public Component {
protected:
    void Update() override {
        Engine& e = Engine::Get();
        // Checked before the early return below, so the jingle needs neither a press nor a camera.
        if (e.input.KeyPressedThisFrame() == kKeyF1) e.audio().Play("levelComplete", 0.8f, 1.0f);
        if (!e.input.ClickPressedThisFrame() || !Camera::main()) return;
        Vec2 at = Camera::main()->ScreenToWorld(e.input.Point());
        // The camera stands at z -10, so -1 puts the ring on its side of the board. The ring
        // starts out clear, and the colour set next makes it visible.
        transform()->SetPosition({at.x, at.y, -1});
        gameObject()->GetComponent<SpriteRenderer>()->SetColor(Color(1, 1, 1, 0.9f));
        ++presses_;
        // The count was raised just before, so the first press is odd and plays screwPick, the
        // second screwPlace. The last argument cycles: 0.95 at press 1, 1.10 at press 4, 0.90 at
        // press 5.
        e.audio().Play(presses_ % 2 ? "screwPick" : "screwPlace", 0.8f,
                       0.9f + 0.05f * static_cast<float>(presses_ % 5));
    }

private:
    int presses_ = 0;
};

// Moves the mesh into a const shared pointer, so many sprites can use one mesh and none can change
// it.
MeshPtr Share(Mesh m) {
    return std::make_shared<const Mesh>(std::move(m));
}

// A disc lit from the top left, for screw heads.
MeshPtr MetalDisc(float r) {
    Mesh m = shapes::Circle(r);
    Color light = Color::FromHex("#F2F4F7"), dark = Color::FromHex("#8D96A3");
    m.colors.resize(m.positions.size());
    for (size_t i = 0; i < m.positions.size(); ++i) {
        // The blend runs along the diagonal. At the top left rim x - y is about -1.41r, giving t
        // 0.15, near light; the centre gives 0.5 and the bottom right rim 0.85.
        float t = Clamp01(0.5f + (m.positions[i].x - m.positions[i].y) / (4 * r));
        m.colors[i] = Color::Lerp(light, dark, t);
    }
    return Share(std::move(m));
}

// A disc fading from its centre colour to nothing, for glows.
MeshPtr Glow(float r, Color c) {
    Mesh m = shapes::Circle(r);
    m.colors.assign(m.positions.size(), c.WithAlpha(0));
    // Takes vertex 0 as the centre of the circle. It must follow the assign, which clears every
    // vertex.
    m.colors[0] = c;
    return Share(std::move(m));
}

// The position is local to the parent. The renderer is returned so callers can go on to set a
// mask, turn the object or add a component.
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

GameObject* MakeCamera() {
    auto* cam = GameObject::Create("Main Camera");
    cam->transform()->SetPosition({0, 0, -10});
    cam->AddComponent<Camera>();
    return cam;
}

// Row by row from the top left, so a hole's index is row * 5 + col. Row 2, column 3 is index 13,
// at x -3.2 + 4.8 = 1.6 and y 0.6 + 3.6 - 2.88 = 1.32.
std::vector<Vec2> HoleGrid() {
    std::vector<Vec2> holes;
    for (int row = 0; row < 6; ++row)
        for (int col = 0; col < 5; ++col)
            holes.push_back(kBoardCentre + Vec2{-3.2f + 1.6f * col, 3.6f - 1.44f * row});
    return holes;
}

void MakeBoard(const std::vector<Vec2>& holes) {
    auto* board = GameObject::Create("Board");
    board->transform()->SetPosition({kBoardCentre.x, kBoardCentre.y, 0});
    Sprite(board, "Shadow", Share(shapes::RoundedRect(8.6f, 10.2f, 0.6f)), Color(0.05f, 0.1f, 0.25f, 0.22f),
           -2, {0.0f, -0.16f});
    Sprite(board, "Rim", Share(shapes::RoundedRect(8.6f, 10.2f, 0.6f)), Color::FromHex("#B98B57"), -1);
    // 0.3 smaller than the rim both ways, which leaves a border 0.15 wide.
    Sprite(board, "Wood", Share(shapes::RoundedRect(8.3f, 9.9f, 0.48f)), Color::FromHex("#E8C89A"), 0);
    // One strip serves all 13 lines, which run from y -4.35 to 4.29, within the wood's half height
    // of 4.95.
    auto grain = Share(shapes::RoundedRect(7.7f, 0.035f, 0.0f));
    for (int i = 0; i < 13; ++i)
        Sprite(board, "Grain", grain, Color::FromHex("#C9A273").WithAlpha(0.35f), 0, {0, -4.35f + 0.72f * i});

    auto rim = Share(shapes::Circle(kHoleRadius + 0.05f));
    auto pit = Share(shapes::Circle(kHoleRadius));
    auto inner = Share(shapes::Circle(kHoleRadius * 0.72f));
    for (Vec2 h : holes) {
        Vec2 local = h - kBoardCentre;
        // The pale disc shifts down and right and the dark inner one up and left, which makes the
        // flat pit look deep.
        Sprite(board, "HoleRim", rim, Color::FromHex("#F7E6C6"), 1, local + Vec2{0.035f, -0.035f});
        Sprite(board, "Hole", pit, Color::FromHex("#4A2F1F"), 2, local);
        Sprite(board, "HoleDepth", inner, Color::FromHex("#3A2416"), 2, local + Vec2{-0.03f, 0.03f});
    }
}

void MakeScrew(GameObject* parent, Vec2 at, int order, float angle, bool lifted) {
    auto* screw = GameObject::Create("Screw", parent);
    // A world position, set after parenting, so it holds wherever the parent stands.
    screw->transform()->SetPosition({at.x, at.y, 0});
    // The static meshes are built at the first call and shared by every later screw.
    static auto shadow = Share(shapes::Circle(0.35f));
    static auto head = MetalDisc(0.34f);
    static auto edge = Share(shapes::Ring(0.34f, 0.30f));
    static auto slot = Share(shapes::RoundedRect(0.44f, 0.09f, 0.04f));
    if (lifted)
        Sprite(screw, "Glow", Glow(0.72f, Color::FromHex("#3EE05A").WithAlpha(0.85f)), Color::White(), order);
    Sprite(screw, "Shadow", shadow, Color(0, 0, 0, 0.28f), order, {0.05f, -0.08f});
    float lift = lifted ? 1.12f : 1.0f;
    auto* headObj = GameObject::Create("Head", screw);
    // Scaling this object enlarges disc, edge and slot together but not the shadow, so a lifted
    // screw seems to rise off the board.
    headObj->transform()->SetLocalScale({lift, lift, 1});
    if (lifted) headObj->transform()->SetLocalPosition({0, 0.1f, 0});
    Sprite(headObj, "Disc", head, Color::White(), order + 1);
    Sprite(headObj, "Edge", edge, Color::FromHex("#6F7885"), order + 1);
    auto* slotSprite = Sprite(headObj, "Slot", slot, Color::FromHex("#4B525C"), order + 2);
    slotSprite->transform()->SetLocalEulerAngles({0, 0, angle});
    if (lifted) slotSprite->gameObject()->AddComponent<Spin>()->degreesPerSecond = -120;
}

// A plank from a to b over some holes. Its own holes are masks, so the board's hole shows through.
void MakePlank(int index, Vec2 a, Vec2 b, const std::vector<Vec2>& holes, bool screwed, int liftedHole = -1) {
    // The plank uses base + 1 to base + 4 and its screws base + 5 to base + 7. Index 3 thus ends
    // at 47, below index 4, which starts at 50.
    const int base = 10 + index * 10;
    Color colour = Color::FromHex(kLayerColours[index % 8]);
    auto* plank = GameObject::Create("Plank");
    // The normal is flipped to point up, so the highlight falls on the upper side. A plank running
    // straight down gets n = (1, 0) and is lit on its right. The ends must differ to give a
    // direction.
    Vec2 d = (b - a).Normalized(), n{-d.y, d.x};
    if (n.y < 0) n = -n;
    for (auto* s : {Sprite(plank, "Rim", Share(shapes::Capsule(a, b, 0.45f)), colour.Scaled(0.75f), base + 1),
                    Sprite(plank, "Body", Share(shapes::Capsule(a, b, 0.37f)), colour, base + 2),
                    Sprite(plank, "Highlight", Share(shapes::Capsule(a + n * 0.17f, b + n * 0.17f, 0.07f)),
                           Color(1, 1, 1, 0.28f), base + 3)})
        s->SetMaskInteraction(MaskInteraction::VisibleOutsideMask);

    static auto holeMask = Share(shapes::Circle(kHoleRadius));
    // The inner radius, 0.355, is a little under the mask's 0.36, so the ring covers the cut edge.
    static auto holeRing = Share(shapes::Ring(kHoleRadius + 0.06f, kHoleRadius - 0.005f));
    for (size_t i = 0; i < holes.size(); ++i) {
        auto* hole = GameObject::Create("PlankHole", plank);
        hole->transform()->SetPosition({holes[i].x, holes[i].y, 0});
        auto* mask = hole->AddComponent<SpriteMask>();
        mask->SetMesh(holeMask);
        // The range spans this plank's rim, body and highlight, so its holes do not cut planks in
        // other blocks.
        mask->SetBackSortingOrder(base);
        mask->SetFrontSortingOrder(base + 3);
        Sprite(hole, "Ring", holeRing, colour.Scaled(0.7f), base + 4);
        if (screwed)
            MakeScrew(hole, holes[i], base + 5,
                      35.0f + 40.0f * static_cast<float>(i + static_cast<size_t>(index)),
                      static_cast<int>(i) == liftedHole);
    }
}

// The holes must not be empty and must run from end to end, as the first and last become the
// plank's ends. A board hole passed over but not listed stays covered.
void MakePlank(int index, const std::vector<Vec2>& holes, bool screwed, int liftedHole = -1) {
    MakePlank(index, holes.front(), holes.back(), holes, screwed, liftedHole);
}

void MakePointerEcho() {
    auto* echo = GameObject::Create("PointerEcho");
    auto* ring = echo->AddComponent<SpriteRenderer>();
    ring->SetMesh(Share(shapes::Ring(0.5f, 0.42f)));
    ring->SetColor(Color::Clear());  // shown at the first press
    ring->SetSortingOrder(1000);
    echo->AddComponent<PointerEcho>();
}

void MakeLabels() {
    auto* top = GameObject::Create("LevelLabel")->AddComponent<DemoLabel>();
    top->runs = {{TrFormat("game.level", 12), Color::White()}};
    top->box = {240, 40, 600, 150};
    top->fontPixels = 96;

    auto* hint = GameObject::Create("HintLabel")->AddComponent<DemoLabel>();
    hint->runs = {{Tr("demo.scene.tap"), Color::White()},
                  {Tr("demo.scene.hole"), Color::FromHex("#FFE066")},
                  {Tr("demo.scene.goal"), Color::White(), true}};
    hint->box = {60, 1560, 960, 170};
    hint->fontPixels = 54;

    auto* coins = GameObject::Create("Coins")->AddComponent<DemoLabel>();
    coins->runs = {{"1,250", Color::White()}};
    coins->box = {780, 190, 240, 80};
    coins->fontPixels = 52;
    coins->hAlign = HAlign::Right;
}

void BuildDemo(Scene&) {
    MakeCamera();
    auto holes = HoleGrid();
    MakeBoard(holes);
    // Needs row 0 to 5 and col 0 to 4. The first argument of MakePlank below, not the order of
    // calls, decides colour and stacking.
    auto h = [&](int row, int col) { return holes[static_cast<size_t>(row * 5 + col)]; };
    MakePlank(5, {h(0, 0), h(0, 1), h(0, 2)}, true);
    MakePlank(3, {h(1, 0), h(2, 0), h(3, 0), h(4, 0)}, true, 3);
    MakePlank(0, {h(1, 2), h(2, 3), h(3, 4)}, true);
    MakePlank(2, {h(2, 1), h(2, 3)}, true);
    MakePlank(1, {h(3, 3), h(4, 3)}, true);
    MakePlank(6, {h(5, 1), h(5, 4)}, true);
    MakePlank(7, {h(0, 4), h(1, 4)}, true);
    MakeLabels();
    MakePointerEcho();
}

void BuildMaskStress(Scene&) {
    MakeCamera();
    auto holes = HoleGrid();
    MakeBoard(holes);
    // One short plank over every hole, each with its own sorting range: 30 masked runs a frame.
    for (size_t i = 0; i < holes.size(); ++i) {
        // Half the plank's length as a vector; its tilt changes with i % 7, from y 0.3 through
        // flat at 3 to -0.3.
        Vec2 d = Vec2{0.55f, 0.3f - 0.1f * static_cast<float>(i % 7)};
        MakePlank(static_cast<int>(i), holes[i] - d, holes[i] + d, {holes[i]}, false);
    }
    MakeLabels();
}

}  // namespace

void RegisterDemoScenes(SceneManager& scenes) {
    scenes.Register(kDemoScene, BuildDemo);
    scenes.Register(kMaskStressScene, BuildMaskStress);
}

}  // namespace pinfall
