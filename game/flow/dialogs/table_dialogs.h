#pragma once
// The table-selection dialogs: CSelectPlinkoTableSingle, a dialog of table buttons that starts the chosen table
// once it has closed, and CDropRateSliderCheck, which keeps the drop-rate slider usable only while automatic
// dropping is on.

#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"

#include <string>
#include <vector>

class CSelectPlinkoTable;
namespace marlint::UI::Modifiers {
class CFadeGraphicsArray;
class CGenericClickList;
} // namespace marlint::UI::Modifiers
namespace marlint::UI::Widgets {
class CSlider;
class CToggle;
} // namespace marlint::UI::Widgets

class CSelectPlinkoTableSingle : public platform::Behaviour {
public:
    platform::Ref<CSelectPlinkoTable> m_SelectTableComp;
    platform::Ref<marlint::UI::Modifiers::CFadeGraphicsArray> m_FadeComp;
    /// Off while the dialog is shown.
    std::vector<platform::Ref<marlint::UI::Modifiers::CGenericClickList>> m_DisableClickLists;
    /// Run-time: the chosen table's index into the kit's table records; -1 none.
    int m_TableButtonId = -1;

    /// No table chosen; the click lists off.
    void OnEnable() override;
    /// The click lists back on after 0.25 s, the open dialog forgotten, and the chosen table started.
    void OnDisable() override;

    /// A table button: its index (an integer text) is kept and the dialog fades off. A text that is no integer
    /// changes nothing and throws std::invalid_argument.
    void TableButtonClicked(const std::string& arguments);
};

class CDropRateSliderCheck : public platform::Behaviour {
public:
    platform::Ref<marlint::UI::Widgets::CSlider> m_SliderComp;
    /// The auto-drop switch.
    platform::Ref<marlint::UI::Widgets::CToggle> m_ToggleComp;
    platform::Ref<CSelectPlinkoTable> m_SelectTableComp;

    /// The slider takes touches exactly while the switch is on; then the selection dims the auto-drop group.
    void FixedUpdate() override;
};

/// Registers "CSelectPlinkoTableSingle" and "CDropRateSliderCheck".
void RegisterTableDialogTypes(platform::TypeRegistry& registry);
