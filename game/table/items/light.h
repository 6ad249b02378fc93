#pragma once
// Lights and light groups. A light scores through its trigger child (CheckPostColliderMessage) and is switched on and
// off by message lists (ToggleLight, SetLightState) and by its reset countdown; a light group fires its messages when
// all of its lights are on, and can switch them off again after its reset time.

#include "foundation/messages/message_data.h"
#include "game/table/items/base_item.h"
#include "platform/reflection.h"

#include <boost/describe/enum.hpp>

#include <string>
#include <vector>

class CBall;
namespace marlint::UI {
class CSprite;
}

class CLight : public CBaseItem {
public:
    enum class _LightState { Off = 0, On = 1 };
    BOOST_DESCRIBE_NESTED_ENUM(_LightState, Off, On)

    enum class _LightType {
        SmallStar = 0,
        MediumStar = 1,
        LargeStar = 2,
        SmallCircle = 3,
        MediumCircle = 4,
        LargeCircle = 5,
        SmallRect = 6,
        MediumRect = 7,
        LargeRect = 8,
        Custom = 9,
        Multiplier = 10,
    };
    BOOST_DESCRIBE_NESTED_ENUM(_LightType, SmallStar, MediumStar, LargeStar, SmallCircle, MediumCircle, LargeCircle,
                               SmallRect, MediumRect, LargeRect, Custom, Multiplier)

    // --- fields, in declaration order (after the item's) -----------------------------------------------------------
    _LightState m_LightState = _LightState::Off;
    _LightType m_LightType = _LightType::SmallStar;
    /// An On light can be turned Off by ToggleLight.
    bool m_IsTogglable = true;
    /// Seconds an On light stays on before it switches itself off; 0: it stays on.
    float m_ResetTimer = 0;
    /// A Multiplier light gives the ball this multiplier when it is above 1.
    float m_Multiplier = 1;
    platform::Ref<marlint::UI::CSprite> m_LightOffObject;
    /// Its object is active while the light is On.
    platform::Ref<marlint::UI::CSprite> m_LightOnObject;
    /// Images of Custom and Multiplier lights.
    std::string m_LightOffResourceFile;
    std::string m_LightOnResourceFile;
    /// Nothing runs it.
    std::vector<ComponentMessenger::MessageData> m_OnHitMessages;
    /// Run-time: seconds left of the reset countdown.
    float m_InternalResetTimer = 0;

    void Log(const std::string& text) override;
    /// True.
    bool HasPointsVariable() override;
    /// The value label shows "-" for a negative score, else the score; then the base.
    void Initialise() override;
    /// UpdateComponentData.
    void SetDefaultValues() override;
    /// Custom and Multiplier lights take their off and on images when the atlas has them.
    void UpdateComponentData() override;

    /// The light's scoring, called by its trigger child: a Multiplier light above 1 gives the ball its multiplier;
    /// the score goes to the kit; a score above 0 plays the sound and effects, a score of 0 only the effects. The
    /// light's state does not change.
    void CheckPostColliderMessage(CBall* ball);
    /// Off turns On (and starts the reset countdown); On turns Off only when togglable.
    void ToggleLight();
    /// Off, or On with the sound and effects for a score above 0 and the reset countdown started.
    void SetLightState(bool turnLightOn);
    /// The text read as a boolean (Util::ParseBool).
    void SetLightState(const std::string& turnLightOn);

    /// The reset countdown.
    void FixedUpdate() override;

private:
    void ShowOnSprite(bool show);
};

class CLightGroup : public CBaseItem {
public:
    // --- fields, in declaration order (after the item's) -----------------------------------------------------------
    /// No code reads it.
    bool m_IsActive = true;
    /// Seconds after firing until the group switches its lights off; 0: never.
    float m_ResetLightsTimer = 0;
    /// No code reads it.
    bool m_IncrementMultiplier = false;
    std::vector<platform::Ref<CLight>> m_Lights;
    /// Run when every light of the group is on.
    std::vector<ComponentMessenger::MessageData> m_OnAllLightsActiveMessages;
    /// Run-time: every light was On on the last watched step.
    bool m_AllLightsActive = false;
    /// Run-time: the messages have run and the group has not been reset since.
    bool m_ProcessedMessages = false;
    /// Run-time: the number of lights when the group was enabled.
    int m_LightCount = 0;
    /// Run-time: seconds left of the reset countdown.
    float m_InternalResetLightsTimer = 0;
    /// Seconds the group waits after being enabled before it watches its lights.
    float m_IntialiseTimer = 1;

    void Log(const std::string& text) override;
    /// True.
    bool HasPointsVariable() override;
    /// The base.
    void Initialise() override;

    void OnEnable() override;
    void FixedUpdate() override;
};

/// Registers "CLight" and "CLightGroup".
void RegisterLightTypes(platform::TypeRegistry& registry);
