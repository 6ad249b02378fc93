/*
 * Separates arming from playing. Start and OnEnable only raise m_StartAudio; FixedUpdate then
 * counts the delay, looks the item up in the library and sends it the string built by
 * AudioCommand. Play skips the delay and the lookup and sends the command directly.
 */
#include "presentation/audio/sound.h"

#include "platform/culture.h"
#include "platform/time.h"
#include "presentation/audio/audio_library.h"

namespace marlint::Audio {

std::string CSound::AudioCommand() const {
    // A looping sound "wind" without autoplay gives "wind,1,0," followed by the volume.
    return m_ResourceName + "," + (m_Loop ? "1" : "0") + "," + (m_AutoPlay ? "1" : "0") + "," +
           platform::FormatFloat(m_Volume);
}

void CSound::Start() {
    if (m_PlayOnCreate) m_StartAudio = true;
}

void CSound::OnEnable() {
    CSoundNode::OnEnable();
    if (m_PlayOnEnable) m_StartAudio = true;
}

void CSound::FixedUpdate() {
    if (!m_StartAudio) return;
    m_InternalTimer += platform::Time::deltaTime();
    if (m_InternalTimer < m_TimeBeforePlay) return;
    CAudioLibrary* library = CAudioLibrary::Get();
    if (!library) return;
    std::shared_ptr<CAudioLibrary::CAudioItem> item = library->FindItem(m_ResourceName);
    // Returning while still armed makes the lookup repeat on each later step until the item has
    // its clip.
    if (!item || !item->m_AudioFile) return;
    library->Play(AudioCommand());
    m_StartAudio = false;
}

void CSound::Play(const std::string& name) {
    // The arming flag is left alone, so a delayed play still waiting will use this new name too.
    m_ResourceName = name;
    if (CAudioLibrary* library = CAudioLibrary::Get()) library->Play(AudioCommand());
}

} // namespace marlint::Audio

void RegisterSoundTypes(platform::TypeRegistry& reg) {
    using marlint::Audio::CSound;
    reg.type<CSound>("marlint.Audio.CSound")
        .base<Sorvane::Components::CSoundNode>()
        .field("m_ResourceName", &CSound::m_ResourceName)
        .field("m_PlayOnCreate", &CSound::m_PlayOnCreate)
        .field("m_PlayOnEnable", &CSound::m_PlayOnEnable)
        .field("m_Loop", &CSound::m_Loop)
        .field("m_AutoPlay", &CSound::m_AutoPlay)
        .field("m_Volume", &CSound::m_Volume)
        .field("m_TimeBeforePlay", &CSound::m_TimeBeforePlay)
        .field("m_StartAudio", &CSound::m_StartAudio)
        .field("m_InternalTimer", &CSound::m_InternalTimer)
        .method<&CSound::Play>("Play");
}
