#pragma once
// The scale dialog, opened when a table is shown: the player either fits the whole table to the screen (zoom on) or
// keeps it at full size and scrolls it with the board scroller (zoom off); the first ball drops when the dialog
// closes. With it the small components of the table's screen: the dark underlay that fades out over the table, the
// offset that follows the kit's scale, and a click receiver working in a scaled camera's viewport.
//
// Units: the table's design height is 2200 world units of the board scroller; offsets are world units; the kit's
// fitted scale is the camera's orthographic size over the table's width of 4602 units.

#include "platform/curve.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"

namespace platform {
class Camera;
}
namespace marlint::UI {
class CSprite;
}
namespace marlint::UI::Widgets {
class CSwiper;
class CSlider;
class CCheckBox;
} // namespace marlint::UI::Widgets
class CSelectPlinkoTable;

class CScaleTableDialog : public platform::Behaviour {
public:
    /// The board scroller's full travel at design size.
    static constexpr float kTableHeight = 2200;
    /// Taken from the scroll range on a screen without a notch.
    static constexpr float kNoNotchScrollTrim = 200;
    /// The table width the camera's orthographic size is divided by.
    static constexpr float kTableWidth = 4602;
    /// With a notch: the fitted table sits this much lower, and is scaled by kNotchMultiplier.
    static constexpr float kNotchDrop = 35;
    static constexpr float kNotchMultiplier = 0.975f;
    /// Where HideTable and the underlay put the offset-scale object with zoom off (local y).
    static constexpr float kHiddenTableY = 2190.986f;

    // --- fields, in declaration order ------------------------------------------------------------------------------
    platform::Ref<platform::GameObject> m_PinballKitObject;
    /// Shown when the selection drops balls automatically, and the other one when it does not.
    platform::Ref<platform::GameObject> m_AutoDropTextObject;
    platform::Ref<platform::GameObject> m_ManuallyDropTextObject;
    /// Lowers the fitted table (local position).
    platform::Ref<platform::GameObject> m_PivotOffsetObject;
    /// Moved by HideTable.
    platform::Ref<platform::GameObject> m_PivotOffsetScaleObject;
    /// The board scroller.
    platform::Ref<marlint::UI::Widgets::CSwiper> m_PinballSwiperComp;
    /// The fitted table's height offset: m_TableOffset at its value.
    platform::Ref<marlint::UI::Widgets::CSlider> m_SliderComp;
    /// Checked: the table is fitted to the screen.
    platform::Ref<marlint::UI::Widgets::CCheckBox> m_ZoomCheckBox;
    /// The audio switch.
    platform::Ref<marlint::UI::Widgets::CCheckBox> m_VolumeCheckBox;
    platform::Ref<CSelectPlinkoTable> m_TableSelectionComp;
    /// The fitted scale factor at the camera's pixel width over height.
    platform::AnimationCurve m_TableScale;
    /// The fitted table's offset at the slider's value, world units (times -kDesignPixelsPerWorldUnit).
    platform::AnimationCurve m_TableOffset;
    /// The full-size scroll range (x kTableHeight) at the screen's pixel height over width.
    platform::AnimationCurve m_AspectRatioPosition;
    platform::Ref<platform::Camera> m_CameraComp;
    /// The fitted scale's factor on a screen without a notch.
    float m_NoNotchMultiplier = 1;
    /// Run-time: the screen has a notch or cut-out.
    bool m_DoWeHaveNotch = true;
    /// Run-time: the zoom switch has been reloaded since the dialog was shown.
    bool m_Initialised = false;

    // --- engine moments --------------------------------------------------------------------------------------------
    /// Takes the notch, shows the drop text that fits the selection, hides the board scroller, shows the table's
    /// pre-dialog object and reloads the audio switch.
    void OnEnable() override;
    /// Lays the table out for the zoom switch's state; the back key leaves the table (the dialog and the main screen
    /// fade off, and the kit refuses the first drop).
    void Update() override;
    /// Forgets the open dialog, drops the first ball and, with zoom off, shows the board scroller again.
    void OnDisable() override;

    // --- message targets --------------------------------------------------------------------------------------------
    /// "off" to the table's pre-dialog object's fader.
    void CheckFadePreDialog();
    /// Puts the offset-scale object at local (0, 0, 0) with zoom on and (0, kHiddenTableY, 0) with zoom off.
    void HideTable();
    /// Audio on ("1,0.3") when the volume switch is checked, off ("0") when not.
    void CheckSetAudio();

    /// The full-size layout's board-scroller maximum y for the screen's pixel height over width.
    float FullSizeScrollRange(float heightOverWidth) const;
    /// The fitted layout's offset-object y for a slider value.
    float FittedOffset(float sliderValue) const;
    /// The fitted layout's kit scale for a camera.
    float FittedScale(float orthographicSize, float widthOverHeight) const;

private:
    void LayOutFullSize();
    void LayOutFitted();
};

/// A dark sprite over the table that fades out after it is shown, and keeps the offset-scale object placed by the
/// zoom switch meanwhile.
class CDarkUnderlay : public platform::Behaviour {
public:
    platform::Ref<marlint::UI::Widgets::CCheckBox> m_CheckBoxComp;
    platform::Ref<platform::GameObject> m_PivotOffsetObject;
    platform::Ref<marlint::UI::CSprite> m_Underlay;
    /// Alpha lost per second.
    float m_Speed = 1;
    /// Run-time: the underlay's alpha.
    float m_Alpha = 1;

    /// The underlay back at alpha 1.
    void OnEnable() override;
    void OnDisable() override;
    /// Fades the underlay out (deactivating its object at 0) and places the offset object.
    void FixedUpdate() override;

private:
    void ApplyAlpha();
};

/// Moves its object down by the offset curve at the kit's vertical scale.
class CPositionOffsetViaScale : public platform::Behaviour {
public:
    /// The kit's object.
    platform::Ref<platform::GameObject> m_PinballKitComp;
    platform::AnimationCurve m_OffsetCurve;
    /// Run-time: the local position last given.
    platform::Vector3 m_OffsetCalc{0, 0, 0};

    void Update() override;
};

/// A click receiver that tests the pointer in a scaled camera's viewport against a box around an object.
class CClickWithScaledCamera : public platform::Behaviour {
public:
    /// Half-extents of the box around the click object, viewport units.
    static constexpr float kBoxHalfWidth = 16;
    static constexpr float kBoxHalfHeight = 5;

    platform::Ref<platform::Camera> m_CameraComp;
    platform::Ref<platform::GameObject> m_ClickObject;

    /// Click receiver (the flag is not read): tests the pointer; nothing follows from the answer.
    void ProcessGenericClicks(bool doubleClicked);
    /// The mouse position, shifted by half the design screen size and converted to the camera's viewport, lies
    /// within the box around the click object.
    bool IsPointerOnClickObject() const;
};

/// Registers "CScaleTableDialog", "CClickWithScaledCamera", "CDarkUnderlay" and "CPositionOffsetViaScale".
void RegisterScaleDialogTypes(platform::TypeRegistry& registry);
