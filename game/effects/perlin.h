#pragma once
// Ken Perlin's improved gradient noise (the 2002 reference algorithm): smooth, repeatable noise
// that is zero on every integer lattice point. The lightning bolt bends with the 3D noise; the
// charge of the shock-wave attack shakes the camera with the 2D noise in 0..1.
namespace game::effects {

class PerlinNoise {
public:
    // Built on the reference permutation, so every generator gives the same values.
    PerlinNoise();

    // About -1 .. 1; repeats every 256 units on each axis.
    float noise(float x, float y, float z) const;
    float noise(float x, float y) const { return noise(x, y, 0.0f); }

private:
    int p_[512];
};

// The 2D noise remapped into 0 .. 1 (0.5 on the lattice points), from a shared generator.
float perlin01(float x, float y);

}  // namespace game::effects
