#pragma once
// CLocalization: the game's string table in every language. It decides the current language (the one chosen and
// stored under "localizationId", else the device's), translates keys for the labels and the sprites' language
// images, shows the flag of the current language on a material and asks a geolocation service for the player's
// country.
//
// The table is an XML text asset:
//
//   <localization>
//     <languages><language code="en_UK" name="English"/><language code="fr_FR" name="French"/></languages>
//     <strings>
//       <string key="Play" text="Play"><t language="French" text="Jouer"/></string>
//     </strings>
//   </localization>
//
// Attributes are read by position (code then name; key then default text; language name then text), so their names
// and the element names below the two paths are free. In every text a backslash followed by n is a line break.
//
// A table that does not read (bad XML, no languages element) leaves the table empty; an entry that does not read
// (too few attributes, a language name that is no platform language, a translation into a language not listed) is
// skipped. Each is reported once at error level naming the asset, and the table counts as loaded either way, so
// that labels waiting for it go on.
//
// Geolocation: with m_GeoLocationHost set to an http(s) origin, one GET of origin + "/csv" at start (5 s, 4 KB at
// most, no retry); the third comma-separated field of the answer, a two-letter country code, picks the language
// whose country part holds it.

#include "foundation/core/singleton.h"
#include "foundation/messages/message_data.h"
#include "platform/assets.h"
#include "platform/device.h"
#include "platform/ref.h"
#include "platform/reflection.h"
#include "platform/render.h"
#include "platform/routine.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CLocalizedObjects;

class CLocalization : public CSingleton<CLocalization> {
public:
    /// A language of the table.
    class CLanguages {
    public:
        /// The language code, "en_UK".
        std::string m_Abbreviation;
        /// The part of the code after its first underscore ("UK"); "" without one.
        std::string m_ISO3166Code;
        /// The language name, a platform language name ("English").
        std::string m_ActualLanguageString;
    };

    /// One translation of a string.
    class CLocalisedText {
    public:
        /// The translated text.
        std::string m_DefaultText;
        /// The code of its language.
        std::string m_Abbreviation;
    };

    /// A string of the table.
    class CTextString {
    public:
        /// The key.
        std::string m_StringName;
        /// The text shown when no translation applies.
        std::string m_DefaultText;
        std::vector<CLocalisedText> m_Strings;
    };

    /// A flag texture for a language.
    class CFlagCountryData {
    public:
        std::string m_Abbreviation;
        std::shared_ptr<platform::Texture2D> m_Texture;
    };

    /// The flag material and its per-language textures.
    class CFlagSettings {
    public:
        std::shared_ptr<platform::Material> m_FlagMaterial;
        std::vector<CFlagCountryData> m_FlagMaterialData;
    };

    /// What a table text holds.
    struct Table {
        std::vector<CLanguages> languages;
        std::vector<CTextString> strings;
        /// One line per entry that was skipped, and the reason when the whole table was refused.
        std::vector<std::string> errors;
        /// The languages element was found (the language list is replaced only then).
        bool hasLanguages = false;
    };

    /// Largest table text read, bytes; a longer one is refused whole.
    static constexpr std::size_t kMaxTableBytes = 1 << 20;
    /// Entries read at most; the rest are skipped with one error.
    static constexpr std::size_t kMaxLanguages = 64;
    static constexpr std::size_t kMaxStrings = 8192;
    static constexpr std::size_t kMaxTranslations = 64;
    /// The geolocation request's limits: seconds for the whole request and bytes of its answer.
    static constexpr double kGeoTimeoutSeconds = 5;
    static constexpr std::size_t kGeoMaxBodyBytes = 4 * 1024;

    // --- fields, in declaration order ------------------------------------------------------------------------------
    /// The language in use when not Unknown; set from the stored code at load and by SetLanguageCode.
    platform::SystemLanguage m_ForcedLanguage = platform::SystemLanguage::Unknown;
    /// The table (XML).
    std::shared_ptr<platform::TextAsset> m_LocalizationData;
    /// Preference key of the chosen language code.
    std::string m_StashelVar = "localizationId";
    /// Run-time: the table's languages and strings.
    std::vector<CLanguages> m_Languages;
    std::vector<CTextString> m_Strings;
    CFlagSettings m_FlagSettings;
    /// Refreshed on a language change.
    std::vector<platform::Ref<CLocalizedObjects>> m_LocalizedObjectComps;
    /// Run-time: the name of m_ForcedLanguage.
    std::string m_ForcedLanguageString;
    /// Run-time: the name of the device's system language.
    std::string m_ActualSystemLanguage;
    /// Run-time: the language code the geolocation answer gave.
    std::string m_GEOLocationISOCode;
    /// Run when a geolocation answer has been applied.
    std::vector<ComponentMessenger::MessageData> m_OnGEOLocationReceivedMessages;
    /// Run-time: the name of the platform's unknown language.
    std::string m_SystemUnknown;
    /// Run-time: the fields of the last geolocation answer.
    std::vector<std::string> m_GeoData;
    /// Run-time: the table is loaded.
    bool m_DataLoaded = false;
    /// The geolocation service's origin ("https://host[:port]"); empty: no request.
    std::string m_GeoLocationHost;

    // --- engine moments --------------------------------------------------------------------------------------------
    /// Records the language names, starts the geolocation routine and registers the instance.
    void Start() override;
    /// Loads the table and applies the stored language, once.
    void FixedUpdate() override;

    // --- interface -------------------------------------------------------------------------------------------------
    bool DataLoaded() const noexcept { return m_DataLoaded; }
    /// The text for a key (compared without case) in the current language; a text that is no key comes back
    /// unchanged.
    std::string Get(const std::string& stringname) const;
    /// Message target: with a language of exactly that code, makes it the current one, stores and saves the code,
    /// refreshes the localised objects and the flag. Nothing for a code not listed.
    void SetLanguageCode(const std::string& code);
    /// The forced language's name when set, else the device's system language name.
    std::string GetCurrentLanguage() const;
    /// True for an empty text, or when one of its comma-separated items equals the geolocation code (without case).
    bool IsCurrentLanguageWithinList(const std::string& languages) const;

    // --- look-ups --------------------------------------------------------------------------------------------------
    /// The language of exactly that code, or nullptr.
    const CLanguages* GetLanguageDataFromAbbreviationCode(std::string_view code) const;
    /// The first language whose country part contains the text (without case), or nullptr.
    const CLanguages* GetLanguageDataFromISOCode(std::string_view country) const;
    /// The first language whose name contains the text (without case), or nullptr.
    const CLanguages* GetLanguageDataFromSystemLanguage(std::string_view name) const;
    /// The code of the first language whose name contains the text (without case); "" when none.
    std::string GetAbbreviationCodeFromLanguage(std::string_view name) const;
    /// The language of exactly that name, or nullptr.
    const CLanguages* GetISOCodeFromLanguage(std::string_view name) const;
    /// The language's code split at commas.
    static std::vector<std::string> LanguagesCode(const CLanguages& language);
    /// The platform language of a name; Unknown for a name that is none.
    static platform::SystemLanguage GetLanguageFromString(std::string_view name);

    /// Reads a table text. Never throws for the text's content: what does not read is listed in `errors`, which
    /// name `assetName`.
    static Table ReadTable(std::string_view xml, const std::string& assetName);

    /// The current language code (that of the current language's name); "" when no language matches.
    std::string CurrentLanguageCode() const;

private:
    /// Reads m_LocalizationData into the lists.
    void ImportTable();
    /// Puts the current language's flag texture on the flag material.
    void UpdateFlag();
    /// Applies one geolocation answer.
    void ApplyGeoAnswer(const std::string& answer);
    platform::Routine GeoLocationRoutine();
};

/// "CLocalization" and its records.
void RegisterLocalizationTypes(platform::TypeRegistry& registry);
