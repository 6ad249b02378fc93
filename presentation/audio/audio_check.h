#pragma once
// CAudioCheck: the application's audio switch. Once the preference registry has loaded, it applies the stored
// all-audio switch ("audioenabled", written by the audio library) to the library and shows the matching button.

#include "platform/object.h"
#include "platform/reflection.h"

#include <string>

class CAudioCheck : public platform::Behaviour {
public:
    /// The factor every sound type gets when the stored switch is on.
    float m_DefaultGlobalVolume = 0.3f;
    /// The music factor then.
    float m_DefaultMusicVolume = 0.015f;
    /// The buttons shown while sound is on and while it is off.
    platform::Ref<platform::GameObject> m_AudioOnButtonOn;
    platform::Ref<platform::GameObject> m_AudioOnButtonOff;
    /// Run time: the stored switch has been applied.
    bool m_Initialised = false;

    /// Once, when the registered preference registry has loaded: CheckAudio.
    void FixedUpdate() override;

    /// Applies the stored switch and shows its button; a switch that is neither "1" nor "0" changes nothing.
    void CheckAudio();
    /// "0": the library's EnableAudio("0,0.0"); "1": EnableAudio("1," + m_DefaultGlobalVolume), then the music
    /// factor becomes m_DefaultMusicVolume; other texts: nothing.
    void SetAudioVolume(const std::string& state);
    /// "1": shows the button of the stored switch and hides the other; "0": hides both; other texts: nothing.
    void ShowAudioButtons(const std::string& state);

private:
    static void SetActive(const platform::Ref<platform::GameObject>& button, bool active);
};

/// "CAudioCheck".
void RegisterAudioCheckTypes(platform::TypeRegistry& registry);
