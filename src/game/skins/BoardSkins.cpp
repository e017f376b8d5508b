/*
 * Reads the skin list from JSON, checks it, and turns each style into meshes and templates that
 * create the board, its holes, the screws and the planks as switched-off objects.
 * LoadPlanksSkinsDatabase drives the work: it gets the styles from LoadBoardStyles and hands them
 * one by one to BuildPlanksSkin, with one shape database and one pattern cache for all of them.
 * The board and screw meshes exist as soon as a skin is built, while a plank template asks SkinArt
 * for its pictures when it runs. Both SkinArt and the pattern cache fill themselves on demand
 * without a lock, so planks have to be built on one thread at a time.
 */
#include "game/skins/BoardSkins.h"

#include <cstdint>
#include <nlohmann/json.hpp>

#include <numeric>

#include "engine/Animator.h"
#include "engine/Renderer.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/TapTarget.h"
#include "game/board/BaseBehavior.h"
#include "game/board/BoardLayers.h"
#include "game/board/HoleBehavior.h"
#include "game/board/PlankBehavior.h"
#include "game/board/PlanksCatcherBehavior.h"
#include "game/board/ScrewBehavior.h"
#include "game/board/ScrewJointBehavior.h"
#include "game/data/ContentError.h"
#include "game/data/ContentLoader.h"

namespace pinfall {

namespace {

using json = nlohmann::json;

// Draw orders of the parts that do not follow the planks' build index.
constexpr int kBoardOrder = -100;
// The three parts of a base hole take this order and the next two, -90 to -88, just above the
// board's -102 to -100.
constexpr int kBaseHoleOrder = -90;
// A screw's parts use 900 to 905: shadow, glow, rim, head, shine, slot. Plank orders have to stay
// below 900 for screws to be drawn on top.
constexpr int kScrewOrder = 900;

// Turns text into a colour, or throws with the file and JSON path. The lengths 7 and 9 stand for
// one leading character and six or eight hex digits.
Color ParseColor(const json& j, const std::string& file, const std::string& path) {
    NoteContentPath(path);
    if (!j.is_string()) throw ContentError(file, path, "expected a colour \"#RRGGBB\"");
    std::string s = j.get<std::string>();
    if (s.size() != 7 && s.size() != 9) throw ContentError(file, path, "bad colour \"" + s + "\"");
    // Starts after the leading character, so "#12G456" is refused at the G. The cast matters
    // because isxdigit is undefined for negative values, which bytes of non-ASCII text can be
    // where char is signed.
    for (size_t i = 1; i < s.size(); ++i)
        if (!std::isxdigit(static_cast<unsigned char>(s[i])))
            throw ContentError(file, path, "bad colour \"" + s + "\"");
    return Color::FromHex(s.c_str());
}

// An optional field that names one of a few values.
template <typename T>
void ReadChoice(const json& object, const char* key, const std::string& file, const std::string& at, T& out,
                std::initializer_list<std::pair<const char*, T>> names) {
    // A missing key leaves out at the default the caller put there. The test also has to come
    // before object[key], which on a const json object requires the key to exist.
    if (!object.contains(key)) return;
    NoteContentPath(at + "/" + key);
    // The value is compared as JSON with each name, so a number or a list matches none of them and
    // ends in the same error as an unknown word.
    for (auto& [n, v] : names)
        if (object[key] == n) {
            out = v;
            return;
        }
    throw ContentError(file, at + "/" + key, "unknown value " + object[key].dump());
}

Vec2 V(Float2 f) {
    return {f.x, f.y};
}
std::vector<Vec2> V(const std::vector<Float2>& pts) {
    std::vector<Vec2> out;
    out.reserve(pts.size());
    for (auto& p : pts) out.push_back(V(p));
    return out;
}

// A picture drawn by the object itself, shifted by offset: parts that never move apart share their
// object, so a pooled board piece brings fewer objects to switch on and off.
SpriteRenderer* AddPart(GameObject* o, MeshPtr mesh, Color color, int order, Vec2 offset = {}) {
    auto* r = o->AddComponent<SpriteRenderer>();
    r->SetMesh(std::move(mesh));
    r->SetColor(color);
    r->SetSortingOrder(order);
    r->SetOffset(offset);
    return r;
}

// A picture on a child object of its own at offset, for parts that move by themselves.
SpriteRenderer* AddSprite(GameObject* parent, const char* name, MeshPtr mesh, Color color, int order,
                          Vec2 offset = {}) {
    GameObject* o = GameObject::Create(name, parent);
    o->transform()->SetLocalPosition({offset.x, offset.y, 0});
    // No offset is passed on, because the child's own position already carries it; giving it to
    // both would shift the picture twice.
    return AddPart(o, std::move(mesh), color, order);
}

// Moves a mesh into shared, read-only storage, so that many objects can draw the same geometry and
// none of them can change it for the others.
MeshPtr Share(Mesh m) {
    return std::make_shared<const Mesh>(std::move(m));
}

// ---------------------------------------------------------------- plank pictures

// A plank picture without its layer's pattern: a darker rim, a fill shaded from top to bottom and,
// on straight planks, a soft highlight along the top edge. White-based, so the sprite colour tints
// it. Also keeps the outlines a pattern has to stay inside.
struct PlankBody {
    // Kept apart because PlankMesh puts the pattern between them, over the body and under the
    // shine. The shine stays empty for shapes whose NormalPlankLength is not above 0.
    Mesh body, shine;
    std::vector<Vec2> fillOuter;
    std::vector<std::vector<Vec2>> ringCuts;
};

// The first contour of the outline is the outer edge and the others are cut-outs. A shape without
// contours gives back a body with everything empty.
PlankBody MakePlankBody(const PlankShapeData& shape, float alpha) {
    PlankBody out;
    if (shape.outline.empty()) return out;
    std::vector<Vec2> outer = V(shape.outline[0]);
    std::vector<std::vector<Vec2>> cuts;
    for (size_t i = 1; i < shape.outline.size(); ++i) cuts.push_back(V(shape.outline[i]));

    // The whole outline goes in first in dark grey. The fill appended later starts PLANK_RIM
    // further in from the outer edge, and the strip it leaves uncovered there is the rim.
    out.body.Append(shapes::PolygonWithHoles(outer, cuts), {}, Color(0.74f, 0.74f, 0.74f, 1.0f));
    std::vector<std::vector<Vec2>> insetCuts;
    for (auto& c : cuts) insetCuts.push_back(shapes::Inset(c, BoardGeometry::PLANK_RIM));
    out.fillOuter = shapes::Inset(outer, BoardGeometry::PLANK_RIM);
    Mesh fill = shapes::PolygonWithHoles(out.fillOuter, insetCuts);
    // Gives every vertex a colour slot, which the loop below then fills.
    fill.colors.resize(fill.positions.size());
    // The lower limit on the height keeps the division below from dividing by zero when the fill
    // is flat or empty.
    float y0 = fill.bounds.y, h = std::max(fill.bounds.h, 1e-3f);
    for (size_t i = 0; i < fill.positions.size(); ++i) {
        float t = (fill.positions[i].y - y0) / h;  // 0 bottom, 1 top
        // Brightness rises from 0.90 at the lowest vertex to 1.00 at the highest; a vertex at half
        // height gets 0.95.
        float k = 0.90f + 0.10f * t;
        fill.colors[i] = Color(k, k, k, alpha);
    }
    out.body.Append(fill);
    // The plank holes' rings reach past the cut-outs: a pattern keeps clear of them too.
    for (auto& c : cuts) out.ringCuts.push_back(shapes::Inset(c, -0.08f));
    if (NormalPlankLength(shape.type) > 0) {
        // The highlight is centred on the plank: for a length of 4 it runs from x = -2 to x = 2 at
        // y = 0.24.
        float half = NormalPlankLength(shape.type) * 0.5f;
        out.shine = shapes::Capsule({-half, 0.24f}, {half, 0.24f}, 0.055f, 8);
    }
    return out;
}

// Joins all layers of a plank picture into one mesh, so a plank needs a single sprite. The order
// of the Append calls is the order of drawing. It works on a copy of body.body, since the same
// body serves every variant of the shape.
MeshPtr PlankMesh(const PlankBody& body, const Mesh& pattern, Color tone) {
    Mesh result = body.body;
    result.Append(pattern, {}, tone);
    // The colour is above 1 so that the highlight is still lighter than the plank after tinting: a
    // channel of 0.6 becomes 0.81.
    result.Append(body.shine, {}, Color(1.35f, 1.35f, 1.35f, 0.35f));
    // Comes after the last Append, so the bounds take in the pattern and the shine as well.
    result.ComputeBounds();
    return Share(std::move(result));
}

// ---------------------------------------------------------------- screw animation

// A transform is only touched when its value differs, so posing a screw that is already in that
// pose moves nothing (and nothing below it has to be worked out again).
void SetLocalPose(Transform* t, Vec3 position, Vec3 scale, Vec3 euler) {
    if (t->localPosition() != position) t->SetLocalPosition(position);
    if (t->localScale() != scale) t->SetLocalScale(scale);
    if (t->localEulerAngles() != euler) t->SetLocalEulerAngles(euler);
}

// Poses the screw head: lift 0 sits in the hole, 1 is lifted out (raised, larger, turned, glowing).
void PoseScrew(GameObject& visuals, float lift, float turnDegrees, float fade) {
    // The animation states pass in the object that carries the Animator, so the handler has to sit
    // on that same object, as ScrewTemplate arranges. Without a handler nothing is posed.
    const auto* parts = visuals.GetComponent<ScrewAnimCallbackHandler>();
    if (!parts) return;
    if (parts->head) {
        // Full lift gives a scale of 1.14 and moves the head up by 0.10; lift 0 gives the plain
        // size at the origin.
        float s = 1.0f + 0.14f * lift;
        SetLocalPose(parts->head, {0, 0.10f * lift, 0}, {s, s, 1}, {0, 0, turnDegrees});
        for (auto* r : parts->headParts) r->SetAlpha(fade);
    }
    if (SpriteRenderer* r = parts->glow) {
        // Lift and fade multiply, so the glow is invisible on a seated screw and goes out together
        // with the head. At lift 0.5 and fade 1 its alpha is 0.275.
        r->SetAlpha(LIFTED_GLOW_ALPHA * lift * fade);
        // The glow grows from 0.85 to 1.10 of its mesh size as the screw rises.
        float s = 0.85f + 0.25f * lift;
        Transform* t = r->transform();
        if (t->localScale() != Vec3{s, s, 1}) t->SetLocalScale({s, s, 1});
    }
}

// Eases in and out: 0, 0.5 and 1 map to themselves, 0.25 gives about 0.16, and the slope is zero
// at both ends. The input is not clamped, and above 1 the curve falls again, so callers have to
// keep t between 0 and 1.
float Smooth(float t) {
    return t * t * (3 - 2 * t);
}

// Builds the controller on the first call and hands the same one to every screw of every skin.
// That works because the pose functions keep no state of their own and get the object to pose as
// an argument.
std::shared_ptr<const AnimatorController> ScrewAnimator() {
    static std::shared_ptr<const AnimatorController> controller = [] {
        auto c = std::make_shared<AnimatorController>();
        c->entry = "Idle";
        c->states.push_back(
            {"Idle", 1.0f, true, "", "", {}, [](GameObject& o, float) { PoseScrew(o, 0, 0, 1); }, true});
        // Ends at lift 1 and -150 degrees, which is the very pose Lifted holds, so the change of
        // state shows no jump. Altering the angle here means altering it in Lifted and Screw In
        // too.
        c->states.push_back(
            {"Unscrew",
             0.18f,
             false,
             "Lifted",
             ScrewBehavior::UNSCREW_SPEED_MULTIPLIER_FLOAT,
             {},
             [](GameObject& o, float t) { PoseScrew(o, Smooth(t), -150.0f * Smooth(t), 1); }});
        c->states.push_back(
            {"Lifted", 1.0f, true, "", "", {}, [](GameObject& o, float) { PoseScrew(o, 1, -150, 1); }, true});
        // Runs the Unscrew pose backwards: k starts at 1, the Lifted pose, and ends at 0, the Idle
        // pose.
        c->states.push_back({"Screw In",
                             0.16f,
                             false,
                             "Idle",
                             ScrewBehavior::SCREW_IN_SPEED_MULTIPLIER_FLOAT,
                             {},
                             [](GameObject& o, float t) {
                                 float k = 1 - Smooth(t);
                                 PoseScrew(o, k, -150.0f * k, 1);
                             }});
        // Turns the head one and a half times while it rises and then fades. Its event is placed
        // at 1.0, when head and glow have reached alpha 0.
        c->states.push_back({"Unscrew PU",
                             0.5f,
                             false,
                             "",
                             ScrewBehavior::UNSCREW_PU_SPEED_MULTIPLIER_FLOAT,
                             {{1.0f, "OnUnscrewPUAnimEnded"}},
                             [](GameObject& o, float t) {
                                 // The rise takes the first half of the clip. The cap at 1 is
                                 // needed because Smooth drops past its end: at t = 0.75 it would
                                 // get 1.5 and return 0, putting the head back in the hole.
                                 float lift = Smooth(std::min(1.0f, t * 2));
                                 // Fully visible up to t = 0.6, then fading evenly to 0 at t = 1;
                                 // at t = 0.8 the fade is 0.5.
                                 float fade = t < 0.6f ? 1.0f : 1.0f - (t - 0.6f) / 0.4f;
                                 PoseScrew(o, lift, -540.0f * t, fade);
                             }});
        // Each constant is used twice, as the trigger and as the state to enter, so its text has
        // to equal the name of one of the states above.
        for (const char* trigger : {ScrewBehavior::UNSCREW_TRIGGER, ScrewBehavior::SCREW_IN_TRIGGER,
                                    ScrewBehavior::UNSCREW_PU_TRIGGER})
            c->transitions.push_back({"", trigger, trigger});
        return c;
    }();
    return controller;
}

// ---------------------------------------------------------------- templates

Mesh BoardDecorMesh(BoardDecor decor) {
    // Positions are measured from the board's middle, because BaseBoardTemplate shifts the
    // finished mesh to BOARD_CENTER.
    Vec2 b = BoardGeometry::BOARD_SIZE;
    Mesh out;
    switch (decor) {
        case BoardDecor::Grain:
            // Lines start 0.8 above the bottom edge and stop short of 0.4 below the top. A board
            // 10 high gets 13 of them, from y = -4.2 to y = 4.44. Each is 0.7 shorter than the
            // board is wide, which leaves 0.35 free at either side.
            for (float y = -b.y * 0.5f + 0.8f; y < b.y * 0.5f - 0.4f; y += 0.72f)
                out.Append(shapes::RoundedRect(b.x - 0.7f, 0.025f, 0.012f, 2), Affine2::Translation({0, y}));
            break;
        case BoardDecor::Tiles:
            // Square tiles, one per base-hole step, with a little gap of board between them.
            for (float y = -b.y * 0.5f + 0.5f; y < b.y * 0.5f - 0.2f; y += 1.0f)
                for (float x = -b.x * 0.5f + 0.7f; x < b.x * 0.5f - 0.2f; x += 1.0f)
                    out.Append(shapes::RoundedRect(0.9f, 0.9f, 0.14f, 3), Affine2::Translation({x, y}));
            break;
        case BoardDecor::Dots:
            // The shift applied to each dot puts the first one 1.2 from the left edge and 0.5 from
            // the bottom, so dots share the heights of the tile rows but lie half a step to the
            // side of the tile columns.
            for (float y = -b.y * 0.5f + 1.0f; y < b.y * 0.5f - 0.4f; y += 1.0f)
                for (float x = -b.x * 0.5f + 0.7f; x < b.x * 0.5f - 0.2f; x += 1.0f)
                    out.Append(shapes::Circle(0.06f, 10), Affine2::Translation({x + 0.5f, y - 0.5f}));
            break;
        // The mesh stays empty; BaseBoardTemplate still adds a sprite for it, which then has
        // nothing to draw.
        case BoardDecor::Plain:
            break;
    }
    return out;
}

Mesh ScrewSlotMesh(ScrewHead head) {
    float s = BoardGeometry::SCREW_RADIUS;
    // The starting bar serves two heads: Slot uses it as it is and Cross adds a second bar across
    // it, while Hex throws it away for a six-sided shape.
    Mesh slot = shapes::RoundedRect(s * 1.25f, 0.09f, 0.045f, 4);
    switch (head) {
        case ScrewHead::Slot:
            break;
        case ScrewHead::Cross:
            slot.Append(shapes::RoundedRect(0.09f, s * 1.25f, 0.045f, 4));
            break;
        case ScrewHead::Hex: {
            // A hex socket.
            slot = shapes::Polygon(shapes::CirclePoints({0, 0}, s * 0.42f, 6));
            break;
        }
    }
    return slot;
}

// Only the board decoration and the screw slot depend on the style; the other sizes come from
// BoardGeometry. Skin colours are not baked in here but set on the sprites by the templates.
BoardMeshes MakeMeshes(const BoardStyle& st) {
    BoardMeshes m;
    Vec2 b = BoardGeometry::BOARD_SIZE;
    m.boardRim = Share(shapes::RoundedRect(b.x + 0.3f, b.y + 0.3f, 0.55f));
    m.board = Share(shapes::RoundedRect(b.x, b.y, 0.42f));
    m.boardDecor = Share(BoardDecorMesh(st.boardDecor));
    float r = BoardGeometry::HOLE_RADIUS;
    m.holeRim = Share(shapes::Circle(r + 0.05f));
    m.hole = Share(shapes::Circle(r));
    m.holeInner = Share(shapes::Circle(r * 0.82f));
    // The ring reaches 0.075 past the hole radius, just under the 0.08 by which MakePlankBody
    // widens the cut-outs for patterns. A wider ring needs that margin raised as well, or patterns
    // will run under it.
    m.plankHoleRing = Share(shapes::Ring(r + 0.075f, r - 0.01f));
    m.plankHoleMask = Share(shapes::Circle(r));
    float s = BoardGeometry::SCREW_RADIUS;
    m.screwShadow = Share(shapes::Circle(s + 0.02f));
    // Two discs lie on top of each other so that the glow is denser near the screw. With ordinary
    // alpha blending, 0.55 drawn twice covers about 0.80 in the middle, against 0.55 at the outer
    // edge.
    Mesh glow = shapes::Circle(s + 0.26f);
    glow.Append(shapes::Circle(s + 0.14f));
    m.screwGlow = Share(std::move(glow));
    m.screwRim = Share(shapes::Circle(s));
    // Smaller than the rim disc by 0.05, which is the width of the edge that stays visible.
    m.screwHead = Share(shapes::Circle(s - 0.05f));
    m.screwShine = Share(shapes::Ellipse(s * 0.42f, s * 0.22f));
    m.screwSlot = Share(ScrewSlotMesh(st.screwShape));
    return m;
}

ObjectTemplate BaseBoardTemplate(const BoardStyle& st, std::shared_ptr<const BoardMeshes> m) {
    // The style is copied and the meshes are held by shared pointer, so the template can still run
    // after the caller's style is gone.
    return [st, m](GameObject* parent) {
        GameObject* o = GameObject::Create("Base Board", parent);
        // The object is switched off before it gets its parts, and it is returned that way;
        // whoever takes it from the template has to switch it on.
        o->SetActive(false);
        Vec2 c = BoardGeometry::BOARD_CENTER;
        AddSprite(o, "Rim", m->boardRim, st.boardRim, kBoardOrder - 2, c);
        AddSprite(o, "Board", m->board, st.board, kBoardOrder - 1, c);
        AddSprite(o, "Grain", m->boardDecor, st.boardGrain, kBoardOrder, c);
        auto* box = o->AddComponent<BoxCollider2D>();
        box->SetSize(BoardGeometry::BOARD_SIZE);
        box->SetOffset(c);
        box->SetTrigger(true);
        box->SetLayer(board_layers::BOARD);
        o->AddComponent<BaseBehavior>()->SetBoxCollider(box);
        return o;
    };
}

ObjectTemplate BaseHoleTemplate(const BoardStyle& st, std::shared_ptr<const BoardMeshes> m) {
    return [st, m](GameObject* parent) {
        GameObject* o = GameObject::Create("Base Hole", parent);
        o->SetActive(false);
        // The light rim is moved down and right and the dark inner disc up and left, which makes
        // the hole look sunken. The rim disc is 0.05 larger than the hole and shifted by about
        // 0.032, so it still shows all the way round.
        AddPart(o, m->holeRim, st.holeRim, kBaseHoleOrder, {0.02f, -0.025f});
        AddPart(o, m->hole, st.hole, kBaseHoleOrder + 1);
        AddPart(o, m->holeInner, st.hole.Scaled(0.72f), kBaseHoleOrder + 2, {-0.03f, 0.035f});
        auto* circle = o->AddComponent<CircleCollider2D>();
        circle->SetRadius(BoardGeometry::HOLE_RADIUS);
        circle->SetTrigger(true);
        circle->SetLayer(board_layers::BOARD);
        o->AddComponent<BaseHoleBehavior>()->circleCollider = circle;
        return o;
    };
}

ObjectTemplate PlankHoleTemplate(std::shared_ptr<const BoardMeshes> m) {
    return [m](GameObject* parent) {
        GameObject* o = GameObject::Create("Plank Hole", parent);
        o->SetActive(false);
        // The ring, the mask and the hinge all sit at the hole's centre, on the hole itself. The
        // hole has no body of its own, so the hinge pins the plank to the world there.
        auto* ring = AddPart(o, m->plankHoleRing, Color::Black(), 1);
        // Works together with the plank sprites, which are set to be visible only outside masks:
        // inside this circle the plank is not drawn and what lies behind it shows.
        auto* mask = o->AddComponent<SpriteMask>();
        mask->SetMesh(m->plankHoleMask);
        auto* circle = o->AddComponent<CircleCollider2D>();
        circle->SetRadius(BoardGeometry::HOLE_RADIUS);
        circle->SetTrigger(true);
        circle->SetLayer(board_layers::PLANK_HOLE);
        auto* hinge = o->AddComponent<HingeJoint2D>();
        // Starts disabled, as an enabled hinge would pin the plank from the moment the hole is
        // created.
        hinge->SetEnabled(false);
        auto* joint = o->AddComponent<ScrewJointBehavior>();
        joint->joint = hinge;
        auto* hole = o->AddComponent<PlankHoleBehavior>();
        hole->outlineSprite = ring;
        hole->mask = mask;
        // The hole reaches its hinge through this behaviour, which was given the hinge above.
        hole->jointBehavior = joint;
        return o;
    };
}

ObjectTemplate ScrewTemplate(const BoardStyle& st, std::shared_ptr<const BoardMeshes> m) {
    // The slot sits turned in the head; the head's parts share its object, so the turn is drawn in.
    Mesh turned;
    // Done once per template, so all screws made from it share the turned mesh. Without a slot
    // mesh the result is empty and the head is drawn without a slot.
    if (m->screwSlot) turned.Append(*m->screwSlot, Affine3::TRS({}, {0, 0, -35}, {1, 1, 1}).To2D());
    MeshPtr slotMesh = Share(std::move(turned));
    return [st, m, slotMesh](GameObject* parent) {
        GameObject* o = GameObject::Create("Screw", parent);
        o->SetActive(false);
        GameObject* visuals = GameObject::Create("Visuals", o);
        // The shadow flies with the picture, so it never marks the target before the screw lands.
        auto* shadow =
            AddSprite(visuals, "Shadow", m->screwShadow, Color::Black(), kScrewOrder, {0.05f, -0.07f});
        auto* glow = AddSprite(visuals, "Glow", m->screwGlow, st.glow.WithAlpha(0), kScrewOrder + 1);
        // The head has an object of its own so that PoseScrew can raise, scale and turn it while
        // the shadow and the glow keep their places.
        GameObject* head = GameObject::Create("Head", visuals);
        auto* animator = visuals->AddComponent<Animator>(ScrewAnimator());
        auto* handler = visuals->AddComponent<ScrewAnimCallbackHandler>();
        handler->head = head->transform();
        handler->glow = glow;
        // PoseScrew fades exactly the sprites in this list; a part added to the head but left out
        // here would stay visible while the rest disappears.
        handler->headParts = {
            AddPart(head, m->screwRim, st.screwRim, kScrewOrder + 2),
            AddPart(head, m->screwHead, st.screwHead, kScrewOrder + 3),
            AddPart(head, m->screwShine, Color(1, 1, 1, 0.55f), kScrewOrder + 4, {-0.07f, 0.11f}),
            AddPart(head, slotMesh, st.screwSlot, kScrewOrder + 5)};

        auto* collider = o->AddComponent<CircleCollider2D>();
        // The physics circle is smaller than the drawn head and the tap target is larger: for a
        // screw radius of 0.40 they would be 0.32 and 0.52.
        collider->SetRadius(BoardGeometry::SCREW_RADIUS * 0.8f);
        collider->SetLayer(board_layers::SCREW);
        o->AddComponent<TapTarget>(BoardGeometry::SCREW_RADIUS + 0.12f);

        auto* screw = o->AddComponent<ScrewBehavior>();
        screw->screwCollider = collider;
        screw->shadowSpriteRenderer = shadow;
        screw->visuals = visuals->transform();
        screw->animator = animator;
        // Set only here because the handler is created before the screw it refers to.
        handler->behavior = screw;
        shadow->SetColor(Color(0, 0, 0, 0.28f));
        return o;
    };
}

// The plank pictures are worked out when the first plank of the shape is built, so a skin nobody
// plays costs little at start-up.
ObjectTemplate PlankTemplate(const PlankShapeData& shape, std::shared_ptr<const SkinArt> art,
                             size_t shapeIndex) {
    return [shape, art, shapeIndex](GameObject* parent) {
        // The reference points into the SkinArt that this template keeps alive. The list of shapes
        // there is sized once in the constructor, so the reference stays valid while the plank is
        // put together.
        const std::vector<MeshPtr>& variants = art->PlankPictures(shapeIndex);
        GameObject* o = GameObject::Create(std::string(PlankTypeName(shape.type)), parent);
        o->SetActive(false);
        auto* sprite = o->AddComponent<SpriteRenderer>();
        if (!variants.empty()) sprite->SetMesh(variants.front());
        sprite->SetMaskInteraction(MaskInteraction::VisibleOutsideMask);
        auto* rb = o->AddComponent<Rigidbody2D>();
        // The mass follows from the colliders' area and density, so the 0.6 set below decides the
        // weight and a larger plank is heavier.
        rb->SetUseAutoMass(true);
        rb->SetAngularDrag(0.4f);
        rb->SetDrag(0.1f);
        auto* plank = o->AddComponent<PlankBehavior>();
        plank->spriteRenderer = sprite;
        // The list is handed over only when there is a choice to make; with a single picture the
        // mesh set above is enough.
        if (variants.size() > 1) plank->layerMeshes = variants;
        plank->colliderType = shape.colliderType;
        // A plank is fitted out in one of two ways: a single polygon collider with all paths and a
        // scaler, or one collider per piece gathered in plank->colliders. The field of the other
        // way is left untouched, and colliderType tells which one applies.
        if (shape.colliderType == ColliderType::Polygon) {
            auto* poly = o->AddComponent<PolygonCollider2D>();
            std::vector<std::vector<Vec2>> paths;
            for (auto& p : shape.polygonPaths) paths.push_back(V(p));
            poly->SetPaths(std::move(paths));
            poly->SetLayer(board_layers::PLANK);
            poly->SetDensity(0.6f);
            plank->polygonCollider = poly;
            auto* scaler = o->AddComponent<PolygonColliderScaler>();
            scaler->polygonCollider = poly;
            // Comes after the paths and the collider pointer are set, so the scaler has both to
            // work from.
            scaler->SaveState();
        } else {
            for (auto& piece : shape.colliders) {
                // Every kind has to set c, since it is used right after the switch; a new kind of
                // piece needs its own case.
                Collider2D* c = nullptr;
                switch (piece.kind) {
                    case PlankColliderPiece::Kind::Circle: {
                        auto* cc = o->AddComponent<CircleCollider2D>();
                        cc->SetRadius(piece.radius);
                        cc->SetOffset(V(piece.center));
                        c = cc;
                        break;
                    }
                    case PlankColliderPiece::Kind::Box: {
                        auto* bc = o->AddComponent<BoxCollider2D>();
                        bc->SetSize(V(piece.size));
                        bc->SetAngle(piece.angle);
                        bc->SetOffset(V(piece.center));
                        c = bc;
                        break;
                    }
                    case PlankColliderPiece::Kind::Polygon: {
                        auto* pc = o->AddComponent<PolygonCollider2D>();
                        pc->SetPaths({V(piece.points)});
                        c = pc;
                        break;
                    }
                }
                c->SetLayer(board_layers::PLANK);
                c->SetDensity(0.6f);
                plank->colliders.push_back(c);
            }
        }
        // These two calls come last, once the colliders are attached and known to the plank. A
        // fresh plank therefore neither collides nor moves until it is put into play.
        plank->DisableColliders();
        plank->StopSimulation();
        return o;
    };
}

}  // namespace

// Returns the styles in file order. Only the id and the layer colours are required; other fields
// keep the defaults of BoardStyle when absent. The first problem throws, so one bad skin stops the
// whole list from loading.
std::vector<BoardStyle> LoadBoardStyles(const std::filesystem::path& file) {
    std::string name = file.string();
    json j = ParseContentJson(ReadContentFile(file), name);
    // The order of the tests matters: j is not const, so j["skins"] on an object without that key
    // would add an empty entry instead of reporting it missing.
    if (!j.is_object() || !j.contains("skins") || !j["skins"].is_array())
        throw ContentError(name, "/skins", "expected a list of skins");
    std::vector<BoardStyle> styles;
    for (size_t i = 0; i < j["skins"].size(); ++i) {
        const json& s = j["skins"][i];
        // Error paths grow from this prefix; a bad board colour in the third skin is reported at
        // /skins/2/board.
        std::string at = "/skins/" + std::to_string(i);
        NoteContentPath(at);
        if (!s.is_object()) throw ContentError(name, at, "expected an object");
        BoardStyle st;
        if (!s.contains("id") || !s["id"].is_string())
            throw ContentError(name, at + "/id", "expected a text id");
        st.id = s["id"].get<std::string>();
        auto colour = [&](const char* key, Color& out) {
            if (s.contains(key)) out = ParseColor(s[key], name, at + "/" + key);
        };
        colour("board", st.board);
        colour("boardRim", st.boardRim);
        colour("boardGrain", st.boardGrain);
        colour("hole", st.hole);
        colour("holeRim", st.holeRim);
        colour("screwHead", st.screwHead);
        colour("screwRim", st.screwRim);
        colour("screwSlot", st.screwSlot);
        colour("glow", st.glow);
        colour("backgroundTop", st.backgroundTop);
        colour("backgroundBottom", st.backgroundBottom);
        if (s.contains("plankAlpha")) {
            NoteContentPath(at + "/plankAlpha");
            if (!s["plankAlpha"].is_number())
                throw ContentError(name, at + "/plankAlpha", "expected a number");
            st.plankAlpha = s["plankAlpha"].get<float>();
        }
        if (s.contains("colorPerPlank")) {
            NoteContentPath(at + "/colorPerPlank");
            if (!s["colorPerPlank"].is_boolean())
                throw ContentError(name, at + "/colorPerPlank", "expected true or false");
            st.colorPerPlank = s["colorPerPlank"].get<bool>();
        }
        if (s.contains("layerPatterns")) {
            const json& list = s["layerPatterns"];
            if (!list.is_array())
                throw ContentError(name, at + "/layerPatterns", "expected a list of pattern names");
            for (size_t k = 0; k < list.size(); ++k) {
                std::string where = at + "/layerPatterns/" + std::to_string(k);
                NoteContentPath(where);
                // The type is tested first because get would throw the JSON library's own
                // exception on a non-text value. This way such a value ends in the same
                // ContentError as an unknown name.
                auto p = list[k].is_string() ? ParsePlankPattern(list[k].get<std::string>()) : std::nullopt;
                if (!p) throw ContentError(name, where, "unknown plank pattern " + list[k].dump());
                st.layerPatterns.push_back(*p);
            }
        }
        ReadChoice<BoardDecor>(s, "boardDecor", name, at, st.boardDecor,
                               {{"grain", BoardDecor::Grain},
                                {"tiles", BoardDecor::Tiles},
                                {"dots", BoardDecor::Dots},
                                {"plain", BoardDecor::Plain}});
        ReadChoice<ScrewHead>(
            s, "screwShape", name, at, st.screwShape,
            {{"slot", ScrewHead::Slot}, {"cross", ScrewHead::Cross}, {"hex", ScrewHead::Hex}});
        // The list must not be empty because PlankPictures takes a remainder by its size, which
        // would be a division by zero.
        if (!s.contains("layerColors") || !s["layerColors"].is_array() || s["layerColors"].empty())
            throw ContentError(name, at + "/layerColors", "a skin needs at least one layer colour");
        for (size_t k = 0; k < s["layerColors"].size(); ++k)
            st.layerColors.push_back(
                ParseColor(s["layerColors"][k], name, at + "/layerColors/" + std::to_string(k)));
        styles.push_back(std::move(st));
    }
    if (styles.empty()) throw ContentError(name, "/skins", "no skins");
    return styles;
}

// The key holds only the type and the pattern, not the outlines, so the outlines of the first call
// decide the result. Skins sharing a cache must therefore share the plank shapes too. The returned
// reference stays valid while the cache lives, since std::map does not move its entries when
// others are added.
const Mesh& PlankPatternCache::Get(PlankType type, PlankPattern pattern, const std::vector<Vec2>& fillOuter,
                                   const std::vector<std::vector<Vec2>>& cuts) {
    auto key = std::make_pair(type, pattern);
    auto it = meshes_.find(key);
    if (it == meshes_.end())
        it = meshes_.emplace(key, PlankPatternMesh(pattern, fillOuter, cuts, Color::White())).first;
    return it->second;
}

SkinArt::SkinArt(BoardStyle st, std::shared_ptr<const PlankShapeDatabase> shapeDatabase,
                 std::shared_ptr<PlankPatternCache> patternCache)
    : style(std::move(st)), shapes(std::move(shapeDatabase)), patterns(std::move(patternCache)) {
    // Reads the member, not the parameter st, which has already been moved from.
    meshes = MakeMeshes(style);
    // One empty list per shape, where empty means not worked out yet. Without a database there are
    // no slots at all, and PlankPictures then answers every index with an empty list.
    planks_.resize(shapes ? shapes->shapes.size() : 0);
}

const std::vector<MeshPtr>& SkinArt::PlankPictures(size_t shapeIndex) const {
    // Static because the function returns a reference, which has to outlive the call.
    static const std::vector<MeshPtr> none;
    // Also covers a missing database, since planks_ is empty then; the code below can use shapes
    // without a test of its own.
    if (shapeIndex >= planks_.size()) return none;
    std::vector<MeshPtr>& pictures = planks_[shapeIndex];
    if (!pictures.empty()) return pictures;
    // One picture per layer variant: with patterns, every pairing of a colour with a pattern that
    // the repeating lists make (their least common multiple, kept small).
    size_t variants = 1;
    // Six colours and four patterns repeat together after 12 layers, so 12 pictures are made; nine
    // and eight would need 72 and are cut to 64. Without patterns one picture is enough, as the
    // sprite colour does the rest.
    if (!style.layerPatterns.empty())
        variants = std::min<size_t>(std::lcm(style.layerColors.size(), style.layerPatterns.size()), 64);
    const PlankShapeData& shape = shapes->shapes[shapeIndex];
    // Worked out once for all variants, which differ only in pattern and tone.
    const PlankBody body = MakePlankBody(shape, style.plankAlpha);
    for (size_t v = 0; v < variants; ++v) {
        PlankPattern pattern = style.layerPatterns.empty()
                                   ? PlankPattern::None
                                   : style.layerPatterns[v % style.layerPatterns.size()];
        // Colour and pattern advance side by side: with six colours and four patterns, variant 7
        // takes colour 1 and pattern 3.
        Color tone = PatternToneFor(style.layerColors[v % style.layerColors.size()]);
        pictures.push_back(
            PlankMesh(body, patterns->Get(shape.type, pattern, body.fillOuter, body.ringCuts), tone));
    }
    return pictures;
}

// Both pointers must be set: shapes is read right here, and the pattern cache when the first plank
// picture is made.
std::shared_ptr<PlanksSkinData> BuildPlanksSkin(const BoardStyle& style,
                                                std::shared_ptr<const PlankShapeDatabase> shapes,
                                                std::shared_ptr<PlankPatternCache> patterns) {
    auto skin = std::make_shared<PlanksSkinData>();
    skin->name = style.id;
    skin->layerColors = style.layerColors;
    skin->colorPerPlank = style.colorPerPlank;
    auto art = std::make_shared<const SkinArt>(style, shapes, std::move(patterns));
    // This pointer leads to the meshes inside art but shares ownership of art itself, so a
    // template holding it keeps the whole SkinArt alive without a second copy of the meshes.
    auto meshes = std::shared_ptr<const BoardMeshes>(art, &art->meshes);
    // The index i ties together the plank entry, its template and its pictures in SkinArt.
    // Skipping or reordering shapes in one of them would give planks the wrong picture.
    for (size_t i = 0; i < shapes->shapes.size(); ++i) {
        const PlankShapeData& shape = shapes->shapes[i];
        skin->planks.emplace_back(shape.type, std::string(PlankTypeName(shape.type)), shape.useInQuickMode,
                                  shape.quickModeSize);
        skin->plankTemplates.push_back(PlankTemplate(shape, art, i));
    }
    skin->art = art;
    skin->plankHoleTemplate = PlankHoleTemplate(meshes);
    skin->baseHoleTemplate = BaseHoleTemplate(style, meshes);
    skin->screwTemplate = ScrewTemplate(style, meshes);
    skin->baseBoardTemplate = BaseBoardTemplate(style, meshes);
    return skin;
}

std::shared_ptr<PlanksSkinsDatabase> LoadPlanksSkinsDatabase(
    const std::filesystem::path& contentDir, std::shared_ptr<const PlankShapeDatabase> shapes) {
    // Lets a caller that already has the shapes pass them in and save reading the file again.
    if (!shapes)
        shapes = std::make_shared<const PlankShapeDatabase>(
            LoadPlankShapes(contentDir / "skins" / "plank_shapes.json"));
    auto db = std::make_shared<PlanksSkinsDatabase>();
    // Each SkinArt keeps a share of this cache, so it lives on after this function returns and
    // serves pictures that are made later.
    auto patterns = std::make_shared<PlankPatternCache>();
    for (auto& style : LoadBoardStyles(contentDir / "skins" / "board_skins.json"))
        db->Emplace<PlankSkinData>(style.id, BuildPlanksSkin(style, shapes, patterns));
    return db;
}

GameObject* CreatePlanksCatcher(GameObject* parent) {
    GameObject* o = GameObject::Create("Planks Catcher", parent);
    o->transform()->SetPosition({0, BoardGeometry::CATCHER_Y, 0});
    auto* box = o->AddComponent<BoxCollider2D>();
    // Measured around the centre, the box reaches 30 to either side and 2 above and below
    // CATCHER_Y, so planks that drift sideways while falling still meet it.
    box->SetSize({60, 4});
    box->SetTrigger(true);
    box->SetLayer(board_layers::CATCHER);
    o->AddComponent<PlanksCatcherBehavior>();
    // Unlike the objects made by the templates, this one is not switched off before it is
    // returned.
    return o;
}

}  // namespace pinfall
