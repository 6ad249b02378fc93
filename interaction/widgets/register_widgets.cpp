#include "interaction/widgets/register_widgets.h"

#include "interaction/widgets/base_ui_component.h"
#include "interaction/widgets/check_box.h"
#include "interaction/widgets/edit_box.h"
#include "interaction/widgets/slider.h"
#include "interaction/widgets/toggle.h"
#include "presentation/graphics/sprite.h"
#include "presentation/text/bitmap_font.h"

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

    reg.type<CSlider>("marlint.UI.Widgets.CSlider")
        .field("m_Axis", &CSlider::m_Axis)
        .field("m_PlayerPrefVar", &CSlider::m_PlayerPrefVar)
        .field("m_WholeNumbers", &CSlider::m_WholeNumbers)
        .field("m_Snap", &CSlider::m_Snap)
        .field("m_Visible", &CSlider::m_Visible)
        .field("m_SliderEnabled", &CSlider::m_SliderEnabled)
        .field("m_ActualValue", &CSlider::m_ActualValue)
        .field("m_ClickPositionMultiplier", &CSlider::m_ClickPositionMultiplier)
        .field("m_SliderPadding", &CSlider::m_SliderPadding)
        .field("m_MinMaxValues", &CSlider::m_MinMaxValues)
        .field("m_DiscOffset", &CSlider::m_DiscOffset)
        .field("m_SliderBar", &CSlider::m_SliderBar)
        .field("m_SliderDisc", &CSlider::m_SliderDisc)
        .field("m_Label", &CSlider::m_Label)
        .field("m_CameraClickOffset", &CSlider::m_CameraClickOffset)
        .field("m_SliderObjects", &CSlider::m_SliderObjects)
        .field("m_SliderValues", &CSlider::m_SliderValues)
        .field("m_OnValueChangeMessages", &CSlider::m_OnValueChangeMessages)
        .field("m_OriginalPosition", &CSlider::m_OriginalPosition)
        .field("m_InitialiseCounter", &CSlider::m_InitialiseCounter)
        .field("m_PreviousValue", &CSlider::m_PreviousValue)
        .method("ProcessGenericClicks", &CSlider::ProcessGenericClicks)
        .method("SetValue", static_cast<void (CSlider::*)(const std::string&)>(&CSlider::SetValue))
        .method("SetValue", static_cast<void (CSlider::*)(float)>(&CSlider::SetValue))
        .method("Show", &CSlider::Show)
        .method("Enable", &CSlider::Enable)
        .method("UpdateDoubleClickVar", &CSlider::UpdateDoubleClickVar)
        .method("ForceLoad", &CSlider::ForceLoad)
        .method("GetActualSliderValue", &CSlider::GetActualSliderValue)
        .method("SetMaxValue", &CSlider::SetMaxValue)
        .method("ProcessUpdateMessages", &CSlider::ProcessUpdateMessages);

    reg.record<CEditBox::CTextSettings>("marlint.UI.Widgets.CEditBox.CTextSettings")
        .field("m_Type", &CEditBox::CTextSettings::m_Type)
        .field("m_Text", &CEditBox::CTextSettings::m_Text)
        .field("m_MinMaxValues", &CEditBox::CTextSettings::m_MinMaxValues);

    // The keyboard handle is the device's, made by Edit: no scene can hold one.
    reg.type<CEditBox>("marlint.UI.Widgets.CEditBox")
        .base<CBaseUIComponent>()
        .field("m_IsEnabled", &CEditBox::m_IsEnabled)
        .field("m_ClearEdit", &CEditBox::m_ClearEdit)
        .field("m_ClearOnFinish", &CEditBox::m_ClearOnFinish)
        .field("m_SetTextOnInitialise", &CEditBox::m_SetTextOnInitialise)
        .field("m_PlayerPrefVar", &CEditBox::m_PlayerPrefVar)
        .field("m_Label", &CEditBox::m_Label)
        .field("m_TextSettings", &CEditBox::m_TextSettings)
        .field("m_OnEditMessages", &CEditBox::m_OnEditMessages)
        .field("m_OnFinishMessages", &CEditBox::m_OnFinishMessages)
        .field("m_OnEmptyFinishStringMessages", &CEditBox::m_OnEmptyFinishStringMessages)
        .field("m_OriginalText", &CEditBox::m_OriginalText)
        .field("m_Initialised", &CEditBox::m_Initialised)
        .method("Edit", &CEditBox::Edit)
        .method("SetText", &CEditBox::SetText)
        .method("ClearEditBox", &CEditBox::ClearEditBox)
        .method("ForceOnFinishMessagesMessages", &CEditBox::ForceOnFinishMessagesMessages)
        .method("ForceLoad", &CEditBox::ForceLoad)
        .method("isEnabled", &CEditBox::isEnabled);
}
