// The Java-bridge stand-in: class lookup, recorded calls, scripted answers and the simulated share adapter.

#include "platform/java_bridge.h"
#include "platform/testing/test_world.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

using namespace platform;
using platform::testing::TestWorld;

namespace {

// Counts the regular files at any depth below the folder, leaving directories out. A missing
// folder counts as 0, because the recursive iterator would throw on one.
std::size_t FilesUnder(const std::filesystem::path& folder) {
    std::size_t count = 0;
    if (!std::filesystem::exists(folder)) return 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) ++count;
    return count;
}

TEST(JavaBridgeTest, KnownClassesGiveNamedHandlesAndUnknownOnesNone) {
    TestWorld w;
    EXPECT_EQ(JavaBridge::FindClass("com.nobody.Missing"), nullptr);
    auto share = JavaBridge::FindClass(kShareAdapterClass);
    ASSERT_NE(share, nullptr);
    EXPECT_EQ(share->name(), kShareAdapterClass);

    // The handler answers with its first argument, or with the method name if it got none. So
    // "Ping" without arguments gives "Ping", and "Back" with {7, "x"} gives 7. The name comes as a
    // string_view and is copied into a string for the answer.
    JavaBridge::AddClass("com.test.Echo", [](World&, std::string_view method, const std::vector<JavaValue>& args) {
        return args.empty() ? JavaValue(std::string(method)) : args.front();
    });
    auto echo = JavaBridge::FindClass("com.test.Echo");
    ASSERT_NE(echo, nullptr);
    EXPECT_EQ(echo->CallStatic("Ping"), JavaValue(std::string("Ping")));
    EXPECT_EQ(echo->CallStatic("Back", {7, std::string("x")}), JavaValue(7));
}

TEST(JavaBridgeTest, CallsAreRecordedInOrderAndScriptedAnswersWin) {
    TestWorld w;
    auto share = JavaBridge::FindClass(kShareAdapterClass);
    ASSERT_NE(share, nullptr);
    // A method the adapter does not know answers with an empty value, yet the call is still
    // recorded: it is calls[0] below.
    EXPECT_EQ(share->CallStatic("Unknown", {1}), JavaValue());
    // Without a script this share would answer 1, as it does in the second world below, so the 0
    // can come only from the script.
    JavaBridge::ScriptAnswer(kShareAdapterClass, "Share", 0);
    EXPECT_EQ(share->CallStatic("Share", {std::string("s"), std::string("m"), std::string("l"), std::string()}),
              JavaValue(0));

    const auto& calls = JavaBridge::Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].className, kShareAdapterClass);
    EXPECT_EQ(calls[0].method, "Unknown");
    EXPECT_EQ(calls[0].arguments, std::vector<JavaValue>{1});
    EXPECT_EQ(calls[1].method, "Share");
    EXPECT_EQ(calls[1].arguments.size(), 4u);
    JavaBridge::ClearCalls();
    EXPECT_TRUE(JavaBridge::Calls().empty());

    // The static bridge functions now act on this newer world although w is still alive. The Share
    // answer of 1, not the scripted 0, is what tells the two worlds apart.
    TestWorld other;
    EXPECT_TRUE(JavaBridge::Calls().empty()) << "each world has a bridge of its own";
    EXPECT_EQ(JavaBridge::FindClass(kShareAdapterClass)
                  ->CallStatic("Share", {std::string("s"), std::string("m"), std::string("l"), std::string()}),
              JavaValue(1))
        << "a script of one world does not reach another";
}

TEST(JavaBridgeTest, TheShareAdapterSharesOnlyFilesOfTheDataFolderAndWritesNothing) {
    TestWorld w;
    w.log().capture = true;
    const std::filesystem::path data = w.persistentDataPath();
    // The folder must exist before the next file is written, since an ofstream creates no
    // directories.
    std::filesystem::create_directories(data);
    const std::filesystem::path inside = data / "screenshot.png";
    // The unnamed stream closes at the end of the statement, so the file is complete on disk
    // before it is counted and shared.
    std::ofstream(inside) << "png";
    // This is where the ".." case below leads: a sibling of the data folder. The test does not
    // create it, and the last check shows that the adapter did not either.
    const std::filesystem::path outside = data.parent_path() / "outside_share_test.png";
    const std::size_t before = FilesUnder(data);

    auto share = JavaBridge::FindClass(kShareAdapterClass);
    // Fixes the three texts and varies the image path alone. An answer of 1 means the share was
    // taken, 0 that it was refused.
    auto call = [&](const std::string& image) {
        return share->CallStatic("Share", {std::string("subject"), std::string("message"), std::string("link"), image});
    };
    EXPECT_EQ(call(inside.string()), JavaValue(1));
    EXPECT_EQ(call(""), JavaValue(1)) << "a share without an image";
    EXPECT_EQ(call((data / "missing.png").string()), JavaValue(0));
    // The text of this path begins with the data folder but leaves it through "..", so comparing
    // plain prefixes would let it pass.
    EXPECT_EQ(call((data / ".." / "outside_share_test.png").string()), JavaValue(0));
    EXPECT_EQ(call("/etc/hostname"), JavaValue(0));
    EXPECT_TRUE(w.log().Contains("only files of the data folder"));
    EXPECT_EQ(FilesUnder(data), before);
    EXPECT_FALSE(std::filesystem::exists(outside));
}

// Fetches the current activity anew from the host class, or null if the class is unknown or the
// field holds no object. It uses EXPECT and an explicit return because ASSERT cannot be used in a
// function that returns a value.
std::shared_ptr<JavaObject> Activity() {
    auto host = JavaBridge::FindClass(kHostActivityClass);
    EXPECT_NE(host, nullptr);
    if (!host) return nullptr;
    auto activity = host->GetStatic("currentActivity");
    auto* object = std::get_if<std::shared_ptr<JavaObject>>(&activity);
    return object ? *object : nullptr;
}

// Unwraps an object from an answer and gives null for an empty value or another kind. The shared
// pointer is copied out, so passing the temporary result of a Call is fine.
std::shared_ptr<JavaObject> ObjectOf(const JavaValue& value) {
    auto* object = std::get_if<std::shared_ptr<JavaObject>>(&value);
    return object ? *object : nullptr;
}

TEST(JavaBridgeTest, TheHostActivityHandsOutAVibratorThatRecordsItsCalls) {
    TestWorld w;
    auto activity = Activity();
    ASSERT_NE(activity, nullptr);
    EXPECT_EQ(activity->Call("getPackageName"), JavaValue(std::string(kPackageName)));
    auto vibrator = ObjectOf(activity->Call("getSystemService", {std::string("vibrator")}));
    ASSERT_NE(vibrator, nullptr);
    EXPECT_EQ(vibrator->className(), kVibratorClass);
    EXPECT_EQ(vibrator->Call("hasVibrator"), JavaValue(true));
    // Drops the records of the calls made so far, so that index 0 below is the first vibrate.
    JavaBridge::ClearCalls();
    vibrator->Call("vibrate");
    vibrator->Call("vibrate", {std::int64_t(200)});
    vibrator->Call("vibrate", {std::vector<std::int64_t>{0, 100, 50, 100}, -1});
    vibrator->Call("cancel");
    activity->Dispose();
    // The six records are three vibrates, one cancel, one dispose and the getPackageName that
    // follows. That last call is recorded even though the disposed object answers with an empty
    // value.
    activity->Dispose();
    EXPECT_EQ(activity->Call("getPackageName"), JavaValue()) << "a disposed object answers nothing";

    const auto& calls = JavaBridge::Calls();
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_EQ(calls[0].kind, JavaCallKind::Method);
    EXPECT_TRUE(calls[0].arguments.empty());
    EXPECT_EQ(calls[1].arguments, std::vector<JavaValue>{std::int64_t(200)});
    // The extra parentheses keep the preprocessor from splitting the macro's argument at the
    // commas inside the braces.
    EXPECT_EQ(calls[2].arguments, (std::vector<JavaValue>{std::vector<std::int64_t>{0, 100, 50, 100}, -1}));
    EXPECT_EQ(calls[3].method, "cancel");
    EXPECT_EQ(calls[4].kind, JavaCallKind::Dispose) << "one dispose is recorded, the second does nothing";
    EXPECT_EQ(calls[5].method, "getPackageName");

    // Without a vibrator the service itself is missing: the answer is an empty value, as for the
    // unknown "camera", not an object whose hasVibrator is false.
    JavaBridge::SetHasVibrator(false);
    EXPECT_EQ(Activity()->Call("getSystemService", {std::string("vibrator")}), JavaValue());
    EXPECT_EQ(Activity()->Call("getSystemService", {std::string("camera")}), JavaValue());
}

TEST(JavaBridgeTest, SharedPreferencesKeepTheirKindsAndLastAcrossARestart) {
    // Held by pointer so that this world can end in the middle of the test, after the second one
    // has been built from it.
    auto first = std::make_unique<TestWorld>();
    const std::string name = JavaBridge::DefaultPreferencesFile();
    {
        auto prefs = ObjectOf(Activity()->Call("getSharedPreferences", {name, 0}));
        ASSERT_NE(prefs, nullptr);
        auto editor = ObjectOf(prefs->Call("edit"));
        ASSERT_NE(editor, nullptr);
        editor->Call("putInt", {std::string("IABTCF_gdprApplies"), 1});
        // The characters <, & and > have a meaning in XML, the format of the preference files, so
        // they must survive being written and read back.
        editor->Call("putString", {std::string("IABTCF_PurposeConsents"), std::string("1011 <&>")});
        editor->Call("putFloat", {std::string("f"), 0.25f});
        editor->Call("putBoolean", {std::string("b"), true});
        // 2 to the 40th does not fit in 32 bits. Cut to an int it would be 0, which is also the
        // fallback used below, and the check would fail.
        editor->Call("putLong", {std::string("l"), std::int64_t(1) << 40});
        EXPECT_EQ(prefs->Call("getInt", {std::string("IABTCF_gdprApplies"), -1}), JavaValue(-1))
            << "edits apply on commit";
        EXPECT_EQ(editor->Call("commit"), JavaValue(true));
        EXPECT_EQ(prefs->Call("getInt", {std::string("IABTCF_gdprApplies"), -1}), JavaValue(1));
    }
    // Writes to a second file directly, without an editor or commit. The contains check in the
    // second world shows that it lasted too.
    JavaBridge::PutPreference("com.google.android.gms.ads.mediation", "gad_has_consent_for_cookies", 0);

    // Stands for the restart. The new world takes over from the first, so it must be built before
    // the first is destroyed.
    TestWorld second({}, *first);
    first.reset();
    auto prefs = ObjectOf(Activity()->Call("getSharedPreferences", {name, 0}));
    ASSERT_NE(prefs, nullptr);
    // One typed read with its fallback. In the first five rows the fallback differs from the
    // stored value, so a lost entry shows; the last two expect the fallback itself.
    struct Case {
        const char* method;
        const char* key;
        JavaValue fallback;
        JavaValue expected;
    };
    const Case cases[] = {
        {"getInt", "IABTCF_gdprApplies", -1, 1},
        {"getString", "IABTCF_PurposeConsents", std::string(), std::string("1011 <&>")},
        {"getFloat", "f", 0.0f, 0.25f},
        {"getBoolean", "b", false, true},
        {"getLong", "l", std::int64_t(0), std::int64_t(1) << 40},
        {"getInt", "missing", -1, -1},
        {"getString", "IABTCF_gdprApplies", std::string("AA"), std::string("AA")}, // another kind: the default
    };
    for (const Case& c : cases)
        EXPECT_EQ(prefs->Call(c.method, {std::string(c.key), c.fallback}), c.expected) << c.method << " " << c.key;
    EXPECT_EQ(JavaBridge::GetPreference(name, "IABTCF_gdprApplies"), JavaValue(1));

    auto mediation = ObjectOf(
        Activity()->Call("getSharedPreferences", {std::string("com.google.android.gms.ads.mediation"), 0}));
    ASSERT_NE(mediation, nullptr);
    EXPECT_EQ(mediation->Call("contains", {std::string("gad_has_consent_for_cookies")}), JavaValue(true));
    auto editor = ObjectOf(mediation->Call("edit"));
    editor->Call("remove", {std::string("gad_has_consent_for_cookies")});
    editor->Call("commit");
    EXPECT_EQ(mediation->Call("contains", {std::string("gad_has_consent_for_cookies")}), JavaValue(false));
}

TEST(JavaBridgeTest, PreferenceNamesThatAreNoPlainFileNameAndBrokenFilesAreRefused) {
    TestWorld w;
    w.log().capture = true;
    // An empty name, a parent folder and both kinds of path separator would not name a file
    // directly inside the preferences folder.
    for (const char* bad : {"", "..", "a/b", "..\\x"})
        EXPECT_EQ(Activity()->Call("getSharedPreferences", {std::string(bad), 0}), JavaValue()) << bad;
    EXPECT_TRUE(w.log().Contains("no preferences file may be named"));

    const std::filesystem::path folder = w.persistentDataPath() / "shared_prefs";
    std::filesystem::create_directories(folder);
    // One bad entry does not cost the others: "x" is no int and is skipped, while the string after
    // it still reads. The torn file breaks off inside a tag and gives nothing at all.
    std::ofstream(folder / "broken.xml") << "<map><int name=\"a\" value=\"x\"/><string name=\"s\">ok</string></map>";
    std::ofstream(folder / "torn.xml") << "<map><int name=";
    EXPECT_EQ(JavaBridge::GetPreference("broken", "a"), JavaValue()) << "an entry that does not read is skipped";
    EXPECT_EQ(JavaBridge::GetPreference("broken", "s"), JavaValue(std::string("ok")));
    EXPECT_EQ(JavaBridge::GetPreference("torn", "a"), JavaValue());
    EXPECT_TRUE(w.log().Contains("the preferences start empty"));
}

} // namespace
