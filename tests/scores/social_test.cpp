// The social profile component's picture downloads (from a loopback server: accepted, failed and refused answers,
// user ids that never reach a request) and its records; the in-app notification check; the chat overlay's lines;
// the player spawner.

#include "foundation/app/game.h"
#include "foundation/storage/meta_data.h"
#include "platform/camera.h"
#include "platform/render.h"
#include "platform/testing/test_world.h"
#include "presentation/graphics/sprite.h"
#include "presentation/text/bitmap_font.h"
#include "presentation/text/font_manager.h"
#include "scores/chat.h"
#include "scores/facebook_initialise.h"
#include "scores/in_app_notifications.h"
#include "scores/picture_check.h"
#include "scores/players.h"

#include "tests/presentation/font_fixture.h"
#include "tests/support/loopback_server.h"
#include "tests/support/recorders.h"
#include "tests/support/scene_helpers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace platform;
using DataState = CFacebookInitialise::_DataState;
using marlint::UI::CBaseBitmapFont;
using marlint::UI::CSprite;
using pegfall::testing::ComponentNamed;
using pegfall::testing::LoopbackReply;
using pegfall::testing::LoopbackServer;
using pegfall::testing::MakeLoggingShell;
using pegfall::testing::NoteMessage;
using pegfall::testing::NoteTaker;
using pegfall::testing::ObjectNamed;
using pegfall::testing::RefusedLoopbackUrl;
using pegfall::testing::RegisterEverySubsystemAndRecorders;
using pegfall::testing::Reply;
using pegfall::testing::RunFixedSteps;
using pegfall::testing::StalledReply;
using platform::testing::TestWorld;

namespace {

/// A real w x h PNG file.
std::string Png(int width, int height) {
    // The pixels are left as the texture made them; the tests depend only on the picture's size
    // and on the file being well formed.
    const std::vector<uint8_t> bytes = Texture2D(width, height).EncodeToPNG();
    return std::string(bytes.begin(), bytes.end());
}

/// A PNG whose header claims w x h pixels (its pixel data is that of a 1 x 1 image).
std::string PngClaiming(std::uint32_t width, std::uint32_t height) {
    std::string png = Png(1, 1);
    // A PNG starts with an 8-byte signature, a 4-byte chunk length and the 4-byte chunk name, so
    // the width sits at byte 16 and the height at byte 20, both with the high byte first. For
    // 20000 (0x4E20) the loop writes 00 00 4E 20. The chunk's checksum is not recomputed, so the
    // result suits code that reads only the header.
    for (int i = 0; i < 4; ++i) {
        png[16 + i] = static_cast<char>((width >> (24 - 8 * i)) & 0xFF);
        png[20 + i] = static_cast<char>((height >> (24 - 8 * i)) & 0xFF);
    }
    return png;
}

/// A JPEG start: an APP0 segment, then a baseline frame header of `width` x `height`.
std::string JpegHeader(int width, int height) {
    // The length 13 must be given because the literal holds zero bytes; built from the bare
    // pointer, the string would end after the fourth byte. It has to change along with the
    // literal.
    std::string jpeg("\xFF\xD8\xFF\xE0\x00\x04\x00\x00\xFF\xC0\x00\x0B\x08", 13);
    // A JPEG frame header stores the height before the width, each as two bytes with the high one
    // first, so 1025 becomes 04 01.
    jpeg += static_cast<char>(height >> 8);
    jpeg += static_cast<char>(height & 0xFF);
    jpeg += static_cast<char>(width >> 8);
    jpeg += static_cast<char>(width & 0xFF);
    // These bytes complete the frame header with its single colour component, then end the image.
    // The segment length written above, 0x0B, counts its own two bytes, the precision byte, the
    // four size bytes, and the component count with its three bytes: 2 + 1 + 4 + 4 = 11.
    jpeg += std::string("\x01\x01\x11\x00\xFF\xD9", 6);
    return jpeg;
}

/// Answers by the user id that starts the path: "ok" a 2 x 2 PNG, and the failures the cases below name.
LoopbackReply PictureAnswer(const std::string& path) {
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test. The query with the wanted size may follow, but an id that merely begins with a known
    // one does not match, because "/picture" must come straight after it.
    const auto is = [&path](const char* id) { return path.rfind(std::string("/") + id + "/picture", 0) == 0; };
    if (is("ok") || is("friend")) return Reply("200 OK", Png(2, 2));
    if (is("missing")) return Reply("404 Not Found", "");
    // The body is a valid picture on purpose: only the status can make this download fail.
    if (is("broken")) return Reply("500 Internal Server Error", Png(2, 2));
    if (is("stall")) return StalledReply();
    // A valid PNG leads the body, so its header would pass and only the length, a little over 2
    // MiB, gives a reason to refuse it.
    if (is("big")) return Reply("200 OK", Png(2, 2) + std::string(2 << 20, 'x'));
    if (is("text")) return Reply("200 OK", "<html>no picture here</html>");
    // The body is tiny and arrives with a good status; the size claimed in its header is the only
    // thing to refuse.
    if (is("huge")) return Reply("200 OK", PngClaiming(20000, 20000));
    return Reply("404 Not Found", "");
}

/// The profile component on "Social" with `graph` as its endpoint, the device player "me" and the friend
/// "friend", three picture entries on sprites, and a picture-loaded note.
struct Social {
    // Both members are initialised before this body runs, so `old` is ready for the loop at its
    // end. `graph` is pasted into the scene's JSON as it stands and must not hold quotes or
    // backslashes.
    explicit Social(const std::string& graph) : w(RegisterEverySubsystemAndRecorders) {
        CCameraScale camera;
        camera.m_Camera = w.Create("Camera2D")->AddComponent<Camera>();
        MakeLoggingShell(w)->m_2DCameraArray = {camera};
        w.LoadScene(std::string(R"({ "objects": [
  { "name": "Notes", "components": [ { "type": "Test.NoteTaker" } ] },
  { "name": "Pic0", "components": [ { "type": "MeshRenderer" } ] },
  { "name": "Pic1", "components": [ { "type": "MeshRenderer" } ] },
  { "name": "Pic2", "components": [ { "type": "MeshRenderer" } ] },
  { "name": "Social", "components": [ { "type": "CFacebookInitialise", "fields": {
      "m_GraphURL": ")") +
                        graph + R"(", "m_GraphTimeOut": 0.3,
      "m_PlayerData": [ { "m_FacebookId": "me", "m_GamerId": "g1" }, { "m_FacebookId": "friend", "m_GamerId": "g2" } ],
      "m_MessageCallbacks": { "m_OnUserProfilePictureLoaded": [ )" +
                        NoteMessage("loaded") + R"( ] } } } ] } ] })",
                    LoadSceneMode::Additive);
        // The pending starts run here so that the picture entries and the old pictures are put on
        // a component that has already started.
        w.RunPendingStarts();
        CFacebookInitialise& f = fb();
        for (const char* name : {"Pic0", "Pic1", "Pic2"}) {
            CFacebookInitialise::CQuadData entry;
            entry.m_Quad = ObjectNamed(w, name).AddComponent<CSprite>();
            // Switched off: without an atlas a sprite would rebuild (and reset its material) on every step.
            entry.m_Quad->setEnabled(false);
            // Entries are added in the order of the names, so entry i is the sprite on "Pic" + i.
            // shown() and the indexes given to UpdateIcon depend on that match.
            f.m_ProfilePictureQuads.m_Quads.push_back(entry);
        }
        // Every record shares one 5 x 5 texture. A test can then tell "unchanged" by comparing
        // pointers, and a downloaded 2 x 2 picture also differs in width.
        for (CFacebookInitialise::CUserData& record : f.m_PlayerData)
            record.m_ProfileImage = old;
    }
    CFacebookInitialise& fb() { return ComponentNamed<CFacebookInitialise>(w, "Social"); }
    int loaded() { return ComponentNamed<NoteTaker>(w, "Notes").Count("loaded"); }
    // Reads the texture from the renderer's material, which is what would be drawn, and not from a
    // field of the sprite. It is null until a picture has been put there.
    std::shared_ptr<Texture> shown(int entry) {
        return ObjectNamed(w, "Pic" + std::to_string(entry)).GetComponent<MeshRenderer>()->material()->mainTexture();
    }
    /// Frames enough for any answer (a stalled one ends at the time-out).
    void Settle() { w.RunFrames(30); }

    TestWorld w;
    std::shared_ptr<Texture2D> old = std::make_shared<Texture2D>(5, 5);
};

} // namespace

// --- the picture check
// ------------------------------------------------------------------------------------------------

TEST(ProfilePictureCheck, OnlySmallPngAndJpegPicturesPass) {
    // The third field of a case is the reason CheckPicture must return; an empty string means that
    // the picture is accepted.
    struct Case {
        const char* name;
        std::string bytes;
        const char* refused;
    };
    // The cases sit on both sides of the limits: 1024 passes, while 1025 is refused for either
    // dimension. The JPEG cut to 7 bytes has a segment that claims 4 bytes but holds 3, and the
    // PNG cut to 20 bytes ends just before its height. The last case pads a valid PNG with the
    // full allowance, so it exceeds the limit by the length of the PNG itself.
    const std::vector<Case> cases = {
        {"png", Png(3, 2), ""},
        {"png of the largest size", PngClaiming(1024, 1024), ""},
        {"jpeg", JpegHeader(8, 4), ""},
        {"png header of 20000 x 20000", PngClaiming(20000, 20000), "image too big"},
        {"png one pixel too tall", PngClaiming(1, 1025), "image too big"},
        {"png of zero width", PngClaiming(0, 4), "no image"},
        {"jpeg too wide", JpegHeader(1025, 1), "image too big"},
        {"jpeg cut inside a segment", JpegHeader(8, 4).substr(0, 7), "no image"},
        {"jpeg without a frame header", std::string("\xFF\xD8\xFF\xDA\x00\x02", 6), "no image"},
        {"png cut before its size", Png(2, 2).substr(0, 20), "no image"},
        {"text", "<html></html>", "no image"},
        {"empty", "", "no image"},
        {"over 1 MiB", Png(2, 2) + std::string(ProfilePictures::kMaxPictureBytes, '\0'), "too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ProfilePictures::CheckPicture(c.bytes), c.refused);
    }
    // Unequal sides are used so that a reader which swapped the two stored values would fail here.
    const ProfilePictures::PictureHeader jpeg = ProfilePictures::ReadPictureHeader(JpegHeader(8, 4));
    EXPECT_EQ(jpeg.width, 8);
    EXPECT_EQ(jpeg.height, 4);
}

// --- picture downloads
// ------------------------------------------------------------------------------------------------

TEST(SocialPictures, TheDevicePlayersPictureReachesTheRecordAndRunsTheLoadedList) {
    // The server is declared before the component's world, so it is destroyed after it and is
    // still there for as long as a download can run.
    LoopbackServer server(PictureAnswer);
    // The endpoint ends in a slash here and in the other tests it does not; the path checked below
    // must have a single slash either way.
    Social s(server.Origin() + "/");
    // No record has the id "ok". The picture still lands on record 0, because GetUserPicture
    // stores its result on the first record whatever id it is given.
    s.fb().StartCoroutine(s.fb().GetUserPicture("ok"));
    // No frame has run yet, so the mark must be set by the part of the coroutine that runs inside
    // StartCoroutine. The state returns to Idle once the download is over.
    EXPECT_EQ(s.fb().m_PlayerData[0].m_State, DataState::ImageLoaded) << "marked while the download runs";
    s.Settle();
    EXPECT_EQ(server.lastPath(), "/ok/picture?width=128&height=128");
    const CFacebookInitialise::CUserData& me = s.fb().m_PlayerData[0];
    ASSERT_NE(me.m_ProfileImage, s.old);
    EXPECT_EQ(me.m_ProfileImage->width(), 2);
    EXPECT_EQ(me.m_State, DataState::Idle);
    EXPECT_EQ(s.loaded(), 1);
}

// Each case sends the same bad id down both download paths, GetUserPicture for the first record
// and UpdateIcon for sprite entry 1, and then checks that neither left a trace except in the log.
TEST(SocialPictures, AFailedOrRefusedDownloadKeepsTheOldPictureAndRunsNoList) {
    LoopbackServer server(PictureAnswer);
    struct Case {
        const char* name;
        std::string graph;
        const char* id;
        const char* logged;
    };
    const std::vector<Case> cases = {
        {"404", server.Origin(), "missing", "HTTP 404"},
        {"500", server.Origin(), "broken", "HTTP 500"},
        {"refused", RefusedLoopbackUrl(), "ok", "refused"},
        {"stalled", server.Origin(), "stall", "timed out"},
        {"2 MiB", server.Origin(), "big", "body too large"},
        {"no image", server.Origin(), "text", "no image"},
        {"20000 x 20000 header", server.Origin(), "huge", "image too big"},
        {"a file address", "file:///tmp", "ok", "unsupported scheme"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Social s(c.graph);
        s.fb().StartCoroutine(s.fb().GetUserPicture(c.id));
        // The argument has the form "index,id", the index being that of a sprite entry and not of
        // a record.
        s.fb().UpdateIcon(std::string("1,") + c.id);
        s.Settle();
        for (const CFacebookInitialise::CUserData& record : s.fb().m_PlayerData) {
            EXPECT_EQ(record.m_ProfileImage, s.old);
            EXPECT_EQ(record.m_State, DataState::Idle);
        }
        EXPECT_EQ(s.shown(1), nullptr) << "the sprite shows no picture";
        EXPECT_EQ(s.loaded(), 0);
        // Two downloads were started, so a count of 1 would mean that one path failed silently,
        // and 3 or more that a failure was reported twice.
        EXPECT_EQ(s.w.log().Count(c.logged), 2) << "one line for each download";
        // User ids must stay out of the log, so an error line may not quote the request's path.
        EXPECT_FALSE(s.w.log().Contains(std::string("/") + c.id + "/picture")) << "the line does not name the id";
    }
}

TEST(SocialPictures, UpdateIconLoadsThePictureOntoTheEntryAtItsIndex) {
    LoopbackServer server(PictureAnswer);
    Social s(server.Origin());
    // The two numberings are independent: the picture goes onto sprite entry 2, while the id
    // "friend" belongs to record 1.
    s.fb().UpdateIcon("2,friend");
    s.Settle();
    EXPECT_EQ(s.fb().m_ProfilePictureQuads.m_Quads[2].m_FacebookId, "friend");
    // The record and the sprite must hold the very same texture object, which is why the pointers
    // are compared and not the sizes.
    const std::shared_ptr<Texture2D>& picture = s.fb().m_PlayerData[1].m_ProfileImage;
    ASSERT_NE(picture, s.old);
    EXPECT_EQ(s.shown(2), picture);
    EXPECT_EQ(s.shown(0), nullptr);
    EXPECT_EQ(s.fb().m_PlayerData[1].m_State, DataState::Idle);
    EXPECT_EQ(s.fb().m_PlayerData[0].m_ProfileImage, s.old);
    EXPECT_EQ(s.loaded(), 0) << "an icon runs no list";
}

TEST(SocialPictures, BadIdsAndIconArgumentsSendNoRequest) {
    LoopbackServer server(PictureAnswer);
    // The first five have a valid index but a bad id: forbidden characters, 65 characters where 64
    // is the limit, or nothing at all. Then come indexes outside the three entries (3 and -1), one
    // that is not a number, and an argument without a comma.
    const std::vector<std::string> arguments = {
        "0,../x", "0,a b", "0," + std::string(65, 'a'), "0,", "0,a/b", "3,ok", "-1,ok", "x,ok", "ok",
    };
    for (const std::string& argument : arguments) {
        SCOPED_TRACE(argument);
        // A fresh world for each argument keeps a log line from an earlier one from satisfying the
        // check below.
        Social s(server.Origin());
        s.fb().UpdateIcon(argument);
        s.Settle();
        EXPECT_EQ(s.shown(0), nullptr);
        EXPECT_GE(s.w.log().Count("[ CFacebookInitialise ]"), 1);
    }
    {
        Social s(server.Origin());
        // The coroutine path has to refuse a bad id as well, and must not leave the first record
        // marked as loading.
        s.fb().StartCoroutine(s.fb().GetUserPicture("a b"));
        s.Settle();
        EXPECT_EQ(s.fb().m_PlayerData[0].m_State, DataState::Idle);
        EXPECT_EQ(s.loaded(), 0);
    }
    {
        // With an empty endpoint even a valid index and id must end in a log line and not in a
        // request.
        Social s("");
        s.fb().UpdateIcon("0,ok");
        s.Settle();
        EXPECT_TRUE(s.w.log().Contains("no picture endpoint"));
    }
    // One server serves all the blocks above, so this single count covers every argument tried.
    EXPECT_EQ(server.connections(), 0);
    EXPECT_TRUE(CFacebookInitialise::IsValidUserId(std::string(64, 'Z')));
    EXPECT_TRUE(CFacebookInitialise::IsValidUserId("a_B-9"));
}

TEST(SocialPictures, WithoutRecordsNothingIsKeptAndOperationsOnTheFirstRecordAreSkipped) {
    LoopbackServer server(PictureAnswer);
    Social s(server.Origin());
    // The constructor has already filled the records from the scene, so they are emptied here,
    // before any of the calls under test.
    s.fb().m_PlayerData.clear();
    s.fb().StartCoroutine(s.fb().GetUserPicture("ok"));
    s.fb().UpdateFriendIcons("");
    s.fb().UpdatePlayerQuad("");
    EXPECT_EQ(s.fb().GetUserId(), "");
    // An icon needs a sprite entry but no record to start, so this request does go out. Its
    // picture is dropped on arrival, as there is no record to hold it.
    s.fb().UpdateIcon("1,ok");
    s.Settle();
    EXPECT_EQ(server.connections(), 1) << "only the icon downloads";
    EXPECT_EQ(s.shown(1), nullptr) << "no record carries the id, so nothing is kept";
    EXPECT_EQ(s.loaded(), 0);
    EXPECT_TRUE(s.w.log().Contains("GetUserPicture needs a user record"));
}

TEST(SocialPictures, LoadFriendProfileImagesFetchesEveryRecordAfterTheFirst) {
    LoopbackServer server(PictureAnswer);
    Social s(server.Origin());
    // There are two records and the first is the device player, so exactly one request is
    // expected, for "friend".
    s.fb().LoadFriendProfileImages();
    s.Settle();
    EXPECT_EQ(server.connections(), 1);
    EXPECT_EQ(s.fb().m_PlayerData[0].m_ProfileImage, s.old);
    EXPECT_NE(s.fb().m_PlayerData[1].m_ProfileImage, s.old);
}

// --- records
// ----------------------------------------------------------------------------------------------------------

TEST(SocialRecords, LookUpsByIdAndTheDataValues) {
    Social s("");
    CFacebookInitialise& f = s.fb();
    // This look-up also writes: it marks the record it finds as LoadingImage, except when that is
    // the first record. Callers that only want to read must expect the change of state.
    EXPECT_EQ(f.GetUserDataFromFacebookID("me"), &f.m_PlayerData[0]);
    EXPECT_EQ(f.m_PlayerData[0].m_State, DataState::Idle) << "the first record is not marked";
    EXPECT_EQ(f.GetUserDataFromFacebookID("friend"), &f.m_PlayerData[1]);
    EXPECT_EQ(f.m_PlayerData[1].m_State, DataState::LoadingImage);
    EXPECT_EQ(f.GetUserDataFromFacebookID("nobody"), nullptr);
    EXPECT_EQ(f.FindPlayerUsingGamerId("g2"), &f.m_PlayerData[1]);
    // "me" is a Facebook id, and this search compares only gamer ids, so it finds nothing.
    EXPECT_EQ(f.FindPlayerUsingGamerId("me"), nullptr);
    EXPECT_EQ(f.GetUserId(), "me");
    EXPECT_FALSE(f.IsLoggedIn());

    // Strings come back without their quotes, other values as their JSON text. A missing key, or
    // data that is not an object, gives an empty string.
    const Json data = Json::parse(R"({ "name": "Ann", "score": 12, "tags": ["a"] })");
    EXPECT_EQ(CFacebookInitialise::GetDataValueForKey(data, "name"), "Ann");
    EXPECT_EQ(CFacebookInitialise::GetDataValueForKey(data, "score"), "12");
    EXPECT_EQ(CFacebookInitialise::GetDataValueForKey(data, "tags"), R"(["a"])");
    EXPECT_EQ(CFacebookInitialise::GetDataValueForKey(data, "missing"), "");
    EXPECT_EQ(CFacebookInitialise::GetDataValueForKey(Json::array(), "name"), "");
}

TEST(SocialRecords, UpdatePlayerQuadGivesThePlayerSpritesTheTextureAndTheFlippedRectangle) {
    Social s("");
    CFacebookInitialise& f = s.fb();
    // The rectangle is copied with only its last component negated, 0.5 to -0.5, which turns the
    // picture upside down; the other three values must arrive unchanged.
    f.m_PlayerData[0].m_UV = Vector4(0.25f, 0.5f, 0.5f, 0.5f);
    f.m_ProfilePictureQuads.m_ProfileImageTexture = std::make_shared<Texture2D>(4, 4);
    CSprite* sprite = ObjectNamed(s.w, "Pic0").GetComponent<CSprite>();
    // The second reference is empty on purpose: the update must pass over it without failing.
    f.m_ProfilePictureQuads.m_PlayerQuads = {Ref<CSprite>(sprite), Ref<CSprite>()};
    f.UpdatePlayerQuad("");
    EXPECT_EQ(sprite->m_Misc.m_Texture, f.m_ProfilePictureQuads.m_ProfileImageTexture);
    EXPECT_EQ(sprite->m_UVSettings.m_Override, Vector4(0.25f, 0.5f, 0.5f, -0.5f));
}

// --- in-app notifications
// ---------------------------------------------------------------------------------------------

namespace {

/// The notification settings on an inactive "Inbox", with a registry unless left out.
struct Inbox {
    // "Inbox" is inactive in the scene so that its OnEnable does not run during loading; a test
    // decides when by activating it. `fields` is pasted between the braces, so it must be a JSON
    // member list without a comma at either end.
    Inbox(bool registry, const std::string& fields) : w(RegisterEverySubsystemAndRecorders) {
        MakeLoggingShell(w);
        w.LoadScene(std::string(R"({ "objects": [ )") +
                        (registry ? R"({ "name": "Registry", "components": [ { "type": "CMetaData" } ] }, )" : "") +
                        R"({ "name": "Inbox", "active": false, "components": [
        { "type": "Notifications.CInAppNotifications", "fields": { )" +
                        fields + R"( } } ] } ] })",
                    LoadSceneMode::Additive);
        // These frames give the registry time to load before a test activates the settings object.
        w.RunFrames(3);
    }
    TestWorld w;
};

} // namespace

TEST(InAppNotifications, TheCheckRunsOnceTheRegistryHasLoadedAndSetsTheDefaults) {
    // The second entry has no description, so its logged text must show an empty one. The test
    // clock stands at noon, so 3600 seconds gives 13:00 the same day and 86400 gives noon the next
    // day.
    const std::string defaults = R"("m_ResetTimedOnEnable": true, "m_DefaultTimedNotifications": [
        { "m_Title": "Come back", "m_Description": "Balls wait", "m_Seconds": 3600 },
        { "m_Title": "Daily", "m_Seconds": 86400 } ])";
    struct Case {
        const char* name;
        bool registry;
        std::string fields;
        std::vector<const char*> logged;
        std::vector<const char*> silent;
    };
    // Each later case removes one condition for the check: the registry, the component's own
    // switch, or the walk over the defaults. In the last of them the check itself still runs, and
    // only the defaults are left out.
    const std::vector<Case> cases = {
        {"loaded registry",
         true,
         defaults,
         {"OnEnable", "CheckNotifications", "CheckAndProcessAndroidNotifications", "Add Default Notifications",
          "'Come back' 'Balls wait' at 2026-01-01T13:00:00", "'Daily' '' at 2026-01-02T12:00:00"},
         {}},
        {"no registry", false, defaults, {"OnEnable"}, {"CheckNotifications", "SetNotification"}},
        {"check switched off", true, R"("m_IsEnabled": false, )" + defaults, {"OnEnable"}, {"CheckNotifications"}},
        {"no defaults walk",
         true,
         R"("m_ResetTimedOnEnable": false)",
         {"CheckAndProcessAndroidNotifications"},
         {"Add Default Notifications"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Inbox inbox(c.registry, c.fields);
        TestWorld& w = inbox.w;
        ObjectNamed(w, "Inbox").SetActive(true);
        w.RunFrames(3);
        // Several frames have run since activation, so a count of exactly 1 also proves that the
        // check is not repeated on every frame.
        for (const char* line : c.logged)
            EXPECT_EQ(w.log().Count(line), 1) << line;
        for (const char* line : c.silent)
            EXPECT_FALSE(w.log().Contains(line)) << line;
    }
}

TEST(InAppNotifications, TheMessageFormReadsTitleDescriptionAndSeconds) {
    // The object stays inactive and there is no registry, so this shows that SetNotification needs
    // neither of them.
    Inbox box(false, "");
    TestWorld& w = box.w;
    auto& inbox = ComponentNamed<Notifications::CInAppNotifications>(w, "Inbox");
    // Negative seconds are accepted and give a time in the past. The comparison can be exact
    // because the test clock does not move between the two readings.
    EXPECT_EQ(inbox.SetNotification("A", "B", -60, "c").ToString("o"), DateTime::Now().AddSeconds(-60).ToString("o"));
    inbox.SetNotification(std::string("Hello,Ball ready,30"));
    // The message is split at commas as title, description and seconds. Missing parts fall back to
    // an empty description and no delay, so this one is set for the present moment.
    inbox.SetNotification(std::string("Bare"));
    EXPECT_TRUE(w.log().Contains("'Hello' 'Ball ready' at " + DateTime::Now().AddSeconds(30).ToString("o")));
    EXPECT_TRUE(w.log().Contains("'Bare' '' at " + DateTime::Now().ToString("o")));
}

// --- the chat overlay
// -------------------------------------------------------------------------------------------------

namespace {

// Builds what the chat needs before it starts: the line template on disk, the screen height in the
// shell, and a loaded font for the labels. The chat makes its lines in its first FixedUpdate, so a
// test must call that before it looks at them or adds messages.
struct Chat {
    /// A chat under "Overlay" on a design screen `pixelHeight` high; its lines come from a template with a label
    /// unless `labels` is false.
    Chat(float pixelHeight, const std::string& fields, bool labels = true) : w(RegisterEverySubsystemAndRecorders) {
        w.WriteDataFile("templates/ChatLine.json",
                        std::string(R"({ "objects": [ { "name": "ChatLine", "components": [ )") +
                            (labels ? R"({ "type": "marlint.UI.CBaseBitmapFont",
                                         "fields": { "m_Settings": { "m_FontName": "Test_10_R" } } })"
                                    : "") +
                            " ] } ] }");
        MakeLoggingShell(w)->m_UIData.m_PixelHeight = pixelHeight;
        auto* fonts = w.Create("Fonts")->AddComponent<marlint::UI::CFontManager>();
        // The font manager is reached through this static reference, so it is pointed at the one
        // in this world before the chat's scene is loaded.
        marlint::UI::CFontManager::Instance = Ref<marlint::UI::CFontManager>(fonts);
        fonts->m_ScanViaInspector = true;
        fonts->m_InitialFontList = {font_testing::LibraryRecord(font_testing::TestLibrary())};
        fonts->LoadFontData();
        // `fields` is added after existing members, so unless it is empty it must begin with a
        // comma, as in the tests below.
        w.LoadScene(R"({ "objects": [ { "name": "Overlay" }, { "name": "Chat", "components": [ { "type": "Net.CChat",
            "fields": { "m_TextLinePrefab": { "template": "ChatLine" }, "m_Parent": { "ref": "Overlay" } )" +
                        fields + " } } ] } ] }",
                    LoadSceneMode::Additive);
        w.RunPendingStarts();
    }
    Net::CChat& chat() { return ComponentNamed<Net::CChat>(w, "Chat"); }
    TestWorld w;
};

} // namespace

TEST(ChatOverlay, A1920PixelDesignMakes61HiddenLinesStackedFromTheStartOffset) {
    Chat c(1920, R"(, "m_StartOffset": 10)");
    // The first step creates the lines: 1920 / 32 = 60 whole lines plus one extra gives 61.
    c.chat().FixedUpdate();
    Net::CChat& chat = c.chat();
    EXPECT_EQ(chat.m_State, Net::CChat::_State::Idle);
    EXPECT_EQ(chat.m_ScreenHeight, 1920);
    EXPECT_EQ(chat.m_LineCount, 61);
    ASSERT_EQ(chat.m_TextLines.size(), 61u);
    EXPECT_EQ(ObjectNamed(c.w, "Overlay").transform().childCount(), 61);
    for (std::size_t i : {std::size_t{0}, std::size_t{1}, std::size_t{60}}) {
        const Net::CChat::CTextLine& line = chat.m_TextLines[i];
        EXPECT_EQ(line.m_PlayerId, -1);
        EXPECT_FALSE(line.m_Object->activeSelf());
        EXPECT_FLOAT_EQ(line.m_Text->m_Offset.y, 32.0f * static_cast<float>(i) + 10);
    }
}

TEST(ChatOverlay, MessagesPushOlderOnesUpAndOnlyLinesBelowTheLimitShow) {
    // 100 pixels with lines of 32: 4 lines at 0, 32, 64 and 96; the limit is 100 / 2 - 0 = 50.
    Chat c(100, "");
    Net::CChat& chat = c.chat();
    chat.FixedUpdate();
    ASSERT_EQ(chat.m_TextLines.size(), 4u);
    chat.AddChatMessage("A");
    chat.AddChatMessage("BB");
    chat.AddChatMessage("C D");
    // Adding a message only fills the lines; this further step is what switches them on. Lines at
    // 0 and 32 are below the limit of 50, and the one at 64 is not, which leaves 2 visible.
    chat.FixedUpdate();
    EXPECT_EQ(chat.m_TextLines[0].m_Text->DefaultText(), "C D");
    EXPECT_EQ(chat.m_TextLines[1].m_Text->DefaultText(), "BB");
    EXPECT_EQ(chat.m_TextLines[2].m_Text->DefaultText(), "A");
    EXPECT_EQ(chat.m_TextLines[3].m_PlayerId, -1);
    EXPECT_EQ(chat.m_MaxVisibleLines, 2);
    EXPECT_TRUE(chat.m_TextLines[0].m_Object->activeSelf());
    EXPECT_TRUE(chat.m_TextLines[1].m_Object->activeSelf());
    EXPECT_FALSE(chat.m_TextLines[2].m_Object->activeSelf()) << "a message line above the limit stays as it was";
    EXPECT_FALSE(chat.m_TextLines[3].m_Object->activeSelf());
}

TEST(ChatOverlay, NoTextHeightOrLabelLessLinesAreLoggedAndSkipped) {
    {
        // A height of 0 cannot be divided by, so no lines are made, and the message added next has
        // nowhere to go and is logged.
        Chat c(1920, R"(, "m_TextHeight": 0)");
        c.chat().FixedUpdate();
        EXPECT_TRUE(c.chat().m_TextLines.empty());
        c.chat().AddChatMessage("hello");
        c.chat().FixedUpdate();
        EXPECT_TRUE(c.w.log().Contains("m_TextHeight must be above 0"));
        EXPECT_TRUE(c.w.log().Contains("before the lines were made"));
    }
    {
        Chat c(100, "", false);
        c.chat().FixedUpdate();
        c.chat().AddChatMessage("hello");
        c.chat().FixedUpdate();
        EXPECT_EQ(c.chat().m_TextLines[0].m_PlayerId, 0);
        EXPECT_EQ(c.chat().m_MaxVisibleLines, 0);
        EXPECT_TRUE(c.w.log().Contains("without a label"));
    }
    {
        // The division would ask for about 1e12 lines, more than a 32-bit int can hold, so the
        // bound has to apply before such a count is used.
        Chat c(1e9f, R"(, "m_TextHeight": 0.001)");
        c.chat().FixedUpdate();
        EXPECT_EQ(c.chat().m_TextLines.size(), 1000u) << "the line count is bounded";
    }
}

// --- the player spawner
// -----------------------------------------------------------------------------------------------

TEST(PlayerSpawner, SpawnsTheFirstTemplateAtItsPositionUnderTheParent) {
    TestWorld w(RegisterEverySubsystemAndRecorders);
    MakeLoggingShell(w);
    // The template is inactive, so the active avatar checked at the end shows that SpawnPlayer
    // switches on what it creates.
    w.WriteDataFile("templates/Avatar.json", R"({ "objects": [ { "name": "Avatar", "active": false } ] })");
    w.LoadScene(R"({ "objects": [ { "name": "Lobby" }, { "name": "Spawner", "position": [3, 4, 0],
        "components": [ { "type": "Net.CPlayers", "fields": { "m_Parent": { "ref": "Lobby" } } } ] } ] })",
                LoadSceneMode::Additive);
    auto& players = ComponentNamed<Net::CPlayers>(w, "Spawner");
    // There are no player records yet, so this first call must return null instead of reading an
    // empty list.
    EXPECT_EQ(players.SpawnPlayer(Net::CPlayers::_PlayerType::Default), nullptr);
    // Adds a record but spawns nothing: it starts as Observing, with player id -1 and no template.
    players.CreatePlayer(Net::CPlayers::_PlayerType::Default);
    ASSERT_EQ(players.m_PlayerPrefabs.size(), 1u);
    EXPECT_EQ(players.m_PlayerPrefabs[0].m_State, Net::CPlayers::_State::Observing);
    EXPECT_EQ(players.m_PlayerPrefabs[0].m_PlayerId, -1);
    EXPECT_EQ(players.SpawnPlayer(Net::CPlayers::_PlayerType::Default), nullptr)
        << "the created record has no template";
    EXPECT_TRUE(w.log().Contains("needs a first player record with a template"));

    // Supplies the one thing the record lacked, so the next call is the first that can succeed.
    players.m_PlayerPrefabs[0].m_Prefab = &LoadTemplate(w.world(), "Avatar");
    GameObject* avatar = players.SpawnPlayer(Net::CPlayers::_PlayerType::Default);
    ASSERT_NE(avatar, nullptr);
    EXPECT_TRUE(avatar->activeSelf());
    EXPECT_EQ(avatar->transform().parent(), &ObjectNamed(w, "Lobby").transform());
    EXPECT_EQ(avatar->transform().position(), Vector3(3, 4, 0));
    // All three SpawnPlayer calls log this heading, the two that returned null included;
    // CreatePlayer does not.
    EXPECT_EQ(w.log().Count("[ Spawn Player ]"), 3);
}
