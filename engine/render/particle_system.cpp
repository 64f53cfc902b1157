/*
 * Simulates particles on the CPU: each update ages and moves the live ones, then emits new ones
 * while playing. Rate emission, bursts and direct emit calls all end in emitOne, which enforces
 * maxParticles and draws the start values. Playing and paused are separate flags, so stopping ends
 * emission while live particles continue, and pausing freezes both.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace engine {
namespace {

constexpr float kGravity = 9.81f;

// With value 5, randomness 0.4 and a draw of 0.5 the result is 5 * (1 - 0.2) = 4. Zero randomness
// draws no number, so switching it on shifts the later random sequence.
float randomised(Random& r, float value, float randomness) {
    if (randomness <= 0) return value;
    return value * (1.0f - std::clamp(randomness, 0.0f, 1.0f) * r.value());
}

// FNV-1a hash of the name. Setting the lowest bit keeps the seed from ever being 0.
uint32_t nameSeed(const std::string& s) {
    uint32_t h = 2166136261u;
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    return h | 1u;
}

}  // namespace

void ParticleSystem::awake() {
    if (playOnAwake) play();
}

void ParticleSystem::update() { simulate(world().time().deltaTime); }

Random& ParticleSystem::rng() {
    // Seeding waits for the first draw, so a randomSeed or object name set before then counts;
    // later changes have no effect.
    if (!seeded_) {
        random_.setSeed(randomSeed ? randomSeed : nameSeed(gameObject().name));
        seeded_ = true;
    }
    return random_;
}

void ParticleSystem::play() {
    // Resuming keeps the cycle time, remaining delay and burst position; only a fresh start resets
    // them.
    if (paused_) {
        paused_ = false;
        return;
    }
    if (playing_) return;
    playing_ = true;
    time_ = 0;
    delayLeft_ = startDelay;
    emitCarry_ = 0;
    burstIndex_ = 0;
}

void ParticleSystem::stop() {
    playing_ = false;
    paused_ = false;
}

void ParticleSystem::pause() {
    if (playing_ || !particles_.empty()) paused_ = true;
}

void ParticleSystem::clear() { particles_.clear(); }

void ParticleSystem::emit(int count) {
    for (int i = 0; i < count; ++i) emitOne();
}

void ParticleSystem::emitOne() {
    // A full system drops the particle before any random number is drawn.
    if (static_cast<int>(particles_.size()) >= maxParticles) return;
    Random& r = rng();
    Vector3 pos, dir;
    switch (shape) {
        case ParticleShape::Cone: {
            // A point on the base disc; its direction leans outward in proportion to how far
            // from the centre it starts, so the spray keeps the cone's angle.
            float a = r.range(0.0f, 2 * kPi);
            // The square root spreads points evenly over the disc's area; a plain draw would crowd
            // the centre.
            float d = std::sqrt(r.value());
            Vector3 radial{std::cos(a), std::sin(a), 0};
            pos = radial * (d * shapeRadius);
            // With shapeAngle 25, a point halfway out (d = 0.5) leans 12.5 degrees, one on the rim
            // the full 25.
            float lean = std::clamp(shapeAngle, 0.0f, 90.0f) * kDeg2Rad * d;
            dir = Vector3{radial.x * std::sin(lean), radial.y * std::sin(lean), std::cos(lean)};
            break;
        }
        case ParticleShape::Sphere:
        case ParticleShape::Hemisphere: {
            // Uniform direction by rejection-free sampling of z and the azimuth.
            float z = r.range(-1.0f, 1.0f);
            float a = r.range(0.0f, 2 * kPi);
            float s = std::sqrt(std::max(0.0f, 1 - z * z));
            dir = {s * std::cos(a), s * std::sin(a), z};
            if (shape == ParticleShape::Hemisphere) dir.z = std::fabs(dir.z);
            // The cube root fills the volume evenly instead of bunching particles near the centre.
            pos = dir * (std::cbrt(r.value()) * shapeRadius);
            break;
        }
    }
    Particle p;
    float speed = randomised(r, startSpeed, speedRandomness);
    // World-space particles take the transform only at birth and stay behind when the object
    // moves; local ones follow it.
    if (simulationSpace == SimulationSpace::World) {
        const Transform& t = transform();
        p.position = t.transformPoint(pos);
        p.velocity = t.transformDirection(dir) * speed;
    } else {
        p.position = pos;
        p.velocity = dir * speed;
    }
    p.color = Color32::from(startColor);
    p.size = randomised(r, startSize, sizeRandomness);
    // The lower bound keeps the age calculations in tintOf and sizeOf from dividing by zero.
    p.startLifetime = std::max(1e-4f, randomised(r, startLifetime, lifetimeRandomness));
    p.remainingLifetime = p.startLifetime;
    p.randomSeed = r.next();
    p.rotation = float(p.randomSeed % 360u);
    particles_.push_back(p);
}

void ParticleSystem::simulate(float dt) {
    if (paused_ || dt <= 0) return;

    // Age and move what is out first, so particles born this step start at their birth place.
    Vector3 g = Vector3{0, -kGravity * gravityModifier, 0} * dt;
    // Local velocities need gravity in the object's axes, so that it still pulls down in the world
    // when the object is rotated.
    if (simulationSpace == SimulationSpace::Local) g = transform().inverseTransformDirection(g);
    // Damping 0.5 over 0.1 s keeps 0.95 of the velocity. The clamp at 0 stops a long step from
    // reversing it.
    float keep = std::max(0.0f, 1.0f - damping * dt);
    for (Particle& p : particles_) {
        p.remainingLifetime -= dt;
        p.velocity += g;
        if (damping > 0) p.velocity *= keep;
        p.position += p.velocity * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.remainingLifetime <= 0; });

    if (!playing_) return;
    if (delayLeft_ > 0) {
        delayLeft_ -= dt;
        if (delayLeft_ > 0) return;
        // Only the time left after the delay emits: a delay of 0.1 and a step of 0.25 leave 0.15.
        dt = -delayLeft_;
        delayLeft_ = 0;
    }
    float cycle = std::max(duration, 1e-3f);
    float remaining = dt;
    // A long step is split at cycle ends: with duration 1 and looping, 2.5 s from time 0 runs as
    // 1, 1 and 0.5, so no cycle's bursts are skipped.
    while (remaining > 0 && playing_) {
        float step = std::min(remaining, cycle - time_);
        if (enableEmission && emissionRate > 0) {
            // The fraction carries over: at rate 10 and steps of 0.016 s each adds 0.16, so the
            // seventh reaches 1.12, emits one and keeps 0.12.
            emitCarry_ += emissionRate * step;
            int n = static_cast<int>(emitCarry_);
            emitCarry_ -= float(n);
            emit(n);
        }
        float end = time_ + step;
        // Bursts fire in list order and the index stops at the first one not yet due, so the list
        // must be sorted by time.
        if (enableEmission)
            for (; burstIndex_ < static_cast<int>(bursts.size()) && bursts[size_t(burstIndex_)].time <= end;
                 ++burstIndex_)
                emit(bursts[size_t(burstIndex_)].count);
        time_ = end;
        remaining -= step;
        // The small tolerance ends the cycle even if rounding leaves the time just short of it.
        if (time_ >= cycle - 1e-6f) {
            if (loop) {
                time_ = 0;
                burstIndex_ = 0;
            } else {
                time_ = cycle;
                playing_ = false;
            }
        }
    }
}

int ParticleSystem::getParticles(Particle* buffer, int size) const {
    int n = std::clamp(static_cast<int>(particles_.size()), 0, std::max(size, 0));
    std::copy_n(particles_.begin(), n, buffer);
    return n;
}

int ParticleSystem::getParticles(std::vector<Particle>& buffer) const {
    // The buffer only grows, so entries past the returned count are not live particles.
    if (buffer.size() < particles_.size()) buffer.resize(particles_.size());
    return getParticles(buffer.data(), static_cast<int>(buffer.size()));
}

void ParticleSystem::setParticles(const Particle* buffer, int count) {
    count = std::clamp(count, 0, maxParticles);
    particles_.assign(buffer, buffer + count);
}

Color ParticleSystem::tintOf(const Particle& p) const {
    Color c = p.color.toColor();
    if (!colorOverLifetime) return c;
    float age = 1.0f - std::clamp(p.remainingLifetime / p.startLifetime, 0.0f, 1.0f);
    // The tint multiplies the particle's own colour: with a quarter of its life left and endColor
    // alpha 0, alpha falls to a quarter.
    Color t = Color::lerp(Color::white(), endColor, age);
    return {c.r * t.r, c.g * t.g, c.b * t.b, c.a * t.a};
}

float ParticleSystem::sizeOf(const Particle& p) const {
    float age = 1.0f - std::clamp(p.remainingLifetime / p.startLifetime, 0.0f, 1.0f);
    // Size 2 with endSizeFactor 0.5 is drawn at 1.5 halfway through life; the stored size is
    // unchanged.
    return p.size * mathf::lerp(1.0f, endSizeFactor, age);
}

Vector3 ParticleSystem::worldPosition(const Particle& p) const {
    return simulationSpace == SimulationSpace::World ? p.position : transform().transformPoint(p.position);
}

}  // namespace engine
