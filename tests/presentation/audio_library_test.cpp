// The audio library: the command grammar, the stored switches, fades and their volume arithmetic, number parsing,
// the sources of playing and deleted sounds, speech play lists, the sound component and the application's switch.

#include "foundation/app/game.h"
#include "foundation/register.h"
#include "foundation/storage/meta_data.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/render.h"
#include "platform/testing/test_world.h"
#include "presentation/audio/audio_check.h"
#include "presentation/audio/audio_library.h"
#include "presentation/audio/sound.h"
#include "presentation/graphics/quad_button.h"
#include "presentation/register.h"

#include "tests/support/recorders.h"
#include "tests/support/scene_helpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using namespace platform;
using marlint::Audio::CAudioLibrary;
using pegfall::testing::Call;
using pegfall::testing::CallCounter;
using platform::testing::TestWorld;
using Type = CAudioLibrary::_AudioType;

namespace {

// Render types go in only when the registry has no "MeshRenderer" yet, so they are not registered
// a second time. The other three calls have no such check.
void RegisterAll(TypeRegistry& reg) {
    if (!reg.Find("MeshRenderer")) RegisterRenderTypes(reg);
    RegisterFoundationTypes(reg);
    RegisterPresentationTypes(reg);
    pegfall::testing::RegisterRecorders(reg);
}

/// A mono clip of `seconds`.
std::shared_ptr<AudioClip> Clip(const std::string& name, double seconds) {
    // Length follows from frames: 0.2 seconds at 8000 frames a second is 1600 samples. The cast
    // drops any fraction of a frame. Every sample is 100, since the tests look at timing and not
    // at content.
    constexpr int kRate = 8000;
    return AudioClip::Create(name, std::vector<int16_t>(static_cast<size_t>(seconds * kRate), 100), 1, kRate);
}

/// A 16-bit mono WAV file of `frames` frames at 8 kHz.
std::string Wav(int frames) {
    // Appends the low `bytes` bytes of `v`, lowest first, as WAV needs, whatever the byte order of
    // the machine: 8000 (0x1F40) in four bytes becomes 40 1F 00 00.
    auto put = [](std::string& s, uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    std::string s = "RIFF";
    // The RIFF size counts everything after this field: 36 bytes of headers plus two bytes a
    // frame. For 800 frames that is 1636, in a file of 1644 bytes.
    put(s, 36 + 2 * static_cast<uint32_t>(frames), 4);
    s += "WAVEfmt ";
    put(s, 16, 4);
    put(s, 1, 2);
    put(s, 1, 2);
    put(s, 8000, 4);
    // Bytes per second and bytes per frame must agree with the fields around them: 8000 frames of
    // one 2-byte sample make 16000 and 2.
    put(s, 16000, 4);
    put(s, 2, 2);
    put(s, 16, 2);
    s += "data";
    put(s, 2 * static_cast<uint32_t>(frames), 4);
    // The samples are silence; only their number matters. 800 frames last 0.1 seconds, which the
    // tests' waits are built on.
    s.append(2 * static_cast<size_t>(frames), '\0');
    return s;
}

/// A world with the shell (logging on) and a library of short effects, a long music loop, speech and groups.
class AudioWorld : public ::testing::Test {
protected:
    TestWorld w{RegisterAll};
    CAudioLibrary* lib = nullptr;

    void SetUp() override {
        pegfall::testing::MakeLoggingShell(w);
        lib = MakeLibrary(w);
        // The first fixed step initialises the library and stores the three type switches as "1",
        // so each test of this fixture starts from that state.
        Steps(1);
    }

    // Takes the world as an argument so that tests which build further worlds get the same items
    // and groups there. It runs no frames, so the caller must do that before relying on an
    // initialised library.
    static CAudioLibrary* MakeLibrary(TestWorld& world) {
        auto* library = world.Create("Audio")->AddComponent<CAudioLibrary>();
        // The effects last 0.2 seconds, so a wait of 0.3 outlasts them, while the 10 second music
        // is still playing after any wait in these tests.
        for (const char* name : {"click1", "click2", "click3", "tap", "newBall"})
            AddItem(*library, name, Type::SFX, 0.2);
        AddItem(*library, "music1", Type::Music, 10);
        // Besides the ordinary "click", the groups cover names that never reach an item: one that
        // holds itself, two that hold each other, and one with no entries. Playing them must end
        // with a warning and not loop forever.
        library->m_AudioGroups = {{"click", {"click1", "click2", "click3"}},
                                  {"self", {"self"}},
                                  {"ping", {"pong"}},
                                  {"pong", {"ping"}},
                                  {"empty", {}}};
        return library;
    }

    // Speech goes into a list of its own, so it is found only by a lookup that asks for speech,
    // such as FindItem(name, true).
    static void AddItem(CAudioLibrary& library, const std::string& name, Type type, double seconds) {
        auto item = std::make_shared<CAudioLibrary::CAudioItem>();
        item->m_Name = name;
        item->m_AudioFile = Clip(name, seconds);
        item->m_AudioType = type;
        (type == Type::Speech ? library.m_SpeechItems : library.m_AudioItems).push_back(item);
    }

    /// Runs frames until `count` more fixed steps have run.
    void Steps(int count) { pegfall::testing::RunFixedSteps(w, count); }

    /// The sources that sounds hold (the library keeps finished sounds' sources idle for reuse).
    size_t Sources() const { return lib->gameObject().GetComponents<AudioSource>().size() - lib->IdleSources(); }

    // Reads the front anew each time, because Destroy takes the sound out of the list. The loop
    // ends only because of that removal.
    void ClearSounds() {
        while (!lib->m_ActiveSounds.empty())
            lib->Destroy(lib->m_ActiveSounds.front());
    }

    // A running total since the world was made, so a test must take it before and after a command
    // and compare the difference.
    int Warnings() { return w.log().Count("[ CAudioLibrary."); }
};

TEST_F(AudioWorld, TheCommandGrammar) {
    struct Row {
        const char* command;
        const char* played; // the item played (a prefix for a group's pick), or nullptr for nothing
        bool loop;
        float volume; // the asked-for volume
        bool warned;
    };
    // The fields are name, loop, start and volume; further ones are ignored. Names match in any
    // case. An unknown name or an empty command is dropped silently, while a known name with
    // missing or unreadable fields, or a group that yields no item, gives one warning.
    const Row rows[] = {
        {"click1,0,1,0.5", "click1", false, 0.5f, false},
        {"CLICK1,True,1,0.25", "click1", true, 0.25f, false},
        {"click1,0,1,0.5,ignored", "click1", false, 0.5f, false},
        {"click,0,1,0.3", "click", false, 0.3f, false},
        {"nothing,0,1,0.3", nullptr, false, 0, false},
        {"", nullptr, false, 0, false},
        {"click1", nullptr, false, 0, true},
        {"click1,0,1", nullptr, false, 0, true},
        {"click1,0,1,loud", nullptr, false, 0, true},
        {"click,0", nullptr, false, 0, true},
        {"self,0,1,0.3", nullptr, false, 0, true},
        {"ping,0,1,0.3", nullptr, false, 0, true},
        {"empty,0,1,0.3", nullptr, false, 0, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.command);
        const int warningsBefore = Warnings();
        // Sent by method name, the way messages reach the library, so the lookup of "Play" is
        // tested along with the parsing.
        lib->gameObject().SendMessage("Play", Arg(row.command));
        EXPECT_EQ(Warnings() - warningsBefore, row.warned ? 1 : 0);
        if (!row.played) {
            EXPECT_TRUE(lib->m_ActiveSounds.empty());
            EXPECT_EQ(Sources(), 0u);
            continue;
        }
        ASSERT_EQ(lib->m_ActiveSounds.size(), 1u);
        const auto& sound = *lib->m_ActiveSounds.front();
        // A search that may match only at position 0 is a prefix test: the group row "click"
        // accepts click1, click2 or click3.
        EXPECT_EQ(sound.m_Name.rfind(row.played, 0), 0u) << sound.m_Name;
        EXPECT_EQ(sound.m_Loop, row.loop);
        EXPECT_EQ(sound.m_OriginalVolume, row.volume);
        ASSERT_TRUE(sound.m_Source);
        EXPECT_TRUE(sound.m_Source->isPlaying());
        // The sound keeps the asked-for volume apart from what its source plays at. For the first
        // row the source gets 0.5 * 0.03 = 0.015, while m_OriginalVolume stays 0.5.
        EXPECT_FLOAT_EQ(sound.m_Source->volume(), row.volume * CAudioLibrary::kDefaultSFXVolume);
        ClearSounds();
    }

    // A group picks among all of its names.
    std::vector<std::string> picked;
    // With even picks, one given name is missed in all 40 rounds with a chance of (2/3)^40, about
    // one in ten million, so the random choice does not make the test flaky.
    for (int i = 0; i < 40; ++i) {
        picked.push_back(lib->Play("click,0,1,0.3")->m_Name);
        ClearSounds();
    }
    for (const char* name : {"click1", "click2", "click3"})
        EXPECT_NE(std::find(picked.begin(), picked.end(), name), picked.end()) << name;
}

TEST_F(AudioWorld, ShortAndMalformedSoundCommandsChangeNothing) {
    lib->Play("music1,1,1,1");
    // Holds its own reference to the looping music, whose modifiers and volume show afterwards
    // whether a rejected command had an effect.
    const auto music = lib->m_ActiveSounds.front();
    // Each command is too short, has an unreadable number, or names an unknown end mode (7) or
    // sound type ("drums"). Each must give exactly one warning.
    const char* commands[][2] = {
        {"Fade", "music1,1,2"},        {"Fade", "music1,1,x,0"},           {"Fade", "music1,1,2,0,7"},
        {"StopAndDelete", "music1,1"}, {"StopAndDelete", "music1,1,soon"}, {"SetVolumeOfPlayingResoure", "music1"},
        {"SetSFXVolume", "half"},      {"EnableAudio", "1,loud"},          {"ToggleVolume", "drums"},
    };
    for (const auto& [method, command] : commands) {
        SCOPED_TRACE(std::string(method) + " " + command);
        const int before = Warnings();
        lib->gameObject().SendMessage(method, Arg(command));
        EXPECT_EQ(Warnings() - before, 1);
    }
    EXPECT_TRUE(music->m_Modifiers.empty());
    EXPECT_FLOAT_EQ(music->m_Source->volume(), CAudioLibrary::kDefaultMusicVolume);
    EXPECT_FLOAT_EQ(lib->m_GlobalSFXVolume, CAudioLibrary::kDefaultSFXVolume);
    // "EnableAudio" with "1,loud" has a good switch but a bad volume. The key must still be
    // absent, so nothing may be stored before the whole command has been read.
    EXPECT_FALSE(PlayerPrefs::HasKey("audioenabled"));
    // Names that select nothing are no error.
    lib->Delete("nothing");
    lib->Fade("nothing,1,2,0");
    EXPECT_EQ(lib->m_ActiveSounds.size(), 1u);
}

TEST_F(AudioWorld, TheSwitchesAndVolumeCommands) {
    struct Row {
        const char* stored; // "audioenabled" before, or nullptr
        const char* method;
        const char* command;
        float music, sfx, speech;
        const char* storedAfter;
        int enabledRuns, disabledRuns;
    };
    const float m = CAudioLibrary::kDefaultMusicVolume, s = CAudioLibrary::kDefaultSFXVolume;
    // A volume given with the switch goes to all three types alike; without one, switching on
    // gives the defaults. "flip" inverts the stored value, and with a stored "x", neither on nor
    // off, it changes nothing and runs no list. The two Set commands change one type and store no
    // switch.
    const Row rows[] = {
        {nullptr, "EnableAudio", "1,0.3", 0.3f, 0.3f, 0.3f, "1", 1, 0},
        {"1", "EnableAudio", "0", 0, 0, 0, "0", 0, 1},
        {"1", "EnableAudio", "0,0.0", 0, 0, 0, "0", 0, 1},
        {"0", "EnableAudio", "True,0.25", 0.25f, 0.25f, 0.25f, "1", 1, 0},
        {"0", "EnableAudio", "flip,0.5", 0.5f, 0.5f, 0.5f, "1", 1, 0},
        {"1", "EnableAudio", "FLIP", 0, 0, 0, "0", 0, 1},
        {"x", "EnableAudio", "flip,0.5", m, s, 1, "x", 0, 0},
        {"0", "EnableAudio", "1", m, s, 1, "1", 1, 0},
        {nullptr, "SetSFXVolume", "0.5", m, 0.5f, 1, nullptr, 0, 0},
        {nullptr, "SetMusicVolume", "0.125", 0.125f, s, 1, nullptr, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.method) + " " + row.command);
        // A world of its own for each row, so that stored switches and volumes do not carry over
        // to the next.
        TestWorld world{RegisterAll};
        CAudioLibrary* library = MakeLibrary(world);
        auto* recorder = world.Create("Recorder")->AddComponent<CallCounter>();
        library->m_OnVolumeEnabledMessages = {Call(recorder, "Called")};
        // The disabled list calls the recorder twice and the enabled list once, so a single
        // counter tells which one ran: 1 for enabled, 2 for disabled, 0 for neither, 3 for both.
        library->m_OnVolumeDisabledMessages = {Call(recorder, "Called"), Call(recorder, "Called")};
        if (row.stored) PlayerPrefs::SetString("audioenabled", row.stored);
        // Lets the library initialise with the stored value in place before the command arrives.
        world.RunSeconds(0.05);
        library->gameObject().SendMessage(row.method, Arg(row.command));
        EXPECT_FLOAT_EQ(library->m_GlobalMusicVolume, row.music);
        EXPECT_FLOAT_EQ(library->m_GlobalSFXVolume, row.sfx);
        EXPECT_FLOAT_EQ(library->m_GlobalSpeechVolume, row.speech);
        EXPECT_EQ(PlayerPrefs::HasKey("audioenabled"), row.storedAfter != nullptr);
        if (row.storedAfter) {
            EXPECT_EQ(PlayerPrefs::GetString("audioenabled"), row.storedAfter);
        }
        EXPECT_EQ(recorder->calls, row.enabledRuns + 2 * row.disabledRuns);
    }
}

TEST_F(AudioWorld, ToggleVolumeAndToggleAudioFollowTheStoredSwitches) {
    // The first fixed step stored "enableSFX" as "1", so this toggle switches off.
    lib->ToggleVolume("SFX");
    EXPECT_EQ(lib->m_GlobalSFXVolume, 0);
    EXPECT_EQ(PlayerPrefs::GetString("enableSFX"), "0");
    lib->ToggleVolume("sfx,0.2");
    EXPECT_FLOAT_EQ(lib->m_GlobalSFXVolume, 0.2f);
    EXPECT_EQ(PlayerPrefs::GetString("enableSFX"), "1");
    lib->ToggleVolume("music");
    lib->ToggleVolume("music");
    EXPECT_EQ(lib->m_GlobalMusicVolume, 1) << "on without a volume is 1";

    // Nothing stored: the switch counts as on, so the first toggle switches everything off.
    lib->ToggleAudio();
    EXPECT_EQ(PlayerPrefs::GetString("audioenabled"), "0");
    for (const char* key : {"enableSFX", "enableMusic", "enableSpeech"})
        EXPECT_EQ(PlayerPrefs::GetString(key), "0") << key;
    // One sum is enough as long as no volume is negative: it is zero only if all three are.
    EXPECT_EQ(lib->m_GlobalMusicVolume + lib->m_GlobalSFXVolume + lib->m_GlobalSpeechVolume, 0);
    lib->gameObject().SendMessage("ToggleAudio");
    EXPECT_EQ(PlayerPrefs::GetString("audioenabled"), "1");
    // Switching everything on gives music 0.03, the same as effects and not the 0.015 it starts
    // with; speech gets 1.
    EXPECT_FLOAT_EQ(lib->m_GlobalMusicVolume, 0.03f);
    EXPECT_FLOAT_EQ(lib->m_GlobalSFXVolume, 0.03f);
    EXPECT_FLOAT_EQ(lib->m_GlobalSpeechVolume, 1);
}

TEST_F(AudioWorld, TheStoredSwitchesOnFirstStartAndTheNext) {
    // A fresh install: the type switches are created as "1" on the first fixed step.
    EXPECT_TRUE(lib->m_Initialised);
    EXPECT_FLOAT_EQ(lib->m_GlobalSFXVolume, 0.03f);
    EXPECT_FLOAT_EQ(lib->m_GlobalMusicVolume, 0.015f);
    EXPECT_FLOAT_EQ(lib->m_GlobalSpeechVolume, 1);
    for (const char* key : {"enableSFX", "enableMusic", "enableSpeech"})
        EXPECT_EQ(PlayerPrefs::GetString(key), "1") << key;
    // Unlike the three type switches, this key is not created at start. It appears once
    // EnableAudio or ToggleAudio stores it.
    EXPECT_FALSE(PlayerPrefs::HasKey("audioenabled"));

    // The switch with nothing stored leaves the volumes and both buttons as they are.
    auto* check = w.Create("Check")->AddComponent<CAudioCheck>();
    GameObject* on = w.Create("On");
    GameObject* off = w.Create("Off");
    check->m_AudioOnButtonOn = Ref<GameObject>(on);
    check->m_AudioOnButtonOff = Ref<GameObject>(off);
    w.Create("Registry")->AddComponent<CMetaData>();
    Steps(3);
    EXPECT_TRUE(check->m_Initialised);
    EXPECT_TRUE(on->activeSelf() && off->activeSelf());
    EXPECT_FLOAT_EQ(lib->m_GlobalSFXVolume, 0.03f);

    lib->ToggleVolume("music");
    lib->EnableAudio("0");
    // The first world is shut down before the next one is built from it, so that the switches just
    // stored are there to be read back.
    w.engine().Shutdown();

    // The next start reads them back: music stays off, and the switch applies "all off" and shows its button.
    TestWorld next{RegisterAll, w};
    CAudioLibrary* library = MakeLibrary(next);
    auto* nextCheck = next.Create("Check")->AddComponent<CAudioCheck>();
    GameObject* nextOn = next.Create("On");
    GameObject* nextOff = next.Create("Off");
    nextCheck->m_AudioOnButtonOn = Ref<GameObject>(nextOn);
    nextCheck->m_AudioOnButtonOff = Ref<GameObject>(nextOff);
    next.Create("Registry")->AddComponent<CMetaData>();
    next.RunSeconds(0.1);
    EXPECT_EQ(PlayerPrefs::GetString("enableMusic"), "0");
    // Two different keys are at work. Music was toggled off by its own "enableMusic"; effects were
    // never toggled, so their zero must come from "audioenabled".
    EXPECT_EQ(library->m_GlobalMusicVolume, 0);
    EXPECT_EQ(library->m_GlobalSFXVolume, 0) << "switched off through EnableAudio";
    EXPECT_FALSE(nextOn->activeSelf());
    EXPECT_TRUE(nextOff->activeSelf());

    // Switched on again, it applies its default volume and music factor.
    PlayerPrefs::SetString("audioenabled", "1");
    // The key was written directly, which tells no one, so the check has to be asked to read it
    // again. Effects then get 0.3, and music 0.05 times that, 0.015.
    nextCheck->CheckAudio();
    EXPECT_FLOAT_EQ(library->m_GlobalSFXVolume, 0.3f);
    EXPECT_FLOAT_EQ(library->m_GlobalMusicVolume, 0.015f);
    EXPECT_TRUE(nextOn->activeSelf());
    EXPECT_FALSE(nextOff->activeSelf());
    // With "0" both buttons are hidden; the off button is not shown in place of the other.
    nextCheck->ShowAudioButtons("0");
    EXPECT_FALSE(nextOn->activeSelf() || nextOff->activeSelf());
}

TEST_F(AudioWorld, AFadeMovesTheAskedForVolumeAndAppliesTheFactorsOnce) {
    lib->Play("music1,1,1,0.5");
    const auto music = lib->m_ActiveSounds.front();
    EXPECT_FLOAT_EQ(music->m_Source->volume(), 0.5f * 0.015f);
    // The third field is the duration in seconds and the fourth the target volume: from 0.5 down
    // to 0 in two seconds.
    lib->Fade("music1,1,2,0");

    w.RunSeconds(1.0);
    // Midway the asked-for volume is half its start and the source carries the music factor once.
    EXPECT_NEAR(music->m_OriginalVolume, 0.25f, 0.01f);
    // The source volume must come from the asked-for volume each time: 0.015 * 0.25 = 0.00375
    // midway. Multiplying the source's own volume by the factor on every step would make it shrink
    // far faster.
    EXPECT_FLOAT_EQ(music->m_Source->volume(), 0.015f * music->m_OriginalVolume);
    EXPECT_NEAR(music->m_Source->volume(), 0.00375f, 0.0002f);

    // At the end it stops and is removed with its source, loop or not.
    w.RunSeconds(1.1);
    EXPECT_TRUE(lib->m_ActiveSounds.empty());
    EXPECT_EQ(Sources(), 0u);
}

TEST_F(AudioWorld, FadeEndModes) {
    struct Row {
        const char* command;
        bool kept;
        size_t modifiersLeft;
    };
    // The fifth field says what happens at the target: 0 keeps the sound and its modifier, 1
    // removes the sound, 2 keeps the sound and drops the modifier. Leaving it out is the same as
    // 1.
    const Row rows[] = {
        {"music1,1,0.5,0.2,0", true, 1},
        {"music1,1,0.5,0.2", false, 1},
        {"music1,1,0.5,0.2,1", false, 1},
        {"music1,1,0.5,0.2,2", true, 0},
    };
    auto* recorder = w.Create("Recorder")->AddComponent<CallCounter>();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.command);
        ClearSounds();
        recorder->calls = 0;
        // This reference keeps the sound object readable after the library has removed it, which
        // the modifier count below needs in the rows that end the sound.
        const auto music = lib->Play("music1,1,1,1");
        lib->Fade(row.command);
        // Fade has just added its modifier at the back of the list. The messages must be attached
        // before time runs on, or the fade could finish without them.
        music->m_Modifiers.back()->m_OnModifierFinishMessages = {Call(recorder, "Called")};
        // Twice the length of the fade. In mode 0 the finished modifier stays in the list, so the
        // extra half second would show a finish list that runs again.
        w.RunSeconds(1.0);
        EXPECT_EQ(recorder->calls, 1) << "the finish list runs once";
        EXPECT_EQ(lib->m_ActiveSounds.size(), row.kept ? 1u : 0u);
        EXPECT_EQ(music->m_Modifiers.size(), row.modifiersLeft);
        if (row.kept) {
            EXPECT_TRUE(music->m_Source->isPlaying());
            EXPECT_FLOAT_EQ(music->m_OriginalVolume, 0.2f);
            EXPECT_FLOAT_EQ(music->m_Source->volume(), 0.2f * 0.015f);
        }
    }

    // The short form keeps the sound at its target; StopAndDelete ends it after its time, dropping the fade.
    ClearSounds();
    const auto music = lib->Play("music1", true, 1.0f);
    // In this form the second argument is the duration and the third the target: silent after 0.2
    // seconds.
    lib->Fade("music1", 0.2f, 0.0f);
    w.RunSeconds(0.5);
    ASSERT_EQ(lib->m_ActiveSounds.size(), 1u);
    EXPECT_EQ(music->m_Source->volume(), 0);
    lib->Fade("music1,1,5,1");
    lib->StopAndDelete("music1,1,0.3");
    // StopAndDelete replaces the modifiers that were there. Were the five second fade left in,
    // there would be more than one.
    ASSERT_EQ(music->m_Modifiers.size(), 1u);
    EXPECT_EQ(music->m_Modifiers.front()->m_Type, CAudioLibrary::_ModifierType::StopAndDelete);
    // The delay is 0.3 seconds, so the sound must still be there after 0.2 and be gone after 0.4.
    w.RunSeconds(0.2);
    EXPECT_EQ(lib->m_ActiveSounds.size(), 1u);
    w.RunSeconds(0.2);
    EXPECT_TRUE(lib->m_ActiveSounds.empty());
    EXPECT_EQ(Sources(), 0u);
}

TEST_F(AudioWorld, VolumesOfPlayingSounds) {
    const auto music = lib->Play("music1,1,1,1");
    const auto click = lib->Play("click1,1,1,0.5");

    // A set volume is undone by the reset: the asked-for volume is kept.
    lib->SetVolumeOfPlayingResoure("MUSIC1,0.5");
    EXPECT_FLOAT_EQ(music->m_Source->volume(), 0.5f * 0.015f);
    lib->ResetVolumeOfPlayingResource("music1");
    EXPECT_FLOAT_EQ(music->m_Source->volume(), 0.015f);

    lib->SetVolume(0.25f, Type::SFX);
    // The playing click goes straight to 0.25; its own asked-for 0.5 does not enter.
    EXPECT_FLOAT_EQ(click->m_Source->volume(), 0.25f);
    lib->SetGlobalVolue(0.5f);
    // The global volume scales what each type had: 0.25 becomes 0.125 for effects, and 0.015
    // becomes 0.0075 for music.
    EXPECT_FLOAT_EQ(click->m_Source->volume(), 0.125f);
    EXPECT_FLOAT_EQ(music->m_Source->volume(), 0.0075f);

    // The pitch variant: type factor only, the pitch and the unique name that selects it.
    const auto pitched = lib->PlayModifyPitch("tap,0,1,0.5,tapTwo", 2.0f);
    ASSERT_TRUE(pitched);
    // The factor 0.25 set above applies, but the global 0.5 does not: the result is 0.125 and not
    // 0.0625.
    EXPECT_FLOAT_EQ(pitched->m_Source->volume(), 0.5f * 0.25f);
    // The second argument is not the pitch itself: 2 gives a pitch of 1.14.
    EXPECT_FLOAT_EQ(pitched->m_Source->pitch(), 1.14f);
    EXPECT_EQ(lib->Find("TAPTWO"), pitched);
}

TEST_F(AudioWorld, CommandNumbersReadTheSameEverywhere) {
    auto check = [&] {
        // This overload passes the volume on as text, so the values include ones with no short
        // decimal form. One third written as 0.333333 would read back as a different float, and
        // the comparison below is exact.
        for (float volume : {0.5f, 0.3f, 0.1f + 0.2f, 1.0f / 3.0f, 0.02f, 1e-5f}) {
            const auto sound = lib->Play("newBall", false, volume);
            // The ASSERT leaves only this lambda, not the test.
            ASSERT_TRUE(sound);
            EXPECT_EQ(sound->m_OriginalVolume, volume) << "the command's text reads back to the same volume";
            EXPECT_FALSE(sound->m_Loop);
        }
        EXPECT_EQ(lib->Play("newBall,0,1,2.5e-1")->m_OriginalVolume, 0.25f);
        ClearSounds();
    };
    check();
    // A process locale with comma decimals changes nothing.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    // Which locales exist depends on the machine. The first one that can be set is used; with none
    // installed this part is skipped without failing.
    for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE"})
        if (std::setlocale(LC_NUMERIC, name)) {
            check();
            break;
        }
    // The locale belongs to the whole process, so leaving it changed would affect the tests that
    // run later.
    std::setlocale(LC_NUMERIC, previous.c_str());
}

TEST_F(AudioWorld, NoSoundLeavesItsSourceBehind) {
    lib->Play("click1,1,1,1");
    lib->Play("tap,1,1,1");
    const auto music = lib->Play("music1,1,1,1");
    EXPECT_EQ(Sources(), 3u);
    // "CLICK" is not the exact name of a playing sound, yet it selects click1 and leaves tap and
    // the music alone.
    lib->gameObject().SendMessage("Delete", Arg("CLICK"));
    EXPECT_EQ(Sources(), 2u);
    EXPECT_EQ(lib->m_ActiveSounds.size(), 2u);
    lib->Destroy(music);
    EXPECT_EQ(Sources(), 1u);
    // The test still holds the sound, but its source reference is empty, so a holder must check
    // m_Source before using it.
    EXPECT_FALSE(music->m_Source);

    // Not started: dropped on the next fixed step; one-shots are dropped when they have played.
    lib->Play("music1,0,0,1");
    lib->Play("newBall,0,1,1");
    EXPECT_EQ(Sources(), 3u);
    Steps(1);
    EXPECT_EQ(lib->m_ActiveSounds.size(), 2u);
    w.RunSeconds(0.3);
    EXPECT_EQ(lib->m_ActiveSounds.size(), 1u) << "only the looping tap is left";
    EXPECT_EQ(Sources(), 1u);
}

TEST_F(AudioWorld, FinishedSoundsLendTheirSourcesToLaterPlays) {
    auto components = [&] { return lib->gameObject().GetComponents<AudioSource>().size(); };
    auto playing = [&] {
        size_t count = 0;
        for (const auto& sound : lib->m_ActiveSounds)
            if (sound->m_Source && sound->m_Source->isPlaying()) ++count;
        return count;
    };
    // Ten overlapping hits (one changed by a holder of its reference) and a pitched loop, each on a source of its own.
    std::vector<std::shared_ptr<CAudioLibrary::CSound>> first;
    for (int i = 0; i < 10; ++i)
        first.push_back(lib->Play("newBall,0,1,0.5"));
    // Settings changed from outside must not reach the next sound that gets this source; the mute
    // and pitch checks below look for that.
    first[0]->m_Source->setMute(true);
    first[0]->m_Source->setPitch(3);
    lib->PlayModifyPitch("newBall,1,1,0.5,pitched", 2);
    EXPECT_EQ(components(), 11u);
    EXPECT_EQ(playing(), 11u);
    lib->Delete("pitched");
    w.RunSeconds(0.3);
    EXPECT_TRUE(lib->m_ActiveSounds.empty());
    EXPECT_EQ(lib->IdleSources(), 11u);
    first.clear();

    // The next plays take the idle sources as new ones and add none while they last, then add the rest.
    for (int i = 0; i < 12; ++i) {
        const auto sound = i == 3 ? lib->Play("music1,0,0,1") : lib->Play("click1,0,1,0.5");
        ASSERT_TRUE(sound && sound->m_Source);
        const AudioSource& source = *sound->m_Source;
        EXPECT_EQ(source.clip(), i == 3 ? nullptr : lib->FindItem("click1")->m_AudioFile) << i;
        EXPECT_EQ(source.isPlaying(), i != 3) << i;
        EXPECT_FALSE(source.loop()) << i;
        EXPECT_FALSE(source.mute()) << i;
        EXPECT_FLOAT_EQ(source.pitch(), 1) << i;
        EXPECT_FLOAT_EQ(source.volume(), i == 3 ? 0.015f : 0.5f * CAudioLibrary::kDefaultSFXVolume) << i;
        EXPECT_TRUE(sound->m_UniqueName.empty() && sound->m_Modifiers.empty()) << i;
        // The expected count is 11 up to i = 10 and 12 at i = 11.
        EXPECT_EQ(components(), std::max<size_t>(11, static_cast<size_t>(i) + 1)) << i;
    }
    EXPECT_EQ(lib->IdleSources(), 0u);
    // Twelve sounds less the one that was not started.
    EXPECT_EQ(playing(), 11u);

    // A burst larger than the pool: only kIdleSourcesKept sources stay once it has played out.
    ClearSounds();
    for (size_t i = 0; i < CAudioLibrary::kIdleSourcesKept + 20; ++i)
        lib->Play("tap,0,1,1");
    // The limit applies to idle sources only; it does not hold back sounds that play at the same
    // time.
    EXPECT_EQ(playing(), CAudioLibrary::kIdleSourcesKept + 20);
    w.RunSeconds(0.3);
    EXPECT_EQ(components(), CAudioLibrary::kIdleSourcesKept);
    EXPECT_EQ(Sources(), 0u);
}

TEST(AudioScene, ASceneChangeTakesTheIdleSourcesWithTheLibrary) {
    TestWorld w{RegisterAll};
    const std::string scene = R"({"objects": [ { "name": "Audio", "components": [
        { "type": "marlint.Audio.CAudioLibrary" } ] } ]})";
    w.LoadScene(scene);
    auto* lib = w.world().Find("Audio")->GetComponent<CAudioLibrary>();
    // The scene describes no items, so the test makes one and adds it to the library of both
    // scenes. 1600 samples at 8000 a second last 0.2 seconds.
    auto item = std::make_shared<CAudioLibrary::CAudioItem>(CAudioLibrary::CAudioItem{
        "tap", AudioClip::Create("tap", std::vector<int16_t>(1600, 100), 1, 8000), Type::SFX});
    lib->m_AudioItems.push_back(item);
    lib->Play("tap,0,1,1");
    lib->Play("tap,0,1,1");
    pegfall::testing::RunFixedSteps(w, 1);
    const Ref<AudioSource> held = lib->m_ActiveSounds.front()->m_Source;
    w.RunSeconds(0.3);
    ASSERT_EQ(lib->IdleSources(), 2u);
    const Ref<AudioSource> idle = lib->gameObject().GetComponent<AudioSource>();

    // Loading replaces the objects, so the library pointer must be looked up again. The references
    // to the old sources turn empty and can be tested, which a raw pointer could not.
    w.LoadScene(scene);
    EXPECT_FALSE(held) << "a playing sound stops with its library";
    EXPECT_FALSE(idle);
    lib = w.world().Find("Audio")->GetComponent<CAudioLibrary>();
    lib->m_AudioItems.push_back(item);
    const auto sound = lib->Play("tap,0,1,1");
    ASSERT_TRUE(sound && sound->m_Source);
    EXPECT_TRUE(sound->m_Source->isPlaying());
    // One play, one source: the new library starts with an empty pool.
    EXPECT_EQ(lib->gameObject().GetComponents<AudioSource>().size(), 1u);
}

TEST_F(AudioWorld, SoundsAddedByPath) {
    EXPECT_EQ(lib->Add("sfx/none", false, true, 1), nullptr);
    EXPECT_TRUE(w.log().Contains("CAudio: Add: Clip is Null"));
    // The path given to Add leaves out the "resources" folder and the file extension.
    w.WriteDataFile("resources/sfx/beep.wav", Wav(800));
    const auto beep = lib->Add("sfx/beep", false, true, 0.5f);
    ASSERT_TRUE(beep);
    EXPECT_EQ(beep->m_LibraryItem, nullptr);
    // A sound added by path has no library item to give it a type, and it gets the music factor:
    // 0.5 * 0.015 = 0.0075.
    EXPECT_FLOAT_EQ(beep->m_Source->volume(), 0.5f * 0.015f);
    lib->SetVolume(0.2f, Type::Music);
    EXPECT_FLOAT_EQ(beep->m_Source->volume(), 0.5f * 0.015f) << "left out of the per-type updates";
    w.RunSeconds(0.2);
    EXPECT_TRUE(lib->m_ActiveSounds.empty());
}

TEST(AudioScene, ASceneDescribesTheLibraryAndDrivesItByMessages) {
    TestWorld w{RegisterAll};
    w.WriteDataFile("resources/generated/audio/click1.wav", Wav(800));
    w.WriteDataFile("resources/generated/audio/click2.wav", Wav(800));
    // The two items give their type once by name and once as the number 2, and both must load as
    // SFX. The audio files are written beforehand so that the asset paths can be found.
    w.LoadScene(R"({"objects": [
      { "name": "Audio", "components": [ { "type": "marlint.Audio.CAudioLibrary", "fields": {
          "m_AudioItems": [
            { "m_Name": "click1", "m_AudioFile": {"asset": "generated/audio/click1"}, "m_AudioType": "SFX" },
            { "m_Name": "click2", "m_AudioFile": {"asset": "generated/audio/click2"}, "m_AudioType": 2 } ],
          "m_AudioGroups": [ { "m_Name": "click", "m_Resource": ["click1", "click2"] } ] } } ] },
      { "name": "Intro", "components": [ { "type": "marlint.Audio.CSound", "fields": {
          "m_ResourceName": "click2", "m_PlayOnCreate": true, "m_TimeBeforePlay": 0.1 } } ] }
    ]})");
    // The sound starts after 0.1 seconds and its clip lasts 0.1, so 0.15 falls while it is
    // playing.
    w.RunSeconds(0.15);
    CAudioLibrary* lib = CAudioLibrary::Get();
    ASSERT_NE(lib, nullptr);
    ASSERT_EQ(lib->m_ActiveSounds.size(), 1u);
    EXPECT_EQ(lib->m_ActiveSounds.front()->m_Name, "click2");
    EXPECT_EQ(lib->m_ActiveSounds.front()->m_LibraryItem->m_AudioType, Type::SFX);

    ComponentMessenger::MessageData message;
    message.m_Script = Ref<Component>(lib);
    message.SetMethods({"Play"});
    // The selected ID is an index into the methods just set, so 0 means "Play".
    message.SetSelectedID(0);
    message.m_Arguments = "click,0,1,0.3";
    std::vector<ComponentMessenger::MessageData> list{message};
    Util::ProcessMessages(list, nullptr);
    // The group pick joins click2, which is still playing because no time has passed.
    EXPECT_EQ(lib->m_ActiveSounds.size(), 2u);
}

TEST_F(AudioWorld, SpeechPlaysItsListInTurn) {
    const std::vector<std::string> expected{"current_draw_balls", "7",  "pause_1", "13", "pause_1",
                                            "and_the_number",     "40", "2"};
    // The expected list also serves as the list of items to create. "pause_1" is in it twice, so
    // the lookup keeps it from being added again.
    for (const std::string& name : expected)
        if (!lib->FindItem(name, true)) AddItem(*lib, name, Type::Speech, 0.05);
    // The balls are given as 7, 42, 13 but spoken in rising order, with "and_the_number" before
    // the last. 42 has no clip of its own and is said as "40" and "2".
    lib->BuildCurrentDrawnBallsSpeech({7, 42, 13});
    EXPECT_EQ(PlayerPrefs::GetString("speechEnabled"), "1");

    // Each entry starts on the fixed step its predecessor ends on.
    std::vector<std::string> said;
    std::shared_ptr<CAudioLibrary::CSound> current;
    for (int step = 0; step < 100; ++step) {
        ASSERT_LE(lib->m_ActiveSpeechSounds.size(), 1u) << "one entry at a time";
        // Entries are told apart by object and not by name, so the second "pause_1" counts again
        // while an entry lasting several steps counts once. Holding `current` keeps a new sound
        // from getting the old one's address.
        if (!lib->m_ActiveSpeechSounds.empty() && lib->m_ActiveSpeechSounds.front() != current) {
            current = lib->m_ActiveSpeechSounds.front();
            said.push_back(current->m_Name);
        }
        Steps(1);
    }
    EXPECT_EQ(said, expected);

    PlayerPrefs::SetString("speechEnabled", "0");
    lib->BuildDrawnBallSpeechPattern(42);
    EXPECT_TRUE(lib->m_ActiveSpeechSounds.empty());

    struct Row {
        int value;
        const char* suffix;
        std::vector<std::string> names;
    };
    // Whole tens and single digits give one name; 21 is split into "20" and "1". Despite its name,
    // the suffix goes in front, as in "number_40".
    const Row rows[] = {{20, "", {"20"}}, {21, "", {"20", "1"}}, {40, "number_", {"number_40"}}, {7, "n", {"n7"}}};
    for (const Row& row : rows) {
        std::vector<std::string> names;
        CAudioLibrary::BuildNumberString(row.value, row.suffix, names);
        EXPECT_EQ(names, row.names) << row.value;
    }
}

TEST_F(AudioWorld, TheSoundComponentPlaysAfterItsDelayOnce) {
    GameObject* object = w.Create("Sound");
    auto* sound = object->AddComponent<marlint::Audio::CSound>();
    sound->m_ResourceName = "TAP";
    sound->m_PlayOnCreate = true;
    // Both triggers are on, yet only one sound may come out of them.
    sound->m_PlayOnEnable = true;
    sound->m_TimeBeforePlay = 0.5f;
    sound->m_Volume = 0.5f;
    w.RunSeconds(0.4);
    EXPECT_TRUE(lib->m_ActiveSounds.empty());
    // At 0.6 seconds the delay of 0.5 is over and the 0.2 second clip is still playing.
    w.RunSeconds(0.2);
    ASSERT_EQ(lib->m_ActiveSounds.size(), 1u);
    EXPECT_EQ(lib->m_ActiveSounds.front()->m_Name, "tap");
    EXPECT_FLOAT_EQ(lib->m_ActiveSounds.front()->m_OriginalVolume, 0.5f);
    // The request is cleared once it has been served; otherwise the sound would start again on
    // later steps.
    EXPECT_FALSE(sound->m_StartAudio);
    ClearSounds();

    // The timer is not reset: an enable plays on the next fixed step.
    object->SetActive(false);
    object->SetActive(true);
    Steps(1);
    EXPECT_EQ(lib->m_ActiveSounds.size(), 1u);
    ClearSounds();
    // A name passed with the message is played in place of the component's own m_ResourceName.
    object->SendMessage("Play", Arg("music1"));
    ASSERT_EQ(lib->m_ActiveSounds.size(), 1u);
    EXPECT_EQ(lib->m_ActiveSounds.front()->m_Name, "music1");
}

TEST_F(AudioWorld, ButtonPressesPlayThroughTheLibrary) {
    marlint::UI::CQuadButton::PlayAudioCommand("click,0,1,0.3");
    ASSERT_EQ(lib->m_ActiveSounds.size(), 1u);
    EXPECT_FLOAT_EQ(lib->m_ActiveSounds.front()->m_OriginalVolume, 0.3f);
    // With a library in the world, the command is played and does not stay in this list.
    EXPECT_TRUE(marlint::UI::CQuadButton::m_PlayedAudioCommands.get().empty());
}

} // namespace
