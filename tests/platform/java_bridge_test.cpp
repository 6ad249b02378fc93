// The Java-bridge stand-in: class lookup, recorded calls, scripted answers and the simulated share adapter.

#include "platform/java_bridge.h"
#include "platform/testing/test_world.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

using namespace platform;
using platform::testing::TestWorld;

namespace {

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
    EXPECT_EQ(share->CallStatic("Unknown", {1}), JavaValue());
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
    std::filesystem::create_directories(data);
    const std::filesystem::path inside = data / "screenshot.png";
    std::ofstream(inside) << "png";
    const std::filesystem::path outside = data.parent_path() / "outside_share_test.png";
    const std::size_t before = FilesUnder(data);

    auto share = JavaBridge::FindClass(kShareAdapterClass);
    auto call = [&](const std::string& image) {
        return share->CallStatic("Share", {std::string("subject"), std::string("message"), std::string("link"), image});
    };
    EXPECT_EQ(call(inside.string()), JavaValue(1));
    EXPECT_EQ(call(""), JavaValue(1)) << "a share without an image";
    EXPECT_EQ(call((data / "missing.png").string()), JavaValue(0));
    EXPECT_EQ(call((data / ".." / "outside_share_test.png").string()), JavaValue(0));
    EXPECT_EQ(call("/etc/hostname"), JavaValue(0));
    EXPECT_TRUE(w.log().Contains("only files of the data folder"));
    EXPECT_EQ(FilesUnder(data), before);
    EXPECT_FALSE(std::filesystem::exists(outside));
}

} // namespace
