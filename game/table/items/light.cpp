/*
 * Keeps lights that score and can be on or off, and groups that react when their lights are all
 * on. Scoring and switching are separate paths: CheckPostColliderMessage passes points to the kit
 * without touching m_LightState, while ToggleLight and SetLightState change the state together
 * with the on sprite. A group is not told about changes; its FixedUpdate polls the m_LightState of
 * its lights. Light and group each run their own reset countdown, so a light may go off by itself
 * before its group resets it.
 */
#include "game/table/items/light.h"

#include "foundation/util/util.h"
#include "game/table/balls/ball.h"
#include "platform/time.h"
#include "presentation/atlas/atlas_manager.h"
#include "presentation/graphics/sprite.h"
#include "presentation/text/bitmap_font.h"

#include <string>

// --- CLight ------------------------------------------------------------------------------------------------------

void CLight::Log(const std::string& text) {
    BaseLog("CLight", text);
}

bool CLight::HasPointsVariable() {
    return true;
}

void CLight::Initialise() {
    if (m_ValueLabel) m_ValueLabel->SetText(m_Score < 0 ? std::string("-") : std::to_string(m_Score), true);
    CBaseItem::Initialise();
}

void CLight::SetDefaultValues() {
    UpdateComponentData();
}

void CLight::UpdateComponentData() {
    // Lights of the other types keep the images their sprites already have.
    if (m_LightType != _LightType::Custom && m_LightType != _LightType::Multiplier) return;
    ostrik::CAtlasManager* atlas = ostrik::CAtlasManager::Instance();
    if (!atlas) return;
    // The two images are checked separately, so a missing off image does not keep the on image
    // from being updated.
    if (atlas->DoesImageExist(m_LightOffResourceFile)) m_LightOffObject->UpdateResource(m_LightOffResourceFile);
    if (atlas->DoesImageExist(m_LightOnResourceFile)) m_LightOnObject->UpdateResource(m_LightOnResourceFile);
}

void CLight::CheckPostColliderMessage(CBall* ball) {
    platform::Ref<CBall> ballRef(ball);
    // Comes before the scoring, so that AddToScore and PlayVFX see the ball after its update. A
    // multiplier of exactly 1 leaves the ball alone.
    if (m_LightType == _LightType::Multiplier && m_Multiplier > 1) ballRef->UpdateBallViaMultiplier(m_Multiplier, 1);
    CPinballKit::Instance->AddToScore(m_Score, this, ballRef.get(), m_AddScoreToLastDroppedUI);
    // A negative score has no branch here: -10 reaches the kit above, but neither sound nor
    // effects follow.
    if (m_Score > 0) {
        PlaySound(0.35f, 0.35f, m_SoundResource);
        PlayVFX(ballRef->m_Multiplier);
    } else if (m_Score == 0) {
        PlayVFX(ballRef->m_Multiplier);
    }
}

// Switches just the on sprite's object; the off sprite and m_LightState are left alone, so callers
// set the state themselves.
void CLight::ShowOnSprite(bool show) {
    m_LightOnObject->gameObject().SetActive(show);
}

// Silent, unlike SetLightState(true). On a light that is On and not togglable it does nothing at
// all, so it does not restart the countdown either.
void CLight::ToggleLight() {
    if (m_LightState == _LightState::Off) {
        m_LightState = _LightState::On;
        ShowOnSprite(true);
        if (m_ResetTimer > 0) m_InternalResetTimer = m_ResetTimer;
    } else if (m_IsTogglable) {
        m_LightState = _LightState::Off;
        ShowOnSprite(false);
    }
}

void CLight::SetLightState(bool turnLightOn) {
    // Turning off leaves a running countdown in place; its end merely switches the light off
    // again. Turning on with m_ResetTimer above 0 starts it afresh.
    if (!turnLightOn) {
        m_LightState = _LightState::Off;
        ShowOnSprite(false);
        return;
    }
    m_LightState = _LightState::On;
    ShowOnSprite(true);
    if (m_Score > 0) {
        PlaySound(0.35f, 0.35f, m_SoundResource);
        PlayVFX(1);
    }
    // Also reached when the light is already On: with m_ResetTimer 3 and 1 second left, the
    // countdown goes back to 3.
    if (m_ResetTimer > 0) m_InternalResetTimer = m_ResetTimer;
}

void CLight::SetLightState(const std::string& turnLightOn) {
    SetLightState(Util::ParseBool(turnLightOn));
}

void CLight::FixedUpdate() {
    // Zero means that no countdown is running; without this test a light with no reset time would
    // be switched off on the next step.
    if (m_InternalResetTimer <= 0) return;
    m_InternalResetTimer -= platform::Time::deltaTime();
    // With steps of 0.02, a countdown of 0.05 goes to 0.03, 0.01 and -0.01, so the light goes off
    // on the third step.
    if (m_InternalResetTimer <= 0) {
        SetLightState(false);
        m_InternalResetTimer = 0;
    }
}

// --- CLightGroup -------------------------------------------------------------------------------------------------

void CLightGroup::Log(const std::string& text) {
    BaseLog("CLightGroup", text);
}

bool CLightGroup::HasPointsVariable() {
    return true;
}

void CLightGroup::Initialise() {
    CBaseItem::Initialise();
}

// The count is a snapshot: lights appended to m_Lights later are not watched until the group is
// enabled again, though the reset loop does cover them. The at() in FixedUpdate throws if the list
// has become shorter.
void CLightGroup::OnEnable() {
    m_IntialiseTimer = 1;
    m_LightCount = static_cast<int>(m_Lights.size());
}

void CLightGroup::FixedUpdate() {
    const float dt = platform::Time::deltaTime();
    if (m_IntialiseTimer > 0) {
        m_IntialiseTimer -= dt;
        // Holds back the reset countdown as well as the watching; the step on which the wait ends
        // carries on below.
        if (m_IntialiseTimer > 0) return;
        m_IntialiseTimer = 0;
    }
    // The reset must precede the watching. It turns the lights off before m_ProcessedMessages is
    // cleared; if they were still On at the test below, the group would fire again in the same
    // step.
    if (m_InternalResetLightsTimer > 0) {
        m_InternalResetLightsTimer -= dt;
        if (m_InternalResetLightsTimer <= 0) {
            for (size_t i = 0; i < m_Lights.size(); ++i) {
                CLight& light = *m_Lights[i];
                if (light.m_LightState == CLight::_LightState::On) light.SetLightState(false);
            }
            m_InternalResetLightsTimer = 0;
            m_ProcessedMessages = false;
        }
    }
    // Starts from true and is cleared by any light that is not On, so a group with no lights
    // counts as complete and fires after its initial wait.
    m_AllLightsActive = true;
    for (int i = 0; i < m_LightCount; ++i)
        if (m_Lights.at(static_cast<size_t>(i))->m_LightState != CLight::_LightState::On) m_AllLightsActive = false;
    // m_ProcessedMessages keeps the group from firing on each step while its lights stay on. It is
    // cleared by the reset above, so with m_ResetLightsTimer 0 the group fires once, even if
    // lights go off and on again later.
    if (m_AllLightsActive && !m_ProcessedMessages) {
        m_ProcessedMessages = true;
        m_InternalResetLightsTimer = m_ResetLightsTimer;
        Util::ProcessMessages(m_OnAllLightsActiveMessages, nullptr);
        PlaySound(0.35f, 0.35f, m_SoundResource);
        PlayVFX(1);
    }
}

// --- registration ---------------------------------------------------------------------------------------------------

void RegisterLightTypes(platform::TypeRegistry& reg) {
    // Both SetLightState overloads share one registered name, one taking a bool and one taking
    // text; the casts are needed because the address of an overloaded method is ambiguous without
    // a target type.
    reg.type<CLight>("CLight")
        .base<CBaseItem>()
        .field("m_LightState", &CLight::m_LightState)
        .field("m_LightType", &CLight::m_LightType)
        .field("m_IsTogglable", &CLight::m_IsTogglable)
        .field("m_ResetTimer", &CLight::m_ResetTimer)
        .field("m_Multiplier", &CLight::m_Multiplier)
        .field("m_LightOffObject", &CLight::m_LightOffObject)
        .field("m_LightOnObject", &CLight::m_LightOnObject)
        .field("m_LightOffResourceFile", &CLight::m_LightOffResourceFile)
        .field("m_LightOnResourceFile", &CLight::m_LightOnResourceFile)
        .field("m_OnHitMessages", &CLight::m_OnHitMessages)
        .field("m_InternalResetTimer", &CLight::m_InternalResetTimer)
        .method<&CLight::ToggleLight>("ToggleLight")
        .method<static_cast<void (CLight::*)(bool)>(&CLight::SetLightState)>("SetLightState")
        .method<static_cast<void (CLight::*)(const std::string&)>(&CLight::SetLightState)>("SetLightState");
    reg.type<CLightGroup>("CLightGroup")
        .base<CBaseItem>()
        .field("m_IsActive", &CLightGroup::m_IsActive)
        .field("m_ResetLightsTimer", &CLightGroup::m_ResetLightsTimer)
        .field("m_IncrementMultiplier", &CLightGroup::m_IncrementMultiplier)
        .field("m_Lights", &CLightGroup::m_Lights)
        .field("m_OnAllLightsActiveMessages", &CLightGroup::m_OnAllLightsActiveMessages)
        .field("m_AllLightsActive", &CLightGroup::m_AllLightsActive)
        .field("m_ProcessedMessages", &CLightGroup::m_ProcessedMessages)
        .field("m_LightCount", &CLightGroup::m_LightCount)
        .field("m_InternalResetLightsTimer", &CLightGroup::m_InternalResetLightsTimer)
        .field("m_IntialiseTimer", &CLightGroup::m_IntialiseTimer);
}
