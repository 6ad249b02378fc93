#include "interaction/messages/click_list.h"

#include "foundation/app/game_controller.h"
#include "foundation/util/util.h"
#include "platform/culture.h"
#include "platform/log.h"
#include "platform/time.h"
#include "platform/world.h"

#include <algorithm>
#include <cstddef>

namespace marlint::UI::Modifiers {

namespace {

using _STATE = CGame_Controller::_STATE;

constexpr const char* kProcessGenericClicks = "ProcessGenericClicks";

bool IsHeld(_STATE state) {
    return state == _STATE::Pressing || state == _STATE::Swiping;
}

/// Slot 0's previous state: what every click of this file tests. Throws when there is no touch controller.
_STATE FirstSlotState() {
    CGame_Controller& controller = *CGame_Controller::m_Instance.get();
    return controller.m_BaseTouch.at(0).m_PrevState;
}

} // namespace

// --- CGenericClickList ------------------------------------------------------------------------------------------

void CGenericClickList::Update() {
    if (CGame_Controller* controller = CGame_Controller::Instance()) {
        const std::size_t slots = std::min<std::size_t>(controller->m_BaseTouch.size(), CGame_Controller::kSlotCount);
        for (std::size_t i = 0; i < slots; ++i) {
            const _STATE state = controller->m_BaseTouch[i].m_PrevState;
            if (state == _STATE::Released) m_HasClicked = false;
            // A touch the device cancels (or that the controller drops before an advert) leaves its slot without
            // a release. Such a touch has ended all the same: without this the latch would hold until some other
            // touch is released, and swallow the next tap on the list.
            const bool held = IsHeld(state);
            if (m_SlotHeld[i] && !held && state != _STATE::Released) m_HasClicked = false;
            m_SlotHeld[i] = held;
        }
    }
    if (m_InternalTimer > 0) m_InternalTimer -= platform::Time::deltaTime();
}

void CGenericClickList::FixedUpdate() {
    if (m_Enable || m_EnableTimer <= 0) return;
    m_EnableTimer -= platform::Time::deltaTime();
    if (m_EnableTimer <= 0) {
        m_EnableTimer = 0;
        m_Enable = m_StoredEnable;
    }
}

void CGenericClickList::OnDisable() {
    m_SlotHeld.fill(false);
}

void CGenericClickList::ProcessGenericClicks(bool doubleClicked) {
    try {
        if (!gameObject().activeInHierarchy() || !m_Enable) return;
        if (m_AddToClickList)
            Collect();
        else
            Relay(doubleClicked);
    } catch (const std::exception& fault) {
        // A missing controller or shell, or a receiver's fault, ends this click only.
        platform::CountDroppedFault(fault);
    }
}

void CGenericClickList::Relay(bool doubleClicked) {
    if (!m_ProcessMethod) m_ProcessMethod = world().types().Intern(kProcessGenericClicks);
    // The list is read again at each turn: a receiver may change it.
    for (std::size_t i = 0; i < m_ProcessGenericClicks.size(); ++i) {
        platform::GameObject* receiver = m_ProcessGenericClicks[i].get();
        if (!receiver || !receiver->activeInHierarchy()) continue;
        if (m_ClickType == _ClickType::OnRelease && FirstSlotState() != _STATE::Released) continue;
        receiver->SendMessage(*m_ProcessMethod, platform::Arg(doubleClicked));
    }
}

void CGenericClickList::Collect() {
    if (m_HasClicked) return;
    m_ObjectsClicked.clear();
    const platform::Vector3 point = CGame_Controller::m_Instance.get()->m_ConvertedPos.at(0);
    const bool released = FirstSlotState() == _STATE::Released;
    const bool wanted = m_ClickType == _ClickType::OnRelease ? released : !released;
    for (std::size_t i = 0; i < m_ProcessGenericClicks.size(); ++i) {
        platform::GameObject* area = m_ProcessGenericClicks[i].get();
        // Its own flag only: areas under an inactive parent are still tested (their bounds are kept).
        if (!area || !area->activeSelf()) continue;
        if (wanted && Util::IsClickWithinArea(point, area)) m_ObjectsClicked.emplace_back(area);
    }
    if (m_ObjectsClicked.empty()) return;

    switch (m_ClickType) {
    case _ClickType::SingleClick:
        m_HasClicked = true;
        Util::ProcessMessages(m_OnClickedObjectsListCreateMessages, nullptr);
        break;
    case _ClickType::DoubleClick:
        m_HasClicked = true;
        if (m_InternalTimer > 0) {
            Util::ProcessMessages(m_OnClickedObjectsListCreateMessages, nullptr);
            m_InternalTimer = 0;
        } else {
            m_InternalTimer = m_DoubleClickTimer;
        }
        break;
    case _ClickType::OnRelease:
        // The objects under the released touch are gathered; nothing is run for them.
        break;
    }
}

void CGenericClickList::Enable(const std::string& command) {
    const std::vector<std::string> fields = Util::SplitAtCommas(platform::ToLowerInvariant(command));
    // The delay is read before anything changes, so a bad one leaves the list as it was.
    std::optional<float> delay;
    if (fields.size() > 1) delay = platform::ParseFloat(fields[1]);

    const std::string& flag = fields[0];
    if (flag == "0" || flag == "false")
        m_Enable = false;
    else if (flag == "1" || flag == "true")
        m_Enable = true;
    m_StoredEnable = m_Enable;

    if (delay) {
        m_Enable = false;
        m_EnableTimer = *delay;
    }
}

void CGenericClickList::DisableTime(const std::string& seconds) {
    const float delay = platform::ParseFloat(seconds);
    m_Enable = false;
    m_StoredEnable = false;
    m_EnableTimer = delay;
}

void CGenericClickList::Add(platform::Ref<platform::GameObject> item) {
    if (std::find(m_ProcessGenericClicks.begin(), m_ProcessGenericClicks.end(), item) == m_ProcessGenericClicks.end())
        m_ProcessGenericClicks.push_back(item);
}

void CGenericClickList::Remove(platform::Ref<platform::GameObject> item) {
    auto found = std::find(m_ProcessGenericClicks.begin(), m_ProcessGenericClicks.end(), item);
    if (found != m_ProcessGenericClicks.end()) m_ProcessGenericClicks.erase(found);
}

void CGenericClickList::Clear() {
    m_ProcessGenericClicks.clear();
}

// --- CGenericClickMessages --------------------------------------------------------------------------------------

void CGenericClickMessages::OnEnable() {
    m_InternalClickTimer = 0;
}

void CGenericClickMessages::FixedUpdate() {
    if (m_InternalClickTimer > 0) m_InternalClickTimer -= platform::Time::deltaTime();

    // Any held touch counts, wherever it is on the screen.
    const CGame_Controller* controller = CGame_Controller::Instance();
    if (!controller || !controller->Touch() || !m_AllowClick || m_InternalClickTimer > 0) return;

    m_InternalClickTimer = m_ClickTimer;
    // The list is read again at each turn: a rule may change it.
    for (std::size_t i = 0; i < m_Rules.size(); ++i) {
        const ComponentMessenger::MessageData& rule = m_Rules[i];
        if (!rule.m_Script || !rule.m_Enabled) continue;
        if (!Util::CheckIfWeCanPassRules(rule)) return;
    }
    Util::ProcessMessages(m_OnClickMessages, nullptr);
}

void CGenericClickMessages::AllowClick(const std::string& value) {
    const std::string text = platform::ToLowerInvariant(value);
    if (text == "0")
        m_AllowClick = false;
    else if (text == "1")
        m_AllowClick = true;
}

} // namespace marlint::UI::Modifiers

void RegisterClickListTypes(platform::TypeRegistry& reg) {
    using marlint::UI::Modifiers::CGenericClickList;
    using marlint::UI::Modifiers::CGenericClickMessages;
    reg.type<CGenericClickList>("marlint.UI.Modifiers.CGenericClickList")
        .field("m_Enable", &CGenericClickList::m_Enable)
        .field("m_AddToClickList", &CGenericClickList::m_AddToClickList)
        .field("m_DoubleClickTimer", &CGenericClickList::m_DoubleClickTimer)
        .field("m_ClickType", &CGenericClickList::m_ClickType)
        .field("m_ProcessGenericClicks", &CGenericClickList::m_ProcessGenericClicks)
        .field("m_ObjectsClicked", &CGenericClickList::m_ObjectsClicked)
        .field("m_OnClickedObjectsListCreateMessages", &CGenericClickList::m_OnClickedObjectsListCreateMessages)
        .field("m_InternalTimer", &CGenericClickList::m_InternalTimer)
        .field("m_EnableTimer", &CGenericClickList::m_EnableTimer)
        .field("m_StoredEnable", &CGenericClickList::m_StoredEnable)
        .field("m_HasClicked", &CGenericClickList::m_HasClicked)
        .method<&CGenericClickList::ProcessGenericClicks>("ProcessGenericClicks")
        .method<&CGenericClickList::Enable>("Enable")
        .method<&CGenericClickList::DisableTime>("DisableTime")
        .method<&CGenericClickList::Add>("Add")
        .method<&CGenericClickList::Remove>("Remove")
        .method<&CGenericClickList::Clear>("Clear");
    reg.type<CGenericClickMessages>("marlint.UI.Modifiers.CGenericClickMessages")
        .field("m_AllowClick", &CGenericClickMessages::m_AllowClick)
        .field("m_ClickTimer", &CGenericClickMessages::m_ClickTimer)
        .field("m_Rules", &CGenericClickMessages::m_Rules)
        .field("m_OnClickMessages", &CGenericClickMessages::m_OnClickMessages)
        .field("m_InternalClickTimer", &CGenericClickMessages::m_InternalClickTimer)
        .method<&CGenericClickMessages::AllowClick>("AllowClick");
}
