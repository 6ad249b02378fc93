/*
 * Plays sounds on two levels that run side by side. Each source works out from the world's
 * unscaled clock where its tracks stand and when they end, while the module mirrors those tracks
 * as OpenAL sources, called voices and known by number. Voice 0 means nothing is heard, yet the
 * track keeps its place in time, so playback acts the same without a device. Tracks advance only
 * when looked at: Settle drops finished ones, and state changes call it first. After each frame
 * the module settles the owners, then frees orphaned voices and unused buffers, in that order.
 */
#include "platform/audio/audio_internal.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <SDL2/SDL.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <stdexcept>
#include <unordered_map>

namespace platform {

namespace {

// Ids key the module's buffer cache, so a new clip at a freed clip's address cannot pick up the
// old buffer. Relaxed order is enough because only uniqueness matters.
std::atomic<uint64_t> g_nextClipId{1};

/// Not a number counts as `fallback`; the rest is clamped to [lo, hi].
float Sanitize(float v, float lo, float hi, float fallback) {
    // This needs its own test because comparisons with NaN are false and std::clamp would hand it
    // back. Infinities are clamped like other values.
    if (std::isnan(v)) return fallback;
    return std::clamp(v, lo, hi);
}

} // namespace

// --- AudioClip -------------------------------------------------------------------------------------------------------

AudioClip::AudioClip(std::string clipName, std::vector<int16_t> interleaved, int channels, int frequency)
    : m_data(std::move(interleaved)), m_channels(channels), m_frequency(frequency),
      m_id(g_nextClipId.fetch_add(1, std::memory_order_relaxed)) {
    // Counts frames, not samples: 44100 stereo samples make 22050 frames. The division and the
    // cast rely on the checks in Create.
    m_frames = static_cast<int>(m_data.size() / static_cast<size_t>(channels));
    name = std::move(clipName);
}

// Checks what the rest of the code relies on: a channel count to divide by, a positive frequency
// for lengthSeconds, and a frame count that fits an int. Empty sample data passes and gives a clip
// of zero length, which playback treats as finished at once.
std::shared_ptr<AudioClip> AudioClip::Create(std::string name, std::vector<int16_t> interleaved, int channels,
                                             int frequency) {
    if (channels != 1 && channels != 2)
        throw std::invalid_argument("audio clip \"" + name + "\": " + std::to_string(channels) +
                                    " channels (1 or 2 expected)");
    if (frequency <= 0)
        throw std::invalid_argument("audio clip \"" + name + "\": frequency " + std::to_string(frequency) +
                                    " Hz (positive expected)");
    if (interleaved.size() % static_cast<size_t>(channels) != 0)
        throw std::invalid_argument("audio clip \"" + name + "\": " + std::to_string(interleaved.size()) +
                                    " samples do not make whole frames of " + std::to_string(channels) + " channels");
    if (interleaved.size() / static_cast<size_t>(channels) > static_cast<size_t>(INT_MAX))
        throw std::invalid_argument("audio clip \"" + name + "\": too long");
    return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), std::move(interleaved), channels, frequency));
}

// Reads the file through SDL, converts it to 16-bit mono or stereo at its own sample rate, and
// hands the result to Create. The failures checked here, including a refusal by Create, come out
// as AssetError with the file's path.
std::shared_ptr<AudioClip> AudioClip::LoadWav(const std::filesystem::path& file) {
    SDL_AudioSpec spec{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(file.string().c_str(), &spec, &buffer, &length))
        throw AssetError("cannot load " + file.string() + ": " + SDL_GetError());
    // Frees SDL's buffer on every way out from here, the throws included.
    std::unique_ptr<Uint8, void (*)(Uint8*)> guard(buffer, SDL_FreeWAV);
    if (spec.freq <= 0 || spec.channels == 0)
        throw AssetError("cannot load " + file.string() + ": no sample rate or no channels");

    // Create takes one or two channels only, so a file with six is mixed down to two. The rate is
    // the same on both sides of the conversion, so nothing is resampled.
    const int channels = spec.channels >= 2 ? 2 : 1;
    SDL_AudioCVT cvt{};
    int needed = SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_S16SYS,
                                   static_cast<Uint8>(channels), spec.freq);
    // A negative result is an error, zero means the data already has the wanted format, and a
    // positive one means SDL_ConvertAudio must run.
    if (needed < 0) throw AssetError("cannot load " + file.string() + ": " + SDL_GetError());

    std::vector<Uint8> bytes;
    if (needed == 0) {
        bytes.assign(buffer, buffer + length);
    } else {
        // SDL converts in place and may need more room on the way than the input or the result
        // takes, so the buffer is sized by len_mult first and cut to len_cvt afterwards.
        bytes.resize(static_cast<size_t>(length) * static_cast<size_t>(cvt.len_mult));
        std::memcpy(bytes.data(), buffer, length);
        cvt.buf = bytes.data();
        cvt.len = static_cast<int>(length);
        if (SDL_ConvertAudio(&cvt) != 0) throw AssetError("cannot load " + file.string() + ": " + SDL_GetError());
        bytes.resize(static_cast<size_t>(cvt.len_cvt));
    }
    // A trailing part frame is dropped.
    const size_t frameBytes = sizeof(int16_t) * static_cast<size_t>(channels);
    // With stereo a frame is 4 bytes, so 10 bytes give 2 frames and thus 4 samples; the last 2
    // bytes are not copied.
    std::vector<int16_t> samples(bytes.size() / frameBytes * static_cast<size_t>(channels));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(int16_t));
    try {
        return Create(file.stem().string(), std::move(samples), channels, spec.freq);
    } catch (const std::invalid_argument& e) {
        throw AssetError("cannot load " + file.string() + ": " + e.what());
    }
}

// Kept in double because the sources compare it with their playheads; 22050 frames at 44100 Hz
// give 0.5.
double AudioClip::lengthSeconds() const noexcept {
    return static_cast<double>(m_frames) / static_cast<double>(m_frequency);
}

float AudioClip::length() const noexcept {
    return static_cast<float>(lengthSeconds());
}

void RegisterAudioAssets(Assets& assets) {
    assets.RegisterKind<AudioClip>(
        {".wav"}, [](const std::filesystem::path& file) -> std::shared_ptr<Asset> { return AudioClip::LoadWav(file); });
}

// --- the module ------------------------------------------------------------------------------------------------------

struct AudioModule::Impl {
    // One sounding track. The owner may no longer resolve once its component is gone, which
    // EndFrame checks before using it.
    struct Voice {
        ALuint source = 0;
        Ref<AudioSource> owner;
        std::shared_ptr<AudioClip> clip; // keeps the buffer's clip alive while it plays
    };
    // Holds the clip weakly, so the cache does not keep it loaded; an expired clip tells EndFrame
    // to delete the buffer.
    struct Buffer {
        ALuint buffer = 0;
        std::weak_ptr<AudioClip> clip;
    };

    explicit Impl(World& w) : world(w) {}

    World& world;
    ALCdevice* device = nullptr;
    // Null means silent; Bind tests this before any OpenAL call is made.
    ALCcontext* context = nullptr;
    std::string deviceName;
    std::map<uint32_t, Voice> voices;
    // Never left at 0, since 0 is the callers' mark for "no voice".
    uint32_t nextVoice = 1;
    std::unordered_map<uint64_t, Buffer> buffers;
    // setVolume stores nothing below zero, so a gain set there differs from this start value and
    // the first one is sent to the device.
    float listenerGain = -1.0f;
    bool warnedNoSource = false;

    // The current OpenAL context is shared by the process, and another engine's module may have
    // made its own current. Code that touches OpenAL therefore calls this first and skips the work
    // when it returns false.
    bool Bind() const {
        if (!context) return false;
        if (alcGetCurrentContext() != context) alcMakeContextCurrent(context);
        return true;
    }

    Voice* Find(uint32_t id) {
        auto it = voices.find(id);
        return it == voices.end() ? nullptr : &it->second;
    }

    // Uploads a clip on first use and shares the buffer among all its voices. Returns 0 on failure
    // and caches nothing, so the next play tries again. The context must be bound already.
    ALuint BufferFor(const std::shared_ptr<AudioClip>& clip) {
        if (auto it = buffers.find(clip->id()); it != buffers.end()) return it->second.buffer;
        // OpenAL keeps an error until it is read; clearing it here makes the checks below speak
        // only of this function's calls.
        alGetError();
        ALuint buffer = 0;
        alGenBuffers(1, &buffer);
        if (alGetError() != AL_NO_ERROR) return 0;
        const auto& data = clip->data();
        alBufferData(buffer, clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, data.data(),
                     static_cast<ALsizei>(data.size() * sizeof(int16_t)), clip->frequency());
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &buffer);
            return 0;
        }
        buffers.emplace(clip->id(), Buffer{buffer, clip});
        return buffer;
    }

    // Sends the gain only when it changed, so EndFrame can call this every frame. While silent the
    // cached value stays as it was.
    void ApplyListenerGain(float gain) {
        if (gain == listenerGain || !Bind()) return;
        alListenerf(AL_GAIN, gain);
        listenerGain = gain;
    }

    // Tears down in dependency order: sources before the buffers attached to them, since OpenAL
    // refuses to delete a buffer in use, then the context, then its device. The emptied maps and
    // null pointers make a second call harmless, as when the destructor follows Shutdown.
    void Close() {
        if (Bind()) {
            for (auto& [id, voice] : voices) {
                alSourceStop(voice.source);
                alDeleteSources(1, &voice.source);
            }
            for (auto& [id, buffer] : buffers)
                alDeleteBuffers(1, &buffer.buffer);
        }
        voices.clear();
        buffers.clear();
        if (context) {
            // A context has to stop being current before it is destroyed.
            if (alcGetCurrentContext() == context) alcMakeContextCurrent(nullptr);
            alcDestroyContext(context);
            context = nullptr;
        }
        if (device) {
            alcCloseDevice(device);
            device = nullptr;
        }
        deviceName.clear();
    }
};

AudioModule::AudioModule(Engine& engine, const AudioSettings& settings)
    : m_impl(std::make_unique<Impl>(engine.world())) {
    // Named drivers win; with none named, a headless run gets "null". If neither applies the text
    // stays empty and the environment is left alone. This has to come before the device is opened.
    std::string drivers = settings.drivers.empty() && settings.headless ? std::string("null") : settings.drivers;
    if (!drivers.empty()) setenv("ALSOFT_DRIVERS", drivers.c_str(), 1);

    Impl& m = *m_impl;
    m.device = alcOpenDevice(settings.deviceName.empty() ? nullptr : settings.deviceName.c_str());
    if (m.device) {
        m.context = alcCreateContext(m.device, nullptr);
        // Without a context the device is of no use, so it is closed and the case joins the one
        // where no device opened.
        if (!m.context) {
            alcCloseDevice(m.device);
            m.device = nullptr;
        }
    }
    if (!m.device) {
        std::string which = settings.deviceName.empty() ? "" : " \"" + settings.deviceName + "\"";
        m.world.log().Write(LogLevel::Warning,
                            "audio: the sound device" + which + " could not be opened; the game goes on silent");
        return;
    }
    if (const ALCchar* name = alcGetString(m.device, ALC_DEVICE_SPECIFIER)) m.deviceName = name;
    m.Bind();
    // Sounds are not placed in space.
    alDistanceModel(AL_NONE);
    World::Scope scope(m.world);
    m.ApplyListenerGain(AudioListener::volume());
}

AudioModule::~AudioModule() {
    m_impl->Close();
}

bool AudioModule::silent() const noexcept {
    return m_impl->context == nullptr;
}
const std::string& AudioModule::deviceName() const noexcept {
    return m_impl->deviceName;
}
int AudioModule::liveSources() const noexcept {
    return static_cast<int>(m_impl->voices.size());
}
int AudioModule::liveBuffers() const noexcept {
    return static_cast<int>(m_impl->buffers.size());
}

// Settles first so that a sound which has just played out is not reported. Voice 0 is never in the
// map, so a track without output gives 0 as well.
unsigned int AudioModule::nativeSource(const AudioSource& source) const {
    source.Settle();
    if (!source.m_hasMain) return 0;
    Impl::Voice* voice = m_impl->Find(source.m_main.voice);
    return voice ? voice->source : 0;
}

bool AudioModule::MakeContextCurrent() const {
    return m_impl->Bind();
}

// Starts a sound and returns its voice number, or 0 when the clip is empty, the module is silent
// or OpenAL refuses. Callers carry on with 0, and the track then runs on the clock alone.
uint32_t AudioModule::StartVoice(const AudioSource& owner, const std::shared_ptr<AudioClip>& clip, float gain,
                                 float pitch, bool loop, double offsetSeconds) {
    Impl& m = *m_impl;
    if (!clip || clip->samples() == 0 || !m.Bind()) return 0;
    ALuint buffer = m.BufferFor(clip);
    if (!buffer) return 0;
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    // A device has a limited number of sources, so this can happen in normal play. The warning is
    // written once per module to keep the log from filling.
    if (alGetError() != AL_NO_ERROR) {
        if (!m.warnedNoSource) {
            m.warnedNoSource = true;
            m.world.log().Write(LogLevel::Warning, "audio: no free sound source; some sounds are not heard");
        }
        return 0;
    }
    // Placed relative to the listener at distance zero, so the listener's own position does not
    // matter.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcef(source, AL_GAIN, gain);
    alSourcef(source, AL_PITCH, pitch);
    alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    // Set before alSourcePlay so that the sound begins at the offset and not at the clip's start.
    if (offsetSeconds > 0) alSourcef(source, AL_SEC_OFFSET, static_cast<float>(offsetSeconds));
    alSourcePlay(source);
    uint32_t id = m.nextVoice++;
    // After 4294967295 the counter wraps to 0, which is skipped.
    if (m.nextVoice == 0) m.nextVoice = 1;
    m.voices.emplace(id, Impl::Voice{source, Ref<AudioSource>(const_cast<AudioSource*>(&owner)), clip});
    return id;
}

// An unknown number, 0 included, finds no voice and is ignored; the other voice setters below work
// the same way.
void AudioModule::SetVoiceGain(uint32_t voice, float gain) {
    if (Impl::Voice* v = m_impl->Find(voice); v && m_impl->Bind()) alSourcef(v->source, AL_GAIN, gain);
}

void AudioModule::SetVoicePitch(uint32_t voice, float pitch) {
    if (Impl::Voice* v = m_impl->Find(voice); v && m_impl->Bind()) alSourcef(v->source, AL_PITCH, pitch);
}

void AudioModule::SetVoiceLoop(uint32_t voice, bool loop) {
    if (Impl::Voice* v = m_impl->Find(voice); v && m_impl->Bind())
        alSourcei(v->source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

void AudioModule::SeekVoice(uint32_t voice, double offsetSeconds) {
    if (Impl::Voice* v = m_impl->Find(voice); v && m_impl->Bind())
        alSourcef(v->source, AL_SEC_OFFSET, static_cast<float>(offsetSeconds));
}

void AudioModule::PauseVoice(uint32_t voice, bool paused) {
    if (Impl::Voice* v = m_impl->Find(voice); v && m_impl->Bind()) {
        if (paused)
            alSourcePause(v->source);
        else
            alSourcePlay(v->source);
    }
}

// Erasing the entry also drops its hold on the clip. If that was the last one, the next EndFrame
// deletes the buffer.
void AudioModule::ReleaseVoice(uint32_t voice) {
    auto it = m_impl->voices.find(voice);
    if (it == m_impl->voices.end()) return;
    if (m_impl->Bind()) {
        alSourceStop(it->second.source);
        alDeleteSources(1, &it->second.source);
    }
    m_impl->voices.erase(it);
}

void AudioModule::SetListenerGain(float gain) {
    m_impl->ApplyListenerGain(gain);
}

// Runs in a fixed order: settle the owners, sweep voices without a live owner, then sweep buffers.
// Buffers come last because dropping a voice may be what lets its clip expire, and no source may
// still use a buffer when it is deleted.
void AudioModule::EndFrame(Engine&) {
    Impl& m = *m_impl;
    if (!m.context) return;
    World::Scope scope(m.world);
    // Settling a source may release voices, so walk a copy of the owners.
    std::vector<Ref<AudioSource>> owners;
    owners.reserve(m.voices.size());
    for (const auto& [id, voice] : m.voices)
        owners.push_back(voice.owner);
    // An owner with several voices is listed once for each; settling it again finds nothing more
    // to do.
    for (const auto& owner : owners)
        if (AudioSource* s = owner.get(); s && !s->isDead()) s->Settle();
    // Voices whose component went without its handlers (it cannot play any more).
    for (auto it = m.voices.begin(); it != m.voices.end();) {
        AudioSource* s = it->second.owner.get();
        if (s && !s->isDead()) {
            ++it;
            continue;
        }
        if (m.Bind()) {
            alSourceStop(it->second.source);
            alDeleteSources(1, &it->second.source);
        }
        it = m.voices.erase(it);
    }
    // A voice holds its clip strongly, so an expired clip here has no voice left playing its
    // buffer.
    for (auto it = m.buffers.begin(); it != m.buffers.end();) {
        if (!it->second.clip.expired()) {
            ++it;
            continue;
        }
        if (m.Bind()) alDeleteBuffers(1, &it->second.buffer);
        it = m.buffers.erase(it);
    }
    m.ApplyListenerGain(AudioListener::volume());
}

void AudioModule::Shutdown(Engine&) {
    m_impl->Close();
}

void InstallAudio(Engine& engine, const AudioSettings& settings) {
    RegisterAudioAssets(engine.world().assets());
    if (!engine.module<AudioModule>()) engine.AddModule(std::make_unique<AudioModule>(engine, settings));
}

void InstallAudio(Engine& engine, bool headless) {
    AudioSettings settings;
    settings.headless = headless;
    InstallAudio(engine, settings);
}

// --- AudioSource -----------------------------------------------------------------------------------------------------

double AudioSource::Now() const {
    // Unscaled, so changing the game's time scale does not shift the playheads away from the
    // device.
    return world().time().unscaledTime;
}

// Zero, negative or NaN pitch gives 0: the playhead stands still and never runs backwards.
double AudioSource::Rate() const noexcept {
    return m_pitch > 0.0f ? static_cast<double>(m_pitch) : 0.0;
}

// The anchor position plus the time since the anchor, times the rate. Anchored at 2 s at time 10
// with pitch 1.5, the playhead at time 13 is 2 + 3 * 1.5 = 6.5. Unless playing, the anchor
// position alone counts. The result is not wrapped for loops; callers do that.
double AudioSource::Playhead(const Track& track) const {
    double position = track.anchorPosition;
    if (m_state == State::Playing) position += (Now() - track.anchorTime) * Rate();
    return position;
}

// A track without a clip or with zero length is finished even when it loops; any other looping
// track never is.
bool AudioSource::Finished(const Track& track, bool loops) const {
    if (!track.clip) return true;
    const double length = track.clip->lengthSeconds();
    if (length <= 0) return true;
    return !loops && Playhead(track) >= length;
}

AudioModule* AudioSource::Module() const {
    Engine* engine = world().engine();
    return engine ? engine->module<AudioModule>() : nullptr;
}

// The volume is bounded again here because the registered field reaches m_volume without passing
// setVolume.
float AudioSource::OutputGain(const Track& track) const noexcept {
    if (m_mute) return 0.0f;
    return Sanitize(m_volume, 0.0f, 1.0f, 0.0f) * track.gainScale;
}

// Brings the offset into the clip first: for a 4 s clip, 9 becomes 1 when looping and 4 when not.
uint32_t AudioSource::StartVoice(const Track& track, bool loops) const {
    AudioModule* module = Module();
    if (!module) return 0;
    double offset = track.anchorPosition;
    const double length = track.clip ? track.clip->lengthSeconds() : 0.0;
    if (length > 0) offset = loops ? std::fmod(offset, length) : std::min(offset, length);
    return module->StartVoice(*this, track.clip, OutputGain(track), static_cast<float>(Rate()), loops, offset);
}

// Clears the number even when there is no module, so a second call does nothing.
void AudioSource::ReleaseVoice(Track& track) const {
    if (track.voice == 0) return;
    if (AudioModule* module = Module()) module->ReleaseVoice(track.voice);
    track.voice = 0;
}

// Drops tracks that have played out and stops the source when none is left. Nothing else notices
// the end of a sound, so methods that read or change playback call this first. Paused sources are
// left alone, as their playheads stand still.
void AudioSource::Settle() const {
    if (m_state != State::Playing) return;
    if (m_hasMain && Finished(m_main, m_loop)) {
        // Must come before the track is reset, which would lose the voice number.
        ReleaseVoice(m_main);
        m_main = Track{};
        m_hasMain = false;
    }
    for (auto it = m_oneShots.begin(); it != m_oneShots.end();) {
        if (Finished(*it, false)) {
            ReleaseVoice(*it);
            it = m_oneShots.erase(it);
        } else {
            ++it;
        }
    }
    if (!m_hasMain && m_oneShots.empty()) m_state = State::Stopped;
}

// Moves each anchor to the present without moving the playhead. Call it before changing the rate
// or leaving the Playing state, since Playhead applies the current rate to the whole time since
// the anchor.
void AudioSource::Reanchor() const {
    if (m_state != State::Playing) return;
    const double now = Now();
    auto reanchor = [&](Track& t) {
        // Reads the old anchor time, so it has to run before the next line replaces it.
        t.anchorPosition = Playhead(t);
        t.anchorTime = now;
    };
    if (m_hasMain) reanchor(m_main);
    for (auto& t : m_oneShots)
        reanchor(t);
}

bool AudioSource::CanPlay() const noexcept {
    return !isDead() && isActiveAndEnabled();
}

// A different clip stops everything, one-shots and the position kept for the next Play included.
// Setting the same clip again does not interrupt it.
void AudioSource::setClip(std::shared_ptr<AudioClip> clip) {
    if (clip == m_clip) return;
    Stop();
    m_clip = std::move(clip);
}

void AudioSource::setLoop(bool loop) {
    if (loop == m_loop) return;
    // Runs under the old loop setting, so that a looping track is not taken for finished.
    Settle();
    if (m_hasMain) {
        double position = Playhead(m_main);
        const double length = m_main.clip->lengthSeconds();
        // Switching looping off lets the pass under way play to its end.
        if (m_loop && length > 0) position = std::fmod(position, length);
        m_main.anchorPosition = position;
        m_main.anchorTime = Now();
    }
    m_loop = loop;
    if (m_hasMain && m_main.voice)
        if (AudioModule* module = Module()) module->SetVoiceLoop(m_main.voice, loop);
}

// Also reaches sounding one-shots, each with its own scale: volume 0.5 and scale 0.5 give 0.25.
void AudioSource::setVolume(float volume) {
    m_volume = Sanitize(volume, 0.0f, 1.0f, 0.0f);
    AudioModule* module = Module();
    if (!module) return;
    if (m_hasMain && m_main.voice) module->SetVoiceGain(m_main.voice, OutputGain(m_main));
    for (const auto& t : m_oneShots)
        if (t.voice) module->SetVoiceGain(t.voice, OutputGain(t));
}

void AudioSource::setMute(bool mute) {
    m_mute = mute;
    // Pushes the new gains to the voices; m_volume keeps its value, so unmuting brings the old
    // loudness back.
    setVolume(m_volume);
}

// The time so far must be counted at the old pitch. After 3 s at pitch 1, a change to 2 without
// Reanchor would make the playhead jump from 3 to 6.
void AudioSource::setPitch(float pitch) {
    Settle();
    Reanchor();
    m_pitch = pitch;
    AudioModule* module = Module();
    if (!module) return;
    const float rate = static_cast<float>(Rate());
    if (m_hasMain && m_main.voice) module->SetVoicePitch(m_main.voice, rate);
    for (const auto& t : m_oneShots)
        if (t.voice) module->SetVoicePitch(t.voice, rate);
}

// Starts the main track afresh, even when it is already playing or paused, while one-shots carry
// on. Does nothing without a clip or while the component is not active and enabled.
void AudioSource::Play() {
    if (!m_clip || !CanPlay()) return;
    Settle();
    const double now = Now();
    if (m_state == State::Paused) {
        // Playing again lets the held one-shots go on too.
        AudioModule* module = Module();
        for (auto& t : m_oneShots) {
            // Without the new anchor time, the length of the pause would count as played.
            t.anchorTime = now;
            if (module && t.voice) module->PauseVoice(t.voice, false);
        }
    }
    if (m_hasMain) ReleaseVoice(m_main);
    m_main = Track{m_clip, 0, m_startPosition, now, 1.0f};
    // A position set through setTime serves one Play only.
    m_startPosition = 0;
    m_hasMain = true;
    m_state = State::Playing;
    m_main.voice = StartVoice(m_main, m_loop);
    Settle(); // an empty clip ends at once
}

// Adds a track beside the main one, with no limit of 1 on its scale. On a paused source the new
// sound is held with the others until playback resumes.
void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
    if (!clip || !CanPlay()) return;
    Settle();
    const bool paused = m_state == State::Paused;
    Track track{std::move(clip), 0, 0, Now(), Sanitize(volumeScale, 0.0f, std::numeric_limits<float>::max(), 0.0f)};
    if (!paused) m_state = State::Playing;
    track.voice = StartVoice(track, false);
    // StartVoice begins playing at once, so a held sound has to be paused right after.
    if (paused && track.voice)
        if (AudioModule* module = Module()) module->PauseVoice(track.voice, true);
    m_oneShots.push_back(std::move(track));
    Settle();
}

void AudioSource::Stop() {
    if (m_hasMain) ReleaseVoice(m_main);
    for (auto& t : m_oneShots)
        ReleaseVoice(t);
    m_main = Track{};
    m_hasMain = false;
    m_oneShots.clear();
    m_state = State::Stopped;
    m_startPosition = 0;
}

void AudioSource::Pause() {
    Settle();
    if (m_state != State::Playing) return;
    // Has to come before the state change: Reanchor does nothing unless playing, and a paused
    // playhead is just the anchor position.
    Reanchor();
    m_state = State::Paused;
    AudioModule* module = Module();
    if (!module) return;
    if (m_hasMain && m_main.voice) module->PauseVoice(m_main.voice, true);
    for (const auto& t : m_oneShots)
        if (t.voice) module->PauseVoice(t.voice, true);
}

// Positions were fixed by Pause, so only the anchor times move; playback goes on from where it was
// held.
void AudioSource::UnPause() {
    if (m_state != State::Paused) return;
    const double now = Now();
    m_state = State::Playing;
    AudioModule* module = Module();
    auto resume = [&](Track& t) {
        t.anchorTime = now;
        if (module && t.voice) module->PauseVoice(t.voice, false);
    };
    if (m_hasMain) resume(m_main);
    for (auto& t : m_oneShots)
        resume(t);
}

bool AudioSource::isPlaying() const {
    // Lets a sound that has just run out report false without waiting for EndFrame.
    Settle();
    return m_state == State::Playing;
}

bool AudioSource::isPaused() const {
    return m_state == State::Paused;
}

float AudioSource::time() const {
    Settle();
    // When stopped, this is where the next Play will start; when only one-shots are left, it is 0.
    if (!m_hasMain) return m_state == State::Stopped ? static_cast<float>(m_startPosition) : 0.0f;
    double position = Playhead(m_main);
    const double length = m_main.clip->lengthSeconds();
    if (length > 0) position = m_loop ? std::fmod(position, length) : std::min(position, length);
    return static_cast<float>(position);
}

// Clamps to the clip's length, or to 0 without a clip; NaN counts as 0. With no main track the
// position waits for the next Play. Moving a playing, non-looping track to its very end finishes
// it in the last Settle.
void AudioSource::setTime(float seconds) {
    Settle();
    const std::shared_ptr<AudioClip>& clip = m_hasMain ? m_main.clip : m_clip;
    const double length = clip ? clip->lengthSeconds() : 0.0;
    double position = std::clamp(static_cast<double>(Sanitize(seconds, 0.0f, INFINITY, 0.0f)), 0.0, length);
    if (!m_hasMain) {
        m_startPosition = position;
        return;
    }
    m_main.anchorPosition = position;
    m_main.anchorTime = Now();
    if (m_main.voice)
        if (AudioModule* module = Module()) module->SeekVoice(m_main.voice, position);
    Settle();
}

void AudioSource::OnEnable() {
    if (m_playOnAwake && m_clip) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    Stop();
}

// --- AudioListener ---------------------------------------------------------------------------------------------------

float AudioListener::volume() {
    return s_state->volume;
}

// Unlike a source's volume this may exceed 1. Without an engine or module it is only stored, and
// the module reads it when it opens and at each EndFrame.
void AudioListener::setVolume(float volume) {
    s_state->volume = Sanitize(volume, 0.0f, std::numeric_limits<float>::max(), 0.0f);
    if (Engine* engine = World::Current().engine())
        if (AudioModule* module = engine->module<AudioModule>()) module->SetListenerGain(s_state->volume);
}

// --- registration ----------------------------------------------------------------------------------------------------

void RegisterAudioTypes(TypeRegistry& reg) {
    if (reg.Find("AudioSource")) return; // registered already
    // Values written through these member pointers skip the setters, so they neither get clamped
    // nor reach running voices; OutputGain and Rate bound volume and pitch when they are used.
    reg.type<AudioSource>("AudioSource")
        .field("clip", &AudioSource::m_clip)
        .field("loop", &AudioSource::m_loop)
        .field("volume", &AudioSource::m_volume)
        .field("pitch", &AudioSource::m_pitch)
        .field("playOnAwake", &AudioSource::m_playOnAwake)
        .field("mute", &AudioSource::m_mute);
    reg.type<AudioListener>("AudioListener");
}

} // namespace platform
