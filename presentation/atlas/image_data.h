#pragma once
// The atlas's records: one image of a texture sheet (CImageData), where it lies and how it was trimmed
// (CImageMetaData), and the sheet it lies on (CAtlasSheetData), as the atlas manager reads them from an atlas
// description.
//
// Image and sheet records are shared: every graphic that shows an image holds the same record, and every image of a
// sheet holds the same sheet with its one material, so a write made through one holder shows in all of them.

#include "platform/math.h"
#include "platform/reflection.h"
#include "platform/render.h"

#include <memory>
#include <string>

namespace ostrik {

/// One sheet of an atlas: its shared material and texture.
class CAtlasSheetData {
public:
    /// The atlas description's name.
    std::string m_Name;
    std::shared_ptr<platform::Material> m_Material;
    std::shared_ptr<platform::Texture2D> m_Texture;
};

/// Where an image lies in its sheet and how big it is.
class CImageMetaData {
public:
    /// Stored rotated in the sheet (90: width and height are swapped).
    int m_Rotated = 0;
    /// Pixels in the sheet.
    platform::Vector2 m_Position{0, 0};
    /// Untrimmed size, pixels.
    platform::Vector2 m_Size{0, 0};
    /// Size after trimming transparent borders, pixels: the size a sprite is drawn at.
    platform::Vector2 m_TrimSize{0, 0};
    /// Trim offsets as the description gives them.
    platform::Vector4 m_TrimPosition{0, 0, 0, 0};
    /// (u left, v bottom, u right, v top) in the sheet, v counted upward.
    platform::Vector4 m_UV{0, 0, 0, 0};
};

/// One image of an atlas.
class CImageData {
public:
    /// The image's file name as the atlas manager stores it ("ui/button.png").
    std::string m_Filename;
    /// The sheet it lies on, shared with every image of that sheet.
    std::shared_ptr<CAtlasSheetData> m_SheetData;
    CImageMetaData m_MetaData;
};

} // namespace ostrik

/// "ostrik.CAtlasSheetData", "ostrik.CImageMetaData" and "ostrik.CImageData"; a second call changes nothing.
void RegisterImageDataTypes(platform::TypeRegistry& registry);
