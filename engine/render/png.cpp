/*
 * Checks a picture's dimensions and buffer length, then hands it to stb_image_write as tightly
 * packed four-channel rows.
 */
#include <string>

#include "engine/render/renderer.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

namespace engine {

bool writePng(const Texture& image, const std::string& path) {
    // The size_t casts come before the multiplication, so large dimensions do not overflow int.
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() < size_t(image.width) * size_t(image.height) * 4)
        return false;
    return stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4) != 0;
}

}  // namespace engine
