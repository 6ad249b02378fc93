// The words scene run by the binary: the search on the loaded dictionary and after "New letters", the longest words
// in the pot and the kept word in the custom dictionary, the same lines from a fresh folder, other letters from
// another seed, the pot and the custom words carried into a second run on the same folder; and its picture.

#include "tests/support/reference_image.h"
#include "tests/support/runner.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

using pegfall::testing::MatchesReference;
using pegfall::testing::RunPegfall;
using pegfall::testing::RunResult;
using pegfall::testing::ScratchFolder;

namespace {

const std::string kScene = PEGFALL_DATA_DIR "/scenes/words.json";
const std::string kInput = PEGFALL_SOURCE_DIR "/tests/app/words_input.json";

/// The summary lines "key: value" of a run.
std::map<std::string, std::string> Summary(const RunResult& r) {
    std::map<std::string, std::string> lines;
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);) {
        const std::size_t colon = line.find(": ");
        if (colon != std::string::npos) lines[line.substr(0, colon)] = line.substr(colon + 2);
    }
    return lines;
}

std::map<std::string, std::string> Play(const ScratchFolder& folder, int seed) {
    RunResult r = RunPegfall("--headless --scene " + kScene + " --seed " + std::to_string(seed) +
                             " --frames 900 --data-dir " + folder.path().string() + " --input " + kInput);
    EXPECT_EQ(r.status, 0) << r.err;
    return Summary(r);
}

/// Whether every letter of the word is one of the letters, each used at most once.
bool MadeOf(std::string word, std::string letters) {
    for (char c : word) {
        const std::size_t at = letters.find(c);
        if (at == std::string::npos) return false;
        letters.erase(at, 1);
    }
    return true;
}

} // namespace

TEST(WordsScene, SearchesKeepsAndCarriesThePotIntoTheNextRun) {
    ScratchFolder folder("words");
    auto first = Play(folder, 3);
    const std::string letters = first["search letters"];
    ASSERT_EQ(letters.size(), 16u) << letters;
    EXPECT_GT(std::stoi(first["dictionary words"]), 10000);
    const std::string words = first["search words"];
    ASSERT_FALSE(words.empty());
    std::istringstream list(words);
    int count = 0;
    for (std::string word; std::getline(list, word, ',');) {
        EXPECT_TRUE(MadeOf(word, letters)) << word << " of " << letters;
        EXPECT_GE(word.size(), 3u);
        EXPECT_LE(word.size(), 7u);
        ++count;
    }
    EXPECT_GE(count, 8);
    EXPECT_EQ(first["word pot"], "2");
    EXPECT_EQ(first["custom words"], "1");

    ScratchFolder fresh("words-fresh");
    EXPECT_EQ(Play(fresh, 3), first);
    ScratchFolder other("words-other");
    EXPECT_NE(Play(other, 4)["search letters"], letters);

    auto again = Play(folder, 3);
    EXPECT_EQ(again["word pot"], "4");
    EXPECT_EQ(again["custom words"], "1");
    EXPECT_EQ(again["search words"], words);
}

TEST(WordsScene, ShowsTheLettersInTheirColoursAndTheWordsByLength) {
    ScratchFolder folder("words-shot");
    const std::string shot = (folder.path() / "words.png").string();
    RunResult r = RunPegfall("--headless --size 270x480 --scene " + kScene + " --seed 3 --frames 240 --data-dir " +
                             folder.path().string() + " --screenshot " + shot);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(MatchesReference(shot, "words_scene"));
}
