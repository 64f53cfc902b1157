#pragma once
// Generated pictures kept on disk between runs, so a start does not paint them again. Files live
// under $XDG_CACHE_HOME/korvalin/ (or ~/.cache/korvalin/), one per picture, named by the caller's
// key and its generator's version: bump the version whenever the painting code changes what it
// makes. A missing, short or damaged file (each carries a checksum) is painted afresh and written
// back; a cache folder that cannot be written only costs the time.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/render/texture.h"

namespace game::content {

// Fills `into` (already sized) from the cache file for `key` at `version`, or runs `paint` on it
// and stores the result.
void cachedPixels(engine::Texture& into, const std::string& key, uint32_t version,
                  const std::function<void(engine::Texture&)>& paint);

// The same for several pictures of one size kept in one file: `paint` paints them all.
void cachedPictures(const std::vector<engine::Texture*>& pictures, const std::string& key, uint32_t version,
                    const std::function<void()>& paint);

// The folder the cache uses, or empty when there is none (no home folder).
std::string pixelCacheFolder();

}  // namespace game::content
