// The shipped word list: the build's word_lists output, found through the assets as "words/dictionary", is what the
// dictionary loads.

#include "dictionary/dictionary.h"
#include "platform/assets.h"
#include "platform/testing/test_world.h"

#include "tests/support/all_types.h"
#include "tests/support/scene_helpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

using Dictionary::CDictionary;

TEST(WordLists, TheGeneratedDictionaryLoadsThroughTheAssets) {
    platform::testing::TestWorld t(pegfall::testing::RegisterEverySubsystem);
    t.LoadScene(R"({ "objects": [ { "name": "Dictionary", "components": [ { "type": "Dictionary.CDictionary",
        "fields": { "m_Asset": { "asset": "words/dictionary" } } } ] } ] })");
    CDictionary& d = pegfall::testing::ComponentNamed<CDictionary>(t, "Dictionary");
    ASSERT_NE(d.m_Asset, nullptr);
    t.RunSeconds(1.1);
    ASSERT_TRUE(d.Loaded());
    // The list holds about 61,000 words; the loader keeps those of 3 to 9 letters.
    int lines = 0;
    for (char c : d.m_Asset->text)
        lines += c == '\n';
    EXPECT_GT(lines, 55000);
    EXPECT_LT(lines, 70000);
    EXPECT_GT(d.m_TotalWords, 40000);
    EXPECT_TRUE(d.IsWordInDictionary("cat"));
    EXPECT_TRUE(d.IsWordInDictionary("house"));
    EXPECT_FALSE(d.IsWordInDictionary("xqzv"));

    const std::filesystem::path words = platform::GeneratedResourcesRoot() / "words";
    EXPECT_TRUE(std::filesystem::exists(words / "NOTICE"));
    std::ifstream common(words / "common.txt");
    std::string first;
    ASSERT_TRUE(std::getline(common, first));
    EXPECT_TRUE(d.IsWordInDictionary(first) || first.size() < 3 || first.size() > 9) << first;
}
