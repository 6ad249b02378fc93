/*
 * Runs a two-state switch whose value is stored as "1" or "0" and whose knob slides between two
 * scene points. Load picks the state on enable, Toggle starts a travel, and FixedUpdate carries it
 * to On or Off, where Set runs the lists and stores again. They share m_State and m_InternalTimer,
 * which is 0 at the on point and 1 at the off point. With a knob, Load must come before a travel,
 * since it works out m_OnOffDirection.
 */
#include "interaction/widgets/toggle.h"

#include "platform/engine.h"
#include "platform/time.h"

namespace marlint::UI::Widgets {

using platform::Vector3;

void CToggle::OnEnable() {
    Load();
}

void CToggle::ForceLoad() {
    Load();
}

void CToggle::Load() {
    using platform::PlayerPrefs;
    bool on;
    if (PlayerPrefs::HasKey(m_PlayerPrefVar)) {
        // Any stored text other than "0" counts as on, so "false" does too.
        on = PlayerPrefs::GetString(m_PlayerPrefVar) != "0";
        m_State = on ? _State::On : _State::Off;
    } else {
        on = m_State == _State::On;
        Store(on ? "1" : "0");
        // A switch left without a designer state has just stored "off": it takes that state, so that it can be
        // toggled, as it would after any later enable.
        if (m_State == _State::Idle) m_State = _State::Off;
    }
    // Set also places the knob, but returns early while the switch is disabled; this call covers
    // that case.
    PlaceKnobAt(on ? m_OnPoint : m_OffPoint);
    Set("");
    // The travel is only needed to move a knob.
    if (m_Toggle) {
        const Vector3 onPoint = m_OnPoint->transform().position();
        const Vector3 offPoint = m_OffPoint->transform().position();
        m_OnOffDirection = Vector3(offPoint.x - onPoint.x, offPoint.y - onPoint.y, m_ZDepth);
    }
}

void CToggle::Set(const std::string& /*unused*/) {
    if (!m_IsEnabled) return;
    // Read once: the placing and storing below follow the state on entry, even if a message
    // handler changes m_State meanwhile.
    const _State state = m_State;
    if (state == _State::Off)
        Util::ProcessMessages(m_OnToggleOffMesages, nullptr);
    else if (state == _State::On)
        Util::ProcessMessages(m_OnToggleOnMesages, nullptr);
    else
        return;
    Util::ProcessMessages(m_OnToggleMessages, nullptr);
    const bool on = state == _State::On;
    PlaceKnobAt(on ? m_OnPoint : m_OffPoint);
    Store(on ? "1" : "0");
}

void CToggle::Toggle(const std::string& /*unused*/) {
    if (!m_IsEnabled) return;
    const char* value;
    if (m_State == _State::Off) {
        m_InternalTimer = 1;
        // The state leaves Off before the lists run, so a handler that calls Toggle again is
        // ignored.
        m_State = _State::AnimatingOn;
        Util::ProcessMessages(m_OnToggleOnMesages, nullptr);
        value = "1";
    } else if (m_State == _State::On) {
        m_InternalTimer = 0;
        m_State = _State::AnimatingOff;
        Util::ProcessMessages(m_OnToggleOffMesages, nullptr);
        value = "0";
    } else {
        return;
    }
    Util::ProcessMessages(m_OnToggleMessages, nullptr);
    // Stored as the travel starts, so a reload halfway takes the target state, not the old one.
    Store(value);
}

bool CToggle::isToggleEnabled() const noexcept {
    return m_State == _State::On || m_State == _State::AnimatingOn;
}

void CToggle::isEnabled(bool value) {
    // FixedUpdate does not test this flag: a knob already moving still arrives, but Set then runs
    // no lists.
    m_IsEnabled = value;
}

void CToggle::FixedUpdate() {
    // With m_Speed 2 and a step of 0.02 s the timer changes by 0.04, so a full travel takes about
    // 25 steps.
    const float step = platform::Time::deltaTime() * m_Speed;
    switch (m_State) {
    case _State::On:
        PlaceKnobAt(m_OnPoint);
        break;
    case _State::Off:
        PlaceKnobAt(m_OffPoint);
        break;
    case _State::AnimatingOn:
        m_InternalTimer = platform::Mathf::Clamp01(m_InternalTimer - step);
        if (m_InternalTimer <= 0) {
            // The state changes first because Set does nothing in an animating state.
            m_State = _State::On;
            Set("");
        }
        PlaceKnobOnTravel();
        break;
    case _State::AnimatingOff:
        m_InternalTimer = platform::Mathf::Clamp01(m_InternalTimer + step);
        if (m_InternalTimer >= 1) {
            m_State = _State::Off;
            Set("");
        }
        PlaceKnobOnTravel();
        break;
    case _State::Idle:
        break;
    }
    // Load does not rearm this counter. From 5, an enabled switch left On runs its lists six
    // times: once in Load, five times here.
    if (m_SetCounter > 0) {
        --m_SetCounter;
        Set("");
    }
}

void CToggle::PlaceKnobAt(const platform::Ref<platform::GameObject>& point) {
    if (!m_Toggle) return;
    const Vector3 p = point->transform().position();
    MoveKnob(Vector3(p.x, p.y, m_ZDepth));
}

void CToggle::PlaceKnobOnTravel() {
    if (!m_Toggle) return;
    const Vector3 onPoint = m_OnPoint->transform().position();
    // At timer 0.25 the knob is a quarter of the way to the off point. The on point is read
    // afresh, while the direction dates from the last Load.
    MoveKnob(Vector3(onPoint.x + m_OnOffDirection.x * m_InternalTimer, onPoint.y + m_OnOffDirection.y * m_InternalTimer,
                     m_ZDepth));
}

void CToggle::MoveKnob(const Vector3& position) {
    // Callers test m_Toggle first; it is dereferenced here without a check.
    m_TempPositon = position;
    m_Toggle->transform().setPosition(position);
}

void CToggle::Store(const char* value) {
    platform::PlayerPrefs::SetString(m_PlayerPrefVar, value);
    platform::PlayerPrefs::Save();
}

} // namespace marlint::UI::Widgets

// --- registration ---------------------------------------------------------------------------------------------------

void RegisterToggleTypes(platform::TypeRegistry& reg) {
    using namespace marlint::UI::Widgets;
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
        .method<&CToggle::Toggle>("Toggle")
        .method<&CToggle::Set>("Set")
        .method<&CToggle::ForceLoad>("ForceLoad")
        .method<&CToggle::isEnabled>("isEnabled");
}
