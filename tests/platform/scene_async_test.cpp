// Asynchronous scene loads: the work spread over the following frames, activation when done, and refusals.

#include "platform/scene.h"
#include "platform/testing/test_world.h"

#include <gtest/gtest.h>

#include <string>

using namespace platform;
using platform::testing::TestWorld;

namespace {

/// Counts its creation and enable handlers.
class Arrival : public Behaviour {
public:
    int awakes = 0;
    int enables = 0;
    void Awake() override { ++awakes; }
    void OnEnable() override { ++enables; }
};

// The name has to match the "type" text in the scenes below, or the good scene would be refused as
// well.
void RegisterArrival(TypeRegistry& reg) {
    reg.type<Arrival>("Test.Arrival");
}

// Holds a component and a child, so a test can check that handlers ran and that the nesting was
// kept.
const std::string kGoodScene =
    R"({ "objects": [ { "name": "Loaded", "components": [ { "type": "Test.Arrival" } ],
                        "children": [ { "name": "Child" } ] } ] })";

TEST(SceneAsyncTest, ReadsThenBuildsOverTheNextFramesAndAddsToWhatIsLoaded) {
    TestWorld w(RegisterArrival);
    w.WriteDataFile("scenes/extra.json", kGoodScene);
    w.LoadScene(R"({ "objects": [ { "name": "Resident" } ] })");

    // The name is looked up in the scenes folder and may leave out ".json"; the next test gives
    // the extension and reaches the same file.
    auto load = LoadSceneAsync(w.world(), "extra");
    EXPECT_FALSE(load->isDone());
    EXPECT_EQ(load->progress(), 0.0f);

    w.RunFrames(1);
    // The first frame covers the reading only: progress stands at half and no object can be found
    // yet. The second frame builds and activates.
    EXPECT_FALSE(load->isDone());
    EXPECT_EQ(load->progress(), 0.5f);
    EXPECT_EQ(w.world().Find("Loaded"), nullptr);

    w.RunFrames(1);
    ASSERT_TRUE(load->isDone());
    EXPECT_TRUE(load->succeeded());
    EXPECT_EQ(load->progress(), 1.0f);
    EXPECT_TRUE(load->errors().empty());
    GameObject* loaded = w.world().Find("Loaded");
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->activeInHierarchy());
    EXPECT_NE(w.world().Find("Loaded/Child"), nullptr);
    Arrival* arrival = loaded->GetComponent<Arrival>();
    ASSERT_NE(arrival, nullptr);
    // Exactly one call of each handler shows that the finished tree was activated once, not once
    // while building and again at the end.
    EXPECT_EQ(arrival->awakes, 1);
    EXPECT_EQ(arrival->enables, 1);
    EXPECT_NE(w.world().Find("Resident"), nullptr) << "an additive load keeps the scenes already loaded";

    w.RunFrames(3);
    EXPECT_EQ(w.world().FindObjectsOfType<Arrival>().size(), 1u) << "the scene is built once";
}

TEST(SceneAsyncTest, SingleModeReplacesTheLoadedScenes) {
    TestWorld w(RegisterArrival);
    w.WriteDataFile("scenes/extra.json", kGoodScene);
    w.LoadScene(R"({ "objects": [ { "name": "Resident" } ] })");
    auto load = LoadSceneAsync(w.world(), "extra.json", LoadSceneMode::Single);
    w.RunFrames(2);
    ASSERT_TRUE(load->succeeded());
    EXPECT_EQ(w.world().Find("Resident"), nullptr);
    EXPECT_NE(w.world().Find("Loaded"), nullptr);
}

TEST(SceneAsyncTest, AFaultySceneIsRefusedWholeAndReportedWithItsFile) {
    struct Case {
        const char* what;
        const char* text;
    };
    // Each text names the sound object "Half" before its fault, so a loader that built as it read
    // would leave it behind for the checks below to find. In the last case "Half" also carries an
    // Arrival, which would be found by type.
    const Case cases[] = {
        {"unknown type", R"({ "objects": [ { "name": "Half", "children": [ { "name": "Bad",
             "components": [ { "type": "Test.Nothing" } ] } ] } ] })"},
        {"syntax", R"({ "objects": [ { "name": "Half" )"},
        {"bad reference", R"({ "objects": [ { "name": "Half", "components": [ { "type": "Test.Arrival" } ] },
             { "name": "Other", "children": [ { "template": "NoSuchTemplate" } ] } ] })"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestWorld w(RegisterArrival);
        w.log().capture = true;
        w.WriteDataFile("scenes/broken.json", c.text);
        auto load = LoadSceneAsync(w.world(), "broken");
        // One frame more than a good load needs, so a late build of the refused scene would show
        // too.
        w.RunFrames(3);
        ASSERT_TRUE(load->isDone());
        EXPECT_FALSE(load->succeeded());
        ASSERT_FALSE(load->errors().empty());
        EXPECT_NE(load->errors().front().find("broken.json"), std::string::npos) << load->errors().front();
        EXPECT_EQ(w.world().Find("Half"), nullptr);
        EXPECT_TRUE(w.world().FindObjectsOfType<Arrival>(true).empty());
        EXPECT_TRUE(w.log().Contains("broken.json"));
    }
}

TEST(SceneAsyncTest, NamesOutsideTheScenesFolderAndMissingFilesAreRefused) {
    // "sub/../../escape" steps into sub, back out, and then out of the scenes folder, so it leads
    // to the same place as "../escape". The name "missing" stays inside the folder but has no
    // file.
    for (const char* name : {"", "../escape", "/etc/passwd", "sub/../../escape", "missing"}) {
        SCOPED_TRACE(name);
        TestWorld w(RegisterArrival);
        w.log().capture = true;
        // A loadable scene lies just outside the scenes folder, so the escaping names point at a
        // real file. They must fail because of where they lead, not because nothing is there.
        w.WriteDataFile("escape.json", kGoodScene);
        auto load = LoadSceneAsync(w.world(), name);
        EXPECT_FALSE(load->isDone()) << "a refusal is reported on the next frame, like any other";
        // One frame is enough here, since a refused name never gets as far as the building frame.
        w.RunFrames(1);
        ASSERT_TRUE(load->isDone());
        EXPECT_FALSE(load->succeeded());
        EXPECT_FALSE(load->errors().empty());
        EXPECT_EQ(w.world().Find("Loaded"), nullptr);
    }
}

} // namespace
