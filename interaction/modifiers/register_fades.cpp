/*
 * Describes the fade components to the reflection registry, so that their fields and methods can
 * be reached by name. It only binds names to member pointers: no component is created and no fade
 * runs here. The four types are registered independently, each in one chained expression, and a
 * member left out of its chain is not registered by this function.
 */
#include "interaction/modifiers/register_fades.h"

#include "interaction/modifiers/fades.h"
#include "presentation/graphics/sprite.h"
#include "presentation/text/bitmap_font.h"

// The using directive and the alias F sit inside the function, so neither leaks into the global
// namespace in which it is declared.
void RegisterFadeTypes(platform::TypeRegistry& reg) {
    using namespace marlint::UI::Modifiers;
    using F = CFadeGraphicsArray;
    // The one type here that also names a base. Each method is passed as a plain member pointer,
    // which works only while its name is not overloaded: a second Fade, for example, would make
    // &F::Fade ambiguous and call for a cast to one signature, as the registration of
    // COpenURL::OpenURL does. Renaming a member breaks the build at its pointer, but the string
    // beside it has to be changed by hand.
    reg.type<F>("marlint.UI.Modifiers.CFadeGraphicsArray")
        .base<Sorvane::Components::CLegacyFadeNode>()
        .field("m_FadeGraphsExpanded", &F::m_FadeGraphsExpanded)
        .field("m_OnMessagesExpanded", &F::m_OnMessagesExpanded)
        .field("m_OnEnableMessagesExpanded", &F::m_OnEnableMessagesExpanded)
        .field("m_OnDisableMessagesExpanded", &F::m_OnDisableMessagesExpanded)
        .field("m_OnFadeInMessagesExpanded", &F::m_OnFadeInMessagesExpanded)
        .field("m_OnFadeOutMessagesExpanded", &F::m_OnFadeOutMessagesExpanded)
        .field("m_ObjectsToFadeExpanded", &F::m_ObjectsToFadeExpanded)
        .field("m_SettingsExpanded", &F::m_SettingsExpanded)
        .field("m_State", &F::m_State)
        .field("m_FadeOnAnim", &F::m_FadeOnAnim)
        .field("m_FadeOffAnim", &F::m_FadeOffAnim)
        .field("m_FadeTypeOnEnable", &F::m_FadeTypeOnEnable)
        .field("m_Loop", &F::m_Loop)
        .field("m_RunOnInitialise", &F::m_RunOnInitialise)
        .field("m_FromCurrentAlpha", &F::m_FromCurrentAlpha)
        .field("m_AlphaOffOnDisable", &F::m_AlphaOffOnDisable)
        .field("m_MaxTime", &F::m_MaxTime)
        .field("m_TimerThroughAnim", &F::m_TimerThroughAnim)
        .field("m_AnimStarted", &F::m_AnimStarted)
        .field("m_SpeedMultiplier", &F::m_SpeedMultiplier)
        .field("m_FadeInOffsetTime", &F::m_FadeInOffsetTime)
        .field("m_FadeOutOffsetTime", &F::m_FadeOutOffsetTime)
        .field("m_StartTimeOffset", &F::m_StartTimeOffset)
        .field("m_ScanFromParent", &F::m_ScanFromParent)
        .field("m_UseQuad", &F::m_UseQuad)
        .field("m_InternalOffsetTimer", &F::m_InternalOffsetTimer)
        .field("m_PercentageThroughFade", &F::m_PercentageThroughFade)
        .field("m_MaxAlphaValueOnGraphic", &F::m_MaxAlphaValueOnGraphic)
        .field("m_GraphicObjects", &F::m_GraphicObjects)
        .field("m_OnFadeIn", &F::m_OnFadeIn)
        .field("m_OnFadeOut", &F::m_OnFadeOut)
        .field("m_BaseGraphic", &F::m_BaseGraphic)
        .method("Fade", &F::Fade)
        .method("FadeOn", &F::FadeOn)
        .method("FadeOff", &F::FadeOff)
        .method("Stop", &F::Stop)
        .method("Reset", &F::Reset)
        .method("ResetAndPlay", &F::ResetAndPlay)
        .method("SetFade", &F::SetFade)
        .method("SetInitialAlpha", &F::SetInitialAlpha)
        .method("GetCurrentFadeValue", &F::GetCurrentFadeValue)
        .method("ScanChildrenAndPropagateArrays", &F::ScanChildrenAndPropagateArrays)
        .method("ClearArray", &F::ClearArray)
        .method("ScanRemoveNullObjects", &F::ScanRemoveNullObjects)
        .method("DisableComponent", &F::DisableComponent)
        .method("GetMaxTime", &F::GetMaxTime);

    // The enable and disable values are registered as two separate fields, so each can be set by
    // name without touching the other. SetAlpha is the only method exposed.
    reg.type<CSetMaxAlpha>("marlint.UI.Modifiers.CSetMaxAlpha")
        .field("m_Quads", &CSetMaxAlpha::m_Quads)
        .field("m_Fonts", &CSetMaxAlpha::m_Fonts)
        .field("m_OnEnableValue", &CSetMaxAlpha::m_OnEnableValue)
        .field("m_OnDisableValue", &CSetMaxAlpha::m_OnDisableValue)
        .method("SetAlpha", &CSetMaxAlpha::SetAlpha);

    // The strings follow the members' exact spelling, so quad and font are looked up without the
    // m_ prefix that the other fields carry.
    reg.type<CObjectFadeManager>("marlint.UI.Modifiers.CObjectFadeManager")
        .field("m_ObjectsToFade", &CObjectFadeManager::m_ObjectsToFade)
        .field("m_ObjectCount", &CObjectFadeManager::m_ObjectCount)
        .field("quad", &CObjectFadeManager::quad)
        .field("font", &CObjectFadeManager::font)
        .method("AddObject", &CObjectFadeManager::AddObject);

    // Registers fields only; this entry offers no method to call by name, so a caller going
    // through it can do no more than read or write the two fields.
    reg.type<CFadeViaVariable>("marlint.UI.Modifiers.CFadeViaVariable")
        .field("m_Quad", &CFadeViaVariable::m_Quad)
        .field("m_Alpha", &CFadeViaVariable::m_Alpha);
}
