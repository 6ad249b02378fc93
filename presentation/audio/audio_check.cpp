/*
 * Waits in the fixed step until the preference registry has loaded, then applies the stored audio
 * switch once. CheckAudio reads the switch, hands it to the library through SetAudioVolume and
 * sets the two buttons to match. ShowAudioButtons can be called later to bring the buttons back or
 * hide them.
 */
#include "presentation/audio/audio_check.h"

#include "foundation/storage/meta_data.h"
#include "platform/culture.h"
#include "platform/engine.h"
#include "presentation/audio/audio_library.h"

namespace {
// Must stay the key under which the library stores its overall switch.
constexpr const char* kAudioEnabledKey = "audioenabled";
}

void CAudioCheck::SetActive(const platform::Ref<platform::GameObject>& button, bool active) {
    if (platform::GameObject* object = button.get()) object->SetActive(active);
}

void CAudioCheck::FixedUpdate() {
    if (m_Initialised) return;
    const CMetaData* registry = CMetaData::Instance();
    if (!registry || !registry->IsDataLoaded()) return;
    // Set before the call, so the switch is applied at most once from here, even when it holds no
    // usable value.
    m_Initialised = true;
    CheckAudio();
}

void CAudioCheck::CheckAudio() {
    const std::string stored = platform::PlayerPrefs::GetString(kAudioEnabledKey);
    SetAudioVolume(stored);
    if (stored == "1") {
        SetActive(m_AudioOnButtonOn, true);
        SetActive(m_AudioOnButtonOff, false);
    } else if (stored == "0") {
        SetActive(m_AudioOnButtonOn, false);
        SetActive(m_AudioOnButtonOff, true);
    }
}

void CAudioCheck::SetAudioVolume(const std::string& state) {
    // Other texts stop here, before the library is looked up.
    if (state != "0" && state != "1") return;
    marlint::Audio::CAudioLibrary* library = marlint::Audio::CAudioLibrary::Get();
    if (!library) return;
    if (state == "0") {
        library->EnableAudio("0,0.0");
    } else {
        library->EnableAudio("1," + platform::FormatFloat(m_DefaultGlobalVolume));
        // Has to follow EnableAudio, which gives all three types the same factor: with the
        // defaults, music goes to 0.3 first and then to 0.015.
        library->m_GlobalMusicVolume = m_DefaultMusicVolume;
    }
}

void CAudioCheck::ShowAudioButtons(const std::string& state) {
    if (state == "1") {
        // Anything but a stored "1", a missing switch included, shows the off button.
        const bool on = platform::PlayerPrefs::GetString(kAudioEnabledKey) == "1";
        SetActive(m_AudioOnButtonOn, on);
        SetActive(m_AudioOnButtonOff, !on);
    } else if (state == "0") {
        SetActive(m_AudioOnButtonOn, false);
        SetActive(m_AudioOnButtonOff, false);
    }
}

void RegisterAudioCheckTypes(platform::TypeRegistry& reg) {
    reg.type<CAudioCheck>("CAudioCheck")
        .field("m_DefaultGlobalVolume", &CAudioCheck::m_DefaultGlobalVolume)
        .field("m_DefaultMusicVolume", &CAudioCheck::m_DefaultMusicVolume)
        .field("m_AudioOnButtonOn", &CAudioCheck::m_AudioOnButtonOn)
        .field("m_AudioOnButtonOff", &CAudioCheck::m_AudioOnButtonOff)
        .field("m_Initialised", &CAudioCheck::m_Initialised)
        .method<&CAudioCheck::CheckAudio>("CheckAudio")
        .method<&CAudioCheck::SetAudioVolume>("SetAudioVolume")
        .method<&CAudioCheck::ShowAudioButtons>("ShowAudioButtons");
}
