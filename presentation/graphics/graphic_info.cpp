#include "presentation/graphics/graphic_info.h"

void RegisterGraphicInfoTypes(platform::TypeRegistry& reg) {
    reg.record<CGraphicInfo>("CGraphicInfo")
        .field("m_Filename", &CGraphicInfo::m_Filename)
        .field("m_FullFilename", &CGraphicInfo::m_FullFilename)
        .field("m_IsLoaded", &CGraphicInfo::m_IsLoaded);
}
