/*
 * Keeps an on/off state, mirrors it on a tick object and writes it to PlayerPrefs as "1" or "0".
 * Load, Toggle, SetToggle and IsChecked settle m_InitialValue and then go through Redraw, which
 * shows, stores and reports it. In a radio group, Toggle and SetToggle first hand the box to
 * CheckAndSelect, which calls IsChecked back on the members, so one click can redraw the same box
 * several times. Receivers run inside these calls and may change lists or boxes, so what is needed
 * after a send is held in copies.
 */
#include "interaction/widgets/check_box.h"

#include "foundation/storage/meta_data.h"
#include "foundation/util/util.h"
#include "platform/engine.h"
#include "platform/log.h"

namespace marlint::UI::Widgets {

namespace {

const char* ValueText(bool checked) {
    return checked ? "1" : "0";
}

/// Sends each entry's m_Method with the value text to its receiver's object. Entries without a receiver are
/// skipped; a fault in one send ends that send only.
void SendValue(std::vector<ComponentMessenger::MessageData>& messages, const std::string& value) {
    // Index and count are read at every turn: a receiver may change the list.
    for (size_t i = 0; i < messages.size(); ++i) {
        // The receiver and the method name are copied out of the entry: the send may change the
        // list and leave a reference into it dangling.
        const platform::Ref<platform::Component> receiver = messages[i].m_Script;
        if (!receiver) continue;
        const std::string method = messages[i].Method();
        try {
            receiver->gameObject().SendMessage(method, platform::Arg(value));
        } catch (const std::exception& fault) {
            // A message that cannot be performed is dropped silently.
            platform::CountDroppedFault(fault);
        }
    }
}

/// The registered preference registry; its absence is a fault.
CMetaData& Registry() {
    return *CMetaData::m_Instance.get();
}

} // namespace

void CCheckBox::FixedUpdate() {
    if (!m_Initialised) Load();
}

// The toggle list runs when asked even if the box had loaded before, since Load then returns
// without doing anything.
void CCheckBox::ForceLoad(bool processMessages) {
    Load();
    if (processMessages) Util::ProcessMessages(m_OnToggleMessages, nullptr);
}

void CCheckBox::Load() {
    if (m_Initialised) return;
    using platform::PlayerPrefs;
    if (PlayerPrefs::HasKey(m_PlayerPrefVar)) {
        const std::string value = m_PlayerPrefVar.empty() ? "0" : PlayerPrefs::GetString(m_PlayerPrefVar);
        // A stored text such as "yes" leaves m_InitialValue alone; with a tick present, Redraw
        // then replaces that text with "1" or "0".
        if (value == "1")
            m_InitialValue = true;
        else if (value == "0")
            m_InitialValue = false;
    } else if (!m_PlayerPrefVar.empty()) {
        // Redraw does not store the default for a box without a tick, so it is stored here.
        PlayerPrefs::SetString(m_PlayerPrefVar, ValueText(m_InitialValue));
        PlayerPrefs::Save();
    }
    Redraw();
    m_Initialised = true;
}

void CCheckBox::Redraw() {
    if (!m_Tick) return;
    // The state is fixed for this pass: a receiver that changes m_InitialValue does not switch the
    // list chosen at the end.
    const bool checked = m_InitialValue;
    const std::string value = ValueText(checked);
    m_Tick->SetActive(checked);
    if (!m_PlayerPrefVar.empty()) {
        platform::PlayerPrefs::SetString(m_PlayerPrefVar, value);
        platform::PlayerPrefs::Save();
    }
    SendValue(m_OnCheckedMessages, value);
    SendValue(m_OnUnCheckedMessages, value);
    Util::ProcessMessages(checked ? m_OnCheckedMessages : m_OnUnCheckedMessages, nullptr);
}

void CCheckBox::Toggle() {
    // In a group, a click on a checked box makes it false here and CheckAndSelect then sets it
    // back to true, so the test after Redraw must read the state afresh.
    m_InitialValue = !m_InitialValue;
    if (CRadioButton* group = m_RadioButtonComp.get()) group->CheckAndSelect(*this);
    Redraw();
    if (m_InitialValue) {
        Registry().SetUserDataKeyValue(m_PlayerPrefVar, "1", true);
        Util::ProcessMessages(m_OnToggleMessages, std::string("1"));
    } else {
        Util::ProcessMessages(m_OnToggleMessages, std::string("0"));
        Registry().SetUserDataKeyValue(m_PlayerPrefVar, "0", true);
    }
}

void CCheckBox::SetToggle(const std::string& value) {
    m_InitialValue = Util::ParseBool(value);
    if (CRadioButton* group = m_RadioButtonComp.get()) group->CheckAndSelect(*this);
    Redraw();
}

void CCheckBox::IsChecked(bool value) {
    m_InitialValue = value;
    Redraw();
}

} // namespace marlint::UI::Widgets

void CRadioButton::CheckAndSelect(marlint::UI::Widgets::CCheckBox& checkBox) {
    // A message run while the members are unchecked may destroy the box; the reference checkBox
    // would then dangle, whereas chosen gives null.
    const platform::Ref<marlint::UI::Widgets::CCheckBox> chosen(&checkBox);
    // A member that has been destroyed has nothing left to show or store: it is passed over.
    for (size_t i = 0; i < m_CheckBoxArray.size(); ++i)
        if (marlint::UI::Widgets::CCheckBox* member = m_CheckBoxArray[i].get()) member->IsChecked(false);
    if (marlint::UI::Widgets::CCheckBox* box = chosen.get()) box->IsChecked(true);
}

// --- registration ---------------------------------------------------------------------------------------------------

void RegisterCheckBoxTypes(platform::TypeRegistry& reg) {
    using namespace marlint::UI::Widgets;
    reg.type<CCheckBox>("marlint.UI.Widgets.CCheckBox")
        .field("m_Tick", &CCheckBox::m_Tick)
        .field("m_RadioButtonComp", &CCheckBox::m_RadioButtonComp)
        .field("m_PlayerPrefVar", &CCheckBox::m_PlayerPrefVar)
        .field("m_InitialValue", &CCheckBox::m_InitialValue)
        .field("m_OnCheckedMessages", &CCheckBox::m_OnCheckedMessages)
        .field("m_OnUnCheckedMessages", &CCheckBox::m_OnUnCheckedMessages)
        .field("m_OnToggleMessages", &CCheckBox::m_OnToggleMessages)
        .field("m_Initialised", &CCheckBox::m_Initialised)
        .method<&CCheckBox::Toggle>("Toggle")
        .method<&CCheckBox::SetToggle>("SetToggle")
        .method<&CCheckBox::IsChecked>("IsChecked")
        .method<&CCheckBox::ForceLoad>("ForceLoad");
    reg.type<CRadioButton>("CRadioButton").field("m_CheckBoxArray", &CRadioButton::m_CheckBoxArray);
}
