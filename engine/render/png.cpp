#include <string>

#include "engine/core/files.h"
#include "engine/render/renderer.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

namespace engine {

bool writePng(const Texture& image, const std::string& path) {
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() < size_t(image.width) * size_t(image.height) * 4)
        return false;
    int size = 0;
    unsigned char* png = stbi_write_png_to_mem(image.rgba.data(), image.width * 4, image.width, image.height, 4, &size);
    if (!png) return false;
    // Whole or not at all: a full disk must not leave half a picture reported as written.
    const bool ok = writeFileAtomically(path, std::string_view(reinterpret_cast<const char*>(png), size_t(size)));
    STBIW_FREE(png);
    return ok;
}

}  // namespace engine
