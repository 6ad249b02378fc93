// The device services: the vibrator calls each text makes, the build stamp's arithmetic, GUIDs, the quit key, the
// debug overlay's labels and values, and the connection probe against a loopback server (its answers, its period,
// and a stalled probe that never holds the component's end).

#include "foundation/device/android_quit.h"
#include "foundation/device/build_date.h"
#include "foundation/device/debug_data_display.h"
#include "foundation/device/guid_generator.h"
#include "foundation/device/network_test.h"
#include "foundation/device/vibrate.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/gui.h"
#include "platform/java_bridge.h"
#include "platform/scene.h"
#include "platform/testing/test_world.h"
#include "tests/support/all_types.h"
#include "tests/support/loopback_server.h"
#include "tests/support/scene_helpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <regex>
#include <string>
#include <thread>
#include <variant>
#include <vector>

using namespace platform;
using pegfall::testing::ComponentNamed;
using pegfall::testing::ProbeServer;
using pegfall::testing::RefusedLoopbackUrl;
using pegfall::testing::RegisterEverySubsystem;
using platform::testing::TestWorld;

namespace {

// --- vibration ------------------------------------------------------------------------------------------------------

/// The vibrator's calls, as "vibrate()", "vibrate(200)", "vibrate([0,100],-1)" or "cancel()".
std::vector<std::string> VibratorCalls() {
    // Each record becomes one string, arguments joined without spaces, so a test compares call
    // order, overload and values in one go. A `vibrate` record with a list {0,100} and an int -1
    // comes out as "vibrate([0,100],-1)".
    std::vector<std::string> out;
    for (const JavaCall& call : JavaBridge::Calls()) {
        // Records for other classes, and kinds other than Method, would break the exact list
        // comparisons below, so they are left out.
        if (call.className != kVibratorClass || call.kind != JavaCallKind::Method) continue;
        std::string text = call.method + "(";
        for (std::size_t i = 0; i < call.arguments.size(); ++i) {
            if (i) text += ",";
            const JavaValue& a = call.arguments[i];
            // `get_if` gives null when the variant holds another type, so the chain tries 64-bit,
            // then int, then the list. A type outside these three prints "?", which matches no
            // expected string and so shows up as a failure.
            if (auto* n = std::get_if<std::int64_t>(&a))
                text += std::to_string(*n);
            else if (auto* k = std::get_if<int>(&a))
                text += std::to_string(*k);
            else if (auto* list = std::get_if<std::vector<std::int64_t>>(&a)) {
                text += "[";
                // The comma goes in front of every element but the first: {0,30,20} becomes
                // "0,30,20", and an empty list leaves "[]".
                for (std::size_t j = 0; j < list->size(); ++j)
                    text.append(j ? "," : "").append(std::to_string((*list)[j]));
                text += "]";
            } else
                text += "?";
        }
        out.push_back(text + ")");
    }
    return out;
}

// Counts from the captured log, so the test must set `capture` before the code under test runs.
// Other log levels are not counted.
int Warnings(TestWorld& w) {
    int count = 0;
    for (const LogEntry& entry : w.log().captured)
        count += entry.level == LogLevel::Warning;
    return count;
}

// "Loop" has spaces after its commas and must still give [0,30,20]. "Overrun" has two entries,
// indexes 0 and 1, so a repeat of 2 is the first index out of range. "Garbled" has one bad entry
// between two good ones, and the whole pattern must be refused.
const std::string kVibrateScene = R"({ "objects": [ { "name": "Vibe", "components": [ { "type": "CVibrate",
    "fields": { "m_Patterns": [
        { "m_Name": "Buzz", "m_Pattern": "0,100,50,100", "m_Repeat": -1 },
        { "m_Name": "Loop", "m_Pattern": "0, 30, 20", "m_Repeat": 1 },
        { "m_Name": "Overrun", "m_Pattern": "0,100", "m_Repeat": 2 },
        { "m_Name": "Garbled", "m_Pattern": "0,abc,50", "m_Repeat": -1 } ] } } ] } ] })";

TEST(VibrateTest, EachTextMakesItsVibratorCall) {
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas in the table cannot capture; each gets its
        // component as the argument.
        void (*act)(CVibrate&);
        std::vector<std::string> calls;
        // Text that must be logged once, or null when the case may add no warning at all.
        const char* logged;
    };
    const std::vector<Case> cases = {
        {"empty: the default vibration", [](CVibrate& v) { v.Vibrate(""); }, {"vibrate()"}, nullptr},
        {"milliseconds", [](CVibrate& v) { v.Vibrate("200"); }, {"vibrate(200)"}, nullptr},
        {"a pattern by name, any case",
         [](CVibrate& v) { v.VibratePattern("buzz"); },
         {"vibrate([0,100,50,100],-1)"},
         nullptr},
        {"a repeating pattern", [](CVibrate& v) { v.VibratePattern("LOOP"); }, {"vibrate([0,30,20],1)"}, nullptr},
        {"disabled",
         [](CVibrate& v) {
             // Both entry points are tried, since the switch has to stop the direct call and the
             // named pattern alike, and without a warning.
             v.EnableVibrate("0");
             v.Vibrate("200");
             v.VibratePattern("Buzz");
         },
         {},
         nullptr},
        {"enabled again",
         [](CVibrate& v) {
             // Goes off and on again, so the later vibration proves that "true" undoes "0".
             v.EnableVibrate("0");
             v.EnableVibrate("true");
             v.Vibrate("5");
         },
         {"vibrate(5)"},
         nullptr},
        {"cancel, even when disabled",
         [](CVibrate& v) {
             // A vibration may already be running when the switch goes off, so Cancel must still
             // reach the device.
             v.EnableVibrate("0");
             v.Cancel();
         },
         {"cancel()"},
         nullptr},
        {"an unknown pattern", [](CVibrate& v) { v.VibratePattern("Purr"); }, {}, "no pattern named \"Purr\""},
        {"no number", [](CVibrate& v) { v.Vibrate("x"); }, {}, "\"x\" is no whole number"},
        {"a negative number", [](CVibrate& v) { v.Vibrate("-5"); }, {}, "\"-5\" is no whole number"},
        {"a fraction", [](CVibrate& v) { v.Vibrate("1.5"); }, {}, "\"1.5\" is no whole number"},
        {"a repeat past the pattern", [](CVibrate& v) { v.VibratePattern("Overrun"); }, {}, "repeats at 2"},
        {"a pattern entry that is no number", [](CVibrate& v) { v.VibratePattern("Garbled"); }, {}, "no whole number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case keeps the enabled switch and the captured log of one case out
        // of the next.
        TestWorld w(RegisterEverySubsystem);
        w.log().capture = true;
        w.LoadScene(kVibrateScene);
        // The component's start has to be over before the cases act; `m_Initialised` is asserted
        // below for that reason.
        w.RunFrames(2);
        CVibrate& vibrate = ComponentNamed<CVibrate>(w, "Vibe");
        ASSERT_EQ(CVibrate::Instance(), &vibrate);
        ASSERT_TRUE(vibrate.m_Initialised);
        // The bridge's record is static and not part of the component, so it is emptied here to
        // leave just the calls made by `act`.
        JavaBridge::ClearCalls();
        // Taken after loading, so warnings written by the scene or the start-up are not blamed on
        // the case.
        const int warnings = Warnings(w);
        c.act(vibrate);
        EXPECT_EQ(VibratorCalls(), c.calls);
        if (c.logged) {
            // This looks at the whole captured log, loading included. A bad pattern that was
            // reported both at load and at play would count 2 and fail.
            EXPECT_EQ(w.log().Count(c.logged), 1);
        } else {
            EXPECT_EQ(Warnings(w), warnings);
        }
    }
}

TEST(VibrateTest, WithoutAVibratorNothingVibratesAndOneLineSaysSo) {
    TestWorld w(RegisterEverySubsystem);
    w.log().capture = true;
    // Set before the scene loads, so the component already starts on a device without a vibrator.
    JavaBridge::SetHasVibrator(false);
    w.LoadScene(kVibrateScene);
    w.RunFrames(2);
    CVibrate& vibrate = ComponentNamed<CVibrate>(w, "Vibe");
    EXPECT_FALSE(vibrate.HasVibrator());
    JavaBridge::ClearCalls();
    vibrate.Vibrate("200");
    vibrate.Vibrate("");
    vibrate.VibratePattern("Buzz");
    vibrate.Cancel();
    EXPECT_TRUE(VibratorCalls().empty());
    // Start-up and the four calls above share this one line; a message repeated per call would
    // make the count larger.
    EXPECT_EQ(w.log().Count("has no vibrator"), 1);
}

// --- the build stamp ------------------------------------------------------------------------------------------------

TEST(BuildDateTest, BuildAndRevisionCountDaysAndTwoSecondStepsFrom2000) {
    // Day 7305 is 1 January 2020 (20 years of 365 days plus 5 leap days), so day 7300 is 27
    // December 2019. The revision counts two-second steps: 21600 * 2 = 43200 s, which is 12:00.
    EXPECT_EQ(BuildDate::DateOf({1, 2, 7300, 21600}), DateTime(2019, 12, 27, 12, 0, 0));
    EXPECT_EQ(BuildDate::DateOf({1, 0, 0, 0}), DateTime(2000, 1, 1));
    const std::int64_t noon = DateTime(2019, 12, 27, 12, 0, 0).ToUnixSeconds();
    EXPECT_EQ(BuildDate::VersionAt(1, 2, noon), (BuildVersion{1, 2, 7300, 21600}));
    // 43201 s into the day, halved in whole numbers, is still 21600.
    EXPECT_EQ(BuildDate::VersionAt(1, 2, noon + 1), (BuildVersion{1, 2, 7300, 21600})) << "odd seconds round down";
    // The last second of the day: 43200 + 43199 = 86399, halved to 43199, the highest revision a
    // day can have.
    EXPECT_EQ(BuildDate::VersionAt(1, 2, noon + 43199), (BuildVersion{1, 2, 7300, 43199}));
    // One second later is midnight, so the day count goes up and the revision starts again at 0.
    EXPECT_EQ(BuildDate::VersionAt(1, 2, noon + 43200), (BuildVersion{1, 2, 7301, 0}));
    // Unix second 0 lies in 1970. The result is held at day 0 and does not go negative.
    EXPECT_EQ(BuildDate::VersionAt(3, 4, 0), (BuildVersion{3, 4, 0, 0})) << "before 2000";
    EXPECT_EQ(BuildVersion({1, 2, 7300, 21600}).ToString(), "1.2.7300.21600");
}

TEST(BuildDateTest, ThisBuildIsStampedWithTheSourcesTime) {
    TestWorld w(RegisterEverySubsystem);
    const BuildVersion version = BuildDate::Version();
    EXPECT_EQ(version.major, 1);
    EXPECT_EQ(version.minor, 0);
    const std::int64_t seconds = BuildDate::SourceSeconds();
    // Mirrors the clamp for times before 2000, so the test also holds when the sources carry a
    // very old time.
    const std::int64_t since2000 = std::max<std::int64_t>(seconds, DateTime(2000, 1, 1).ToUnixSeconds());
    // The start of 2000 is an even Unix second, so dropping the odd second here matches halving
    // the seconds counted from 2000.
    EXPECT_EQ(BuildDate::Date(), DateTime::FromUnixSeconds(since2000 - since2000 % 2))
        << "the stamp is the sources' time to two seconds";
    const std::string text = BuildDate::ToString("g");
    const std::string head = Application::version() + "." + version.ToString() + "|( ";
    // `rfind` with position 0 can match at the very start and nowhere else, which makes this a
    // prefix test.
    EXPECT_EQ(text.rfind(head, 0), 0u) << text;
    // The `$` ties the match to the end, so nothing may follow the closing bracket. Just the digit
    // layout is checked, since the time differs from build to build.
    EXPECT_TRUE(std::regex_search(text, std::regex(R"(\|\( \d\d\.\d\d\.\d{4} \d\d:\d\d \)$)"))) << text;
}

// --- GUIDs ----------------------------------------------------------------------------------------------------------

TEST(GuidGeneratorTest, MakesADifferentVersion4GuidEachTime) {
    TestWorld w(RegisterEverySubsystem);
    CGuidGenerator& generator = *w.Create("Guid")->AddComponent<CGuidGenerator>();
    // The fixed 4 is the version digit, and [89ab] holds the variant bits. `regex_match` must
    // cover the whole string, so braces or capital letters would fail.
    const std::regex form("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    generator.Generate();
    // A copy, because the next Generate overwrites `m_GUID`; a reference would compare the second
    // value with itself.
    const std::string first = generator.m_GUID;
    generator.Generate();
    EXPECT_TRUE(std::regex_match(first, form)) << first;
    EXPECT_TRUE(std::regex_match(generator.m_GUID, form)) << generator.m_GUID;
    EXPECT_NE(first, generator.m_GUID);
}

// --- the quit key ---------------------------------------------------------------------------------------------------

TEST(AndroidQuitTest, EscapeQuitsOnlyWhileEnabled) {
    // The quit request stays with its engine, so both settings get a world of their own.
    for (bool enabled : {true, false}) {
        SCOPED_TRACE(enabled ? "enabled" : "switched off");
        TestWorld w(RegisterEverySubsystem);
        w.Create("Quit")->AddComponent<CAndroidQuit>()->m_IsEnabled = enabled;
        w.RunFrames(2);
        // Space goes first, so a component that quits on whatever key is pressed fails before
        // Escape is tried.
        w.PressKey(KeyCode::Space);
        w.RunFrames(1);
        EXPECT_FALSE(w.engine().quitRequested()) << "another key";
        w.PressKey(KeyCode::Escape);
        w.RunFrames(1);
        EXPECT_EQ(w.engine().quitRequested(), enabled);
    }
}

// --- the debug overlay ----------------------------------------------------------------------------------------------

std::vector<std::string> LabelTexts() {
    // The comparisons below are exact, so they rely on this list holding the labels of the latest
    // frame and not a running total.
    std::vector<std::string> out;
    for (const GUIDrawnLabel& label : GUI::labels())
        out.push_back(label.text);
    return out;
}

TEST(DebugDataDisplayTest, DrawsLabelsAndTheCurrentValuesOfNamedFields) {
    TestWorld w(RegisterEverySubsystem);
    w.log().capture = true;
    w.LoadScene(R"({ "objects": [
        { "name": "Probe", "components": [ { "type": "CNetworkTest", "fields": { "m_WaitingTime": 7.5 } } ] },
        { "name": "Overlay", "components": [ { "type": "CDebugDataDisplay", "fields": {
            "m_FontSize": 24, "m_TextColour": [1, 1, 0, 1], "m_DataVariables": [
            { "m_IsLabel": true, "m_Rect": [10, 10, 200, 30], "m_Label": "Device" },
            { "m_Rect": [10, 40, 200, 30], "m_Label": "Online",
              "m_Component": { "ref": "Probe", "component": "CNetworkTest" },
              "m_VariableField": "m_DoWeHaveInternetAccess" },
            { "m_Enabled": false, "m_IsLabel": true, "m_Label": "hidden" },
            { "m_Label": "no component", "m_VariableField": "m_WaitingTime" },
            { "m_Label": "no field", "m_Component": { "ref": "Probe", "component": "CNetworkTest" } } ] } } ] } ] })");
    // The style is built from the font size and colour fields during this frame; the checks on
    // `m_pStyle` need it to have run.
    w.RunFrames(1);
    CDebugDataDisplay& overlay = ComponentNamed<CDebugDataDisplay>(w, "Overlay");
    EXPECT_EQ(CDebugDataDisplay::Instance(), &overlay);
    EXPECT_EQ(overlay.m_pStyle.fontSize, 24);
    EXPECT_EQ(overlay.m_pStyle.normal.textColor, Color(1, 1, 0, 1));
    w.RunFrames(1);
    // Of the five scene entries two are drawn. The disabled one, the one without a component and
    // the one without a field name give no text. A bool shows as True or False after " : ".
    EXPECT_EQ(LabelTexts(), (std::vector<std::string>{"Device", "Online : False"}));

    CNetworkTest& probe = ComponentNamed<CNetworkTest>(w, "Probe");
    // Set straight on the component to show that the overlay reads the field again when it draws,
    // and does not keep the first value.
    probe.m_DoWeHaveInternetAccess = true;
    // "Waiting" is not the full field name, yet it yields the 7.5 held in `m_WaitingTime`. The
    // next entry differs from it in the first letter's case alone and finds nothing.
    overlay.AddData(Rect(10, 70, 200, 30), "Every", &probe, "Waiting");
    overlay.AddData(Rect(10, 100, 200, 30), "Missing", &probe, "waiting");
    overlay.AddLabel(Rect(10, 130, 200, 30), "Added");
    w.RunFrames(1);
    EXPECT_EQ(LabelTexts(), (std::vector<std::string>{"Device", "Online : True", "Every : 7.5", "Added"}))
        << "a name matches case-sensitively; an entry without a field is kept and not drawn";
    // Five entries from the scene plus three added here, counting "Missing", which is kept though
    // not drawn.
    EXPECT_EQ(overlay.m_DataVariables.size(), 8u);
    EXPECT_EQ(overlay.m_DataVariables[1].m_Object, "True");

    // The switch stops drawing and adding alike: the label added next must leave the size at 8.
    overlay.m_Enable = false;
    overlay.AddLabel(Rect(0, 0, 10, 10), "ignored");
    w.RunFrames(1);
    EXPECT_TRUE(LabelTexts().empty());
    EXPECT_EQ(overlay.m_DataVariables.size(), 8u) << "a switched-off overlay adds nothing";
}

// --- the connection probe -------------------------------------------------------------------------------------------

std::string ProbeScene(const std::string& url, float waitingTime, bool startOnline) {
    // The period is written as a decimal such as 0.500000. The address goes in unescaped, so it
    // must hold no quote or backslash.
    return std::string(R"({ "objects": [ { "name": "Probe", "components": [ { "type": "CNetworkTest", "fields": {
        "m_WaitingTime": )") +
           std::to_string(waitingTime) + R"(, "m_DoWeHaveInternetAccess": )" + (startOnline ? "true" : "false") +
           R"(, "m_ProbeURL": ")" + url + R"(" } } ] } ] })";
}

TEST(NetworkTestWeb, TheAnswerSetsTheFlag) {
    // Declared outside the loop, so the server outlives each world and the requests its probe
    // makes.
    ProbeServer server;
    struct Case {
        const char* name;
        std::string url;
        bool online;
    };
    const std::vector<Case> cases = {
        {"200", server.Url("/ok"), true}, {"500", server.Url("/broken"), false},
        {"refused", RefusedLoopbackUrl(), false}, {"stalled past the period", server.Url("/stall"), false},
        {"no address", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld w(RegisterEverySubsystem);
        w.log().capture = true;
        // The flag starts as the opposite of the expected answer, so a probe that leaves it
        // untouched fails in every case.
        w.LoadScene(ProbeScene(c.url, 0.5f, !c.online));
        // Three frames are about 0.05 s of world time, well inside the 0.5 s period, so a second
        // probe is not yet due.
        w.RunFrames(3);
        const CNetworkTest& probe = ComponentNamed<CNetworkTest>(w, "Probe");
        EXPECT_EQ(CNetworkTest::Instance(), &probe);
        EXPECT_EQ(probe.DoWeHaveInternetAccess(), c.online);
        EXPECT_EQ(probe.request(), nullptr) << "the answer was taken";
        // With an empty address nothing is sent, but the flag must still fall from true to false,
        // and the log says why.
        EXPECT_EQ(probe.probesSent(), c.url.empty() ? 0 : 1);
        EXPECT_EQ(w.log().Count("no probe address"), c.url.empty() ? 1 : 0);
    }
}

TEST(NetworkTestWeb, ProbesAtStartAndThenEveryWaitingTime) {
    ProbeServer server;
    TestWorld w(RegisterEverySubsystem);
    w.LoadScene(ProbeScene(server.Url("/ok"), 5, false));
    // The probes fall at 0, 5 and 10 s. Two frames plus 4.9 s is about 4.93 s, just short of the
    // second; 0.2 s more passes it, and another 5 s reaches about 10.13 s.
    w.RunFrames(2);
    const CNetworkTest& probe = ComponentNamed<CNetworkTest>(w, "Probe");
    EXPECT_EQ(probe.probesSent(), 1);
    EXPECT_TRUE(probe.DoWeHaveInternetAccess());
    w.RunSeconds(4.9);
    EXPECT_EQ(probe.probesSent(), 1);
    w.RunSeconds(0.2);
    EXPECT_EQ(probe.probesSent(), 2);
    w.RunSeconds(5);
    EXPECT_EQ(probe.probesSent(), 3) << "the third probe at 10 s";
    // Counted on the server's side too, so a probe that is counted but not sent cannot pass.
    EXPECT_EQ(server.connections(), 3);
}

TEST(NetworkTestWeb, APeriodThatIsNoPositiveNumberProbesEveryFiveSeconds) {
    ProbeServer server;
    TestWorld w(RegisterEverySubsystem);
    w.log().capture = true;
    w.LoadScene(ProbeScene(server.Url("/ok"), -1, false));
    w.RunFrames(2);
    const CNetworkTest& probe = ComponentNamed<CNetworkTest>(w, "Probe");
    // The timer must hold the replacement and not the -1 from the scene, and the flag check below
    // shows that probing still works.
    EXPECT_EQ(probe.m_Timer.period(), 5);
    EXPECT_EQ(w.log().Count("m_WaitingTime must be a positive number"), 1);
    EXPECT_TRUE(probe.DoWeHaveInternetAccess());
}

/// Waits (without running frames) until `done` holds, at most 5 s; whether it did.
template <class Done> bool WaitFor(Done done) {
    // 500 waits of 10 ms of real time. No frames run meanwhile, so the world's clock and the
    // component stand still.
    for (int i = 0; i < 500 && !done(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Asked once more after the loop, so a condition that came true during the last sleep still
    // counts.
    return done();
}

TEST(NetworkTestWeb, ADestroyedProbeAbortsItsStalledRequestAndTicksNoMore) {
    ProbeServer server;
    TestWorld w(RegisterEverySubsystem);
    // The probe may wait a minute for its answer: were it not aborted, the next frame would wait for it.
    w.LoadScene(ProbeScene(server.Url("/stall"), 60, true));
    // One frame is enough to send the request. Another frame before the destroy would block on the
    // answer.
    w.RunFrames(1);
    CNetworkTest& probe = ComponentNamed<CNetworkTest>(w, "Probe");
    // A shared copy keeps the request alive after its component is gone, so its outcome can still
    // be read.
    const std::shared_ptr<WebRequest> request = probe.request();
    ASSERT_NE(request, nullptr);
    // Without this wait the abort could come before the server has seen the request, and the
    // hang-up checked below might not occur.
    ASSERT_TRUE(WaitFor([&] { return server.stalls() == 1; })) << "the probe reached the server";
    EXPECT_FALSE(request->isDone());
    // From here `probe` refers to a destroyed component, so the later checks use the request and
    // the server alone.
    Object::DestroyImmediate(&probe.gameObject());
    EXPECT_TRUE(request->isDone());
    EXPECT_EQ(request->error(), "aborted");
    // The server notices the closed connection on its own time, so this is waited for and not read
    // once.
    EXPECT_TRUE(WaitFor([&] { return server.hangUps() == 1; })) << "the transfer stopped";
    // 125 s spans two periods of 60 s, so a timer left behind would have opened a second
    // connection.
    w.RunSeconds(125);
    EXPECT_EQ(server.connections(), 1) << "no tick after the destroy";
}

TEST(NetworkTestWeb, AStalledProbeDoesNotHoldTheShutdown) {
    ProbeServer server;
    TestWorld w(RegisterEverySubsystem);
    w.LoadScene(ProbeScene(server.Url("/stall"), 60, true));
    w.RunFrames(1);
    // Held past Shutdown for the same reason as above: the error text is read after the component
    // has ended.
    const std::shared_ptr<WebRequest> request = ComponentNamed<CNetworkTest>(w, "Probe").request();
    ASSERT_NE(request, nullptr);
    // Called while the answer is still outstanding. "aborted" shows that the request was cut off
    // and not waited out for its 60 s.
    w.engine().Shutdown();
    EXPECT_EQ(request->error(), "aborted");
}

} // namespace
