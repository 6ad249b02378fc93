#pragma once
// CCameraModifier: a curve-driven camera shake and zoom. Each modifier follows its curve on the fixed step and moves
// the listed 2D cameras away from the main 2D camera's first position (x or y) or sets the shell's orthographic size
// scale; when every curve has ended the finished list runs and the modifier stops or, looping, starts again.
//
// Units: curve times are seconds (times m_Speed); positions are world units.

#include "foundation/messages/message_data.h"
#include "platform/curve.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"

#include <boost/describe/enum.hpp>

#include <string>
#include <vector>

namespace platform {
class Camera;
}

class CCameraModifier : public platform::Behaviour {
public:
    /// One curve and what its value drives.
    class CModifier {
    public:
        enum class _Type { Orthographic = 0, PositionX = 1, PositionY = 2, Rotation = 3 };
        BOOST_DESCRIBE_NESTED_ENUM(_Type, Orthographic, PositionX, PositionY, Rotation)

        /// Not tested.
        bool m_Enabled = true;
        _Type m_Type = _Type::Orthographic;
        /// Times the curve's value.
        float m_Scale = 1;
        platform::AnimationCurve m_DataCurve;
        /// The curve's value times m_Scale at the current progress.
        float m_CalculatedValue = 0;
        /// Progress, seconds, 0 to m_MaxTime.
        float m_TimeThrough = 0;
        /// The curve's length: its greatest key time, seconds.
        float m_MaxTime = 0;
        /// Not used.
        bool m_Finished = false;

        float MaxTime() const noexcept { return m_MaxTime; }
        void setMaxTime(float seconds) noexcept { m_MaxTime = seconds; }
        /// Progress and maximum time 0.
        void Reset();
    };

    // --- fields, in declaration order ------------------------------------------------------------------------------
    bool m_Loop = false;
    /// Play whenever enabled.
    bool m_RunOnEnable = false;
    /// Curve seconds per second.
    float m_Speed = 1;
    std::vector<platform::Ref<platform::Camera>> m_2DCameras;
    std::vector<CModifier> m_Modifiers;
    std::vector<ComponentMessenger::MessageData> m_OnFinishedAnimMessages;
    /// Run time: the main 2D camera's position has been recorded.
    bool m_Initialised = false;
    bool m_Running = false;
    int m_TempCounter = 0;
    /// Modifiers at their end in the last step.
    int m_FinishedCounter = 0;
    /// The main 2D camera's world position on the first step.
    platform::Vector3 m_OriginalPosition{0, 0, 0};
    /// The working offset from the original position (z stays 0).
    platform::Vector3 m_TempVector{0, 0, 0};
    /// Working modifier; not read.
    CModifier m_TempModifier;

    // --- engine moments --------------------------------------------------------------------------------------------
    /// Plays with m_RunOnEnable.
    void OnEnable() override;
    /// Records the main 2D camera's position (once it exists), then advances the modifiers while running.
    void FixedUpdate() override;

    // --- message targets and operations ----------------------------------------------------------------------------
    /// Restarts and runs. The argument is not read.
    void Play(const std::string& arguments);
    /// Every modifier's progress and maximum time to 0, then the maximum times again. The argument is not read.
    void Reset(const std::string& arguments);
    /// The modifier's maximum time becomes the greatest key time of its curve (0 without keys).
    void GetMaxTime(CModifier& modifier);

private:
    void Step(float deltaSeconds);
};

/// Registers "CCameraModifier" and its record "CCameraModifier.CModifier".
void RegisterCameraModifierTypes(platform::TypeRegistry& registry);
