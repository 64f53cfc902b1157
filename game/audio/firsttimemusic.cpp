#include "game/audio/firsttimemusic.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/core/inspector.h"
#include "engine/core/world.h"
#include "engine/store/store.h"
#include "game/state/keys.h"

namespace game {

namespace {
// A stored count times two, kept inside the int range whatever an earlier run stored.
int doubled(int32_t v) {
    int64_t d = int64_t{v} * 2;
    return static_cast<int>(std::clamp<int64_t>(d, std::numeric_limits<int>::min(),
                                                std::numeric_limits<int>::max()));
}

int reduced(int pixels, float lo) {
    return static_cast<int>(std::clamp(static_cast<float>(pixels) / 1.5f, lo, 10000.0f));
}

void defaultInt(engine::Store& s, const std::string& key, int32_t v) {
    if (!s.hasKey(key)) s.setInt(key, v);
}
}  // namespace

void firsttimemusic::start() {
    engine::Store& s = engine::store();
    engine::Device& device = world().device();
    using namespace keys;

    // Graphics quality: the player's choice, else high on anything with more than one core.
    if (s.hasKey(kHQGraphics)) {
        device.qualityLevel = s.getInt(kHQGraphics);
    } else if (device.processorCount > 1) {
        device.qualityLevel = 1;
        s.setInt(kHQGraphics, 1);
    }
    // The reduced resolution lasts one run.
    if (s.hasKey(kLowRes)) s.deleteKey(kLowRes);
    device.antiAliasing = doubled(s.getInt(kMSAA));
    // Read before this run overwrites them below.
    if (s.hasKey(kWidth) && s.hasKey(kHeight)) {
        w = s.getInt(kWidth);
        h = s.getInt(kHeight);
        device.fullWidth = w;
        device.fullHeight = h;
    }
    device.keepAwake = true;

    if (!s.hasKey(kMusicVolume)) s.setFloat(kMusicVolume, 0.7f);
    defaultInt(s, kTrails, 1);
    defaultInt(s, kVibration, 0);
    defaultInt(s, kHQGraphics, 1);
    defaultInt(s, kAutoCalibrate, 1);

    s.setInt(kWidth, device.screenWidth);
    s.setInt(kHeight, device.screenHeight);
    s.setInt(kWidthLow, reduced(device.screenWidth, 300.0f));
    s.setInt(kHeightLow, reduced(device.screenHeight, 200.0f));

    defaultInt(s, kAttackState, 1);
    defaultInt(s, kBaseState, 1);
    defaultInt(s, kDiskState, 1);
    defaultInt(s, kChipState, 1);

    s.setInt(kArcade, 1);

    defaultInt(s, k32Bit, 1);
    s.setInt(kVignetting, 1);
    if (!s.hasKey(kSelectedTop)) s.setString(kSelectedTop, "Top1");

    // Tops granted by an earlier version.
    for (int n = 4; n <= 11; ++n)
        if (s.hasKey(beyKey(n))) s.setInt(topKey(n), 1);

    // Per-model ownership of an earlier version, for the families that had it.
    for (int n = 4; n <= 11; ++n)
        for (PartKind kind : {PartKind::Attack, PartKind::Base, PartKind::Chip})
            if (s.getInt(legacyPartKey(kind, n)) == 1) s.setInt(partKey(kind, n), 1);

    if (!s.hasKey(kSensitivity)) s.setFloat(kSensitivity, 1.0f);

    s.save();
}

void firsttimemusic::inspect(engine::Inspector& in) const {
    in.field("w", w);
    in.field("h", h);
}

}  // namespace game
