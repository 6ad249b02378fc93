/*
 * Resets an image's trim record, has the shared scan measure its texture, and registers the
 * record's fields.
 */
#include "presentation/graphics/graphic_info.h"

#include "foundation/util/util.h"

void CGraphicInfo::GetTrimValues() {
    if (!m_Texture) return;
    m_OriginalSize = platform::Vector2(static_cast<float>(m_Texture->width()), static_cast<float>(m_Texture->height()));
    m_Rotated = false;
    // The box starts inverted, left and bottom high, right and top low, so that it holds no pixel
    // before the scan receives the record.
    m_TrimBoundaries = platform::Vector4(9999, 9999, -9999, -9999);
    m_PositionOnSheet = platform::Vector2(0, 0);
    Util::ScanForTrimValues(*this);
    // Only a backslash separates folders here: "art\tap.png" gives "tap.png", while "art/tap.png"
    // leaves m_Filename as it was.
    const auto slash = m_FullFilename.find_last_of('\\');
    if (slash != std::string::npos) m_Filename = m_FullFilename.substr(slash + 1);
}

void RegisterGraphicInfoTypes(platform::TypeRegistry& reg) {
    reg.record<CGraphicInfo>("CGraphicInfo")
        .field("m_Filename", &CGraphicInfo::m_Filename)
        .field("m_FullFilename", &CGraphicInfo::m_FullFilename)
        .field("m_Rotated", &CGraphicInfo::m_Rotated)
        .field("m_IsLoaded", &CGraphicInfo::m_IsLoaded)
        .field("m_OriginalSize", &CGraphicInfo::m_OriginalSize)
        .field("m_TrimmedSize", &CGraphicInfo::m_TrimmedSize)
        .field("m_TrimBoundaries", &CGraphicInfo::m_TrimBoundaries)
        .field("m_PositionOnSheet", &CGraphicInfo::m_PositionOnSheet)
        .field("m_Texture", &CGraphicInfo::m_Texture)
        .field("m_TotalSize", &CGraphicInfo::m_TotalSize);
}
