// The preference registry: the load on the first fixed step, what a second start reads back, key matching, the
// reset-on-load entries and the store helpers that message lists reach by name.

#include "foundation/app/game.h"
#include "foundation/register.h"
#include "foundation/storage/meta_data.h"
#include "platform/engine.h"
#include "platform/device/preferences_internal.h"
#include "platform/testing/test_world.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>

using namespace platform;
using platform::testing::TestWorld;

namespace {

/// Receives the registry's loaded messages.
class LoadedProbe : public Behaviour {
public:
    // Counts the calls, so that a test can tell a load that ran once from one that was repeated or
    // never finished.
    int calls = 0;
    bool sawLoadedFlag = false;
    // Samples the registry's flag at the moment of the call. This is how a test learns that the
    // flag is set before the messages go out, which it could not see afterwards.
    void Loaded() {
        ++calls;
        CMetaData* registry = CMetaData::Instance();
        sawLoadedFlag = registry && registry->IsDataLoaded();
    }
};

// The names must match the `type` and `m_Methods` strings in the scenes below, since the messages
// find the probe through them.
void RegisterTestTypes(TypeRegistry& reg) {
    RegisterFoundationTypes(reg);
    reg.type<LoadedProbe>("Test.LoadedProbe").method<&LoadedProbe::Loaded>("Loaded");
}

/// A scene with a shell that logs category General, a probe, and the object "Registry" with a CMetaData of these
/// fields (JSON members without the braces).
std::string RegistryScene(const std::string& fields) {
    // The fields are pasted in unescaped. The shell lets General through and keeps the panel off,
    // so the load's lines can be checked in the captured log.
    return R"json({ "objects": [
      { "name": "Shell", "components": [ { "type": "Game", "fields": {
          "m_LogSettings": { "m_OnScreen": false, "m_LogTypes": 1 } } } ] },
      { "name": "Probe", "components": [ { "type": "Test.LoadedProbe" } ] },
      { "name": "Registry", "components": [ { "type": "CMetaData", "fields": { )json" +
           fields + R"json( } } ] } ] })json";
}

/// Two groups of every kind of entry, logged as they load, with a loaded message to the probe.
const std::string kSettingsScene = RegistryScene(R"json(
    "m_LogDataOnLoad": true,
    "m_Groups": [
      { "m_Name": "Settings", "m_Data": [
          { "m_Type": "_Int", "m_ValueLabel": "gameplayedcounter", "m_Value": "5" },
          { "m_ValueLabel": "themeName", "m_Value": "classic" },
          { "m_Type": "_Date", "m_ValueLabel": "lastDateLoaded", "m_Value": "01/01/2026" },
          { "m_ValueLabel": "designerOnly", "m_Value": "kept", "m_IsPlayerPref": false } ] },
      { "m_Name": "Scores", "m_Data": [
          { "m_Type": "_Int", "m_ValueLabel": "highestScore", "m_Value": "0" } ] } ],
    "m_OnDataLoadedMessages": [
      { "m_Script": { "ref": "Probe", "component": "Test.LoadedProbe" }, "m_Methods": ["Loaded"] } ])json");

// Throws when the object or component is missing, so a mistake in a scene ends the test with a
// message instead of a null access. The reference is good while that world's scene is loaded.
CMetaData& Registry(TestWorld& w) {
    GameObject* go = w.world().Find("Registry");
    CMetaData* registry = go ? go->GetComponent<CMetaData>() : nullptr;
    if (!registry) throw std::logic_error("the scene has no registry");
    return *registry;
}

// Works like `Registry`: a scene without the probe is a mistake in the test itself and is reported
// as an exception.
LoadedProbe& Probe(TestWorld& w) {
    GameObject* go = w.world().Find("Probe");
    LoadedProbe* probe = go ? go->GetComponent<LoadedProbe>() : nullptr;
    if (!probe) throw std::logic_error("the scene has no probe");
    return *probe;
}

// The store that the engine of this particular world uses, which matters in tests that keep two
// worlds.
PreferenceStore& Store(TestWorld& w) {
    return w.engine().preferences();
}

/// The change counter of the preference file (bytes 24 to 27 of an SQLite file, big-endian). The store keeps a
/// rollback journal, so each save that writes something adds one: the difference counts the saves.
std::uint32_t SavesSoFar(TestWorld& w) {
    Store(w); // the file exists once the store is open
    std::ifstream file(w.persistentDataPath() / "preferences.db", std::ios::binary);
    // Just the first 28 bytes are needed, as the counter ends at byte 27. A shorter file sets the
    // fail bit and is reported, so that zeros are not taken for a count.
    unsigned char header[28] = {};
    file.read(reinterpret_cast<char*>(header), sizeof header);
    if (!file) throw std::runtime_error("no preference file");
    // The first byte is the most significant: 0, 0, 1, 2 gives 258. The casts come before the
    // shifts so that the top byte is shifted as an unsigned value.
    return std::uint32_t(header[24]) << 24 | std::uint32_t(header[25]) << 16 | std::uint32_t(header[26]) << 8 |
           std::uint32_t(header[27]);
}

/// The values the preference file itself holds, read by a second store on it.
std::unique_ptr<PreferenceStore> FileContents(TestWorld& w) {
    // A separate store sees what has been saved, not the changes still waiting in the world's own
    // store. Any line it logs while opening fails the test.
    return PreferenceStore::Open(w.persistentDataPath() / "preferences.db",
                                 [](const std::string& line) { ADD_FAILURE() << line; });
}

// The identifier is that of the current world, so with two worlds alive this gives the name for
// the newer one.
std::string DefaultPlayerName() {
    return "Player_" + SystemInfo::deviceUniqueIdentifier().substr(0, 6);
}

// Frames are 1/60 s and fixed steps 0.02 s: the first fixed step falls in the second frame.
constexpr int kFramesToLoad = 3;

} // namespace

// --- the first start ------------------------------------------------------------------------------------------------

TEST(MetaDataLoad, FirstStartCreatesEveryBackedEntryAndSavesOnce) {
    TestWorld w(RegisterTestTypes);
    w.LoadScene(kSettingsScene);
    CMetaData& registry = Registry(w);
    // The first frame runs the start handlers (the shell saves its own key there) but no fixed step yet.
    w.RunFrames(1);
    EXPECT_FALSE(registry.IsDataLoaded());
    EXPECT_EQ(registry.GUID(), "");
    // Taken after the first frame, so that the shell's own save is not counted as part of the
    // load.
    const std::uint32_t before = SavesSoFar(w);

    // Brings the total to three frames, 0.05 s, which is past the first fixed step at 0.02 s.
    w.RunFrames(kFramesToLoad - 1);
    EXPECT_EQ(CMetaData::Instance(), &registry);
    EXPECT_TRUE(registry.IsDataLoaded());
    EXPECT_EQ(registry.GUID(), "0x0");
    EXPECT_EQ(SavesSoFar(w) - before, 1u) << "one save for the whole load";
    EXPECT_FALSE(Store(w).HasUnsavedChanges());

    PreferenceStore& store = Store(w);
    // The fallback of -1 differs from the values expected below, so a missing key cannot pass for
    // a stored 0 or 5.
    EXPECT_EQ(store.GetInt("gameplayedcounter", -1), 5);
    EXPECT_EQ(store.GetFloat("gameplayedcounter", -1), 5.0f) << "an _Int entry is created as an integer, not a text";
    EXPECT_EQ(store.GetString("themeName"), "classic");
    EXPECT_EQ(store.GetInt("highestScore", -1), 0);
    EXPECT_FALSE(store.HasKey("lastDateLoaded")) << "a _Date entry is never created";
    EXPECT_FALSE(store.HasKey("designerOnly")) << "an entry not backed by the store is not written";
    EXPECT_EQ(registry.GetUserDataKeyValue("designerOnly"), "kept");
    EXPECT_EQ(registry.GetUserDataKeyValue("lastDateLoaded"), "01/01/2026");

    // The player's default name: appended to group 0 only, from the per-install identifier.
    const std::string id = SystemInfo::deviceUniqueIdentifier();
    ASSERT_EQ(id.size(), 32u);
    const std::string name = "Player_" + id.substr(0, 6);
    // The four designed entries plus the added name.
    ASSERT_EQ(registry.m_Groups.at(0).m_Data.size(), 5u);
    const CMetaData::CUserData& added = registry.m_Groups[0].m_Data.back();
    EXPECT_EQ(added.m_ValueLabel, "playernameValue");
    EXPECT_EQ(added.m_Value, name);
    EXPECT_EQ(added.m_Type, CMetaData::_Type::_String);
    EXPECT_TRUE(added.m_IsPlayerPref);
    EXPECT_EQ(registry.m_Groups.at(1).m_Data.size(), 1u);
    EXPECT_EQ(store.GetString("playernameValue"), name);

    EXPECT_TRUE(w.log().Contains("[ Stashel: Create Key gameplayedcounter - 5 ]"));
    EXPECT_TRUE(w.log().Contains("[ Stashel: Create Key playernameValue - " + name + " ]"));
    // A date entry is logged as created although it is not stored; the log line alone does not
    // prove a write.
    EXPECT_TRUE(w.log().Contains("[ Stashel: Create Key lastDateLoaded - 01/01/2026 ]"));
    EXPECT_FALSE(w.log().Contains("designerOnly"));

    // The loaded messages ran once, after the flag was set; later steps load nothing more.
    EXPECT_EQ(Probe(w).calls, 1);
    EXPECT_TRUE(Probe(w).sawLoadedFlag);
    const std::uint32_t loaded = SavesSoFar(w);
    // Half a second covers many further fixed steps, any of which would show up as a second call,
    // another save or a sixth entry if the load ran again.
    w.RunFrames(30);
    EXPECT_EQ(Probe(w).calls, 1);
    EXPECT_EQ(SavesSoFar(w), loaded);
    EXPECT_EQ(registry.m_Groups[0].m_Data.size(), 5u);
}

TEST(MetaDataLoad, ARegistryWithoutGroupsOnlySavesAndReportsLoaded) {
    TestWorld w(RegisterTestTypes);
    w.LoadScene(RegistryScene(R"json("m_OnDataLoadedMessages": [
        { "m_Script": { "ref": "Probe", "component": "Test.LoadedProbe" }, "m_Methods": ["Loaded"] } ])json"));
    // A change left waiting on purpose. With no groups the registry has nothing of its own to
    // write, so this is what shows that the load still saves.
    Store(w).SetString("pending", "x");
    w.RunFrames(kFramesToLoad);
    EXPECT_TRUE(Registry(w).IsDataLoaded());
    EXPECT_EQ(Probe(w).calls, 1);
    EXPECT_FALSE(Store(w).HasKey("playernameValue")) << "no group to add the default name to";
    EXPECT_FALSE(Store(w).HasUnsavedChanges());
}

// The text "ten" cannot become an integer, and the failure leaves the load midway: the entry after
// it is not created, the flag stays false and no message goes out.
TEST(MetaDataLoad, ANonNumericIntegerToCreateEndsTheLoadForGood) {
    TestWorld w(RegisterTestTypes);
    w.LoadScene(RegistryScene(R"json(
        "m_Groups": [ { "m_Name": "Settings", "m_Data": [
            { "m_Type": "_Int", "m_ValueLabel": "coins", "m_Value": "ten" },
            { "m_ValueLabel": "after", "m_Value": "never" } ] } ],
        "m_OnDataLoadedMessages": [
            { "m_Script": { "ref": "Probe", "component": "Test.LoadedProbe" }, "m_Methods": ["Loaded"] } ])json"));
    w.RunFrames(30);
    CMetaData& registry = Registry(w);
    EXPECT_FALSE(registry.IsDataLoaded());
    EXPECT_EQ(Probe(w).calls, 0);
    EXPECT_FALSE(Store(w).HasKey("after"));
    EXPECT_EQ(w.log().Count("Registry: CMetaData: FixedUpdate"), 1)
        << "the fault is reported once and the load not retried";
    // Two designed entries plus the default name, which was appended before the faulty entry was
    // reached. A retry on later steps would have added more.
    EXPECT_EQ(registry.m_Groups[0].m_Data.size(), 3u) << "one default name, not one per step";
}

TEST(MetaDataLoad, EachStartedRegistryBecomesTheInstance) {
    TestWorld w(RegisterTestTypes);
    w.LoadScene(kSettingsScene);
    w.RunFrames(1);
    EXPECT_EQ(CMetaData::Instance(), &Registry(w));
    // Added while the first registry is still alive and registered. The frame that follows runs
    // its start handler, and the later one wins.
    auto* later = w.Create("Later")->AddComponent<CMetaData>();
    w.RunFrames(1);
    EXPECT_EQ(CMetaData::Instance(), later);
}

// --- a second start on the same data --------------------------------------------------------------------------------

TEST(MetaDataRestart, ASecondStartReadsBackEveryEntryAndThePlayersName) {
    // Held by pointer so that the first run can be ended and released midway, once the second
    // world has taken over its data.
    auto first = std::make_unique<TestWorld>(RegisterTestTypes);
    first->LoadScene(kSettingsScene);
    first->RunFrames(kFramesToLoad);
    const std::string id = SystemInfo::deviceUniqueIdentifier();
    {
        CMetaData& registry = Registry(*first);
        // The spelling differs from the entry's own label. The value must still end up under the
        // label's spelling, or the second start would not find it.
        registry.SetUserDataKeyValue("PLAYERNAMEVALUE", "Alice", false); // the player renames themselves
        registry.SetUserDataKeyValue("themename", "neon", false);
        // Integer entries written the way the game writes them: as decimal text.
        registry.SetUserDataKeyValue("highestScore", "250", false);
        // Raises the stored 5 to 6 and leaves the entry in memory at 5. The second start below
        // then reads 6.
        registry.IncrementKey("gameplayedcounter");
        EXPECT_FALSE(Store(*first).HasUnsavedChanges()) << "backed entries are saved whatever `save` says";
        EXPECT_EQ(registry.GetUserDataKeyValue("gameplayedcounter"), "5") << "IncrementKey works on the store only";
    }
    // Ends the first run before another world opens the same data, as closing and restarting the
    // game would.
    first->engine().Shutdown();

    // This constructor continues on the first world's data, so the first world must still exist
    // here and is released just afterwards.
    TestWorld second(RegisterTestTypes, *first);
    first.reset();
    second.LoadScene(kSettingsScene);
    second.RunFrames(kFramesToLoad);
    CMetaData& registry = Registry(second);
    ASSERT_TRUE(registry.IsDataLoaded());
    EXPECT_EQ(SystemInfo::deviceUniqueIdentifier(), id) << "the same install keeps its identifier";
    EXPECT_EQ(registry.GetUserDataKeyValue("playernameValue"), "Alice");
    EXPECT_EQ(registry.GetUserDataKeyValue("PlayerNameValue"), "Alice");
    EXPECT_EQ(registry.GetUserDataKeyValue("themeName"), "neon");
    EXPECT_EQ(registry.GetUserDataKeyValue("highestScore"), "250");
    EXPECT_EQ(registry.GetUserDataKeyValue("gameplayedcounter"), "6");
    EXPECT_EQ(registry.GetUserDataKeyValue("lastDateLoaded"), "01/01/2026") << "a _Date entry keeps its value";
    // A key found in the store is logged without "Create Key", which tells the read branch from
    // the create branch.
    EXPECT_TRUE(second.log().Contains("[ Stashel: playernameValue - Alice ]"));
    EXPECT_TRUE(second.log().Contains("[ Stashel: gameplayedcounter - 6 ]"));
    EXPECT_FALSE(second.log().Contains("Create Key gameplayedcounter"));
    EXPECT_TRUE(second.log().Contains("[ Stashel: Create Key lastDateLoaded - 01/01/2026 ]"))
        << "a _Date entry is never stored, so every start takes the create branch";

    // A count kept as text goes on counting, and UpdateData reads it as the integer it is.
    registry.IncrementKey("gameplayedcounter");
    // IncrementKey changed just the store, to 7. UpdateData is what brings that value into the
    // entry.
    registry.UpdateData();
    EXPECT_EQ(registry.GetUserDataKeyValue("gameplayedcounter"), "7");
}

// Each start reads what the previous one left and adds one: the three starts see 0, 1 and 2. The
// designed value 0 must not overwrite the stored count.
TEST(MetaDataRestart, IncrementKeyOnAnIntegerEntrySurvivesEachRestart) {
    const std::string scene = RegistryScene(R"json("m_Groups": [ { "m_Name": "Stats", "m_Data": [
        { "m_Type": "_Int", "m_ValueLabel": "concurrentGames", "m_Value": "0" } ] } ])json");
    auto world = std::make_unique<TestWorld>(RegisterTestTypes);
    for (int start = 1; start <= 3; ++start) {
        world->LoadScene(scene);
        world->RunFrames(kFramesToLoad);
        EXPECT_EQ(Registry(*world).GetUserDataKeyValue("concurrentGames"), std::to_string(start - 1));
        Registry(*world).IncrementKey("concurrentGames");
        world->engine().Shutdown();
        // The next world is built from the old one, which has to stay alive until then. The move
        // below then releases it.
        auto next = std::make_unique<TestWorld>(RegisterTestTypes, *world);
        world = std::move(next);
    }
}

TEST(MetaDataRestart, TheDefaultNameComesFromEachInstallsOwnIdentifier) {
    TestWorld a(RegisterTestTypes);
    a.LoadScene(kSettingsScene);
    a.RunFrames(kFramesToLoad);
    const std::string nameA = Registry(a).GetUserDataKeyValue("playernameValue");
    // Read from the folder of `a` itself, so the expected name does not depend on which world
    // SystemInfo answers for.
    std::ifstream idFile(a.persistentDataPath() / "deviceid");
    std::string storedId;
    std::getline(idFile, storedId);
    EXPECT_EQ(nameA, "Player_" + storedId.substr(0, 6)) << "the identifier kept in the install's data folder";

    // Both worlds are alive from here on, each with its own data folder, and the static identifier
    // now answers for `b`.
    TestWorld b(RegisterTestTypes);
    b.LoadScene(kSettingsScene);
    b.RunFrames(kFramesToLoad);
    EXPECT_EQ(Registry(b).GetUserDataKeyValue("playernameValue"), DefaultPlayerName());
    EXPECT_NE(Registry(b).GetUserDataKeyValue("playernameValue"), nameA) << "another install, another name";
}

TEST(MetaDataRestart, AResetEntryLoadsItsValueThenStoresZero) {
    const std::string scene = RegistryScene(R"json("m_Groups": [ { "m_Name": "Help", "m_Data": [
        { "m_ValueLabel": "helpShown", "m_Value": "1", "m_ResetOnLoad": true },
        { "m_Type": "_Int", "m_ValueLabel": "tips", "m_Value": "3", "m_ResetOnLoad": true } ] } ])json");
    auto first = std::make_unique<TestWorld>(RegisterTestTypes);
    first->LoadScene(scene);
    first->RunFrames(kFramesToLoad);
    EXPECT_EQ(Registry(*first).GetUserDataKeyValue("helpShown"), "1");
    // The entry in memory keeps the loaded "1" while the store already holds "0". The run can act
    // on the old value, and the next start finds the reset one.
    EXPECT_EQ(Store(*first).GetString("helpShown"), "0");
    EXPECT_EQ(Store(*first).GetString("tips"), "0");
    EXPECT_FALSE(Store(*first).HasUnsavedChanges()) << "the reset is part of the one save";
    // Stands for a change made during the run, after the reset. The second start therefore loads 7
    // and resets the store to 0 again, while `tips` loads the 0 left by the first reset.
    Store(*first).SetString("helpShown", "7");
    first->engine().Shutdown();

    TestWorld second(RegisterTestTypes, *first);
    first.reset();
    second.LoadScene(scene);
    second.RunFrames(kFramesToLoad);
    EXPECT_EQ(Registry(second).GetUserDataKeyValue("helpShown"), "7") << "this run keeps the old value in memory";
    EXPECT_EQ(Registry(second).GetUserDataKeyValue("tips"), "0");
    EXPECT_EQ(Store(second).GetString("helpShown"), "0");
}

// --- finding entries ------------------------------------------------------------------------------------------------

TEST(MetaDataKeys, MatchIgnoringCaseButNeverByPrefixAndSetEveryGroupThatHoldsTheKey) {
    TestWorld w(RegisterTestTypes);
    w.LoadScene(RegistryScene(R"json("m_Groups": [
        { "m_Name": "A", "m_Data": [ { "m_ValueLabel": "level", "m_Value": "a" },
                                     { "m_ValueLabel": "levels", "m_Value": "b" },
                                     { "m_ValueLabel": "LEVEL", "m_Value": "second in A" } ] },
        { "m_Name": "B", "m_Data": [ { "m_ValueLabel": "other", "m_Value": "o" } ] },
        { "m_Name": "C", "m_Data": [ { "m_ValueLabel": "Level", "m_Value": "c" },
                                     { "m_ValueLabel": "memo", "m_Value": "m", "m_IsPlayerPref": false } ] } ])json"));
    w.RunFrames(kFramesToLoad);
    CMetaData& registry = Registry(w);

    // Both "level" and "LEVEL" of group A and "Level" of group C match. The first in order is the
    // answer.
    EXPECT_EQ(registry.GetUserDataKeyValue("LEVEL"), "a") << "group 0 first";
    EXPECT_EQ(registry.GetUserDataKeyValue("Levels"), "b");
    EXPECT_EQ(registry.GetUserDataKeyValue("leve"), "");
    EXPECT_EQ(registry.GetUserDataKeyValue("levelsx"), "");
    EXPECT_EQ(registry.GetUserDataKeyValue(""), "");

    const std::uint32_t before = SavesSoFar(w);
    // Groups A and C hold the key and B does not, hence two saves. The third spelling, used in the
    // call, must not become a key of its own.
    registry.SetUserDataKeyValue("lEvEl", "z", false);
    EXPECT_EQ(SavesSoFar(w) - before, 2u) << "saved once per group that holds the key";
    EXPECT_EQ(registry.m_Groups[0].m_Data[0].m_Value, "z");
    EXPECT_EQ(registry.m_Groups[0].m_Data[1].m_Value, "b");
    EXPECT_EQ(registry.m_Groups[0].m_Data[2].m_Value, "second in A") << "the first match of a group only";
    EXPECT_EQ(registry.m_Groups[2].m_Data[0].m_Value, "z");
    // Stored under each entry's own key; the store itself is case-sensitive.
    EXPECT_EQ(Store(w).GetString("level"), "z");
    EXPECT_EQ(Store(w).GetString("Level"), "z");
    EXPECT_FALSE(Store(w).HasKey("lEvEl"));

    const std::uint32_t set = SavesSoFar(w);
    // A prefix of an existing key finds no entry, and asking for a save does not change that.
    registry.SetUserDataKeyValue("lev", "no", true);
    registry.SetUserDataKeyValue("MEMO", "in memory", true);
    EXPECT_EQ(SavesSoFar(w), set) << "an unknown key or an entry without backing touches nothing in the store";
    EXPECT_EQ(registry.GetUserDataKeyValue("memo"), "in memory");
    EXPECT_FALSE(Store(w).HasKey("memo"));
}

TEST(MetaDataKeys, GroupsAreFoundByExactNameAndEntriesAddedOrReloadedFromTheStore) {
    TestWorld w(RegisterTestTypes);
    w.LoadScene(RegistryScene(R"json("m_Groups": [ { "m_Name": "Settings", "m_Data": [
        { "m_Type": "_Int", "m_ValueLabel": "coins", "m_Value": "4" },
        { "m_ValueLabel": "memo", "m_Value": "designer", "m_IsPlayerPref": false } ] } ])json"));
    w.RunFrames(kFramesToLoad);
    CMetaData& registry = Registry(w);
    EXPECT_EQ(registry.FindGroup("Settings"), &registry.m_Groups[0]);
    EXPECT_EQ(registry.FindGroup("settings"), nullptr);

    // Put in the store before AddData, so that one call meets an existing value and the next, for
    // "fresh", has to store its default.
    Store(w).SetString("known", "stored");
    registry.AddData("Settings", "known", "default");
    registry.AddData("Settings", "fresh", "default");
    registry.AddData("settings", "nowhere", "default");
    // Appends a second entry labelled "coins", filled from the store. The calls with a wrong group
    // name add nothing and do not fail.
    registry.GetData("Settings", "coins");
    registry.GetData("Nope", "coins");
    const auto& data = registry.m_Groups[0].m_Data;
    // Two designed entries, the default player name at index 2, then "known", "fresh" and the
    // reloaded "coins".
    ASSERT_EQ(data.size(), 6u);
    EXPECT_EQ(data[3].m_ValueLabel, "known");
    EXPECT_EQ(data[3].m_Value, "stored");
    EXPECT_EQ(data[4].m_Value, "default");
    EXPECT_EQ(data[5].m_ValueLabel, "coins");
    EXPECT_EQ(data[5].m_Value, "4");
    EXPECT_EQ(Store(w).GetString("fresh"), "default");
    EXPECT_FALSE(Store(w).HasUnsavedChanges());
    EXPECT_FALSE(Store(w).HasKey("nowhere"));

    Store(w).SetString("coins", "9");
    Store(w).SetString("playernameValue", "Bob");
    // Refreshes the entries whose keys are in the store and keeps the others. Reload further down
    // also reads keys that are absent, so the unbacked "memo" loses its designed text and becomes
    // empty.
    registry.UpdateData();
    EXPECT_EQ(registry.GetUserDataKeyValue("coins"), "9");
    EXPECT_EQ(registry.GetUserDataKeyValue("memo"), "designer") << "not stored: left alone";
    registry.Reload();
    EXPECT_EQ(registry.GetUserDataKeyValue("playernameValue"), "Bob");
    EXPECT_EQ(registry.GetUserDataKeyValue("memo"), "") << "Reload reads every entry, backed or not";
}

// --- the store helpers, reached by name -----------------------------------------------------------------------------

TEST(MetaDataStore, MessageTargetsCreateSetCountClearAndDelete) {
    TestWorld w(RegisterTestTypes);
    // The empty group list keeps the load from storing a default name, so the keys checked below
    // come from the steps alone.
    w.LoadScene(RegistryScene(R"json("m_Groups": [])json"));
    w.RunFrames(kFramesToLoad);
    GameObject& go = Registry(w).gameObject();
    CMetaData& registry = Registry(w);
    PreferenceStore& store = Store(w);

    // One call by method name and the state of one key after it. The steps run in order on the
    // same store, so the expected value may rest on an earlier step.
    struct Step {
        const char* method;
        const char* argument;
        const char* key;
        const char* expected; // nullptr: the key is absent
    };
    // Follow "coins": created as 10, not replaced by 99 because it exists, set to 20 with the
    // third field dropped, then cleared to 0 but not removed. Setting or clearing a key that does
    // not exist creates nothing.
    const Step steps[] = {
        {"CreateKey", "coins,10", "coins", "10"},
        {"CreateKey", "coins,99", "coins", "10"},
        {"SetKeyValueViaInspector", "coins,20,ignored", "coins", "20"},
        {"SetKeyValueViaInspector", "missing,5", "missing", nullptr},
        {"IncrementKey", "visits", "visits", "1"},
        {"IncrementKey", "visits,extra", "visits", "2"},
        {"ClearKey", "coins", "coins", "0"},
        {"ClearKey", "nothing", "nothing", nullptr},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.method) + "(" + step.argument + ")");
        go.SendMessage(step.method, Arg(step.argument));
        // The fallback text makes an absent key fail the comparison visibly, where an empty string
        // could hide it.
        if (step.expected)
            EXPECT_EQ(store.GetString(step.key, "<absent>"), step.expected);
        else
            EXPECT_FALSE(store.HasKey(step.key));
        // Holds after every step: the helper has either saved its change or made none.
        EXPECT_FALSE(store.HasUnsavedChanges());
    }
    EXPECT_TRUE(registry.KeyExists("visits"));
    EXPECT_EQ(registry.GetKeyValue("visits"), "2");
    EXPECT_EQ(registry.GetKeyValueInt("visits"), 2);
    EXPECT_EQ(registry.GetKeyValue("none"), "");
    EXPECT_EQ(registry.GetKeyValueInt("none"), 0);

    registry.SetKeyValue("note", "hi", false);
    EXPECT_TRUE(store.HasUnsavedChanges());
    // The save covers the whole store, so it also writes the "note" left waiting above.
    registry.SetKeyValueInt("level", 3, true);
    EXPECT_FALSE(store.HasUnsavedChanges());
    EXPECT_EQ(registry.GetKeyValue("level"), "3");

    go.SendMessage("Delete", Arg("visits"));
    EXPECT_FALSE(store.HasKey("visits"));
    EXPECT_TRUE(store.HasUnsavedChanges()) << "Delete of one key does not save";
    go.SendMessage("SaveOverride");
    EXPECT_FALSE(store.HasUnsavedChanges());

    go.SendMessage("Delete"); // no argument: everything
    EXPECT_FALSE(store.HasKey("coins"));
    EXPECT_TRUE(store.HasUnsavedChanges());
    // The store in memory is already empty here, but the file still has the "0" that ClearKey
    // saved.
    EXPECT_EQ(FileContents(w)->GetString("coins"), "0") << "the emptied store is saved only at the next save";
    // Despite its name this does not remove the object, which receives another message below. It
    // brings the file in line with the emptied store.
    go.SendMessage("Destroy");
    EXPECT_FALSE(FileContents(w)->HasKey("coins"));

    store.SetString("left", "x");
    store.Save();
    // Empties the store and saves in one call, unlike Delete without an argument, which leaves the
    // saving to a later call.
    go.SendMessage("ClearAllStashel");
    EXPECT_FALSE(store.HasUnsavedChanges());
    EXPECT_FALSE(FileContents(w)->HasKey("left"));
}

TEST(MetaDataStore, BadTextsAreFaultsThatChangeNothing) {
    TestWorld w(RegisterTestTypes);
    w.LoadScene(RegistryScene(R"json("m_Groups": [])json"));
    w.RunFrames(kFramesToLoad);
    GameObject& go = Registry(w).gameObject();
    PreferenceStore& store = Store(w);
    store.SetString("name", "Alice");
    store.SetInt("top", std::numeric_limits<int>::max());
    // Saved here so that the last check means something: an unsaved change at the end could come
    // only from one of the failing calls.
    store.Save();

    // A fault in a method called through SendMessage reaches the caller. "Alice" is not a number,
    // so the conversion fails before anything is written.
    EXPECT_THROW(go.SendMessage("IncrementKey", Arg("name")), std::invalid_argument);
    EXPECT_EQ(store.GetString("name"), "Alice");
    // The stored count is the largest int, so adding one has no valid result. It is refused and
    // the count stays as it was.
    EXPECT_THROW(go.SendMessage("IncrementKey", Arg("top")), std::out_of_range) << "never wraps to a negative count";
    EXPECT_EQ(store.GetInt("top"), std::numeric_limits<int>::max());
    // Without a comma there is no second field to read. The fault must come before the key is
    // created, which the check on "lonely" confirms.
    EXPECT_THROW(go.SendMessage("CreateKey", Arg("lonely")), std::out_of_range) << "a value field is needed";
    EXPECT_THROW(go.SendMessage("SetKeyValueViaInspector", Arg("name")), std::out_of_range);
    EXPECT_FALSE(store.HasKey("lonely"));
    EXPECT_FALSE(store.HasUnsavedChanges());
}
