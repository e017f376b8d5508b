#pragma once
// Particle effects: short bursts of flat shapes (confetti strips, stars, dots) drawn through the main
// camera like sprites. The system draws its particles itself, one item each, so a burst costs no
// objects, transforms or render slots of its own.
//
// A ParticleSystem emits its burst on the first frame after Play (after an optional delay of scaled
// time), so whoever plays it can still place, turn and colour it in the same frame. Particles live in
// the effect's local space: they fly out along the effect's up axis (y) within a cone, slow down
// with drag and fall with gravity (world units per second², turned into the effect's frame when the
// burst starts). They spin and fade out at the end of their life. When the last one is gone the
// system stops and, by default, deactivates its object, which hands a pooled effect back to its pool.
// Board units and seconds of scaled game time throughout.
//
// The particle service (ParticlesController) keeps one pool per named effect; PlayParticle hands out
// an effect from it. It is a component of the game scene's root object and the static Instance()
// while it lives.
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/Mesh.h"
#include "engine/Object.h"
#include "engine/Renderer.h"
#include "framework/pool/Pool.h"

namespace pinfall {

enum class ParticleShape { Rect, Circle, Star, Ring };

struct ParticleSettings {
    std::string name;
    int count = 30;
    float lifetimeMin = 0.9f, lifetimeMax = 1.5f;
    float speedMin = 5, speedMax = 9;
    float spreadDegrees = 50;  // half angle of the emission cone around the up axis
    float emitRadius = 0.2f;   // particles start inside a disc of this radius
    Vec2 gravity{0, -14};
    float drag = 2.0f;  // fraction of speed lost per second (exponential)
    float sizeMin = 0.14f, sizeMax = 0.24f;
    float aspect = 0.5f;                  // height / width of Rect particles (confetti strips)
    float spinMin = -540, spinMax = 540;  // degrees per second
    float fadeOutFraction = 0.35f;        // last share of the life over which a particle fades out
    ParticleShape shape = ParticleShape::Rect;
    std::vector<Color> colors;  // a random one per particle; empty: white
    int sortingOrder = 500;
};

class ParticleSystem : public Renderer {
public:
    explicit ParticleSystem(ParticleSettings settings);

    const ParticleSettings& settings() const { return settings_; }

    // When set, every particle takes this colour (with a little brightness variation) instead of the
    // settings' colours.
    bool useStartColor = false;
    Color startColor = Color::White();
    void SetStartColor(Color c) {
        startColor = c;
        useStartColor = true;
    }
    // Emit from inside this shape (local units, turned by emissionShapeEuler) instead of the disc.
    MeshPtr emissionShape;
    Vec3 emissionShapeEuler{};
    // Deactivate the object when the burst is over (pooled effects go back to their pool).
    bool deactivateWhenDone = true;

    void Play(float delay = 0);
    // Ends the burst at once; nothing is left on screen.
    void Stop();
    bool isPlaying() const { return playing_; }
    int aliveCount() const { return alive_; }

    // For tests: whether a particle is flying, its local position and colour.
    bool ParticleAlive(int i) const { return particles_[i].alive; }
    Vec2 ParticlePosition(int i) const { return particles_[i].pos; }
    Color ParticleColor(int i) const { return particles_[i].color; }

    // One item per particle of the burst while it plays (spent ones draw nothing), so the list keeps
    // its order from frame to frame.
    void Collect(RenderList& list) override;

protected:
    void Update() override;
    void OnDisable() override;

private:
    struct Particle {
        Vec2 pos, vel;
        float angle = 0, spin = 0, age = 0, life = 0, size = 0;
        Color color;
        float alpha = 1;  // of the fade at the end of its life
        bool alive = false;
    };
    void Emit();
    Vec2 SpawnPoint();
    float Range(float a, float b);

    ParticleSettings settings_;
    std::vector<Particle> particles_;
    MeshPtr mesh_;
    std::minstd_rand rng_;
    Vec2 localGravity_{};
    float delay_ = 0;
    bool pending_ = false;
    bool playing_ = false;
    int alive_ = 0;
    std::uint64_t step_ = 0;  // counts the changes to the particles (bursts, stops, moving frames)
};

// A unit-size mesh of a particle shape (shared).
MeshPtr ParticleMesh(ParticleShape shape, float aspect);

// The effects the game plays by name: "Confetti" (a caught plank, coloured by the caller) and
// "Tutorial Complete" (stars over the board), plus "Sparkles" for small pops.
std::vector<ParticleSettings> DefaultParticleEffects();

class ParticlesController : public Component {
public:
    ParticlesController();
    ~ParticlesController() override;

    static ParticlesController* Instance() { return instance_; }

    // Registers the given effects (the default set when called without arguments).
    void Init(std::vector<ParticleSettings> effects = DefaultParticleEffects());
    // Adds an effect; an effect of the same name that is already registered stays.
    void RegisterParticle(ParticleSettings settings);
    bool IsRegistered(const std::string& name) const { return pools_.count(name) > 0; }

    // Plays the named effect (at the origin, unturned, until the caller places it); null, with a
    // warning, for an unknown name.
    ParticleSystem* PlayParticle(const std::string& name, float delay = 0);
    static ParticleSystem* Play(const std::string& name, float delay = 0) {
        return instance_ ? instance_->PlayParticle(name, delay) : nullptr;
    }
    Pool* PoolOf(const std::string& name) const;

protected:
    void OnDestroy() override;

private:
    static ParticlesController* instance_;
    GameObject* container_ = nullptr;
    std::map<std::string, std::unique_ptr<Pool>> pools_;
};

}  // namespace pinfall
