#pragma once
// CSlider: a disc dragged along a bar sprite, with a value between a minimum and a maximum kept under a
// designer-named preference key, an optional label showing the value (or an entry of a value table), and a message
// list run when the value changes.
//
// The slider is a click receiver: the application shell (or a click list) sends it "ProcessGenericClicks" on every
// frame of a touch, and while the touch lies on the bar the value follows the finger. It reloads its stored value
// on the first five fixed steps after each enable once the bar has built its mesh. A slider with a key also sets the
// shell's double-click window from its stored value whenever it loads or stores it.
//
// Units: the bar's travel is its quad's rendered size (the bar's local units, atlas pixels); touch points and the
// bar's position are world units.

#include "foundation/messages/message_data.h"
#include "foundation/util/enums.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class UIQuadObject;

namespace marlint::UI {
class CSprite;
class CBaseBitmapFont;
} // namespace marlint::UI

namespace marlint::UI::Widgets {

class CSlider : public platform::Behaviour {
public:
    /// Load steps after each enable.
    static constexpr int32_t kLoadSteps = 5;
    /// The double-click window a slider sets is 1.25 s minus this many seconds per unit of its stored value.
    static constexpr float kDoubleClickBase = 1.25f;
    static constexpr float kDoubleClickPerUnit = 0.011f;

    // --- designer fields, in declaration order ---------------------------------------------------------------------
    /// Horizontal and Vertical are the working axes.
    enums::_DIRECTION m_Axis = enums::_DIRECTION::Horizontal;
    /// Preference key of the value (the float's text); empty: the value is not stored.
    std::string m_PlayerPrefVar;
    /// Drag results are truncated to whole numbers (before they are kept inside the range, so that an end that is not
    /// whole is still reached).
    bool m_WholeNumbers = true;
    /// Disc placement: set, the disc stands where the value lies along the bar, also past its ends; clear, it is
    /// kept between the bar's ends.
    bool m_Snap = true;
    /// Shows or hides m_SliderObjects when the slider is enabled.
    bool m_Visible = true;
    /// The slider reacts to touches only while set.
    bool m_SliderEnabled = true;
    /// The value, kept inside m_MinMaxValues by every touch, command and load; the designer's default until a stored
    /// one is loaded.
    float m_ActualValue = 0;
    /// Multiplies the touch point before the hit test.
    float m_ClickPositionMultiplier = 1;
    /// Extra margin around the bar for the hit test, world units.
    platform::Vector2 m_SliderPadding{0, 0};
    /// x = minimum, y = maximum.
    platform::Vector2 m_MinMaxValues{0, 100};
    /// Added (x and y) to the disc's computed local position.
    platform::Vector3 m_DiscOffset{0, 0, 0};
    /// The bar; its quad's rendered size is the travel.
    platform::Ref<marlint::UI::CSprite> m_SliderBar;
    /// Moved along the bar.
    platform::Ref<marlint::UI::CSprite> m_SliderDisc;
    /// Shows the value.
    platform::Ref<marlint::UI::CBaseBitmapFont> m_Label;
    /// Its world position is added to the touch point.
    platform::Ref<platform::GameObject> m_CameraClickOffset;
    /// Shown and hidden by Show.
    std::vector<platform::Ref<platform::GameObject>> m_SliderObjects;
    /// Value table: when not empty the label shows the entry the value indexes.
    std::vector<float> m_SliderValues;
    /// Run when the value differs from the one last reported.
    std::vector<ComponentMessenger::MessageData> m_OnValueChangeMessages;

    // --- run-time fields -------------------------------------------------------------------------------------------
    /// The disc's local position when the slider was enabled.
    platform::Vector3 m_OriginalPosition{0, 0, 0};
    /// Load steps left.
    int32_t m_InitialiseCounter = kLoadSteps;
    /// The value last reported.
    float m_PreviousValue = 0;

    // --- engine moments --------------------------------------------------------------------------------------------
    /// Takes the disc's position, rearms the load steps and applies m_Visible and m_SliderEnabled.
    void OnEnable() override;
    /// A load step while steps are left and the bar has built its mesh.
    void FixedUpdate() override;

    // --- operations and message targets ----------------------------------------------------------------------------
    /// Click receiver (the flag is not read): while enabled and a touch is held on the bar (grown by the padding),
    /// the value follows the touch; then the disc is placed, the value reported and stored.
    void ProcessGenericClicks(bool doubleClicked);
    /// The text read as a number, made whole and kept inside the range; then stored, placed and reported.
    void SetValue(const std::string& value);
    /// The value made whole, then kept inside the range; nothing is stored, placed or reported.
    void SetValue(float value);
    /// "0" or "false" (any case) hides m_SliderObjects, anything else shows them.
    void Show(const std::string& value);
    /// "0" or "false" (any case) switches the slider off, "1" or "true" on; anything else changes nothing.
    void Enable(const std::string& value);
    /// Stores the value and sets the shell's double-click window from it (the text is not read).
    void UpdateDoubleClickVar(const std::string& unused);
    /// One load step now.
    void ForceLoad();
    /// The value-table entry the value indexes (the index kept inside the table); the value itself with no table.
    float GetActualSliderValue() const;
    /// Sets the maximum and keeps the value inside the new range (nothing is stored, placed or reported).
    void SetMaxValue(float value);
    /// Runs m_OnValueChangeMessages.
    void ProcessUpdateMessages();

private:
    /// Reads the stored value (or stores the current one), keeps it inside the range, stores it, places the disc and
    /// reports. A stored text that is no number ends the step (std::invalid_argument) and leaves the value as it was.
    void LoadStep();
    /// The bar exists and has built its mesh.
    bool BarReady();
    UIQuadObject& BarQuad() const;
    /// Puts the disc where the value lies on the bar (`handed`, the touch point or zero, on the axes that do not
    /// compute one), shows the value on the label and, when it changed, reports it.
    void PlaceDiscAndReport(const platform::Vector3& handed);
    /// The index of the value in the value table, kept inside the table; the table must not be empty.
    std::size_t TableIndex() const;
    /// `value` clamped to minimum..maximum; NaN gives the minimum.
    float InRange(double value) const;
};

} // namespace marlint::UI::Widgets

/// Registers "marlint.UI.Widgets.CSlider".
void RegisterSliderTypes(platform::TypeRegistry& registry);
