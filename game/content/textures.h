#pragma once
// Generated pictures: noise, gradients, stadium floors, the spin gauge, rating stars, selector
// arrows, the vignette, sparks and the energy bar. All are RGBA, top row first, built the same
// way on every run.
#include <cstdint>
#include <vector>

#include "engine/render/texture.h"
#include "game/content/stadiums.h"

namespace game::content {

using engine::TexturePtr;

// Smooth gradient noise in [-1, 1] (zero on the lattice points). With `period` > 0 it repeats
// every `period` units on both axes, so textures made from it tile without seams.
float gradientNoise(float x, float y, uint32_t seed, int period = 0);
// Several octaves of gradient noise, each at twice the frequency and `gain` times the strength;
// roughly in [-1, 1].
float fractalNoise(float x, float y, uint32_t seed, int octaves = 4, int period = 0, float gain = 0.5f);
// Value noise in [0, 1]: smoothly blended random lattice values.
float valueNoise(float x, float y, uint32_t seed, int period = 0);

TexturePtr gradientTexture(int width, int height, engine::Color from, engine::Color to, bool vertical = true);
// Tileable fractal noise between two colours; `cells` lattice cells across the picture.
TexturePtr noiseTexture(int size, int cells, engine::Color dark, engine::Color light, uint32_t seed, int octaves = 4);

// The floor picture of a stadium, meant to be tinted by the bowl's material colour (mostly light
// tones, with the pattern that gives the stadium its character). Mapped from above across the
// whole bowl. Built once per style and size, then shared.
TexturePtr stadiumFloorTexture(StadiumStyle style, int size = 512);

// The spin gauge: 101 pictures, index 0 a full ring and index 100 an empty one; each step empties
// one hundredth of the ring, and the colour runs from green (full) through yellow to red.
// Built once per size and shared (like the floors): treat the pictures as read-only.
inline constexpr int kGaugeFrames = 101;
const std::vector<TexturePtr>& gaugeFrames(int size = 128);
// The colour the gauge shows at a given fill (1 full, 0 empty).
engine::Color gaugeColor(float fill);

TexturePtr starTexture(bool filled, int size = 64);
TexturePtr arrowTexture(bool pointsRight, int size = 64);
// Black with alpha rising towards the edges, drawn over the whole screen.
TexturePtr vignetteTexture(int size = 256);
// A soft round white dot with a faint cross glint, for additive particles.
TexturePtr sparkTexture(int size = 64);
// A glossy horizontal bar in the given colour with rounded ends.
TexturePtr energyBarTexture(engine::Color color, int width = 256, int height = 32);

}  // namespace game::content
