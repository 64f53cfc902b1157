/*
 * Keeps named shader properties in two maps, one for colours and one for floats, and picks the
 * shader variant for a quality level. The name "_Color" bypasses the maps and goes to the public
 * color field, so both ways of setting it agree.
 */
#include "engine/render/material.h"

namespace engine {

void Material::setColor(std::string_view property, Color c) {
    if (property == "_Color") {
        color = c;
        return;
    }
    // The map's transparent comparator looks up a string_view directly; a std::string is built
    // only when a new key is inserted.
    auto it = colors_.find(property);
    if (it != colors_.end())
        it->second = c;
    else
        colors_.emplace(std::string(property), c);
}

Color Material::getColor(std::string_view property) const {
    if (property == "_Color") return color;
    auto it = colors_.find(property);
    // An absent colour reads black, as an unset shader property does.
    return it != colors_.end() ? it->second : Color::black();
}

void Material::setFloat(std::string_view property, float v) {
    auto it = floats_.find(property);
    if (it != floats_.end())
        it->second = v;
    else
        floats_.emplace(std::string(property), v);
}

float Material::getFloat(std::string_view property) const {
    auto it = floats_.find(property);
    return it != floats_.end() ? it->second : 0.0f;
}

bool Material::hasProperty(std::string_view property) const {
    return property == "_Color" || colors_.contains(property) || floats_.contains(property);
}

ShaderVariant Material::variant(int qualityLevel) const {
    if (shading == Shading::Unlit) return ShaderVariant::Unlit;
    // Level 0 and below give VertexLit, 1 and above Glossy; unlit materials ignore the level.
    return qualityLevel >= 1 ? ShaderVariant::Glossy : ShaderVariant::VertexLit;
}

}  // namespace engine
