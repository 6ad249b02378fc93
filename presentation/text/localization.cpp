/*
 * Keeps the translated strings and the current language, and answers key look-ups in that
 * language. The first fixed step imports the XML table, settles the language from the stored code
 * and sets the flag texture; look-ups then work on the lists in memory. A language appears as a
 * platform name, as an abbreviation such as "en_UK" and as the part after the underscore, and the
 * helpers convert between these through m_Languages. Changing the language stores the code,
 * refreshes the registered objects and updates the flag. A coroutine begun at Start fetches the
 * country separately, without waiting for the table.
 */
#include "presentation/text/localization.h"

#include "foundation/logging/logging.h"
#include "foundation/util/util.h"
#include "platform/culture.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/value.h"
#include "platform/web.h"
#include "platform/xml.h"
#include "presentation/text/localized_objects.h"

#include <algorithm>

namespace {

/// The code that a first start stores.
constexpr std::string_view kDefaultLanguageCode = "en_UK";

// A value without a name gives an empty string, because a std::string must not be built from a
// null pointer.
std::string NameOf(platform::SystemLanguage language) {
    const char* name = platform::EnumValueName(language);
    return name ? name : "";
}

/// Every backslash-n pair as a line break.
std::string WithLineBreaks(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // An XML parser turns a raw line break in an attribute value into a space, so a table text
        // has to spell it as a backslash and an n. A backslash at the very end has no partner and
        // is copied as it is.
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Compares with four fixed characters instead of calling isspace, so neither the locale nor bytes
// above 127 affect the result.
std::string Trimmed(std::string_view text) {
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return std::string(text);
}

// Checks the shape only: "ZZ" passes, "GBR" and "4a" do not. The size is tested first, so an empty
// text is never indexed.
bool IsCountryCode(std::string_view text) {
    const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    return text.size() == 2 && letter(text[0]) && letter(text[1]);
}

/// The origin without a trailing slash when `host` is "http://" or "https://" followed by a host (and port) alone;
/// "" otherwise.
std::string AcceptedOrigin(std::string_view host) {
    // Stays empty both when neither scheme fits and when nothing follows the scheme, so one test
    // covers both cases. The two schemes differ at their fifth character, so at most one of them
    // matches.
    std::string_view rest;
    for (std::string_view scheme : {std::string_view("http://"), std::string_view("https://")})
        if (host.size() > scheme.size() && platform::EqualsIgnoreCase(host.substr(0, scheme.size()), scheme))
            rest = host.substr(scheme.size());
    if (rest.empty()) return "";
    std::string_view authority = rest;
    // Dropping one slash lets the caller append "/csv" without doubling it. A second trailing
    // slash fails the character test below.
    if (authority.back() == '/') authority.remove_suffix(1);
    if (authority.empty()) return "";
    for (char c : authority) {
        // The set has no slash, question mark, hash or at sign, so a path, query or user name is
        // refused. The colon and brackets admit a port and an IPv6 literal. Only characters are
        // tested, not their arrangement.
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                             c == '-' || c == ':' || c == '[' || c == ']';
        if (!allowed) return "";
    }
    return std::string(host.substr(0, host.size() - rest.size())) + std::string(authority);
}

} // namespace

// --- the table ------------------------------------------------------------------------------------------------------

CLocalization::Table CLocalization::ReadTable(std::string_view xml, const std::string& assetName) {
    // Problems are collected in the result and do not stop the read unless the document as a whole
    // is unusable; ImportTable logs them afterwards.
    Table table;
    const auto fail = [&](const std::string& what) { table.errors.push_back(assetName + ": " + what); };
    // Tested before parsing, so an oversized text never reaches the parser. A text of exactly the
    // limit is accepted.
    if (xml.size() > kMaxTableBytes) {
        fail(std::string("the table is larger than ") + std::to_string(kMaxTableBytes) + " bytes; no strings are read");
        return table;
    }
    platform::XmlDocument document;
    if (!document.LoadXml(xml)) {
        fail(std::string("not a localisation table: ") + document.lastError());
        return table;
    }
    const platform::XmlNode languages = document.SelectSingleNode("localization/languages");
    if (!languages) {
        fail("no localization/languages element; no strings are read");
        return table;
    }
    // Set as soon as the element exists, even if none of its children turns out usable.
    // ImportTable then replaces the language list, possibly with an empty one.
    table.hasLanguages = true;

    std::size_t index = 0;
    for (const platform::XmlNode& node : languages.Children()) {
        // Counted before any skip, so the number in a message is the child's place in the table
        // and not its place in the kept list.
        ++index;
        // Tested at the start of a turn, so a table with exactly the maximum is read without an
        // error; the message needs one more child.
        if (table.languages.size() == kMaxLanguages) {
            fail(std::string("more than ") + std::to_string(kMaxLanguages) + " languages; the rest are skipped");
            break;
        }
        // Attributes are read by position, whatever their names: the code must come first and the
        // language name second. Strings and translations below follow the same rule.
        const std::vector<platform::XmlAttribute> attributes = node.Attributes();
        if (attributes.size() < 2) {
            fail(std::string("language ") + std::to_string(index) + ": a language needs a code and a name; skipped");
            continue;
        }
        platform::SystemLanguage language{};
        // The converted value is not kept. The test keeps out names that GetLanguageFromString
        // could not turn into a platform language later.
        if (!platform::EnumValueFromName(attributes[1].value, language)) {
            fail(std::string("language ") + std::to_string(index) + " (" + attributes[0].value + "): \"" +
                 attributes[1].value + "\" is no platform language name; skipped");
            continue;
        }
        CLanguages entry;
        entry.m_Abbreviation = attributes[0].value;
        // "en_UK" gives "UK". A code without an underscore leaves the country part empty, and such
        // a language is not found by country.
        const std::size_t underscore = entry.m_Abbreviation.find('_');
        if (underscore != std::string::npos) entry.m_ISO3166Code = entry.m_Abbreviation.substr(underscore + 1);
        entry.m_ActualLanguageString = attributes[1].value;
        table.languages.push_back(std::move(entry));
    }

    const platform::XmlNode strings = document.SelectSingleNode("localization/strings");
    // A table with languages but no strings element is accepted without an error.
    if (!strings) return table;
    index = 0;
    for (const platform::XmlNode& node : strings.Children()) {
        ++index;
        if (table.strings.size() == kMaxStrings) {
            fail(std::string("more than ") + std::to_string(kMaxStrings) + " strings; the rest are skipped");
            break;
        }
        const std::vector<platform::XmlAttribute> attributes = node.Attributes();
        if (attributes.size() < 2) {
            fail(std::string("string ") + std::to_string(index) + ": a string needs a key and a text; skipped");
            continue;
        }
        CTextString entry;
        entry.m_StringName = attributes[0].value;
        entry.m_DefaultText = attributes[1].value;
        std::size_t translationIndex = 0;
        for (const platform::XmlNode& child : node.Children()) {
            ++translationIndex;
            const std::string where =
                std::string("string \"") + entry.m_StringName + "\", translation " + std::to_string(translationIndex);
            if (entry.m_Strings.size() == kMaxTranslations) {
                fail(std::string("string \"") + entry.m_StringName + "\": more than " +
                     std::to_string(kMaxTranslations) + " translations; the rest are skipped");
                break;
            }
            const std::vector<platform::XmlAttribute> translation = child.Attributes();
            if (translation.size() < 2) {
                fail(where + ": a translation needs a language name and a text; skipped");
                continue;
            }
            // Translations name their language by its platform name and are matched exactly
            // against the list read above, so the languages have to be read first. If two listed
            // languages share a name, the first one is taken, as GetISOCodeFromLanguage does when
            // Get looks a text up.
            const auto language = std::find_if(table.languages.begin(), table.languages.end(), [&](const auto& l) {
                return l.m_ActualLanguageString == translation[0].value;
            });
            if (language == table.languages.end()) {
                fail(where + ": the language \"" + translation[0].value + "\" is not listed; skipped");
                continue;
            }
            CLocalisedText text;
            text.m_DefaultText = translation[1].value;
            // The abbreviation is stored in place of the name, because Get compares abbreviations.
            text.m_Abbreviation = language->m_Abbreviation;
            entry.m_Strings.push_back(std::move(text));
        }
        // A string without any usable translation is kept, and Get answers with its default text.
        // Repeated keys are kept too, but Get finds the first.
        table.strings.push_back(std::move(entry));
    }
    return table;
}

void CLocalization::ImportTable() {
    Util::Log(this, "[ Import Localized String Data ]", &gameObject(), Logging::Localization);
    m_Strings.clear();
    const std::string assetName =
        m_LocalizationData->name.empty() ? "the localisation table" : m_LocalizationData->name;
    // The data asset must be set here; FixedUpdate tests it before calling.
    Table table = ReadTable(m_LocalizationData->text, assetName);
    for (const std::string& error : table.errors)
        platform::Debug::LogError(std::string("[ CLocalization ] ") + error, this);
    // Without a languages element the existing list stays. The strings are replaced either way, so
    // after a failed import Get returns the keys themselves.
    if (table.hasLanguages) m_Languages = std::move(table.languages);
    m_Strings = std::move(table.strings);
}

// --- engine moments -------------------------------------------------------------------------------------------------

void CLocalization::Start() {
    m_ForcedLanguageString = NameOf(m_ForcedLanguage);
    m_ActualSystemLanguage = NameOf(platform::Application::systemLanguage());
    m_SystemUnknown = NameOf(platform::SystemLanguage::Unknown);
    // Nothing orders the answer against the table import in FixedUpdate; ApplyGeoAnswer searches
    // whatever language list is present when it runs.
    StartCoroutine(GeoLocationRoutine());
    CSingleton<CLocalization>::Start();
}

void CLocalization::FixedUpdate() {
    // The rest runs to its end once; the flag set on the last line stops every later step here.
    if (m_DataLoaded) return;
    if (m_LocalizationData) ImportTable();
    using platform::PlayerPrefs;
    // Writing the default first means the look-up below has a code to work with on a first start.
    // If "en_UK" is listed and no language is forced, the game then starts in that entry's
    // language, not the system's.
    if (!PlayerPrefs::HasKey(m_StashelVar)) {
        PlayerPrefs::SetString(m_StashelVar, kDefaultLanguageCode);
        PlayerPrefs::Save();
    }
    // A language already forced takes precedence over the stored code. If the stored code is not
    // listed, the value stays Unknown and GetCurrentLanguage falls back to the system language.
    if (m_ForcedLanguage == platform::SystemLanguage::Unknown) {
        if (const CLanguages* stored = GetLanguageDataFromAbbreviationCode(PlayerPrefs::GetString(m_StashelVar))) {
            m_ForcedLanguage = GetLanguageFromString(stored->m_ActualLanguageString);
            m_ForcedLanguageString = NameOf(m_ForcedLanguage);
        }
    }
    // Has to follow the steps above, since the flag is chosen by the language they settle.
    UpdateFlag();
    m_DataLoaded = true;
}

// --- interface ------------------------------------------------------------------------------------------------------

std::string CLocalization::Get(const std::string& stringname) const {
    const auto found = std::find_if(m_Strings.begin(), m_Strings.end(), [&](const CTextString& s) {
        return platform::EqualsIgnoreCase(s.m_StringName, stringname);
    });
    // An unknown key comes back unchanged, without line break conversion, so a missing string
    // shows up as its key.
    if (found == m_Strings.end()) return stringname;
    const CLanguages* language = GetISOCodeFromLanguage(GetCurrentLanguage());
    if (!language) return WithLineBreaks(found->m_DefaultText);
    std::string text = found->m_DefaultText;
    // The loop does not stop at a match, so of two translations with the same abbreviation the
    // later one is used.
    for (const CLocalisedText& translation : found->m_Strings)
        if (translation.m_Abbreviation == language->m_Abbreviation) text = translation.m_DefaultText;
    // An empty translation counts as missing and gives way to the default text.
    if (text.empty()) text = found->m_DefaultText;
    return WithLineBreaks(text);
}

void CLocalization::SetLanguageCode(const std::string& code) {
    const CLanguages* language = GetLanguageDataFromAbbreviationCode(code);
    // A code that is not listed changes nothing: language, stored code and flag all stay.
    if (!language) return;
    m_ForcedLanguage = GetLanguageFromString(language->m_ActualLanguageString);
    m_ForcedLanguageString = NameOf(m_ForcedLanguage);
    // Language and stored code are both updated before the refresh below, so a Get made during it
    // already answers in the new language.
    platform::PlayerPrefs::SetString(m_StashelVar, code);
    platform::PlayerPrefs::Save();
    // Re-read the list at each turn: a refresh runs message lists of the objects it shows.
    for (std::size_t i = 0; i < m_LocalizedObjectComps.size(); ++i)
        if (CLocalizedObjects* objects = m_LocalizedObjectComps[i].get()) objects->CheckAndUpdateLocalizedObjects();
    UpdateFlag();
}

std::string CLocalization::GetCurrentLanguage() const {
    // Unknown means that no language is forced; it is not treated as a language of its own.
    if (m_ForcedLanguage != platform::SystemLanguage::Unknown) return NameOf(m_ForcedLanguage);
    return NameOf(platform::Application::systemLanguage());
}

std::string CLocalization::CurrentLanguageCode() const {
    // Goes through the partial name match, and gives an empty string when no listed language fits.
    return GetAbbreviationCodeFromLanguage(GetCurrentLanguage());
}

bool CLocalization::IsCurrentLanguageWithinList(const std::string& languages) const {
    // An empty list means no restriction.
    if (languages.empty()) return true;
    // Despite its name, the member compared here receives a full abbreviation in ApplyGeoAnswer,
    // so items have to look like "en_UK"; a bare "UK" does not match that.
    for (const std::string& item : Util::SplitAtCommas(languages))
        if (platform::EqualsIgnoreCase(item, m_GEOLocationISOCode)) return true;
    return false;
}

// --- look-ups -------------------------------------------------------------------------------------------------------

const CLocalization::CLanguages* CLocalization::GetLanguageDataFromAbbreviationCode(std::string_view code) const {
    // The match is exact, so "en_uk" does not find "en_UK". The pointer refers into m_Languages
    // and must not be kept across an import, which can replace the list.
    for (const CLanguages& language : m_Languages)
        if (language.m_Abbreviation == code) return &language;
    return nullptr;
}

const CLocalization::CLanguages* CLocalization::GetLanguageDataFromISOCode(std::string_view country) const {
    // The stored country part has to contain the requested one, in any letter case; the first such
    // language wins when several share a country.
    for (const CLanguages& language : m_Languages)
        if (platform::ContainsIgnoreCase(language.m_ISO3166Code, country)) return &language;
    return nullptr;
}

const CLocalization::CLanguages* CLocalization::GetLanguageDataFromSystemLanguage(std::string_view name) const {
    // A partial name is enough: "Chinese" finds "ChineseSimplified" if that entry comes first.
    for (const CLanguages& language : m_Languages)
        if (platform::ContainsIgnoreCase(language.m_ActualLanguageString, name)) return &language;
    return nullptr;
}

std::string CLocalization::GetAbbreviationCodeFromLanguage(std::string_view name) const {
    const CLanguages* language = GetLanguageDataFromSystemLanguage(name);
    return language ? language->m_Abbreviation : "";
}

// Returns the whole language entry, not a code. The name must match exactly, unlike in
// GetLanguageDataFromSystemLanguage, so Get does not pick a language whose name merely contains
// the current one.
const CLocalization::CLanguages* CLocalization::GetISOCodeFromLanguage(std::string_view name) const {
    for (const CLanguages& language : m_Languages)
        if (language.m_ActualLanguageString == name) return &language;
    return nullptr;
}

std::vector<std::string> CLocalization::LanguagesCode(const CLanguages& language) {
    // An abbreviation holding "en_UK,en_AU" gives two codes here, whereas
    // GetLanguageDataFromAbbreviationCode compares the field as a whole.
    return Util::SplitAtCommas(language.m_Abbreviation);
}

platform::SystemLanguage CLocalization::GetLanguageFromString(std::string_view name) {
    platform::SystemLanguage language = platform::SystemLanguage::Unknown;
    // Returns Unknown explicitly, so the result does not depend on what a failed conversion leaves
    // in the variable.
    if (!platform::EnumValueFromName(name, language)) return platform::SystemLanguage::Unknown;
    return language;
}

// --- the flag -------------------------------------------------------------------------------------------------------

void CLocalization::UpdateFlag() {
    const std::shared_ptr<platform::Material>& material = m_FlagSettings.m_FlagMaterial;
    const std::vector<CFlagCountryData>& flags = m_FlagSettings.m_FlagMaterialData;
    if (!material || flags.empty()) return;
    const std::string code = CurrentLanguageCode();
    // The first flag is the fallback, used when the current language has no code or no flag
    // carries it. The list is known not to be empty at this point.
    std::shared_ptr<platform::Texture2D> texture = flags.front().m_Texture;
    for (const CFlagCountryData& flag : flags)
        if (flag.m_Abbreviation == code) {
            texture = flag.m_Texture;
            break;
        }
    // Writes into the material itself, so whatever draws with this same material shows the new
    // flag.
    material->setMainTexture(texture);
}

// --- geolocation ----------------------------------------------------------------------------------------------------

platform::Routine CLocalization::GeoLocationRoutine() {
    // An empty host is an ordinary setting and is only logged; a host that is not a plain origin
    // is reported as an error below.
    if (m_GeoLocationHost.empty()) {
        Util::Log(this, "[ Geolocation is off: no m_GeoLocationHost is set ]", &gameObject(), Logging::Localization);
        co_return;
    }
    const std::string origin = AcceptedOrigin(m_GeoLocationHost);
    if (origin.empty()) {
        platform::Debug::LogError(std::string("[ CLocalization ] m_GeoLocationHost \"") + m_GeoLocationHost +
                                      "\" is not an http:// or https:// origin; no geolocation request is made",
                                  this);
        co_return;
    }
    Util::Log(this, "[ Get Current Localized GEO Location ]", &gameObject(), Logging::Localization);
    platform::WebOptions options;
    options.timeoutSeconds = kGeoTimeoutSeconds;
    options.maxBodyBytes = kGeoMaxBodyBytes;
    // The coroutine's own pointer keeps the request alive across the frames it waits, and the
    // options bound both waiting time and answer size.
    const std::shared_ptr<platform::WebRequest> request = platform::WebGet(origin + "/csv", options);
    while (!request->isDone())
        co_await platform::NextFrame{};
    // A failed request ends quietly: the country data keep their values and no messages are sent.
    if (!request->succeeded()) co_return;
    ApplyGeoAnswer(request->text());
}

void CLocalization::ApplyGeoAnswer(const std::string& answer) {
    std::vector<std::string> fields = Util::SplitAtCommas(answer);
    // The shape of the answer is checked in full before any member changes, so an unusable one
    // leaves the earlier data alone. From "a,b, GB ,d" the third field is taken and trimmed to
    // "GB".
    if (fields.size() < 3) return;
    const std::string country = Trimmed(fields[2]);
    if (!IsCountryCode(country)) return;
    // The country was copied out of the fields above, so moving them away does not affect it.
    m_GeoData = std::move(fields);
    // A country that no listed language carries leaves the previous code in place.
    if (const CLanguages* language = GetLanguageDataFromISOCode(country))
        m_GEOLocationISOCode = language->m_Abbreviation;
    // With a language forced, the system language's entry overrides the one found by country, so
    // this has to come second. FixedUpdate also forces a language when it restores a stored code,
    // so that case counts as well.
    if (m_ForcedLanguage != platform::SystemLanguage::Unknown)
        if (const CLanguages* system = GetLanguageDataFromSystemLanguage(m_ActualSystemLanguage))
            m_GEOLocationISOCode = system->m_Abbreviation;
    // Sent last, so receivers see the new code. They are notified even when no language matched
    // the country.
    Util::ProcessMessages(m_OnGEOLocationReceivedMessages, static_cast<platform::Component*>(nullptr));
}

// --- registration ---------------------------------------------------------------------------------------------------

void RegisterLocalizationTypes(platform::TypeRegistry& reg) {
    using L = CLocalization;
    reg.record<L::CLanguages>("CLocalization.CLanguages")
        .field("m_Abbreviation", &L::CLanguages::m_Abbreviation)
        .field("m_ISO3166Code", &L::CLanguages::m_ISO3166Code)
        .field("m_ActualLanguageString", &L::CLanguages::m_ActualLanguageString);
    reg.record<L::CLocalisedText>("CLocalization.CLocalisedText")
        .field("m_DefaultText", &L::CLocalisedText::m_DefaultText)
        .field("m_Abbreviation", &L::CLocalisedText::m_Abbreviation);
    reg.record<L::CTextString>("CLocalization.CTextString")
        .field("m_StringName", &L::CTextString::m_StringName)
        .field("m_DefaultText", &L::CTextString::m_DefaultText)
        .field("m_Strings", &L::CTextString::m_Strings);
    reg.record<L::CFlagCountryData>("CLocalization.CFlagCountryData")
        .field("m_Abbreviation", &L::CFlagCountryData::m_Abbreviation)
        .field("m_Texture", &L::CFlagCountryData::m_Texture);
    reg.record<L::CFlagSettings>("CLocalization.CFlagSettings")
        .field("m_FlagMaterial", &L::CFlagSettings::m_FlagMaterial)
        .field("m_FlagMaterialData", &L::CFlagSettings::m_FlagMaterialData);
    // Run-time state such as m_DataLoaded is registered beside the settings. SetLanguageCode is
    // the one method registered here, and it takes the abbreviation as a string.
    RegisterSingleton<L>(reg, "CLocalization")
        .field("m_ForcedLanguage", &L::m_ForcedLanguage)
        .field("m_LocalizationData", &L::m_LocalizationData)
        .field("m_StashelVar", &L::m_StashelVar)
        .field("m_Languages", &L::m_Languages)
        .field("m_Strings", &L::m_Strings)
        .field("m_FlagSettings", &L::m_FlagSettings)
        .field("m_LocalizedObjectComps", &L::m_LocalizedObjectComps)
        .field("m_ForcedLanguageString", &L::m_ForcedLanguageString)
        .field("m_ActualSystemLanguage", &L::m_ActualSystemLanguage)
        .field("m_GEOLocationISOCode", &L::m_GEOLocationISOCode)
        .field("m_OnGEOLocationReceivedMessages", &L::m_OnGEOLocationReceivedMessages)
        .field("m_SystemUnknown", &L::m_SystemUnknown)
        .field("m_GeoData", &L::m_GeoData)
        .field("m_DataLoaded", &L::m_DataLoaded)
        .field("m_GeoLocationHost", &L::m_GeoLocationHost)
        .method<&L::SetLanguageCode>("SetLanguageCode");
}
