// The preference registry across two runs of the headless runner on one persistent-data folder.

#include "platform/device/preferences_internal.h"

#include "tests/support/runner.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A shell that logs category General, and a registry of two entries that logs them as it loads. Its loaded list
// counts the launches and renames the player, as the name entry would.
constexpr const char* kScene = R"json({ "objects": [
  { "name": "Shell", "components": [ { "type": "Game", "fields": {
      "m_LogSettings": { "m_OnScreen": false, "m_LogTypes": 1 } } } ] },
  { "name": "Registry", "components": [ { "type": "CMetaData", "fields": {
      "m_LogDataOnLoad": true,
      "m_Groups": [ { "m_Name": "Settings", "m_Data": [
          { "m_Type": "_Int", "m_ValueLabel": "launches", "m_Value": "0" },
          { "m_ValueLabel": "themeName", "m_Value": "classic" } ] } ],
      "m_OnDataLoadedMessages": [
        { "m_Script": { "ref": "Registry", "component": "CMetaData" }, "m_Methods": ["IncrementKey"],
          "m_Arguments": "launches" },
        { "m_Script": { "ref": "Registry", "component": "CMetaData" }, "m_Methods": ["SetKeyValueViaInspector"],
          "m_Arguments": "playernameValue,Alice" } ] } } ] } ] })json";

} // namespace

using pegfall::testing::RunResult;
using pegfall::testing::ScratchFolder;

// The two runs share nothing but the data folder, so whatever the second one logs without creating
// must have been stored by the first. The test then opens the stored preferences itself, to see
// what the second run's own loaded messages left behind.
TEST(MetaDataRunner, TwoRunsOnOneDataFolderKeepTheRegistryAndThePlayersName) {
    ScratchFolder scratch("metadata");
    const fs::path scene = scratch.path() / "registry.json";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // scene before the runner opens it.
    std::ofstream(scene) << kScene;
    const fs::path data = scratch.path() / "data";
    const std::string args = "--headless --scene " + scene.string() + " --frames 5 --log --data-dir " + data.string();

    RunResult first = pegfall::testing::RunPegfall(args);
    ASSERT_EQ(first.status, 0) << first.err;
    std::string deviceId;
    // If the file can't be read, the string stays empty and the size check below stops the test.
    // That check also guarantees that the default name gets a full six characters of the id.
    std::getline(std::ifstream(data / "deviceid"), deviceId);
    ASSERT_GE(deviceId.size(), 6u);
    const std::string defaultName = "Player_" + deviceId.substr(0, 6);
    EXPECT_NE(first.err.find("[ Stashel: Create Key launches - 0 ]"), std::string::npos) << first.err;
    EXPECT_NE(first.err.find("[ Stashel: Create Key themeName - classic ]"), std::string::npos) << first.err;
    // The scene lists no such entry, yet it is created here with a name derived from the device
    // id. The log shows the value before the loaded message renames the player.
    EXPECT_NE(first.err.find("[ Stashel: Create Key playernameValue - " + defaultName + " ]"), std::string::npos)
        << first.err;

    RunResult second = pegfall::testing::RunPegfall(args);
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(second.err.find("Create Key"), std::string::npos) << "every entry is read back:\n" << second.err;
    // Entries are logged before the loaded messages run: the first run logs 0 and then stores 1,
    // the second logs 1 and then stores 2.
    EXPECT_NE(second.err.find("[ Stashel: launches - 1 ]"), std::string::npos) << second.err;
    EXPECT_NE(second.err.find("[ Stashel: themeName - classic ]"), std::string::npos) << second.err;
    EXPECT_NE(second.err.find("[ Stashel: playernameValue - Alice ]"), std::string::npos) << second.err;

    // What the file holds after the second run.
    auto store = platform::PreferenceStore::Open(data / "preferences.db",
                                                 [](const std::string& line) { ADD_FAILURE() << line; });
    // The fallback of -1 can't be mistaken for a count, which starts at 0 and only goes up.
    EXPECT_EQ(store->GetInt("launches", -1), 2);
    EXPECT_EQ(store->GetString("themeName"), "classic");
    EXPECT_EQ(store->GetString("playernameValue"), "Alice");
}
