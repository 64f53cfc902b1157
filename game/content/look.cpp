/*
 * Copies a SurfaceLook into a new engine material, setting the properties beyond the base colour
 * by their shader names.
 */
#include "game/content/look.h"

namespace game::content {

engine::MaterialPtr makeMaterial(const SurfaceLook& look, engine::TexturePtr texture) {
    auto mat = engine::makeMaterial(look.color);
    mat->setColor("_SpecColor", look.specularColor);
    mat->setFloat("_Shininess", look.shininess);
    mat->setFloat("_Reflectivity", look.reflectivity);
    mat->mainTexture = std::move(texture);
    return mat;
}

}  // namespace game::content
