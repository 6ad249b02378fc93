#pragma once
// Display widgets that show a value or a remaining time by resizing, cutting or rotating sprites and objects:
//
// - CProgressBar: a bar sprite whose width or height (and optionally its image, by cutting its UV rectangle) follows
//   a value between a minimum and a maximum; the value runs down by itself each fixed step, a label shows it as a
//   number or as minutes and seconds, and message lists run when the minimum or the maximum is reached.
// - CDiscTimer: a round countdown drawn with two half-disc sprites turned against each other and an overlay.
// - CRotationTimer: a needle object turned between two angles by a value, optionally easing towards a new value.
// - CDistanceBar: a marker slid along a bar by a value.
// - CItemHeader: a list of named entries with a lookup by name.
//
// A maximum, total or bar length of zero cannot be drawn: the widget says so once in the log and leaves its graphic
// as it is.
//
// Units: times are seconds, angles degrees (positive z turns anticlockwise on screen), sizes atlas pixels, marker
// positions the marker's local units.

#include "foundation/messages/message_data.h"
#include "foundation/util/enums.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"

#include <cstdint>
#include <string>
#include <vector>

namespace marlint::UI {
class CSprite;
class CBaseBitmapFont;
} // namespace marlint::UI

namespace marlint::UI::Widgets {

class CProgressBar : public platform::Behaviour {
public:
    /// The value and how fast it runs down.
    class CTimerSettings {
    public:
        /// Regenerate the bar after each resize.
        bool m_UpdateTimerGraphic = true;
        /// The value at enable and at ResetTimer.
        float m_TimeOrValue = 60;
        /// The current value.
        float m_InternalTime = 0;
        /// Units lost per second.
        float m_Speed = 1;

        float InternalTime() const noexcept { return m_InternalTime; }
        void setInternalTime(float value) noexcept { m_InternalTime = value; }
    };

    enum class _ValueType { Value = 0, Time = 1 };
    BOOST_DESCRIBE_NESTED_ENUM(_ValueType, Value, Time)

    // --- designer fields, in declaration order ---------------------------------------------------------------------
    platform::Ref<marlint::UI::CSprite> m_Bar;
    /// Shows the value.
    platform::Ref<marlint::UI::CBaseBitmapFont> m_Label;
    /// Horizontal resizes the width, Vertical the height.
    enums::_DIRECTION m_Direction = enums::_DIRECTION::Horizontal;
    /// Label format: a whole number, or minutes and seconds.
    _ValueType m_ValueType = _ValueType::Value;
    /// The value runs down and the label updates only while set.
    bool m_IsEnabled = true;
    /// Cut the image instead of squeezing it.
    bool m_UVCutting = false;
    /// Added to the value for the horizontal cut.
    float m_FudgeUVOffset = 0;
    /// x = minimum, y = maximum of the value.
    platform::Vector2 m_MinMaxValues{0, 100};
    /// The bar's size at the maximum, atlas pixels.
    platform::Vector2 m_MaxSize{0, 0};
    CTimerSettings m_TimerSettings;
    /// Run once when the value reaches the minimum (until the flag is cleared again).
    std::vector<ComponentMessenger::MessageData> m_OnMinValueReached;
    /// Run once when the value reaches the maximum (until the flag is cleared again).
    std::vector<ComponentMessenger::MessageData> m_OnMaxValueReached;

    // --- run-time fields -------------------------------------------------------------------------------------------
    /// Size per unit of value, atlas pixels.
    float m_BarDivide = 0;
    /// The bar image's UV rectangle (u left, v bottom, u right, v top) and the cut one.
    platform::Vector4 m_OriginalUV{0, 0, 0, 0};
    platform::Vector4 m_CalculatedUV{0, 0, 0, 0};
    /// The bar's offset, taken once.
    platform::Vector3 m_OriginalOffset{0, 0, 0};
    platform::Vector2 m_NewSize{0, 0};
    platform::Vector2 m_OriginalSize{0, 0};
    bool m_SentMinMessages = false;
    bool m_SentMaxMessages = false;
    bool m_Initialised = false;
    /// The value at the last resize.
    float m_PreviousSize = 0;

    platform::Vector2 MaxSize() const noexcept { return m_MaxSize; }
    void setMaxSize(const platform::Vector2& size) noexcept { m_MaxSize = size; }
    platform::Vector2 NewSize() const noexcept { return m_NewSize; }

    // --- engine moments --------------------------------------------------------------------------------------------
    /// Takes the bar's size at the maximum and its image's UV rectangle.
    void Start() override;
    /// Clears the min flag and puts the value back to m_TimeOrValue.
    void OnEnable() override;
    /// The first step after creation or ResetValue draws the bar; later steps show the value and, while enabled, run
    /// it down. Nothing without a bar.
    void FixedUpdate() override;

    // --- message targets -------------------------------------------------------------------------------------------
    /// Draws the bar again on the next step and re-arms the min list.
    void ResetValue(const std::string& unused);
    /// "amount,maximum": the value less the amount, kept within 0..maximum; no redraw.
    void Deduct(const std::string& arguments);
    /// "amount,maximum": the value plus the amount, kept within 0..maximum; no redraw.
    void Add(const std::string& arguments);
    /// "value,maximum": the value kept within 0..maximum, then one step runs with the bar switched on.
    void Set(const std::string& arguments);
    /// The label's text.
    void SetLabel(const std::string& text);
    /// "value,minimum,maximum": the range from fields 2 and 3; the label shows field 1, " / " and field 3; the value
    /// stays.
    void SetValueAndMinMaxValues(const std::string& arguments);
    /// "0" switches the bar off, "1" on; other texts change nothing.
    void Enabled(const std::string& arguments);

    // --- code operations -------------------------------------------------------------------------------------------
    /// Resizes and clears both message flags.
    void Reset(bool unused);
    /// The value back to m_TimeOrValue; both message flags cleared.
    void ResetTimer();
    void ResetMessagesFlag();
    /// Sets the value and the range, then resizes.
    void SetValueAndMinMaxValues(float value, float min, float max);
    /// Sets the range, then resizes.
    void SetMinMaxValue(float min, float max);
    /// Only while enabled: sets the value and, when asked, resizes.
    void SetValue(float value, bool updateSize);
    void SetSpeed(float speed);
    /// One fixed step now.
    void ForceLoad();
    /// Reapplies the UV override and regenerates the bar.
    void ForceUpdate();
    /// Sizes (and with m_UVCutting cuts) the bar for the current value.
    void UpdateSize();

private:
    void Step(float deltaTime);
    /// The value kept within the range (NaN gives the minimum).
    float InRange(float value) const;
    /// The label's text for the current value.
    std::string LabelText() const;
    /// Whether the maximum can divide; says once in the log when it cannot.
    bool MaximumUsable() const;
};

class CDiscTimer : public platform::Behaviour {
public:
    class CTimerSettings {
    public:
        /// Counting and drawing only while set.
        bool m_Enabled = true;
        bool m_Paused = false;
        /// The total, seconds.
        float m_Time = 60;
        /// The time left, seconds.
        float m_InternalTime = 0;
    };

    // --- designer fields -------------------------------------------------------------------------------------------
    /// Count down by itself each fixed step.
    bool m_AutoUpdate = true;
    CTimerSettings m_TimerSettings;
    /// The two half discs.
    platform::Ref<marlint::UI::CSprite> m_LeftBar;
    platform::Ref<marlint::UI::CSprite> m_RightBar;
    /// Covers the right half once at most half the time is left.
    platform::Ref<marlint::UI::CSprite> m_Overlay;
    std::vector<ComponentMessenger::MessageData> m_OnEnableMessages;
    /// Run when the running timer reaches zero and stops.
    std::vector<ComponentMessenger::MessageData> m_OnFinishMessages;

    // --- run-time fields -------------------------------------------------------------------------------------------
    /// Redraw on the next step even when stopped.
    bool m_ForceUpdate = false;
    /// Degrees per second of time: 360 / total.
    float m_RotateDiv = 0;

    // --- engine moments --------------------------------------------------------------------------------------------
    /// Resets, starts with the full total and runs the enable list.
    void OnEnable() override;
    /// While running and not paused, or when a redraw is forced: counts down and turns the half discs.
    void FixedUpdate() override;

    // --- message targets -------------------------------------------------------------------------------------------
    /// The time left becomes the total, then the ','-separated options (any case) apply: "disabled",
    /// "values:<left>:<total>", "maxtime:<total>", "initialvalue:<left>", "showoverlays".
    void ResetTimer(const std::string& options);
    /// The total from the text (seconds), then ResetTimer("").
    void SetTime(const std::string& seconds);
    /// Util::ParseBool of the text.
    void Paused(const std::string& value);

    // --- code operations -------------------------------------------------------------------------------------------
    void SetTime(float time, bool enabled);
    /// The time left grows by `time`, at most to the total.
    void AddTime(float time);
    /// The time left, seconds.
    float GetCurrentValue() const;
    void StartTimer();
    /// The total and the time left; with updateUI one fixed step now.
    void SetTimeAndValue(float current, float max, bool updateUI);
    /// The full total, both half discs turned to 180 and shown, running, the overlay hidden.
    void Restart();
    void HideOverlayBars();
    /// The total and the time left (kept within 0..max); redraws on the next step. `initial` is not read.
    void SetValues(float value, float max, float initial);
    void Paused(bool paused);
    bool IsPaused() const;

private:
    void Step(float deltaTime);
    void Draw();
};

class CRotationTimer : public platform::Behaviour {
public:
    /// Ease the needle towards a new value instead of jumping.
    bool m_AnimateToValue = false;
    float m_AnimateSpeed = 1;
    float m_CurrentValue = 0;
    /// x = the angle at value 0, y = the far angle, degrees.
    platform::Vector2 m_minMaxAngles{0, 0};
    /// x = minimum, y = maximum value.
    platform::Vector2 m_MinMaxValues{0, 0};
    /// The needle.
    platform::Ref<platform::GameObject> m_ObjectToRotate;

    // --- run-time fields -------------------------------------------------------------------------------------------
    /// The angle span, degrees.
    float m_AngleDiv = 0;
    /// The value the needle shows.
    float m_AnimateValue = 0;
    /// The easing step.
    float m_AnimateValueDiv = 0;

    /// While easing and away from the current value: moves the shown value on.
    void FixedUpdate() override;

    void SetMinMaxValue(float min, float max);
    void SetMinMaxAngles(float min, float max);
    void SetValue(float value, bool resetAll);
    void Zero();
    /// Points the needle at the current value.
    void Recalc();
    /// Points the needle at the shown (eased) value.
    void UpdateUI();

private:
    void PointAt(float value);
};

class CDistanceBar : public platform::Behaviour {
public:
    /// Where Reset puts the marker.
    enum class _StartPosition { Left = 0, Center = 1, Right = 2 };
    BOOST_DESCRIBE_NESTED_ENUM(_StartPosition, Left, Center, Right)

    _StartPosition m_StartPosition = _StartPosition::Left;
    platform::Ref<marlint::UI::CSprite> m_Bar;
    platform::Ref<marlint::UI::CSprite> m_Marker;
    float m_CurrentPosition = 0;
    /// The bar's length, taken from the bar's drawn width when there is a bar.
    float m_BarLength = 0;
    /// x = minimum, y = maximum value.
    platform::Vector2 m_MinMaxBarValues{0, 1};
    /// Run on every SetCurrentPosition that reaches the maximum.
    std::vector<ComponentMessenger::MessageData> m_OnMaxValueReachedMessages;

    // --- run-time fields -------------------------------------------------------------------------------------------
    /// Steps left that measure the bar.
    int32_t m_ProcessFrameCounter = 10;
    /// Bar length per unit of value.
    float m_MaxValueDivide = 0;
    /// The marker's local position.
    platform::Vector3 m_TempPosition{0, 0, 0};

    /// Measures the bar again and starts from 0.
    void OnEnable() override;
    /// Measures the bar on the first ten steps after enable, then slides the marker to the current position.
    void FixedUpdate() override;

    /// The marker to its start position; the position back to 0.
    void Reset();
    void SetMaxValue(float value);
    /// The position, kept within the range; the max list runs when it is at the maximum.
    void SetCurrentPosition(float value);
};

class CItemHeaderData {
public:
    std::string m_ItemName;
};

class CItemHeader : public platform::Behaviour {
public:
    std::vector<CItemHeaderData> m_Data;

    /// The first entry whose name contains `name`, ignoring case; nullptr when none does.
    CItemHeaderData* Get(const std::string& name);
};

} // namespace marlint::UI::Widgets

/// Registers "marlint.UI.Widgets.CProgressBar", "marlint.UI.Widgets.CDiscTimer", "marlint.UI.Widgets.CRotationTimer",
/// "marlint.UI.Widgets.CDistanceBar" and "marlint.UI.Widgets.CItemHeader" with their records.
void RegisterProgressBarTypes(platform::TypeRegistry& registry);
