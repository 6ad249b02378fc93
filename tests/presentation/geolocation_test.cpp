// The localisation's geolocation request against a small HTTP server on the loopback inside the test: the country of
// the answer picks a language, a forced language gives the system language's code instead, and every answer that
// does not fit (too few fields, a field that is no country code, an HTTP error, a refused or stalled connection, a
// body over the cap) changes nothing; no origin means no request, a non-http(s) one is refused, and the answer is
// never logged.

#include "font_fixture.h"

#include "platform/engine.h"
#include "presentation/text/localization.h"
#include "tests/support/loopback_server.h"
#include "tests/support/recorders.h"

#include <gtest/gtest.h>


#include <atomic>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

using namespace platform;
using platform::testing::TestWorld;

namespace {

/// A loopback server that answers every request with one status and body, or (with `stall`) never answers.
class GeoServer : public pegfall::testing::LoopbackServer {
public:
    GeoServer(std::string status, std::string body, bool stall = false)
        : LoopbackServer([status, body, stall](const std::string&) {
              return stall ? pegfall::testing::StalledReply() : pegfall::testing::Reply(status, body);
          }) {}
    int requests() const { return connections(); }
};


const char* kTable = R"(<localization><languages>
    <l c="en_UK" n="English"/><l c="fr_FR" n="French"/><l c="en_GB" n="English"/>
  </languages></localization>)";

void RegisterTypes(TypeRegistry& reg) {
    font_testing::RegisterAll(reg);
    pegfall::testing::RegisterRecorders(reg);
}

struct Outcome {
    std::string code;
    int messages = 0;
};

/// A localisation with the table and the origin, in a world whose system language is French; `stored` is the
/// stored language code ("" for none). Runs half a second: the frames wait for the answer (or the failure).
Outcome RunGeo(const std::string& origin, const std::string& stored = "de_DE",
               std::vector<std::string>* log = nullptr) {
    TestWorld w{RegisterTypes};
    w.log().capture = true;
    w.engine().device().systemLanguage = SystemLanguage::French;
    pegfall::testing::MakeLoggingShell(w);
    if (!stored.empty()) PlayerPrefs::SetString("localizationId", stored);
    auto* notes = w.Create("Notes")->AddComponent<pegfall::testing::NoteTaker>();
    auto* localization = w.Create("Localization")->AddComponent<CLocalization>();
    auto table = std::make_shared<TextAsset>();
    table->name = "text/localization";
    table->text = kTable;
    localization->m_LocalizationData = table;
    localization->m_GeoLocationHost = origin;
    localization->m_OnGEOLocationReceivedMessages = {pegfall::testing::NoteCall(notes, "geo")};
    w.RunSeconds(0.5);
    if (log)
        for (const LogEntry& entry : w.log().captured)
            log->push_back(entry.text);
    return {localization->m_GEOLocationISOCode, notes->Count("geo")};
}

TEST(Geolocation, TheAnswersCountryPicksTheLanguage) {
    {
        GeoServer server("200 OK", "success,United Kingdom,GB,England,secret-address");
        std::vector<std::string> log;
        const Outcome o = RunGeo(server.Origin(), "de_DE", &log);
        EXPECT_EQ(o.code, "en_GB");
        EXPECT_EQ(o.messages, 1);
        EXPECT_EQ(server.requests(), 1) << "once, no retry";
        EXPECT_EQ(server.lastPath(), "/csv");
        bool asked = false;
        for (const std::string& line : log) {
            EXPECT_EQ(line.find("secret-address"), std::string::npos) << line;
            EXPECT_EQ(line.find("United Kingdom"), std::string::npos) << line;
            asked = asked || line.find("[ Get Current Localized GEO Location ]") != std::string::npos;
        }
        EXPECT_TRUE(asked);
    }
    {
        // A forced language (the stored en_UK): the system language's code instead.
        GeoServer server("200 OK", "success,United Kingdom,GB");
        const Outcome o = RunGeo(server.Origin() + "/", "en_UK");
        EXPECT_EQ(o.code, "fr_FR");
        EXPECT_EQ(o.messages, 1);
    }
}

TEST(Geolocation, AnAnswerThatDoesNotFitChangesNothing) {
    struct Case {
        const char* what;
        const char* status;
        std::string body;
        bool stall = false;
    } cases[] = {
        {"two fields", "200 OK", "success,GB"},
        {"an empty third field", "200 OK", "success,United Kingdom,,x"},
        {"no country code", "200 OK", "success,United Kingdom,GBR"},
        {"an HTTP error", "500 Internal Server Error", "success,United Kingdom,GB"},
        {"a body over 4 KB", "200 OK", std::string("success,United Kingdom,GB,") + std::string(5 * 1024, 'a')},
        {"a stalled answer", "200 OK", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GeoServer server(c.status, c.body, c.stall);
        const Outcome o = RunGeo(server.Origin());
        EXPECT_EQ(o.code, "");
        EXPECT_EQ(o.messages, 0);
        EXPECT_EQ(server.requests(), 1);
    }
    const Outcome refused = RunGeo(std::string("http://127.0.0.1:") + std::to_string(pegfall::testing::ClosedLoopbackPort()));
    EXPECT_EQ(refused.code, "");
    EXPECT_EQ(refused.messages, 0);
}

TEST(Geolocation, NoOriginMakesNoRequestAndOnlyAnHttpOriginIsAccepted) {
    GeoServer server("200 OK", "success,United Kingdom,GB");
    struct Case {
        std::string host;
        const char* line;
        bool error;
    } cases[] = {
        {"", "[ Geolocation is off: no m_GeoLocationHost is set ]", false},
        {"file:///etc/hostname", "is not an http:// or https:// origin", true},
        {server.Origin() + "/csv", "is not an http:// or https:// origin", true},
        {"ftp://127.0.0.1", "is not an http:// or https:// origin", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        std::vector<std::string> log;
        const Outcome o = RunGeo(c.host, "de_DE", &log);
        EXPECT_EQ(o.code, "");
        EXPECT_EQ(o.messages, 0);
        int lines = 0;
        for (const std::string& line : log)
            lines += line.find(c.line) != std::string::npos;
        EXPECT_EQ(lines, 1);
    }
    EXPECT_EQ(server.requests(), 0);
}

} // namespace
