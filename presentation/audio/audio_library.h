#pragma once
// CAudioLibrary: plays every sound of the game (music, effects and speech) from designer-made lists of named clips
// and groups of names, driven by short comma-separated audio commands. Each playing sound has an audio source of its
// own on the library's object; finished sounds are removed on the fixed step. A finished sound's source and record
// are kept idle (up to kIdleSourcesKept) and reused by the next plays, so that a sound that plays again and again
// adds and removes no component. The player's switches of all audio
// and of each sound type are kept in the preferences.
//
// Audio commands (fields separated by ','; a flag is true for "1" or a text containing "true" in any case; numbers
// use the fixed culture's dot decimals):
//   Play, PlaySpeech, PlayFromGroup   name,loop,autoplay,volume
//   PlayModifyPitch                   name,loop,autoplay,volume[,unique name]
//   Fade                              name,clear,seconds,target[,end mode 0 keep / 1 stop / 2 drop the modifier]
//   StopAndDelete                     name,clear,seconds
//   Delete, ResetVolumeOfPlayingResource   name
//   SetVolumeOfPlayingResoure         name,volume
//   EnableAudio                       1|true,volume  0|false  flip[,volume]
//   ToggleVolume                      sfx|music|speech[,volume]
//   SetSFXVolume, SetMusicVolume      volume
// A command with too few fields, or a field that should be a number and is not, plays or changes nothing and is
// reported once per call as a warning.

#include "foundation/core/singleton.h"
#include "foundation/messages/message_data.h"
#include "platform/audio.h"
#include "platform/math.h"
#include "platform/reflection.h"
#include "platform/world.h"

#include <boost/describe/enum.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace marlint::Audio {

class CAudioLibrary : public CSingleton<CAudioLibrary> {
public:
    /// The sound type of an item; each has its own global factor and switch.
    enum class _AudioType { Music = 1, SFX = 2, Speech = 4 };
    BOOST_DESCRIBE_NESTED_ENUM(_AudioType, Music, SFX, Speech)

    enum class _ModifierType { Fade = 0, StopAndDelete = 1 };
    BOOST_DESCRIBE_NESTED_ENUM(_ModifierType, Fade, StopAndDelete)

    /// A named clip of the designers' lists.
    struct CAudioItem {
        /// Compared without case, in full.
        std::string m_Name;
        std::shared_ptr<platform::AudioClip> m_AudioFile;
        _AudioType m_AudioType = _AudioType::Music;
    };

    /// A named list of item names, one of which is played at random.
    struct CAudioGroup {
        /// Compared exactly.
        std::string m_Name;
        std::vector<std::string> m_Resource;
    };

    /// A timed change of a playing sound: a fade of its volume, or a stop after a time.
    struct CModifier {
        /// End modes of m_DeleteWhenFinished.
        static constexpr std::uint8_t kKeep = 0;
        static constexpr std::uint8_t kStopSound = 1;
        static constexpr std::uint8_t kRemoveModifier = 2;

        _ModifierType m_Type = _ModifierType::Fade;
        /// Seconds left.
        float m_Timer = 0;
        /// x: the fade's target volume (the asked-for volume, before the type and master factors).
        platform::Vector4 m_Value{0, 0, 0, 0};
        std::uint8_t m_DeleteWhenFinished = kStopSound;
        /// Seconds the modifier runs.
        float m_InitialTimer = 0;
        /// x: the asked-for volume at the start of the fade.
        platform::Vector4 m_InitialValues{0, 0, 0, 0};
        bool m_Enabled = true;
        /// Run once when the timer runs out.
        std::vector<ComponentMessenger::MessageData> m_OnModifierFinishMessages;

        std::uint8_t DeleteWhenFinished() const noexcept { return m_DeleteWhenFinished; }
        void setDeleteWhenFinished(std::uint8_t mode) noexcept { m_DeleteWhenFinished = mode; }
        float InitialTimer() const noexcept { return m_InitialTimer; }
        void setInitialTimer(float seconds) noexcept { m_InitialTimer = seconds; }
        platform::Vector4 InitialValues() const noexcept { return m_InitialValues; }
        void setInitialValues(platform::Vector4 values) noexcept { m_InitialValues = values; }
        bool Enabled() const noexcept { return m_Enabled; }
        void setEnabled(bool enabled) noexcept { m_Enabled = enabled; }
    };

    /// One playing sound (not the component marlint::Audio::CSound).
    struct CSound {
        bool m_Loop = false;
        /// The item's name (the resource path for sounds added by path).
        std::string m_Name;
        /// An optional second name that sound selection also matches.
        std::string m_UniqueName;
        /// The source on the library's object.
        platform::Ref<platform::AudioSource> m_Source;
        std::shared_ptr<platform::AudioClip> m_Clip;
        /// Started at once.
        bool m_Playing = false;
        /// The volume asked for, 0 to 1, before the type and master factors.
        float m_OriginalVolume = 0;
        /// None for sounds added by resource path.
        std::shared_ptr<CAudioItem> m_LibraryItem;
        std::vector<std::shared_ptr<CModifier>> m_Modifiers;

        bool Loop() const noexcept { return m_Loop; }
        const std::string& Name() const noexcept { return m_Name; }
        const std::string& UniqueName() const noexcept { return m_UniqueName; }
        const platform::Ref<platform::AudioSource>& Source() const noexcept { return m_Source; }
        const std::shared_ptr<platform::AudioClip>& Clip() const noexcept { return m_Clip; }
        bool Playing() const noexcept { return m_Playing; }
        void setPlaying(bool playing) noexcept { m_Playing = playing; }
        float OriginalVolume() const noexcept { return m_OriginalVolume; }
        const std::shared_ptr<CAudioItem>& LibraryItem() const noexcept { return m_LibraryItem; }
    };

    /// The factors the first fixed step gives a type whose switch is on.
    static constexpr float kDefaultSFXVolume = 0.03f;
    static constexpr float kDefaultMusicVolume = 0.015f;
    static constexpr float kDefaultSpeechVolume = 1.0f;
    /// Finished sounds' sources (and records) kept for reuse at most; past that a finished sound's source is removed.
    static constexpr std::size_t kIdleSourcesKept = 256;
    /// The preference that gates the number speech.
    static constexpr const char* kSpeechEnabledKey = "speechEnabled";

    // --- the data model, in declaration order ------------------------------------------------------------------------
    /// Preference key of the all-audio switch ("1" or "0").
    std::string m_VolumeStashel = "audioenabled";
    std::string m_SFXVolumeStashel = "enableSFX";
    std::string m_MusicVolumeStashel = "enableMusic";
    std::string m_SpeechVolumeStashel = "enableSpeech";
    /// Master factor.
    float m_GlobalVolume = 1;
    /// Type factors; the first fixed step sets them from the switches.
    float m_GlobalMusicVolume = 1;
    float m_GlobalSFXVolume = 1;
    float m_GlobalSpeechVolume = 1;
    /// Run time: the playing music and effects.
    std::vector<std::shared_ptr<CSound>> m_ActiveSounds;
    /// Run time: the playing speech.
    std::vector<std::shared_ptr<CSound>> m_ActiveSpeechSounds;
    /// The music and effect items.
    std::vector<std::shared_ptr<CAudioItem>> m_AudioItems;
    std::vector<std::shared_ptr<CAudioItem>> m_SpeechItems;
    std::vector<CAudioGroup> m_AudioGroups;
    /// Run when EnableAudio switches audio on, and when it switches audio off.
    std::vector<ComponentMessenger::MessageData> m_OnVolumeEnabledMessages;
    std::vector<ComponentMessenger::MessageData> m_OnVolumeDisabledMessages;
    /// Run time: the speech item names still to say.
    std::vector<std::string> m_PlayList;
    /// Run time: the first fixed step has read the switches.
    bool m_Initialised = false;

    // --- properties -------------------------------------------------------------------------------------------------
    float GlobalVolume() const noexcept { return m_GlobalVolume; }
    void setGlobalVolume(float volume) noexcept { m_GlobalVolume = volume; }
    float GlobalMusicVolume() const noexcept { return m_GlobalMusicVolume; }
    void setGlobalMusicVolume(float volume) noexcept { m_GlobalMusicVolume = volume; }
    float GlobalSFXVolume() const noexcept { return m_GlobalSFXVolume; }
    void setGlobalSFXVolume(float volume) noexcept { m_GlobalSFXVolume = volume; }
    float GlobalSpeechVolume() const noexcept { return m_GlobalSpeechVolume; }
    void setGlobalSpeechVolume(float volume) noexcept { m_GlobalSpeechVolume = volume; }

    /// The registered library, or nullptr.
    static CAudioLibrary* Get() { return Instance.get().get(); }

    // --- engine moments ---------------------------------------------------------------------------------------------
    /// First step: creates the missing type switches as "1" and sets the type factors from them. Every step: runs
    /// the modifiers of the music and effects and drops the sounds that have ended; says the next entry of the play
    /// list when a speech sound has ended.
    void FixedUpdate() override;

    // --- playing ----------------------------------------------------------------------------------------------------
    /// Plays name + "," + loop ("1"/"0") + ",1," + volume as a command.
    std::shared_ptr<CSound> Play(const std::string& name, bool loop, float volume);
    /// Plays a music or effect item by a command; a name that is no item is played as a group.
    std::shared_ptr<CSound> Play(const std::string& arguments);
    /// Plays an item: a new source at master × type factor × `volume`, started when `autoPlay`. Nothing without
    /// an item or a clip. Speech goes to the speech list, everything else to the sound list.
    std::shared_ptr<CSound> Play(std::shared_ptr<CAudioItem> item, bool loop, bool autoPlay, float volume);
    /// Plays one member, picked at random, of the group named exactly as the first field.
    std::shared_ptr<CSound> PlayFromGroup(const std::string& arguments);
    /// As Play, among the speech items.
    std::shared_ptr<CSound> PlaySpeech(const std::string& arguments);
    /// As Play, at the type factor × volume (no master factor), at pitch × 0.07 + 1, with an optional fifth field
    /// as the unique name; always in the sound list.
    std::shared_ptr<CSound> PlayModifyPitch(const std::string& arguments, float pitch);
    /// Plays a clip loaded from the resources by path at the music factor × `volume`, as a sound without item.
    /// None (logged) when there is no such clip.
    std::shared_ptr<CSound> Add(const std::string& resource, bool loop, bool autoplay, float volume);

    // --- playing sounds ---------------------------------------------------------------------------------------------
    /// Stops the sound, destroys its source and forgets it (first occurrence).
    void Destroy(const std::shared_ptr<CSound>& sound);
    /// The first music or effect sound whose unique name or item name contains `name` ignoring case, or none.
    std::shared_ptr<CSound> Find(const std::string& name) const;
    std::shared_ptr<CSound> IsPlaying(const std::string& name) const;
    /// "name": stops the first matching sound, destroys its source and forgets it.
    void Delete(const std::string& arguments);
    /// "name,clear,seconds": the sound stops after that time.
    void StopAndDelete(const std::string& arguments);
    /// "name,clear,seconds,target[,mode]": fades the sound's asked-for volume to the target.
    void Fade(const std::string& arguments);
    /// Fades to `fadeTo` in `fadeTime` seconds, dropping running modifiers, and keeps the sound at the end.
    void Fade(const std::string& name, float fadeTime, float fadeTo);
    /// "name,volume": sets the sound's source to volume × the music factor (its asked-for volume is kept).
    void SetVolumeOfPlayingResoure(const std::string& arguments);
    /// "name": sets the sound's source back to the music factor × its asked-for volume.
    void ResetVolumeOfPlayingResource(const std::string& arguments);

    // --- volumes ----------------------------------------------------------------------------------------------------
    /// The music factor becomes `volume`, and every music or effect sound plays at it.
    void SetVolume(float volume);
    /// The master factor becomes `volume`; every sound of a known type plays at master × its type factor.
    void SetGlobalVolue(float volume);
    /// The type's factor becomes `volume`; every music or effect sound plays at master × its type factor.
    void SetVolume(float volume, _AudioType type);
    /// Every music or effect sound takes `startVolume` as its asked-for volume and plays at master × its type
    /// factor. The second argument is not used.
    void ResetVolume(float startVolume, float globalvolume);
    void SetSFXVolume(const std::string& volume);
    void SetMusicVolume(const std::string& volume);

    // --- switches ---------------------------------------------------------------------------------------------------
    /// "1,volume" / "true,volume": every type factor becomes the volume, "1" is stored and the enabled list runs;
    /// "0" / "false": every factor becomes 0, "0" is stored and the disabled list runs; "flip[,volume]" does the
    /// opposite of the stored switch. Switching on without a volume gives each type its default factor. Saved.
    void EnableAudio(const std::string& arguments);
    /// "type[,volume]": switches one type on (at the volume, 1 when absent) or off by its stored switch. Saved.
    void ToggleVolume(const std::string& arguments);
    /// Switches every type off, or on at its default factor, by the stored all-audio switch. Saved.
    void ToggleAudio();

    // --- speech -----------------------------------------------------------------------------------------------------
    /// Replaces the play list by `list` and says its first entry.
    void CreatePlayList(const std::vector<std::string>& list);
    /// The play list announcing one drawn number, while "speechEnabled" is "1".
    void BuildDrawnBallSpeechPattern(int ballId);
    /// The play list announcing the drawn numbers in ascending order, while "speechEnabled" is "1".
    void BuildCurrentDrawnBallsSpeech(std::vector<int> values);
    /// Appends the item names that say `value`: 20 or less as one name, larger as tens and units.
    static void BuildNumberString(int value, const std::string& suffix, std::vector<std::string>& list);

    /// The item of that name (without case, in full) among the music and effects, or among the speech; or none.
    std::shared_ptr<CAudioItem> FindItem(const std::string& name, bool speech = false) const;
    /// The factor of a known type; `fallback` for any other value.
    float TypeVolume(_AudioType type, float fallback = 0) const noexcept;
    /// The sources on the library's object that no sound holds, kept for the next plays.
    std::size_t IdleSources() const noexcept { return m_IdleSources.size(); }

private:
    /// The sound record and source of an item, not yet in a list.
    std::shared_ptr<CSound> MakeSound(const std::shared_ptr<CAudioItem>& item, const std::string& name, bool loop,
                                      bool autoPlay);
    /// Plays a command among the music and effects (or the speech); `pitch` set: the pitch variant.
    std::shared_ptr<CSound> PlayCommand(const std::string& arguments, bool speech, const float* pitch);
    /// Runs the enabled modifiers of one sound, last to first.
    void StepModifiers(CSound& sound, float deltaSeconds);
    /// Takes the first entry of the play list and says it.
    void SayNextEntry();
    /// Stores "1" under the key when it holds nothing; true when the key then holds "1".
    static bool SwitchOnWhenMissing(const std::string& key);
    /// The preference key of "sfx", "music" or "speech"; nullptr for anything else.
    const std::string* TypeKey(const std::string& type) const;
    /// Stops the sound's source and keeps it idle for a later play (removes it when enough are kept already).
    void ReleaseSource(CSound& sound);
    /// An idle source made like new (no clip, volume and pitch 1), or a new source on the library's object.
    platform::AudioSource* TakeSource();
    /// Keeps the record of a finished sound, already out of the lists, for a later play when nothing else holds it.
    void Retire(std::shared_ptr<CSound>&& sound);

    /// The groups being played, innermost last: a group met again on its own chain plays nothing.
    std::vector<std::string> m_GroupChain;
    /// Stopped sources without a clip, on the library's object.
    std::vector<platform::Ref<platform::AudioSource>> m_IdleSources;
    /// Records of finished sounds that nothing else holds.
    std::vector<std::shared_ptr<CSound>> m_IdleSounds;
};

} // namespace marlint::Audio

/// "marlint.Audio.CAudioLibrary" and its records and enumerations.
void RegisterAudioLibraryTypes(platform::TypeRegistry& registry);
