/*
 * Keeps a collider's Box2D fixtures in step with its object and settings. Shape setters mark the
 * geometry dirty and queue the collider with the world; Sync then picks the host, either the
 * attached rigidbody's body or a static body of its own, and Rebuild makes the fixtures from the
 * pieces of the derived class. The matrix rel_ links the two: it maps the object's space to the
 * host's, and the fixtures stay as they are while it holds. Queries ask the world to sync first,
 * so they see pending changes. Pieces are found through the current host, so they must go before
 * the host changes.
 */
#include "engine/physics/Collider2D.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/physics/Box2DBridge.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

namespace pinfall {

namespace {

std::uint32_t g_nextColliderId = 1;

// Builds a Box2D polygon from up to 8 points, refusing what Box2D would assert on: points closer
// than its weld distance, fewer than 3 hull points, or no area (a piece squashed by a zero scale).
bool MakePolygon(const b2Vec2* in, int n, b2PolygonShape& out) {
    // Slightly wider than the half slop at which b2PolygonShape::Set itself welds points, so that
    // call cannot drop below the count checked here. Squared, to compare with squared distances.
    const float weld2 = (0.6f * b2_linearSlop) * (0.6f * b2_linearSlop);
    b2Vec2 pts[b2_maxPolygonVertices];
    int m = 0;
    for (int i = 0; i < n && m < b2_maxPolygonVertices; ++i) {
        if (!std::isfinite(in[i].x) || !std::isfinite(in[i].y)) return false;
        bool dup = false;
        for (int j = 0; j < m && !dup; ++j) dup = b2DistanceSquared(in[i], pts[j]) < weld2;
        if (!dup) pts[m++] = in[i];
    }
    if (m < 3) return false;
    // Monotone-chain hull (drops collinear points), counter-clockwise.
    std::sort(pts, pts + m,
              [](const b2Vec2& a, const b2Vec2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    b2Vec2 hull[2 * b2_maxPolygonVertices];
    int k = 0;
    auto cross = [](const b2Vec2& o, const b2Vec2& a, const b2Vec2& b) {
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    };
    for (int i = 0; i < m; ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
        hull[k++] = pts[i];
    }
    // The upper chain starts at m - 2 because the rightmost point is already on the hull, and
    // lower stops the popping from eating into the finished lower chain.
    for (int i = m - 2, lower = k + 1; i >= 0; --i) {
        while (k >= lower && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
        hull[k++] = pts[i];
    }
    // The upper chain ends by pushing the start point again, so one entry is dropped: a square
    // gives k = 5 and h = 4.
    int h = k - 1;
    if (h < 3) return false;
    float area = 0;
    for (int i = 0; i < h; ++i) area += b2Cross(hull[i], hull[(i + 1) % h]);
    // Written as a negated comparison so that a NaN area is refused too.
    if (!(area * 0.5f > 1e-6f)) return false;
    out.Set(hull, h);
    return true;
}

}  // namespace

Collider2D::Collider2D() : id_(g_nextColliderId++) {}

Collider2D::~Collider2D() {
    Cleanup();
}

PhysicsWorld* Collider2D::EnsureWorld() {
    if (!world_) PhysicsWorld::Ensure().RegisterCollider(this);
    return world_;
}

void Collider2D::OnEnable() {
    PhysicsWorld* w = EnsureWorld();
    if (w) w->ActivateCollider(this);
}

// Also does nothing for a collider without an active slot. Events are delivered last, when pieces,
// static body and attachment are gone, so a handler finds the collider already out of the world.
void Collider2D::OnDisable() {
    if (!world_ || activeSlot_ < 0) return;
    PhysicsWorld* w = world_;
    w->ReportExitsNow(this);
    DestroyPieces();
    DestroyStaticBody();
    SetAttachedBody(nullptr);
    w->DeactivateCollider(this);
    w->DeliverEvents();
}

void Collider2D::OnDestroy() {
    Cleanup();
}

void Collider2D::Cleanup() {
    // Both OnDestroy and the destructor come here; a collider that was never registered, or was
    // detached, has nothing to undo.
    if (!world_) return;
    PhysicsWorld* w = world_;
    if (activeSlot_ >= 0) {
        // Not disabled first (only when torn down from a destructor): drop its trigger pairs quietly.
        DestroyPieces();
        DestroyStaticBody();
        SetAttachedBody(nullptr);
    }
    w->UnregisterCollider(this);
}

void Collider2D::OnTransformChanged() {
    // Carried by its body during the write-back: its place on the body did not change.
    if (!world_ || activeSlot_ < 0 || (world_->writingBack_ && body_)) return;
    world_->NoteMoved(this);
}

// Forgets the fixtures and the static body without destroying them, as they belong to the world
// that is going away. Both dirty flags are set so that a later world gets a new host and new
// pieces.
void Collider2D::Detach() {
    moveSlot_ = -1;
    WatchTransform(false);
    fixtures_.clear();
    staticBody_ = nullptr;
    body_ = nullptr;
    world_ = nullptr;
    activeSlot_ = -1;
    ignoredWith_.clear();
    triggerPairs_ = 0;
    refilterQueued_ = false;
    geometryDirty_ = true;
    attachDirty_ = true;
}

Rigidbody2D* Collider2D::ResolveBody() const {
    // The search starts at the collider's own object, so a live body there wins over one on a
    // parent.
    for (const GameObject* o = gameObject(); o; o = o->parent())
        if (Rigidbody2D* rb = Rigidbody2D::LiveOn(o)) return rb;
    return nullptr;
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
    // The stored body counts only while the collider is active and its attachment is settled;
    // otherwise the hierarchy is searched, so the answer is right even before the next sync.
    if (activeSlot_ >= 0 && !attachDirty_) return body_;
    return ResolveBody();
}

b2Body* Collider2D::hostBody() const {
    return body_ ? body_->body_ : staticBody_;
}

void Collider2D::SetAttachedBody(Rigidbody2D* rb) {
    if (body_ == rb) return;
    if (body_) {
        auto& v = body_->attached_;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
        // The old body has lost a collider, so its mass is applied again. The new body waits for
        // Rebuild, since it has no pieces of this collider yet.
        body_->ApplyMass();
    }
    body_ = rb;
    if (rb) rb->attached_.push_back(this);
}

void Collider2D::DestroyPieces() {
    if (fixtures_.empty()) return;
    // Depends on body_ and staticBody_, so callers run this before they change either.
    b2Body* host = hostBody();
    if (host && world_ && !world_->locked_)
        for (b2Fixture* f : fixtures_) host->DestroyFixture(f);
    fixtures_.clear();
    if (body_) body_->ApplyMass();
}

void Collider2D::DestroyStaticBody() {
    if (!staticBody_) return;
    if (world_ && !world_->locked_) world_->world_->DestroyBody(staticBody_);
    staticBody_ = nullptr;
}

void Collider2D::Sync() {
    Transform* t = transform();
    bool moved = t->hasChanged;
    if (moved || attachDirty_) {
        Rigidbody2D* want = ResolveBody();
        // A rigidbody that cannot supply a Box2D body counts as none, and the collider falls back
        // to the static world.
        if (want && !want->EnsureBody()) want = nullptr;
        // True for a different rigidbody, for no host at all (the first sync of a collider without
        // a rigidbody), and for a static body left over once a rigidbody is wanted.
        bool wrongHost = want != body_ || (!want && !staticBody_) || (want && staticBody_);
        if (wrongHost) {
            DestroyPieces();
            DestroyStaticBody();
            SetAttachedBody(want);
            // The pieces are gone, so they must be rebuilt even if the new relative matrix happens
            // to equal the old one.
            geometryDirty_ = true;
        }
        attachDirty_ = false;
    }
    if (!body_ && (moved || !staticBody_)) {
        // The static body takes only position and angle; scale stays in the relative matrix. An
        // object at (3, 2), turned 90° with scale 2, puts the body at (3, 2) and 90° and leaves a
        // plain scale of 2 in rel, so later moves and turns keep the fixtures.
        Frame2D f = FrameOf(t);
        if (!staticBody_) {
            b2BodyDef def;
            def.type = b2_staticBody;
            def.position = ToB2(f.position);
            def.angle = f.angle;
            def.userData.pointer = reinterpret_cast<uintptr_t>(this);
            staticBody_ = world_->world_->CreateBody(&def);
        } else {
            staticBody_->SetTransform(ToB2(f.position), f.angle);
            // Bodies resting on it would sleep through the move.
            for (b2ContactEdge* e = staticBody_->GetContactList(); e; e = e->next) e->other->SetAwake(true);
        }
    }
    if (moved || geometryDirty_) {
        b2Body* host = hostBody();
        // Returns with geometryDirty_ untouched, so a pending rebuild is not lost.
        if (!host) return;
        Affine2 rel = RelativeTo(host->GetTransform(), t->LocalToWorld().To2D());
        // The tolerance keeps rounding noise from rebuilding a collider that merely moved along
        // with its host. A child shifted relative to its rigidbody, or a new scale, does exceed
        // it.
        if (geometryDirty_ || !NearlyEqual(rel, rel_)) {
            rel_ = rel;
            Rebuild();
        }
    }
}

void Collider2D::Rebuild() {
    DestroyPieces();
    geometryDirty_ = false;
    b2Body* host = hostBody();
    if (!host || !world_ || world_->locked_) return;
    static std::vector<ColliderPiece> pieces;  // reused: rebuilding allocates only when it grows
    pieces.clear();
    AppendLocalPieces(pieces);
    const Affine2& r = rel_;
    // Lengths of the matrix columns, which are the scale factors without their signs. Scale (-2,
    // 3) gives 2 and 3, so a radius of 0.5 becomes 1.5 and mirroring cannot make it negative.
    float sx = std::sqrt(r.a * r.a + r.c * r.c), sy = std::sqrt(r.b * r.b + r.d * r.d);
    for (const ColliderPiece& piece : pieces) {
        b2FixtureDef fd;
        fd.density = density_;
        fd.friction = friction_;
        fd.restitution = bounciness_;
        fd.isSensor = isTrigger_;
        fd.userData.pointer = reinterpret_cast<uintptr_t>(this);
        if (piece.circle) {
            b2CircleShape cs;
            // The offset is added before the matrix is applied, so it scales and turns with the
            // object: offset (1, 0) under scale 2 lands 2 units out.
            cs.m_p = ToB2(r.Apply(piece.center + offset_));
            cs.m_radius = piece.radius * std::max(sx, sy);
            // A circle squashed to nothing or with non-finite values gets no fixture; the negated
            // comparison catches NaN.
            if (!(cs.m_radius > 1e-6f) || !std::isfinite(cs.m_radius) || !std::isfinite(cs.m_p.x) ||
                !std::isfinite(cs.m_p.y))
                continue;
            fd.shape = &cs;
            fixtures_.push_back(host->CreateFixture(&fd));
        } else {
            b2Vec2 pts[b2_maxPolygonVertices];
            int n = std::min(piece.count, static_cast<int>(b2_maxPolygonVertices));
            for (int i = 0; i < n; ++i) pts[i] = ToB2(r.Apply(piece.points[i] + offset_));
            b2PolygonShape ps;
            // Mirroring reverses the order of the points, but the hull built here is
            // counter-clockwise whatever order they arrive in. A refused piece is skipped and the
            // others are still made.
            if (!MakePolygon(pts, n, ps)) continue;
            fd.shape = &ps;
            fixtures_.push_back(host->CreateFixture(&fd));
        }
    }
    // Left until the last piece is on, because Box2D recalculates a body's mass data as fixtures
    // with density are added.
    if (body_) body_->ApplyMass();
}

void Collider2D::MarkGeometryDirty() {
    geometryDirty_ = true;
    // Several setters in a row before a sync share one rebuild. Without a world the flag simply
    // stays set until the collider has one.
    if (world_) world_->QueueSync(this);
}

void Collider2D::SetTrigger(bool trigger) {
    if (isTrigger_ == trigger) return;
    isTrigger_ = trigger;
    MarkGeometryDirty();  // fresh pieces, so contacts start over as trigger or solid
}

void Collider2D::SetLayer(int layer) {
    if (layer < 0 || layer >= kPhysicsLayerCount) {
        Log::Warning("[Physics] collider layer {} on \"{}\" is outside 0..31", layer,
                     gameObject() ? gameObject()->name() : "");
        layer = std::clamp(layer, 0, kPhysicsLayerCount - 1);
    }
    // Compared after clamping: layer 40 on a collider already at 31 logs the warning but queues
    // nothing.
    if (layer_ == layer) return;
    layer_ = layer;
    // The layer affects filtering only, so the fixtures stay and just their filtering is redone.
    if (world_) world_->QueueRefilter(this);
}

void Collider2D::SetCollisionGroup(int group) {
    if (collisionGroup_ == group) return;
    collisionGroup_ = group;
    if (world_) world_->QueueRefilter(this);
}

void Collider2D::SetOffset(Vec2 offset) {
    if (offset_ == offset) return;
    offset_ = offset;
    MarkGeometryDirty();
}

void Collider2D::SetDensity(float density) {
    density_ = std::max(0.0f, density);
    for (b2Fixture* f : fixtures_) f->SetDensity(density_);
    if (body_) {
        // Setting a fixture's density does not update its body's mass in Box2D, so the mass data
        // is reset first and ApplyMass runs on the result.
        if (body_->body_) body_->body_->ResetMassData();
        body_->ApplyMass();
    }
}

void Collider2D::SetFriction(float friction) {
    friction_ = std::max(0.0f, friction);
    // Box2D mixes friction when a contact is created, so contacts that already exist keep their
    // old value.
    for (b2Fixture* f : fixtures_) f->SetFriction(friction_);
}

void Collider2D::SetBounciness(float bounciness) {
    bounciness_ = std::clamp(bounciness, 0.0f, 1.0f);
    for (b2Fixture* f : fixtures_) f->SetRestitution(bounciness_);
}

bool Collider2D::OverlapPoint(Vec2 p) const {
    if (!world_ || activeSlot_ < 0) return false;
    // Must come before the loop, since a sync can replace the contents of fixtures_.
    world_->SyncTransforms();
    for (b2Fixture* f : fixtures_)
        if (f->TestPoint(ToB2(p))) return true;
    return false;
}

int Collider2D::pieceCount() const {
    if (!world_ || activeSlot_ < 0) return 0;
    world_->SyncTransforms();
    return static_cast<int>(fixtures_.size());
}

void Collider2D::GetWorldOutlines(std::vector<std::vector<Vec2>>& out) const {
    out.clear();
    if (!world_ || activeSlot_ < 0) return;
    world_->SyncTransforms();
    for (b2Fixture* f : fixtures_) {
        // Scale and offset are already built into the shapes, so the body's rigid transform is
        // enough to reach world space.
        const b2Transform& xf = f->GetBody()->GetTransform();
        std::vector<Vec2> pts;
        if (f->GetType() == b2Shape::e_circle) {
            auto* c = static_cast<const b2CircleShape*>(f->GetShape());
            b2Vec2 center = b2Mul(xf, c->m_p);
            for (int i = 0; i < 16; ++i) {
                // Steps of 22.5°; the first point is not repeated at the end, so the outline is
                // closed implicitly.
                float a = static_cast<float>(i) * (2.0f * kPi / 16.0f);
                pts.push_back({center.x + c->m_radius * std::cos(a), center.y + c->m_radius * std::sin(a)});
            }
        } else if (f->GetType() == b2Shape::e_polygon) {
            auto* p = static_cast<const b2PolygonShape*>(f->GetShape());
            for (int i = 0; i < p->m_count; ++i) pts.push_back(FromB2(b2Mul(xf, p->m_vertices[i])));
        }
        out.push_back(std::move(pts));
    }
}

}  // namespace pinfall
