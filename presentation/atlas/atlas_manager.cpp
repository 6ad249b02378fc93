/*
 * Turns XML atlas descriptions into sheets with materials and image records, answers lookups over
 * them, and has sprites re-read their images after a reload. Passes go through LoadSheetData,
 * which runs Load on each entry that has a text asset; Load hands every sheet to LoadSheetTexture
 * and then ReadImages. LoadSheetData leaves m_ImageData alone, so the callers here empty it first,
 * which keeps it parallel to m_Filenames. m_LoadingFromBundle picks the texture source, and only
 * the ordinary pass puts textures on materials, so a bundle pass needs an ordinary one after it.
 */
#include "presentation/atlas/atlas_manager.h"

#include "foundation/app/game.h"
#include "foundation/util/util.h"
#include "platform/culture.h"
#include "platform/log.h"
#include "presentation/graphics/sprite.h"

#include <cstddef>
#include <exception>
#include <stdexcept>
#include <utility>

namespace ostrik {

namespace {

/// The shader sheets are drawn with when the application shell names none.
constexpr const char* kSheetShader = "Particles/Alpha Blended";

// Works from left to right and resumes the search behind the inserted text, so a replacement that
// contains the pattern is not replaced again.
std::string ReplaceAll(std::string text, std::string_view what, std::string_view with) {
    // An empty pattern is found at every position, so the loop below would never end.
    if (what.empty()) return text;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

/// The value of an element's attribute at `index`; throws std::out_of_range naming the element when it has fewer.
const std::string& AttributeAt(const std::vector<platform::XmlAttribute>& attributes, size_t index,
                               const platform::XmlNode& node) {
    // Load and ReadImages read attributes by position, so a short element has to stop here; during
    // a pass the exception ends up in LoadSheetData's catch, which marks the description.
    if (index >= attributes.size())
        throw std::out_of_range("the element <" + node.Name() + "> has " + std::to_string(attributes.size()) +
                                " attributes, attribute " + std::to_string(index) + " is needed");
    return attributes[index].value;
}

// --- sprites ----------------------------------------------------------------------------------------------------

/// Refreshes one sprite from the atlas: one whose mesh builder has its object and whose quad is not unique deletes
/// and generates its mesh again (when `regenerate`), then re-applies its settings with the image re-read.
void RefreshSprite(marlint::UI::CSprite& sprite, bool regenerate) {
    const auto& quad = sprite.m_InternalQuadData;
    // Without its object there is no mesh to refresh, and a sprite with a unique quad keeps what
    // it has.
    if (!quad || !quad->m_GameObject || sprite.m_Misc.m_IsQuadUnique) return;
    if (regenerate) {
        sprite.DeleteObject();
        sprite.Generate(false, true, true);
    }
    // Runs with or without regeneration, and after it, so the settings are applied to the new
    // mesh.
    sprite.UpdateObjectFromInspector(true);
}

} // namespace

// The search is case-sensitive and cuts at the first match only: "../gfx/a/../gfx/b.png" becomes
// "a/../gfx/b.png". A name made of slashes alone becomes empty.
std::string NormaliseImageFilename(std::string_view fileName) {
    const size_t first = fileName.find_first_not_of('/');
    fileName = first == std::string_view::npos ? std::string_view{} : fileName.substr(first);
    constexpr std::string_view kGfx = "../gfx/";
    if (const size_t at = fileName.find(kGfx); at != std::string_view::npos) fileName.remove_prefix(at + kGfx.size());
    return std::string(fileName);
}

void CAtlasManager::Start() {
    m_Instance = this;
}

// --- lookups ------------------------------------------------------------------------------------------------------

std::shared_ptr<CImageData> CAtlasManager::Get(std::string_view fileName) const {
    // Stored names went through NormaliseImageFilename but the argument does not, so callers pass
    // the normalised form: "ui/button.png" is found, "/ui/button.png" is not.
    for (const auto& image : m_ImageData)
        if (image && image->m_Filename == fileName) return image;
    return nullptr;
}

bool CAtlasManager::DoesImageExist(std::string_view fileName) const {
    for (const auto& image : m_ImageData)
        if (image && platform::EqualsIgnoreCase(image->m_Filename, fileName)) return true;
    return false;
}

// The result also serves as an index for GetImageDataFromID, because ReadImages appends to
// m_Filenames and m_ImageData together. That holds only while both lists were emptied before the
// pass.
int CAtlasManager::GetImageIDFromFilename(std::string_view fileName) const {
    for (size_t i = 0; i < m_Filenames.size(); ++i)
        if (platform::EqualsIgnoreCase(m_Filenames[i], fileName)) return static_cast<int>(i);
    return -1;
}

std::shared_ptr<CImageData> CAtlasManager::GetImageDataFromID(int id) const {
    // The negative test comes first, since a negative id cast to size_t would turn into a huge
    // index.
    if (id < 0 || static_cast<size_t>(id) >= m_ImageData.size())
        throw std::out_of_range("CAtlasManager.GetImageDataFromID: no image " + std::to_string(id) + " (there are " +
                                std::to_string(m_ImageData.size()) + ")");
    return m_ImageData[static_cast<size_t>(id)];
}

// Compares material pointers, not contents: two sheets with the same shader and texture still have
// different materials.
int CAtlasManager::GetMaterialIDFromImageMaterial(const std::shared_ptr<platform::Material>& material) const {
    for (size_t i = 0; i < m_MaterialData.size(); ++i)
        if (m_MaterialData[i] && m_MaterialData[i]->m_Material == material) return static_cast<int>(i);
    return -1;
}

// The sheet id is an index into m_MaterialData, which runs on across descriptions: if the first
// description declares 2 sheets, the first sheet of the second has id 2.
std::shared_ptr<CImageData> CAtlasManager::FindImageViaSheetPosition(platform::Vector2 position, int sheetId) const {
    if (sheetId < 0 || static_cast<size_t>(sheetId) >= m_MaterialData.size() ||
        !m_MaterialData[static_cast<size_t>(sheetId)])
        throw std::out_of_range("CAtlasManager.FindImageViaSheetPosition: no sheet " + std::to_string(sheetId));
    const std::shared_ptr<platform::Material>& material = m_MaterialData[static_cast<size_t>(sheetId)]->m_Material;
    for (const auto& image : m_ImageData) {
        if (!image || !image->m_SheetData || image->m_SheetData->m_Material != material) continue;
        const platform::Vector2 from = image->m_MetaData.m_Position;
        const platform::Vector2 to = from + image->m_MetaData.m_TrimSize;
        // Both edges count, so an image at (10,20) with trim size (30,40) contains (40,60). Where
        // two images share an edge, the one loaded first wins.
        if (position.x >= from.x && position.x <= to.x && position.y >= from.y && position.y <= to.y) return image;
    }
    return nullptr;
}

// --- loading ------------------------------------------------------------------------------------------------------

void CAtlasManager::AddSheetData(std::shared_ptr<platform::TextAsset> textAsset, const std::string& baseFolder) {
    // Only queues the description; its sheets and images appear with the next pass. The entry has
    // no name, so a bundle atlas with a name does not replace it. A folder "Assets\UI" is stored
    // as "assets/ui".
    AtlasData entry;
    entry.m_AtlasData = std::move(textAsset);
    entry.m_BaseFolder = ReplaceAll(platform::ToLowerInvariant(baseFolder), "\\", "/");
    m_AtlasData.push_back(std::move(entry));
}

void CAtlasManager::LoadAtlasData() {
    m_MaterialData.clear();
    // LoadSheetData does not empty this list, so without this line the old records would stay in
    // front of the new ones and the indices of m_Filenames would no longer match.
    m_ImageData.clear();
    LoadSheetData();
}

void CAtlasManager::LoadSheetData() {
    m_Instance = this;
    m_Filenames.clear();
    m_SheetFilename.clear();
    // The previous pass's sheets are released here, once; every description of this pass appends its own. Graphics
    // that still show an old image keep its sheet and material until they regenerate.
    m_MaterialData.clear();

    for (size_t i = 0; i < m_AtlasData.size(); ++i) {
        AtlasData& entry = m_AtlasData[i];
        // The outcome of the previous pass is reset before the check for a text asset, so an entry
        // without one reports no error and zero counts.
        entry.m_Error = false;
        entry.m_TotalSheets = 0;
        entry.m_TotalImages = 0;
        if (!entry.m_AtlasData) continue;
        // The copied pointer and name keep the asset and the log text available for the whole
        // load, whatever happens to the entry.
        const std::shared_ptr<platform::TextAsset> asset = entry.m_AtlasData;
        const std::string entryName = entry.m_Name;
        // A description that fails ends its own load only, so one bad file neither hides the others nor stops the
        // start-up chain that runs this pass.
        try {
            Load(asset, entry.m_BaseFolder, false, nullptr, &entry);
        } catch (const std::exception& e) {
            // Sheets and images appended before the failure stay in the lists; only the rest of
            // this description is left out.
            entry.m_Error = true;
            platform::Debug::LogError("[ ERROR ] [ CAtlasManager.LoadSheetData ] the atlas description \"" +
                                          asset->name + "\" (" + entryName + ") could not be loaded: " + e.what(),
                                      this);
        }
    }
}

void CAtlasManager::ScanAndLoadSheetsFromAssetBundles(CAssetBundleManager::CBundleInfo& bundle) {
    m_LoadingFromBundle = true;
    // The destructor clears the flag on every way out, exceptions included; a flag left set would
    // make later ordinary passes look for their textures in the bundle.
    struct ClearFlag {
        bool& flag;
        ~ClearFlag() { flag = false; }
    } clearFlag{m_LoadingFromBundle};

    for (const CAssetBundleManager::CAtlasInfo& atlas : bundle.m_Atlases) {
        bool found = false;
        // Every entry with the atlas's name takes the new asset and keeps its own base folder. If
        // the bundle lists the same new name twice, the first appends an entry and the second
        // replaces that entry's asset.
        for (AtlasData& entry : m_AtlasData) {
            if (entry.m_Name != atlas.m_Name) continue;
            entry.m_AtlasData = atlas.m_Asset;
            found = true;
        }
        if (!found) {
            AtlasData entry;
            entry.m_Name = atlas.m_Name;
            entry.m_AtlasData = atlas.m_Asset;
            entry.m_BaseFolder = atlas.m_BaseFolder;
            m_AtlasData.push_back(std::move(entry));
        }
    }
    m_ImageData.clear();
    LoadSheetData();
}

void CAtlasManager::LoadTexturesFromAssetBundleManager(const std::string& /*arguments*/) {
    m_ImageData.clear();
    // The flag is clear here, so this is the ordinary pass that fills the materials. It has to
    // finish before the refresh, which makes the sprites look up the new records.
    LoadSheetData();
    RefreshGameObjects();
}

void CAtlasManager::RefreshGameObjects() {
    using marlint::UI::CSprite;
    // Sprites are collected before any is touched, because deleting and generating meshes while
    // walking the scene's objects could disturb the walk. They are held as Ref and checked again
    // at their turn, so one that is gone by then is skipped.
    std::vector<platform::Ref<CSprite>> sprites;
    for (platform::GameObject* object : Util::GetAllObjectsInScene(false))
        if (CSprite* sprite = object->GetComponent<CSprite>()) sprites.emplace_back(sprite);
    const bool regenerate = static_cast<bool>(m_AssetBundleManager);
    for (const platform::Ref<CSprite>& ref : sprites) {
        CSprite* sprite = ref.get();
        if (!sprite) continue;
        RefreshSprite(*sprite, regenerate);
    }
}

// Walks the XML by position: the root's first child is the sheet list, its children are the
// sheets, and theirs the images. Results are appended to the shared lists, so descriptions loaded
// one after another add up.
void CAtlasManager::Load(const std::shared_ptr<platform::TextAsset>& textAsset, const std::string& /*baseFolder*/,
                         bool /*loadTextures*/, AtlasLoadData* /*data*/, AtlasData* doc) {
    if (!textAsset) throw std::invalid_argument("no text asset to load");
    // Only the description parsed last is kept, so the list holds at most one document.
    m_Documents.clear();

    DocumentData parsed;
    parsed.m_pDocument = std::make_shared<platform::XmlDocument>();
    if (!parsed.m_pDocument->LoadXml(textAsset->text))
        throw std::runtime_error("not an XML document: " + parsed.m_pDocument->lastError());
    parsed.m_pRoot = parsed.m_pDocument->SelectSingleNode("Settings");
    m_Documents.push_back(parsed);

    const platform::XmlNode root = parsed.m_pRoot;
    // A document without a "Settings" root, or with an empty one, adds nothing and is not an
    // error: m_Error stays false and the counts stay zero.
    if (!root) return;
    const std::vector<platform::XmlNode> top = root.Children();
    if (top.empty()) return;
    const platform::XmlNode& sheetList = top.front();
    // The declared number drives the loop, not the number of child elements. Children beyond it
    // are ignored, and zero or less loads no sheet.
    const int sheetCount = platform::ParseInt(AttributeAt(sheetList.Attributes(), 0, sheetList));
    const std::vector<platform::XmlNode> sheetNodes = sheetList.Children();
    // Every declared sheet gets a material, held or not; a count far past the sheets the description holds would
    // allocate by the number alone.
    constexpr int kMaxDeclaredSheets = 256;
    // Up to 256 declared sheets may exceed the elements present; above that each needs its
    // element: 300 declared with 300 held passes, 300 with 299 throws. The first test also ensures
    // that the number is positive before the cast.
    if (sheetCount > kMaxDeclaredSheets && static_cast<size_t>(sheetCount) > sheetNodes.size())
        throw std::runtime_error("declares " + std::to_string(sheetCount) + " sheets but holds " +
                                 std::to_string(sheetNodes.size()) + "; more than " +
                                 std::to_string(kMaxDeclaredSheets) + " must all be present");
    if (doc) doc->m_TotalSheets = sheetCount;

    // Looked up once per description and shared by all its sheet materials.
    std::shared_ptr<platform::Shader> shader;
    if (const Game* game = Game::Instance(); game && !game->m_TextureSettings.m_DefaultShader.empty())
        shader = platform::Shader::Find(game->m_TextureSettings.m_DefaultShader);
    else
        shader = platform::Shader::Find(kSheetShader);

    for (int i = 0; i < sheetCount; ++i) {
        auto sheet = std::make_shared<CAtlasSheetData>();
        sheet->m_Name = textAsset->name;
        sheet->m_Material = std::make_shared<platform::Material>(shader);
        // Numbering restarts with each description, so "Sheet_1" can occur several times; sheets
        // are told apart by material pointer or by index.
        sheet->m_Material->name = "Sheet_" + std::to_string(i + 1);
        m_MaterialData.push_back(sheet);
        // With 5 sheets declared and 3 present, the last two get an empty node: they keep a
        // material without texture or images, so the sheet indices still follow the declared
        // count. They add nothing to m_SheetFilename, whose positions can therefore differ from
        // those of m_MaterialData.
        const platform::XmlNode node =
            static_cast<size_t>(i) < sheetNodes.size() ? sheetNodes[static_cast<size_t>(i)] : platform::XmlNode{};
        LoadSheetTexture(node, *sheet);
        ReadImages(node, sheet, doc);
    }
}

void CAtlasManager::LoadSheetTexture(const platform::XmlNode& node, CAtlasSheetData& sheet) {
    if (!node) {
        Util::Log(this, "NODE = NULL", this, Logging::AtlasGeneration);
        return;
    }
    const std::vector<platform::XmlAttribute> attributes = node.Attributes();
    // The extension is dropped because the lookups below work on names without it. An element with
    // fewer than two attributes gives an empty path instead of an exception.
    std::string path = ReplaceAll(attributes.size() >= 2 ? attributes[1].value : std::string(), ".png", "");

    if (m_LoadingFromBundle) {
        // The bundle finds textures by bare name: "StreamingAssets/resources/textures/sheet_1.png"
        // is looked up as "sheet_1". The prefix match is case-sensitive.
        path = ReplaceAll(std::move(path), "StreamingAssets/resources/textures/", "");
        m_SheetFilename.push_back(path);
        // The cast gives null when no item has the name or the item is no texture. GetItem throws
        // when there is no bundle at all, which fails this description.
        sheet.m_Texture = std::dynamic_pointer_cast<platform::Texture2D>(
            CAssetBundleManager::Instance->GetItem(CAssetBundleManager::_Type::Texture2D, path));
        return;
    }

    // "assets/resources/textures/sheet_1.png" ends up as "textures/sheet_1", which matches a
    // pre-load entry "textures/sheet_1.png" as well as a resource path.
    path = ReplaceAll(std::move(path), "assets/resources/", "");
    m_SheetFilename.push_back(path);
    CAssetBundleManager::CAsset* asset = m_AssetBundleManager ? m_AssetBundleManager->FindAsset(path) : nullptr;
    // A matching pre-load entry decides even when its file could not be read and its texture is
    // null; the shipped resources are tried only when no entry matches. The pointer is used at
    // once, as it is valid only until the pre-load list changes.
    if (asset) {
        sheet.m_Texture = asset->m_Texture;
    } else {
        sheet.m_Texture.reset();
        sheet.m_Texture = LoadResourceTexture(path);
    }
    if (sheet.m_Material) sheet.m_Material->setMainTexture(sheet.m_Texture);
}

std::shared_ptr<platform::Texture2D> CAtlasManager::LoadResourceTexture(const std::string& path) {
    if (path.empty()) return nullptr;
    // The path comes from the description's text, so it is checked before it reaches the asset
    // loader. A refused path costs only the texture; the sheet and its images still load.
    if (!platform::IsSafeRelativePath(path)) {
        platform::Debug::LogError("[ ERROR ] [ CAtlasManager ] the sheet texture path \"" + path +
                                      "\" is refused: only paths below the resources folder are read",
                                  this);
        return nullptr;
    }
    platform::Assets& assets = world().assets();
    platform::RegisterTextureAssets(assets);
    std::shared_ptr<platform::Texture2D> texture = assets.TryLoad<platform::Texture2D>(path);
    if (!texture)
        platform::Debug::LogWarning("[ CAtlasManager ] no sheet texture \"" + path + "\"; its images draw untextured",
                                    this);
    return texture;
}

// Every image of the sheet shares the one sheet object, so a texture set on it is seen through all
// of them. An element needs at least ten attributes, since index 9 is read.
void CAtlasManager::ReadImages(const platform::XmlNode& node, const std::shared_ptr<CAtlasSheetData>& sheet,
                               AtlasData* doc) {
    if (!node) {
        Util::Log(this, "NODE = NULL", this, Logging::General);
        return;
    }
    const std::vector<platform::XmlNode> images = node.Children();
    for (const platform::XmlNode& element : images) {
        const std::vector<platform::XmlAttribute> attributes = element.Attributes();
        auto image = std::make_shared<CImageData>();
        image->m_SheetData = sheet;
        CImageMetaData& meta = image->m_MetaData;
        meta.m_Size = Util::Parse2(AttributeAt(attributes, 1, element));
        meta.m_TrimSize = Util::Parse2(AttributeAt(attributes, 2, element));
        meta.m_TrimPosition = Util::Parse4(AttributeAt(attributes, 3, element));
        meta.m_Rotated = platform::ParseInt(AttributeAt(attributes, 4, element));
        meta.m_Position = Util::Parse2(AttributeAt(attributes, 5, element));
        image->m_Filename = NormaliseImageFilename(AttributeAt(attributes, 6, element));
        // The description counts v downward from the top of the sheet; the record counts it upward.
        const platform::Vector4 uv = Util::Parse4(AttributeAt(attributes, 9, element));
        // Top and bottom swap places as v is flipped, so y stays the smaller value:
        // "0.25,0.1,0.5,0.3" is stored as (0.25, 0.7, 0.5, 0.9).
        meta.m_UV = platform::Vector4(uv.x, 1.0f - uv.w, uv.z, 1.0f - uv.y);
        // Both lists grow only after every attribute has been read, so an element that throws adds
        // to neither and they stay parallel.
        m_ImageData.push_back(image);
        m_Filenames.push_back(image->m_Filename);
    }
    // Added after the loop, so a sheet whose reading fails partway is not counted, although its
    // earlier images stay in the list.
    if (doc) doc->m_TotalImages += static_cast<int>(images.size());
}

} // namespace ostrik

// The strings are separate from the C++ names, so renaming a member leaves its registered name as
// it is. m_Documents is not registered; each Load fills it anew.
void RegisterAtlasManagerTypes(platform::TypeRegistry& reg) {
    using ostrik::CAtlasManager;
    reg.record<CAtlasManager::AtlasLoadData>("ostrik.CAtlasManager.AtlasLoadData")
        .field("m_Error", &CAtlasManager::AtlasLoadData::m_Error);
    reg.record<CAtlasManager::AtlasData>("ostrik.CAtlasManager.AtlasData")
        .base<CAtlasManager::AtlasLoadData>()
        .field("m_Name", &CAtlasManager::AtlasData::m_Name)
        .field("m_AtlasData", &CAtlasManager::AtlasData::m_AtlasData)
        .field("m_TotalSheets", &CAtlasManager::AtlasData::m_TotalSheets)
        .field("m_TotalImages", &CAtlasManager::AtlasData::m_TotalImages)
        .field("m_BaseFolder", &CAtlasManager::AtlasData::m_BaseFolder);
    reg.type<CAtlasManager>("ostrik.CAtlasManager")
        .field("m_AssetBundleManager", &CAtlasManager::m_AssetBundleManager)
        .field("m_DeleteQuadBatchObjects", &CAtlasManager::m_DeleteQuadBatchObjects)
        .field("m_AtlasData", &CAtlasManager::m_AtlasData)
        .field("m_ImageData", &CAtlasManager::m_ImageData)
        .field("m_MaterialData", &CAtlasManager::m_MaterialData)
        .field("m_SheetFilename", &CAtlasManager::m_SheetFilename)
        .field("m_Filenames", &CAtlasManager::m_Filenames)
        .field("m_LoadingFromBundle", &CAtlasManager::m_LoadingFromBundle)
        .method<&CAtlasManager::LoadAtlasData>("LoadAtlasData")
        .method<&CAtlasManager::LoadSheetData>("LoadSheetData")
        .method<&CAtlasManager::LoadTexturesFromAssetBundleManager>("LoadTexturesFromAssetBundleManager")
        .method<&CAtlasManager::RefreshGameObjects>("RefreshGameObjects");
}
