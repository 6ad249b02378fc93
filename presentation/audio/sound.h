#pragma once
// CSound: plays one sound of the audio library after a delay, when it starts or each time it is enabled.

#include "platform/reflection.h"
#include "presentation/graphics/node_bases.h"

#include <string>

namespace marlint::Audio {

class CSound : public Sorvane::Components::CSoundNode {
public:
    /// The library item to play (compared without case).
    std::string m_ResourceName;
    /// Arm on start.
    bool m_PlayOnCreate = false;
    /// Arm on every enable.
    bool m_PlayOnEnable = false;
    bool m_Loop = false;
    bool m_AutoPlay = true;
    /// 0 to 1, before the library's factors.
    float m_Volume = 1;
    /// Seconds from the first arming before the sound plays.
    float m_TimeBeforePlay = 1;
    /// Run time: armed, waiting to play.
    bool m_StartAudio = false;
    /// Run time: seconds counted while armed; never reset, so only the first play waits.
    float m_InternalTimer = 0;

    void Start() override;
    /// Runs the enable messages, then arms when m_PlayOnEnable.
    void OnEnable() override;
    /// While armed: counts the time and, once it has reached m_TimeBeforePlay and the library has a music or
    /// effect item of that name with a clip, plays it and disarms.
    void FixedUpdate() override;

    /// Sets the resource name and plays it at once.
    void Play(const std::string& name);

    /// The audio command of this sound: name,loop,autoplay,volume.
    std::string AudioCommand() const;
};

} // namespace marlint::Audio

/// "marlint.Audio.CSound".
void RegisterSoundTypes(platform::TypeRegistry& registry);
