/*
 * Plays clips by name through pooled audio sources, driven mostly by comma-separated text
 * commands. A command is split, its name is looked up among the items and then the groups, and the
 * resulting sound joins the active list or the speech list. The fixed step advances fades and
 * timed stops, releases sounds that have ended and starts the next entry of the speech play list.
 * A source's volume is built from the asked-for volume and shared factors, and the on/off switches
 * are kept in PlayerPrefs. Message lists run from here may call back in, so the loops that run
 * them walk copies.
 */
#include "presentation/audio/audio_library.h"

#include "foundation/logging/logging.h"
#include "foundation/util/util.h"
#include "platform/culture.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/time.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace marlint::Audio {

namespace {

using platform::PlayerPrefs;

/// The comma-separated fields of a command; an empty text is one empty field.
std::vector<std::string> Fields(std::string_view text) {
    // Empty fields are kept and blanks are not trimmed: "a,,b" gives "a", "" and "b", and "a,"
    // gives "a" and "". There is therefore always a first field, which callers read without
    // checking.
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        if (comma == std::string_view::npos) {
            fields.emplace_back(text.substr(start));
            return fields;
        }
        fields.emplace_back(text.substr(start, comma - start));
        start = comma + 1;
    }
}

// Only logs a warning; the caller still has to return by itself.
void Reject(std::string_view operation, std::string_view arguments, std::string_view why) {
    platform::Debug::LogWarning("[ CAudioLibrary." + std::string(operation) + " ] \"" + std::string(arguments) +
                                "\": " + std::string(why) + "; ignored");
}

/// True when the command has at least `count` fields; otherwise reports it.
bool HasFields(std::string_view operation, std::string_view arguments, const std::vector<std::string>& fields,
               std::size_t count, std::string_view form) {
    // Surplus fields pass, which leaves room for optional ones at the end of a command.
    if (fields.size() >= count) return true;
    Reject(operation, arguments, "expected " + std::string(form));
    return false;
}

/// Reads a number of the fixed culture; reports a field that is none.
bool ReadNumber(std::string_view operation, std::string_view arguments, const std::string& field, float& out) {
    if (platform::TryParseFloat(field, out)) return true;
    Reject(operation, arguments, "\"" + field + "\" is not a number");
    return false;
}

/// A field given and not blank.
bool Given(const std::vector<std::string>& fields, std::size_t index) {
    // A field that is absent and one that holds only blanks count alike, so "1" and "1, " both
    // leave the default in force.
    return fields.size() > index && !Util::TrimBlanks(fields[index]).empty();
}

// Writes a bool in the form used inside commands, for PlayCommand to parse back.
const char* Flag(bool value) {
    return value ? "1" : "0";
}

// A type outside these three has no volume factor, so callers test this before they compute a
// volume from TypeVolume.
bool KnownType(CAudioLibrary::_AudioType type) {
    return type == CAudioLibrary::_AudioType::Music || type == CAudioLibrary::_AudioType::SFX ||
           type == CAudioLibrary::_AudioType::Speech;
}

/// Whether `sound` still is one of `list` (a called message list may have changed it).
bool Holds(const std::vector<std::shared_ptr<CAudioLibrary::CSound>>& list,
           const std::shared_ptr<CAudioLibrary::CSound>& sound) {
    return std::find(list.begin(), list.end(), sound) != list.end();
}

// Compares by identity, not by name, and does nothing when the sound has already left the list.
void Forget(std::vector<std::shared_ptr<CAudioLibrary::CSound>>& list,
            const std::shared_ptr<CAudioLibrary::CSound>& sound) {
    auto it = std::find(list.begin(), list.end(), sound);
    if (it != list.end()) list.erase(it);
}

} // namespace

// --- items, types and keys -------------------------------------------------------------------------------------------

std::shared_ptr<CAudioLibrary::CAudioItem> CAudioLibrary::FindItem(const std::string& name, bool speech) const {
    // The first match in list order wins, so a later item whose name differs only in case is never
    // reached. Empty entries are skipped.
    for (const auto& item : speech ? m_SpeechItems : m_AudioItems)
        if (item && platform::EqualsIgnoreCase(item->m_Name, name)) return item;
    return nullptr;
}

float CAudioLibrary::TypeVolume(_AudioType type, float fallback) const noexcept {
    // There is no default branch: a value outside the three types falls through to the caller's
    // fallback.
    switch (type) {
    case _AudioType::Music:
        return m_GlobalMusicVolume;
    case _AudioType::SFX:
        return m_GlobalSFXVolume;
    case _AudioType::Speech:
        return m_GlobalSpeechVolume;
    }
    return fallback;
}

// Matches lower case only, so the caller lowers its text first. The result points at the member
// itself, because ToggleVolume compares that address to find the factor belonging to the key.
const std::string* CAudioLibrary::TypeKey(const std::string& type) const {
    if (type == "sfx") return &m_SFXVolumeStashel;
    if (type == "music") return &m_MusicVolumeStashel;
    if (type == "speech") return &m_SpeechVolumeStashel;
    return nullptr;
}

// A missing switch is stored as on and saved at once. After that only "1" counts as on; any other
// stored text reads as off.
bool CAudioLibrary::SwitchOnWhenMissing(const std::string& key) {
    if (!PlayerPrefs::HasKey(key)) {
        PlayerPrefs::SetString(key, "1");
        PlayerPrefs::Save();
    }
    return PlayerPrefs::GetString(key) == "1";
}

void CAudioLibrary::ReleaseSource(CSound& sound) {
    // Does not touch the sound lists: the caller removes the sound. The source may already have
    // been destroyed elsewhere, in which case only the reference is cleared.
    if (platform::AudioSource* source = sound.m_Source.get()) {
        source->Stop();
        // Up to kIdleSourcesKept sources are parked for TakeSource to reuse. A parked source gives
        // up its clip so that it does not keep the audio data loaded; beyond the limit the
        // component is destroyed.
        if (m_IdleSources.size() < kIdleSourcesKept) {
            source->setClip(nullptr);
            m_IdleSources.emplace_back(source);
        } else {
            platform::Object::DestroyImmediate(source);
        }
    }
    sound.m_Source = nullptr;
}

platform::AudioSource* CAudioLibrary::TakeSource() {
    // A parked source can be destroyed while it waits, so dead references are dropped until a live
    // one turns up. Only when none is left does the game object get a new component.
    while (!m_IdleSources.empty()) {
        platform::AudioSource* source = m_IdleSources.back().get();
        m_IdleSources.pop_back();
        if (!source) continue;
        // As a new source: whatever a holder of the sound's reference changed is undone.
        source->Stop();
        source->setClip(nullptr);
        source->setLoop(false);
        source->setVolume(1);
        source->setPitch(1);
        source->setMute(false);
        source->setPlayOnAwake(true);
        source->setEnabled(true);
        return source;
    }
    return gameObject().AddComponent<platform::AudioSource>();
}

void CAudioLibrary::Retire(std::shared_ptr<CSound>&& sound) {
    // A record is reused only if this pointer is its last holder. If a caller still kept the sound
    // returned by Play, reuse would turn it into a different sound under that caller's hands. Such
    // a record, or one beyond the pool's limit, is simply let go.
    if (!sound || sound.use_count() != 1 || m_IdleSounds.size() >= kIdleSourcesKept) return;
    // An idle record holds no clip, item or modifier alive.
    sound->m_Clip = nullptr;
    sound->m_LibraryItem = nullptr;
    sound->m_Modifiers.clear();
    m_IdleSounds.push_back(std::move(sound));
}

// --- the fixed step --------------------------------------------------------------------------------------------------

void CAudioLibrary::FixedUpdate() {
    // The first step creates the missing type switches and derives the three factors from them,
    // replacing whatever the factors held before.
    if (!m_Initialised) {
        m_Initialised = true;
        for (const std::string* key : {&m_SFXVolumeStashel, &m_MusicVolumeStashel, &m_SpeechVolumeStashel})
            if (!PlayerPrefs::HasKey(*key)) PlayerPrefs::SetString(*key, "1");
        PlayerPrefs::Save();
        // Only a stored "0" silences a type; any other text gives the default factor.
        m_GlobalSFXVolume = PlayerPrefs::GetString(m_SFXVolumeStashel) == "0" ? 0.0f : kDefaultSFXVolume;
        m_GlobalMusicVolume = PlayerPrefs::GetString(m_MusicVolumeStashel) == "0" ? 0.0f : kDefaultMusicVolume;
        m_GlobalSpeechVolume = PlayerPrefs::GetString(m_SpeechVolumeStashel) == "0" ? 0.0f : kDefaultSpeechVolume;
    }

    const float delta = platform::Time::deltaTime();

    // Finish lists may play, delete or fade sounds, so walk a copy and skip what has left the list meanwhile. The
    // finished sounds are retired once the copies are gone.
    std::vector<std::shared_ptr<CSound>> finished;
    {
        // Walked from the back, a sound still in the list is mostly where the copy has it: it is looked for there
        // first, and searched for only when the list has changed in front of it.
        const std::vector<std::shared_ptr<CSound>> sounds = m_ActiveSounds;
        // Gives the sound's present position, or end() when it has left. With five sounds,
        // removing index 4 leaves 0 to 3 where the copy has them, so the direct test succeeds. If
        // a message list removes index 0, the others move down by one and the search takes over.
        const auto listed = [this](const std::shared_ptr<CSound>& sound, size_t at) {
            return at < m_ActiveSounds.size() && m_ActiveSounds[at] == sound
                       ? m_ActiveSounds.begin() + at
                       : std::find(m_ActiveSounds.begin(), m_ActiveSounds.end(), sound);
        };
        for (size_t at = sounds.size(); at-- > 0;) {
            const std::shared_ptr<CSound>& sound = sounds[at];
            // A sound may have been deleted by an earlier turn's messages. An entry without a live
            // source is passed over and stays in the list.
            if (!sound || !sound->m_Source || listed(sound, at) == m_ActiveSounds.end()) continue;
            StepModifiers(*sound, delta);
            // StepModifiers can run message lists, so both the source and the sound's place in the
            // list are read again before they are used.
            platform::AudioSource* source = sound->m_Source.get();
            if (!source || listed(sound, at) == m_ActiveSounds.end()) continue;
            // A looping sound stays until m_Loop is cleared. A modifier that ends with kStopSound
            // stops the source and clears the flag, so the sound passes this test in the same
            // step.
            if (!source->isPlaying() && !sound->m_Loop) {
                ReleaseSource(*sound);
                const auto still = listed(sound, at);
                if (still != m_ActiveSounds.end()) m_ActiveSounds.erase(still);
                // Kept for later, because the copied list still holds a reference here and Retire
                // would turn the record away.
                finished.push_back(sound);
            }
        }
    }
    {
        // Speech sounds get no modifier step. Their ending is what moves the play list on.
        const std::vector<std::shared_ptr<CSound>> speech = m_ActiveSpeechSounds;
        for (auto it = speech.rbegin(); it != speech.rend(); ++it) {
            const std::shared_ptr<CSound>& sound = *it;
            if (!sound || !Holds(m_ActiveSpeechSounds, sound)) continue;
            platform::AudioSource* source = sound->m_Source.get();
            if (!source || source->isPlaying() || sound->m_Loop) continue;
            // Released before the next entry starts, so that SayNextEntry can pick up the very
            // source that has just become idle. The new sound is not in the copy and is first
            // looked at in the next step.
            ReleaseSource(*sound);
            Forget(m_ActiveSpeechSounds, sound);
            finished.push_back(sound);
            if (!m_PlayList.empty()) SayNextEntry();
        }
    }
    // Both list copies are gone by now, so a use count of one really means that nobody else holds
    // the sound.
    for (std::shared_ptr<CSound>& sound : finished)
        Retire(std::move(sound));
}

void CAudioLibrary::StepModifiers(CSound& sound, float deltaSeconds) {
    // Sounds made by Add have no library item and are not typed. Their modifiers still count down
    // and end, but a fade leaves their volume alone.
    const bool typed = sound.m_LibraryItem && KnownType(sound.m_LibraryItem->m_AudioType);
    // The factors are applied once, to the asked-for volume the fade moves.
    auto applyVolume = [&](float asked) {
        // Storing the faded value lets a later fade start from where this one has got to. The item
        // is read without a test, so this may be called only for a typed sound. With an asked-for
        // 0.5, a type factor of 0.2 and a global volume of 1 the source gets 0.1.
        sound.m_OriginalVolume = asked;
        if (platform::AudioSource* source = sound.m_Source.get())
            source->setVolume(TypeVolume(sound.m_LibraryItem->m_AudioType) * m_GlobalVolume * asked);
    };

    // Finish messages may add or clear modifiers, so a copy is walked, newest first. When several
    // fades run at once, the oldest therefore writes the volume last.
    const std::vector<std::shared_ptr<CModifier>> modifiers = sound.m_Modifiers;
    for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it) {
        const std::shared_ptr<CModifier>& modifier = *it;
        if (!modifier || !modifier->m_Enabled) continue;
        // Skips a modifier that an earlier one's messages have removed during this step.
        if (std::find(sound.m_Modifiers.begin(), sound.m_Modifiers.end(), modifier) == sound.m_Modifiers.end())
            continue;
        const bool fading = modifier->m_Type == _ModifierType::Fade && typed;
        const float start = modifier->m_InitialValues.x;
        const float target = modifier->m_Value.x;
        if (fading) {
            // A fade of no length is at its target at once.
            const float left = modifier->m_InitialTimer > 0 ? modifier->m_Timer / modifier->m_InitialTimer : 0.0f;
            // The share of time left weighs the start value against the target. Fading from 1 to
            // 0.2 over 4 seconds with 3 left gives 0.2 + 0.8 * 0.75 = 0.8. This runs before the
            // timer is lowered, so the first step still yields the start value.
            applyVolume(target + (start - target) * left);
        }
        modifier->m_Timer -= deltaSeconds;
        if (modifier->m_Timer > 0) continue;

        // Switched off before its messages run, so the modifier cannot finish twice. One that is
        // kept stays in the list in this state and is skipped from then on.
        modifier->m_Enabled = false;
        modifier->m_Timer = 0;
        // The value above was computed with time still left, so the exact target has to be set
        // here.
        if (fading) applyVolume(target);
        Util::ProcessMessages(modifier->m_OnModifierFinishMessages, nullptr);
        if (modifier->m_DeleteWhenFinished == CModifier::kStopSound) {
            // Only ends the playback; FixedUpdate then finds the sound stopped and not looping,
            // and removes it.
            if (platform::AudioSource* source = sound.m_Source.get()) source->Stop();
            sound.m_Loop = false;
        } else if (modifier->m_DeleteWhenFinished == CModifier::kRemoveModifier) {
            // Looked up again because the finish messages may have changed the list.
            auto found = std::find(sound.m_Modifiers.begin(), sound.m_Modifiers.end(), modifier);
            if (found != sound.m_Modifiers.end()) sound.m_Modifiers.erase(found);
        }
    }
}

// --- playing ---------------------------------------------------------------------------------------------------------

std::shared_ptr<CAudioLibrary::CSound> CAudioLibrary::MakeSound(const std::shared_ptr<CAudioItem>& item,
                                                                const std::string& name, bool loop, bool autoPlay) {
    // Returns a sound with a source but puts it on no list. The caller must add it, since the
    // fixed step releases only listed sounds. Setting the source's clip and starting it are left
    // to the caller as well.
    std::shared_ptr<CSound> sound;
    if (m_IdleSounds.empty()) {
        sound = std::make_shared<CSound>();
    } else {
        // Retire has already emptied the clip, the item and the modifiers. The unique name and
        // volume are reset here, and the remaining fields are overwritten below.
        sound = std::move(m_IdleSounds.back());
        m_IdleSounds.pop_back();
        sound->m_UniqueName.clear();
        sound->m_OriginalVolume = 0;
    }
    sound->m_Name = name;
    sound->m_Loop = loop;
    sound->m_Playing = autoPlay;
    sound->m_LibraryItem = item;
    sound->m_Clip = item ? item->m_AudioFile : nullptr;
    // A pooled source comes back with its defaults restored, so only the loop flag needs setting
    // here.
    platform::AudioSource* source = TakeSource();
    source->setLoop(loop);
    sound->m_Source = source;
    return sound;
}

std::shared_ptr<CAudioLibrary::CSound> CAudioLibrary::Play(const std::string& name, bool loop, float volume) {
    // Builds the text command with autoplay on: "click", false and 0.5 become "click,0,1,0.5". A
    // comma inside the name would shift the fields.
    return Play(name + "," + Flag(loop) + ",1," + platform::FormatFloat(volume));
}

std::shared_ptr<CAudioLibrary::CSound> CAudioLibrary::Play(const std::string& arguments) {
    return PlayCommand(arguments, false, nullptr);
}

std::shared_ptr<CAudioLibrary::CSound> CAudioLibrary::PlaySpeech(const std::string& arguments) {
    return PlayCommand(arguments, true, nullptr);
}

std::shared_ptr<CAudioLibrary::CSound> CAudioLibrary::PlayModifyPitch(const std::string& arguments, float pitch) {
    return PlayCommand(arguments, false, &pitch);
}

std::shared_ptr<CAudioLibrary::CSound> CAudioLibrary::PlayCommand(const std::string& arguments, bool speech,
                                                                  const float* pitch) {
    // The shared path of Play, PlaySpeech and PlayModifyPitch. The pitch pointer doubles as a
    // switch: null means an ordinary sound. The operation's name is used only in warnings.
    const char* operation = pitch ? "PlayModifyPitch" : speech ? "PlaySpeech" : "Play";
    const std::vector<std::string> fields = Fields(arguments);
    std::shared_ptr<CAudioItem> item = FindItem(fields[0], speech);
    // Tried before the field count is checked, since the name may be a group's, and PlayFromGroup
    // makes its own checks. The group's pick is then played by Play, so it is looked up among the
    // audio items even for a speech command.
    if (!item) return PlayFromGroup(arguments);
    if (!HasFields(operation, arguments, fields, 4, "name,loop,autoplay,volume")) return nullptr;
    float volume = 0;
    if (!ReadNumber(operation, arguments, fields[3], volume)) return nullptr;
    const bool loop = Util::ParseBool(fields[1]);
    const bool autoPlay = Util::ParseBool(fields[2]);
    // Without a pitch the parsed values go to the item overload, which reads no further fields.
    if (!pitch) return Play(item, loop, autoPlay, volume);

    if (!item->m_AudioFile) return nullptr;
    // The tests that can fail are all done by now, so no source is taken for a sound that will not
    // be made.
    std::shared_ptr<CSound> sound = MakeSound(item, item->m_Name, loop, autoPlay);
    platform::AudioSource& source = *sound->m_Source;
    if (KnownType(item->m_AudioType)) source.setVolume(volume * TypeVolume(item->m_AudioType));
    sound->m_OriginalVolume = volume;
    // An optional fifth field names this one sound, so that Find can tell it from others of the
    // same item.
    if (fields.size() > 4) sound->m_UniqueName = fields[4];
    if (autoPlay) {
        source.setClip(item->m_AudioFile);
        // The pitch counts in steps of 0.07 around normal speed: 0 gives 1.0, 3 gives 1.21 and -2
        // gives 0.86.
        source.setPitch(*pitch * 0.07f + 1.0f);
        source.Play();
    }
    m_ActiveSounds.push_back(sound);
    return sound;
}

std::shared_ptr<CAudioLibrary::CSound> CAudioLibrary::Play(std::shared_ptr<CAudioItem> item, bool loop, bool autoPlay,
                                                           float volume) {
    // An item without a clip yields no sound, and no warning either.
    if (!item || !item->m_AudioFile) return nullptr;
    std::shared_ptr<CSound> sound = MakeSound(item, item->m_Name, loop, autoPlay);
    platform::AudioSource& source = *sound->m_Source;
    if (KnownType(item->m_AudioType)) source.setVolume(m_GlobalVolume * TypeVolume(item->m_AudioType) * volume);
    // Kept without the factors, as the value that fades and volume resets start from.
    sound->m_OriginalVolume = volume;
    // The source receives its clip only when it is to start now; the record holds the clip in
    // either case. Speech items then join the speech list, which Find does not search, and all
    // others join the active list.
    if (autoPlay) {
        source.setClip(item->m_AudioFile);
        source.Play();
    }
    (item->m_AudioType == _AudioType::Speech ? m_ActiveSpeechSounds : m_ActiveSounds).push_back(sound);
    return sound;
}

std::shared_ptr<CAudioLibrary::CSound> CAudioLibrary::PlayFromGroup(const std::string& arguments) {
    // Group names must match exactly, unlike item names, which ignore case. An unknown name
    // returns null silently, so a misspelt item name ends here as well.
    const std::vector<std::string> fields = Fields(arguments);
    const std::string& name = fields[0];
    auto group = std::find_if(m_AudioGroups.begin(), m_AudioGroups.end(),
                              [&](const CAudioGroup& g) { return g.m_Name == name; });
    if (group == m_AudioGroups.end()) return nullptr;
    if (!HasFields("PlayFromGroup", arguments, fields, 4, "group,loop,autoplay,volume")) return nullptr;
    // An empty group would leave nothing to pick, and the index below would be out of range.
    if (group->m_Resource.empty()) {
        Reject("PlayFromGroup", arguments, "the group lists no names");
        return nullptr;
    }
    // A member that names a group on the chain being played would play that group again without end.
    if (std::find(m_GroupChain.begin(), m_GroupChain.end(), name) != m_GroupChain.end()) {
        Reject("PlayFromGroup", arguments, "the group \"" + name + "\" leads back to itself");
        return nullptr;
    }
    // Relies on the upper bound being excluded: with three names the pick is 0, 1 or 2.
    const int pick = platform::Random::Range(0, static_cast<int>(group->m_Resource.size()));
    // The picked name takes the group's place and the other fields pass on unchanged:
    // "hits,0,1,0.5" may become "hit_b,0,1,0.5". Fields after the fourth are dropped.
    const std::string command =
        group->m_Resource[static_cast<std::size_t>(pick)] + "," + fields[1] + "," + fields[2] + "," + fields[3];

    // The name stays on the chain while the pick is played, because the pick may be a group too.
    // The chain is a member since the nested call comes back through Play, which has no parameter
    // for it. Pop removes the name on return, and also if an exception passes through.
    m_GroupChain.push_back(name);
    struct Pop {
        std::vector<std::string>& chain;
        ~Pop() { chain.pop_back(); }
    } pop{m_GroupChain};
    return Play(command);
}

std::shared_ptr<CAudioLibrary::CSound> CAudioLibrary::Add(const std::string& resource, bool loop, bool autoplay,
                                                          float volume) {
    // Plays an asset that is in no item list, with the resource path as the sound's name, so Find
    // can locate it by any part of that path.
    std::shared_ptr<platform::AudioClip> clip = world().assets().TryLoad<platform::AudioClip>(resource);
    if (!clip) {
        Util::Log(this, "CAudio: Add: Clip is Null", this, Logging::General);
        return nullptr;
    }
    // With no library item there is no type. The music factor is used here, and the setters that
    // go by type pass such a sound over.
    std::shared_ptr<CSound> sound = MakeSound(nullptr, resource, loop, autoplay);
    sound->m_Clip = clip;
    platform::AudioSource& source = *sound->m_Source;
    source.setVolume(m_GlobalMusicVolume * volume);
    sound->m_OriginalVolume = volume;
    if (autoplay) {
        source.setClip(clip);
        source.Play();
    }
    m_ActiveSounds.push_back(sound);
    return sound;
}

// --- playing sounds --------------------------------------------------------------------------------------------------

void CAudioLibrary::Destroy(const std::shared_ptr<CSound>& sound) {
    if (!sound) return;
    // Both lists are tried, and the first one holding the sound ends the search. A sound on
    // neither list is left untouched, its source included.
    for (auto* list : {&m_ActiveSounds, &m_ActiveSpeechSounds}) {
        auto it = std::find(list->begin(), list->end(), sound);
        if (it == list->end()) continue;
        ReleaseSource(*sound);
        list->erase(it);
        return;
    }
}

std::shared_ptr<CAudioLibrary::CSound> CAudioLibrary::Find(const std::string& name) const {
    // Matches any part of the unique name or the name, ignoring case, and returns the first hit in
    // the order the sounds were started: "theme" also finds "menu_theme". Speech sounds are not
    // searched.
    for (const auto& sound : m_ActiveSounds)
        if (sound && (platform::ContainsIgnoreCase(sound->m_UniqueName, name) ||
                      platform::ContainsIgnoreCase(sound->m_Name, name)))
            return sound;
    return nullptr;
}

std::shared_ptr<CAudioLibrary::CSound> CAudioLibrary::IsPlaying(const std::string& name) const {
    // Tells whether the sound is listed, which it stays until the fixed step or a delete removes
    // it; the source itself is not asked.
    return Find(name);
}

void CAudioLibrary::Delete(const std::string& arguments) {
    // Removes one sound per call, the first that matches. Further fields are ignored.
    const std::shared_ptr<CSound> sound = Find(Fields(arguments)[0]);
    if (!sound) return;
    // The source goes with the record: every deleted sound would otherwise leave one behind on the object.
    ReleaseSource(*sound);
    Forget(m_ActiveSounds, sound);
}

void CAudioLibrary::StopAndDelete(const std::string& arguments) {
    // Nothing stops here. The command attaches a timer that StepModifiers counts down, and a time
    // of 0 ends in the next fixed step that handles the sound.
    const std::vector<std::string> fields = Fields(arguments);
    if (!HasFields("StopAndDelete", arguments, fields, 3, "name,clear,seconds")) return;
    float seconds = 0;
    if (!ReadNumber("StopAndDelete", arguments, fields[2], seconds)) return;
    const std::shared_ptr<CSound> sound = Find(fields[0]);
    if (!sound) return;
    // Drops running fades, so that they neither move the volume nor end the sound earlier. Their
    // finish messages are not run.
    if (Util::ParseBool(fields[1])) sound->m_Modifiers.clear();
    auto modifier = std::make_shared<CModifier>();
    modifier->m_Type = _ModifierType::StopAndDelete;
    modifier->m_Timer = seconds;
    modifier->m_InitialTimer = seconds;
    // Stops the source and clears the loop flag when the time is up, so that looping sounds are
    // removed too.
    modifier->m_DeleteWhenFinished = CModifier::kStopSound;
    sound->m_Modifiers.push_back(std::move(modifier));
}

void CAudioLibrary::Fade(const std::string& arguments) {
    // All fields are checked before the sound is looked up, so a malformed command changes
    // nothing.
    const std::vector<std::string> fields = Fields(arguments);
    if (!HasFields("Fade", arguments, fields, 4, "name,clear,seconds,target[,mode]")) return;
    float seconds = 0;
    float target = 0;
    if (!ReadNumber("Fade", arguments, fields[2], seconds) || !ReadNumber("Fade", arguments, fields[3], target)) return;
    // With four fields the sound ends once it reaches the target; to keep it playing a command
    // must pass mode 0.
    std::uint8_t mode = CModifier::kStopSound;
    if (fields.size() > 4) {
        int given = 0;
        // The range is tested on the int, before it is narrowed: 256 would otherwise become 0 and
        // pass as a valid mode.
        if (!platform::TryParseInt(fields[4], given) || given < CModifier::kKeep ||
            given > CModifier::kRemoveModifier) {
            Reject("Fade", arguments, "the end mode \"" + fields[4] + "\" is not 0, 1 or 2");
            return;
        }
        mode = static_cast<std::uint8_t>(given);
    }
    const std::shared_ptr<CSound> sound = Find(fields[0]);
    if (!sound || !sound->m_Source) return;
    // Clearing drops earlier modifiers without running their finish messages. The asked-for volume
    // already holds the last faded value, so a new fade carries on from there without a jump.
    if (Util::ParseBool(fields[1])) sound->m_Modifiers.clear();
    auto modifier = std::make_shared<CModifier>();
    modifier->m_Type = _ModifierType::Fade;
    modifier->m_Timer = seconds;
    modifier->m_InitialTimer = seconds;
    modifier->m_Value.x = target;
    // From the asked-for volume, not the source's: the source's volume already carries the factors.
    modifier->m_InitialValues.x = sound->m_OriginalVolume;
    modifier->m_DeleteWhenFinished = mode;
    sound->m_Modifiers.push_back(std::move(modifier));
}

void CAudioLibrary::Fade(const std::string& name, float fadeTime, float fadeTo) {
    // Clears earlier modifiers and keeps the sound alive at the end: "theme", 2 and 0.5 become
    // "theme,1,2,0.5,0".
    Fade(name + ",1," + platform::FormatFloat(fadeTime) + "," + platform::FormatFloat(fadeTo) + ",0");
}

void CAudioLibrary::SetVolumeOfPlayingResoure(const std::string& arguments) {
    // The lowered copy is used for the lookup, while warnings quote the text as it was given.
    const std::string command = platform::ToLowerInvariant(arguments);
    const std::vector<std::string> fields = Fields(command);
    if (!HasFields("SetVolumeOfPlayingResoure", arguments, fields, 2, "name,volume")) return;
    float volume = 0;
    if (!ReadNumber("SetVolumeOfPlayingResoure", arguments, fields[1], volume)) return;
    // A running fade on a typed sound writes the source's volume again in the next fixed step and
    // so replaces the one set here.
    const std::shared_ptr<CSound> sound = Find(fields[0]);
    if (!sound) return;
    // The asked-for volume stays as it was, so that ResetVolumeOfPlayingResource brings the sound back.
    if (platform::AudioSource* source = sound->m_Source.get()) source->setVolume(volume * m_GlobalMusicVolume);
}

void CAudioLibrary::ResetVolumeOfPlayingResource(const std::string& arguments) {
    // Takes only a name. It undoes SetVolumeOfPlayingResoure by computing the source's volume from
    // the stored asked-for one.
    const std::shared_ptr<CSound> sound = Find(Fields(platform::ToLowerInvariant(arguments))[0]);
    if (!sound) return;
    if (platform::AudioSource* source = sound->m_Source.get())
        source->setVolume(m_GlobalMusicVolume * sound->m_OriginalVolume);
}

// --- volumes ---------------------------------------------------------------------------------------------------------

void CAudioLibrary::SetVolume(float volume) {
    // Asks for no library item, so it also reaches sounds made by Add, which the setters that go
    // by type leave alone.
    m_GlobalMusicVolume = volume;
    for (const auto& sound : m_ActiveSounds)
        if (sound)
            if (platform::AudioSource* source = sound->m_Source.get()) source->setVolume(volume);
}

void CAudioLibrary::SetGlobalVolue(float volume) {
    m_GlobalVolume = volume;
    // Covers speech as well as ordinary sounds. Those without an item or a known type keep the
    // volume they have.
    for (const auto* list : {&m_ActiveSounds, &m_ActiveSpeechSounds})
        for (const auto& sound : *list) {
            if (!sound || !sound->m_LibraryItem || !KnownType(sound->m_LibraryItem->m_AudioType)) continue;
            if (platform::AudioSource* source = sound->m_Source.get())
                source->setVolume(m_GlobalVolume * TypeVolume(sound->m_LibraryItem->m_AudioType));
        }
}

void CAudioLibrary::SetVolume(float volume, _AudioType type) {
    // A value outside the three types changes no factor, though the loop below still runs.
    switch (type) {
    case _AudioType::Music:
        m_GlobalMusicVolume = volume;
        break;
    case _AudioType::SFX:
        m_GlobalSFXVolume = volume;
        break;
    case _AudioType::Speech:
        m_GlobalSpeechVolume = volume;
        break;
    }
    // Every typed sound on the active list is set again from its own type's factor, not only those
    // of the changed type.
    for (const auto& sound : m_ActiveSounds) {
        if (!sound || !sound->m_LibraryItem || !KnownType(sound->m_LibraryItem->m_AudioType)) continue;
        if (platform::AudioSource* source = sound->m_Source.get())
            source->setVolume(m_GlobalVolume * TypeVolume(sound->m_LibraryItem->m_AudioType));
    }
}

void CAudioLibrary::ResetVolume(float startVolume, float /*globalvolume*/) {
    for (const auto& sound : m_ActiveSounds) {
        if (!sound || !sound->m_LibraryItem || !KnownType(sound->m_LibraryItem->m_AudioType)) continue;
        // Replaces the asked-for volume, so later fades and resets start from this value.
        sound->m_OriginalVolume = startVolume;
        if (platform::AudioSource* source = sound->m_Source.get())
            source->setVolume(m_GlobalVolume * TypeVolume(sound->m_LibraryItem->m_AudioType));
    }
}

void CAudioLibrary::SetSFXVolume(const std::string& volume) {
    // Only the first field is read, and text that is not a number leaves the factor as it was.
    float value = 0;
    if (ReadNumber("SetSFXVolume", volume, Fields(volume)[0], value)) SetVolume(value, _AudioType::SFX);
}

void CAudioLibrary::SetMusicVolume(const std::string& volume) {
    float value = 0;
    if (ReadNumber("SetMusicVolume", volume, Fields(volume)[0], value)) SetVolume(value, _AudioType::Music);
}

// --- switches --------------------------------------------------------------------------------------------------------

void CAudioLibrary::EnableAudio(const std::string& arguments) {
    // Lowered so that "True" and "FLIP" work too; the first field is not trimmed.
    const std::vector<std::string> fields = Fields(platform::ToLowerInvariant(arguments));
    std::string state = fields[0];
    // Turned into the opposite of the stored switch. If the switch is missing or holds other text,
    // the state stays "flip", matches neither branch below, and no factor or switch changes.
    if (state == "flip") {
        const std::string stored = PlayerPrefs::GetString(m_VolumeStashel);
        if (stored == "0")
            state = "true";
        else if (stored == "1")
            state = "false";
    }
    if (state == "true" || state == "1") {
        float music = kDefaultMusicVolume;
        float sfx = kDefaultSFXVolume;
        float speech = kDefaultSpeechVolume;
        // One given volume serves all three types: "1,0.3" sets each factor to 0.3, while "1"
        // alone uses the three defaults. A bad number returns before any factor or switch has
        // changed.
        if (Given(fields, 1)) {
            float volume = 0;
            if (!ReadNumber("EnableAudio", arguments, fields[1], volume)) return;
            music = sfx = speech = volume;
        }
        SetVolume(music, _AudioType::Music);
        SetVolume(sfx, _AudioType::SFX);
        SetVolume(speech, _AudioType::Speech);
        // Stored before the messages run, so a receiver that reads the switch sees the new state.
        PlayerPrefs::SetString(m_VolumeStashel, "1");
        Util::ProcessMessages(m_OnVolumeEnabledMessages, nullptr);
    } else if (state == "false" || state == "0") {
        // A second field is not looked at when switching off, so "0,0.0" does the same as "0".
        SetVolume(0, _AudioType::Music);
        SetVolume(0, _AudioType::SFX);
        SetVolume(0, _AudioType::Speech);
        PlayerPrefs::SetString(m_VolumeStashel, "0");
        Util::ProcessMessages(m_OnVolumeDisabledMessages, nullptr);
    }
    PlayerPrefs::Save();
}

void CAudioLibrary::ToggleVolume(const std::string& arguments) {
    // Flips one type's stored switch and moves its factor with it. Playing sources are not
    // touched; the factor counts from the next time a volume is computed.
    const std::vector<std::string> fields = Fields(platform::ToLowerInvariant(arguments));
    const std::string* key = TypeKey(std::string(Util::TrimBlanks(fields[0])));
    if (!key) {
        Reject("ToggleVolume", arguments, "expected sfx, music or speech");
        return;
    }
    // The factor used when switching on. It has no effect when switching off, but a bad number
    // rejects the command in both directions.
    float volume = 1;
    if (Given(fields, 1) && !ReadNumber("ToggleVolume", arguments, fields[1], volume)) return;
    // A reference to the member, so the assignments below change the chosen factor itself. The
    // addresses are compared, not the texts.
    float& factor = key == &m_SFXVolumeStashel     ? m_GlobalSFXVolume
                    : key == &m_MusicVolumeStashel ? m_GlobalMusicVolume
                                                   : m_GlobalSpeechVolume;
    // Only "0" counts as off. A missing switch is taken as on, so the first toggle silences the
    // type.
    if (PlayerPrefs::GetString(*key) == "0") {
        factor = volume;
        PlayerPrefs::SetString(*key, "1");
    } else {
        factor = 0;
        PlayerPrefs::SetString(*key, "0");
    }
    PlayerPrefs::Save();
}

void CAudioLibrary::ToggleAudio() {
    // A missing switch is taken as on, so the first call turns the sound off.
    if (!PlayerPrefs::HasKey(m_VolumeStashel)) PlayerPrefs::SetString(m_VolumeStashel, "1");
    const std::string stored = PlayerPrefs::GetString(m_VolumeStashel);
    if (stored == "1") {
        // Each call flips that type's own switch instead of setting it, so this depends on the
        // three being in step with the overall switch.
        ToggleVolume("music");
        ToggleVolume("sfx");
        ToggleVolume("speech");
        PlayerPrefs::SetString(m_VolumeStashel, "0");
    } else if (stored == "0") {
        // Switching back on needs factors of its own, since ToggleVolume would use 1 for each
        // type.
        ToggleVolume("music,0.03");
        ToggleVolume("sfx,0.03");
        ToggleVolume("speech,1.0");
        PlayerPrefs::SetString(m_VolumeStashel, "1");
    } else {
        PlayerPrefs::SetString(m_VolumeStashel, stored);
    }
    PlayerPrefs::Save();
}

// --- speech ----------------------------------------------------------------------------------------------------------

void CAudioLibrary::SayNextEntry() {
    // Called once when a list is created and again as each speech sound finishes, so the entries
    // are spoken one after another.
    if (m_PlayList.empty()) return;
    const std::string entry = m_PlayList.front();
    // Taken off before it is played, so the list holds only what is still to come; the text was
    // copied first because erasing destroys it.
    m_PlayList.erase(m_PlayList.begin());
    PlaySpeech(entry + ",0,1,1.0");
}

void CAudioLibrary::CreatePlayList(const std::vector<std::string>& list) {
    // Replaces any entries still waiting. A speech sound already playing is not stopped, and the
    // new list's first entry starts at once.
    m_PlayList = list;
    SayNextEntry();
}

void CAudioLibrary::BuildNumberString(int value, const std::string& suffix, std::vector<std::string>& list) {
    // Numbers up to 20 have an entry of their own; larger ones are split into tens and units: 47
    // gives "40" and "7", and 30 gives "30" alone. Despite its name, the suffix goes in front, and
    // only on the first entry.
    if (value <= 20) {
        list.push_back(suffix + std::to_string(value));
        return;
    }
    list.push_back(suffix + std::to_string(value / 10) + "0");
    if (value % 10 != 0) list.push_back(std::to_string(value % 10));
}

void CAudioLibrary::BuildDrawnBallSpeechPattern(int ballId) {
    // Says nothing when speech is switched off; a missing switch is created as on.
    if (!SwitchOnWhenMissing(kSpeechEnabledKey)) return;
    std::vector<std::string> list;
    // One draw decides both ends of the sentence: 0 and 1 choose an opening word, 4 adds the
    // closing phrase, and 2 and 3 leave the number alone.
    const int opening = platform::Random::Range(0, 5);
    if (opening == 1)
        list.push_back("ball");
    else if (opening == 0)
        list.push_back("drawn_ball");
    // Chooses between the bare number and its "number_" form. Ball 47 with opening 1 and the
    // second form gives "ball", "number_40", "7"; the units never carry the prefix.
    const bool plain = platform::Random::Range(0, 2) == 0;
    if (ballId <= 20) {
        const std::string number = std::to_string(ballId);
        list.push_back(plain ? number : "number_" + number);
    } else {
        const std::string tens = std::to_string(ballId / 10) + "0";
        list.push_back(plain ? tens : "number_" + tens);
        if (ballId % 10 != 0) list.push_back(std::to_string(ballId % 10));
    }
    if (opening == 4) list.push_back("has_been_drawn");
    CreatePlayList(list);
}

void CAudioLibrary::BuildCurrentDrawnBallsSpeech(std::vector<int> values) {
    // The empty case must leave here, because back() below needs at least one value.
    if (values.empty() || !SwitchOnWhenMissing(kSpeechEnabledKey)) return;
    // The values came by copy, so sorting does not disturb the caller's order.
    std::sort(values.begin(), values.end());
    std::vector<std::string> list{"current_draw_balls"};
    // Handles all but the highest number, with a pause after each. The values 31, 7 and 12 give
    // "current_draw_balls", "7", "pause_1", "12", "pause_1", "and_the_number", "30", "1".
    for (std::size_t i = 0; i + 1 < values.size(); ++i) {
        BuildNumberString(values[i], "", list);
        list.push_back("pause_1");
    }
    // With one or two values the last number follows without this phrase.
    if (values.size() > 2) list.push_back("and_the_number");
    BuildNumberString(values.back(), "", list);
    CreatePlayList(list);
}

} // namespace marlint::Audio

// --- registration ----------------------------------------------------------------------------------------------------

void RegisterAudioLibraryTypes(platform::TypeRegistry& reg) {
    using marlint::Audio::CAudioLibrary;
    using Item = CAudioLibrary::CAudioItem;
    using Group = CAudioLibrary::CAudioGroup;
    using Modifier = CAudioLibrary::CModifier;
    using Sound = CAudioLibrary::CSound;

    // The nested records carry their full dotted names. These strings and the field names are what
    // a lookup by name has to match, so renaming a member in C++ need not change them, and
    // changing them breaks such lookups.
    reg.record<Item>("marlint.Audio.CAudioLibrary.CAudioItem")
        .field("m_Name", &Item::m_Name)
        .field("m_AudioFile", &Item::m_AudioFile)
        .field("m_AudioType", &Item::m_AudioType);
    reg.record<Group>("marlint.Audio.CAudioLibrary.CAudioGroup")
        .field("m_Name", &Group::m_Name)
        .field("m_Resource", &Group::m_Resource);
    reg.record<Modifier>("marlint.Audio.CAudioLibrary.CModifier")
        .field("m_Type", &Modifier::m_Type)
        .field("m_Timer", &Modifier::m_Timer)
        .field("m_Value", &Modifier::m_Value)
        .field("m_DeleteWhenFinished", &Modifier::m_DeleteWhenFinished)
        .field("m_InitialTimer", &Modifier::m_InitialTimer)
        .field("m_InitialValues", &Modifier::m_InitialValues)
        .field("m_Enabled", &Modifier::m_Enabled)
        .field("m_OnModifierFinishMessages", &Modifier::m_OnModifierFinishMessages);
    reg.record<Sound>("marlint.Audio.CAudioLibrary.CSound")
        .field("m_Loop", &Sound::m_Loop)
        .field("m_Name", &Sound::m_Name)
        .field("m_UniqueName", &Sound::m_UniqueName)
        .field("m_Source", &Sound::m_Source)
        .field("m_Clip", &Sound::m_Clip)
        .field("m_Playing", &Sound::m_Playing)
        .field("m_OriginalVolume", &Sound::m_OriginalVolume)
        .field("m_LibraryItem", &Sound::m_LibraryItem)
        .field("m_Modifiers", &Sound::m_Modifiers);

    using L = CAudioLibrary;
    // Play, Fade and SetVolume are overloaded, so a cast selects the one to expose: the text
    // command for the first two and the single number for the last. The idle pools and the group
    // chain are left out, being working state of the running library.
    RegisterSingleton<L>(reg, "marlint.Audio.CAudioLibrary")
        .field("m_VolumeStashel", &L::m_VolumeStashel)
        .field("m_SFXVolumeStashel", &L::m_SFXVolumeStashel)
        .field("m_MusicVolumeStashel", &L::m_MusicVolumeStashel)
        .field("m_SpeechVolumeStashel", &L::m_SpeechVolumeStashel)
        .field("m_GlobalVolume", &L::m_GlobalVolume)
        .field("m_GlobalMusicVolume", &L::m_GlobalMusicVolume)
        .field("m_GlobalSFXVolume", &L::m_GlobalSFXVolume)
        .field("m_GlobalSpeechVolume", &L::m_GlobalSpeechVolume)
        .field("m_ActiveSounds", &L::m_ActiveSounds)
        .field("m_ActiveSpeechSounds", &L::m_ActiveSpeechSounds)
        .field("m_AudioItems", &L::m_AudioItems)
        .field("m_SpeechItems", &L::m_SpeechItems)
        .field("m_AudioGroups", &L::m_AudioGroups)
        .field("m_OnVolumeEnabledMessages", &L::m_OnVolumeEnabledMessages)
        .field("m_OnVolumeDisabledMessages", &L::m_OnVolumeDisabledMessages)
        .field("m_PlayList", &L::m_PlayList)
        .field("m_Initialised", &L::m_Initialised)
        .method<static_cast<std::shared_ptr<L::CSound> (L::*)(const std::string&)>(&L::Play)>("Play")
        .method<&L::PlayFromGroup>("PlayFromGroup")
        .method<&L::PlaySpeech>("PlaySpeech")
        .method<&L::Find>("Find")
        .method<&L::IsPlaying>("IsPlaying")
        .method<&L::Delete>("Delete")
        .method<&L::StopAndDelete>("StopAndDelete")
        .method<static_cast<void (L::*)(const std::string&)>(&L::Fade)>("Fade")
        .method<&L::SetVolumeOfPlayingResoure>("SetVolumeOfPlayingResoure")
        .method<&L::ResetVolumeOfPlayingResource>("ResetVolumeOfPlayingResource")
        .method<static_cast<void (L::*)(float)>(&L::SetVolume)>("SetVolume")
        .method<&L::SetGlobalVolue>("SetGlobalVolue")
        .method<&L::SetSFXVolume>("SetSFXVolume")
        .method<&L::SetMusicVolume>("SetMusicVolume")
        .method<&L::EnableAudio>("EnableAudio")
        .method<&L::ToggleVolume>("ToggleVolume")
        .method<&L::ToggleAudio>("ToggleAudio")
        .method<&L::BuildDrawnBallSpeechPattern>("BuildDrawnBallSpeechPattern");
}
