// Localisation: reading the table (and what a bad table or entry does), the stored and the system language, Get,
// SetLanguageCode with its groups, labels and flag, the localised-object groups, the sprites' language images, an
// "@key" label translated and re-translated, and the locale-graphic modifier.

#include "font_fixture.h"

#include "foundation/device/locale_graphic_data.h"
#include "interaction/modifiers/locale_graphic.h"
#include "interaction/register.h"
#include "platform/engine.h"
#include "platform/render.h"
#include "presentation/graphics/sprite.h"
#include "presentation/text/localization.h"
#include "presentation/text/localized_objects.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace platform;
using marlint::UI::CBaseBitmapFont;
using marlint::UI::CLocalizeSpriteInfo;
using marlint::UI::CSprite;
using namespace font_testing;
using pegfall::testing::RunFixedSteps;
using platform::testing::TestWorld;

namespace {

/// English (en_UK), French (fr_FR) and English again as en_GB; the keys use the test font's letters.
const char* kTable = R"(<?xml version="1.0"?>
<localization>
  <languages>
    <language code="en_UK" name="English"/>
    <language code="fr_FR" name="French"/>
    <language code="en_GB" name="English"/>
  </languages>
  <strings>
    <!-- a comment among the strings -->
    <string key="title" text="AB"><t lang="French" text="CD"/></string>
    <string key="twolines" text="A\nB"/>
    <string key="empty" text="AD"><t lang="French" text=""/></string>
    <string key="twice" text="A"><t lang="French" text="B"/><t lang="French" text="C"/></string>
  </strings>
</localization>)";

// The name matters as much as the text: errors found in a table are logged as the asset's name, a
// colon and the message. The bad-table test counts messages by the prefix "text/localization: ",
// so a new default name must be changed there too.
std::shared_ptr<TextAsset> Asset(const std::string& text, const std::string& name = "text/localization") {
    auto asset = std::make_shared<TextAsset>();
    asset->name = name;
    asset->text = text;
    return asset;
}

// TestWorld is handed one registration function, so the interaction types are added on top of the
// usual set here. The locale-graphic test needs them to create its modifier.
void RegisterWithInteraction(TypeRegistry& reg) {
    RegisterAll(reg);
    RegisterInteractionTypes(reg);
}

// Sets up a font world with its manager but no localisation component. Each test makes that
// itself, which leaves room to set the system language, a stored code or another table before
// anything is read.
class LocalizationTest : public FontWorld {
protected:
    void SetUp() override {
        FontWorld::SetUp();
        MakeManager();
        w.log().capture = true;
    }

    // Only creates the component and hands it the asset; the table is read when the first fixed
    // step runs. A test may therefore still write PlayerPrefs after this call and have the load
    // take it into account.
    CLocalization* MakeLocalization(const std::string& table = kTable) {
        localization = w.Create("Localization")->AddComponent<CLocalization>();
        localization->m_LocalizationData = Asset(table);
        return localization;
    }

    /// Runs the start and the first fixed step (the table loads).
    void Load() { RunFixedSteps(w, 1); }

    // Not owned: the component belongs to its game object in the world. It is null until
    // MakeLocalization has run.
    CLocalization* localization = nullptr;
};

// --- the stored language ---------------------------------------------------------------------------------------------

TEST_F(LocalizationTest, AFirstStartStoresEnglishWhateverTheSystemLanguage) {
    // French differs from the expected result on purpose. With an English system, a start that
    // simply followed the system language would pass as well.
    w.engine().device().systemLanguage = SystemLanguage::French;
    MakeLocalization();
    Load();
    EXPECT_TRUE(localization->DataLoaded());
    EXPECT_EQ(PlayerPrefs::GetString("localizationId"), "en_UK");
    EXPECT_EQ(localization->m_ForcedLanguage, SystemLanguage::English);
    EXPECT_EQ(localization->m_ForcedLanguageString, "English");
    // The system language is still recorded as it is; it just does not decide while a forced
    // language is set.
    EXPECT_EQ(localization->m_ActualSystemLanguage, "French");
    EXPECT_EQ(localization->m_SystemUnknown, "Unknown");
    EXPECT_EQ(localization->Get("title"), "AB");
    EXPECT_EQ(w.log().Count("[ Import Localized String Data ]"), 1);

    // The choice survives a restart.
    localization->SetLanguageCode("fr_FR");
    // The first engine is shut down before the second world is built from it, and fr_FR has to
    // come through that hand-over. From here on only the second component is used.
    w.engine().Shutdown();
    TestWorld again{RegisterAll, w};
    pegfall::testing::MakeLoggingShell(again);
    auto* second = again.Create("Localization")->AddComponent<CLocalization>();
    second->m_LocalizationData = Asset(kTable);
    RunFixedSteps(again, 1);
    EXPECT_EQ(second->m_ForcedLanguage, SystemLanguage::French);
    EXPECT_EQ(second->Get("title"), "CD");
}

TEST_F(LocalizationTest, AStoredCodeThatNamesNoLanguageLeavesTheSystemLanguageInCharge) {
    w.engine().device().systemLanguage = SystemLanguage::French;
    // Written before the load, so this is not a first start and en_UK is not stored. As de_DE is
    // not in the table, no language is forced, the French system language decides and "title"
    // gives "CD". The stored code stays as it was.
    PlayerPrefs::SetString("localizationId", "de_DE");
    MakeLocalization();
    Load();
    EXPECT_EQ(localization->m_ForcedLanguage, SystemLanguage::Unknown);
    EXPECT_EQ(localization->GetCurrentLanguage(), "French");
    EXPECT_EQ(localization->Get("title"), "CD");
    EXPECT_EQ(PlayerPrefs::GetString("localizationId"), "de_DE");
}

// --- Get -------------------------------------------------------------------------------------------------------------

TEST_F(LocalizationTest, GetTranslatesAKeyOfAnyCaseAndReturnsOtherTextsUnchanged) {
    MakeLocalization();
    Load();
    struct Case {
        SystemLanguage forced;
        const char* key;
        const char* text;
    } cases[] = {
        {SystemLanguage::English, "title", "AB"},
        {SystemLanguage::English, "TITLE", "AB"},
        {SystemLanguage::French, "Title", "CD"},
        {SystemLanguage::French, "no such key", "no such key"},
        {SystemLanguage::French, "", ""},
        {SystemLanguage::French, "twolines", "A\nB"}, // backslash-n in the table
        {SystemLanguage::French, "empty", "AD"},      // an empty translation falls back to the default text
        {SystemLanguage::French, "twice", "C"},       // the last translation wins
        {SystemLanguage::German, "title", "AB"},      // a language not listed: the default text
        {SystemLanguage::Unknown, "title", "AB"},     // the system language (English) decides
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // The field is written directly because SetLanguageCode accepts only listed codes, and
        // would refuse German or Unknown. Get looks at the field on each call, so one loaded table
        // serves all the cases.
        localization->m_ForcedLanguage = c.forced;
        EXPECT_EQ(localization->Get(c.key), c.text);
    }
}

// The look-ups differ in how they treat letter case and in what they return on a miss: an empty
// string, a null pointer or SystemLanguage::Unknown. Callers have to test for the right one.
TEST_F(LocalizationTest, TheLookUps) {
    MakeLocalization();
    Load();
    ASSERT_EQ(localization->m_Languages.size(), 3u);
    // The country part of the code: "fr_FR" at index 1 gives "FR".
    EXPECT_EQ(localization->m_Languages[1].m_ISO3166Code, "FR");
    EXPECT_EQ(localization->GetAbbreviationCodeFromLanguage("french"), "fr_FR");
    // A name not in the table gives an empty code rather than an error. The localised-object
    // groups meet this empty code when an unlisted language is forced.
    EXPECT_EQ(localization->GetAbbreviationCodeFromLanguage("German"), "");
    EXPECT_EQ(localization->GetLanguageDataFromISOCode("gb")->m_Abbreviation, "en_GB");
    // Unlike GetAbbreviationCodeFromLanguage above, which finds "french", this look-up respects
    // letter case, so "english" misses the listed "English".
    EXPECT_EQ(localization->GetISOCodeFromLanguage("english"), nullptr) << "exact name";
    EXPECT_EQ(CLocalization::GetLanguageFromString("Klingon"), SystemLanguage::Unknown);

    // The list is compared without regard to case, so "EN_gb" matches "en_GB". An empty list
    // admits every language. Entries are compared whole: "en_GBX" does not match although it
    // begins with the code.
    localization->m_GEOLocationISOCode = "EN_gb";
    EXPECT_TRUE(localization->IsCurrentLanguageWithinList("en_GB,en_US"));
    EXPECT_TRUE(localization->IsCurrentLanguageWithinList(""));
    EXPECT_FALSE(localization->IsCurrentLanguageWithinList("fr_FR,en_GBX"));
}

// --- bad tables ------------------------------------------------------------------------------------------------------

TEST_F(LocalizationTest, ABadTableOrEntryIsReportedNamingTheAssetAndTheTableStillCountsAsLoaded) {
    // The number of errors is exact, so one report too many fails a case just as a missing one
    // does. The mentions are fragments of those messages, in which entries are numbered from 1.
    // These tables use the short names l, s, c, n, k and t where kTable spells them out; the
    // reader has to accept both forms.
    struct Case {
        const char* what;
        std::string xml;
        int errors;
        std::vector<std::string> mentions;
        std::vector<std::string> languages;
        std::vector<std::string> keys;
    } cases[] = {
        {"not XML", "<localization><languages>", 1, {"not a localisation table"}, {}, {}},
        {"no languages element",
         "<localization><strings><s k=\"a\" t=\"b\"/></strings></localization>",
         1,
         {"no localization/languages"},
         {},
         {}},
        {"a language that is no platform language",
         "<localization><languages><l c=\"xx_XX\" n=\"Klingon\"/><l c=\"fr_FR\" n=\"French\"/></languages>"
         "</localization>",
         1,
         {"\"Klingon\" is no platform language name"},
         {"fr_FR"},
         {}},
        {"a language without a name",
         "<localization><languages><l c=\"fr_FR\"/></languages></localization>",
         1,
         {"language 1"},
         {},
         {}},
        {"a string without a text and a translation into a language not listed",
         "<localization><languages><l c=\"fr_FR\" n=\"French\"/></languages><strings><s k=\"lonely\"/>"
         "<s k=\"a\" t=\"b\"><t n=\"German\" t=\"c\"/><t n=\"French\" t=\"d\"/></s></strings></localization>",
         2,
         {"string 1", "string \"a\", translation 1: the language \"German\" is not listed"},
         {"fr_FR"},
         {"a"}},
        {"no strings element",
         "<localization><languages><l c=\"fr_FR\" n=\"French\"/></languages></localization>",
         0,
         {},
         {"fr_FR"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A world for each case keeps the log counts separate; in a shared one, the errors of
        // earlier cases would be added to later ones.
        TestWorld world{RegisterAll};
        world.log().capture = true;
        pegfall::testing::MakeLoggingShell(world);
        auto* table = world.Create("Localization")->AddComponent<CLocalization>();
        table->m_LocalizationData = Asset(c.xml);
        // One step is enough to load. The two further steps would raise the import count above 1
        // if a bad table were read again.
        RunFixedSteps(world, 3);
        EXPECT_TRUE(table->DataLoaded());
        EXPECT_EQ(world.log().Count("[ Import Localized String Data ]"), 1) << "read once, not on every step";
        EXPECT_EQ(world.log().Count("text/localization: "), c.errors);
        for (const std::string& mention : c.mentions)
            EXPECT_TRUE(world.log().Contains(mention)) << mention;
        std::vector<std::string> languages, keys;
        for (const auto& l : table->m_Languages)
            languages.push_back(l.m_Abbreviation);
        for (const auto& s : table->m_Strings)
            keys.push_back(s.m_StringName);
        EXPECT_EQ(languages, c.languages);
        EXPECT_EQ(keys, c.keys);
        // Only the case with the string "a" gets here. Its German translation was rejected, and
        // the French one after it must still be kept: Get gives "d", not the default text "b".
        if (!c.keys.empty()) {
            table->SetLanguageCode("fr_FR");
            EXPECT_EQ(table->Get("a"), "d");
        }
    }
}

// ReadTable is static and returns its errors in the result, so the limits can be tested without a
// component or a step.
TEST_F(LocalizationTest, ATableOverItsLimitsIsBounded) {
    std::string many = "<localization><languages><l c=\"en_UK\" n=\"English\"/></languages><strings>";
    // Five strings too many must give one error in all, not one for each string dropped, and the
    // strings up to the limit are kept.
    for (std::size_t i = 0; i < CLocalization::kMaxStrings + 5; ++i)
        many += std::string("<s k=\"k") + std::to_string(i) + "\" t=\"x\"/>";
    many += "</strings></localization>";
    CLocalization::Table table = CLocalization::ReadTable(many, "big");
    EXPECT_EQ(table.strings.size(), CLocalization::kMaxStrings);
    ASSERT_EQ(table.errors.size(), 1u);

    // One byte over the limit. The second argument of ReadTable is the name put in front of each
    // error, hence the search for "huge: " below.
    const std::string huge(CLocalization::kMaxTableBytes + 1, ' ');
    table = CLocalization::ReadTable(huge, "huge");
    EXPECT_FALSE(table.hasLanguages);
    ASSERT_EQ(table.errors.size(), 1u);
    EXPECT_NE(table.errors[0].find("huge: "), std::string::npos);
}

// --- changing the language -------------------------------------------------------------------------------------------

class LanguageChangeTest : public LocalizationTest {
protected:
    // Builds one object for each group, two flags and a label, and ties the groups and flags to
    // the localisation component. Nothing is loaded yet, so a test can still change the stored
    // language before its first step.
    void SetUp() override {
        LocalizationTest::SetUp();
        MakeLocalization();
        english = w.Create("English");
        french = w.Create("French");
        fallback = w.Create("Fallback");
        objects = w.Create("Groups")->AddComponent<CLocalizedObjects>();
        // A group may list several codes separated by commas, and "default" marks the one shown
        // when no other fits. The order counts: the test of the group shown relies on the English
        // group being first.
        objects->m_Groups = {Group("en_UK,en_US", {english}), Group("fr_FR", {french}), Group("default", {fallback})};
        // SetLanguageCode reaches the groups through this list.
        localization->m_LocalizedObjectComps = {Ref<CLocalizedObjects>(objects)};

        // The two textures are alike in size and never filled, so the tests tell them apart by
        // pointer alone.
        englishFlag = std::make_shared<Texture2D>(2, 2);
        frenchFlag = std::make_shared<Texture2D>(2, 2);
        localization->m_FlagSettings.m_FlagMaterial = std::make_shared<Material>();
        localization->m_FlagSettings.m_FlagMaterialData = {{"en_UK", englishFlag}, {"fr_FR", frenchFlag}};

        label = MakeLabel();
        // The key is kept here, apart from the translated text that DefaultText returns. That lets
        // the label be translated again after each change of language: "title" gives "AB", then
        // "CD", then "AB" again.
        label->m_Settings.m_UnmodifiedText = "title";
    }

    static CLocalizedObjects::CLocaleGroup Group(const std::string& codes, std::vector<GameObject*> members) {
        CLocalizedObjects::CLocaleGroup group;
        group.m_ISOCode = codes;
        for (GameObject* member : members)
            group.m_Objects.emplace_back(member);
        return group;
    }

    // Names the active objects in the fixed order English, French, Fallback, whatever the order of
    // the groups. Comparing the whole list also catches a group that should have been hidden.
    std::vector<std::string> Shown() const {
        std::vector<std::string> out;
        for (GameObject* object : {english, french, fallback})
            if (object->activeSelf()) out.push_back(object->name);
        return out;
    }

    std::shared_ptr<Texture> Flag() const { return localization->m_FlagSettings.m_FlagMaterial->mainTexture(); }

    GameObject* english = nullptr;
    GameObject* french = nullptr;
    GameObject* fallback = nullptr;
    CLocalizedObjects* objects = nullptr;
    std::shared_ptr<Texture2D> englishFlag, frenchFlag;
    CBaseBitmapFont* label = nullptr;
};

TEST_F(LanguageChangeTest, SetLanguageCodeStoresTheCodeShowsTheGroupRegeneratesTheLabelsAndSwapsTheFlag) {
    // No code is stored, so this first start settles on en_UK, and the group, label and flag must
    // follow without a call to SetLanguageCode.
    RunFixedSteps(w, 3);
    EXPECT_TRUE(objects->m_IsInitialised);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"English"}));
    EXPECT_EQ(label->DefaultText(), "AB");
    EXPECT_EQ(Flag(), englishFlag);

    localization->SetLanguageCode("fr_FR");
    EXPECT_EQ(PlayerPrefs::GetString("localizationId"), "fr_FR");
    EXPECT_EQ(localization->m_ForcedLanguage, SystemLanguage::French);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"French"}));
    EXPECT_EQ(label->DefaultText(), "CD") << "regenerated at once";
    EXPECT_EQ(Flag(), frenchFlag);

    // A scene's message list reaches it by name.
    localization->gameObject().SendMessage("SetLanguageCode", Arg(std::string("en_UK")));
    EXPECT_EQ(Shown(), (std::vector<std::string>{"English"}));
    EXPECT_EQ(label->DefaultText(), "AB");

    // A code not listed changes nothing.
    for (const char* code : {"de_DE", "EN_UK", ""}) {
        SCOPED_TRACE(code);
        // Codes are matched exactly here: "EN_UK" differs from a listed code only in case and is
        // still refused, although Get ignores the case of its keys.
        localization->SetLanguageCode(code);
        EXPECT_EQ(PlayerPrefs::GetString("localizationId"), "en_UK");
        EXPECT_EQ(localization->m_ForcedLanguage, SystemLanguage::English);
        EXPECT_EQ(Shown(), (std::vector<std::string>{"English"}));
        EXPECT_EQ(Flag(), englishFlag);
    }
}

TEST_F(LanguageChangeTest, TheGroupShownForACurrentLanguage) {
    RunFixedSteps(w, 3);
    // en_GB's language name is English, whose first listed code is en_UK: the English group.
    localization->SetLanguageCode("en_GB");
    EXPECT_EQ(Shown(), (std::vector<std::string>{"English"}));

    // A language the table does not list has the code "", which every code text contains: the first group shows.
    localization->m_ForcedLanguage = SystemLanguage::German;
    // Writing the field alone tells nobody, so the groups are updated by hand; SetLanguageCode
    // would do it itself.
    objects->CheckAndUpdateLocalizedObjects();
    EXPECT_EQ(Shown(), (std::vector<std::string>{"English"}));

    // Without a group of the code, the default group. (English, in no group now, is hidden by hand.)
    objects->m_Groups.erase(objects->m_Groups.begin());
    english->SetActive(false);
    // en_UK is still a listed language, but the groups left are fr_FR and default, so the default
    // one is shown.
    localization->SetLanguageCode("en_UK");
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Fallback"}));
    objects->HideDefaultGroup();
    EXPECT_TRUE(Shown().empty());

    // Switched off, it leaves the objects alone.
    objects->m_IsEnabled = false;
    // With the component enabled, this call would show the French object.
    localization->SetLanguageCode("fr_FR");
    EXPECT_TRUE(Shown().empty());
}

TEST_F(LanguageChangeTest, AnAtSignLabelShowsTheTranslationOnceTheTableIsLoadedAndFollowsTheLanguage) {
    // The component exists already, but its table is read in the first step, so French is the
    // language from the start.
    PlayerPrefs::SetString("localizationId", "fr_FR");
    CBaseBitmapFont* atSign = MakeLabel("AtSign");
    atSign->m_Settings.m_UnmodifiedText = "title";
    atSign->m_Settings.m_DefaultText = "@title";
    RunFixedSteps(w, 2);
    EXPECT_TRUE(atSign->IsIntialised());
    EXPECT_EQ(atSign->DefaultText(), "CD");
    // Four vertices for each of the two letters of "CD". The untranslated "@title" would not give
    // this count.
    EXPECT_EQ(MeshOf(*atSign).vertexCount(), 8);

    localization->SetLanguageCode("en_UK");
    EXPECT_EQ(atSign->DefaultText(), "AB");
}

TEST_F(LocalizationTest, AnAccentedTranslationDrawsEveryLetter) {
    std::vector<LetterSpec> letters = TestLetters();
    letters.push_back({"\xC3\xA9", "70,0,10,20"}); // é, U+00E9
    // The manager was set up with the usual test letters, so the extended list has to be put in
    // place and loaded again before the label is made.
    fonts->m_InitialFontList = {LibraryRecord(Library({FontElement("Test", "10", "R", letters)}))};
    fonts->LoadFontData();
    PlayerPrefs::SetString("localizationId", "fr_FR");
    // The é is typed directly into this literal, so the source must stay saved as UTF-8 to match
    // the two bytes expected below.
    MakeLocalization(R"(<localization><languages><l c="fr_FR" n="French"/></languages>
        <strings><s k="AB" t="AB"><t n="French" t="Dé"/></s></strings></localization>)");
    CBaseBitmapFont* label = MakeLabel();
    label->m_Settings.m_UnmodifiedText = "AB";
    RunFixedSteps(w, 2);
    EXPECT_EQ(label->DefaultText(), "D\xC3\xA9");
    ASSERT_EQ(label->Strings().size(), 1u);
    EXPECT_EQ(label->Strings()[0].m_Length, 2) << "one character of two bytes";
    // Two letters of 10 pixels each. Taking the bytes of é as separate characters would upset the
    // length, the width and the vertex count.
    EXPECT_FLOAT_EQ(label->Strings()[0].m_PixelWidth, 20);
    EXPECT_EQ(MeshOf(*label).vertexCount(), 8);
    EXPECT_FALSE(w.log().Contains("Cannot Find Letter"));
}

// --- language images -------------------------------------------------------------------------------------------------

TEST_F(LocalizationTest, ASpriteTakesTheImageOfTheFirstEntryForTheCurrentLanguageWhenItRegenerates) {
    MakeLocalization();
    Load();
    struct Case {
        SystemLanguage forced;
        std::vector<CLocalizeSpriteInfo> entries;
        const char* filename;
    } cases[] = {
        {SystemLanguage::French,
         {{true, SystemLanguage::English, "en.png"},
          {true, SystemLanguage::French, "fr.png"},
          {true, SystemLanguage::French, "fr2.png"}},
         "fr.png"},
        {SystemLanguage::English, {{true, SystemLanguage::English, "en.png"}}, "en.png"},
        {SystemLanguage::German, {{true, SystemLanguage::English, "en.png"}}, "designer.png"},
        {SystemLanguage::French, {}, "designer.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filename);
        // Set before the sprite is created, because the sprite picks its image when it first
        // regenerates, in the step below. The first matching entry wins, so fr.png is taken and
        // not fr2.png; with no match the designer's file name stays.
        localization->m_ForcedLanguage = c.forced;
        auto* sprite = w.Create("Sprite")->AddComponent<CSprite>();
        sprite->m_Misc.m_Filename = "designer.png";
        sprite->m_LocalizeSpriteData = c.entries;
        RunFixedSteps(w, 1);
        EXPECT_EQ(sprite->m_Misc.m_Filename, c.filename);
        Object::DestroyImmediate(&sprite->gameObject());
    }

    // Each enable regenerates, so a language chosen since shows on the next one.
    auto* sprite = w.Create("Sprite")->AddComponent<CSprite>();
    sprite->m_LocalizeSpriteData = {{true, SystemLanguage::English, "en.png"},
                                    {true, SystemLanguage::French, "fr.png"}};
    // The last case above left French forced, so English is chosen again before the new sprite's
    // first step.
    localization->SetLanguageCode("en_UK");
    RunFixedSteps(w, 1);
    EXPECT_EQ(sprite->m_Misc.m_Filename, "en.png");
    localization->SetLanguageCode("fr_FR");
    RunFixedSteps(w, 1);
    EXPECT_EQ(sprite->m_Misc.m_Filename, "en.png") << "no regeneration without an enable";
    // Switching the object off and on is what makes the sprite regenerate; the new image is in
    // place after the next step.
    sprite->gameObject().SetActive(false);
    sprite->gameObject().SetActive(true);
    RunFixedSteps(w, 1);
    EXPECT_EQ(sprite->m_Misc.m_Filename, "fr.png");
}

// Uses a world of its own instead of the fixture because the modifier's type must be registered
// when the world is made.
TEST(LocaleGraphic, PicksTheImageOfTheForcedLanguageOnce) {
    TestWorld w{RegisterWithInteraction};
    pegfall::testing::MakeLoggingShell(w);
    // Stored before the first step, so French is already in force when the modifier makes its
    // single choice.
    PlayerPrefs::SetString("localizationId", "fr_FR");
    auto* localization = w.Create("Localization")->AddComponent<CLocalization>();
    localization->m_LocalizationData = Asset(kTable);
    auto* sprite = w.Create("Sprite")->AddComponent<CSprite>();
    sprite->m_Misc.m_Filename = "designer.png";
    auto* graphic = w.Create("Graphic")->AddComponent<marlint::UI::Modifiers::CLocaleGraphic>();
    graphic->m_Quad = sprite;
    CLocaleGraphicData english, french;
    english.m_Language = SystemLanguage::English;
    english.m_Resource = "en.png";
    french.m_Language = SystemLanguage::French;
    french.m_Resource = "fr.png";
    // English comes first, so a modifier that just took the first entry would fail.
    graphic->m_LocaleData = {english, french};
    RunFixedSteps(w, 1);
    EXPECT_TRUE(graphic->m_Initialised);
    EXPECT_EQ(sprite->m_Misc.m_Filename, "fr.png");
    // The sprite must also have been built in this same step, not merely given a file name.
    ASSERT_TRUE(sprite->m_Components.m_Filter);

    // It never looks again.
    localization->SetLanguageCode("en_UK");
    // The modifier has made its choice and keeps it, even with the language changed and two more
    // steps run.
    RunFixedSteps(w, 2);
    EXPECT_EQ(sprite->m_Misc.m_Filename, "fr.png");
}

} // namespace
