#include "presentation/graphics/vector_shapes.h"

#include "platform/log.h"

namespace marlint {

void CVectorShapes::Dirty() {
    m_Dirty = true;
}

void CVectorShapes::SetRadius(const platform::Vector2& radius) {
    m_Size = radius;
    Generate(false, true, true);
}

void CVectorShapes::Generate(bool /*forceUpdate*/, bool /*updateUV*/, bool /*stripColourData*/) {
    m_Dirty = true;
    platform::LogOnce("CVectorShapes.Generate: no shape builder",
                      "[ CVectorShapes.Generate: shapes are not drawn until the shape builder exists ]", this);
}

} // namespace marlint

void RegisterVectorShapeTypes(platform::TypeRegistry& reg) {
    using marlint::CVectorShapes;
    reg.type<CVectorShapes>("marlint.CVectorShapes")
        .base<marlint::CBaseGraphic>()
        .field("m_Type", &CVectorShapes::m_Type)
        .field("m_Stroke", &CVectorShapes::m_Stroke)
        .field("m_StrokeThickness", &CVectorShapes::m_StrokeThickness)
        .field("m_StrokeColour", &CVectorShapes::m_StrokeColour)
        .field("m_Solid", &CVectorShapes::m_Solid)
        .field("m_StepAngle", &CVectorShapes::m_StepAngle)
        .field("m_Size", &CVectorShapes::m_Size)
        .field("m_SliceType", &CVectorShapes::m_SliceType)
        .field("m_CornerSize", &CVectorShapes::m_CornerSize)
        .field("m_InnerRadius", &CVectorShapes::m_InnerRadius)
        .field("m_StartEndAngles", &CVectorShapes::m_StartEndAngles)
        .field("m_PointHeightOffset", &CVectorShapes::m_PointHeightOffset)
        .field("m_Dirty", &CVectorShapes::m_Dirty)
        .field("m_Initialised", &CVectorShapes::m_Initialised)
        .field("m_Texture", &CVectorShapes::m_Texture)
        .field("m_Filename", &CVectorShapes::m_Filename)
        .field("m_SelectedTextureIndex", &CVectorShapes::m_SelectedTextureIndex)
        .method("Dirty", &CVectorShapes::Dirty);
}
