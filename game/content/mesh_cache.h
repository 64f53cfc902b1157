#pragma once
// Generated meshes kept on disk between runs, so a start does not build them again: one file per
// mesh under the cache folder, named by the caller's key and its generator's version (bump the
// version whenever the building code changes what it makes). A missing, short or damaged file
// (each carries a checksum) is built afresh and written back.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/render/mesh.h"

namespace game::content {

engine::MeshPtr cachedMesh(const std::string& key, uint32_t version, const std::function<engine::MeshPtr()>& build);

}  // namespace game::content
