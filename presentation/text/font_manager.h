#pragma once
// CFontManager: the font registry that bitmap-font labels look their fonts up in.
//
// The manager keeps a list of font entries, each a font name with its parsed letters and one material that shows
// the font's sheet. The list is designer data until the first reload; a reload (LoadFontData) rebuilds it from the
// libraries of the initial font list: one entry per font of each library, all fonts of a library sharing its sheet
// texture, each with its own material. After the asset registry has loaded its pre-load files it has the manager
// reload and regenerate every label (ScanAndBuild).
//
// Entries are shared records: a label keeps the entry it draws with, so an entry that a reload drops stays whole
// for as long as a label holds it, and the label takes the manager's new entry of its font name at its next
// generation.
//
// CFontCreation is the font-sheet generator's once-per-scene component: only its settings record exists in the game.

#include "foundation/core/singleton.h"
#include "platform/assets.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"
#include "platform/render.h"
#include "platform/world.h"
#include "presentation/text/font_library.h"

#include <boost/describe/enum.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CAssetBundleManager;

namespace marlint::UI {

class CFontManager : public platform::Behaviour {
public:
    /// A font entry, or a library to load (an initial-list record).
    class CFontData {
    public:
        /// Entry: the font name, matched exactly by Get. Initial record: the sheet's texture path when it contains
        /// "textures/fonts/", else replaced by that prefix plus m_AssetName at the reload.
        std::string m_Name;
        /// Initial record: the library's XML. Entry: an empty text asset.
        std::shared_ptr<platform::TextAsset> m_FontXmlFile;
        /// Copied from the initial record; designer folder, not used otherwise.
        std::string m_BaseFolder;
        /// Initial record: the sheet texture's resource name under "textures/fonts/".
        std::string m_AssetName;
        /// Entry: its own material, with the sheet as main texture.
        std::shared_ptr<platform::Material> m_Material;
        /// Entry: the parsed letters. Initial record: the library used to count its fonts.
        std::shared_ptr<CBaseFontLibraryData> m_BaseFontData;
    };

    /// The prefix of every sheet texture's resource path.
    static constexpr std::string_view kFontTextureFolder = "textures/fonts/";

    // --- fields, in declaration order -----------------------------------------------------------------------------
    /// Not used by the manager.
    platform::Ref<CAssetBundleManager> m_AssetBundleManager;
    /// The manager of the current world: set when it starts, never cleared.
    static inline platform::WorldStatic<platform::Ref<CFontManager>> Instance;
    /// The font entries in use.
    std::vector<std::shared_ptr<CFontData>> m_Fonts;
    /// The libraries to load at the next reload; emptied by a successful reload.
    std::vector<std::shared_ptr<CFontData>> m_InitialFontList;
    /// Run-time: the names of the entries built by the last reload, in order.
    std::vector<std::string> m_FontNames;
    /// Letters are parsed from the libraries only while set.
    bool m_ScanViaInspector = false;

    // --- engine moments -------------------------------------------------------------------------------------------
    /// Registers the instance.
    void Start() override;

    // --- look-ups -------------------------------------------------------------------------------------------------
    /// The first entry whose name equals `fontname` exactly, or null.
    std::shared_ptr<CFontData> Get(std::string_view fontname) const;
    /// The letters of the first entry whose name contains `name` in any letter case, or null.
    std::shared_ptr<CBaseFontLibraryData> Find(std::string_view name) const;
    /// Whether `entry` is one of the entries in use.
    bool Holds(const std::shared_ptr<CFontData>& entry) const;
    /// How many reloads have started; a label whose entry is no longer in use after one takes the new entry of its
    /// font name.
    std::uint64_t ReloadCount() const noexcept { return m_ReloadCount; }

    // --- reload and regeneration ----------------------------------------------------------------------------------
    /// Message target: reloads, then regenerates every label; `arguments` is not used.
    void ScanAndBuild(const std::string& arguments);
    /// Does nothing.
    void ScanAndBuild();
    /// Reloads only.
    void LoadLibrary();
    /// Rebuilds the font list from the initial list (see the file comment), then empties the initial list. A library
    /// whose XML is missing or does not parse stops the reload there: the entries built so far stay, the initial list
    /// is kept and the exception reaches the caller.
    void LoadFontData();
    /// Regenerates every label of the scene whose mesh builder has its object set.
    void RefreshGameObjects();
    /// Regenerates every label with the scan flag set, then clears the flag.
    void ScanAndRefreshObjectsFromInspector();
    /// Empties the font list.
    void Destroy();

private:
    std::uint64_t m_ReloadCount = 0;
};

} // namespace marlint::UI

namespace marlint::UI::Font {

/// The font-sheet generator's scene component; nothing at run time reads its settings.
class CFontCreation : public CSingleton<CFontCreation> {
public:
    /// The ASCII punctuation, digits and Latin letters, then accented Latin letters and currency signs (UTF-8).
    static constexpr const char* kDefaultCharacters =
        "!\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~"
        "ÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏÑÒ"
        "ÓÔÕÖØÙÚÛÜÝßàáâãäåæ"
        "çèéêëìíîïñòóôõöøùú"
        "ûüýÿ¢£¤¥€";

    /// Which characters a generated sheet holds.
    enum class Characters { All = 0, Numbers = 1, LettersNumbers = 2, LettersNumbersSymbols = 3, Custom = 4 };
    BOOST_DESCRIBE_NESTED_ENUM(Characters, All, Numbers, LettersNumbers, LettersNumbersSymbols, Custom)

    /// The generator's settings of one font.
    class CFontData {
    public:
        std::string m_FontName;
        /// Comma-separated pixel sizes.
        std::string m_Sizes = "100";
        bool m_Enabled = true;
        Characters m_CharacterSelection = Characters::All;
        std::string m_Characters = kDefaultCharacters;
        int m_FontSelectedId = 0;
        bool m_Expanded = true;
    };
};

} // namespace marlint::UI::Font

/// "marlint.UI.CFontManager" with its record "marlint.UI.CFontManager.CFontData", the library records, and
/// "marlint.UI.Font.CFontCreation" with "marlint.UI.Font.CFontCreation.CFontData".
void RegisterFontManagerTypes(platform::TypeRegistry& registry);
