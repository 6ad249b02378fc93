/*
 * Mirrors one object's world position onto this component's own object every frame. Update() reads
 * the tracked position, derives the new one in m_TempPosition through up to three steps, and
 * writes it to the transform only at the end, so no half-adjusted position is ever applied. With
 * nothing to track the object stays where it was.
 */
#include "interaction/modifiers/object_tracker.h"

#include "foundation/app/game.h"

namespace marlint::UI::Modifiers {

void CObjectTracker::Update() {
    platform::GameObject* tracked = m_ObjectToTrack.get();
    if (!tracked) return;
    const platform::Vector3 t = tracked->transform().position();
    // With t.x = 3, m_Scaler = 0.5 and m_Offset.x = 1, x becomes -(1.5 + 1) = -2.5. The tracked z
    // and m_Offset.z play no part.
    m_TempPosition = platform::Vector3(-(t.x * m_Scaler + m_Offset.x), -(t.y * m_Scaler + m_Offset.y), m_ZOffset);
    // A view height of 800 lowers y by 800 * 0.5 * 0.01 = 4. This comes before the curve, which
    // therefore multiplies the lowered y; swapping the two steps changes the result. Without a
    // shell this step is skipped.
    if (!m_TrackObjectPosition)
        if (const Game* shell = Game::Instance()) m_TempPosition.y -= shell->m_UIData.m_CalcPixelHeight * 0.5f * 0.01f;
    if (m_UserCurve) {
        const CUIData& ui = Game::m_Instance.get()->m_UIData;
        // Keeps a zero width out of the division below.
        if (ui.m_CalcPixelWidth > 0)
            m_TempPosition.y *= m_AspectMultiplierCurve.Evaluate(ui.m_CalcPixelHeight / ui.m_CalcPixelWidth);
    }
    transform().setPosition(m_TempPosition);
}

} // namespace marlint::UI::Modifiers

void RegisterObjectTrackerTypes(platform::TypeRegistry& reg) {
    using T = marlint::UI::Modifiers::CObjectTracker;
    reg.type<T>("marlint.UI.Modifiers.CObjectTracker")
        .field("m_TrackType", &T::m_TrackType)
        .field("m_TrackObjectPosition", &T::m_TrackObjectPosition)
        .field("m_ZOffset", &T::m_ZOffset)
        .field("m_PercentageBias", &T::m_PercentageBias)
        .field("m_Scaler", &T::m_Scaler)
        .field("m_Offset", &T::m_Offset)
        .field("m_ObjectToTrack", &T::m_ObjectToTrack)
        .field("m_UserCurve", &T::m_UserCurve)
        .field("m_AspectMultiplierCurve", &T::m_AspectMultiplierCurve)
        .field("m_TempPosition", &T::m_TempPosition);
}
