/*
 * Lays out the table behind the scale dialog in every frame, fitted to the screen or at full size,
 * and runs the small components around it. OnEnable resets the dialog's state, Update picks the
 * layout from the zoom check box, and OnDisable drops the ball and gives the screen back to the
 * board scroller. Both layouts read the notch flag that OnEnable stores, so it has to run first.
 * The dark underlay places an offset object by a check box in its own fixed step, independently of
 * the dialog's Update.
 */
#include "game/flow/dialogs/scale_dialog.h"

#include "foundation/app/game.h"
#include "foundation/util/units.h"
#include "foundation/util/util.h"
#include "game/flow/back_key.h"
#include "game/flow/dialogs/dialog_links.h"
#include "game/flow/dialogs/score_dialogs.h"
#include "game/flow/game_manager.h"
#include "game/flow/main_screen.h"
#include "game/flow/select_plinko_table.h"
#include "game/table/balls/ball_manager.h"
#include "game/table/pinball_kit.h"
#include "interaction/lists/swiper.h"
#include "interaction/modifiers/fades.h"
#include "interaction/widgets/check_box.h"
#include "interaction/widgets/slider.h"
#include "interaction/widgets/toggle.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/time.h"
#include "presentation/graphics/sprite.h"

#include <algorithm>

using platform::Vector3;

namespace {

// The layout is given every frame while the dialog is open; a transform is written only when it changes, so that the
// table below it (its colliders and drawn meshes) is not rebuilt for an unchanged place.
void PlaceLocally(platform::Transform& t, const Vector3& position) {
    // An exact comparison is enough here, since unchanged inputs work out to the same floats.
    if (t.localPosition() != position) t.setLocalPosition(position);
}

void ScaleLocally(platform::Transform& t, const Vector3& scale) {
    if (t.localScale() != scale) t.setLocalScale(scale);
}

} // namespace

// --- the scale dialog ------------------------------------------------------------------------------------------------

void CScaleTableDialog::OnEnable() {
    // Asked once per showing; the layout formulas read the stored answer in every frame.
    m_DoWeHaveNotch = Util::HasNotchOrCutout();
    const bool autoDrop = m_TableSelectionComp->m_AutoDropToggle->isToggleEnabled();
    m_AutoDropTextObject->SetActive(autoDrop);
    // The opposite of the line above, so exactly one of the two texts is shown.
    m_ManuallyDropTextObject->SetActive(!autoDrop);
    // The scroller stays off while the dialog is open; OnDisable turns it on again only with zoom
    // off.
    m_PinballSwiperComp->gameObject().SetActive(false);
    // Makes the first full-size frame of this showing reload the zoom check box.
    m_Initialised = false;
    // A missing kit, table or pre-dialog object is passed over here, whereas LayOutFullSize throws
    // without a kit.
    if (const CPinballKit* kit = dialogs_detail::TableKit(m_PinballKitObject))
        if (kit->m_CurrentTableUI && kit->m_CurrentTableUI->m_PreDialogObject)
            kit->m_CurrentTableUI->m_PreDialogObject->SetActive(true);
    m_VolumeCheckBox->ForceLoad(false);
}

void CScaleTableDialog::Update() {
    // The layout below still runs in the frame that takes the back key.
    if (back_key::Take()) {
        // The main screen leaves the table first, so the kit refuses the drop of the dialog's disable handler.
        if (CGameManager::Instance && CGameManager::Instance->m_MainComp) CGameManager::Instance->m_MainComp->FadeOff();
        if (auto* fader = gameObject().GetComponent<marlint::UI::Modifiers::CFadeGraphicsArray>()) fader->Fade("off");
    }
    if (m_ZoomCheckBox->Checked())
        LayOutFitted();
    else
        LayOutFullSize();
}

void CScaleTableDialog::OnDisable() {
    // Without a game manager only this step is skipped; the drop and the scroller are still
    // handled.
    if (CGameManager::Instance) dialogs_detail::ForgetOpenDialog();
    // Every disable asks for the drop, whichever way the dialog was closed.
    if (CPinballKit* kit = dialogs_detail::TableKit(m_PinballKitObject)) kit->m_BallManagerComp->DropPlinkoBall();
    if (!m_ZoomCheckBox->Checked()) m_PinballSwiperComp->gameObject().SetActive(true);
    m_Initialised = false;
}

void CScaleTableDialog::CheckFadePreDialog() {
    const CPinballKit* kit = dialogs_detail::TableKit(m_PinballKitObject);
    if (kit && kit->m_CurrentTableUI) dialogs_detail::FadeOffObject(kit->m_CurrentTableUI->m_PreDialogObject);
}

void CScaleTableDialog::HideTable() {
    // Only zoom off moves the object away; with zoom on it returns to 0, so a call after the
    // switch has changed also undoes an earlier shift.
    const float y = m_ZoomCheckBox->Checked() ? 0.0f : kHiddenTableY;
    m_PivotOffsetScaleObject->transform().setLocalPosition(Vector3(0, y, 0));
}

void CScaleTableDialog::CheckSetAudio() {
    dialogs_detail::SetAudioFromCheckBox(*m_VolumeCheckBox);
}

float CScaleTableDialog::FullSizeScrollRange(float heightOverWidth) const {
    // A curve value of 0.5 gives 0.5 * 2200 = 1100 with a notch and 1100 - 200 = 900 without.
    const float a = m_AspectRatioPosition.Evaluate(heightOverWidth) * kTableHeight;
    return m_DoWeHaveNotch ? a : a - kNoNotchScrollTrim;
}

float CScaleTableDialog::FittedOffset(float sliderValue) const {
    // The factor is negated, so a positive curve value lowers the table. With a notch it goes 35
    // lower still: -100 becomes -135.
    float a = m_TableOffset.Evaluate(sliderValue) * -kDesignPixelsPerWorldUnit;
    if (m_DoWeHaveNotch) a -= kNotchDrop;
    return a;
}

float CScaleTableDialog::FittedScale(float orthographicSize, float widthOverHeight) const {
    // With an orthographic size of 2301 the first quotient is 2301 / 4602 = 0.5. At a curve value
    // of 1 the result is 0.4875 with a notch, and 0.5 without one while m_NoNotchMultiplier keeps
    // its default of 1.
    const float multiplier = m_DoWeHaveNotch ? kNotchMultiplier : m_NoNotchMultiplier;
    return orthographicSize / kTableWidth * m_TableScale.Evaluate(widthOverHeight) * multiplier;
}

void CScaleTableDialog::LayOutFullSize() {
    // Runs once per showing. If the reload turns zoom on, this frame still ends at full size and
    // the next Update picks the fitted layout. When zoom is already on at opening, LayOutFitted
    // runs instead and the reload waits until zoom goes off.
    if (!m_Initialised) {
        m_ZoomCheckBox->ForceLoad(false);
        m_Initialised = true;
    }
    const CUIData& ui = Game::m_Instance->m_UIData;
    // This curve is read at height over width, the fitted scale's curve at width over height: a
    // screen of 1000 by 2000 gives 2 here and 0.5 there.
    m_PinballSwiperComp->m_MaxPosition.y = FullSizeScrollRange(ui.m_PixelHeight / ui.m_PixelWidth);
    // Offset and scale go back to neutral, undoing what LayOutFitted may have left from an earlier
    // frame.
    PlaceLocally(m_PivotOffsetObject->transform(), Vector3(0, 0, 0));
    ScaleLocally(m_PinballKitObject->transform(), Vector3(1, 1, 1));
    CPinballKit* kit = dialogs_detail::TableKit(m_PinballKitObject);
    // The kit is required in this layout; by now the scroll range, offset and scale have already
    // been written.
    if (!kit) throw platform::MissingReference("CScaleTableDialog: no table kit");
    // Called in every full-size frame, after the scale is back at 1.
    kit->SetCameraOffsetOnStart();
}

void CScaleTableDialog::LayOutFitted() {
    PlaceLocally(m_PivotOffsetObject->transform(), Vector3(0, FittedOffset(m_SliderComp->m_ActualValue), 0));
    const platform::Camera& camera = *m_CameraComp;
    // The casts keep the ratio fractional; as whole numbers 1080 / 1920 would be cut to 0 instead
    // of 0.5625.
    const float s = FittedScale(camera.orthographicSize,
                                static_cast<float>(camera.pixelWidth()) / static_cast<float>(camera.pixelHeight()));
    ScaleLocally(m_PinballKitObject->transform(), Vector3(s, s, 1));
    // Only the lower bound is set; the upper one keeps what the full-size layout last gave it.
    m_PinballSwiperComp->m_MinPosition.y = 0;
}

// --- the dark underlay -----------------------------------------------------------------------------------------------

void CDarkUnderlay::OnEnable() {
    m_Alpha = 1;
    ApplyAlpha();
}

// Restores the alpha on leaving as well, so the sprite does not keep its faded colour until the
// next enable.
void CDarkUnderlay::OnDisable() {
    m_Alpha = 1;
    ApplyAlpha();
}

void CDarkUnderlay::FixedUpdate() {
    // At speed 1, steps of 0.02 seconds take 0.02 each, so the fade lasts about a second. The
    // clamp stops a last large step from giving a negative alpha.
    m_Alpha = std::max(0.0f, m_Alpha - platform::Time::deltaTime() * m_Speed);
    ApplyAlpha();
    if (m_Alpha <= 0) m_Underlay->gameObject().SetActive(false);
    // Zoom on sets the world position, zoom off the local one: the first puts the object at the
    // world's origin wherever its parent stands, the second shifts it relative to the parent. The
    // zoom state is read again in each step, so a switch during the fade takes effect at once.
    if (m_CheckBoxComp->Checked())
        m_PivotOffsetObject->transform().setPosition(Vector3(0, 0, 0));
    else
        m_PivotOffsetObject->transform().setLocalPosition(Vector3(0, CScaleTableDialog::kHiddenTableY, 0));
}

void CDarkUnderlay::ApplyAlpha() {
    marlint::UI::CSprite& underlay = *m_Underlay;
    // The colour is changed first, so that the regeneration and the forced update after it work
    // with the new alpha.
    underlay.ModifyColourAndAlpha(m_Alpha, 1);
    underlay.Generate(false, true, true);
    underlay.ForceUpdate();
}

// --- the offset that follows the kit's scale -------------------------------------------------------------------------

void CPositionOffsetViaScale::Update() {
    // Only y is worked out, x and z keep the values held in the field. A curve value of 30 puts
    // the object at y -30.
    m_OffsetCalc.y = -m_OffsetCurve.Evaluate(m_PinballKitComp->transform().localScale().y);
    transform().setLocalPosition(m_OffsetCalc);
}

// --- the click receiver in a scaled camera ---------------------------------------------------------------------------

void CClickWithScaledCamera::ProcessGenericClicks(bool /*doubleClicked*/) {
    // The answer is worked out and left unused: a hit does nothing.
    static_cast<void>(IsPointerOnClickObject());
}

bool CClickWithScaledCamera::IsPointerOnClickObject() const {
    const CUIData& ui = Game::m_Instance->m_UIData;
    // Moves the origin from the screen's corner to the middle of the design size: on a design of
    // 1080 by 1920 the pointer (540, 960) becomes (0, 0).
    const Vector3 pointer =
        platform::Input::mousePosition() - Vector3(static_cast<float>(ui.m_DesignedScreenWidth) * 0.5f,
                                                   static_cast<float>(ui.m_DesignedScreenHeight) * 0.5f, 0);
    const Vector3 viewport = m_CameraComp->ScreenToViewportPoint(pointer);
    const Vector3 centre = m_ClickObject->transform().position();
    // The edges count as inside and z is not compared. Around a centre at (0, 0) the box runs from
    // -16 to 16 across and from -5 to 5 up.
    return std::abs(viewport.x - centre.x) <= kBoxHalfWidth && std::abs(viewport.y - centre.y) <= kBoxHalfHeight;
}

// --- registration ---------------------------------------------------------------------------------------------------

void RegisterScaleDialogTypes(platform::TypeRegistry& reg) {
    using S = CScaleTableDialog;
    // The two run-time flags are registered along with the links, but OnEnable overwrites both at
    // each showing.
    reg.type<S>("CScaleTableDialog")
        .field("m_PinballKitObject", &S::m_PinballKitObject)
        .field("m_AutoDropTextObject", &S::m_AutoDropTextObject)
        .field("m_ManuallyDropTextObject", &S::m_ManuallyDropTextObject)
        .field("m_PivotOffsetObject", &S::m_PivotOffsetObject)
        .field("m_PivotOffsetScaleObject", &S::m_PivotOffsetScaleObject)
        .field("m_PinballSwiperComp", &S::m_PinballSwiperComp)
        .field("m_SliderComp", &S::m_SliderComp)
        .field("m_ZoomCheckBox", &S::m_ZoomCheckBox)
        .field("m_VolumeCheckBox", &S::m_VolumeCheckBox)
        .field("m_TableSelectionComp", &S::m_TableSelectionComp)
        .field("m_TableScale", &S::m_TableScale)
        .field("m_TableOffset", &S::m_TableOffset)
        .field("m_AspectRatioPosition", &S::m_AspectRatioPosition)
        .field("m_CameraComp", &S::m_CameraComp)
        .field("m_NoNotchMultiplier", &S::m_NoNotchMultiplier)
        .field("m_DoWeHaveNotch", &S::m_DoWeHaveNotch)
        .field("m_Initialised", &S::m_Initialised)
        .method<&S::CheckFadePreDialog>("CheckFadePreDialog")
        .method<&S::HideTable>("HideTable")
        .method<&S::CheckSetAudio>("CheckSetAudio");
    reg.type<CClickWithScaledCamera>("CClickWithScaledCamera")
        .field("m_CameraComp", &CClickWithScaledCamera::m_CameraComp)
        .field("m_ClickObject", &CClickWithScaledCamera::m_ClickObject)
        .method<&CClickWithScaledCamera::ProcessGenericClicks>("ProcessGenericClicks");
    reg.type<CDarkUnderlay>("CDarkUnderlay")
        .field("m_CheckBoxComp", &CDarkUnderlay::m_CheckBoxComp)
        .field("m_PivotOffsetObject", &CDarkUnderlay::m_PivotOffsetObject)
        .field("m_Underlay", &CDarkUnderlay::m_Underlay)
        .field("m_Speed", &CDarkUnderlay::m_Speed)
        .field("m_Alpha", &CDarkUnderlay::m_Alpha);
    reg.type<CPositionOffsetViaScale>("CPositionOffsetViaScale")
        .field("m_PinballKitComp", &CPositionOffsetViaScale::m_PinballKitComp)
        .field("m_OffsetCurve", &CPositionOffsetViaScale::m_OffsetCurve)
        .field("m_OffsetCalc", &CPositionOffsetViaScale::m_OffsetCalc);
}
