#pragma once
// Sound: clips of 16-bit PCM loaded from .wav resources and sources that play them on scene objects; the engine
// module that sends them to the sound device lives in the audio room (platform/audio/audio_internal.h).
//
// A source keeps its own playhead on the game's unscaled clock, so isPlaying, time and the end of a clip are the
// same with a sound device, with the null output of headless runs and tests, and with no device at all (then the
// game goes on silent and every output call does nothing).

#include "platform/assets.h"
#include "platform/engine.h"
#include "platform/object.h"
#include "platform/reflection.h"
#include "platform/world.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class Engine;
class AudioModule;

/// A sound clip: 16-bit PCM samples, interleaved by channel (mono or stereo). Immutable once made.
class AudioClip final : public Asset {
public:
    /// A clip from samples interleaved by channel. Throws std::invalid_argument unless channels is 1 or 2,
    /// frequency is positive and the number of samples is a multiple of channels.
    static std::shared_ptr<AudioClip> Create(std::string name, std::vector<int16_t> interleaved, int channels,
                                             int frequency);
    /// Reads a .wav file (any encoding SDL reads: 8/16/32-bit PCM, float, ADPCM) and converts it to 16-bit PCM at
    /// the file's rate; mono and stereo stay as they are, more channels are mixed down to stereo. The clip's name
    /// is the file's stem. Throws AssetError naming the file and the reason.
    static std::shared_ptr<AudioClip> LoadWav(const std::filesystem::path& file);

    /// Seconds at pitch 1.
    float length() const noexcept;
    /// Seconds at pitch 1, unrounded.
    double lengthSeconds() const noexcept;
    /// Sample frames (samples per channel).
    int samples() const noexcept { return m_frames; }
    int channels() const noexcept { return m_channels; }
    /// Sample frames per second (Hz).
    int frequency() const noexcept { return m_frequency; }
    /// The samples, interleaved by channel.
    const std::vector<int16_t>& data() const noexcept { return m_data; }
    /// Unique within the process; output caches are keyed by it.
    uint64_t id() const noexcept { return m_id; }

private:
    AudioClip(std::string name, std::vector<int16_t> interleaved, int channels, int frequency);
    std::vector<int16_t> m_data;
    int m_frames = 0;
    int m_channels = 1;
    int m_frequency = 44100;
    uint64_t m_id = 0;
};

/// Teaches an asset store the clip kind: resource paths resolve to "<path>.wav" (AudioClip::LoadWav).
void RegisterAudioAssets(Assets& assets);

/// Plays a clip on its object. Sounds are not placed in space: every source is heard at its full volume.
///
/// Playback follows the world's unscaled game time (time scale does not slow sound): a clip of length L played at
/// pitch p plays for L / p seconds of that time, then the source stops, unless it loops. While it plays the engine's
/// audio module holds one OpenAL source for it (and one per one-shot); it lets go of it when the sound ends or is
/// stopped and when the component is disabled or destroyed.
///
/// Scene fields: clip [none], loop [false], volume [1], pitch [1], playOnAwake [true], mute [false].
class AudioSource final : public Behaviour {
public:
    /// The clip Play plays. Setting a different clip stops the source.
    const std::shared_ptr<AudioClip>& clip() const noexcept { return m_clip; }
    void setClip(std::shared_ptr<AudioClip> clip);
    /// Whether Play's sound starts over at its end. Switching it off lets the current pass finish.
    bool loop() const noexcept { return m_loop; }
    void setLoop(bool loop);
    /// Linear gain, 0 to 1 (values outside are clamped; not a number counts as 0). Any value in that range reaches
    /// the device as it is, however small.
    float volume() const noexcept { return m_volume; }
    void setVolume(float volume);
    /// Playback speed factor, 1 normal; 0 or less holds the playhead still (and the sound never ends).
    float pitch() const noexcept { return m_pitch; }
    void setPitch(float pitch);
    /// Play when the component is enabled (on creation, and on every later enable).
    bool playOnAwake() const noexcept { return m_playOnAwake; }
    void setPlayOnAwake(bool value) noexcept { m_playOnAwake = value; }
    /// Silences the output without stopping playback.
    bool mute() const noexcept { return m_mute; }
    void setMute(bool mute);

    /// Plays the clip from the start (or from the position `setTime` gave while stopped); a sound that plays
    /// starts over. Nothing without a clip, or while the component is disabled or its object inactive.
    void Play();
    /// Plays `clip` once over whatever the source plays, at volume × volumeScale, with the source's pitch; it does
    /// not change `clip` and does not loop. Nothing for no clip, or while disabled or inactive.
    void PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1.0f);
    /// Stops every sound of the source (its clip and its one-shots); the next Play starts from the beginning.
    void Stop();
    /// Holds the sound (and its one-shots) where it is; isPlaying is false until UnPause.
    void Pause();
    /// Goes on from where Pause held the sound; nothing unless paused.
    void UnPause();

    /// The clip or a one-shot is playing (not paused, not finished).
    bool isPlaying() const;
    /// Paused by Pause.
    bool isPaused() const;
    /// The playhead in the clip, seconds: within [0, length) while playing, the held position while paused, the
    /// start position for the next Play while stopped (0 unless `setTime` gave one).
    float time() const;
    /// Moves the playhead (clamped to the clip's length).
    void setTime(float seconds);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class AudioModule;
    friend void RegisterAudioTypes(TypeRegistry&);

    enum class State { Stopped, Playing, Paused };
    /// One sound of the source: its clip (the source's own or a one-shot's), the playhead at `anchorTime`, and the
    /// module's voice (0: none).
    struct Track {
        std::shared_ptr<AudioClip> clip;
        uint32_t voice = 0;
        double anchorPosition = 0; // seconds into the clip, unwrapped
        double anchorTime = 0;     // unscaled game seconds
        float gainScale = 1;       // one-shots: the volume scale
    };

    double Now() const;
    double Rate() const noexcept;
    double Playhead(const Track& track) const;
    bool Finished(const Track& track, bool loops) const;
    /// Ends the tracks whose clip has played out (releasing their voices); the source stops when none is left.
    void Settle() const;
    void Reanchor() const;
    float OutputGain(const Track& track) const noexcept;
    AudioModule* Module() const;
    uint32_t StartVoice(const Track& track, bool loops) const;
    void ReleaseVoice(Track& track) const;
    bool CanPlay() const noexcept;

    std::shared_ptr<AudioClip> m_clip;
    bool m_loop = false;
    float m_volume = 1.0f;
    float m_pitch = 1.0f;
    bool m_playOnAwake = true;
    bool m_mute = false;

    // Playback state; settling it on a read (isPlaying, time) may end tracks, hence mutable.
    mutable State m_state = State::Stopped;
    mutable bool m_hasMain = false;
    mutable Track m_main;
    mutable std::vector<Track> m_oneShots;
    double m_startPosition = 0; // where the next Play starts
};

/// The ear of the scene. Sounds are not placed in space, so the component only marks the scene's listener; the
/// master volume of the world's sound is the static `volume`.
class AudioListener final : public Behaviour {
public:
    /// Master gain of every sound of the current world, 0 or more (1 by default).
    static float volume();
    static void setVolume(float volume);

private:
    struct State {
        float volume = 1.0f;
    };
    static inline WorldStatic<State> s_state;
};

/// Adds the audio module to the engine (once; later calls do nothing) and teaches the world's asset store the clip
/// kind. `headless` selects OpenAL Soft's null output (set ALSOFT_DRIVERS=null before the first device opens).
void InstallAudio(Engine& engine, bool headless);

/// Registers AudioSource and AudioListener.
void RegisterAudioTypes(TypeRegistry& registry);

} // namespace platform
