// The mixer behind engine::Audio. OpenAL Soft mixes through a loopback device, which renders only
// when asked: from the SDL audio callback when a sound card is open, otherwise from the module's
// frame hook. Every OpenAL call and the sample history sit behind one mutex, so the callback
// thread and the main thread never see a half-applied frame.
//
// Without a sound card nobody hears the mix, and it is made only while something reads it (the
// spectrum, the output data). Where every source stands is kept by the module's own play heads,
// which step through the clips exactly as OpenAL Soft's mixer does (a 12-bit fraction, the step
// rounded from pitch times the clip's rate over the mix rate), so sources end, loops wrap and
// positions read the same whether the frame is mixed or not.
#include "engine/audio/audio.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <future>
#include <limits>
#include <mutex>
#include <string>
#include <unordered_map>

#include "engine/audio/limiter.h"
#include "engine/core/inspector.h"
#include "engine/core/log.h"

namespace engine {
namespace audio_detail {

// The weak pointer lets the cache notice that a clip has died without keeping it alive. Each
// buffer is made by buffer() on first need, and 0 means not made yet.
struct ClipBuffers {
    std::weak_ptr<const AudioClip> clip;
    ALuint mono = 0;    // for placed playback: the clip itself, or its stereo channels averaged
    ALuint stereo = 0;  // for unplaced playback: the clip itself, or its mono channel on both sides
};

// What was last handed to OpenAL for one source of a voice. Setting a property, even to the value
// it has, makes the mixer work out the source's panning again, so unchanged values are not sent.
struct SentParams {
    static constexpr float kNone = std::numeric_limits<float>::quiet_NaN();  // equal to nothing
    float gain = kNone, pitch = kNone, referenceDistance = kNone, maxDistance = kNone;
    // Neither AL_TRUE nor AL_FALSE, so the first apply() sends the looping flag as well.
    ALint looping = -1;
    Vector3 position{kNone, kNone, kNone};
};

// One OpenAL source's place in its clip, as the mixer would have it after the frames mixed so far.
struct Playhead {
    static constexpr int kFracBits = 12;
    enum class State { Initial, Playing, Paused, Stopped };
    State state = State::Initial;
    uint64_t pos = 0;      // frames << kFracBits | fraction
    int64_t pending = -1;  // an offset set while not playing, taken up by the next play

    void play() {
        if (state == State::Paused) {
            state = State::Playing;
            return;
        }
        pos = uint64_t(std::max<int64_t>(pending, 0)) << kFracBits;
        pending = -1;
        state = State::Playing;
    }
    void pause() {
        if (state == State::Playing) state = State::Paused;
    }
    void setOffset(int64_t frame) {
        if (state == State::Playing || state == State::Paused) pos = uint64_t(frame) << kFracBits;
        else pending = frame;
    }
    int64_t frame() const { return int64_t(pos >> kFracBits); }
    void advance(uint64_t step, uint64_t frames, uint64_t length, bool loop) {
        if (state != State::Playing) return;
        pos += step * frames;
        if (frame() < int64_t(length)) return;
        if (loop && length > 0) {
            pos = ((pos >> kFracBits) % length) << kFracBits | (pos & ((1u << kFracBits) - 1));
        } else {
            state = State::Stopped;
            pos = 0;
        }
    }
    ALint alState() const {
        switch (state) {
            case State::Initial: return AL_INITIAL;
            case State::Playing: return AL_PLAYING;
            case State::Paused: return AL_PAUSED;
            case State::Stopped: return AL_STOPPED;
        }
        return AL_STOPPED;
    }
};

struct Voice {
    uint32_t id = 0;
    AudioSource* owner = nullptr;  // main thread only; the source releases its voices on destruction
    AudioClipPtr clip;
    ALuint flat = 0;    // unplaced part (spatialBlend < 1)
    ALuint placed = 0;  // placed part (spatialBlend > 0)
    float volumeScale = 1;
    bool oneShot = false;
    SentParams flatSent, placedSent;
    Playhead flatHead, placedHead;
    float pitch = 1;  // as last applied: what the mixer steps with
    bool looping = false;
    const Playhead& head() const { return flat ? flatHead : placedHead; }
};

struct Core {
    Audio::Options options;
    mutable std::mutex mutex;
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
    SDL_AudioDeviceID sdlDevice = 0;
    bool sdlAudioInit = false;

    float master = 1;
    // A ring of interleaved stereo frames, two floats each. It starts as zeros, so reading before
    // anything was mixed gives silence.
    std::vector<float> history = std::vector<float>(size_t(Audio::kHistoryFrames) * 2, 0.0f);
    size_t historyPos = 0;  // frame index of the next write
    uint64_t framesMixed = 0;
    // Receives mixes whose samples the caller does not want; they still have to be rendered to
    // move the sources on and fill the history.
    std::vector<float> scratch;
    // The fraction of a frame left over between render() calls when there is no sound card.
    double pendingFrames = 0;
    std::unique_ptr<Limiter> limiter;  // made with the context, at the mix rate

    std::unordered_map<const AudioClip*, ClipBuffers> buffers;
    std::vector<Voice> voices;
    // Voice id 0 means "no voice" in AudioSource::voice_, so this counter never hands it out.
    uint32_t nextVoice = 1;
    std::vector<Ref<AudioSource>> temporaries;  // made by playClipAtPoint
    uint64_t hookCount = 0;
    bool warnedSources = false;

    // No sound card: the play heads say where sources are, and the mix is made only for readers.
    bool clocked = true;
    int readers = 0;          // registered readers of the mix
    uint64_t readHold = 0;    // frames still mixed after a read by someone not registered
    bool mixing = true;       // this frame's audio is mixed
    bool inSync = true;       // OpenAL's sources stand where the play heads do, with every property sent
    void (*sourcedSOFT)(ALuint, ALenum, ALdouble) = nullptr;

    // The pose from the latest render(). A source started between two frames is placed against it
    // until the next render().
    Vector3 listenerPosition;
    Quaternion listenerRotation;

    SpectrumAnalyzer analyzer;  // main thread only
    std::vector<float> window;  // main thread only

    ~Core() {
        if (opening.valid()) opening.wait();
        close();
    }

    // The mixer (OpenAL's loopback device and context) is made on a thread of its own while the
    // game starts, and waited for by the first thing that needs it; the sound card is opened then,
    // on the thread that asks (SDL wants its subsystems started from one thread).
    std::future<bool> opening;
    std::once_flag openOnce;
    std::atomic<bool> opened{false};
    void awaitOpen() {
        if (opened.load(std::memory_order_acquire)) return;
        std::call_once(openOnce, [this] {
            const bool mixer = opening.valid() ? opening.get() : openMixer();
            if (mixer) openDevice();
            else close();
            opened.store(true, std::memory_order_release);
        });
    }
    bool openMixer();
    void openDevice();
    void close();
    void makeCurrent() const {
        if (context && alcGetCurrentContext() != context) alcMakeContextCurrent(context);
    }

    // ---- everything below needs the mutex held and the context current ----
    ClipBuffers& buffersFor(const AudioClipPtr& clip);
    ALuint buffer(const AudioClipPtr& clip, bool stereo);
    ALuint makeSource(const AudioClipPtr& clip, bool stereo);
    Voice* find(uint32_t id) {
        for (auto& v : voices)
            if (v.id == id) return &v;
        return nullptr;
    }
    uint32_t startVoice(AudioSource& owner, AudioClipPtr clip, float volumeScale, bool oneShot);
    void apply(Voice& v);
    ALint state(const Voice& v) const;
    bool sending() const { return !clocked || mixing; }
    bool wantsMix() const { return readers > 0 || readHold > 0; }
    uint64_t stepOf(const Voice& v) const;
    void advanceHeads(int frames);
    void resync();
    void frameAudio(int frames, bool mix, std::vector<float>* into);
    void deleteSources(Voice& v);
    void releaseVoice(uint32_t id);
    void releaseOwner(const AudioSource* owner);
    void mixLocked(int frames, std::vector<float>* into);
    void renderInto(float* out, int frames);
    void sweepBuffers();
    Vector3 toListener(Vector3 world) const {
        Vector3 rel = listenerRotation.inverse() * (world - listenerPosition);
        return {rel.x, rel.y, -rel.z};  // OpenAL is right-handed with -Z ahead; we look along +Z
    }
};

namespace {
// A stereo float frame is 8 bytes, so a len of 8192 asks for 1024 frames. The context need not be
// made current here, because rendering takes the device as an argument.
void SDLCALL deviceCallback(void* user, Uint8* stream, int len) {
    auto* core = static_cast<Core*>(user);
    std::lock_guard lock(core->mutex);
    core->renderInto(reinterpret_cast<float*>(stream), len / int(2 * sizeof(float)));
}

struct Locked {
    std::unique_lock<std::mutex> lock;
    explicit Locked(Core& c) : lock((c.awaitOpen(), c.mutex)) { c.makeCurrent(); }
};

// The mutex, once the mixer is open.
struct Guard {
    std::lock_guard<std::mutex> lock;
    explicit Guard(Core& c) : lock((c.awaitOpen(), c.mutex)) {}
};

// NaN and both infinities give 0, so a broken value turns into silence rather than full volume.
float clamp01(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }
}  // namespace

bool Core::openMixer() {
    auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    renderSamples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    sourcedSOFT = reinterpret_cast<void (*)(ALuint, ALenum, ALdouble)>(alGetProcAddress("alSourcedSOFT"));
    if (!openLoopback || !renderSamples) {
        log::error("audio: OpenAL has no loopback device; sound is off");
        return false;
    }
    device = openLoopback(nullptr);
    if (!device) {
        log::error("audio: could not open the OpenAL loopback device; sound is off");
        return false;
    }
    const ALCint attrs[] = {ALC_FREQUENCY, options.sampleRate,
                            ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT,
                            ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                            ALC_HRTF_SOFT, ALC_FALSE,
                            // Our own limiter follows the mix (limiter.h); OpenAL Soft's costs
                            // several exponentials per sample, twice what all the voices cost.
                            ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE,
                            ALC_MONO_SOURCES, 192,
                            ALC_STEREO_SOURCES, 64,
                            0};
    context = alcCreateContext(device, attrs);
    if (!context) {
        log::error("audio: could not create the OpenAL context; sound is off");
        alcCloseDevice(device);
        device = nullptr;
        return false;
    }
    limiter = std::make_unique<Limiter>(options.sampleRate, 2);
    makeCurrent();
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    alDopplerFactor(0.0f);
    alListenerf(AL_GAIN, master);
    const ALfloat orientation[] = {0, 0, -1, 0, 1, 0};
    alListener3f(AL_POSITION, 0, 0, 0);
    alListenerfv(AL_ORIENTATION, orientation);
    return true;
}

void Core::openDevice() {
    if (options.useDevice) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            log::warn(std::string("audio: no sound device (") + SDL_GetError() + "); mixing without output");
        } else {
            sdlAudioInit = true;
            SDL_AudioSpec want{};
            SDL_AudioSpec have{};
            want.freq = options.sampleRate;
            want.format = AUDIO_F32SYS;
            want.channels = 2;
            want.samples = Uint16(std::clamp(options.deviceBufferFrames, 64, 8192));
            want.callback = deviceCallback;
            want.userdata = this;
            // No changes allowed: SDL converts to whatever the card wants.
            sdlDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
            if (!sdlDevice) {
                log::warn(std::string("audio: could not open the sound device (") + SDL_GetError() +
                          "); mixing without output");
                SDL_QuitSubSystem(SDL_INIT_AUDIO);
                sdlAudioInit = false;
            } else {
                SDL_PauseAudioDevice(sdlDevice, 0);
            }
        }
    }
    clocked = sdlDevice == 0;
}

// Each handle is cleared once released, so a second call does nothing. The sound device goes
// first, because its callback uses the OpenAL device and a raw pointer to this object.
void Core::close() {
    if (sdlDevice) {
        SDL_CloseAudioDevice(sdlDevice);  // waits for a running callback
        sdlDevice = 0;
    }
    if (sdlAudioInit) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        sdlAudioInit = false;
    }
    if (!context) return;
    makeCurrent();
    for (auto& v : voices) {
        // Only the voice of the source's own clip matches voice_; a one-shot has another id and
        // must leave the field alone.
        if (v.owner && v.owner->voice_ == v.id) v.owner->voice_ = 0;
        deleteSources(v);
    }
    voices.clear();
    // Comes after the sources are gone, since OpenAL refuses to delete a buffer that is still
    // attached to a source.
    for (auto& [_, b] : buffers) {
        if (b.mono) alDeleteBuffers(1, &b.mono);
        if (b.stereo) alDeleteBuffers(1, &b.stereo);
    }
    buffers.clear();
    // A context has to stop being current before it can be destroyed, and the device can close
    // only after its context is gone.
    if (alcGetCurrentContext() == context) alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    context = nullptr;
    alcCloseDevice(device);
    device = nullptr;
}

// Finds or makes the cache entry for a clip. The map is keyed by address, which a later clip can
// reuse, so the weak pointer decides whether the entry really belongs to this clip. The old
// buffers can be deleted because a clip that is gone has no voice left.
ClipBuffers& Core::buffersFor(const AudioClipPtr& clip) {
    auto& entry = buffers[clip.get()];
    if (entry.clip.lock() != clip) {
        // A new clip, or a new clip at the address of one that is gone.
        if (entry.mono) alDeleteBuffers(1, &entry.mono);
        if (entry.stereo) alDeleteBuffers(1, &entry.stereo);
        entry = ClipBuffers{clip, 0, 0};
    }
    return entry;
}

// Returns the clip's buffer in the wanted layout, making it on first use. On failure it returns 0
// and leaves the entry at 0, so the next call tries again. OpenAL copies the samples, which is why
// the temporary vectors below may go away.
ALuint Core::buffer(const AudioClipPtr& clip, bool stereo) {
    ClipBuffers& entry = buffersFor(clip);
    // A reference into the cache, so every assignment to id below also updates the entry.
    ALuint& id = stereo ? entry.stereo : entry.mono;
    if (id) return id;
    // OpenAL keeps an error until it is read; this clears an older one so that the check below
    // sees only the new call.
    alGetError();
    alGenBuffers(1, &id);
    if (alGetError() != AL_NO_ERROR) {
        id = 0;
        return 0;
    }
    const int frames = clip->samples();
    const bool isFloat = clip->format() == AudioClip::Format::Float32;
    // True when the clip already has the wanted layout: two channels for stereo, or one for mono.
    // Otherwise a mono clip is doubled or a stereo clip is averaged.
    if ((clip->channels() == 2) == stereo) {
        if (isFloat)
            alBufferData(id, stereo ? AL_FORMAT_STEREO_FLOAT32 : AL_FORMAT_MONO_FLOAT32, clip->floatData().data(),
                         ALsizei(clip->floatData().size() * sizeof(float)), clip->frequency());
        else
            alBufferData(id, stereo ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, clip->int16Data().data(),
                         ALsizei(clip->int16Data().size() * sizeof(int16_t)), clip->frequency());
    } else if (stereo) {
        // Mono heard unplaced: the same signal on both sides, at full level (OpenAL would pan a
        // mono source to the centre, 4.5 dB down).
        std::vector<float> both(size_t(frames) * 2);
        for (int i = 0; i < frames; ++i) both[2 * size_t(i)] = both[2 * size_t(i) + 1] = clip->sample(i, 0);
        alBufferData(id, AL_FORMAT_STEREO_FLOAT32, both.data(), ALsizei(both.size() * sizeof(float)),
                     clip->frequency());
    } else {
        std::vector<float> mid(static_cast<size_t>(frames));
        // Halving the sum keeps the result within the range of the inputs: 1.0 and 0.5 give 0.75.
        for (int i = 0; i < frames; ++i) mid[size_t(i)] = 0.5f * (clip->sample(i, 0) + clip->sample(i, 1));
        alBufferData(id, AL_FORMAT_MONO_FLOAT32, mid.data(), ALsizei(mid.size() * sizeof(float)),
                     clip->frequency());
    }
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &id);
        id = 0;
    }
    return id;
}

// OpenAL places only mono buffers in space, so the placed part asks for mono and the flat part for
// stereo. Returns 0 if either the buffer or the source cannot be made.
ALuint Core::makeSource(const AudioClipPtr& clip, bool stereo) {
    ALuint buf = buffer(clip, stereo);
    if (!buf) return 0;
    ALuint src = 0;
    alGetError();
    alGenSources(1, &src);
    if (alGetError() != AL_NO_ERROR) {
        // Logged once per mixer, since a scene that runs out of sources would otherwise repeat it
        // for every sound.
        if (!warnedSources) log::warn("audio: out of mixer voices; a sound was dropped");
        warnedSources = true;
        return 0;
    }
    alSourcei(src, AL_SOURCE_RELATIVE, AL_TRUE);  // positions are given relative to the listener
    alSourcei(src, AL_BUFFER, ALint(buf));
    if (!stereo) alSourcef(src, AL_ROLLOFF_FACTOR, 1.0f);
    // Sends left and right straight to their outputs instead of panning them as virtual speakers.
    if (stereo) alSourcei(src, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
    return src;
}

uint32_t Core::startVoice(AudioSource& owner, AudioClipPtr clip, float volumeScale, bool oneShot) {
    if (!context || !clip || clip->samples() == 0) return 0;
    Voice v;
    v.id = nextVoice++;
    if (nextVoice == 0) nextVoice = 1;
    v.owner = &owner;
    v.clip = std::move(clip);
    v.volumeScale = std::max(0.0f, std::isfinite(volumeScale) ? volumeScale : 0.0f);
    v.oneShot = oneShot;
    const float blend = clamp01(owner.spatialBlend);
    if (blend < 1.0f) v.flat = makeSource(v.clip, true);
    if (blend > 0.0f) v.placed = makeSource(v.clip, false);
    if (!v.flat && !v.placed) return 0;
    voices.push_back(v);
    Voice& added = voices.back();
    apply(added);
    ALuint both[2];
    ALsizei n = 0;
    if (added.flat) both[n++] = added.flat, added.flatHead.play();
    if (added.placed) both[n++] = added.placed, added.placedHead.play();
    alSourcePlayv(n, both);  // together, so the two parts stay sample-aligned
    return added.id;
}

void Core::apply(Voice& v) {
    const AudioSource& s = *v.owner;
    const float blend = clamp01(s.spatialBlend);
    // A change of blend can need the part the voice was started without; it joins at the same
    // sample offset, which is exact because no mixing happens while the mutex is held.
    if ((blend < 1.0f && !v.flat) || (blend > 0.0f && !v.placed)) {
        ALuint existing = v.flat ? v.flat : v.placed;
        ALint offset = 0, st = AL_STOPPED;
        if (clocked) {
            offset = ALint(v.head().frame());
            st = v.head().alState();
        } else {
            alGetSourcei(existing, AL_SAMPLE_OFFSET, &offset);
            alGetSourcei(existing, AL_SOURCE_STATE, &st);
        }
        ALuint& missing = v.flat ? v.placed : v.flat;
        Playhead& head = v.flat ? v.placedHead : v.flatHead;
        (v.flat ? v.placedSent : v.flatSent) = SentParams{};
        missing = makeSource(v.clip, &missing == &v.flat);
        head = Playhead{};
        if (missing) {
            alSourcei(missing, AL_SAMPLE_OFFSET, offset);
            head.setOffset(offset);
            if (st == AL_PLAYING) {
                alSourcePlay(missing);
                head.play();
            } else if (st == AL_PAUSED) {
                alSourcePlay(missing);
                alSourcePause(missing);
                head.play();
                head.pause();
            }
        }
    }
    const float gain = clamp01(s.volume) * (s.mute ? 0.0f : 1.0f) * v.volumeScale;
    const float pitch = std::isfinite(s.pitch) ? std::clamp(s.pitch, 0.01f, 4.0f) : 1.0f;
    const ALint looping = (!v.oneShot && s.loop) ? AL_TRUE : AL_FALSE;
    v.pitch = pitch;
    v.looping = looping == AL_TRUE;
    // Unmixed, OpenAL is told nothing that only shapes the sound; it all goes when mixing resumes.
    if (!sending()) return;
    auto sendf = [](ALuint src, ALenum param, float value, float& sent) {
        if (value == sent) return;
        alSourcef(src, param, value);
        sent = value;
    };
    auto sendLooping = [looping](ALuint src, SentParams& sent) {
        if (looping == sent.looping) return;
        alSourcei(src, AL_LOOPING, looping);
        sent.looping = looping;
    };
    if (v.flat) {
        sendf(v.flat, AL_GAIN, gain * (1.0f - blend), v.flatSent.gain);
        sendf(v.flat, AL_PITCH, pitch, v.flatSent.pitch);
        sendLooping(v.flat, v.flatSent);
    }
    if (v.placed) {
        const float minD = std::max(0.001f, std::isfinite(s.minDistance) ? s.minDistance : 1.0f);
        const float maxD = std::max(minD, std::isfinite(s.maxDistance) ? s.maxDistance : 500.0f);
        Vector3 p = toListener(s.transform().position());
        SentParams& sent = v.placedSent;
        sendf(v.placed, AL_GAIN, gain * blend, sent.gain);
        sendf(v.placed, AL_PITCH, pitch, sent.pitch);
        sendLooping(v.placed, sent);
        sendf(v.placed, AL_REFERENCE_DISTANCE, minD, sent.referenceDistance);
        sendf(v.placed, AL_MAX_DISTANCE, maxD, sent.maxDistance);
        if (!(p.x == sent.position.x && p.y == sent.position.y && p.z == sent.position.z)) {
            alSource3f(v.placed, AL_POSITION, p.x, p.y, p.z);
            sent.position = p;
        }
    }
}

ALint Core::state(const Voice& v) const {
    if (clocked) return v.head().alState();
    ALint st = AL_STOPPED;
    alGetSourcei(v.flat ? v.flat : v.placed, AL_SOURCE_STATE, &st);
    return st;
}

void Core::deleteSources(Voice& v) {
    for (ALuint* s : {&v.flat, &v.placed})
        if (*s) {
            alSourceStop(*s);
            alDeleteSources(1, s);
            *s = 0;
        }
    v.flatHead.state = v.placedHead.state = Playhead::State::Stopped;
}

// The mixer's step: pitch times the clip's rate over the mix rate, in float, rounded to its
// fixed point (OpenAL Soft caps it at 255 times).
uint64_t Core::stepOf(const Voice& v) const {
    const float p = v.pitch * (float(v.clip->frequency()) / float(options.sampleRate));
    if (p > 255.0f) return uint64_t(255) << Playhead::kFracBits;
    return uint64_t(std::max(long(std::lrint(p * float(1 << Playhead::kFracBits))), 1L));
}

void Core::advanceHeads(int frames) {
    if (!clocked || frames <= 0) return;
    for (Voice& v : voices) {
        const uint64_t step = stepOf(v), length = uint64_t(v.clip->samples());
        v.flatHead.advance(step, uint64_t(frames), length, v.looping);
        v.placedHead.advance(step, uint64_t(frames), length, v.looping);
    }
}

// Back to mixing after frames that were not: OpenAL's sources are moved to where the play heads
// are, and every property is sent again.
void Core::resync() {
    for (Voice& v : voices) {
        v.flatSent = v.placedSent = SentParams{};
        for (auto [src, head] : {std::pair{v.flat, &v.flatHead}, std::pair{v.placed, &v.placedHead}}) {
            if (!src || (head->state != Playhead::State::Playing && head->state != Playhead::State::Paused)) continue;
            // Half a step of the fraction more, so the mixer's own rounding lands on the same one.
            if (sourcedSOFT)
                sourcedSOFT(src, AL_SEC_OFFSET,
                            (double(head->pos) + 0.5) / double(1 << Playhead::kFracBits) / double(v.clip->frequency()));
            else
                alSourcei(src, AL_SAMPLE_OFFSET, ALint(head->frame()));
        }
        if (v.owner) apply(v);
    }
    inSync = true;
}

// A frame's worth of audio without a sound card: the heads move on, and the mix is made when
// asked for.
void Core::frameAudio(int frames, bool mix, std::vector<float>* into) {
    if (into) into->clear();
    if (!clocked) {
        if (mix) mixLocked(frames, into);
        return;
    }
    if (mix && !inSync) resync();
    advanceHeads(frames);
    if (!mix) {
        inSync = false;
        return;
    }
    mixLocked(frames, into);
    readHold -= std::min(readHold, uint64_t(std::max(frames, 0)));
}

// Erasing moves later voices down by one, so a caller looping by index must look at the same index
// again, as render() does. References to voices are stale afterwards.
void Core::releaseVoice(uint32_t id) {
    for (size_t i = 0; i < voices.size(); ++i)
        if (voices[i].id == id) {
            Voice& v = voices[i];
            if (v.owner && v.owner->voice_ == id) v.owner->voice_ = 0;
            deleteSources(v);
            voices.erase(voices.begin() + std::ptrdiff_t(i));
            return;
        }
}

// Ends the clip's voice and all one-shots of a source. It leaves owner->voice_ as it is; release()
// and stop() clear that themselves.
void Core::releaseOwner(const AudioSource* owner) {
    for (size_t i = 0; i < voices.size();) {
        if (voices[i].owner == owner) {
            deleteSources(voices[i]);
            voices.erase(voices.begin() + std::ptrdiff_t(i));
        } else {
            ++i;
        }
    }
}

// Every mixed frame passes through here, from the callback or the main thread. The history is
// copied after the limiter, so the spectrum sees what is actually output.
void Core::renderInto(float* out, int frames) {
    if (!device) {
        std::fill(out, out + size_t(frames) * 2, 0.0f);
        return;
    }
    renderSamples(device, out, frames);
    if (limiter) limiter->process(out, frames);
    const size_t cap = size_t(Audio::kHistoryFrames);
    for (int i = 0; i < frames;) {
        // Copies up to the ring's end, then goes on from the start. In a ring of 10 frames with
        // the next write at 8, 5 new frames go as 2 at the end and 3 at the beginning.
        size_t run = std::min(size_t(frames - i), cap - historyPos);
        std::copy(out + size_t(i) * 2, out + (size_t(i) + run) * 2, history.begin() + std::ptrdiff_t(historyPos * 2));
        historyPos = (historyPos + run) % cap;
        i += int(run);
    }
    framesMixed += uint64_t(frames);
}

// Mixes in chunks, so scratch stays at 1024 frames however many are asked for. With a zero or
// negative count nothing is mixed and the given vector ends up empty.
void Core::mixLocked(int frames, std::vector<float>* into) {
    if (into) into->resize(size_t(std::max(frames, 0)) * 2);
    constexpr int kChunk = 1024;
    scratch.resize(size_t(kChunk) * 2);
    for (int done = 0; done < frames;) {
        int n = std::min(kChunk, frames - done);
        float* dst = into ? into->data() + size_t(done) * 2 : scratch.data();
        renderInto(dst, n);
        done += n;
    }
}

// Frees the buffers of clips nobody holds any more. A playing voice holds its clip, so an expired
// entry has no source attached.
void Core::sweepBuffers() {
    for (auto it = buffers.begin(); it != buffers.end();) {
        if (it->second.clip.expired()) {
            if (it->second.mono) alDeleteBuffers(1, &it->second.mono);
            if (it->second.stereo) alDeleteBuffers(1, &it->second.stereo);
            it = buffers.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace audio_detail

using audio_detail::Core;
using audio_detail::Locked;
using audio_detail::Playhead;

// ---------------------------------------------------------------- Audio

Audio::Audio() : Audio(Options{}) {}

Audio::Audio(Options options) : core_(std::make_shared<Core>()) {
    core_->options = options;
    core_->options.sampleRate = std::clamp(options.sampleRate, 8000, 192000);
    Core* c = core_.get();
    c->opening = std::async(std::launch::async, [c] { return c->openMixer(); });
}

Audio::~Audio() = default;

bool Audio::available() const {
    core_->awaitOpen();
    return core_->context != nullptr;
}

bool Audio::usingDevice() const {
    core_->awaitOpen();
    return core_->sdlDevice != 0;
}
int Audio::sampleRate() const { return core_->options.sampleRate; }

float Audio::masterVolume() const {
    audio_detail::Guard lock(*core_);
    return core_->master;
}

// The value is stored even when there is no context, so masterVolume() still returns what was set.
void Audio::setMasterVolume(float v) {
    Locked l(*core_);
    core_->master = audio_detail::clamp01(v);
    if (core_->context) alListenerf(AL_GAIN, core_->master);
}

uint64_t Audio::framesMixed() const {
    audio_detail::Guard lock(*core_);
    return core_->framesMixed;
}

// Counts voices, not OpenAL sources: a half-blended clip with two sources counts once, and every
// playing one-shot counts too.
int Audio::playingVoices() const {
    Locked l(*core_);
    int n = 0;
    for (auto& v : core_->voices)
        if (core_->state(v) == AL_PLAYING) ++n;
    return n;
}

Audio::MixerReading Audio::mixerReading(const AudioSource& source) const {
    Locked l(*core_);
    MixerReading r;
    const audio_detail::Voice* v = source.voice_ ? core_->find(source.voice_) : nullptr;
    if (!v) return r;
    const ALuint src = v->flat ? v->flat : v->placed;
    ALint st = AL_STOPPED;
    alGetSourcei(src, AL_SOURCE_STATE, &st);
    r.state = st == AL_INITIAL ? MixerState::Initial
              : st == AL_PLAYING ? MixerState::Playing
              : st == AL_PAUSED  ? MixerState::Paused
                                 : MixerState::Stopped;
    if (st != AL_STOPPED) alGetSourcef(src, AL_SEC_OFFSET, &r.seconds);
    return r;
}

void Audio::addMixReader() {
    audio_detail::Guard lock(*core_);
    ++core_->readers;
}

void Audio::removeMixReader() {
    audio_detail::Guard lock(*core_);
    core_->readers = std::max(0, core_->readers - 1);
}

bool Audio::mixing() const {
    audio_detail::Guard lock(*core_);
    return !core_->clocked || core_->wantsMix();
}

void Audio::outputData(std::vector<float>& out, int channel) const {
    std::fill(out.begin(), out.end(), 0.0f);
    if (channel < 0 || channel > 1) return;
    audio_detail::Guard lock(*core_);
    // Someone reads the mix without having said so: it is made for a while from now on.
    core_->readHold = uint64_t(core_->options.sampleRate);
    const size_t cap = size_t(kHistoryFrames);
    const size_t n = std::min(out.size(), cap);
    const size_t skip = out.size() - n;  // more asked than kept: the oldest values stay zero
    size_t frame = (core_->historyPos + cap - n) % cap;
    for (size_t i = 0; i < n; ++i) {
        out[skip + i] = core_->history[frame * 2 + size_t(channel)];
        frame = (frame + 1) % cap;
    }
}

void Audio::spectrum(std::vector<float>& out, int channel, FFTWindow window) {
    if (!validSpectrumSize(out.size()) || channel < 0 || channel > 1) {
        if (!validSpectrumSize(out.size()))
            log::warn("audio: spectrum size must be a power of two from 64 to 8192");
        std::fill(out.begin(), out.end(), 0.0f);
        return;
    }
    // The analysis takes twice as many samples as it returns values. The mutex is held only inside
    // outputData(), so the transform itself does not make the sound callback wait.
    core_->window.resize(out.size() * 2);
    outputData(core_->window, channel);
    core_->analyzer.compute(core_->window, window, out);
}

void Audio::mix(int frames, std::vector<float>* into) {
    if (usingDevice() || frames <= 0) {
        if (into) into->clear();
        return;
    }
    Locked l(*core_);
    core_->mixing = true;
    core_->frameAudio(frames, true, into);
}

void Audio::render(World& world) {
    Core& c = *core_;
    std::vector<GameObject*> finishedTemporaries;
    {
        Locked l(c);
        if (!c.context) return;
        // Decided before the sources are updated: unmixed frames send OpenAL nothing it only hears.
        c.mixing = c.wantsMix();
        if (c.clocked && c.mixing && !c.inSync) c.resync();

        // Listener: an AudioListener if the scene has one, else the main camera.
        Transform* ear = nullptr;
        AudioListener* listener = AudioListener::liveCount() > 0 ? world.findObjectOfType<AudioListener>() : nullptr;
        if (listener && listener->enabled())
            ear = &listener->transform();
        else if (GameObject* cam = world.findWithTag("MainCamera"))
            ear = &cam->transform();
        c.listenerPosition = ear ? ear->position() : Vector3{};
        c.listenerRotation = ear ? ear->rotation() : Quaternion::identity();

        for (size_t i = 0; i < c.voices.size();) {
            auto& v = c.voices[i];
            const bool clipChanged = !v.oneShot && v.owner->clip != v.clip;
            if (clipChanged || c.state(v) == AL_STOPPED) {
                c.releaseVoice(v.id);
                continue;
            }
            c.apply(v);
            ++i;
        }

        for (auto& t : c.temporaries)
            if (AudioSource* s = t.get(); s && s->voice_ == 0) finishedTemporaries.push_back(&s->gameObject());
        std::erase_if(c.temporaries, [](const Ref<AudioSource>& t) { return !t || t->voice_ == 0; });

        if (++c.hookCount % 600 == 0) c.sweepBuffers();

        if (!c.sdlDevice) {
            // No sound card: mix what this frame's real time would have played. A long stall
            // (loading) is not caught up beyond a second.
            double seconds = std::min(double(world.time().unscaledDeltaTime), 1.0);
            c.pendingFrames += seconds * double(c.options.sampleRate);
            int frames = int(c.pendingFrames);
            c.pendingFrames -= frames;
            c.frameAudio(frames, c.mixing, nullptr);
        }
    }
    for (GameObject* o : finishedTemporaries) world.destroy(*o);
}

void Audio::shutdown(World&) {
    // Stop the callback thread; the mixer itself stays until the module goes, so sources that are
    // destroyed after shutdown can still release their voices.
    core_->awaitOpen();
    if (core_->sdlDevice) {
        SDL_CloseAudioDevice(core_->sdlDevice);
        audio_detail::Guard lock(*core_);
        core_->sdlDevice = 0;
    }
}

// ---------------------------------------------------------------- AudioSource

AudioSource::~AudioSource() { release(); }

// Looks the mixer up on first use and remembers it. While the world has no Audio module the lookup
// is repeated on each call, so a module added later is still found. The returned shared pointer
// keeps the mixer alive for the duration of the caller's work.
std::shared_ptr<Core> AudioSource::core() const {
    if (auto c = core_.lock()) return c;
    if (Audio* a = gameObject().world().module<Audio>()) {
        core_ = a->core_;
        return a->core_;
    }
    return nullptr;
}

// Uses only the remembered mixer, since a source that never looked it up cannot have voices.
// Running it from both onDestroy() and the destructor is harmless, because the second pass finds
// nothing to release.
void AudioSource::release() {
    if (auto c = core_.lock()) {
        Locked l(*c);
        c->releaseOwner(this);
    }
    voice_ = 0;
}

void AudioSource::play() {
    if (!clip || !isActiveAndEnabled()) return;
    auto c = core();
    if (!c) return;
    Locked l(*c);
    // Only the clip's own voice is replaced, even when paused; one-shots of this source play on.
    if (voice_) c->releaseVoice(voice_);
    voice_ = c->startVoice(*this, clip, 1.0f, false);
}

void AudioSource::stop() {
    auto c = core_.lock();
    if (!c) return;
    Locked l(*c);
    c->releaseOwner(this);
    voice_ = 0;
}

void AudioSource::pause() {
    auto c = core_.lock();
    if (!c) return;
    Locked l(*c);
    for (auto& v : c->voices)
        if (v.owner == this && c->state(v) == AL_PLAYING) {
            for (ALuint s : {v.flat, v.placed})
                if (s) alSourcePause(s);
            v.flatHead.pause();
            v.placedHead.pause();
        }
}

void AudioSource::unPause() {
    auto c = core_.lock();
    if (!c) return;
    Locked l(*c);
    for (auto& v : c->voices)
        if (v.owner == this && c->state(v) == AL_PAUSED) {
            ALuint both[2];
            ALsizei n = 0;
            if (v.flat) both[n++] = v.flat, v.flatHead.play();
            if (v.placed) both[n++] = v.placed, v.placedHead.play();
            alSourcePlayv(n, both);
        }
}

// The state is asked as well as the id, because voice_ keeps its value after the clip ends until
// the next render() retires the voice.
bool AudioSource::isPlaying() const {
    auto c = core_.lock();
    if (!c || !voice_) return false;
    Locked l(*c);
    const audio_detail::Voice* v = c->find(voice_);
    return v && c->state(*v) == AL_PLAYING;
}

bool AudioSource::isPaused() const {
    auto c = core_.lock();
    if (!c || !voice_) return false;
    Locked l(*c);
    const audio_detail::Voice* v = c->find(voice_);
    return v && c->state(*v) == AL_PAUSED;
}

void AudioSource::playOneShot(AudioClipPtr oneShot, float volumeScale) {
    if (!oneShot || !isActiveAndEnabled()) return;
    auto c = core();
    if (!c) return;
    Locked l(*c);
    // The id is dropped on purpose: isPlaying() and time() then ignore the one-shot, while stop()
    // and pause() still find it through its owner.
    c->startVoice(*this, std::move(oneShot), volumeScale, true);
}

float AudioSource::time() const {
    auto c = core_.lock();
    if (!c || !voice_) return 0;
    Locked l(*c);
    const audio_detail::Voice* v = c->find(voice_);
    if (!v || c->state(*v) == AL_STOPPED) return 0;
    if (c->clocked) {
        // As OpenAL Soft reads it out: the fixed-point position over the clip's rate, in double.
        const Playhead& h = v->head();
        return float(double(h.pos) / double(1 << Playhead::kFracBits) / double(v->clip->frequency()));
    }
    ALfloat t = 0;
    alGetSourcef(v->flat ? v->flat : v->placed, AL_SEC_OFFSET, &t);
    return t;
}

void AudioSource::setTime(float seconds) {
    auto c = core_.lock();
    if (!c || !voice_) return;
    Locked l(*c);
    audio_detail::Voice* v = c->find(voice_);
    if (!v || !std::isfinite(seconds)) return;
    const float t = std::clamp(seconds, 0.0f, std::max(0.0f, v->clip->length()));
    const ALint frame = std::min(ALint(double(t) * v->clip->frequency()), ALint(v->clip->samples() - 1));
    for (ALuint s : {v->flat, v->placed})
        if (s) alSourcei(s, AL_SAMPLE_OFFSET, frame);
    if (v->flat) v->flatHead.setOffset(frame);
    if (v->placed) v->placedHead.setOffset(frame);
}

void AudioSource::onEnable() {
    if (playOnAwake && clip) play();
}

// Disabling ends the source's one-shots too, and enabling it again starts the clip from the
// beginning if playOnAwake is set.
void AudioSource::onDisable() { stop(); }

void AudioSource::onDestroy() { release(); }

void AudioSource::inspect(Inspector& in) const {
    in.field("audioClip", clip ? clip->name() : std::string());
    in.field("audioPlaying", isPlaying());
}

AudioSource* playClipAtPoint(AudioClipPtr clip, Vector3 position, float volume) {
    if (!clip || !World::hasCurrent()) return nullptr;
    World& w = World::current();
    GameObject& obj = w.create("One shot audio");
    obj.transform().setPosition(position);
    auto& src = obj.addComponent<AudioSource>();
    // Leaves the play() below as the only start, so enabling the object again does not repeat the
    // sound.
    src.playOnAwake = false;
    src.clip = std::move(clip);
    src.volume = volume;
    src.spatialBlend = 1.0f;
    src.play();
    // play() has filled in core_ if the world has an Audio module, so a null here means there is
    // no mixer.
    auto c = src.core_.lock();
    if (c && src.voice_) {
        std::lock_guard lock(c->mutex);
        src.removeWhenDone_ = true;
        // render() watches this list and destroys the object once the source's voice_ has gone
        // back to 0.
        c->temporaries.emplace_back(&src);
    } else {
        w.destroy(obj);  // nothing to hear (no Audio module): do not leave the object behind
    }
    return &src;
}

// ---------------------------------------------------------------- AudioListener

namespace {
// Relaxed ordering is enough for a plain count that guards no other data.
std::atomic<int> g_liveListeners{0};
}  // namespace

AudioListener::AudioListener() { g_liveListeners.fetch_add(1, std::memory_order_relaxed); }
AudioListener::~AudioListener() { g_liveListeners.fetch_sub(1, std::memory_order_relaxed); }
int AudioListener::liveCount() { return g_liveListeners.load(std::memory_order_relaxed); }

namespace {
// Null without a current world or without an Audio module in it; each static function below has
// its own fallback for that.
Audio* currentAudio() { return World::hasCurrent() ? World::current().module<Audio>() : nullptr; }
}  // namespace

float AudioListener::volume() {
    Audio* a = currentAudio();
    return a ? a->masterVolume() : 1.0f;
}

void AudioListener::setVolume(float v) {
    if (Audio* a = currentAudio()) a->setMasterVolume(v);
}

void AudioListener::getSpectrumData(std::vector<float>& out, int channel, FFTWindow window) {
    if (Audio* a = currentAudio()) a->spectrum(out, channel, window);
    else std::fill(out.begin(), out.end(), 0.0f);
}

void AudioListener::getOutputData(std::vector<float>& out, int channel) {
    if (Audio* a = currentAudio()) a->outputData(out, channel);
    else std::fill(out.begin(), out.end(), 0.0f);
}

}  // namespace engine
