/*
 * Runs a shake or zoom as a small state machine on the fixed step. Play rewinds the modifiers,
 * measures their curves and sets m_Running. FixedUpdate records the rest position once and then
 * passes the elapsed time to Step, which writes the curve values to the cameras or the shell and
 * uses m_FinishedCounter to decide whether the run goes on, stops or rewinds.
 */
#include "presentation/camera/camera_modifier.h"

#include "foundation/app/game.h"
#include "foundation/util/util.h"
#include "platform/camera.h"
#include "platform/log.h"
#include "platform/time.h"

void CCameraModifier::CModifier::Reset() {
    m_TimeThrough = 0;
    m_MaxTime = 0;
}

void CCameraModifier::OnEnable() {
    if (m_RunOnEnable) Play("");
}

void CCameraModifier::FixedUpdate() {
    if (!m_Initialised) {
        // The shake moves the cameras from the main 2D camera's first position; it waits until that camera exists.
        const Game* shell = Game::Instance();
        const platform::Camera* main =
            shell && !shell->m_2DCameraArray.empty() ? shell->m_2DCameraArray.front().m_Camera.get() : nullptr;
        // Returning also holds back the run: after an early Play no curve time passes until the
        // camera exists.
        if (!main) return;
        // Recorded once and shared by all listed cameras, so each is placed around this point,
        // whatever its own position was.
        m_OriginalPosition = main->transform().position();
        m_Initialised = true;
    }
    if (m_Running) Step(platform::Time::deltaTime());
}

void CCameraModifier::Step(float deltaSeconds) {
    m_FinishedCounter = 0;
    for (std::size_t i = 0; i < m_Modifiers.size(); ++i) {
        CModifier& modifier = m_Modifiers[i];
        // With m_Speed 2 and a step of 0.02 s, progress grows by 0.04. From 0.98 it stops at an
        // m_MaxTime of 1 instead of 1.02, so the last value is read at the curve's end and held
        // while longer curves finish.
        modifier.m_TimeThrough =
            platform::Mathf::Clamp(modifier.m_TimeThrough + deltaSeconds * m_Speed, 0.0f, modifier.m_MaxTime);
        if (modifier.m_TimeThrough >= modifier.m_MaxTime) ++m_FinishedCounter;
        modifier.m_CalculatedValue = modifier.m_DataCurve.Evaluate(modifier.m_TimeThrough) * modifier.m_Scale;
        // Without a live camera in the list no value is applied, not even the orthographic scale,
        // yet progress and the finished count still advance.
        for (const platform::Ref<platform::Camera>& ref : m_2DCameras) {
            platform::Camera* camera = ref.get();
            if (!camera) continue;
            switch (modifier.m_Type) {
            case CModifier::_Type::Orthographic:
                if (Game* shell = Game::Instance()) shell->m_UIData.m_OrthoSizeScale = modifier.m_CalculatedValue;
                break;
            case CModifier::_Type::PositionX:
                // Only one axis is replaced; the other keeps what its own modifier wrote. An x of
                // 0.3 followed by a y of 0.1 gives the offset (0.3, 0.1). Starting from
                // m_OriginalPosition keeps offsets from piling up over the steps.
                m_TempVector.x = modifier.m_CalculatedValue;
                camera->transform().setPosition(m_OriginalPosition + m_TempVector);
                break;
            case CModifier::_Type::PositionY:
                m_TempVector.y = modifier.m_CalculatedValue;
                camera->transform().setPosition(m_OriginalPosition + m_TempVector);
                break;
            case CModifier::_Type::Rotation:
                break;
            }
        }
    }
    // Curves of 1 s and 3 s at speed 1 give a count of 1 after the first second and 2 after the
    // third, when the run ends. An empty list ends on its first running step.
    if (m_FinishedCounter < static_cast<int>(m_Modifiers.size())) return;
    Util::ProcessMessages(m_OnFinishedAnimMessages, static_cast<platform::Component*>(nullptr));
    // Looping leaves m_Running set, so the finished list runs once per pass.
    if (m_Loop)
        Reset("");
    else
        m_Running = false;
}

void CCameraModifier::Play(const std::string& /*arguments*/) {
    // The curves must be measured before the first step: with m_MaxTime 0 a modifier would count
    // as finished at once.
    Reset("");
    m_Running = true;
    platform::Debug::Log(std::string("CCameraModifier ") + gameObject().path() + ": playing", this);
}

void CCameraModifier::Reset(const std::string& /*arguments*/) {
    for (CModifier& modifier : m_Modifiers) {
        modifier.Reset();
        // Has to follow the modifier's own Reset, which clears m_MaxTime.
        GetMaxTime(modifier);
    }
}

void CCameraModifier::GetMaxTime(CModifier& modifier) {
    modifier.m_MaxTime = Util::GetMaxTime(modifier.m_DataCurve);
}

void RegisterCameraModifierTypes(platform::TypeRegistry& reg) {
    using T = CCameraModifier;
    using M = T::CModifier;
    reg.record<M>("CCameraModifier.CModifier")
        .field("m_Enabled", &M::m_Enabled)
        .field("m_Type", &M::m_Type)
        .field("m_Scale", &M::m_Scale)
        .field("m_DataCurve", &M::m_DataCurve)
        .field("m_CalculatedValue", &M::m_CalculatedValue)
        .field("m_TimeThrough", &M::m_TimeThrough)
        .field("m_MaxTime", &M::m_MaxTime)
        .field("m_Finished", &M::m_Finished);
    // Play and Reset are registered as methods and can be called by name; GetMaxTime and Step are
    // not.
    reg.type<T>("CCameraModifier")
        .field("m_Loop", &T::m_Loop)
        .field("m_RunOnEnable", &T::m_RunOnEnable)
        .field("m_Speed", &T::m_Speed)
        .field("m_2DCameras", &T::m_2DCameras)
        .field("m_Modifiers", &T::m_Modifiers)
        .field("m_OnFinishedAnimMessages", &T::m_OnFinishedAnimMessages)
        .field("m_Initialised", &T::m_Initialised)
        .field("m_Running", &T::m_Running)
        .field("m_TempCounter", &T::m_TempCounter)
        .field("m_FinishedCounter", &T::m_FinishedCounter)
        .field("m_OriginalPosition", &T::m_OriginalPosition)
        .field("m_TempVector", &T::m_TempVector)
        .field("m_TempModifier", &T::m_TempModifier)
        .method<&T::Play>("Play")
        .method<&T::Reset>("Reset");
}
