// The shipped string table: it reads without an error, every fixed label text of the main scene and of the
// templates it places has a French entry, and every character of every text has a letter in the baked fonts.

#include "platform/assets.h"
#include "platform/value.h"
#include "presentation/text/font_library.h"
#include "presentation/text/localization.h"
#include "presentation/text/text_units.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

/// Texts that are no words to translate: the game's name (with its colour tag), the clock's pattern (the clock
/// writes over it) and the language buttons' codes.
const std::set<std::string> kNotTranslated = {"Peg[#255,200,60#]fall", "00h 00m 00s", "EN", "FR"};

/// Digits, multipliers ("x2") and the empty text need no translation.
bool IsNumberLike(const std::string& text) {
    // For an empty text all_of returns true, which is how it counts as number-like. "x2" and "10"
    // pass too, while "10%" fails at the percent sign and needs an entry.
    return std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || c == 'x'; });
}

// Walks objects and arrays to any depth, so a label is found however deeply its component is
// nested. Plain values end the recursion, and the set keeps a text used by several labels once.
void CollectTexts(const platform::Json& value, std::set<std::string>& out) {
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (it.key() == "m_UnmodifiedText" && it.value().is_string()) out.insert(it.value().get<std::string>());
            CollectTexts(it.value(), out);
        }
    } else if (value.is_array()) {
        for (const auto& item : value)
            CollectTexts(item, out);
    }
}

// Every call reads and parses the file again and returns a table of its own, so no test depends on
// what another did with it.
CLocalization::Table ShippedTable() {
    const std::string xml = platform::ReadFileText(fs::path(PEGFALL_DATA_DIR) / "resources/text/localization.xml");
    return CLocalization::ReadTable(xml, "text/localization");
}

// The match is exact and the first one wins. The result points into the table passed in, so that
// table must be a named one that outlives the pointer; null means the key is absent.
const CLocalization::CTextString* Find(const CLocalization::Table& table, const std::string& key) {
    for (const auto& s : table.strings)
        if (s.m_StringName == key) return &s;
    return nullptr;
}

TEST(ShippedTable, ReadsWithoutAnErrorInEnglishAndFrench) {
    const CLocalization::Table table = ShippedTable();
    // The message is evaluated only when the check fails, that is when there is at least one
    // error, so front() is not called on an empty list.
    EXPECT_TRUE(table.errors.empty()) << table.errors.front();
    // An assertion rather than an expectation, because the lines below index both languages.
    ASSERT_EQ(table.languages.size(), 2u);
    EXPECT_EQ(table.languages[0].m_Abbreviation, "en_UK");
    EXPECT_EQ(table.languages[0].m_ActualLanguageString, "English");
    EXPECT_EQ(table.languages[1].m_Abbreviation, "fr_FR");
    EXPECT_EQ(table.languages[1].m_ActualLanguageString, "French");
    // Labels look up their translation by their English text, so a key that differs from its
    // default text would change what English shows.
    for (const auto& s : table.strings)
        EXPECT_EQ(s.m_StringName, s.m_DefaultText) << "keys are the shipped English texts, so English stays as it is";
}

// Collects the texts from the scene and template files themselves, so a label added there without
// a French entry makes this fail without any edit to the test.
TEST(ShippedTable, EveryFixedLabelTextOfTheMainSceneHasAFrenchEntry) {
    // The folders are searched one level deep. A template in a subfolder would not be checked
    // unless that folder is added to the list below.
    std::vector<fs::path> files = {fs::path(PEGFALL_DATA_DIR) / "scenes/main.json"};
    for (const char* folder : {"templates/screens", "templates/tables"})
        for (const auto& entry : fs::directory_iterator(fs::path(PEGFALL_DATA_DIR) / folder))
            if (entry.path().extension() == ".json") files.push_back(entry.path());
    std::set<std::string> texts;
    for (const fs::path& file : files)
        CollectTexts(platform::Json::parse(platform::ReadFileText(file)), texts);
    // Without a lower bound, a renamed field or a changed file layout would leave the set empty,
    // and the loop below would pass without checking anything.
    ASSERT_GT(texts.size(), 20u);

    const CLocalization::Table table = ShippedTable();
    for (const std::string& text : texts) {
        // A text exempted by mistake is never reported, so the set of exceptions should hold only
        // texts that need no translation.
        if (IsNumberLike(text) || kNotTranslated.count(text)) continue;
        SCOPED_TRACE(text);
        const CLocalization::CTextString* entry = Find(table, text);
        // Stops at the first text without an entry, since the pointer is used right after; the
        // trace above names that text.
        ASSERT_TRUE(entry);
        // An entry alone is not enough: it could hold only other languages, or a French string
        // left empty.
        const bool french = std::any_of(entry->m_Strings.begin(), entry->m_Strings.end(), [](const auto& t) {
            return t.m_Abbreviation == "fr_FR" && !t.m_DefaultText.empty();
        });
        EXPECT_TRUE(french);
    }
}

TEST(ShippedTable, EveryLetterOfEveryTextIsInTheBakedFonts) {
    const fs::path library = platform::GeneratedResourcesRoot() / "generated/fonts/dejavu_sans.xml";
    // A missing font library skips the test instead of failing it, so a pass on the letters needs
    // a build that has baked the fonts.
    if (!fs::exists(library)) GTEST_SKIP() << "the fonts are baked by the build";
    const std::string xml = platform::ReadFileText(library);
    // Loaded only to learn how many fonts the library holds. Each font is then loaded into a fresh
    // object, so letters of one cannot hide a gap in another.
    marlint::UI::CBaseFontLibraryData probe;
    probe.LoadXmlDataFile(xml);
    const CLocalization::Table table = ShippedTable();
    for (int id = 0; id < probe.FontCount(); ++id) {
        marlint::UI::CBaseFontLibraryData font;
        font.LoadFontDataFromXml(xml, id, true);
        SCOPED_TRACE(font.m_FontName);
        // Covers the strings of all languages in the table. The inner check does not stop the
        // test, so a single run lists every missing letter with its code.
        for (const auto& s : table.strings)
            for (const auto& t : s.m_Strings)
                for (char16_t unit : marlint::UI::TextUnits::FromUtf8(t.m_DefaultText))
                    EXPECT_TRUE(font.FindLetter(unit)) << t.m_DefaultText << ": U+" << std::hex << int(unit);
    }
}

} // namespace
