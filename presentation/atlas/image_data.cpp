/*
 * Describes the fields of the three atlas records to the type registry under their "ostrik."
 * names, so that they can be reached by field name.
 */
#include "presentation/atlas/image_data.h"

void RegisterImageDataTypes(platform::TypeRegistry& reg) {
    using namespace ostrik;
    // CImageData is registered last, so finding it means the other two are there as well and
    // nothing is registered twice.
    if (reg.Find("ostrik.CImageData")) return;
    reg.record<CImageMetaData>("ostrik.CImageMetaData")
        .field("m_Rotated", &CImageMetaData::m_Rotated)
        .field("m_Position", &CImageMetaData::m_Position)
        .field("m_Size", &CImageMetaData::m_Size)
        .field("m_TrimSize", &CImageMetaData::m_TrimSize)
        .field("m_TrimPosition", &CImageMetaData::m_TrimPosition)
        .field("m_UV", &CImageMetaData::m_UV);
    reg.record<CAtlasSheetData>("ostrik.CAtlasSheetData")
        .field("m_Name", &CAtlasSheetData::m_Name)
        .field("m_Material", &CAtlasSheetData::m_Material)
        .field("m_Texture", &CAtlasSheetData::m_Texture);
    reg.record<CImageData>("ostrik.CImageData")
        .field("m_Filename", &CImageData::m_Filename)
        .field("m_SheetData", &CImageData::m_SheetData)
        .field("m_MetaData", &CImageData::m_MetaData);
}
