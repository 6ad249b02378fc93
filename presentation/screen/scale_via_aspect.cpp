/*
 * Turns the shell's measured pixel size into one scale for x and y through a curve. Enabling
 * captures the object's scale, of which the fixed step uses only z, so repeated steps replace x
 * and y and never multiply them.
 */
#include "presentation/screen/scale_via_aspect.h"

#include "foundation/app/game.h"

void CScaleViaAspect::OnEnable() {
    if (platform::GameObject* object = m_ObjectToScale.get()) m_TempScale = object->transform().localScale();
}

void CScaleViaAspect::FixedUpdate() {
    const Game* shell = m_GameComp.get();
    if (!shell) shell = Game::Instance();
    platform::GameObject* object = m_ObjectToScale.get();
    if (!shell || !object) return;
    const CUIData& ui = shell->m_UIData;
    // Before the cameras are fitted the record has no size: a scale from 0/0 would be NaN.
    if (ui.m_PixelWidth <= 0) return;
    // Height over width, so a portrait screen lies above 1: 1920 high by 1080 wide reads the curve
    // at about 1.78.
    m_TempAspect = ui.m_PixelHeight / ui.m_PixelWidth;
    m_TempValue = m_AspectScaleModifier.Evaluate(m_TempAspect);
    object->transform().setLocalScale(platform::Vector3(m_TempValue, m_TempValue, m_TempScale.z));
}

void RegisterScaleViaAspectTypes(platform::TypeRegistry& reg) {
    using T = CScaleViaAspect;
    reg.type<T>("CScaleViaAspect")
        .field("m_GameComp", &T::m_GameComp)
        .field("m_ObjectToScale", &T::m_ObjectToScale)
        .field("m_OriginalScale", &T::m_OriginalScale)
        .field("m_TempAspect", &T::m_TempAspect)
        .field("m_AspectScaleModifier", &T::m_AspectScaleModifier)
        .field("m_TempValue", &T::m_TempValue)
        .field("m_TempScale", &T::m_TempScale);
}
