#pragma once
// CAtlasManager: reads the atlas descriptions it is given, makes one shared material per texture sheet, keeps one
// image record per image and answers lookups by file name.
//
// Atlas description (an XML text asset). The root element is "Settings"; its first child element holds the number
// of sheets N in its first attribute, and that element's children 0 to N-1 are the sheets. A sheet's second
// attribute is its texture's resource path (".png" is dropped); its children are its images. Image attributes are
// read by position, never by name:
//   1 untrimmed size "w,h"     2 trimmed size "w,h"        3 trim position "a,b,c,d"    4 rotated (integer)
//   5 position in the sheet "x,y"                          6 file name
//   9 UV rectangle "u left,v top,u right,v bottom" with v counted downward from the top of the sheet
// (0, 7 and 8 are not read). The stored UV counts v upward.

#include "platform/assets.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"
#include "platform/render.h"
#include "platform/world.h"
#include "platform/xml.h"
#include "presentation/atlas/asset_bundle_manager.h"
#include "presentation/atlas/image_data.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ostrik {

class CAtlasManager : public platform::Behaviour {
public:
    /// The outcome of loading one description.
    struct AtlasLoadData {
        /// Set when loading the description failed; cleared at the start of each pass.
        bool m_Error = false;
    };

    /// One description to load.
    struct AtlasData : AtlasLoadData {
        std::string m_Name;
        /// The description's XML.
        std::shared_ptr<platform::TextAsset> m_AtlasData;
        /// Counted by a load.
        int m_TotalSheets = 0;
        int m_TotalImages = 0;
        std::string m_BaseFolder;
    };

    /// A parsed description: the document and its "Settings" node (empty when it has none).
    struct DocumentData {
        std::shared_ptr<platform::XmlDocument> m_pDocument;
        platform::XmlNode m_pRoot;
    };

    /// The manager of the current world: set when it starts and at every LoadSheetData.
    static inline platform::WorldStatic<platform::Ref<CAtlasManager>> m_Instance;
    static CAtlasManager* Instance() { return m_Instance.get().get(); }

    // --- fields, in declaration order -----------------------------------------------------------------------------
    /// The description last parsed.
    std::vector<DocumentData> m_Documents;
    /// The asset registry; may be absent.
    platform::Ref<CAssetBundleManager> m_AssetBundleManager;
    /// Not read.
    bool m_DeleteQuadBatchObjects = true;
    /// The descriptions to load, designer-set or merged from the asset list.
    std::vector<AtlasData> m_AtlasData;
    /// Every image of every loaded description, in load order.
    std::vector<std::shared_ptr<CImageData>> m_ImageData;
    /// The sheets of the last pass, of every description it loaded, in load order.
    std::vector<std::shared_ptr<CAtlasSheetData>> m_MaterialData;
    /// The sheet texture names read.
    std::vector<std::string> m_SheetFilename;
    /// Image file names, parallel to m_ImageData.
    std::vector<std::string> m_Filenames;
    /// Set while the sheets are taken from the asset list.
    bool m_LoadingFromBundle = false;

    // --- engine moments -------------------------------------------------------------------------------------------
    /// Registers the instance.
    void Start() override;

    // --- lookups --------------------------------------------------------------------------------------------------
    /// The first image whose file name equals `fileName` exactly (letter case included), or null.
    std::shared_ptr<CImageData> Get(std::string_view fileName) const;
    /// Whether an image's file name equals `fileName` ignoring case.
    bool DoesImageExist(std::string_view fileName) const;
    /// The index of the first name of m_Filenames that equals `fileName` ignoring case, or -1.
    int GetImageIDFromFilename(std::string_view fileName) const;
    /// The image at that index of m_ImageData; throws std::out_of_range outside the list.
    std::shared_ptr<CImageData> GetImageDataFromID(int id) const;
    /// The index of the first sheet whose material this is, or -1.
    int GetMaterialIDFromImageMaterial(const std::shared_ptr<platform::Material>& material) const;
    /// The first image whose rectangle from m_Position to m_Position + m_TrimSize (edges included, sheet pixels)
    /// contains `position` and whose sheet's material is that of sheet `sheetId`, or null. Throws std::out_of_range
    /// for a sheet that does not exist.
    std::shared_ptr<CImageData> FindImageViaSheetPosition(platform::Vector2 position, int sheetId) const;

    // --- loading --------------------------------------------------------------------------------------------------
    /// Appends a description whose base folder is `baseFolder` lower-cased with '\' turned into '/'.
    void AddSheetData(std::shared_ptr<platform::TextAsset> textAsset, const std::string& baseFolder);
    /// Empties the sheet and image lists, then LoadSheetData().
    void LoadAtlasData();
    /// One pass over every description: releases the previous pass's sheets, then appends the sheets and images of
    /// each description in turn. A description that fails to load is reported with an "ERROR" line and marked in
    /// its m_Error; the pass goes on with the next one.
    void LoadSheetData();
    /// The asset registry's bundle pass: every description named like an atlas of the bundle takes the bundle's text
    /// asset (a new description is appended when none has that name), the image list is emptied and the sheets are
    /// loaded with their textures taken from the bundle (their materials get them in the ordinary pass that follows).
    void ScanAndLoadSheetsFromAssetBundles(CAssetBundleManager::CBundleInfo& bundle);
    /// The asset registry's pass once its pre-load is done (`arguments` is ignored): empties the image list,
    /// LoadSheetData(), then RefreshGameObjects().
    void LoadTexturesFromAssetBundleManager(const std::string& arguments);
    /// Has every sprite that shows an atlas image re-read it: for every scene object carrying a sprite whose mesh
    /// builder has its object and whose quad is not unique, the mesh is deleted and generated again (only when the
    /// asset registry is set), then the sprite re-applies its settings with the image re-read.
    void RefreshGameObjects();

    /// Parses one description and appends its sheets and images; `doc` receives the counts. `loadTextures` and
    /// `data` are not read. Throws when the text is no XML document or an element lacks an attribute it needs or
    /// holds a value that is no number.
    void Load(const std::shared_ptr<platform::TextAsset>& textAsset, const std::string& baseFolder, bool loadTextures,
              AtlasLoadData* data, AtlasData* doc);

private:
    /// Gives `sheet` its texture from sheet element `node` (bundle or ordinary pass).
    void LoadSheetTexture(const platform::XmlNode& node, CAtlasSheetData& sheet);
    /// Appends the images of sheet element `node`.
    void ReadImages(const platform::XmlNode& node, const std::shared_ptr<CAtlasSheetData>& sheet, AtlasData* doc);
    /// The sheet texture at a resource path of the shipped data; null (with a logged error for a refused path) when
    /// there is none.
    std::shared_ptr<platform::Texture2D> LoadResourceTexture(const std::string& path);
};

/// The file name an image is stored under: leading '/' characters dropped, then everything up to and including the
/// first "../gfx/" ("/../gfx/ui/button.png" becomes "ui/button.png").
std::string NormaliseImageFilename(std::string_view fileName);

} // namespace ostrik

/// "ostrik.CAtlasManager" and its records "ostrik.CAtlasManager.AtlasData" and "ostrik.CAtlasManager.AtlasLoadData".
void RegisterAtlasManagerTypes(platform::TypeRegistry& registry);
