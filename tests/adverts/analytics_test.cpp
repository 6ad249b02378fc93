// The analytics facade hands each event to its partners in list order; the partners send nothing and keep their
// state; the count of events is the world's.

#include "adverts/analytics/analytics.h"
#include "adverts/analytics/partners.h"
#include "platform/reflection.h"
#include "platform/testing/test_world.h"
#include "tests/support/recorders.h"
#include "tests/support/scene_helpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Analytics::CAnalytics;
using Analytics::CBaseAnalytics;
using pegfall::testing::ComponentNamed;
using pegfall::testing::RegisterEverySubsystemAndRecorders;
using pegfall::testing::RunFixedSteps;
using platform::testing::TestWorld;

namespace {

/// A partner that keeps every event it is sent, with its own name.
class RecordingAnalytics : public CBaseAnalytics {
public:
    // The object's name in front of the event lets one shared list show both which partner was
    // called and in what order, as in "First:game_over".
    void SendDesignEvent(const std::string& event) override { events().push_back(gameObject().name + ":" + event); }
    // The list is static, so it outlives a test's world; a test that reads it has to clear it
    // first.
    static std::vector<std::string>& events() {
        static std::vector<std::string> s_events;
        return s_events;
    }
};

// The type name given here is the one the scene text uses, and the declared base lets the recorder
// stand in the facade's list beside the real partners.
void RegisterWithRecorder(platform::TypeRegistry& reg) {
    RegisterEverySubsystemAndRecorders(reg);
    reg.type<RecordingAnalytics>("Test.RecordingAnalytics").base<CBaseAnalytics>();
}

// The order matters: the first test numbers these after "First", so they become P1 to P4 and the
// Dorvin partner is P4.
const char* const kPartners[] = {"Analytics.Tenjin.CTenjinAnalytics", "Analytics.Treskel.CTreskelAnalytics",
                                 "Analytics.FIREBASE.CFirebaseAnalytics", "Analytics.Dorvin.CDorvinAnalytics"};

/// The facade on "Facade" listing `partners` (object name and type).
std::string FacadeScene(const std::vector<std::pair<std::string, std::string>>& partners) {
    // Two texts grow in step: the partner objects, and the references to them that go into the
    // facade's field.
    std::string objects;
    std::string list;
    for (const auto& [name, type] : partners) {
        // This comma may trail because the "Facade" object always follows. The reference list has
        // nothing after it, so there a comma goes in only before a second or later item.
        objects += R"({ "name": ")" + name + R"(", "components": [ { "type": ")" + type + R"(" } ] }, )";
        if (!list.empty()) list += ", ";
        list += R"({ "ref": ")" + name + R"(", "component": ")" + type + R"(" })";
    }
    return R"({ "objects": [ )" + objects + R"({ "name": "Facade", "components": [ { "type": "Analytics.CAnalytics",
        "fields": { "m_AnalyticsComps": [ )" +
           list + " ] } } ] } ] }";
}

} // namespace

TEST(AnalyticsFacade, EachEventReachesEveryPartnerOnceInListOrder) {
    RecordingAnalytics::events().clear();
    TestWorld w(RegisterWithRecorder);
    std::vector<std::pair<std::string, std::string>> partners = {{"First", "Test.RecordingAnalytics"}};
    // The name comes from the list's size before the insertion: with "First" already there the
    // size is 1, which gives "P1".
    for (const char* type : kPartners)
        partners.emplace_back(std::string("P").append(std::to_string(partners.size())), type);
    partners.emplace_back("Last", "Test.RecordingAnalytics");
    w.LoadScene(FacadeScene(partners));
    w.RunPendingStarts();

    CAnalytics& facade = ComponentNamed<CAnalytics>(w, "Facade");
    facade.LogCustomEvent("table_start|plinko_1");
    facade.LogCustomEvent("game_over");
    // The recorders stand at both ends of the list, so each event must pass the four real partners
    // before "Last" sees it.
    EXPECT_EQ(RecordingAnalytics::events(),
              (std::vector<std::string>{"First:table_start|plinko_1", "Last:table_start|plinko_1", "First:game_over",
                                        "Last:game_over"}));
    const auto& dorvin = ComponentNamed<Analytics::Dorvin::CDorvinAnalytics>(w, "P4");
    // No fixed step has run yet, so both flags still hold their starting values.
    EXPECT_TRUE(dorvin.m_InitFacebook && dorvin.m_InitGameAnalytics) << "an event changes no partner";
    // The count goes by event, not by delivery: two events to six partners make 2, not 12.
    EXPECT_EQ(CAnalytics::EventsLogged(), 2);

    // A destroyed partner is passed over.
    platform::Object::DestroyImmediate(&pegfall::testing::ObjectNamed(w, "First"));
    facade.LogCustomEvent("again");
    EXPECT_EQ(RecordingAnalytics::events().back(), "Last:again");
    // Four entries from the first two events plus one from "Last"; "First" adds none.
    EXPECT_EQ(RecordingAnalytics::events().size(), 5u);
}

TEST(AnalyticsFacade, WithoutPartnersAnEventIsOnlyCounted) {
    TestWorld w(RegisterEverySubsystemAndRecorders);
    // With no partners the reference list is empty and the field is an empty array.
    w.LoadScene(FacadeScene({}));
    w.RunPendingStarts();
    EXPECT_EQ(CAnalytics::EventsLogged(), 0) << "each world counts its own events";
    ComponentNamed<CAnalytics>(w, "Facade").LogCustomEvent("x");
    EXPECT_EQ(CAnalytics::EventsLogged(), 1);
    EXPECT_EQ(CAnalytics::Instance.get().get(), &ComponentNamed<CAnalytics>(w, "Facade"));
}

TEST(AnalyticsFacade, TheDorvinPartnerClearsItsGameAnalyticsFlagOnItsFirstStep) {
    TestWorld w(RegisterEverySubsystemAndRecorders);
    w.LoadScene(FacadeScene({{"Dorvin", "Analytics.Dorvin.CDorvinAnalytics"}}));
    auto& dorvin = ComponentNamed<Analytics::Dorvin::CDorvinAnalytics>(w, "Dorvin");
    EXPECT_TRUE(dorvin.m_InitGameAnalytics);
    // Loading the scene leaves the flag raised, as the check above shows; one fixed step is enough
    // to clear it.
    RunFixedSteps(w, 1);
    EXPECT_FALSE(dorvin.m_InitGameAnalytics);
    EXPECT_TRUE(dorvin.m_InitFacebook);
    // Neither call has a result to check. They show that an empty last part and a wholly empty
    // text are accepted without an exception.
    dorvin.SendProgressionStartEvent("world|1|");
    dorvin.SendProgressionCompleteEvent("");
    EXPECT_EQ(platform::Application::targetFrameRate(), -1) << "only an iPhone sets the frame rate";
}
