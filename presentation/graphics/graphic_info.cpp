#include "presentation/graphics/graphic_info.h"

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
