/*
 * Runs short particle bursts and pools them by effect name. PlayParticle takes an object from the
 * effect's pool, clears the colour and emission shape its last user set and calls Play, which only
 * marks the burst as pending. The first Update whose delay has run out calls Emit; later ones move
 * and age the particles, and Collect turns them into render items. When the last particle dies,
 * Update ends the burst and normally switches the object off. step_ changes with the particles, so
 * Collect can stamp its items without hashing each one.
 */
#include "framework/services/Particles.h"

#include <algorithm>
#include <cmath>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Time.h"

namespace pinfall {

namespace {
std::uint32_t NextSeed() {
    // Every system gets its own sequence; the same run order gives the same bursts.
    static std::uint32_t seed = 12345;
    // The unsigned arithmetic wraps on overflow, which is well defined. The low bit is forced only
    // in the returned value, so the stored sequence runs on unchanged and a seed is never zero.
    seed = seed * 1103515245u + 12345u;
    return seed | 1u;
}

// Walks once round the circle in tips * 2 equal steps, alternating outer and inner radius,
// starting straight up. With 5 tips the step is 36 degrees: a tip at 90, a notch at 126, the next
// tip at 162.
std::vector<Vec2> StarPoints(float outer, float inner, int tips) {
    std::vector<Vec2> pts;
    for (int i = 0; i < tips * 2; ++i) {
        float r = (i % 2 == 0) ? outer : inner;
        float a = kPi / 2 + i * kPi / tips;
        pts.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return pts;
}
}  // namespace

MeshPtr ParticleMesh(ParticleShape shape, float aspect) {
    static std::map<std::pair<int, int>, MeshPtr> cache;
    int aspectKey = static_cast<int>(std::lround(aspect * 100));
    // Only Rect depends on the aspect, so the other shapes use 0 and have one mesh each. Aspects
    // are compared in hundredths: 0.5 and 0.504 both give 50 and share whichever mesh was built
    // first.
    auto key = std::make_pair(static_cast<int>(shape), shape == ParticleShape::Rect ? aspectKey : 0);
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    Mesh m;
    switch (shape) {
        case ParticleShape::Rect:
            m = shapes::RoundedRect(1.0f, std::max(0.05f, aspect), 0.08f, 2);
            break;
        case ParticleShape::Circle:
            m = shapes::Circle(0.5f, 12);
            break;
        case ParticleShape::Star:
            m = shapes::Polygon(StarPoints(0.5f, 0.22f, 5));
            break;
        case ParticleShape::Ring:
            m = shapes::Ring(0.5f, 0.32f, 14);
            break;
    }
    auto ptr = std::make_shared<const Mesh>(std::move(m));
    // The static cache holds a reference until the program ends, so a mesh address is not reused
    // for another shape; Collect relies on the address to tell meshes apart.
    cache.emplace(key, ptr);
    return ptr;
}

std::vector<ParticleSettings> DefaultParticleEffects() {
    std::vector<ParticleSettings> out;

    // Fields not set here keep the ParticleSettings defaults, so confetti is 30 Rect strips with
    // gravity (0, -14).
    ParticleSettings confetti;
    confetti.name = "Confetti";
    confetti.colors = {Color::FromHex("#F94144"), Color::FromHex("#F9C74F"), Color::FromHex("#90BE6D"),
                       Color::FromHex("#577590"), Color::FromHex("#F15BB5")};
    out.push_back(confetti);

    ParticleSettings stars;
    stars.name = "Tutorial Complete";
    stars.shape = ParticleShape::Star;
    stars.count = 24;
    // A half angle of 180 around the up axis covers the full circle, so the stars fly out in all
    // directions.
    stars.spreadDegrees = 180;
    stars.speedMin = 3;
    stars.speedMax = 7;
    stars.gravity = {0, -4};
    stars.sizeMin = 0.3f;
    stars.sizeMax = 0.5f;
    stars.spinMin = -180;
    stars.spinMax = 180;
    stars.colors = {Color::FromHex("#FFD166"), Color::FromHex("#FFFFFF"), Color::FromHex("#F9C74F")};
    out.push_back(stars);

    ParticleSettings sparkles;
    sparkles.name = "Sparkles";
    sparkles.shape = ParticleShape::Circle;
    sparkles.count = 14;
    sparkles.spreadDegrees = 180;
    sparkles.speedMin = 2;
    sparkles.speedMax = 4;
    sparkles.gravity = {0, 0};
    sparkles.lifetimeMin = 0.3f;
    sparkles.lifetimeMax = 0.5f;
    sparkles.sizeMin = 0.08f;
    sparkles.sizeMax = 0.14f;
    sparkles.colors = {Color::FromHex("#FFFFFF"), Color::FromHex("#BDE0FE")};
    out.push_back(sparkles);
    return out;
}

// ---------------------------------------------------------------- ParticleSystem

ParticleSystem::ParticleSystem(ParticleSettings settings) : settings_(std::move(settings)), rng_(NextSeed()) {
    // A negative count becomes 0 before it is cast to size_t, where it would turn into a huge
    // size. With no particles mesh_ stays null and Collect draws nothing.
    settings_.count = std::max(0, settings_.count);
    particles_.resize(static_cast<size_t>(settings_.count));
    if (settings_.count > 0) mesh_ = ParticleMesh(settings_.shape, settings_.aspect);
}

float ParticleSystem::Range(float a, float b) {
    // uniform_real_distribution requires a <= b, so settings with min and max the wrong way round
    // are swapped.
    if (b < a) std::swap(a, b);
    return std::uniform_real_distribution<float>(a, b)(rng_);
}

void ParticleSystem::Play(float delay) {
    // Stop has to come first: it ends a burst still in flight and clears the two flags set below.
    Stop();
    delay_ = std::max(0.0f, delay);
    pending_ = true;
    playing_ = true;
}

void ParticleSystem::Stop() {
    for (Particle& p : particles_) p.alive = false;
    alive_ = 0;
    pending_ = false;
    playing_ = false;
    // Counts as a change, so a stamp taken after the stop differs from one taken before it.
    ++step_;
}

Vec2 ParticleSystem::SpawnPoint() {
    if (emissionShape && !emissionShape->indices.empty()) {
        const Mesh& m = *emissionShape;
        size_t tris = m.indices.size() / 3;
        // Pick a triangle by area, then a uniform point inside it.
        float total = 0;
        for (size_t t = 0; t < tris; ++t) {
            Vec2 a = m.positions[m.indices[t * 3]], b = m.positions[m.indices[t * 3 + 1]],
                 c = m.positions[m.indices[t * 3 + 2]];
            total += std::abs(Vec2::Cross(b - a, c - a));
        }
        // The cross products are twice the triangle areas, but total and pick share that factor,
        // so it cancels out. With values 1 and 3 the total is 4; a pick of 2.5 passes the first
        // triangle, leaves 1.5 and lands in the second.
        float pick = Range(0, total);
        for (size_t t = 0; t < tris; ++t) {
            Vec2 a = m.positions[m.indices[t * 3]], b = m.positions[m.indices[t * 3 + 1]],
                 c = m.positions[m.indices[t * 3 + 2]];
            float area = std::abs(Vec2::Cross(b - a, c - a));
            // The last triangle is taken whatever remains of pick, so float rounding cannot run
            // the loop off the end.
            if (pick > area && t + 1 < tris) {
                pick -= area;
                continue;
            }
            float u = Range(0, 1), v = Range(0, 1);
            // u and v cover a parallelogram, twice the triangle. Points in the far half are folded
            // back: (0.8, 0.6) becomes (0.2, 0.4), which keeps the spread uniform.
            if (u + v > 1) {
                u = 1 - u;
                v = 1 - v;
            }
            Vec2 p = a + (b - a) * u + (c - a) * v;
            return Affine3::TRS({}, emissionShapeEuler, Vec3::One()).Apply(Vec3(p)).xy();
        }
    }
    // The square root keeps the disc evenly filled: a draw of 0.25 gives half the radius, and that
    // inner disc holds a quarter of the area. Without it particles would crowd the centre.
    float r = settings_.emitRadius * std::sqrt(Range(0, 1));
    float a = Range(0, 2 * kPi);
    return {r * std::cos(a), r * std::sin(a)};
}

void ParticleSystem::Emit() {
    // Gravity is a world direction; the burst lives in this object's frame.
    float rot = -transform()->rotationZ() * kDeg2Rad;
    Vec2 g = settings_.gravity;
    // Rotates gravity by the opposite of the object's turn. For an object turned 90 degrees, (0,
    // -14) becomes (-14, 0) locally, which is still down in the world. It is computed once per
    // burst, so turning the object later turns the fall with it.
    localGravity_ = {g.x * std::cos(rot) - g.y * std::sin(rot), g.x * std::sin(rot) + g.y * std::cos(rot)};
    alive_ = 0;
    ++step_;
    for (size_t i = 0; i < particles_.size(); ++i) {
        Particle& p = particles_[i];
        p.pos = SpawnPoint();
        // 90 degrees is local up; a spread of 50 gives directions from 40 to 140.
        float dir = (90 + Range(-settings_.spreadDegrees, settings_.spreadDegrees)) * kDeg2Rad;
        float speed = Range(settings_.speedMin, settings_.speedMax);
        p.vel = {std::cos(dir) * speed, std::sin(dir) * speed};
        p.angle = Range(0, 360);
        p.spin = Range(settings_.spinMin, settings_.spinMax);
        p.age = 0;
        // The floor keeps life above zero, because Update divides age by it.
        p.life = std::max(0.05f, Range(settings_.lifetimeMin, settings_.lifetimeMax));
        p.size = Range(settings_.sizeMin, settings_.sizeMax);
        if (useStartColor) {
            p.color = startColor.Scaled(Range(0.85f, 1.15f));
            // Brightening by up to 1.15 can push a channel past 1, for example 0.95 to about 1.09,
            // so each is capped.
            p.color.r = std::min(p.color.r, 1.0f);
            p.color.g = std::min(p.color.g, 1.0f);
            p.color.b = std::min(p.color.b, 1.0f);
        } else if (!settings_.colors.empty()) {
            size_t k = std::uniform_int_distribution<size_t>(0, settings_.colors.size() - 1)(rng_);
            p.color = settings_.colors[k];
        } else {
            p.color = Color::White();
        }
        p.alpha = 1;
        p.alive = true;
        ++alive_;
    }
}

void ParticleSystem::Update() {
    if (!playing_) return;
    float dt = Time::deltaTime();
    if (pending_) {
        if (delay_ > 0) {
            // A delay of 0.05 with frames of 0.02 leaves 0.03, then 0.01, then -0.01, so the burst
            // starts on the third frame. The overshoot is dropped, not added to the particles'
            // age.
            delay_ -= dt;
            if (delay_ > 0) return;
        }
        pending_ = false;
        Emit();
        dt = 0;  // the burst shows where it starts on its first frame
    }
    // Emit has already counted its own change, and a frame with no time passing moves nothing, so
    // step_ stays and the stamp can match the previous one.
    if (dt != 0) ++step_;
    // Exponential drag composes across frames: two half steps slow a particle as much as one whole
    // step. With drag 2, about 13.5% of the speed is left after a second.
    float keep = std::exp(-settings_.drag * dt);
    float fade = std::clamp(settings_.fadeOutFraction, 0.0f, 1.0f);
    for (size_t i = 0; i < particles_.size(); ++i) {
        Particle& p = particles_[i];
        if (!p.alive) continue;
        p.age += dt;
        if (p.age >= p.life) {
            p.alive = false;
            --alive_;
            continue;
        }
        p.vel = (p.vel + localGravity_ * dt) * keep;
        p.pos += p.vel * dt;
        p.angle += p.spin * dt;
        float t = p.age / p.life;
        // With a fade share of 0.35, alpha stays 1 until t is 0.65 and is 0.5 at t = 0.825. A
        // share of 0 skips the division, and the particle vanishes at full alpha.
        p.alpha = fade > 0 && t > 1 - fade ? (1 - t) / fade : 1.0f;
    }
    if (alive_ == 0) {
        // Cleared before SetActive, so an OnDisable it sets off finds nothing left to stop. A
        // system with no particles also ends here, in the frame it emits.
        playing_ = false;
        if (deactivateWhenDone) gameObject()->SetActive(false);
    }
}

// A burst still waiting for its delay counts as playing, so it is cancelled too.
void ParticleSystem::OnDisable() {
    Renderer::OnDisable();
    // Deactivated mid-burst (a pool handing everything back): nothing may linger for the next use.
    if (playing_) Stop();
}

void ParticleSystem::Collect(RenderList& list) {
    if (!playing_ || pending_) return;
    Camera* camera = Engine::Get().mainCamera;
    if (!camera || !mesh_) return;
    const Affine3& world = transform()->LocalToWorld();
    const Affine2 toPixels = camera->WorldToPixels() * world.To2D();
    RenderItem item;
    item.order = settings_.sortingOrder;
    item.depth = world.Translation().z;
    // The particles move every frame they show: the digest takes them by what they are made from.
    LookHash stamp;
    // The stamp must cover whatever the items are built from: step_ stands for the particles, and
    // the mesh, count, order, depth and pixel transform for the rest. An input added to the items
    // below needs adding here as well, or a change in it would go unnoticed.
    stamp.Add(step_);
    stamp.Add(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(mesh_.get())));
    stamp.Add(static_cast<std::uint64_t>(particles_.size()));
    stamp.Add(static_cast<std::uint64_t>(static_cast<std::uint32_t>(item.order)));
    stamp.Add(item.depth);
    for (float v : {toPixels.a, toPixels.b, toPixels.c, toPixels.d, toPixels.tx, toPixels.ty}) stamp.Add(v);
    list.BeginStamped(stamp.value());
    for (const Particle& p : particles_) {
        // item is reused between particles, so the mesh is cleared first; otherwise a spent
        // particle would inherit the previous one's mesh.
        item.mesh = nullptr;
        if (p.alive && p.alpha * p.color.a > 0) {
            item.mesh = mesh_.get();
            item.color = p.color.WithAlpha(p.color.a * p.alpha);
            item.toPixels = toPixels * Affine2::TRS(p.pos, p.angle, {p.size, p.size});
        }
        list.Add(item);
    }
    list.EndStamped();
}

// ---------------------------------------------------------------- ParticlesController

ParticlesController* ParticlesController::instance_ = nullptr;

ParticlesController::ParticlesController() {
    if (instance_) Log::Warning("[Particles]: a second particle service replaces the first");
    instance_ = this;
}

ParticlesController::~ParticlesController() {
    pools_.clear();
    // A newer service may have taken over instance_; only the current holder clears it.
    if (instance_ == this) instance_ = nullptr;
}

void ParticlesController::OnDestroy() {
    pools_.clear();
}

void ParticlesController::Init(std::vector<ParticleSettings> effects) {
    for (auto& e : effects) RegisterParticle(std::move(e));
}

void ParticlesController::RegisterParticle(ParticleSettings settings) {
    if (settings.name.empty()) {
        Log::Warning("[Particles]: an effect without a name is ignored");
        return;
    }
    if (pools_.count(settings.name)) return;
    if (!container_) container_ = GameObject::Create("Particles", gameObject());
    std::string name = settings.name;
    // The lambda captures its own copy of the settings, since the pool keeps it to build objects
    // after this call has returned. Each object is switched off before it gets its ParticleSystem.
    auto tmpl = [settings](GameObject* parent) {
        GameObject* o = GameObject::Create(settings.name, parent);
        o->SetActive(false);
        o->AddComponent<ParticleSystem>(settings);
        return o;
    };
    pools_.emplace(name, std::make_unique<Pool>("Particle " + name, tmpl, container_));
}

ParticleSystem* ParticlesController::PlayParticle(const std::string& name, float delay) {
    auto it = pools_.find(name);
    if (it == pools_.end()) {
        Log::Warning("[Particles]: no effect named \"{}\"", name);
        return nullptr;
    }
    GameObject* o = it->second->GetPooledObject();
    if (!o) return nullptr;
    o->transform()->SetLocalPosition({});
    o->transform()->SetLocalEulerAngles({});
    auto* ps = o->GetComponent<ParticleSystem>();
    // Pooled objects come back with the last caller's choices, so these are cleared before the new
    // caller sets its own. startColor may stay, as it is ignored while useStartColor is false.
    ps->useStartColor = false;
    ps->emissionShape = nullptr;
    ps->emissionShapeEuler = {};
    ps->Play(delay);
    return ps;
}

Pool* ParticlesController::PoolOf(const std::string& name) const {
    auto it = pools_.find(name);
    return it == pools_.end() ? nullptr : it->second.get();
}

}  // namespace pinfall
