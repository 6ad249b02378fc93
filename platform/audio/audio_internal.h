#pragma once
// The audio room: the engine module that sends sources to the sound device (one OpenAL device and context per
// engine, one OpenAL source per playing sound, float gain, pitch and loop). Only the platform and its tests include it.

#include "platform/audio.h"

#include <cstdint>
#include <memory>
#include <string>

namespace platform {

/// How the audio module opens its device.
struct AudioSettings {
    /// A headless run or a test: OpenAL Soft's null output (ALSOFT_DRIVERS=null), unless `drivers` says otherwise.
    bool headless = false;
    /// When not empty, ALSOFT_DRIVERS is set to it before the device opens. OpenAL Soft reads the variable once per
    /// process, when it first opens a device; later changes have no effect.
    std::string drivers;
    /// The device to open; empty for the default one.
    std::string deviceName;
};

/// The engine's sound output: one OpenAL device and context per engine, one OpenAL source per playing sound, one
/// buffer per clip in use. When the device cannot be opened it writes one warning line to the debug log and goes
/// on silent: sources still play on the game clock, nothing reaches a device.
class AudioModule final : public EngineModule {
public:
    AudioModule(Engine& engine, const AudioSettings& settings);
    ~AudioModule() override;
    AudioModule(const AudioModule&) = delete;
    AudioModule& operator=(const AudioModule&) = delete;

    /// No device: every output call does nothing.
    bool silent() const noexcept;
    /// The opened device's name; empty when silent.
    const std::string& deviceName() const noexcept;
    /// OpenAL sources held now (one per playing sound).
    int liveSources() const noexcept;
    /// OpenAL buffers held now (one per clip that plays or played and is still loaded).
    int liveBuffers() const noexcept;
    /// The OpenAL source name playing `source`'s clip, 0 when none; for tests and tools that read the device.
    unsigned int nativeSource(const AudioSource& source) const;
    /// Makes this module's OpenAL context the current one (for reading the device directly); false when silent.
    bool MakeContextCurrent() const;

    /// Lets go of the sources of sounds that have played out or whose component is gone, and of the buffers of
    /// clips no longer loaded.
    void EndFrame(Engine& engine) override;
    /// Releases every source and buffer and closes the device; the module is silent afterwards.
    void Shutdown(Engine& engine) override;

private:
    friend class AudioSource;
    friend class AudioListener;
    struct Impl;

    uint32_t StartVoice(const AudioSource& owner, const std::shared_ptr<AudioClip>& clip, float gain, float pitch,
                        bool loop, double offsetSeconds);
    void SetVoiceGain(uint32_t voice, float gain);
    void SetVoicePitch(uint32_t voice, float pitch);
    void SetVoiceLoop(uint32_t voice, bool loop);
    void SeekVoice(uint32_t voice, double offsetSeconds);
    void PauseVoice(uint32_t voice, bool paused);
    void ReleaseVoice(uint32_t voice);
    void SetListenerGain(float gain);

    std::unique_ptr<Impl> m_impl;
};

/// Adds the audio module with these settings (once; later calls do nothing); see InstallAudio(Engine&, bool).
void InstallAudio(Engine& engine, const AudioSettings& settings);

} // namespace platform
