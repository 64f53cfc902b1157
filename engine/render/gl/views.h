#pragma once
#include <vector>

#include "engine/render/gl/backend.h"

namespace engine::gl {

// The views of the world's cameras, in drawing order, for a framebuffer of the given size.
std::vector<View> collectViews(World& w, int width, int height);

}  // namespace engine::gl
