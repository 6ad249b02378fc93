// Sound clips, sources and the OpenAL output, on OpenAL Soft's null device (no sound card needed).

#include "platform/audio/audio_internal.h"
#include "platform/testing/test_world.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

using namespace platform;
using platform::testing::TestWorld;

namespace {

/// A RIFF/WAVE file of PCM frames holding `value` (8-bit frames are unsigned, 16-bit signed little-endian).
std::string WavBytes(int channels, int frequency, int bits, int frames, int value) {
    // Writes the low byte first, as RIFF wants whatever the host's byte order: 44100 is 0xAC44 and
    // comes out as 44 AC 00 00.
    auto u32 = [](std::string& s, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    auto u16 = [](std::string& s, uint32_t v) {
        s.push_back(static_cast<char>(v & 0xFF));
        s.push_back(static_cast<char>((v >> 8) & 0xFF));
    };
    // One frame holds a sample for each channel, so 16-bit stereo gives 2 * 16 / 8 = 4 bytes and
    // 8-bit mono gives 1.
    const uint32_t blockAlign = static_cast<uint32_t>(channels * bits / 8);
    const uint32_t dataBytes = blockAlign * static_cast<uint32_t>(frames);
    std::string s = "RIFF";
    // The RIFF size leaves out its own 8-byte header: 4 bytes of "WAVE", 24 of the fmt chunk and 8
    // of the data header make 36. For 22050 mono 16-bit frames that is 36 + 44100 = 44136.
    u32(s, 36 + dataBytes);
    s += "WAVEfmt ";
    // Length of the fmt body that follows: six fields of 2, 2, 4, 4, 2 and 2 bytes. Adding a field
    // means changing this and the 36 above.
    u32(s, 16);
    u16(s, 1); // PCM
    u16(s, static_cast<uint32_t>(channels));
    u32(s, static_cast<uint32_t>(frequency));
    // Byte rate, which has to agree with the frequency and the block size: 22050 Hz at 4 bytes a
    // frame is 88200.
    u32(s, static_cast<uint32_t>(frequency) * blockAlign);
    u16(s, blockAlign);
    u16(s, static_cast<uint32_t>(bits));
    s += "data";
    u32(s, dataBytes);
    // Steps through single samples, not frames, so a stereo file gets the value once for each
    // channel.
    for (int i = 0; i < frames * channels; ++i) {
        if (bits == 8)
            s.push_back(static_cast<char>(value));
        else
            u16(s, static_cast<uint32_t>(static_cast<uint16_t>(static_cast<int16_t>(value))));
    }
    return s;
}

// A mono clip of constant samples, enough for tests that measure time and not sound. With one
// channel, samples equal frames, so 0.25 s at 44100 Hz is 11025 of them.
std::shared_ptr<AudioClip> Tone(double seconds, int frequency = 44100) {
    return AudioClip::Create("tone", std::vector<int16_t>(static_cast<size_t>(seconds * frequency), 1000), 1,
                             frequency);
}

// Counts captured entries whose level is exactly Warning, so errors and plain messages do not
// change the result.
int Warnings(DebugLog& log) {
    int n = 0;
    for (const auto& e : log.captured)
        if (e.level == LogLevel::Warning) ++n;
    return n;
}

/// Reads a float property of an OpenAL source of `module`'s context.
float SourceFloat(const AudioModule& module, unsigned int source, ALenum param) {
    // OpenAL calls act on the current context, so the module's own one is selected before the
    // query. The check is EXPECT because gtest's ASSERT macros cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(module.MakeContextCurrent());
    // Starts at a value that no gain or pitch can have, so a query that writes nothing cannot pass
    // for a real reading.
    ALfloat value = -1;
    alGetSourcef(source, param, &value);
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
    return value;
}

// Integer twin of SourceFloat, used for looping and the play state; it also leaves the module's
// context current.
int SourceInt(const AudioModule& module, unsigned int source, ALenum param) {
    EXPECT_TRUE(module.MakeContextCurrent());
    ALint value = -1;
    alGetSourcei(source, param, &value);
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
    return value;
}

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to come before the audio is installed: OpenAL Soft reads this variable once per
        // process, so a later change would have no effect.
        setenv("ALSOFT_DRIVERS", "null", 1);
        InstallAudio(w.engine(), true);
        module = w.engine().module<AudioModule>();
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use the module
        // without checking it for null.
        ASSERT_NE(module, nullptr);
        ASSERT_FALSE(module->silent()) << "OpenAL Soft's null output did not open";
    }

    // Gives a new object a source with the clip set but not started; tests call Play themselves.
    // The one-shot test relies on this when it expects a single live source before Play.
    AudioSource* Speaker(std::shared_ptr<AudioClip> clip, const std::string& name = "Speaker") {
        auto* source = w.Create(name)->AddComponent<AudioSource>();
        source->setClip(std::move(clip));
        return source;
    }

    TestWorld w{RegisterAudioTypes};
    // Borrowed from the engine in the world above, not owned. It can still be asked for its counts
    // after the engine's Shutdown, as the shutdown test does.
    AudioModule* module = nullptr;
};

// --- clips -----------------------------------------------------------------------------------------------------------

TEST_F(AudioTest, WavFilesLoadAsClipsOfTheirLength) {
    struct Case {
        const char* name;
        int channels, frequency, bits, frames, value;
        int16_t firstSample; // after conversion to 16-bit
    };
    // Expected samples are signed 16-bit. An unsigned 8-bit sample is centred on 128, so 0xC0 is
    // 64 above silence and widens to 64 * 256 = 16384, which is 0x40 << 8.
    const Case cases[] = {
        {"mono16", 1, 44100, 16, 22050, 1000, 1000},    // 0.5 s
        {"stereo16", 2, 22050, 16, 5512, -300, -300},   // 0.25 s, stereo kept
        {"mono8", 1, 11025, 8, 11025, 0xC0, 0x40 << 8}, // 1 s, unsigned 8-bit widened
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The file goes under the resources folder with its extension, while the load below names
        // it relative to that folder and without one.
        w.WriteDataFile(std::string("resources/audio/") + c.name + ".wav",
                        WavBytes(c.channels, c.frequency, c.bits, c.frames, c.value));
        auto clip = w.world().assets().Load<AudioClip>(std::string("audio/") + c.name);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->name, std::string("audio/") + c.name);
        EXPECT_EQ(clip->channels(), c.channels);
        EXPECT_EQ(clip->frequency(), c.frequency);
        // Here samples() counts frames for the whole clip, while data() holds the interleaved
        // values: the stereo case has 5512 frames and 11024 values.
        EXPECT_EQ(clip->samples(), c.frames);
        EXPECT_FLOAT_EQ(clip->length(), static_cast<float>(c.frames) / static_cast<float>(c.frequency));
        ASSERT_EQ(clip->data().size(), static_cast<size_t>(c.frames * c.channels));
        EXPECT_EQ(clip->data().front(), c.firstSample);
    }
}

TEST_F(AudioTest, BrokenOrMissingWavIsAnAssetError) {
    w.WriteDataFile("resources/audio/broken.wav", "RIFF\x10\0\0\0WAVEjunk");
    EXPECT_THROW(w.world().assets().Load<AudioClip>("audio/broken"), AssetError);
    EXPECT_THROW(w.world().assets().Load<AudioClip>("audio/absent"), AssetError);
    // Three values do not fill whole stereo frames. The next two calls try three channels and a
    // frequency of 0, which would make the length a division by zero. Create throws
    // invalid_argument, unlike the failed loads above, which throw AssetError.
    EXPECT_THROW(AudioClip::Create("x", {1, 2, 3}, 2, 44100), std::invalid_argument);
    EXPECT_THROW(AudioClip::Create("x", {1, 2}, 3, 44100), std::invalid_argument);
    EXPECT_THROW(AudioClip::Create("x", {1, 2}, 1, 0), std::invalid_argument);
}

TEST_F(AudioTest, SceneFieldsSetTheSourceAndPlayOnAwakeStartsIt) {
    // 4410 frames are 0.1 s. No frames are run after the scene loads, so the checks show the state
    // that loading alone leaves.
    w.WriteDataFile("resources/audio/beep.wav", WavBytes(1, 44100, 16, 4410, 500));
    w.LoadScene(R"({"objects": [
        {"name": "Music", "components": [{"type": "AudioSource", "fields": {
            "clip": {"asset": "audio/beep"}, "loop": true, "volume": 0.25, "pitch": 1.5}}]},
        {"name": "Quiet", "components": [{"type": "AudioSource", "fields": {
            "clip": {"asset": "audio/beep"}, "playOnAwake": false, "mute": true}}]},
        {"name": "Ear", "components": [{"type": "AudioListener"}]}]})");
    auto* music = w.world().Find("Music")->GetComponent<AudioSource>();
    auto* quiet = w.world().Find("Quiet")->GetComponent<AudioSource>();
    ASSERT_NE(music->clip(), nullptr);
    EXPECT_EQ(music->clip()->name, "audio/beep");
    EXPECT_TRUE(music->loop());
    EXPECT_FLOAT_EQ(music->volume(), 0.25f);
    EXPECT_FLOAT_EQ(music->pitch(), 1.5f);
    // The scene sets no playOnAwake for this source, so it starts by default; the quiet one
    // switches it off.
    EXPECT_TRUE(music->isPlaying());
    EXPECT_FALSE(quiet->playOnAwake());
    EXPECT_TRUE(quiet->mute());
    EXPECT_FALSE(quiet->isPlaying());
    // A source that is not playing holds no OpenAL source, so the quiet one adds nothing to the
    // count.
    EXPECT_EQ(module->liveSources(), 1);
    const unsigned int al = module->nativeSource(*music);
    // Zero stands for no OpenAL source, so the queries below need a real name first.
    ASSERT_NE(al, 0u);
    EXPECT_FLOAT_EQ(SourceFloat(*module, al, AL_GAIN), 0.25f);
    EXPECT_FLOAT_EQ(SourceFloat(*module, al, AL_PITCH), 1.5f);
    EXPECT_EQ(SourceInt(*module, al, AL_LOOPING), AL_TRUE);
}

#ifdef PEGFALL_DATA_DIR
TEST(AudioShippedClipsTest, EverySoundTheGameNamesShipsAsASmallMonoClip) {
    // "newBall" and the "click" group are named by the game's code; the rest by its library items.
    struct Expected {
        const char* name;
        float minSeconds, maxSeconds;
    };
    // Each entry gives the shortest and longest length accepted in seconds, a range and not an
    // exact length, so a clip can change a little without breaking the test.
    const Expected clips[] = {
        {"click1", 0.02f, 0.2f},     {"click2", 0.02f, 0.2f},   {"click3", 0.02f, 0.2f},  {"tap", 0.02f, 0.2f},
        {"pinPing1", 0.1f, 0.6f},    {"pinPing2", 0.1f, 0.6f},  {"pinPing3", 0.1f, 0.6f}, {"bumperThump", 0.1f, 0.6f},
        {"lightChime", 0.2f, 1.0f},  {"holeDrop", 0.2f, 1.0f},  {"newBall", 0.1f, 0.6f},  {"dialogOpen", 0.1f, 0.6f},
        {"dialogClose", 0.1f, 0.6f}, {"winJingle", 0.5f, 2.5f}, {"music1", 2.0f, 8.0f},
    };
    Assets assets(std::filesystem::path(PEGFALL_DATA_DIR) / "resources");
    // This store is made without an engine, so the audio loader has to be registered by hand
    // before a clip can be loaded.
    RegisterAudioAssets(assets);
    for (const auto& c : clips) {
        SCOPED_TRACE(c.name);
        auto clip = assets.Load<AudioClip>(std::string("generated/audio/") + c.name);
        EXPECT_EQ(clip->channels(), 1);
        EXPECT_EQ(clip->frequency(), 44100);
        EXPECT_GE(clip->length(), c.minSeconds);
        EXPECT_LE(clip->length(), c.maxSeconds);
        // Finds the loudest sample by magnitude, so a clip whose largest swing is negative counts
        // too.
        int16_t peak = 0;
        for (int16_t v : clip->data())
            peak = std::max<int16_t>(peak, static_cast<int16_t>(std::abs(v)));
        // 8000 is about a quarter of the 16-bit full scale. The upper bound below refuses a peak
        // that sits on the limit of 32767 itself.
        EXPECT_GT(peak, 8000) << "a clip of near silence";
        EXPECT_LT(peak, 32767) << "a clipped clip";
    }
}
#endif

// --- playing ---------------------------------------------------------------------------------------------------------

TEST_F(AudioTest, PlaysUntilTheClipHasPassedInGameTime) {
    struct Case {
        float pitch;
        double seconds; // a 0.5 s clip at that pitch
    };
    // Pitch scales the playing speed, so the 0.5 s clip lasts 0.5 / pitch: 0.25 s at pitch 2 and 1
    // s at pitch 0.5.
    for (const Case& c : {Case{1.0f, 0.5}, Case{2.0f, 0.25}, Case{0.5f, 1.0}}) {
        SCOPED_TRACE(c.pitch);
        auto* source = Speaker(Tone(0.5));
        source->setPitch(c.pitch);
        source->Play();
        EXPECT_TRUE(source->isPlaying());
        EXPECT_EQ(module->liveSources(), 1);
        w.RunSeconds(c.seconds - 0.05);
        EXPECT_TRUE(source->isPlaying());
        // time() is a position in the clip, not elapsed game time: at pitch 2, 0.2 s of game time
        // puts it at 0.4 s. The tolerance scales too, because a frame moves the playhead pitch
        // times as far.
        EXPECT_NEAR(source->time(), (c.seconds - 0.05) * c.pitch, 0.02 * c.pitch);
        EXPECT_EQ(module->liveSources(), 1);
        // Takes the run to 0.05 s past the end, where the source should have stopped and given up
        // its OpenAL source without a call to Stop.
        w.RunSeconds(0.1);
        EXPECT_FALSE(source->isPlaying());
        EXPECT_EQ(module->liveSources(), 0) << "a clip that has ended still holds its OpenAL source";
        // Removes the object so that the next pitch starts with no source left over.
        Object::DestroyImmediate(&source->gameObject());
    }
}

TEST_F(AudioTest, PlayRestartsStopEndsAndNothingPlaysWhileDisabled) {
    auto* source = Speaker(Tone(0.5));
    source->Play();
    w.RunSeconds(0.3);
    source->Play(); // from the start again
    // A restart must not leave the earlier playback running beside the new one, which would show
    // as two live sources.
    EXPECT_EQ(module->liveSources(), 1);
    // 0.7 s have now passed since the first Play, longer than the clip. The source can still be
    // playing only because the second Play began again from 0.
    w.RunSeconds(0.4);
    EXPECT_TRUE(source->isPlaying());
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->time(), 0.0f);
    EXPECT_EQ(module->liveSources(), 0);

    // Play on a disabled source is ignored; it neither fails nor takes an OpenAL source.
    source->setEnabled(false);
    source->Play();
    EXPECT_FALSE(source->isPlaying());
    auto* empty = w.Create("Empty")->AddComponent<AudioSource>();
    empty->Play(); // no clip
    EXPECT_FALSE(empty->isPlaying());
    EXPECT_EQ(module->liveSources(), 0);
}

TEST_F(AudioTest, LoopingPlaysOnUntilLoopIsSwitchedOffThenFinishesThePass) {
    auto* source = Speaker(Tone(0.5));
    source->setLoop(true);
    source->Play();
    // Four passes of 0.5 s take 2.0 s, so the playhead should be back at about 0.2 s in the fifth.
    w.RunSeconds(2.2);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_GE(source->time(), 0.0f);
    EXPECT_NEAR(source->time(), 0.2f, 0.03f);
    ASSERT_EQ(module->liveSources(), 1);
    EXPECT_EQ(SourceInt(*module, module->nativeSource(*source), AL_LOOPING), AL_TRUE);

    // Changes the live source without restarting it: the pass under way goes on from 0.2 s,
    // reaches 0.4 s after the next run, and ends during the 0.15 s after that.
    source->setLoop(false);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(SourceInt(*module, module->nativeSource(*source), AL_LOOPING), AL_FALSE);
    w.RunSeconds(0.2);
    EXPECT_TRUE(source->isPlaying());
    w.RunSeconds(0.15);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(module->liveSources(), 0);
}

TEST_F(AudioTest, PauseHoldsThePlayheadUntilUnPause) {
    auto* source = Speaker(Tone(0.5));
    source->Play();
    w.RunSeconds(0.2);
    source->Pause();
    const float held = source->time();
    EXPECT_NEAR(held, 0.2f, 0.02f);
    // Twice the clip's length, so a playhead that still moved while paused would have run off the
    // end.
    w.RunSeconds(1.0);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(source->isPaused());
    EXPECT_FLOAT_EQ(source->time(), held);
    // A paused source keeps its OpenAL source, unlike a stopped one, so that it can go on from the
    // same place.
    ASSERT_EQ(module->liveSources(), 1);
    EXPECT_EQ(SourceInt(*module, module->nativeSource(*source), AL_SOURCE_STATE), AL_PAUSED);

    source->UnPause();
    EXPECT_TRUE(source->isPlaying());
    // With the playhead held at about 0.2 s this runs 0.25 s, to just before the end; the 0.1 s
    // after it crosses the end.
    w.RunSeconds(0.5 - held - 0.05);
    EXPECT_TRUE(source->isPlaying());
    w.RunSeconds(0.1);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioTest, OneShotsPlayBesideTheClipWithTheirOwnSource) {
    auto* source = Speaker(Tone(1.0));
    source->PlayOneShot(Tone(0.25), 0.5f);
    // A one-shot alone makes the source count as playing, although its own clip has not been
    // started and stays as set.
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(source->clip()->length(), 1.0f);
    EXPECT_EQ(module->liveSources(), 1);
    source->Play();
    EXPECT_EQ(module->liveSources(), 2);
    // Long enough to end the 0.25 s one-shot but not the 1 s clip, so one of the two live sources
    // must go and the component still plays.
    w.RunSeconds(0.35);
    EXPECT_EQ(module->liveSources(), 1) << "the ended one-shot keeps its source";
    EXPECT_TRUE(source->isPlaying());
    source->PlayOneShot(Tone(0.25));
    // Stop ends the one-shots as well as the clip, so both live sources go at once.
    source->Stop();
    EXPECT_EQ(module->liveSources(), 0);

    // A null clip is accepted and plays nothing; the valid one-shot after it still runs and ends
    // as usual.
    source->PlayOneShot(nullptr);
    source->PlayOneShot(Tone(0.25));
    w.RunSeconds(0.3);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(module->liveSources(), 0);
}

// --- releasing -------------------------------------------------------------------------------------------------------

TEST_F(AudioTest, SourceIsReleasedWhenItsComponentGoesAway) {
    struct Case {
        const char* how;
        void (*act)(AudioSource&);
    };
    // The lambdas capture nothing, so they convert to the plain function pointers that the struct
    // holds.
    const Case cases[] = {
        {"destroy the component", [](AudioSource& s) { Object::Destroy(&s); }},
        {"destroy the object", [](AudioSource& s) { Object::Destroy(&s.gameObject()); }},
        {"destroy at once", [](AudioSource& s) { Object::DestroyImmediate(&s); }},
        {"disable the component", [](AudioSource& s) { s.setEnabled(false); }},
        {"deactivate the object", [](AudioSource& s) { s.gameObject().SetActive(false); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        // A second playing source shows that the release reaches just the one that goes away.
        auto* keep = Speaker(Tone(2.0), "Keep");
        auto* gone = Speaker(Tone(2.0), "Gone");
        keep->Play();
        gone->Play();
        ASSERT_EQ(module->liveSources(), 2);
        // The name is taken while the component still exists, since the component may be gone
        // after the act and must not be touched then.
        const unsigned int al = module->nativeSource(*gone);
        ASSERT_TRUE(module->MakeContextCurrent());
        ASSERT_TRUE(alIsSource(al));
        c.act(*gone);
        // Runs one frame in each case, because Destroy, unlike DestroyImmediate, does not take
        // effect until later in the frame.
        w.RunFrames(1);
        EXPECT_EQ(module->liveSources(), 1);
        ASSERT_TRUE(module->MakeContextCurrent());
        EXPECT_FALSE(alIsSource(al));
        EXPECT_TRUE(keep->isPlaying());
        Object::DestroyImmediate(&keep->gameObject());
        EXPECT_EQ(module->liveSources(), 0);
        // Some cases leave the object itself behind. Clearing it keeps the next case from starting
        // with a leftover "Gone"; where the object was destroyed there is nothing to find.
        if (GameObject* left = w.world().Find("Gone")) Object::DestroyImmediate(left);
    }
}

TEST_F(AudioTest, ShutdownReleasesEverythingAndLaterCallsAreHarmless) {
    auto* source = Speaker(Tone(2.0));
    source->Play();
    ASSERT_EQ(module->liveSources(), 1);
    // The playing clip's samples are held in an OpenAL buffer, counted apart from the sources;
    // Shutdown has to bring both counts to zero.
    EXPECT_EQ(module->liveBuffers(), 1);
    w.engine().Shutdown();
    EXPECT_EQ(module->liveSources(), 0);
    EXPECT_EQ(module->liveBuffers(), 0);
    EXPECT_TRUE(module->silent());
}

// --- gains -----------------------------------------------------------------------------------------------------------

TEST_F(AudioTest, VolumesFarBelowOneOver128ReachOpenALUnchanged) {
    auto* source = Speaker(Tone(2.0));
    source->setVolume(0.0003f); // a pin's hit at the game's effects factor
    source->Play();
    const unsigned int al = module->nativeSource(*source);
    ASSERT_NE(al, 0u);
    // Exact equality on purpose: a gain that was rounded or cut to coarse steps on its way to
    // OpenAL would fail, while a near comparison could let it pass.
    EXPECT_EQ(SourceFloat(*module, al, AL_GAIN), 0.0003f);
    // 1/256 is about 0.0039, half of 1/128, and the rest are smaller still, down to 0. Each is set
    // while the source plays, so a change must reach the live source at once.
    for (float v : {1.0f / 256.0f, 0.00045f, 0.0000125f, 0.0f}) {
        source->setVolume(v);
        EXPECT_EQ(SourceFloat(*module, al, AL_GAIN), v);
    }
    source->setVolume(0.002f);
    // Mute sends a gain of 0 but keeps the volume, so switching it off brings back exactly 0.002.
    source->setMute(true);
    EXPECT_EQ(SourceFloat(*module, al, AL_GAIN), 0.0f);
    source->setMute(false);
    EXPECT_EQ(SourceFloat(*module, al, AL_GAIN), 0.002f);
    // Volumes above 1 are clamped to 1 and not refused.
    source->setVolume(3.0f);
    EXPECT_EQ(source->volume(), 1.0f);
    source->setPitch(1.07f);
    EXPECT_EQ(SourceFloat(*module, al, AL_PITCH), 1.07f);

    AudioListener::setVolume(0.25f);
    ALfloat listener = -1;
    // Reads the listener of whichever context is current, which is this module's because
    // SourceFloat has just selected it.
    alGetListenerf(AL_GAIN, &listener);
    EXPECT_EQ(listener, 0.25f);
}

TEST_F(AudioTest, EachEngineHasItsOwnContext) {
    // A second world beside the fixture's, with its own engine and audio module, both alive at
    // once.
    TestWorld other{RegisterAudioTypes};
    InstallAudio(other.engine(), true);
    AudioModule* otherModule = other.engine().module<AudioModule>();
    ASSERT_FALSE(otherModule->silent());
    auto* mine = Speaker(Tone(1.0));
    mine->setVolume(0.001f);
    mine->Play();
    auto* theirs = other.Create("Theirs")->AddComponent<AudioSource>();
    theirs->setClip(Tone(1.0));
    theirs->setVolume(0.002f);
    theirs->Play();
    EXPECT_EQ(module->liveSources(), 1);
    EXPECT_EQ(otherModule->liveSources(), 1);
    // OpenAL source names belong to a context, so the two may even be the same number. Each gain
    // is therefore read through its own module, and different volumes would show a mix-up.
    EXPECT_EQ(SourceFloat(*module, module->nativeSource(*mine), AL_GAIN), 0.001f);
    EXPECT_EQ(SourceFloat(*otherModule, otherModule->nativeSource(*theirs), AL_GAIN), 0.002f);
}

// --- no device -------------------------------------------------------------------------------------------------------

/// Plays a 0.5 s clip in `w` and checks that isPlaying follows its length with nothing reaching a device.
void ExpectClipLengthFollowed(TestWorld& w) {
    auto* source = w.Create("Speaker")->AddComponent<AudioSource>();
    source->setClip(Tone(0.5));
    source->setVolume(0.0003f);
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    // Stops 0.05 s before the clip's end, and the next run goes 0.05 s past it, so isPlaying has
    // to change near 0.5 s even with no sound output to ask.
    w.RunSeconds(0.45);
    EXPECT_TRUE(source->isPlaying());
    w.RunSeconds(0.1);
    EXPECT_FALSE(source->isPlaying());
    // Also called for a world with no audio module, where there are no counts to check.
    if (AudioModule* m = w.engine().module<AudioModule>()) {
        EXPECT_EQ(m->liveSources(), 0);
        EXPECT_EQ(m->nativeSource(*source), 0u);
    }
}

TEST(AudioSilentTest, DeviceThatCannotOpenWarnsOnceAndSourcesFollowTheClipLength) {
    setenv("ALSOFT_DRIVERS", "null", 1);
    TestWorld w{RegisterAudioTypes};
    AudioSettings settings;
    settings.headless = true;
    // The null driver itself is available, so the failure comes from the device name alone.
    settings.deviceName = "no such sound device";
    InstallAudio(w.engine(), settings);
    AudioModule* module = w.engine().module<AudioModule>();
    ASSERT_NE(module, nullptr);
    EXPECT_TRUE(module->silent());
    // With no device open there is no context to select, and the call reports that by returning
    // false.
    EXPECT_FALSE(module->MakeContextCurrent());
    EXPECT_EQ(Warnings(w.log()), 1);
    EXPECT_EQ(w.log().Count("could not be opened; the game goes on silent"), 1);
    ExpectClipLengthFollowed(w);
    auto* other = w.Create("Other")->AddComponent<AudioSource>();
    other->setClip(Tone(0.1));
    // The 0.1 s clip would end within the 0.5 s run, so the source can still be playing at the end
    // only by looping, which must work in silence too.
    other->setLoop(true);
    other->Play();
    other->PlayOneShot(Tone(0.1));
    w.RunSeconds(0.5);
    EXPECT_TRUE(other->isPlaying());
    EXPECT_EQ(Warnings(w.log()), 1) << "silent output warns once, not per sound";
}

TEST(AudioSilentTest, WithoutAnAudioModuleSourcesStillFollowTheClipLength) {
    // The audio types are registered but no audio is installed, so sources can be created and have
    // no module behind them. That is a normal state and logs no warning.
    TestWorld w{RegisterAudioTypes};
    ExpectClipLengthFollowed(w);
    EXPECT_EQ(Warnings(w.log()), 0);
}

/// Runs in a fresh process (OpenAL Soft reads ALSOFT_DRIVERS once per process): a driver list naming no driver.
[[noreturn]] void RunWithUnknownDriver() {
    // Counts failed checks by hand, because the parent process sees just the exit code and the
    // error output of this one.
    int failures = 0;
    {
        // Lives in an inner block so that it is destroyed before std::exit, which does not run the
        // destructors of local objects.
        TestWorld w{RegisterAudioTypes};
        AudioSettings settings;
        settings.drivers = "no-such-driver";
        InstallAudio(w.engine(), settings);
        AudioModule* module = w.engine().module<AudioModule>();
        if (!module || !module->silent()) ++failures;
        if (Warnings(w.log()) != 1 || w.log().Count("the game goes on silent") != 1) ++failures;
        auto* source = w.Create("Speaker")->AddComponent<AudioSource>();
        source->setClip(Tone(0.5));
        source->Play();
        w.RunSeconds(0.45);
        if (!source->isPlaying()) ++failures;
        w.RunSeconds(0.1);
        if (source->isPlaying()) ++failures;
        if (Warnings(w.log()) != 1) ++failures;
    }
    // The first format has no placeholder, and C ignores the extra argument, so one call serves
    // both outcomes.
    std::fprintf(stderr, failures == 0 ? "went on silent\n" : "failed %d checks\n", failures);
    std::exit(failures == 0 ? 0 : 1);
}

TEST(AudioSilentTest, UnknownDriverNameGoesOnSilent) {
    // The threadsafe style starts the test program again instead of just forking, so the child has
    // not yet read the driver list, as earlier tests in this process may have done.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Passes only if the child exits with 0 and its error output matches the text.
    EXPECT_EXIT(RunWithUnknownDriver(), ::testing::ExitedWithCode(0), "went on silent");
}

} // namespace
