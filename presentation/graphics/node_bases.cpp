/*
 * Describes the node class tree to the type registry, so that each class is known by a fixed text
 * name, with its base or its fields. The empty node bases contribute only a link to their parent,
 * while the message component and the editor's classes list their data members. The names are
 * literals, so renaming a C++ class does not change its registered name.
 */
#include "presentation/graphics/node_bases.h"

// --- registration ---------------------------------------------------------------------------------------------------

void RegisterNodeBaseTypes(platform::TypeRegistry& reg) {
    using namespace Sorvane::Components;
    using namespace Sorvane;
    // Sprites and labels hang below CBaseGraphic and so share its placement, colour and mesh
    // builder; the bases from CSoundNode on derive straight from CBaseComponent and have none of
    // these.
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
    // Editor nodes are plain classes rather than components, hence a record and not a type.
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
    // m_Node is a shared pointer, so placements may share one node, and it is null until set.
    reg.record<CNodeData>("Sorvane.CNodeData")
        .field("m_GridPosition", &CNodeData::m_GridPosition)
        .field("m_Node", &CNodeData::m_Node)
        .field("m_Object", &CNodeData::m_Object);
    // The project holds its placements by value, and each placement leads on to its node.
    reg.type<CProjectComp>("Sorvane.CProjectComp")
        .field("m_Expanded", &CProjectComp::m_Expanded)
        .field("m_Locked", &CProjectComp::m_Locked)
        .field("m_Nodes", &CProjectComp::m_Nodes);
}
