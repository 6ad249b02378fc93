// The achievements of the game-services component: counted progress kept across a restart, the unlock queue with
// requests that name no enabled achievement or whose prerequisite is missing, the banner one request at a time,
// "ach_complete" once every other enabled achievement is done, the older digit form of the stored progress, and
// the clearing of progress.

#include "foundation/storage/meta_data.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/testing/test_world.h"
#include "scores/achievements.h"
#include "scores/game_services.h"

#include "tests/support/recorders.h"
#include "tests/support/scene_helpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

using namespace platform;
using GameServices::CAchievementData;
using GameServices::CAchievements;
using GameServices::CGameServices;
using pegfall::testing::ComponentNamed;
using pegfall::testing::NoteMessage;
using pegfall::testing::NoteTaker;
using pegfall::testing::ObjectNamed;
using pegfall::testing::RegisterEverySubsystemAndRecorders;
using pegfall::testing::RunFixedSteps;
using platform::testing::TestWorld;
using AchState = CAchievements::_State;

namespace {

/// "first" (announced and noted), "count12" needing 12 requests, "after" needing "first", a disabled "off", an
/// internal "hidden", and "ach_complete". `extra` adds fields to the achievements record.
std::string AchievementScene(const std::string& extra = "") {
    return std::string(R"({ "objects": [
  { "name": "Notes", "components": [ { "type": "Test.NoteTaker" } ] },
  { "name": "Registry", "components": [ { "type": "CMetaData", "fields": { "m_Groups": [ { "m_Name": "player" } ] } } ] },
  { "name": "Banner", "components": [ { "type": "CAchievementBannerComp", "fields": { "m_Object": { "ref": "Banner/Frame" } } } ],
    "children": [ { "name": "Frame", "active": false } ] },
  { "name": "Services", "components": [ { "type": "GameServices.CGameServices", "fields": {
      "m_InternetSettings": { "m_LocalLeaderboardOnly": true },
      "m_Achievements": { "m_AllowLocalAchievements": true, "m_DisplayTime": 1,
        "m_BannerComp": { "ref": "Banner", "component": "CAchievementBannerComp" },
        "m_OnAchievementCompletedMessages": [ )") +
           NoteMessage("announced") + R"( ],
        "m_Data": [
          { "m_ID": "first", "m_Points": 10, "m_OnCompletedMessages": [ )" +
           NoteMessage("first done") + R"( ] },
          { "m_ID": "count12", "m_UnlockCompletedCount": 12 },
          { "m_ID": "after", "m_ShowOnCompleted": [ "first", "nothing" ] },
          { "m_ID": "off", "m_Enabled": false },
          { "m_ID": "hidden", "m_Internal": true, "m_OnCompletedMessages": [ )" +
           NoteMessage("hidden done") + R"( ] },
          { "m_ID": "ach_complete", "m_OnCompletedMessages": [ )" +
           NoteMessage("complete done") + R"( ] } ])" + extra + " } } } ] } ] }";
}

struct Achievements {
    explicit Achievements(const std::string& extra = "") : w(RegisterEverySubsystemAndRecorders) { Load(extra); }
    /// A second start on the data folder of `previous`, which is shut down first.
    Achievements(Achievements& previous) : w(RegisterEverySubsystemAndRecorders, Shut(previous.w)) { Load(""); }

    static TestWorld& Shut(TestWorld& world) {
        world.engine().Shutdown();
        return world;
    }
    void Load(const std::string& extra) {
        w.LoadScene(AchievementScene(extra));
        w.RunPendingStarts();
        RunFixedSteps(w, 2);
    }
    CGameServices& gs() { return ComponentNamed<CGameServices>(w, "Services"); }
    CAchievements& ach() { return gs().m_Achievements; }
    CAchievementData& data(const std::string& id) {
        for (CAchievementData& d : ach().m_Data)
            if (d.m_ID == id) return d;
        throw std::logic_error("no achievement " + id);
    }
    std::vector<std::string>& notes() { return ComponentNamed<NoteTaker>(w, "Notes").m_Notes; }
    std::string Stored() { return PlayerPrefs::GetString(SystemInfo::deviceUniqueIdentifier().substr(0, 10)); }
    /// Sends `count` requests for the id and runs one step per request.
    void Request(const std::string& id, int count) {
        for (int i = 0; i < count; ++i) {
            gs().UnlockAchievement(id);
            RunFixedSteps(w, 1);
        }
    }
    /// Runs until the banner is back to Off (at most `limit` steps).
    void UntilBannerGone(int limit = 400) {
        for (int i = 0; i < limit && ach().m_State != AchState::Off; ++i)
            RunFixedSteps(w, 1);
    }

    TestWorld w;
};

} // namespace

TEST(Achievements, CountedProgressSurvivesARestartAndCompletesAtTwelve) {
    Achievements first;
    ASSERT_EQ(first.ach().m_State, AchState::Off);
    first.Request("count12", 10);
    EXPECT_EQ(first.data("count12").m_ActualCompletedCount, 10);
    EXPECT_FALSE(first.data("count12").m_Completed);
    EXPECT_NE(first.Stored().find("count12:10"), std::string::npos) << first.Stored();

    Achievements second(first);
    EXPECT_EQ(second.data("count12").m_ActualCompletedCount, 10);
    EXPECT_FALSE(second.data("count12").m_Completed);
    second.Request("count12", 2);
    EXPECT_TRUE(second.data("count12").m_Completed);
    EXPECT_EQ(second.ach().m_State, AchState::AnimatingOn);
    EXPECT_TRUE(ObjectNamed(second.w, "Frame").activeSelf());
    EXPECT_EQ(second.notes(), std::vector<std::string>{"announced"});
    // A completed achievement takes no more requests.
    second.gs().UnlockAchievement("count12");
    EXPECT_TRUE(second.ach().m_Buffer.empty());

    Achievements third(second);
    EXPECT_TRUE(third.data("count12").m_Completed);
    EXPECT_EQ(third.data("count12").m_ActualCompletedCount, 12);
}

TEST(Achievements, RequestsThatCannotBeServedLeaveTheQueueWithoutHoldingItBack) {
    // Queued from the scene: an id nobody has, a disabled one, one whose prerequisite is not completed, then "first".
    Achievements a(
        R"(, "m_Buffer": [ { "m_ID": "ghost" }, { "m_ID": "off" }, { "m_ID": "after" }, { "m_ID": "first" } ])");
    RunFixedSteps(a.w, 4);
    EXPECT_TRUE(a.data("first").m_Completed);
    EXPECT_EQ(a.data("after").m_ActualCompletedCount, 0);
    EXPECT_TRUE(a.ach().m_Buffer.empty());
    EXPECT_EQ(a.notes(), (std::vector<std::string>{"announced", "first done"}));

    // Requests wait while a banner shows, then are served in order; the prerequisite now holds.
    a.gs().UnlockAchievement("after");
    a.gs().UnlockAchievement("hidden");
    RunFixedSteps(a.w, 10);
    EXPECT_EQ(a.ach().m_Buffer.size(), 2u);
    a.UntilBannerGone();
    RunFixedSteps(a.w, 1);
    EXPECT_TRUE(a.data("after").m_Completed);
    a.UntilBannerGone();
    RunFixedSteps(a.w, 1);
    // The internal one completes silently: no banner, no announcement.
    EXPECT_TRUE(a.data("hidden").m_Completed);
    EXPECT_EQ(a.ach().m_State, AchState::Off);
    EXPECT_EQ(a.notes(), (std::vector<std::string>{"announced", "first done", "announced", "hidden done"}));
}

TEST(Achievements, BannerComesInStaysAndHidesOverFixedSteps) {
    Achievements a;
    a.Request("first", 1);
    std::vector<AchState> states;
    for (int i = 0; i < 200 && a.ach().m_State != AchState::Off; ++i) {
        states.push_back(a.ach().m_State);
        RunFixedSteps(a.w, 1);
    }
    const auto count = [&](AchState s) { return std::count(states.begin(), states.end(), s); };
    // 1 s in, the display time (1 s) shown, one more step out; 0.02 s steps.
    EXPECT_NEAR(count(AchState::AnimatingOn), 50, 1);
    EXPECT_NEAR(count(AchState::Visible), 50, 1);
    EXPECT_EQ(count(AchState::AnimatingOff), 1);
    EXPECT_FALSE(ObjectNamed(a.w, "Frame").activeSelf());
}

TEST(Achievements, CompleteFollowsTheOtherEnabledAchievements) {
    for (const bool internalLast : {false, true}) {
        SCOPED_TRACE(internalLast ? "the internal one last" : "a visible one last");
        Achievements a;
        const std::vector<std::string> order = internalLast
                                                   ? std::vector<std::string>{"first", "after", "count12", "hidden"}
                                                   : std::vector<std::string>{"first", "after", "hidden", "count12"};
        for (const std::string& id : order) {
            EXPECT_FALSE(a.data("ach_complete").m_Completed);
            a.Request(id, id == "count12" ? 12 : 1);
            a.UntilBannerGone();
        }
        EXPECT_TRUE(a.gs().AllAchievementsUnlocked()) << "the disabled one does not count";
        // "ach_complete" is queued once the last one is done, and shows its own banner.
        RunFixedSteps(a.w, 2);
        EXPECT_TRUE(a.data("ach_complete").m_Completed);
        EXPECT_EQ(a.notes().back(), "complete done");
        EXPECT_EQ(a.ach().m_State, AchState::AnimatingOn);
        a.UntilBannerGone();
        RunFixedSteps(a.w, 2);
        EXPECT_TRUE(a.ach().m_Buffer.empty());
        EXPECT_EQ(a.gs().HowManyAchievementsUnlocked(), 5);
        EXPECT_EQ(a.gs().HowManyAchivements(), 6);
    }
}

TEST(Achievements, DigitProgressIsReadOnceByPositionAndRewrittenById) {
    TestWorld w(RegisterEverySubsystemAndRecorders);
    const std::string key = SystemInfo::deviceUniqueIdentifier().substr(0, 10);
    PlayerPrefs::SetString(key, "170");
    w.LoadScene(AchievementScene());
    w.RunPendingStarts();
    RunFixedSteps(w, 2);
    CAchievements& ach = ComponentNamed<CGameServices>(w, "Services").m_Achievements;
    EXPECT_TRUE(ach.m_Data[0].m_Completed);
    EXPECT_EQ(ach.m_Data[1].m_ActualCompletedCount, 7);
    EXPECT_FALSE(ach.m_Data[2].m_Completed);
    EXPECT_EQ(PlayerPrefs::GetString(key), "first:1,count12:7,after:0,off:0,hidden:0,ach_complete:0");
}

TEST(Achievements, TheStartUpKeepsTheStoredProgressWhileAchievementsAreOff) {
    TestWorld w(RegisterEverySubsystemAndRecorders);
    const std::string key = SystemInfo::deviceUniqueIdentifier().substr(0, 10);
    PlayerPrefs::SetString(key, "first:1,count12:5");
    w.LoadScene(AchievementScene(R"(, "m_Enabled": false)"));
    w.RunPendingStarts();
    RunFixedSteps(w, 12);
    CGameServices& gs = ComponentNamed<CGameServices>(w, "Services");
    ASSERT_EQ(gs.m_CurrentState, CGameServices::_State::Idle);
    EXPECT_EQ(PlayerPrefs::GetString(key), "first:1,count12:5,after:0,off:0,hidden:0,ach_complete:0");
    EXPECT_TRUE(gs.AchievementCompleted("first"));
}

TEST(Achievements, ClearingResetsMarksAndWithOneAlsoTheProgress) {
    Achievements a;
    a.Request("first", 1);
    a.UntilBannerGone();
    a.Request("count12", 3);

    a.gs().ClearAchievements("0,0");
    EXPECT_FALSE(a.data("first").m_Completed);
    EXPECT_EQ(a.data("count12").m_ActualCompletedCount, 3);
    EXPECT_NE(a.Stored().find("count12:3"), std::string::npos);

    a.gs().ClearAchievements("1,0");
    EXPECT_EQ(a.data("count12").m_ActualCompletedCount, 0);
    EXPECT_EQ(a.Stored(), "first:0,count12:0,after:0,off:0,hidden:0,ach_complete:0");
    // Cleared progress is earned again from the start.
    a.Request("first", 1);
    EXPECT_TRUE(a.data("first").m_Completed);
    EXPECT_THROW(a.gs().ClearAchievements("1"), std::invalid_argument);
}
