// The stand-in script: reading it, answer sequences, timed answers on the main-thread queue, reachability over time
// and the views a stand-in shows in place of a device's screens.

#include "platform/device.h"
#include "platform/engine.h"
#include "platform/standins.h"
#include "platform/testing/test_world.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;
using platform::testing::TestWorld;

namespace {

// Feeds scripts to StandIns and checks what callers get back. JSON text goes through ParseScript,
// which names the file in its errors, or straight through Json::parse, and SetScript then makes it
// the current script that NextAnswer, internetReachability and ShowView consult. The parsing test
// needs no world, while the others build a TestWorld first and, where time matters, advance it
// with RunSeconds.
TEST(StandInScript, MalformedScriptsAreErrorsThatNameTheFile) {
    const std::pair<const char*, const char*> cases[] = {
        {"[1, 2]", "expected a JSON object"},
        {"{\"a\": ", "f.json: "},
        {R"({"consent": {"update": [1]}})", "consent.update[0]: expected an answer object"},
        {R"({"consent": {"update": [{"after": -1}]}})", "consent.update[0].after"},
        {R"({"consent": {"update": [{"answer": 3}]}})", "consent.update[0].answer"},
        {R"({"reachability": [[0]]})", "reachability[0]"},
    };
    for (const auto& [text, message] : cases) {
        SCOPED_TRACE(text);
        try {
            StandIns::ParseScript(text, "f.json");
            ADD_FAILURE() << "no error";
        } catch (const StandInScriptError& e) {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
            // Searching backwards from position 0 can match only at the start, so this demands the
            // file name as a prefix.
            EXPECT_EQ(std::string(e.what()).rfind("f.json", 0), 0u) << e.what();
        }
    }
    // Forty arrays around a 1 are well-formed JSON, so the refusal below is about the nesting and
    // not the syntax.
    std::string deep = "1";
    for (int i = 0; i < 40; ++i)
        deep = "[" + deep + "]";
    EXPECT_THROW(StandIns::ParseScript("{\"a\": " + deep + "}", "f.json"), StandInScriptError);
    EXPECT_THROW(StandIns::ParseScript(std::string(StandIns::kMaxScriptBytes + 1, ' '), "f.json"), StandInScriptError);
    EXPECT_THROW(StandIns::ReadScriptFile("/nonexistent/standins.json"), StandInScriptError);
}

TEST(StandInScript, AnswersFollowTheirSequenceAndTheLastRepeats) {
    TestWorld w;
    StandIns::SetScript(StandIns::ParseScript(
        R"({"s": {"op": [{"answer": "error", "error": "e1", "after": 1.5}, {"answer": "throw"}, {}]}})", "t"));
    const StandInAnswer first = StandIns::NextAnswer("s", "op");
    EXPECT_EQ(first.kind, StandInAnswer::Kind::Error);
    EXPECT_FLOAT_EQ(first.after, 1.5f);
    EXPECT_EQ(first.error, "e1");
    EXPECT_EQ(StandIns::NextAnswer("s", "op").kind, StandInAnswer::Kind::Throw);
    // An empty answer object means Ok. It is the third and last entry, so the fourth call gets it
    // again.
    EXPECT_EQ(StandIns::NextAnswer("s", "op").kind, StandInAnswer::Kind::Ok);
    EXPECT_EQ(StandIns::NextAnswer("s", "op").kind, StandInAnswer::Kind::Ok);
    // An operation or a whole section that the script leaves out also answers Ok.
    EXPECT_EQ(StandIns::NextAnswer("s", "other").kind, StandInAnswer::Kind::Ok);
    EXPECT_EQ(StandIns::NextAnswer("missing", "op").kind, StandInAnswer::Kind::Ok);
    EXPECT_TRUE(StandIns::Section("missing").is_object());
    // A new script starts the sequences again.
    StandIns::SetScript(Json::parse(R"({"s": {"op": [{"answer": "never"}, {}]}})"));
    // Four answers were already taken from this operation; had the position carried over, the last
    // entry would repeat and give Ok instead of Never.
    EXPECT_EQ(StandIns::NextAnswer("s", "op").kind, StandInAnswer::Kind::Never);
}

TEST(StandInScript, TimedWorkRunsOnTheMainThreadAfterItsGameSeconds) {
    TestWorld w;
    std::vector<std::pair<std::string, double>> ran;
    // Queued out of order on purpose: the delays 0.5, 0 and 0.2 must run as now, fifth, half.
    StandIns::After(0.5f, [&] { ran.emplace_back("half", w.world().time().time); });
    StandIns::After(0, [&] { ran.emplace_back("now", w.world().time().time); });
    StandIns::After(0.2f, [&] { ran.emplace_back("fifth", w.world().time().time); });
    w.RunSeconds(0.1);
    ASSERT_EQ(ran.size(), 1u);
    EXPECT_EQ(ran[0].first, "now");
    w.RunSeconds(0.6);
    ASSERT_EQ(ran.size(), 3u);
    EXPECT_EQ(ran[1].first, "fifth");
    // Work runs on a frame, not at an exact instant, so the tolerance leaves room for a little
    // more than two frames of 1/60 s.
    EXPECT_NEAR(ran[1].second, 0.2, 0.04);
    EXPECT_EQ(ran[2].first, "half");
    EXPECT_NEAR(ran[2].second, 0.5, 0.04);
}

TEST(StandInScript, ReachabilityFollowsTheScriptOverTime) {
    TestWorld w;
    EXPECT_EQ(Application::internetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
    StandIns::SetScript(Json::parse(R"({"reachability": [[0, "wifi"], [1, "none"], [2, "carrier"]]})"));
    EXPECT_EQ(Application::internetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
    w.RunSeconds(1.05);
    EXPECT_EQ(Application::internetReachability(), NetworkReachability::NotReachable);
    w.RunSeconds(1);
    EXPECT_EQ(Application::internetReachability(), NetworkReachability::ReachableViaCarrierDataNetwork);
    // The clock stands near 2 s, before the only entry at 5 s. Until the first entry is due the
    // network counts as unreachable, and the carrier state of the replaced script does not linger.
    StandIns::SetScript(Json::parse(R"({"reachability": [[5, "wifi"]]})"));
    EXPECT_EQ(Application::internetReachability(), NetworkReachability::NotReachable);
}

TEST(StandInViews, AViewShowsAndItsButtonHandsTheChoiceBackOnce) {
    TestWorld w;
    w.LoadScene(R"({"objects": [{"name": "Forms", "children": [{"name": "Consent", "active": false,
        "components": [{"type": "platform.CStandInView", "fields": {"view": "consentForm"}}]}]}]})");
    // A view name maps to an object path; "lost" has an entry, but no object exists at its path.
    StandIns::SetScript(Json::parse(R"({"views": {"consentForm": "Forms/Consent", "lost": "Forms/Nothing"}})"));
    std::vector<std::string> choices;
    EXPECT_FALSE(StandIns::ShowView("missing", [&](const std::string& c) { choices.push_back(c); }));
    EXPECT_FALSE(StandIns::ShowView("lost", [&](const std::string& c) { choices.push_back(c); }));
    ASSERT_TRUE(StandIns::ShowView("consentForm", [&](const std::string& c) { choices.push_back(c); }));
    // Consent is the last object in the list, after its parent Forms; the name check below guards
    // that assumption.
    GameObject* form = w.world().AllObjects(true).back();
    ASSERT_EQ(form->name, "Consent");
    EXPECT_TRUE(form->activeSelf());
    form->SendMessage("Choose", Arg(std::string("refuse")));
    EXPECT_FALSE(form->activeSelf());
    // Activating the object directly, without ShowView, registers no new callback, so the second
    // choice reaches nobody.
    form->SetActive(true);
    form->SendMessage("Choose", Arg(std::string("consent")));
    // A lone "refuse" also shows that the two failed ShowView calls never ran their callbacks.
    EXPECT_EQ(choices, std::vector<std::string>{"refuse"});
}

} // namespace
