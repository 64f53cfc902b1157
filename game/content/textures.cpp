/*
 * Paints pictures in code, pixel by pixel: stadium floors, the frames of a round gauge, and small
 * pictures such as stars, arrows and a spark. An integer hash drives the noise functions, which
 * give the floors their grain, while layering and polygon coverage helpers build the gauge, stars
 * and arrows. Floors and gauge frames are kept in static maps behind a mutex and go through the
 * pixel cache; the remaining painters make a new texture on each call. Gauge frames start without
 * pixels and share one deferred job that paints them all together.
 */
#include "game/content/textures.h"

#include <algorithm>
#include <array>
#include <map>
#include <mutex>
#include <cmath>
#include <memory>
#include <string>

#include "game/content/geometry.h"
#include "game/content/pixel_cache.h"

namespace game::content {

using engine::Color;
using engine::kPi;
using engine::Texture;

namespace {

// Equal inputs give equal bits, so noise is repeatable from run to run. Unsigned arithmetic wraps
// on overflow, which also makes negative coordinates well defined. Changing a constant here
// changes the noise in the floors, so kFloorVersion has to rise with it.
uint32_t hash(int x, int y, uint32_t seed) {
    uint32_t h = uint32_t(x) * 0x8da6b343u ^ uint32_t(y) * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    h ^= h >> 16;
    return h;
}

// In C++ a remainder keeps the sign of the dividend, hence the second step: for -1 with period 5,
// -1 + 5 gives 4. A period of 0 or less leaves the index alone, which means noise that does not
// repeat.
int wrap(int i, int period) { return period > 0 ? ((i % period) + period) % period : i; }
// Slope and curvature are both zero at 0 and 1, so neighbouring noise cells join without a visible
// crease.
float fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }
// The two edges must differ, because their difference is the divisor.
float smoothstep(float e0, float e1, float x) {
    float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}
float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

Color mix(Color a, Color b, float t) { return Color::lerp(a, b, t); }
// The result is opaque whatever the tint's alpha, and v above 1 is not clamped here.
Color shade(float v, Color tint = Color::white()) { return {tint.r * v, tint.g * v, tint.b * v, 1}; }
Color withAlpha(Color c, float a) { return {c.r, c.g, c.b, a}; }

// Porter-Duff "over" for painting layers onto a picture.
Color over(Color dst, Color src) {
    // Colours are stored without alpha multiplied in, so each is weighted by its share and divided
    // by the total. Half-opaque over half-opaque gives a = 0.75, made of two thirds source and one
    // third destination.
    float a = src.a + dst.a * (1 - src.a);
    // Two see-through layers would otherwise divide by zero.
    if (a <= 1e-6f) return Color::clear();
    auto ch = [&](float s, float d) { return (s * src.a + d * dst.a * (1 - src.a)) / a; };
    return {ch(src.r, dst.r), ch(src.g, dst.g), ch(src.b, dst.b), a};
}

TexturePtr make(int w, int h, const std::string& name, bool repeat = false) {
    auto t = std::make_shared<Texture>(w, h);
    t->name = name;
    t->repeat = repeat;
    return t;
}

// Calls f with the pixel's centre as a share of the picture, so a width of 4 samples u at 0.125,
// 0.375, 0.625 and 0.875 and never exactly at 0 or 1.
template <typename F>
void fill(Texture& t, F&& f) {
    for (int y = 0; y < t.height; ++y)
        for (int x = 0; x < t.width; ++x) t.set(x, y, f((float(x) + 0.5f) / float(t.width), (float(y) + 0.5f) / float(t.height)));
}

// Counts the edges that lie to the right of the point; an odd count means inside, whichever way
// the outline winds. An empty outline gives false, as the loop never runs.
bool insidePolygon(const Outline& poly, float x, float y) {
    bool in = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const auto& a = poly[i];
        const auto& b = poly[j];
        // Comparing both ends with the same strict test counts a shared corner once and skips
        // level edges, which would divide by zero.
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
}

// Share of a pixel covered by a polygon given in pixel coordinates (4 x 4 samples).
float coverage(const Outline& poly, int px, int py) {
    int hits = 0;
    for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx)
            if (insidePolygon(poly, float(px) + (float(sx) + 0.5f) / 4.0f, float(py) + (float(sy) + 0.5f) / 4.0f)) ++hits;
    return float(hits) / 16.0f;
}

// Outline helpers draw upwards on screen when their y grows, so flip into picture rows.
Outline toPixels(const Outline& o, float cx, float cy, float scale) {
    Outline r;
    for (const auto& p : o) r.push_back({cx + p.x * scale, cy - p.y * scale});
    return r;
}

}  // namespace

// Each corner of the cell gives the dot product of its gradient and the offset to the point, and
// the four are blended. At whole-number coordinates the result is therefore 0. A positive period
// makes the pattern repeat after that many cells.
float gradientNoise(float x, float y, uint32_t seed, int period) {
    int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    float fx = x - float(x0), fy = y - float(y0);
    // 256 evenly spread unit gradients, looked up instead of computed for every corner.
    static const std::array<engine::Vector2, 256> gradients = [] {
        std::array<engine::Vector2, 256> g;
        for (size_t i = 0; i < g.size(); ++i) {
            float a = 2 * kPi * float(i) / float(g.size());
            g[i] = {std::cos(a), std::sin(a)};
        }
        return g;
    }();
    auto corner = [&](int ix, int iy, float dx, float dy) {
        // The top eight bits give 0 to 255, exactly the table's range. Wrapping the corner index
        // makes the last cell share its far gradients with the first, so the edges match.
        const engine::Vector2& g = gradients[hash(wrap(ix, period), wrap(iy, period), seed) >> 24];
        return g.x * dx + g.y * dy;
    };
    float n00 = corner(x0, y0, fx, fy), n10 = corner(x0 + 1, y0, fx - 1, fy);
    float n01 = corner(x0, y0 + 1, fx, fy - 1), n11 = corner(x0 + 1, y0 + 1, fx - 1, fy - 1);
    float u = fade(fx), v = fade(fy);
    float n = (n00 + (n10 - n00) * u) + ((n01 + (n11 - n01) * u) - (n00 + (n10 - n00) * u)) * v;
    // With unit gradients the blend peaks at about 0.707, so the square root of 2 stretches it to
    // -1..1; the clamp catches rounding.
    return std::clamp(n * 1.41421356f, -1.0f, 1.0f);
}

float fractalNoise(float x, float y, uint32_t seed, int octaves, int period, float gain) {
    float sum = 0, amp = 1, norm = 0, freq = 1;
    for (int o = 0; o < std::max(octaves, 1); ++o) {
        // The period doubles with the frequency, so 16 becomes 32, then 64, and each octave still
        // closes at the same picture edge. The shifted seed keeps octaves from repeating one
        // another's pattern.
        sum += amp * gradientNoise(x * freq, y * freq, seed + uint32_t(o) * 101u, period > 0 ? period * int(freq) : 0);
        norm += amp;
        amp *= gain;
        freq *= 2;
    }
    // Dividing by the summed weights keeps the range at -1..1: with a gain of 0.5, four octaves
    // weigh 1.875 together.
    return sum / norm;
}

// Blends random corner values and returns 0..1, unlike the signed gradient noise. At whole-number
// coordinates it returns that corner's own value.
float valueNoise(float x, float y, uint32_t seed, int period) {
    int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    float fx = fade(x - float(x0)), fy = fade(y - float(y0));
    // The shift leaves 24 bits, whose largest value, 16777215, a float holds exactly.
    auto v = [&](int ix, int iy) { return float(hash(wrap(ix, period), wrap(iy, period), seed) >> 8) / 16777215.0f; };
    float a = v(x0, y0) + (v(x0 + 1, y0) - v(x0, y0)) * fx;
    float b = v(x0, y0 + 1) + (v(x0 + 1, y0 + 1) - v(x0, y0 + 1)) * fx;
    return a + (b - a) * fy;
}

TexturePtr gradientTexture(int w, int h, Color from, Color to, bool vertical) {
    auto t = make(w, h, "gradient");
    fill(*t, [&](float u, float v) { return mix(from, to, vertical ? v : u); });
    return t;
}

TexturePtr noiseTexture(int size, int cells, Color dark, Color light, uint32_t seed, int octaves) {
    auto t = make(size, size, "noise", true);
    fill(*t, [&](float u, float v) {
        // The cell count is both scale and period, so opposite edges meet when the texture
        // repeats.
        float n = fractalNoise(u * float(cells), v * float(cells), seed, octaves, cells);
        return mix(dark, light, 0.5f + 0.5f * n);
    });
    return t;
}

namespace {
void paintFloor(Texture& t, StadiumStyle style);
}  // namespace

// Returns one shared texture per style and size, so editing its pixels changes it for every
// holder. The lock stays held during the work, and other callers wait.
TexturePtr stadiumFloorTexture(StadiumStyle style, int size) {
    static std::mutex lock;
    static std::map<std::pair<int, int>, TexturePtr> cache;
    std::lock_guard guard(lock);
    TexturePtr& cached = cache[{int(style), size}];
    if (cached) return cached;
    auto t = make(size, size, "floor " + stadiumDisplayName(style));
    cached = t;
    // Raise the version whenever a floor below paints differently.
    constexpr uint32_t kFloorVersion = 1;
    // The key contains the style's number, so reordering StadiumStyle would make existing keys
    // mean other floors.
    cachedPixels(*t, "floor-" + std::to_string(int(style)) + "-" + std::to_string(size), kFloorVersion,
                 [&](Texture& pic) { paintFloor(pic, style); });
    return t;
}

namespace {

// The picture must be square, since one pixel size serves both axes. In centred units r is 1 at
// the middle of each side and about 1.41 in the corners; with the bowl's planar texture
// coordinates, r = 1 falls on the rim.
void paintFloor(Texture& t, StadiumStyle style) {
    const int size = t.width;
    const float px = 2.0f / float(size);  // one pixel in centred units
    auto ringLine = [&](float r, float spacing, float width) {
        // Distance to the nearest multiple of the spacing. For r = 0.43 and spacing 0.2, 2.15
        // rounds to 2 and d is 0.03. Zero is a multiple too, so the centre gets a dot.
        float d = std::fabs(r / spacing - std::round(r / spacing)) * spacing;
        return 1 - smoothstep(width * 0.5f, width * 0.5f + px, d);
    };
    fill(t, [&](float u, float v) -> Color {
        float x = u * 2 - 1, y = v * 2 - 1, r = std::sqrt(x * x + y * y), a = std::atan2(y, x);
        float grain = fractalNoise(u * 16, v * 16, 11, 4, 16);
        switch (style) {
        case StadiumStyle::Classic: {
            float base = 0.93f + 0.03f * grain - 0.12f * smoothstep(0.3f, 1.0f, r);
            // Taking the larger of ring and centre spot, not their sum, keeps overlaps from
            // darkening twice.
            float lines = std::max(ringLine(r, 0.2f, 0.012f), 1 - smoothstep(0.04f, 0.04f + px, r));
            return shade(base * (1 - 0.35f * lines));
        }
        case StadiumStyle::Deep: {
            float clouds = fractalNoise(u * 5, v * 5, 23, 5, 5);
            float base = 0.72f + 0.14f * clouds + 0.18f * (1 - smoothstep(0.0f, 0.7f, r));
            return shade(base * (1 - 0.25f * ringLine(r, 0.33f, 0.01f)), {0.9f, 0.95f, 1, 1});
        }
        case StadiumStyle::Terraced: {
            float sand = 0.85f + 0.07f * fractalNoise(u * 40, v * 40, 37, 3, 40);
            // The terraced bowl's flat middle ends at 2 of 7 units, r = 0.286, so the bands fade
            // in around the first step.
            float band = 0.06f * std::sin(r * 28) * smoothstep(0.25f, 0.35f, r);
            return shade(sand + band, {1, 0.97f, 0.9f, 1});
        }
        case StadiumStyle::Oval: {
            // Mown stripes across the long axis.
            float stripe = std::fmod(std::floor((x + 1) * 7), 2.0f) * 0.07f;
            float base = 0.86f + 0.05f * grain + stripe;
            return shade(base * (1 - 0.3f * ringLine(r, 0.45f, 0.014f)));
        }
        case StadiumStyle::Rotator: {
            // Three arms. The factor on the angle must be a whole number, or a seam would show
            // where atan2 jumps from pi to -pi.
            float spiral = 0.5f + 0.5f * std::sin(3 * a + r * 12);
            float base = 0.82f + 0.1f * spiral * smoothstep(0.28f, 0.4f, r) + 0.03f * grain;
            // The rings would repeat at 0.62 and 0.93; the r < 0.5 test keeps the one at 0.31,
            // close to the platform hole's edge at 2.2 / 7 = 0.314.
            float rim = ringLine(r, 0.31f, 0.02f) * (r < 0.5f ? 1.0f : 0.0f);
            return shade(base * (1 - 0.4f * rim));
        }
        case StadiumStyle::HexaComb: {
            // Ridged noise reads as light caught by ripples on the sea floor.
            float ridge = 1 - std::fabs(fractalNoise(u * 6, v * 6, 41, 4, 6));
            // The ridge is 1 where the noise crosses zero, and the sixth power thins it to fine
            // lines: 0.9 becomes 0.53, but 0.5 only 0.016.
            float caustic = std::pow(ridge, 6.0f);
            return shade(0.78f + 0.08f * grain + 0.2f * caustic, {0.92f, 1, 1, 1});
        }
        case StadiumStyle::Droid: {
            float gx = u * 10, gy = v * 10;
            float fx = gx - std::floor(gx), fy = gy - std::floor(gy);
            float seam = 1 - smoothstep(0.015f, 0.03f, std::min({fx, fy, 1 - fx, 1 - fy}));
            // Folding both coordinates at the panel's middle maps its four corners onto one, so a
            // single distance test draws four rivets.
            float rivet = 1 - smoothstep(0.04f, 0.06f, std::hypot(std::min(fx, 1 - fx) - 0.1f, std::min(fy, 1 - fy) - 0.1f));
            // Thirty times more cells down than across stretches the noise into long streaks along
            // u.
            float brushed = 0.05f * fractalNoise(u * 4, v * 120, 53, 2, 0);
            // Floored coordinates hit the noise lattice exactly, which gives each panel one even
            // tone.
            float panel = 0.04f * valueNoise(std::floor(gx), std::floor(gy), 59);
            return shade(0.8f + brushed + panel - 0.3f * seam + 0.15f * rivet);
        }
        case StadiumStyle::Cubes: {
            float gx = u * 12, gy = v * 12;
            int cx = int(std::floor(gx)), cy = int(std::floor(gy));
            float fx = gx - float(cx), fy = gy - float(cy);
            float edge = 1 - smoothstep(0.02f, 0.06f, std::min({fx, fy, 1 - fx, 1 - fy}));
            float check = ((cx + cy) & 1) ? 0.78f : 0.9f;
            return shade(check + 0.03f * grain + 0.1f * edge);
        }
        }
        return Color::white();
    });
}

}  // namespace

// Red at 0, yellow at 0.5, green at 1; 0.25 lies halfway between red and yellow.
Color gaugeColor(float fill) {
    const Color red{0.92f, 0.14f, 0.10f, 1}, yellow{0.98f, 0.84f, 0.12f, 1}, green{0.16f, 0.84f, 0.28f, 1};
    fill = clamp01(fill);
    return fill < 0.5f ? mix(red, yellow, fill * 2) : mix(yellow, green, (fill - 0.5f) * 2);
}

namespace {
void paintGauge(std::vector<TexturePtr>& frames, const std::vector<Texture*>& pictures, int size, uint32_t kGaugeVersion);
}  // namespace

// The returned reference stays valid because map entries do not move and none is erased here.
const std::vector<TexturePtr>& gaugeFrames(int size) {
    static std::mutex lock;
    static std::map<int, std::vector<TexturePtr>> cache;
    std::lock_guard guard(lock);
    std::vector<TexturePtr>& frames = cache[size];
    if (!frames.empty()) return frames;
    // All the frames cached on disk in one file. Raise the version whenever the painting below
    // changes.
    constexpr uint32_t kGaugeVersion = 1;
    frames.reserve(kGaugeFrames);
    // Painted (or read from the cache) when the first frame is drawn: headless runs never do.
    auto deferred = std::make_shared<engine::DeferredPixels>();
    // Plain pointers, because each texture holds the deferred job: owning pointers inside that job
    // would form a cycle and keep both alive. The static map owns the textures.
    std::vector<Texture*> pictures;
    for (int i = 0; i < kGaugeFrames; ++i) {
        auto t = std::make_shared<Texture>();
        t->width = t->height = size;
        t->name = "gauge " + std::to_string(i);
        t->repeat = false;
        t->deferred = deferred;
        frames.push_back(t);
        pictures.push_back(t.get());
    }
    deferred->make = [&frames, pictures, size] {
        // Four bytes per pixel; the buffers need their full size before any pixel is set.
        for (Texture* t : pictures) t->rgba.assign(size_t(size) * size_t(size) * 4, 255);
        paintGauge(frames, pictures, size, kGaugeVersion);
    };
    return frames;
}

namespace {
void paintGauge(std::vector<TexturePtr>& frames, const std::vector<Texture*>& pictures, int size, uint32_t kGaugeVersion) {
    cachedPictures(pictures, "gauge-" + std::to_string(size), kGaugeVersion, [&] {
        const float c = float(size) * 0.5f, outer = float(size) * 0.46f, inner = float(size) * 0.31f;
        // Everything but the lit arc and its colour is the same in every frame, so the geometry of
        // each pixel is worked out once; pixels away from the ring stay clear in every frame.
        struct Pixel {
            float r, a, band, gloss, rim;
            Color track, unlit;  // the track alone; the frame where the arc leaves the pixel dark
            bool blank;
        };
        std::vector<Pixel> pixels(size_t(size) * size_t(size));
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                Pixel& p = pixels[size_t(y) * size_t(size) + size_t(x)];
                float dx = float(x) + 0.5f - c, dy = float(y) + 0.5f - c;
                p.r = std::sqrt(dx * dx + dy * dy);
                // Two ramps, each one pixel wide, soften the ring's inner and outer edges; exactly
                // on an edge the band is 0.5.
                p.band = clamp01(p.r - inner + 0.5f) * clamp01(outer - p.r + 0.5f);
                // Angle from twelve o'clock, growing clockwise on screen.
                p.a = std::atan2(dx, -dy);
                if (p.a < 0) p.a += 2 * kPi;
                p.gloss = 0.75f + 0.35f * smoothstep(inner, outer, p.r);
                p.rim = clamp01(1 - std::fabs(p.r - outer) * 1.2f);  // thin dark outline
                p.track = over(Color::clear(), withAlpha(shade(0.18f), 0.6f * p.band));  // the empty track
                // No track, arc or outline: every layer is see-through, whatever the fill.
                p.blank = !(0.6f * p.band > 0) && !(p.band > 0) && !(0.8f * p.rim > 0);
                // An unlit arc layer has no alpha, so its colour drops out and the pixel is the same
                // in every frame that leaves it dark.
                p.unlit = over(over(p.track, withAlpha(shade(p.gloss, Color::white()), 0)),
                               withAlpha(shade(0.05f), 0.8f * p.rim));
            }
        }
        for (int i = 0; i < kGaugeFrames; ++i) {
            // Frames count down: frame 0 is full and frame 25 is three quarters full.
            const float fillShare = float(100 - i) / 100.0f;
            const float end = fillShare * 2 * kPi;
            const Color col = gaugeColor(fillShare);
            for (int y = 0; y < size; ++y) {
                for (int x = 0; x < size; ++x) {
                    const Pixel& p = pixels[size_t(y) * size_t(size) + size_t(x)];
                    if (p.blank) {
                        frames[size_t(i)]->set(x, y, Color::clear());
                        continue;
                    }
                    const float r = p.r, a = p.a;
                    float lit = 0;
                    // A full ring skips the ramps below, which would leave a faint seam at twelve
                    // o'clock where the arc's two ends meet.
                    if (fillShare >= 1) {
                        lit = 1;
                    } else if (fillShare > 0) {
                        // Angle times radius is a length in pixels, so both arc ends fade over one
                        // pixel at any radius. At r = 40, a pixel 0.01 radians past the end is 0.4
                        // pixels out and lit by 0.1.
                        lit = clamp01(0.5f + (end - a) * r) * clamp01(0.5f + a * r);
                    }
                    if (!(p.band * lit > 0)) {
                        frames[size_t(i)]->set(x, y, p.unlit);
                        continue;
                    }
                    Color px = p.track;
                    px = over(px, withAlpha(shade(p.gloss, col), p.band * lit));
                    px = over(px, withAlpha(shade(0.05f), 0.8f * p.rim));
                    frames[size_t(i)]->set(x, y, px);
                }
            }
        }
    });
}
}  // namespace

TexturePtr starTexture(bool filled, int size) {
    auto t = make(size, size, filled ? "star filled" : "star empty");
    const float s = float(size);
    // Both stars share a centre, placed slightly below the middle, so the larger minus the smaller
    // leaves an even border.
    Outline outerStar = toPixels(star({0, 0}, 0.47f, 0.2f, 5, 90), s * 0.5f, s * 0.53f, s);
    Outline innerStar = toPixels(star({0, 0}, 0.37f, 0.155f, 5, 90), s * 0.5f, s * 0.53f, s);
    const Color gold{1.0f, 0.82f, 0.18f, 1}, deep{0.85f, 0.5f, 0.05f, 1};
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float all = coverage(outerStar, x, y), in = coverage(innerStar, x, y);
            // Coverage comes from samples, so the difference is kept from going below zero.
            float edge = std::max(all - in, 0.0f);
            Color px = Color::clear();
            if (filled) {
                px = over(px, withAlpha(mix(gold, deep, float(y) / s), in));
                px = over(px, withAlpha(shade(0.35f, deep), edge));
            } else {
                px = over(px, withAlpha(shade(0.2f), 0.35f * in));
                px = over(px, withAlpha(shade(0.75f), edge));
            }
            t->set(x, y, px);
        }
    }
    return t;
}

TexturePtr arrowTexture(bool pointsRight, int size) {
    auto t = make(size, size, pointsRight ? "arrow right" : "arrow left");
    const float s = float(size);
    // A dart: a head with a notched back, pointing right; mirrored for left.
    Outline dart{{0.18f, 0.12f}, {0.88f, 0.5f}, {0.18f, 0.88f}, {0.36f, 0.5f}};
    Outline inset{{0.26f, 0.24f}, {0.76f, 0.5f}, {0.26f, 0.76f}, {0.42f, 0.5f}};
    // Takes the outline by value and edits the copy. Mirroring reverses its winding, which the
    // odd-even inside test does not mind.
    auto px = [&](Outline o) {
        for (auto& p : o) p = {(pointsRight ? p.x : 1 - p.x) * s, p.y * s};
        return o;
    };
    Outline a = px(dart), b = px(inset);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float all = coverage(a, x, y), in = coverage(b, x, y);
            Color c = Color::clear();
            // The dark dart goes down first; the light inset covers its middle and leaves a dark
            // border.
            c = over(c, withAlpha(shade(0.15f), all));
            c = over(c, withAlpha(mix(Color::white(), shade(0.78f), float(y) / s), in));
            t->set(x, y, c);
        }
    }
    return t;
}

TexturePtr vignetteTexture(int size) {
    auto t = make(size, size, "vignette");
    fill(*t, [](float u, float v) {
        // Dividing by the square root of 2 puts r = 1 in the corners. The middle of a side is at
        // 0.707 and gets an alpha of about 0.38, against 0.85 at the corners.
        float x = u * 2 - 1, y = v * 2 - 1, r = std::sqrt(x * x + y * y) / std::sqrt(2.0f);
        return Color{0, 0, 0, 0.85f * smoothstep(0.45f, 1.0f, r)};
    });
    return t;
}

TexturePtr sparkTexture(int size) {
    auto t = make(size, size, "spark");
    fill(*t, [](float u, float v) {
        float x = u * 2 - 1, y = v * 2 - 1, r2 = x * x + y * y;
        float glow = std::exp(-r2 * 6.0f);
        // Each product is a streak, thin across one axis and long along the other; together they
        // make a cross.
        float glint = std::exp(-std::fabs(x) * 30) * std::exp(-std::fabs(y) * 3) +
                      std::exp(-std::fabs(y) * 30) * std::exp(-std::fabs(x) * 3);
        // The last factor reaches zero at the inscribed circle, so the glow never shows the
        // square's edges.
        float a = clamp01(glow + 0.35f * glint) * (1 - smoothstep(0.9f, 1.0f, std::sqrt(r2)));
        return Color{1, 1, 1, a};
    });
    return t;
}

// The width must be at least the height, since the clamp below needs its lower bound not to exceed
// its upper. The alpha of c is ignored; the bar's shape sets it.
TexturePtr energyBarTexture(Color c, int w, int h) {
    auto t = make(w, h, "energy bar");
    const float radius = float(h) * 0.5f;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            float fx = float(x) + 0.5f, fy = float(y) + 0.5f;
            // Distance outside the rounded bar (a capsule), for a smooth edge.
            float cx = std::clamp(fx, radius, float(w) - radius);
            // Measured from the nearest point on the bar's centre line. Drawing the capsule one
            // pixel smaller leaves room for the soft edge inside the picture.
            float d = std::hypot(fx - cx, fy - radius) - (radius - 1);
            float alpha = clamp01(0.5f - d);
            float v = fy / float(h);
            // Runs from 1.5 at the top to 0.7 at the bottom, so bright channels can pass 1 and are
            // clamped below.
            float gloss = 1.15f - 0.45f * v + 0.35f * (1 - smoothstep(0.0f, 0.35f, v));
            // Diagonal stripes: x + y repeats every 16 pixels, and the first 8 are lighter.
            float stripes = 0.06f * (std::fmod(fx + fy, 16.0f) < 8 ? 1.0f : 0.0f);
            Color col{clamp01(c.r * gloss + stripes), clamp01(c.g * gloss + stripes), clamp01(c.b * gloss + stripes), alpha};
            t->set(x, y, col);
        }
    }
    return t;
}

}  // namespace game::content
