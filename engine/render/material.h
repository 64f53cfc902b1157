#pragma once
// Surface description shared by renderers: colours, named properties, a main texture and the
// shader family. The quality level picks the variant of the family at draw time, so scenes set a
// material once and the options screen can switch between the glossy and the plain look live.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "engine/render/texture.h"

namespace engine {

enum class Shading {
    Lit,    // glossy reflective at high quality, plain vertex-lit at low quality
    Unlit,  // colour times texture, no light
};

enum class Blend { Opaque, Alpha, Additive };

// What the renderer actually runs for a material at a quality level.
enum class ShaderVariant { Glossy, VertexLit, Unlit };

class Material {
public:
    Material() = default;
    explicit Material(Color c) : color(c) {}

    std::string name;
    Color color = Color::white();
    TexturePtr mainTexture;
    Vector2 textureScale{1, 1};
    Vector2 textureOffset{0, 0};
    Shading shading = Shading::Lit;
    Blend blend = Blend::Opaque;
    // Drawn after everything opaque when higher; transparent materials sort back to front.
    int renderQueue = 2000;

    // Well-known properties: "_Color" is `color`, "_SpecColor" the highlight colour,
    // "_Shininess" the highlight tightness (0..1), "_Reflectivity" how much of the surroundings
    // a glossy surface mirrors (0..1), "_EmissionColor" light the surface gives off itself.
    void setColor(std::string_view property, Color c);
    Color getColor(std::string_view property) const;
    void setFloat(std::string_view property, float v);
    float getFloat(std::string_view property) const;
    bool hasProperty(std::string_view property) const;

    Color specColor() const { return getColor("_SpecColor"); }
    float shininess() const { return getFloat("_Shininess"); }
    float reflectivity() const { return getFloat("_Reflectivity"); }
    Color emission() const { return getColor("_EmissionColor"); }

    ShaderVariant variant(int qualityLevel) const;
    bool transparent() const { return blend != Blend::Opaque; }

private:
    std::map<std::string, Color, std::less<>> colors_{{"_SpecColor", Color(0.5f, 0.5f, 0.5f, 1)},
                                                      {"_EmissionColor", Color(0, 0, 0, 1)}};
    std::map<std::string, float, std::less<>> floats_{{"_Shininess", 0.6f}, {"_Reflectivity", 0.35f}};
};
using MaterialPtr = std::shared_ptr<Material>;

inline MaterialPtr makeMaterial(Color c = Color::white()) { return std::make_shared<Material>(c); }

}  // namespace engine
