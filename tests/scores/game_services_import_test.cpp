// The game-services data file: the shipped file applies through the registry's loaded list, a file with any bad
// value changes nothing, a re-import keeps the stored achievement progress; and the exported player table becomes a
// player-data document in the data folder.

#include "foundation/storage/meta_data.h"
#include "platform/assets.h"
#include "platform/culture.h"
#include "platform/datetime.h"
#include "platform/testing/test_world.h"
#include "platform/value.h"
#include "scores/game_services.h"
#include "scores/game_services_import.h"

#include "tests/support/recorders.h"
#include "tests/support/scene_helpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace platform;
using GameServices::CGameServices;
using pegfall::testing::ComponentNamed;
using pegfall::testing::RegisterEverySubsystemAndRecorders;
using pegfall::testing::RunFixedSteps;
using platform::testing::TestWorld;
using Ordering = CGameServices::_LeaderboardOrdering;

namespace {

/// The registry, whose loaded list imports the shipped data file, and the services.
const char* kScene = R"({ "objects": [
  { "name": "Registry", "components": [ { "type": "CMetaData", "fields": { "m_Groups": [ { "m_Name": "player" } ],
      "m_OnDataLoadedMessages": [ { "m_Script": { "ref": "Services", "component": "GameServices.CGameServices" },
                                    "m_Methods": [ "Import" ], "m_SelectedID": 0 } ] } } ] },
  { "name": "Banner", "components": [ { "type": "CAchievementBannerComp" } ] },
  { "name": "Services", "components": [ { "type": "GameServices.CGameServices", "fields": {
      "m_XmlDataFile": { "asset": "gameservices" },
      "m_InternetSettings": { "m_LocalLeaderboardOnly": true },
      "m_Notifications": { "m_Data": [ { "m_ID": "old" } ] },
      "m_Achievements": { "m_AllowLocalAchievements": true, "m_Data": [ { "m_ID": "old" } ],
        "m_BannerComp": { "ref": "Banner", "component": "CAchievementBannerComp" } },
      "m_LeaderboardSettings": { "m_Leaderboards": [ { "m_Name": "old" } ] } } } ] } ] })";

// Loading the scene runs only the pending starts, with no fixed step. A test that needs the
// shipped data in place runs two fixed steps first, and a test that calls Import itself can skip
// them. The "old" entries in the scene's lists make it visible whether an import has replaced a
// list.
struct Imported {
    Imported() : w(RegisterEverySubsystemAndRecorders) {
        w.LoadScene(kScene);
        w.RunPendingStarts();
    }
    CGameServices& gs() { return ComponentNamed<CGameServices>(w, "Services"); }
    /// What an import may change, as one text.
    std::string Snapshot() {
        // Entries are reduced to their ids or names and joined with separators, so a list that is
        // replaced, emptied or partly filled changes the text. The bad-value test compares this
        // text before and after each import, so a value it should watch has to be streamed here.
        std::ostringstream out;
        CGameServices& s = gs();
        out << s.m_Enable << '|' << s.m_Notifications.m_DisplayTime << '|';
        for (const auto& n : s.m_Notifications.m_Data)
            out << n.m_ID << ',';
        out << '|' << s.m_Achievements.m_Enabled << s.m_Achievements.m_ShowBannerIcon << '|'
            << s.m_Achievements.m_DisplayTime << '|';
        for (const auto& a : s.m_Achievements.m_Data)
            out << a.m_ID << ',';
        out << '|';
        for (const auto& b : s.m_LeaderboardSettings.m_Leaderboards)
            out << b.m_Name << ',';
        return out.str();
    }
    // Swaps in a fresh asset but does not import it, so the caller decides when Import runs. The
    // default name matters: the bad-value test counts "bad.xml" in the log, while files meant to
    // succeed pass another name and stay out of that count.
    void UseText(const std::string& text, const std::string& name = "bad.xml") {
        auto file = std::make_shared<TextAsset>();
        file->text = text;
        file->name = name;
        gs().m_XmlDataFile = file;
    }

    TestWorld w;
};

/// A data file with each root child given.
std::string DataFile(const std::string& settings, const std::string& banners, const std::string& achievements,
                     const std::string& boards, const std::string& share = "<share/>") {
    // The root gets seven children in a fixed order: settings, social, banners, achievements,
    // boards, stats and share. Each argument must supply exactly one element, or the children
    // after it move to another place. Only share has a default, because a single case needs a
    // different one.
    return "<root>" + settings + "<social/>" + banners + achievements + boards + "<stats/>" + share + "</root>";
}

// Off on purpose: the shipped file switches the services on, so a false m_Enable after the import
// can only come from this text.
const std::string kSettings = R"(<s on="false"/>)";
// The list time (1.25) and the entry time (0.75) differ so that a reader that copied one into the
// other would be caught.
const std::string kBanners = R"(<n time="1.25"><b title="T" text="D" time="0.75" id="b1"/></n>)";
// The numbers are all different so that swapped values show up: 5 is read as the points, 2 as the
// requests needed and 2.5 as the display time. The empty last attribute is still present, which
// counts as given; the case that leaves it out is refused.
const std::string kAchievements =
    R"(<a on="1" icon="0" time="2.5"><x id="a1" t="T" d="D" i="icon.png" p="5" n="2" e="1" in="0" pre=""/></a>)";
// The first attribute is called "name" here and "n" in the ordering test, and both spellings have
// to be accepted. LowToHigh and 7 are chosen to differ from the ordering and start value a board
// would show if they were not read.
const std::string kBoards = R"(<l><b name="best" x="" d="Best" o="LowToHigh" init="7" e="true"/></l>)";

} // namespace

TEST(GameServicesImport, TheShippedFileAppliesWhenTheRegistryHasLoaded) {
    Imported f;
    // The registry runs its loaded list during these steps, and that list calls Import on the
    // services. No test code calls Import here, so the checks below cover the wiring as well as
    // the file.
    RunFixedSteps(f.w, 2);
    CGameServices& gs = f.gs();
    EXPECT_TRUE(gs.m_Enable);
    ASSERT_EQ(gs.m_Notifications.m_Data.size(), 3u);
    EXPECT_FLOAT_EQ(gs.m_Notifications.m_DisplayTime, 2.5f);
    EXPECT_FLOAT_EQ(gs.m_Notifications.m_Data[0].m_DisplayTime, 2.5f);
    EXPECT_TRUE(gs.m_Achievements.m_Enabled);
    EXPECT_TRUE(gs.m_Achievements.m_ShowBannerIcon);
    EXPECT_FLOAT_EQ(gs.m_Achievements.m_DisplayTime, 3.0f);
    const auto& achievements = gs.m_Achievements.m_Data;
    ASSERT_EQ(achievements.size(), 5u);
    EXPECT_EQ(achievements.back().m_ID, "ach_complete");
    // Counts the achievements that need three requests. There must be exactly one, so a change to
    // the shipped file that adds or drops a counted achievement has to be matched here.
    int counted = 0;
    for (const auto& a : achievements) {
        EXPECT_TRUE(a.m_Enabled && !a.m_Internal) << a.m_ID;
        if (a.m_UnlockCompletedCount == 3) ++counted;
    }
    EXPECT_EQ(counted, 1);
    const auto& boards = gs.m_LeaderboardSettings.m_Leaderboards;
    ASSERT_EQ(boards.size(), 2u);
    EXPECT_EQ(boards[0].m_Name, "best");
    EXPECT_EQ(boards[1].m_Name, "weekly");
    for (const auto& b : boards) {
        EXPECT_EQ(b.m_Ordering, Ordering::HighestToLowest);
        EXPECT_EQ(b.m_Duration, CGameServices::_LeaderboardDuration::Infinite);
        EXPECT_TRUE(b.m_Enabled);
    }
    // The banners' texts are the file's, picked by id.
    gs.DisplayNotification("welcome");
    // No step runs between the request and this check, so the notification is still waiting in the
    // buffer and its text can be read there.
    ASSERT_EQ(gs.m_Notifications.m_Buffer.size(), 1u);
    EXPECT_EQ(gs.m_Notifications.m_Buffer[0].m_Title, "Welcome back");
}

TEST(GameServicesImport, AGoodFileReadsEveryValue) {
    Imported f;
    f.UseText(DataFile(kSettings, kBanners, kAchievements, kBoards), "good.xml");
    // Import is called directly, without waiting for the registry, and must report success before
    // any value is worth checking.
    ASSERT_TRUE(f.gs().Import());
    CGameServices& gs = f.gs();
    EXPECT_FALSE(gs.m_Enable);
    EXPECT_FLOAT_EQ(gs.m_Notifications.m_DisplayTime, 1.25f);
    ASSERT_EQ(gs.m_Notifications.m_Data.size(), 1u);
    EXPECT_FLOAT_EQ(gs.m_Notifications.m_Data[0].m_DisplayTime, 0.75f);
    EXPECT_FALSE(gs.m_Achievements.m_ShowBannerIcon);
    EXPECT_FLOAT_EQ(gs.m_Achievements.m_DisplayTime, 2.5f);
    ASSERT_EQ(gs.m_Achievements.m_Data.size(), 1u);
    // This reference and the one to the board below point into lists that a further import may
    // rebuild. Use them only before the second Import in this test; the component reference itself
    // stays usable.
    const auto& a = gs.m_Achievements.m_Data[0];
    EXPECT_EQ(a.m_Points, 5);
    EXPECT_EQ(a.m_UnlockCompletedCount, 2);
    // An empty prerequisite attribute yields a list holding one empty string, not an empty list.
    // Code that walks the prerequisites therefore meets a blank id and has to cope with it.
    EXPECT_EQ(a.m_ShowOnCompleted, std::vector<std::string>{""});
    const auto& b = gs.m_LeaderboardSettings.m_Leaderboards.at(0);
    EXPECT_EQ(b.m_Description, "Best");
    EXPECT_EQ(b.m_Ordering, Ordering::LowestToHighest);
    EXPECT_EQ(b.m_InitialScore, 7);

    // Banner and board elements without children leave those lists; the achievements are replaced.
    f.UseText(DataFile(kSettings, "<n time=\"1\"/>", "<a on=\"1\" icon=\"1\" time=\"1\"/>", "<l/>"), "empty.xml");
    ASSERT_TRUE(f.gs().Import());
    // The one banner and the one board still present are those of the file imported just before,
    // b1 and "best". A count of zero would mean that an element without children had cleared its
    // list.
    EXPECT_EQ(gs.m_Notifications.m_Data.size(), 1u);
    EXPECT_TRUE(gs.m_Achievements.m_Data.empty());
    EXPECT_EQ(gs.m_LeaderboardSettings.m_Leaderboards.size(), 1u);
}

TEST(GameServicesImport, OrderingIsComparedWithoutCase) {
    // The mixed-case and the all-lowercase spelling must both match. An unknown word such as
    // "descending" gives None and does not make the whole file fail, unlike a bad number.
    const std::pair<const char*, Ordering> cases[] = {{"HighToLow", Ordering::HighestToLowest},
                                                      {"lowtohigh", Ordering::LowestToHighest},
                                                      {"descending", Ordering::None}};
    for (const auto& [text, want] : cases) {
        const std::string boards = std::string(R"(<l><b n="best" x="" d="" o=")") + text + R"(" init="0" e="1"/></l>)";
        // The reader is called directly and returns its content as a value, so this test needs
        // neither a world nor a scene.
        const auto content = GameServices::ReadDataFile(DataFile(kSettings, kBanners, kAchievements, boards), "o.xml");
        ASSERT_EQ(content.m_Leaderboards.size(), 1u);
        EXPECT_EQ(content.m_Leaderboards[0].m_Ordering, want) << text;
    }
}

TEST(GameServicesImport, AnyBadValueChangesNothing) {
    const std::string goodA = kAchievements;
    // Each case spoils one thing and keeps the other parts good, so a refusal can be traced to
    // that one thing. The label is printed on failure. A new case should follow the same pattern,
    // or it could pass for the wrong reason.
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"no root element", "just text"},
        {"only the settings", "<root>" + kSettings + "</root>"},
        {"a text among the root's children",
         "<root>" + kSettings + "words<social/>" + kBanners + kAchievements + kBoards + "<stats/><share/></root>"},
        {"settings without attribute", DataFile("<s/>", kBanners, kAchievements, kBoards)},
        {"banner time no number",
         DataFile(kSettings, R"(<n time="soon"><b t="T" d="D" s="1" i="x"/></n>)", kAchievements, kBoards)},
        {"banner entry time negative",
         DataFile(kSettings, R"(<n time="1"><b t="T" d="D" s="-1" i="x"/></n>)", kAchievements, kBoards)},
        {"banner entry missing its id",
         DataFile(kSettings, R"(<n time="1"><b t="T" d="D" s="1"/></n>)", kAchievements, kBoards)},
        {"banner entry is a text", DataFile(kSettings, R"(<n time="1">hello</n>)", kAchievements, kBoards)},
        {"achievement display time", DataFile(kSettings, kBanners, R"(<a on="1" icon="1" time="nan"/>)", kBoards)},
        {"points no number",
         DataFile(kSettings, kBanners,
                  R"(<a on="1" icon="1" time="1"><x id="a" t="" d="" i="" p="ten" n="1" e="1" in="0" pre=""/></a>)",
                  kBoards)},
        {"no request needed",
         DataFile(kSettings, kBanners,
                  R"(<a on="1" icon="1" time="1"><x id="a" t="" d="" i="" p="1" n="0" e="1" in="0" pre=""/></a>)",
                  kBoards)},
        {"prerequisites missing",
         DataFile(kSettings, kBanners,
                  R"(<a on="1" icon="1" time="1"><x id="a" t="" d="" i="" p="1" n="1" e="1" in="0"/></a>)", kBoards)},
        {"initial score no integer",
         DataFile(kSettings, kBanners, goodA, R"(<l><b n="best" x="" d="" o="" init="1.5" e="1"/></l>)")},
        {"share settings short", DataFile(kSettings, kBanners, goodA, kBoards, "<share><a/><b/></share>")},
    };
    Imported f;
    // The shipped file has to be applied before the snapshot is taken. Otherwise the registry's
    // own import could run later and change the values for a reason unrelated to the bad files.
    RunFixedSteps(f.w, 2);
    const std::string before = f.Snapshot();
    // All cases run against the same services, so the snapshot also proves that no refused file
    // leaves something behind for the next one.
    for (const auto& c : cases) {
        f.UseText(c.text);
        EXPECT_FALSE(f.gs().Import()) << c.what;
        EXPECT_EQ(f.Snapshot(), before) << c.what;
    }
    // The expected number is the size of the table, 14 at present, so it follows when cases are
    // added. It holds only while each refused file is reported once under its name.
    EXPECT_EQ(f.w.log().Count("bad.xml"), static_cast<int>(std::size(cases)));
}

TEST(GameServicesImport, AReImportKeepsTheStoredAchievementProgress) {
    Imported f;
    RunFixedSteps(f.w, 2);
    CGameServices& gs = f.gs();
    gs.UnlockAchievement("ach_first_drop");
    RunFixedSteps(f.w, 1);
    ASSERT_TRUE(gs.AchievementCompleted("ach_first_drop"));
    // Unlock requests wait while a banner shows, so the two requests below would not be counted in
    // time if the first banner were still up. The limit of 400 steps ends the loop if the banner
    // never goes away.
    for (int i = 0; i < 400 && gs.m_Achievements.m_State != GameServices::CAchievements::_State::Off; ++i)
        RunFixedSteps(f.w, 1);
    gs.UnlockAchievement("ach_three_drops");
    gs.UnlockAchievement("ach_three_drops");
    // One step per queued request: the two requests take the count to 2, which is the progress the
    // import must carry over.
    RunFixedSteps(f.w, 2);

    // The import rebuilds the achievement list from the file, whose entries carry no progress. A
    // completed mark and a count of 2 afterwards show that the stored progress was put back on the
    // new entries.
    ASSERT_TRUE(gs.Import());
    EXPECT_TRUE(gs.AchievementCompleted("ach_first_drop"));
    for (const auto& a : gs.m_Achievements.m_Data) {
        if (a.m_ID == "ach_three_drops") {
            EXPECT_EQ(a.m_ActualCompletedCount, 2);
        }
    }
}

TEST(GameServicesImport, PlayerTableBecomesAPlayerDataDocument) {
    Imported f;
    CGameServices& gs = f.gs();
    // The services share this asset, so changing its text further down is enough to give the next
    // import another table.
    auto table = std::make_shared<TextAsset>();
    table->name = "players.json";
    // The rows cover three situations: a full row, a row with a text score, a wrapped date and
    // several members absent, and a row without a userId. The last one is dropped, which is why
    // two players are expected from three rows.
    table->text = R"({ "results": [
        { "objectId": "o1", "userId": "u1", "playername": "Ann", "score": 120, "highestscore": 300, "moves": 4,
          "version": "2", "updatedAt": "2024-03-05T10:20:30.000Z" },
        { "userId": "u2", "score": "7", "updatedAt": { "__type": "Date", "iso": "2023-12-31T23:59:59Z" } },
        { "objectId": "no user" } ] })";
    gs.m_LeaderboardSettings.m_JsonImportFile = table;
    gs.m_LeaderboardSettings.m_JsonExportFile = "export/players.json";
    ASSERT_TRUE(gs.ImportBack4App());

    // The export path is relative to the persistent data folder, and its "export" subfolder does
    // not have to exist beforehand.
    const std::filesystem::path written = f.w.persistentDataPath() / "export/players.json";
    std::ifstream in(written);
    const Json document = ParseJson<Json>(std::string(std::istreambuf_iterator<char>(in), {}), "written");
    const Json& players = document.at("PlayerData");
    ASSERT_EQ(players.size(), 2u);
    const Json& ann = players.at("u1");
    EXPECT_EQ(ann.at("playername"), "Ann");
    EXPECT_EQ(ann.at("score"), 120);
    EXPECT_EQ(ann.at("highestscore"), 300);
    EXPECT_EQ(ann.at("moves"), 4);
    // The row has no tileValue, so the number falls back to 0.
    EXPECT_EQ(ann.at("tileValue"), 0);
    EXPECT_EQ(ann.at("version"), "2");
    // The date is stored as a UTC file time, a whole number. The table's ".000Z" ending and the
    // plain "Z" ending here must give the same number.
    EXPECT_EQ(ann.at("updatedOn").get<std::int64_t>(), DateTime::Parse("2024-03-05T10:20:30Z").ToFileTimeUtc());
    const Json& u2 = players.at("u2");
    // A missing name is left out of the document instead of being written as an empty text, while
    // a missing version below becomes "1".
    EXPECT_FALSE(u2.contains("playername"));
    // The highest score falls back to this player's own score, never to another player's.
    EXPECT_EQ(u2.at("highestscore"), 7);
    EXPECT_EQ(u2.at("version"), "1");
    // This date came as an object with an "iso" member, and it must be read just like the plain
    // text form.
    EXPECT_EQ(u2.at("updatedOn").get<std::int64_t>(), DateTime::Parse("2023-12-31T23:59:59Z").ToFileTimeUtc());

    // A table that does not read, or a path out of the data folder, writes nothing and keeps the old document.
    const auto size = std::filesystem::file_size(written);
    // One unreadable score refuses the whole table, and so does the broken JSON that follows.
    table->text = R"([ { "userId": "u3", "score": "lots" } ])";
    EXPECT_FALSE(gs.ImportBack4App());
    table->text = "[ { ";
    EXPECT_FALSE(gs.ImportBack4App());
    // An unchanged size stands in for an unchanged document: both refusals must come before the
    // old file is opened for writing.
    EXPECT_EQ(std::filesystem::file_size(written), size);
    EXPECT_TRUE(f.w.log().Contains("players.json"));
    gs.m_LeaderboardSettings.m_JsonExportFile = "../outside.json";
    // An empty table is readable, so the refusal that follows can only be due to the path leaving
    // the data folder.
    table->text = "[]";
    EXPECT_FALSE(gs.ImportBack4App());
    EXPECT_FALSE(std::filesystem::exists(f.w.persistentDataPath().parent_path() / "outside.json"));
    // The folder must hold the document and nothing else, so a temporary file left by a finished
    // or refused export would fail here.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(written.parent_path()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST(GameServicesImport, BlockLookUpsTakeAMemberOrTheDefault) {
    CGameServices::CImportBlockData block;
    block.m_IncomingBlock = R"({ "userId": "u1", "score": 12, "updatedAt": "2024-03-05T10:20:30Z" })";
    std::string value;
    EXPECT_TRUE(CGameServices::RetrieveKeyData(block, "userId", value, "none"));
    EXPECT_EQ(value, "u1");
    // A number comes back as its text, "12", because the look-up hands out strings whatever the
    // member's type is.
    EXPECT_TRUE(CGameServices::RetrieveKeyData(block, "score", value, "none"));
    EXPECT_EQ(value, "12");
    // "user" is the beginning of "userId", so a plain text search would find it. The failed
    // look-up also overwrites the value with the default, leaving nothing of the previous result.
    EXPECT_FALSE(CGameServices::RetrieveKeyData(block, "user", value, "none")) << "keys match whole";
    EXPECT_EQ(value, "none");
    // The last argument is the number of characters to skip. "2024-03-05T" is 11 characters long,
    // so the time of day remains.
    EXPECT_TRUE(CGameServices::RetrieveKeyData(block, "updatedAt", value, "", 11));
    EXPECT_EQ(value, "10:20:30Z");
    // Skipping 40 characters of the two in "u1" gives an empty text, yet the result is true
    // because the key was found.
    EXPECT_TRUE(CGameServices::RetrieveKeyData(block, "userId", value, "", 40));
    EXPECT_EQ(value, "");
}
