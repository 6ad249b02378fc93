#pragma once
// The framework's class tree below the node base: the empty node bases that sprites, labels, sounds, faders and
// transform animators derive from, the small base of the message-driven components, and the node-editor records
// (data only: no operation of the running game reads them).

#include "foundation/util/enums.h"
#include "platform/gui.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/reflection.h"
#include "presentation/graphics/base_component.h"
#include "presentation/graphics/base_graphic.h"

#include <memory>
#include <string>
#include <vector>

namespace Sorvane::Components {

/// Base of the sprite.
class CSpriteNode : public marlint::CBaseGraphic {};
/// Base of the bitmap-font label.
class CBitmapFontNode : public marlint::CBaseGraphic {};
/// Base of the audio library's sound.
class CSoundNode : public CBaseComponent {};
/// Base of the graphics-array fader.
class CLegacyFadeNode : public CBaseComponent {};
/// Base of the rotation and scale animators.
class CRotationNode : public CBaseComponent {};
/// Base of the position animator.
class CTransformNode : public CBaseComponent {};
class CClickArray : public CBaseComponent {};
class CRandomNumberNode : public CBaseComponent {};
class CScaleNode : public CBaseComponent {};

} // namespace Sorvane::Components

namespace marlint {

/// Base of the message-driven components; the fields mean what each subclass says.
class CBaseComp : public platform::Behaviour {
public:
    bool m_EnableMessages = true;
    bool m_PlayBackwards = false;
    bool m_DisableAfterFirstUse = false;
    enums::_LoopType m_Loop = enums::_LoopType::None;
    enums::_MessageCallType m_CallType = enums::_MessageCallType::OnEnable;
};

} // namespace marlint

namespace Sorvane {

/// One node of the node editor.
class CBaseNode {
public:
    platform::Ref<platform::GameObject> m_Object;
    std::string m_GUID;
    std::string m_Name;
    platform::Rect m_Rect;
    platform::Rect m_TitleRect;
    platform::Rect m_ToggleRect;
    platform::Rect m_SelectionRect;
    platform::Rect m_OffsetRect;
    platform::GUIStyle m_Style;
    platform::GUIStyle m_ShadowStyle;
    platform::GUIStyle m_NodeStyle;
    bool isDragged = false;
    bool isSelected = false;
    std::vector<platform::Ref<Components::CBaseComponent>> m_Components;
    bool m_EditTextAllowed = false;
};

/// A node placed on the editor's grid.
class CNodeData {
public:
    platform::Vector2 m_GridPosition{0, 0};
    std::shared_ptr<CBaseNode> m_Node;
    platform::Ref<platform::GameObject> m_Object;
};

/// The node editor's project component.
class CProjectComp : public platform::Behaviour {
public:
    bool m_Expanded = true;
    bool m_Locked = false;
    std::vector<CNodeData> m_Nodes;
};

} // namespace Sorvane

/// Registers the node bases ("Sorvane.Components.*"), "marlint.CBaseComp" and the node editor's records and component
/// ("Sorvane.*").
void RegisterNodeBaseTypes(platform::TypeRegistry& registry);
