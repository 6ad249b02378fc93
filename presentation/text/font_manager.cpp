/*
 * Rebuilds the list of font entries from library records and has the scene's labels regenerate
 * against it. A reload turns each record into one entry per font in its XML, and the look-ups then
 * scan those entries in list order, the first match winning. The list has to be rebuilt before
 * labels are regenerated, which is the order the ScanAndBuild overload with an argument keeps. A
 * reload uses up the initial list, so another one without new records leaves no fonts. The
 * function at the end makes the types known to reflection by name.
 */
#include "presentation/text/font_manager.h"

#include "foundation/util/util.h"
#include "platform/culture.h"
#include "platform/world.h"
#include "presentation/atlas/asset_bundle_manager.h"
#include "presentation/text/bitmap_font.h"

#include <stdexcept>

namespace marlint::UI {

void CFontManager::Start() {
    // A manager that starts later in the same world takes the place of the earlier one.
    Instance = this;
}

// --- look-ups -------------------------------------------------------------------------------------------------------

std::shared_ptr<CFontManager::CFontData> CFontManager::Get(std::string_view fontname) const {
    for (const std::shared_ptr<CFontData>& entry : m_Fonts)
        if (entry && entry->m_Name == fontname) return entry;
    return nullptr;
}

std::shared_ptr<CBaseFontLibraryData> CFontManager::Find(std::string_view name) const {
    // The test runs one way only: with the entries "Title Bold" and "Title" in that order, a
    // search for "title" returns the letters of "Title Bold".
    for (const std::shared_ptr<CFontData>& entry : m_Fonts)
        if (entry && platform::ContainsIgnoreCase(entry->m_Name, name)) return entry->m_BaseFontData;
    return nullptr;
}

bool CFontManager::Holds(const std::shared_ptr<CFontData>& entry) const {
    // Compares pointers, not names, so an entry dropped by a reload is not held even when a new
    // entry has the same name.
    for (const std::shared_ptr<CFontData>& held : m_Fonts)
        if (held == entry) return true;
    return false;
}

// --- reload and regeneration ----------------------------------------------------------------------------------------

void CFontManager::ScanAndBuild(const std::string& /*arguments*/) {
    // If the load throws, the exception leaves here and no label is regenerated.
    LoadFontData();
    RefreshGameObjects();
}

void CFontManager::ScanAndBuild() {}

void CFontManager::LoadLibrary() {
    LoadFontData();
}

void CFontManager::LoadFontData() {
    // Counted before the lists are cleared, so a reload that throws half way still shows in the
    // count; the old entries have left the list by then as well.
    ++m_ReloadCount;
    m_FontNames.clear();
    m_Fonts.clear();
    platform::RegisterTextureAssets(world().assets());

    for (const std::shared_ptr<CFontData>& record : m_InitialFontList) {
        if (!record) continue;
        if (!record->m_FontXmlFile)
            throw std::runtime_error("[ CFontManager ] the font library \"" + record->m_Name + "\" has no XML");
        const std::string& xml = record->m_FontXmlFile->text;
        // This library object supplies the font count. Each entry below reads the same text again
        // for its own index, so a library of three fonts is handed over four times and its entries
        // share no letter data.
        record->m_BaseFontData = std::make_shared<CBaseFontLibraryData>();
        record->m_BaseFontData->LoadXmlDataFile(xml);
        const int count = record->m_BaseFontData->FontCount();

        for (int i = 0; i < count; ++i) {
            auto entry = std::make_shared<CFontData>();
            entry->m_BaseFontData = std::make_shared<CBaseFontLibraryData>();
            entry->m_FontXmlFile = std::make_shared<platform::TextAsset>();
            entry->m_BaseFolder = record->m_BaseFolder;
            // The shell's default UI shader when it names one, else the built-in alpha-blended particle shader.
            entry->m_Material = Util::UIMaterial(false);
            entry->m_BaseFontData->LoadFontDataFromXml(xml, i, m_ScanViaInspector);
            m_FontNames.push_back(entry->m_BaseFontData->m_FontName);

            // The record's name is rewritten in place at the first font; later fonts of the
            // library find the folder in it and leave it alone. With m_AssetName "title" the path
            // becomes "textures/fonts/title".
            if (record->m_Name.find(kFontTextureFolder) == std::string::npos)
                record->m_Name = std::string(kFontTextureFolder) + record->m_AssetName;
            // A path that does not resolve (or is refused) leaves the material without a main texture.
            entry->m_Material->setMainTexture(world().assets().TryLoad<platform::Texture2D>(record->m_Name));

            // The entry is named after the font in the XML, since the record's name is a texture
            // path by now.
            entry->m_Name = m_FontNames.back();
            m_Fonts.push_back(std::move(entry));
        }
    }
    m_InitialFontList.clear();
}

void CFontManager::RefreshGameObjects() {
    std::vector<platform::Ref<CBaseBitmapFont>> labels;
    for (platform::GameObject* object : Util::GetAllObjectsInScene(false))
        if (CBaseBitmapFont* label = object->GetComponent<CBaseBitmapFont>()) labels.emplace_back(label);
    // A regeneration may create or destroy objects: each label is looked up again before it is used.
    for (const platform::Ref<CBaseBitmapFont>& ref : labels) {
        CBaseBitmapFont* label = ref.get();
        if (!label) continue;
        const UIQuadObject* quad = label->InternalQuadData();
        if (quad && quad->m_GameObject) label->Generate(false, true, true);
    }
}

void CFontManager::ScanAndRefreshObjectsFromInspector() {
    m_ScanViaInspector = true;
    RefreshGameObjects();
    m_ScanViaInspector = false;
}

// Gives up the manager's shares only: an entry that a label still holds lives on. m_FontNames and
// the reload count stay as they are.
void CFontManager::Destroy() {
    m_Fonts.clear();
}

} // namespace marlint::UI

void RegisterFontManagerTypes(platform::TypeRegistry& reg) {
    using marlint::UI::CFontManager;
    using marlint::UI::Font::CFontCreation;
    RegisterFontLibraryTypes(reg);
    reg.record<CFontManager::CFontData>("marlint.UI.CFontManager.CFontData")
        .field("m_Name", &CFontManager::CFontData::m_Name)
        .field("m_FontXmlFile", &CFontManager::CFontData::m_FontXmlFile)
        .field("m_BaseFolder", &CFontManager::CFontData::m_BaseFolder)
        .field("m_AssetName", &CFontManager::CFontData::m_AssetName)
        .field("m_Material", &CFontManager::CFontData::m_Material)
        .field("m_BaseFontData", &CFontManager::CFontData::m_BaseFontData);
    // ScanAndBuild is registered twice under one name. The casts pick the overloads: the one with
    // the string reloads and regenerates, the one without does nothing.
    reg.type<CFontManager>("marlint.UI.CFontManager")
        .field("m_AssetBundleManager", &CFontManager::m_AssetBundleManager)
        .field("m_Fonts", &CFontManager::m_Fonts)
        .field("m_InitialFontList", &CFontManager::m_InitialFontList)
        .field("m_FontNames", &CFontManager::m_FontNames)
        .field("m_ScanViaInspector", &CFontManager::m_ScanViaInspector)
        .method<static_cast<void (CFontManager::*)(const std::string&)>(&CFontManager::ScanAndBuild)>("ScanAndBuild")
        .method<static_cast<void (CFontManager::*)()>(&CFontManager::ScanAndBuild)>("ScanAndBuild")
        .method<&CFontManager::LoadLibrary>("LoadLibrary")
        .method<&CFontManager::RefreshGameObjects>("RefreshGameObjects")
        .method<&CFontManager::ScanAndRefreshObjectsFromInspector>("ScanAndRefreshObjectsFromInspector")
        .method<&CFontManager::Destroy>("Destroy");

    using Settings = CFontCreation::CFontData;
    // A different type from the manager's own CFontData registered above, hence the alias and the
    // longer registered name.
    reg.record<Settings>("marlint.UI.Font.CFontCreation.CFontData")
        .field("m_FontName", &Settings::m_FontName)
        .field("m_Sizes", &Settings::m_Sizes)
        .field("m_Enabled", &Settings::m_Enabled)
        .field("m_CharacterSelection", &Settings::m_CharacterSelection)
        .field("m_Characters", &Settings::m_Characters)
        .field("m_FontSelectedId", &Settings::m_FontSelectedId)
        .field("m_Expanded", &Settings::m_Expanded);
    RegisterSingleton<CFontCreation>(reg, "marlint.UI.Font.CFontCreation");
}
