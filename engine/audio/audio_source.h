#pragma once
// A sound source on an object: plays its clip (and one-shot clips) at the object's position.
//
// The fields are read every frame by the world's Audio module, so changing volume, pitch, loop or
// spatialBlend while a clip plays takes effect on the next frame. A source makes sound only in a
// world that has an engine::Audio module; without one it stays silent and never reports playing.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/clip.h"
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

namespace audio_detail {
struct Core;
}

class AudioSource : public Component {
public:
    AudioSource() = default;
    ~AudioSource() override;

    AudioClipPtr clip;
    float volume = 1.0f;       // 0..1
    float pitch = 1.0f;        // playback speed; 2 is an octave up. Clamped to [0.01, 4].
    bool loop = false;
    bool mute = false;
    // As in the engine the game was designed for, a source plays its clip when it is enabled (on
    // creation, and again each time it is re-enabled) unless this is turned off.
    bool playOnAwake = true;
    // 0: heard as is, without position (interface sounds, music); 1: placed in the world, panned
    // and attenuated from the listener. Values in between mix the two.
    float spatialBlend = 0.0f;
    // Full volume up to minDistance metres, then falling as minDistance / distance, held from
    // maxDistance on.
    float minDistance = 1.0f;
    float maxDistance = 500.0f;

    // Starts the clip from its beginning (restarting it if it already plays). Does nothing without
    // a clip, without an Audio module, or while this source is disabled or its object inactive.
    void play();
    // Stops the clip and every one-shot of this source.
    void stop();
    void pause();
    void unPause();
    // True while the clip plays (not while paused, not for one-shots).
    bool isPlaying() const;
    bool isPaused() const;
    // Plays another clip once over whatever this source plays, at volume * volumeScale, with this
    // source's pitch and placement. It does not replace the clip and does not loop.
    void playOneShot(AudioClipPtr oneShot, float volumeScale = 1.0f);
    // Playback position in seconds of the clip; 0 when not playing.
    float time() const;
    void setTime(float seconds);

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    void inspect(Inspector& in) const override;

private:
    friend class Audio;
    friend struct audio_detail::Core;
    friend AudioSource* playClipAtPoint(AudioClipPtr, Vector3, float);
    std::shared_ptr<audio_detail::Core> core() const;
    void release();

    mutable std::weak_ptr<audio_detail::Core> core_;
    uint32_t voice_ = 0;            // the clip's voice; 0 when none
    bool removeWhenDone_ = false;   // a temporary object made by playClipAtPoint
};

// Plays a clip once at a point in the world: makes an object "One shot audio" with a fully
// placed source there, which removes itself when the clip has finished. Returns the source, or
// nullptr without a clip or a current world.
AudioSource* playClipAtPoint(AudioClipPtr clip, Vector3 position, float volume = 1.0f);

}  // namespace engine
