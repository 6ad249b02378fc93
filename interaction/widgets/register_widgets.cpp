#include "interaction/widgets/register_widgets.h"

#include "interaction/widgets/base_ui_component.h"
#include "interaction/widgets/check_box.h"
#include "interaction/widgets/toggle.h"

#include <string>

void RegisterWidgetTypes(platform::TypeRegistry& reg) {
    using namespace marlint::UI::Widgets;

    reg.type<CBaseUIComponent>("marlint.UI.Widgets.CBaseUIComponent").field("m_IsFocus", &CBaseUIComponent::m_IsFocus);

    reg.type<CCheckBox>("marlint.UI.Widgets.CCheckBox")
        .field("m_Tick", &CCheckBox::m_Tick)
        .field("m_RadioButtonComp", &CCheckBox::m_RadioButtonComp)
        .field("m_PlayerPrefVar", &CCheckBox::m_PlayerPrefVar)
        .field("m_InitialValue", &CCheckBox::m_InitialValue)
        .field("m_OnCheckedMessages", &CCheckBox::m_OnCheckedMessages)
        .field("m_OnUnCheckedMessages", &CCheckBox::m_OnUnCheckedMessages)
        .field("m_OnToggleMessages", &CCheckBox::m_OnToggleMessages)
        .field("m_Initialised", &CCheckBox::m_Initialised)
        .method("Toggle", &CCheckBox::Toggle)
        .method("SetToggle", &CCheckBox::SetToggle)
        .method("IsChecked", &CCheckBox::IsChecked)
        .method("ForceLoad", &CCheckBox::ForceLoad);

    reg.type<CRadioButton>("CRadioButton").field("m_CheckBoxArray", &CRadioButton::m_CheckBoxArray);

    reg.type<CToggle>("marlint.UI.Widgets.CToggle")
        .field("m_State", &CToggle::m_State)
        .field("m_IsEnabled", &CToggle::m_IsEnabled)
        .field("m_Speed", &CToggle::m_Speed)
        .field("m_ZDepth", &CToggle::m_ZDepth)
        .field("m_OnPoint", &CToggle::m_OnPoint)
        .field("m_OffPoint", &CToggle::m_OffPoint)
        .field("m_Toggle", &CToggle::m_Toggle)
        .field("m_PlayerPrefVar", &CToggle::m_PlayerPrefVar)
        .field("m_OnToggleOnMesages", &CToggle::m_OnToggleOnMesages)
        .field("m_OnToggleOffMesages", &CToggle::m_OnToggleOffMesages)
        .field("m_OnToggleMessages", &CToggle::m_OnToggleMessages)
        .field("m_OnOffDirection", &CToggle::m_OnOffDirection)
        .field("m_TempPositon", &CToggle::m_TempPositon)
        .field("m_InternalTimer", &CToggle::m_InternalTimer)
        .field("m_SetCounter", &CToggle::m_SetCounter)
        .method("Toggle", &CToggle::Toggle)
        .method("Set", &CToggle::Set)
        .method("ForceLoad", &CToggle::ForceLoad)
        .method("isEnabled", &CToggle::isEnabled);
}
