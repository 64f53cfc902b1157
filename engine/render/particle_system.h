#pragma once
// A particle system simulated on the CPU every frame, with or without a window. Behaviours read
// and write the live particles (a lightning bolt places them itself), emit bursts on contacts and
// change start values while the system runs.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/render/material.h"

namespace engine {

struct Particle {
    Vector3 position;
    Vector3 velocity;
    Color32 color;                 // the start colour; colour over lifetime tints it when drawn
    float size = 1;
    float remainingLifetime = 0;   // dies at 0
    float startLifetime = 1;
    float rotation = 0;            // degrees, about the view axis
    uint32_t randomSeed = 0;
};

enum class ParticleShape { Cone, Sphere, Hemisphere };
enum class ParticleRenderMode { Billboard, Stretched };
enum class SimulationSpace { Local, World };

class ParticleSystem : public Component {
public:
    struct Burst {
        float time;
        int count;
    };

    // ---- main ----
    float duration = 5;
    bool loop = true;
    bool playOnAwake = true;
    float startDelay = 0;
    float startLifetime = 5;
    float startSpeed = 5;
    float startSize = 1;
    // Each start value is drawn uniformly between value * (1 - randomness) and value.
    float lifetimeRandomness = 0, speedRandomness = 0, sizeRandomness = 0;
    Color startColor = Color::white();
    float gravityModifier = 0;     // times the standard gravity (9.81 m/s² down)
    float damping = 0;             // velocity lost per second, fraction 0..1
    int maxParticles = 1000;
    SimulationSpace simulationSpace = SimulationSpace::World;
    uint32_t randomSeed = 0;       // 0: derived from the object's name

    // ---- emission ----
    bool enableEmission = true;
    float emissionRate = 10;       // particles per second while playing
    std::vector<Burst> bursts;     // at times within each cycle of `duration`

    // ---- shape (local space: the cone opens along +Z) ----
    ParticleShape shape = ParticleShape::Cone;
    float shapeAngle = 25;         // cone half-angle, degrees
    float shapeRadius = 1;

    // ---- over lifetime ----
    bool colorOverLifetime = false;
    Color endColor = Color(1, 1, 1, 0);  // tint at the end of a particle's life (white at birth)
    float endSizeFactor = 1;             // size multiplier at the end of a particle's life

    // ---- drawing ----
    MaterialPtr material;          // texture and blend; none: soft round additive sprites
    ParticleRenderMode renderMode = ParticleRenderMode::Billboard;
    float lengthScale = 1.0f;      // stretched: length = size * lengthScale + speed * velocityScale
    float velocityScale = 0.04f;

    // ---- control ----
    void play();
    // Stops emitting; particles already out live on.
    void stop();
    void pause();
    void clear();
    bool isPlaying() const { return playing_ && !paused_; }
    bool isPaused() const { return paused_; }
    bool isAlive() const { return playing_ || !particles_.empty(); }
    // Emits at once, playing or not.
    void emit(int count);
    // Advances by dt seconds (the component does this itself every frame with scaled time).
    void simulate(float dt);
    float time() const { return time_; }

    int particleCount() const { return static_cast<int>(particles_.size()); }
    // Copies up to `size` live particles into the buffer; returns how many.
    int getParticles(Particle* buffer, int size) const;
    int getParticles(std::vector<Particle>& buffer) const;
    // Replaces the live particles with the first `count` of the buffer (those with no remaining
    // lifetime die at the next step).
    void setParticles(const Particle* buffer, int count);
    void setParticles(const std::vector<Particle>& buffer) {
        setParticles(buffer.data(), static_cast<int>(buffer.size()));
    }
    const std::vector<Particle>& particles() const { return particles_; }

    // Tint and size of a particle at its age, as drawn.
    Color tintOf(const Particle& p) const;
    float sizeOf(const Particle& p) const;
    // A particle's position in world space, whatever the simulation space.
    Vector3 worldPosition(const Particle& p) const;

    void awake() override;
    void update() override;

private:
    void emitOne();
    Random& rng();

    std::vector<Particle> particles_;
    Random random_;
    bool seeded_ = false;
    bool playing_ = false;
    bool paused_ = false;
    float time_ = 0;          // within the current cycle, after the start delay
    float delayLeft_ = 0;
    float emitCarry_ = 0;     // fractional particles owed by the emission rate
    int burstIndex_ = 0;
};

}  // namespace engine
