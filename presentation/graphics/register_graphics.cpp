#include "presentation/graphics/register_graphics.h"

#include "presentation/graphics/base_graphic.h"
#include "presentation/graphics/node_bases.h"
#include "presentation/graphics/quad_modifiers.h"

namespace {

void RegisterBaseGraphicTypes(platform::TypeRegistry& reg) {
    using marlint::CBaseGraphic;
    using marlint::UI::CSpriteColourAndMaterial;
    reg.record<CSpriteColourAndMaterial>("marlint.UI.CSpriteColourAndMaterial")
        .field("m_Colour", &CSpriteColourAndMaterial::m_Colour)
        .field("m_MaterialOverride", &CSpriteColourAndMaterial::m_MaterialOverride)
        .field("m_MaxAlpha", &CSpriteColourAndMaterial::m_MaxAlpha);
    reg.record<CBaseGraphic::CComponents>("marlint.CBaseGraphic.CComponents")
        .field("m_Filter", &CBaseGraphic::CComponents::m_Filter)
        .field("m_Renderer", &CBaseGraphic::CComponents::m_Renderer);
    reg.type<CBaseGraphic>("marlint.CBaseGraphic")
        .base<Sorvane::Components::CBaseComponent>()
        .field("m_Anchor", &CBaseGraphic::m_Anchor)
        .field("m_Origin", &CBaseGraphic::m_Origin)
        .field("m_Flip", &CBaseGraphic::m_Flip)
        .field("m_DrawType", &CBaseGraphic::m_DrawType)
        .field("m_LockedVertexArray", &CBaseGraphic::m_LockedVertexArray)
        .field("m_Offset", &CBaseGraphic::m_Offset)
        .field("m_Scale", &CBaseGraphic::m_Scale)
        .field("m_Rotation", &CBaseGraphic::m_Rotation)
        .field("m_GraphicDepth", &CBaseGraphic::m_GraphicDepth)
        .field("m_UseLocalPosition", &CBaseGraphic::m_UseLocalPosition)
        .field("m_PositionAsPercentage", &CBaseGraphic::m_PositionAsPercentage)
        .field("m_ScaleAsPercentage", &CBaseGraphic::m_ScaleAsPercentage)
        .field("m_UseCalculatedPosition", &CBaseGraphic::m_UseCalculatedPosition)
        .field("m_UseCalculatedScale", &CBaseGraphic::m_UseCalculatedScale)
        .field("m_IgnoreScale", &CBaseGraphic::m_IgnoreScale)
        .field("m_IgnoreRotation", &CBaseGraphic::m_IgnoreRotation)
        .field("m_IgnoreZOrder", &CBaseGraphic::m_IgnoreZOrder)
        .field("m_IgnoreUIScaling", &CBaseGraphic::m_IgnoreUIScaling)
        .field("m_UseAtlasUV", &CBaseGraphic::m_UseAtlasUV)
        .field("m_UseDynamicFlag", &CBaseGraphic::m_UseDynamicFlag)
        .field("m_Components", &CBaseGraphic::m_Components)
        .field("m_ColourAndMaterial", &CBaseGraphic::m_ColourAndMaterial)
        .field("m_InternalQuadData", &CBaseGraphic::m_InternalQuadData)
        .field("m_Modifiers", &CBaseGraphic::m_Modifiers)
        .field("m_OnUpdateMessages", &CBaseGraphic::m_OnUpdateMessages)
        .field("m_OriginOffset", &CBaseGraphic::m_OriginOffset)
        .method("SetAlpha", static_cast<void (CBaseGraphic::*)(const std::string&)>(&CBaseGraphic::SetAlpha))
        .method("Show", &CBaseGraphic::Show);
}

void RegisterNodeTypes(platform::TypeRegistry& reg) {
    using namespace Sorvane::Components;
    reg.type<CSpriteNode>("Sorvane.Components.CSpriteNode").base<marlint::CBaseGraphic>();
    reg.type<CBitmapFontNode>("Sorvane.Components.CBitmapFontNode").base<marlint::CBaseGraphic>();
    reg.type<CSoundNode>("Sorvane.Components.CSoundNode").base<CBaseComponent>();
    reg.type<CLegacyFadeNode>("Sorvane.Components.CLegacyFadeNode").base<CBaseComponent>();
    reg.type<CRotationNode>("Sorvane.Components.CRotationNode").base<CBaseComponent>();
    reg.type<CTransformNode>("Sorvane.Components.CTransformNode").base<CBaseComponent>();
    reg.type<CClickArray>("Sorvane.Components.CClickArray").base<CBaseComponent>();
    reg.type<CRandomNumberNode>("Sorvane.Components.CRandomNumberNode").base<CBaseComponent>();
    reg.type<CScaleNode>("Sorvane.Components.CScaleNode").base<CBaseComponent>();

    reg.type<marlint::CBaseComp>("marlint.CBaseComp")
        .field("m_EnableMessages", &marlint::CBaseComp::m_EnableMessages)
        .field("m_PlayBackwards", &marlint::CBaseComp::m_PlayBackwards)
        .field("m_DisableAfterFirstUse", &marlint::CBaseComp::m_DisableAfterFirstUse)
        .field("m_Loop", &marlint::CBaseComp::m_Loop)
        .field("m_CallType", &marlint::CBaseComp::m_CallType);
}

void RegisterNodeEditorTypes(platform::TypeRegistry& reg) {
    using namespace Sorvane;
    reg.record<CBaseNode>("Sorvane.CBaseNode")
        .field("m_Object", &CBaseNode::m_Object)
        .field("m_GUID", &CBaseNode::m_GUID)
        .field("m_Name", &CBaseNode::m_Name)
        .field("m_Rect", &CBaseNode::m_Rect)
        .field("m_TitleRect", &CBaseNode::m_TitleRect)
        .field("m_ToggleRect", &CBaseNode::m_ToggleRect)
        .field("m_SelectionRect", &CBaseNode::m_SelectionRect)
        .field("m_OffsetRect", &CBaseNode::m_OffsetRect)
        .field("m_Style", &CBaseNode::m_Style)
        .field("m_ShadowStyle", &CBaseNode::m_ShadowStyle)
        .field("m_NodeStyle", &CBaseNode::m_NodeStyle)
        .field("isDragged", &CBaseNode::isDragged)
        .field("isSelected", &CBaseNode::isSelected)
        .field("m_Components", &CBaseNode::m_Components)
        .field("m_EditTextAllowed", &CBaseNode::m_EditTextAllowed);
    reg.record<CNodeData>("Sorvane.CNodeData")
        .field("m_GridPosition", &CNodeData::m_GridPosition)
        .field("m_Node", &CNodeData::m_Node)
        .field("m_Object", &CNodeData::m_Object);
    reg.type<CProjectComp>("Sorvane.CProjectComp")
        .field("m_Expanded", &CProjectComp::m_Expanded)
        .field("m_Locked", &CProjectComp::m_Locked)
        .field("m_Nodes", &CProjectComp::m_Nodes);
}

} // namespace

void RegisterGraphicTypes(platform::TypeRegistry& reg) {
    RegisterBaseGraphicTypes(reg);
    RegisterNodeTypes(reg);
    RegisterNodeEditorTypes(reg);
    RegisterQuadModifierTypes(reg);
}
