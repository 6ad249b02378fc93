#include "presentation/mesh/register_mesh.h"

#include "presentation/atlas/image_data.h"
#include "presentation/graphics/base_graphic.h"
#include "presentation/mesh/quad_object.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

/// A mesh array as a plain list: absent reads as [], and [] loads as absent.
template <class E>
void MeshArray(platform::TypeBuilder<UIQuadObject>& type, std::string name,
               std::optional<std::vector<E>> UIQuadObject::*member) {
    type.property<std::vector<E>>(
        std::move(name), [member](const UIQuadObject& q) { return (q.*member).value_or(std::vector<E>{}); },
        [member](UIQuadObject& q, std::vector<E> value) {
            if (value.empty())
                (q.*member).reset();
            else
                q.*member = std::move(value);
        });
}

} // namespace

void RegisterMeshTypes(platform::TypeRegistry& reg) {
    reg.record<CSingleQuadData>("CSingleQuadData")
        .field("m_Enabled", &CSingleQuadData::m_Enabled)
        .field("m_QuadScale", &CSingleQuadData::m_QuadScale)
        .field("m_Rotation", &CSingleQuadData::m_Rotation)
        .field("m_Offset", &CSingleQuadData::m_Offset)
        .field("m_SingleVerts", &CSingleQuadData::m_SingleVerts)
        .field("m_SingleUVs", &CSingleQuadData::m_SingleUVs);

    auto quad = reg.record<UIQuadObject>("UIQuadObject");
    quad.field("m_GameObject", &UIQuadObject::m_GameObject).field("m_BaseGraphic", &UIQuadObject::m_BaseGraphic);
    MeshArray(quad, "m_Vertices", &UIQuadObject::m_Vertices);
    MeshArray(quad, "m_UV", &UIQuadObject::m_UV);
    MeshArray(quad, "m_Colours", &UIQuadObject::m_Colours);
    MeshArray(quad, "m_Indices", &UIQuadObject::m_Indices);
    quad.field("m_ColourOverride", &UIQuadObject::m_ColourOverride)
        .field("m_Sin", &UIQuadObject::m_Sin)
        .field("m_Cos", &UIQuadObject::m_Cos)
        .field("m_BlankVector", &UIQuadObject::m_BlankVector)
        .field("m_QuadPos", &UIQuadObject::m_QuadPos)
        .field("m_TempPos", &UIQuadObject::m_TempPos)
        .field("m_ScrOffset", &UIQuadObject::m_ScrOffset)
        .field("m_ColourOverrideArray", &UIQuadObject::m_ColourOverrideArray)
        .field("m_Dirty", &UIQuadObject::m_Dirty)
        .field("m_UpdateUV", &UIQuadObject::m_UpdateUV)
        .field("m_UVPadding", &UIQuadObject::m_UVPadding)
        .field("m_Position", &UIQuadObject::m_Position)
        .field("m_GlobalScale", &UIQuadObject::m_GlobalScale)
        .field("m_RenderedSize", &UIQuadObject::m_RenderedSize)
        .field("m_AllowScreenPositionCalculation", &UIQuadObject::m_AllowScreenPositionCalculation)
        .field("m_RotationOffset", &UIQuadObject::m_RotationOffset)
        .field("m_SliceCornerSize", &UIQuadObject::m_SliceCornerSize)
        .field("m_ScaleAsPercetage", &UIQuadObject::m_ScaleAsPercetage)
        .field("m_AtlasData", &UIQuadObject::m_AtlasData)
        .field("m_UseActualScreenSize", &UIQuadObject::m_UseActualScreenSize)
        .field("m_Quads", &UIQuadObject::m_Quads)
        .field("m_SlicedPositions", &UIQuadObject::m_SlicedPositions)
        .field("m_UVSlices", &UIQuadObject::m_UVSlices)
        .field("m_TempQuad", &UIQuadObject::m_TempQuad);
}
