/*
 * Fades groups of graphics along curves, sets fixed alphas on sprites and labels, and blanks
 * queued objects. In CFadeGraphicsArray most commands only set the state, timer and delay;
 * FixedUpdate then counts the delay down, advances the timer, handles the end of the fade and
 * writes the alphas. m_State names the direction, m_MaxTime holds the length and m_AnimStarted
 * decides whether a step does any work. Messages and mesh generation can change the graphics list
 * midway, so loops that may trigger them go by index and check again.
 */
#include "interaction/modifiers/fades.h"

#include "foundation/logging/logging.h"
#include "platform/culture.h"
#include "platform/time.h"
#include "platform/world.h"
#include "presentation/graphics/sprite.h"
#include "presentation/mesh/quad_object.h"
#include "presentation/text/bitmap_font.h"

#include <exception>

using platform::GameObject;
using platform::Ref;

namespace marlint::UI::Modifiers {

namespace {

/// The component's object name and type, as a log line shows a component.
std::string TextForm(const platform::Component& component) {
    // For a polymorphic object typeid gives the dynamic type, so the log names the derived
    // component. A type without a registration falls back to its demangled C++ name.
    const platform::TypeInfo* info = component.world().types().Find(typeid(component));
    return component.name() + " (" + (info ? info->name() : platform::DemangledName(typeid(component))) + ")";
}

/// Every object below `root`, each before its own children, inactive ones included.
void CollectDescendants(const platform::Transform& root, std::vector<Ref<GameObject>>& out) {
    for (platform::Transform* child : root.children()) {
        out.emplace_back(&child->gameObject());
        CollectDescendants(*child, out);
    }
}

} // namespace

// --- engine moments -------------------------------------------------------------------------------------------------

void CFadeGraphicsArray::OnEnable() {
    if (m_FadeTypeOnEnable == _FadeTypeOnEnable::FadeOn)
        Fade("on");
    else if (m_FadeTypeOnEnable == _FadeTypeOnEnable::FadeOff)
        Fade("off");
    CLegacyFadeNode::OnEnable();
}

void CFadeGraphicsArray::OnDisable() {
    CLegacyFadeNode::OnDisable();
    // This goes through SetInitialAlpha, which regenerates each graphic, so the zero alpha does
    // not wait for a fixed step that a disabled component may not get.
    if (m_AlphaOffOnDisable) SetInitialAlpha(0);
    m_AnimStarted = false;
}

void CFadeGraphicsArray::FixedUpdate() {
    const float dt = platform::Time::deltaTime();

    if (m_RunOnInitialise && !m_AnimStarted) {
        FadeOn();
        // The flag works once. Reset raises it again, so a plain Reset leads to a fade-in on the
        // next step that finds no animation running.
        m_RunOnInitialise = false;
    }
    if (!m_UseQuad && !m_GraphicObjects.empty()) m_UseQuad = true;
    if (m_InternalOffsetTimer > 0) {
        m_InternalOffsetTimer -= dt;
        // The animation starts in the same step in which the delay runs out, and the overshoot is
        // dropped. A delay of 0.05 with steps of 0.02 goes 0.03, 0.01, -0.01, so the third step
        // starts it.
        if (m_InternalOffsetTimer <= 0) m_AnimStarted = true;
    }
    if (!m_AnimStarted) return;

    m_TimerThroughAnim += dt * m_SpeedMultiplier;
    // A negative m_SpeedMultiplier runs the timer backwards, and this holds it at the start. With
    // the upper limit below, the fraction computed later stays within 0 to 1.
    if (m_TimerThroughAnim < 0) m_TimerThroughAnim = 0;
    if (m_TimerThroughAnim > m_MaxTime) m_TimerThroughAnim = m_MaxTime;

    // The end is handled before the alphas are written, and this step still writes them because
    // m_AnimStarted was tested above. The last step thus sets the final alpha, or the starting one
    // when m_Loop has put the timer back to 0.
    if (m_TimerThroughAnim >= m_MaxTime) FinishFade();

    float a = 0;
    // The static states share the curves of their fades, because FinishFade may already have
    // changed the state in this very step. The curve is read in seconds here.
    switch (m_State) {
    case _State::FadeOn:
    case _State::StaticOn:
        a = m_FadeOnAnim.Evaluate(m_TimerThroughAnim);
        break;
    case _State::FadeOff:
    case _State::StaticOff:
        a = m_FadeOffAnim.Evaluate(m_TimerThroughAnim);
        break;
    default:
        break;
    }

    const size_t count = m_GraphicObjects.size();
    // Graphics added during the loop wait for the next step, and the second test covers a list
    // that has shrunk.
    for (size_t i = 0; i < count && i < m_GraphicObjects.size(); ++i) {
        m_BaseGraphic = m_GraphicObjects[i];
        CBaseGraphic* graphic = m_BaseGraphic.get();
        if (!graphic) continue;

        // A fade of no length is over as soon as it starts: its position is the end, not 0 / 0.
        const float through = m_MaxTime > 0 ? m_TimerThroughAnim / m_MaxTime : 1.0f;
        const bool off = m_State == _State::FadeOff || m_State == _State::StaticOff;
        // The fraction climbs from 0 to 1 when fading on and falls from 1 to 0 when fading off:
        // 0.5 seconds into a fade of 2 gives 0.25 or 0.75.
        const float p = off ? 1 - through : through;
        m_PercentageThroughFade = p;
        const float maxAlpha = graphic->m_ColourAndMaterial.m_MaxAlpha;
        m_MaxAlphaValueOnGraphic = maxAlpha;

        if (!m_FromCurrentAlpha) {
            // The setting picks the curve and m_State only its direction, so a component set to
            // FadeOn plays its on curve backwards when fading off. The curve is read at the
            // fraction, not in seconds, and scaled by the graphic's own ceiling: a curve value of
            // 0.5 under a ceiling of 0.8 gives 0.4.
            if (m_FadeTypeOnEnable == _FadeTypeOnEnable::FadeOn)
                graphic->ModifyColourAndAlpha(maxAlpha * m_FadeOnAnim.Evaluate(p), maxAlpha);
            else if (m_FadeTypeOnEnable == _FadeTypeOnEnable::FadeOff)
                graphic->ModifyColourAndAlpha(maxAlpha * m_FadeOffAnim.Evaluate(p), maxAlpha);
        } else if (!(a > graphic->m_ColourAndMaterial.m_Colour.a)) {
            // This mode never raises an alpha. A graphic at 0.4 stays there while the curve gives
            // 0.7 and follows it once it drops to 0.4 or below, which avoids a jump at the start.
            graphic->ModifyColourAndAlpha(a, maxAlpha);
        }
    }
}

void CFadeGraphicsArray::FinishFade() {
    // Cleared before the messages run, so that a fade started by one of them stays started.
    m_AnimStarted = false;
    if (m_State == _State::FadeOn)
        Util::ProcessMessages(m_OnFadeIn, nullptr);
    else if (m_State == _State::FadeOff)
        Util::ProcessMessages(m_OnFadeOut, nullptr);
    // The list may have commanded the fader: the state is read again.
    if (m_State == _State::FadeOn)
        m_State = _State::StaticOn;
    else if (m_State == _State::FadeOff)
        m_State = _State::StaticOff;
    // A loop goes on in the static state, so the end list does not run again on later rounds. It
    // restarts at 0, without m_StartTimeOffset or the delay.
    if (m_Loop) {
        m_TimerThroughAnim = 0;
        m_AnimStarted = true;
    }
}

// --- commands -------------------------------------------------------------------------------------------------------

void CFadeGraphicsArray::Fade(const std::string& arguments) {
    const std::string command = platform::ToLowerInvariant(arguments);
    if (command == "on") {
        FadeOn();
    } else if (command == "off") {
        FadeOff();
    } else if (command == "instanton") {
        FadeOn();
        // Only the timer jumps to the end. The alpha and the m_OnFadeIn list follow in a fixed
        // step, after any m_FadeInOffsetTime.
        m_TimerThroughAnim = m_MaxTime;
    } else if (command == "instantoff") {
        m_TimerThroughAnim = 0;
        // This writes the alpha at once instead of waiting for a fixed step; it leaves m_State
        // alone and runs no message list.
        SetInitialAlpha(0);
    }
}

void CFadeGraphicsArray::StartFade(_State state, float delay) {
    // The state has to be set before GetMaxTime, which picks the curve by it. A length already
    // above 0 is kept, whichever direction starts.
    m_State = state;
    // This offset skips into the curve, while the delay below postpones the start: an offset of
    // 0.5 begins half a second into the fade.
    m_TimerThroughAnim = m_StartTimeOffset;
    m_InternalOffsetTimer = delay;
    if (m_MaxTime <= 0) GetMaxTime();
    // With a delay above 0, FixedUpdate raises the flag when the countdown ends.
    if (m_InternalOffsetTimer <= 0) m_AnimStarted = true;
}

void CFadeGraphicsArray::FadeOn() {
    StartFade(_State::FadeOn, m_FadeInOffsetTime);
}

void CFadeGraphicsArray::FadeOff() {
    StartFade(_State::FadeOff, m_FadeOutOffsetTime);
}

void CFadeGraphicsArray::Stop() {
    m_AnimStarted = false;
}

void CFadeGraphicsArray::Reset(const std::string& arguments) {
    m_State = _State::None;
    m_RunOnInitialise = true;
    m_TimerThroughAnim = 0;
    m_InternalOffsetTimer = m_FadeInOffsetTime;
    // The argument is compared exactly, without the lower-casing that Fade does, so "AlphaOff"
    // gives an alpha of 1 like any other text.
    const float alpha = arguments == "alphaoff" ? 0.0f : 1.0f;
    for (size_t i = 0; i < m_GraphicObjects.size(); ++i) {
        CBaseGraphic* graphic = m_GraphicObjects[i].get();
        if (!graphic) continue;
        UIQuadObject* quad = graphic->InternalQuadData();
        if (!quad) continue;
        // The alpha goes straight into the colour, so the mesh is rebuilt afterwards to pick it
        // up. Graphics without quad data are left unchanged.
        graphic->m_ColourAndMaterial.m_Colour.a = alpha;
        quad->RebuildMesh(false, true);
    }
}

void CFadeGraphicsArray::ResetAndPlay() {
    Reset("");
    Fade("on");
}

void CFadeGraphicsArray::SetFade(const std::string& arguments) {
    const float alpha = platform::ParseFloat(arguments);
    for (size_t i = 0; i < m_GraphicObjects.size(); ++i) {
        CBaseGraphic* graphic = m_GraphicObjects[i].get();
        if (!graphic || !graphic->InternalQuadData()) continue;
        // Handing back the graphic's own maximum leaves its ceiling alone; SetMaxAlphaValue is the
        // call that replaces it.
        graphic->ModifyColourAndAlpha(alpha, graphic->m_ColourAndMaterial.m_MaxAlpha);
    }
}

void CFadeGraphicsArray::SetInitialAlpha(float alpha) {
    // A regeneration may run the graphic's own lists: each slot is read again at each turn.
    for (size_t i = 0; i < m_GraphicObjects.size(); ++i) {
        // The copy does not depend on the vector's storage, which may move if the list changes
        // during the regeneration.
        const Ref<CBaseGraphic> ref = m_GraphicObjects[i];
        CBaseGraphic* graphic = ref.get();
        if (!graphic) continue;
        // The try block sits inside the loop, so one failing graphic is logged and the others
        // still get their alpha.
        try {
            graphic->ModifyColourAndAlpha(alpha, graphic->m_ColourAndMaterial.m_MaxAlpha);
            graphic->Generate(false, true, true);
            ref->ForceUpdate();
        } catch (const std::exception&) {
            const platform::Transform* parent = transform().parent();
            const std::string parentName = parent ? parent->gameObject().name : std::string();
            // The graphic may have been destroyed before the exception arrived, so the reference
            // is tested again before its name is read.
            const std::string graphicName = ref ? ref->name() : std::string();
            const std::string graphicText = ref ? TextForm(*ref) : std::string("null");
            Util::Log(this,
                      "ERROR: Trying to fade object ( " + parentName + " / " + name() + " ) ( '" + graphicName +
                          "' ) " + graphicText,
                      &gameObject(), Logging::General);
        }
    }
}

void CFadeGraphicsArray::SetInitialColour(const platform::Color& colour) {
    for (size_t i = 0; i < m_GraphicObjects.size(); ++i)
        if (CBaseGraphic* graphic = m_GraphicObjects[i].get()) graphic->SetColour(colour, -1);
}

void CFadeGraphicsArray::SetMaxAlphaValue(float currentAlpha, float maxAlpha) {
    for (size_t i = 0; i < m_GraphicObjects.size(); ++i)
        if (CBaseGraphic* graphic = m_GraphicObjects[i].get()) graphic->ModifyColourAndAlpha(currentAlpha, maxAlpha);
}

float CFadeGraphicsArray::GetCurrentFadeValue(float maxAlpha) const {
    // The off curve is used whichever way the last fade ran. The fraction dates from the last step
    // that reached a graphic: if the curve gives 0.5 there, a maxAlpha of 0.8 returns 0.4.
    return m_FadeOffAnim.Evaluate(m_PercentageThroughFade) * maxAlpha;
}

// --- the list -------------------------------------------------------------------------------------------------------

void CFadeGraphicsArray::ScanChildrenAndPropagateArrays() {
    GameObject* root = m_ScanFromParent ? m_ScanFromParent.get() : &gameObject();
    std::vector<Ref<GameObject>> candidates;
    CollectDescendants(root->transform(), candidates);
    // CollectDescendants leaves out its root, so the component's own object is added by hand. When
    // m_ScanFromParent is an ancestor the object appears twice, and the check below drops the
    // second.
    candidates.emplace_back(&gameObject());
    for (const Ref<GameObject>& candidate : candidates) {
        GameObject* object = candidate.get();
        if (!object) continue;
        const Ref<CBaseGraphic> graphic(object->GetComponent<CBaseGraphic>());
        if (!graphic) continue;
        // The first test lets repeated scans add only new graphics. The second lets an object opt
        // out by name in either case, such as "Glow_Ignore"; its children are still considered.
        if (AlreadyInArray(graphic) || platform::ContainsIgnoreCase(object->name, "_ignore")) continue;
        m_GraphicObjects.push_back(graphic);
    }
}

void CFadeGraphicsArray::ClearAndScan(_FadeTypeOnEnable fadeType) {
    ClearArray();
    ScanChildrenAndPropagateArrays();
    if (fadeType == _FadeTypeOnEnable::FadeOn)
        Fade("on");
    else if (fadeType == _FadeTypeOnEnable::FadeOff)
        Fade("off");
}

void CFadeGraphicsArray::ClearArray() {
    m_GraphicObjects.clear();
}

void CFadeGraphicsArray::ScanRemoveNullObjects() {
    // Going backwards, an erase shifts only entries already checked; going forwards would skip the
    // one after each removal. The test before the decrement also handles an empty list.
    for (size_t i = m_GraphicObjects.size(); i-- > 0;)
        if (!m_GraphicObjects[i]) m_GraphicObjects.erase(m_GraphicObjects.begin() + static_cast<std::ptrdiff_t>(i));
}

bool CFadeGraphicsArray::AlreadyInArray(const Ref<CBaseGraphic>& graphic) const {
    for (const Ref<CBaseGraphic>& entry : m_GraphicObjects)
        if (entry == graphic) return true;
    return false;
}

void CFadeGraphicsArray::DisableComponent() {
    setEnabled(false);
}

void CFadeGraphicsArray::GetMaxTime() {
    // In any state but FadeOn and FadeOff the length stays 0, which makes the next StartFade
    // measure it again.
    m_MaxTime = 0;
    if (m_State == _State::FadeOff)
        m_MaxTime = m_FadeOffAnim.LargestKeyTime();
    else if (m_State == _State::FadeOn)
        m_MaxTime = m_FadeOnAnim.LargestKeyTime();
}

// --- CSetMaxAlpha ---------------------------------------------------------------------------------------------------

void CSetMaxAlpha::OnEnable() {
    // Values of -1 and below mean no change, while 0 is a real alpha and is applied.
    if (m_OnEnableValue > -1) ApplyAlpha(m_OnEnableValue);
}

void CSetMaxAlpha::OnDisable() {
    if (m_OnDisableValue > -1) ApplyAlpha(m_OnDisableValue);
}

void CSetMaxAlpha::SetAlpha(const std::string& arguments) {
    ApplyAlpha(platform::ParseFloat(arguments));
}

void CSetMaxAlpha::ApplyAlpha(float value) {
    for (size_t i = 0; i < m_Quads.size(); ++i) {
        CSprite* sprite = m_Quads[i].get();
        if (!sprite) continue;
        UIQuadObject* quad = sprite->InternalQuadData();
        if (!quad) continue;
        // Ceiling and current alpha are set together, so the sprite shows the value at once and
        // later fades that scale by the ceiling end at it.
        sprite->m_ColourAndMaterial.m_MaxAlpha = value;
        sprite->m_ColourAndMaterial.m_Colour.a = value;
        quad->RebuildMesh(false, true);
    }
    for (size_t i = 0; i < m_Fonts.size(); ++i) {
        CBaseBitmapFont* label = m_Fonts[i].get();
        if (!label || !label->InternalQuadData()) continue;
        label->m_ColourAndMaterial.m_MaxAlpha = value;
        label->m_ColourAndMaterial.m_Colour.a = value;
    }
}

// --- CObjectFadeManager ---------------------------------------------------------------------------------------------

void CObjectFadeManager::AddObject(const Ref<GameObject>& object) {
    if (!object) return;
    m_ObjectsToFade.push_back(object);
    // The count moves with the list, and FixedUpdate tests the count, so code that fills the list
    // directly must raise it too.
    ++m_ObjectCount;
}

void CObjectFadeManager::FixedUpdate() {
    if (m_ObjectCount <= 0) return;
    for (size_t i = m_ObjectsToFade.size(); i-- > 0;) {
        // Generating a graphic may shorten the list, so the index is tested again before use.
        if (i >= m_ObjectsToFade.size()) continue;
        // An object destroyed since it was queued has no graphic left to fade.
        GameObject* object = m_ObjectsToFade[i].get();
        if (!object) continue;
        quad = Ref<CSprite>(object->GetComponent<CSprite>());
        // A sprite takes precedence, and a label is looked up only without one. Both members are
        // overwritten for each object, so they carry no state from one to the next.
        font = Ref<CBaseBitmapFont>(quad ? nullptr : object->GetComponent<CBaseBitmapFont>());
        const Ref<CBaseGraphic> graphic = quad ? Ref<CBaseGraphic>(quad.get()) : Ref<CBaseGraphic>(font.get());
        if (!graphic) continue;
        // The whole queue goes to alpha 0 in a single step, not gradually. The ceiling of 1 leaves
        // a later fade free to reach full alpha.
        graphic->ModifyColourAndAlpha(0, 1);
        graphic->Generate(false, true, true);
        // Tested again because generating may have destroyed the graphic.
        if (graphic) graphic->ForceUpdate();
    }
    m_ObjectCount = 0;
    m_ObjectsToFade.clear();
}

} // namespace marlint::UI::Modifiers

// --- registration ---------------------------------------------------------------------------------------------------

void RegisterFadeTypes(platform::TypeRegistry& reg) {
    using namespace marlint::UI::Modifiers;
    using F = CFadeGraphicsArray;
    // ClearAndScan, SetInitialColour and SetMaxAlphaValue are not registered as methods here, so
    // calls by name through this registration do not reach them; adding a command for messages
    // means adding it to this list.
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
        .method<&F::Fade>("Fade")
        .method<&F::FadeOn>("FadeOn")
        .method<&F::FadeOff>("FadeOff")
        .method<&F::Stop>("Stop")
        .method<&F::Reset>("Reset")
        .method<&F::ResetAndPlay>("ResetAndPlay")
        .method<&F::SetFade>("SetFade")
        .method<&F::SetInitialAlpha>("SetInitialAlpha")
        .method<&F::GetCurrentFadeValue>("GetCurrentFadeValue")
        .method<&F::ScanChildrenAndPropagateArrays>("ScanChildrenAndPropagateArrays")
        .method<&F::ClearArray>("ClearArray")
        .method<&F::ScanRemoveNullObjects>("ScanRemoveNullObjects")
        .method<&F::DisableComponent>("DisableComponent")
        .method<&F::GetMaxTime>("GetMaxTime");

    reg.type<CSetMaxAlpha>("marlint.UI.Modifiers.CSetMaxAlpha")
        .field("m_Quads", &CSetMaxAlpha::m_Quads)
        .field("m_Fonts", &CSetMaxAlpha::m_Fonts)
        .field("m_OnEnableValue", &CSetMaxAlpha::m_OnEnableValue)
        .field("m_OnDisableValue", &CSetMaxAlpha::m_OnDisableValue)
        .method<&CSetMaxAlpha::SetAlpha>("SetAlpha");

    reg.type<CObjectFadeManager>("marlint.UI.Modifiers.CObjectFadeManager")
        .field("m_ObjectsToFade", &CObjectFadeManager::m_ObjectsToFade)
        .field("m_ObjectCount", &CObjectFadeManager::m_ObjectCount)
        .field("quad", &CObjectFadeManager::quad)
        .field("font", &CObjectFadeManager::font)
        .method<&CObjectFadeManager::AddObject>("AddObject");

    reg.type<CFadeViaVariable>("marlint.UI.Modifiers.CFadeViaVariable")
        .field("m_Quad", &CFadeViaVariable::m_Quad)
        .field("m_Alpha", &CFadeViaVariable::m_Alpha);
}
