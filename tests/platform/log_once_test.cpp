// Lines said once per world: the first use of a key logs, every later one is silent, keys are independent, the level
// is the one asked for, and a new world has seen no key.

#include "platform/log.h"
#include "platform/testing/test_world.h"

#include <gtest/gtest.h>

using namespace platform;
using platform::testing::TestWorld;

TEST(LogOnce, EachKeyLogsItsFirstMessageOnlyAtTheAskedLevel) {
    TestWorld w;
    EXPECT_TRUE(LogOnce("a", "first of a"));
    EXPECT_FALSE(LogOnce("a", "second of a"));
    EXPECT_FALSE(LogWarningOnce("a", "a as a warning"));
    EXPECT_TRUE(LogWarningOnce("b", "first of b"));
    EXPECT_TRUE(LogOnce("c", "first of c", nullptr, LogLevel::Error));

    ASSERT_EQ(w.log().captured.size(), 3u);
    EXPECT_EQ(w.log().captured[0].text, "first of a");
    EXPECT_EQ(w.log().captured[0].level, LogLevel::Info);
    EXPECT_EQ(w.log().captured[1].text, "first of b");
    EXPECT_EQ(w.log().captured[1].level, LogLevel::Warning);
    EXPECT_EQ(w.log().captured[2].level, LogLevel::Error);
}

TEST(LogOnce, TheLineNamesItsObjectAndANewWorldStartsWithNoKeySeen) {
    {
        TestWorld first;
        GameObject* object = first.Create("Holder");
        LogOnce("k", "said", object);
        ASSERT_EQ(first.log().captured.size(), 1u);
        EXPECT_EQ(first.log().captured[0].context, "Holder");
    }
    TestWorld second;
    EXPECT_TRUE(LogOnce("k", "said again"));
    EXPECT_TRUE(second.log().Contains("said again"));
}
