/*
 * Turns numbers into four kinds of gauge: a bar that is resized, a disc made of two turning
 * halves, a turned needle and a marker moved along a bar; a searchable list of named entries
 * stands beside them. Many setters just change values, and the fixed step or an explicit refresh
 * puts them on screen. The bar and the disc also count down in their fixed step and run message
 * lists when a limit is reached. Lengths and angles come from dividing by a maximum, so a maximum
 * of zero is met with a warning instead of a division.
 */
#include "interaction/widgets/progress_bar.h"

#include "foundation/util/util.h"
#include "platform/culture.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/time.h"
#include "presentation/atlas/atlas_manager.h"
#include "presentation/graphics/sprite.h"
#include "presentation/text/bitmap_font.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace marlint::UI::Widgets {

using platform::Vector2;
using platform::Vector3;
using platform::Vector4;

namespace {

/// `value` within lo..hi; NaN gives lo.
float ClampOrLow(float value, float lo, float hi) {
    if (std::isnan(value)) return lo;
    // If lo is above hi, hi wins, a case in which std::clamp would be undefined: 5 within 0..-1
    // gives -1.
    return std::min(std::max(value, lo), hi);
}

/// The whole part of `value` as decimal text.
std::string WholeText(double value) {
    const double whole = std::trunc(value);
    // The limit stays below the int64 maximum of about 9.22e18, so the cast cannot overflow.
    // Truncation goes toward zero: 59.9 gives 59 and -0.5 gives 0 without a sign; infinities and
    // NaN fall to FormatDouble.
    if (std::isfinite(whole) && std::abs(whole) < 9.0e18)
        return platform::FormatNumber(static_cast<std::int64_t>(whole), "");
    return platform::FormatDouble(whole);
}

/// The pieces of `text` between the separators, empty pieces included.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(separator, start);
        // An empty text yields one empty piece, so ResetTimer("") makes one turn that matches no
        // option; "a,,b" yields "a", "" and "b".
        pieces.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return pieces;
        start = end + 1;
    }
}

void TurnZ(marlint::UI::CSprite& sprite, float degrees) {
    sprite.transform().setLocalRotation(platform::Quaternion::Euler(0, 0, degrees));
}

void Show(const platform::Ref<marlint::UI::CSprite>& sprite, bool shown) {
    if (marlint::UI::CSprite* s = sprite.get()) s->gameObject().SetActive(shown);
}

} // namespace

// --- CProgressBar -----------------------------------------------------------------------------------------------

void CProgressBar::Start() {
    m_OriginalSize = m_MaxSize;
    CSprite* sprite = m_Bar.get();
    const ostrik::CAtlasManager* atlas = ostrik::CAtlasManager::Instance();
    // Keeps the image's full UV rectangle, from which UpdateSize cuts. Without an atlas or a
    // matching image m_OriginalUV keeps the value it had.
    if (sprite && atlas)
        if (const auto image = atlas->Get(sprite->m_Misc.m_Filename)) m_OriginalUV = image->m_MetaData.m_UV;
}

void CProgressBar::OnEnable() {
    m_SentMinMessages = false;
    m_OriginalSize = m_MaxSize;
    m_TimerSettings.m_InternalTime = m_TimerSettings.m_TimeOrValue;
}

void CProgressBar::FixedUpdate() {
    Step(platform::Time::deltaTime());
}

bool CProgressBar::MaximumUsable() const {
    const float max = m_MinMaxValues.y;
    if (max != 0 && std::isfinite(max)) return true;
    platform::LogWarningOnce("CProgressBar: zero maximum",
                             "CProgressBar: a maximum of 0 cannot size the bar; the bar is left as it is", this);
    return false;
}

float CProgressBar::InRange(float value) const {
    return ClampOrLow(value, m_MinMaxValues.x, m_MinMaxValues.y);
}

// Fractions are cut, not rounded: as Time, 125.7 reads "2m 5s" and 59.9 reads "59s"; as a plain
// value, 125.7 reads "125".
std::string CProgressBar::LabelText() const {
    const float value = m_TimerSettings.m_InternalTime;
    if (m_ValueType == _ValueType::Time) {
        const double minutes = std::trunc(value / 60.0);
        const std::string seconds = WholeText(std::fmod(static_cast<double>(value), 60.0)) + "s";
        if (!(minutes > 0)) return seconds;
        return WholeText(minutes) + "m " + seconds;
    }
    return WholeText(value);
}

// Runs one pass of the bar for FixedUpdate, Set and ForceLoad. The first pass, and the one after
// ResetValue, sets the bar up and returns; later passes write the label, count down, resize and
// then check the two ends. Without a sprite nothing happens, not even the countdown.
void CProgressBar::Step(float deltaTime) {
    CSprite* sprite = m_Bar.get();
    if (!sprite) return;
    const bool vertical = m_Direction == enums::_DIRECTION::Vertical;
    float& value = m_TimerSettings.m_InternalTime;

    // Setup comes before the m_IsEnabled test, so a disabled bar is still generated and sized. No
    // time is deducted and no message runs in this pass.
    if (!m_Initialised) {
        sprite->Generate(true, true, true);
        if (MaximumUsable()) m_BarDivide = (vertical ? m_OriginalSize.y : m_OriginalSize.x) / m_MinMaxValues.y;
        if (m_OriginalOffset == Vector3(0, 0, 0)) m_OriginalOffset = sprite->m_Offset;
        value = InRange(value);
        UpdateSize();
        m_Initialised = true;
        return;
    }

    // The label is written before the countdown, so it shows the value the step started with.
    if (m_IsEnabled)
        if (CBaseBitmapFont* label = m_Label.get()) label->SetText(LabelText(), false);

    if (m_OriginalOffset == Vector3(0, 0, 0)) m_OriginalOffset = sprite->m_Offset;
    // Length per unit of value: a size of 200 with a maximum of 50 gives 4. It is worked out anew
    // because m_MaxSize or the range may have changed.
    if (MaximumUsable()) m_BarDivide = (vertical ? m_MaxSize.y : m_MaxSize.x) / m_MinMaxValues.y;

    if (!m_IsEnabled) return;
    // m_Speed is in units per second: at speed 1, a step of 0.02 s takes 10 to 9.98. Speed 0 holds
    // the value and a negative speed makes it rise. Clamping comes before the end tests, so the
    // value they see stands on the limit once it is reached.
    value = InRange(value - deltaTime * m_TimerSettings.m_Speed);
    UpdateSize();
    if (!m_SentMaxMessages && value >= m_MinMaxValues.y) {
        // The flag is set before the messages run: a receiver that steps the bar again does not
        // start the list a second time, and one that rearms it is not overruled.
        m_SentMaxMessages = true;
        Util::ProcessMessages(m_OnMaxValueReached, nullptr);
    }
    if (value <= m_MinMaxValues.x && !m_SentMinMessages) {
        m_SentMinMessages = true;
        // The maximum list may have changed the value since the last sizing, so the bar is sized
        // again before the minimum's receivers run.
        UpdateSize();
        Util::ProcessMessages(m_OnMinValueReached, nullptr);
    }
}

// Sizes the bar by value / maximum; the minimum plays no part. With a size of 200 and a maximum of
// 50, a value of 12.5 gives 50, and a bar of 10 to 50 standing at 10 is still a fifth long.
void CProgressBar::UpdateSize() {
    // A zero maximum would put infinities into the size and the cut.
    if (!MaximumUsable()) return;
    const float max = m_MinMaxValues.y;
    const float value = m_TimerSettings.m_InternalTime;
    m_NewSize = m_MaxSize;
    m_OriginalSize = m_MaxSize;
    m_CalculatedUV = m_OriginalUV;
    const Vector4& uv = m_OriginalUV;
    if (m_Direction == enums::_DIRECTION::Vertical) {
        m_BarDivide = m_MaxSize.y / max;
        m_NewSize.y = m_BarDivide * value;
        if (m_UVCutting) m_CalculatedUV = Vector4(uv.x, uv.y + value / max * (uv.w - uv.y), uv.z, -uv.y);
    } else {
        m_BarDivide = m_MaxSize.x / max;
        m_NewSize.x = m_BarDivide * value;
        if (m_UVCutting) {
            // With uv.x 0.2 and uv.z 0.6, a value of 25 out of 50 and no fudge cuts at 0.4. Taking
            // the smaller of u and uv.z keeps a positive fudge from reaching past the image.
            const float u = uv.x + (uv.z - uv.x) * (value + m_FudgeUVOffset) / max;
            m_CalculatedUV = Vector4(uv.x, uv.y, std::min(u, uv.z), -uv.w);
        }
    }
    if (CSprite* sprite = m_Bar.get()) {
        if (m_UVCutting) {
            sprite->m_UVSettings.m_Override = m_CalculatedUV;
            sprite->UseUVOverrides();
        }
        sprite->m_Misc.m_SetAsActualSize = true;
        sprite->m_Misc.m_AddToSize = m_NewSize;
        // With this off, the sprite has its new size recorded but is not rebuilt here; ForceUpdate
        // does the rebuild on request.
        if (m_TimerSettings.m_UpdateTimerGraphic) {
            sprite->UseUVOverrides();
            sprite->Generate(true, false, true);
        }
    }
    m_PreviousSize = value;
}

// Leaves the value itself alone; clearing m_Initialised makes the next Step set the bar up again.
void CProgressBar::ResetValue(const std::string& /*unused*/) {
    m_Initialised = false;
    m_SentMinMessages = false;
}

// From 20, an amount of 5 with a maximum of 100 leaves 15, and an amount of 30 leaves 0. The
// limits are 0 and the given maximum, not m_MinMaxValues; the drawing follows in a later step.
void CProgressBar::Deduct(const std::string& arguments) {
    const Vector2 amountAndMax = Util::Parse2(arguments);
    m_TimerSettings.m_InternalTime = ClampOrLow(m_TimerSettings.m_InternalTime - amountAndMax.x, 0.0f, amountAndMax.y);
}

void CProgressBar::Add(const std::string& arguments) {
    const Vector2 amountAndMax = Util::Parse2(arguments);
    m_TimerSettings.m_InternalTime = ClampOrLow(m_TimerSettings.m_InternalTime + amountAndMax.x, 0.0f, amountAndMax.y);
}

// Draws at once, even while disabled: m_IsEnabled is raised so that Step does not stop early, then
// put back. On a bar already set up, Step also deducts one fixed step's worth of m_Speed from the
// given value.
void CProgressBar::Set(const std::string& arguments) {
    const Vector2 valueAndMax = Util::Parse2(arguments);
    const bool wasEnabled = m_IsEnabled;
    m_IsEnabled = true;
    m_TimerSettings.m_InternalTime = ClampOrLow(valueAndMax.x, 0.0f, valueAndMax.y);
    Step(platform::Time::fixedDeltaTime());
    m_IsEnabled = wasEnabled;
}

// On an enabled bar that is set up, the next step replaces this text with LabelText.
void CProgressBar::SetLabel(const std::string& text) {
    if (CBaseBitmapFont* label = m_Label.get()) label->SetText(text, false);
}

void CProgressBar::SetValueAndMinMaxValues(const std::string& arguments) {
    const std::vector<std::string> fields = Util::SplitAtCommas(arguments);
    // With fewer than three fields, at throws before the range or the label has changed. "3,0,10"
    // sets the range 0 to 10 and shows "3 / 10".
    const float min = platform::ParseFloat(fields.at(1));
    const float max = platform::ParseFloat(fields.at(2));
    m_MinMaxValues = Vector2(min, max);
    if (CBaseBitmapFont* label = m_Label.get()) label->SetText(fields[0] + " / " + fields[2], false);
}

void CProgressBar::Enabled(const std::string& arguments) {
    if (arguments == "0")
        m_IsEnabled = false;
    else if (arguments == "1")
        m_IsEnabled = true;
}

// Redraws the present value and rearms both lists; the value is not refilled, which ResetTimer
// does.
void CProgressBar::Reset(bool /*unused*/) {
    UpdateSize();
    ResetMessagesFlag();
}

void CProgressBar::ResetTimer() {
    m_TimerSettings.m_InternalTime = m_TimerSettings.m_TimeOrValue;
    ResetMessagesFlag();
}

// If the value still stands at an end, the next enabled step sends that end's list again.
void CProgressBar::ResetMessagesFlag() {
    m_SentMinMessages = false;
    m_SentMaxMessages = false;
}

void CProgressBar::SetValueAndMinMaxValues(float value, float min, float max) {
    m_TimerSettings.m_InternalTime = value;
    m_MinMaxValues = Vector2(min, max);
    UpdateSize();
}

void CProgressBar::SetMinMaxValue(float min, float max) {
    m_MinMaxValues = Vector2(min, max);
    UpdateSize();
}

void CProgressBar::SetValue(float value, bool updateSize) {
    if (!m_IsEnabled) return;
    m_TimerSettings.m_InternalTime = value;
    if (updateSize) UpdateSize();
}

void CProgressBar::SetSpeed(float speed) {
    m_TimerSettings.m_Speed = speed;
}

void CProgressBar::ForceLoad() {
    Step(platform::Time::fixedDeltaTime());
}

// Rebuilds from the size and UV that UpdateSize last recorded, so a changed value needs UpdateSize
// first.
void CProgressBar::ForceUpdate() {
    CSprite* sprite = m_Bar.get();
    if (!sprite) return;
    sprite->UseUVOverrides();
    sprite->Generate(true, false, true);
}

// --- CDiscTimer -------------------------------------------------------------------------------------------------

void CDiscTimer::OnEnable() {
    ResetTimer("");
    SetTime(m_TimerSettings.m_Time, true);
    Util::ProcessMessages(m_OnEnableMessages, nullptr);
}

void CDiscTimer::FixedUpdate() {
    Step(platform::Time::deltaTime());
}

// Refills the timer, then applies the options from left to right: "maxtime:60,initialvalue:30"
// gives 30 of 60, while the reverse order clamps 30 to the old total first. "values:30:60" sets
// both at once. An option without its colon part makes at throw, with earlier options already
// applied. No option enables the timer.
void CDiscTimer::ResetTimer(const std::string& options) {
    CTimerSettings& t = m_TimerSettings;
    t.m_InternalTime = t.m_Time;
    bool showOverlay = false;
    for (const std::string& item : Split(platform::ToLowerInvariant(options), ',')) {
        if (item == "disabled") {
            t.m_Enabled = false;
        } else if (item.find("values") != std::string::npos) {
            const std::vector<std::string> fields = Split(item, ':');
            t.m_InternalTime = platform::ParseFloat(fields.at(1));
            t.m_Time = platform::ParseFloat(fields.at(2));
            t.m_InternalTime = ClampOrLow(t.m_InternalTime, 0, t.m_Time);
            // Lets Step draw the new values once even if the timer is stopped or paused.
            m_ForceUpdate = true;
        } else if (item.find("maxtime") != std::string::npos) {
            t.m_Time = platform::ParseFloat(Split(item, ':').at(1));
            m_ForceUpdate = true;
        } else if (item.find("initialvalue") != std::string::npos) {
            t.m_InternalTime = ClampOrLow(platform::ParseFloat(Split(item, ':').at(1)), 0, t.m_Time);
            m_ForceUpdate = true;
        } else if (item == "showoverlays") {
            showOverlay = true;
        }
    }
    // Degrees per second of the total: 60 s gives 6. A zero total gives 0 here, and Draw then
    // refuses to turn the halves.
    m_RotateDiv = t.m_Time != 0 ? 360.0f / t.m_Time : 0.0f;
    Show(m_LeftBar, true);
    Show(m_RightBar, true);
    Show(m_Overlay, showOverlay);
}

void CDiscTimer::Step(float deltaTime) {
    CTimerSettings& t = m_TimerSettings;
    if (!((t.m_Enabled && !t.m_Paused) || m_ForceUpdate)) return;
    if (CSprite* left = m_LeftBar.get()) left->transform().setLocalRotation(platform::Quaternion::identity());
    if (CSprite* right = m_RightBar.get()) right->transform().setLocalRotation(platform::Quaternion::identity());
    if (m_AutoUpdate) t.m_InternalTime = ClampOrLow(t.m_InternalTime - deltaTime, 0, t.m_Time);
    // The finish list belongs to the timer that runs out: a redraw forced on a stopped timer does not run it again.
    if (t.m_InternalTime <= 0 && t.m_Enabled) {
        // Disabled before the messages run, so a receiver may start the timer again without being
        // overruled; Draw then shows whatever time it set.
        t.m_Enabled = false;
        Util::ProcessMessages(m_OnFinishMessages, nullptr);
    }
    Draw();
    m_ForceUpdate = false;
}

// Shows the remaining time as two half discs. Of 60 s, 45 left gives 270 degrees: the left half
// stands at 180 and the right at 180 - 270 = -90. With 15 left the angle is 90: the right half is
// hidden, the overlay appears and the left half stands at -90.
void CDiscTimer::Draw() {
    const CTimerSettings& t = m_TimerSettings;
    if (!(t.m_Time != 0 && std::isfinite(m_RotateDiv))) {
        platform::LogWarningOnce("CDiscTimer: zero total",
                                 "CDiscTimer: a total of 0 s cannot turn the half discs; they are left as they are",
                                 this);
        return;
    }
    const float a = t.m_InternalTime * m_RotateDiv;
    if (!(a > 0)) {
        Show(m_LeftBar, false);
        Show(m_RightBar, false);
        return;
    }
    CSprite* left = m_LeftBar.get();
    CSprite* right = m_RightBar.get();
    if (t.m_InternalTime <= t.m_Time / 2) {
        Show(m_Overlay, true);
        if (left) TurnZ(*left, -a);
        Show(m_LeftBar, true);
        if (right) TurnZ(*right, 180);
        Show(m_RightBar, false);
    } else {
        Show(m_Overlay, false);
        if (left) TurnZ(*left, 180);
        Show(m_LeftBar, true);
        if (right) TurnZ(*right, 180 - a);
        Show(m_RightBar, true);
    }
}

void CDiscTimer::SetTime(float time, bool enabled) {
    m_TimerSettings.m_Time = time;
    m_TimerSettings.m_Enabled = enabled;
    ResetTimer(enabled ? "" : "disabled");
}

// Leaves m_Enabled alone: a stopped timer gets its new total and stays stopped.
void CDiscTimer::SetTime(const std::string& seconds) {
    m_TimerSettings.m_Time = platform::ParseFloat(seconds);
    ResetTimer("");
}

void CDiscTimer::Paused(const std::string& value) {
    Paused(Util::ParseBool(value));
}

// The pause outlasts ResetTimer, SetTime and Restart, none of which clears it.
void CDiscTimer::Paused(bool paused) {
    m_TimerSettings.m_Paused = paused;
}

bool CDiscTimer::IsPaused() const {
    return m_TimerSettings.m_Paused;
}

// Capped at the total: 50 plus 20 of 60 gives 60. This does not enable the timer, so one that has
// run out also needs StartTimer.
void CDiscTimer::AddTime(float time) {
    m_TimerSettings.m_InternalTime = std::min(m_TimerSettings.m_InternalTime + time, m_TimerSettings.m_Time);
}

float CDiscTimer::GetCurrentValue() const {
    return m_TimerSettings.m_InternalTime;
}

// Goes on from the time left. With none left, the next unpaused step ends the timer again and runs
// the finish list.
void CDiscTimer::StartTimer() {
    m_TimerSettings.m_Enabled = true;
}

void CDiscTimer::SetTimeAndValue(float current, float max, bool updateUI) {
    m_TimerSettings.m_Time = max;
    m_TimerSettings.m_InternalTime = current;
    if (updateUI) Step(platform::Time::fixedDeltaTime());
}

void CDiscTimer::Restart() {
    m_TimerSettings.m_InternalTime = m_TimerSettings.m_Time;
    // 180 degrees for both is the full disc, matching Draw at the full time, where the right half
    // gets 180 - 360 = -180.
    for (const auto* half : {&m_LeftBar, &m_RightBar}) {
        if (CSprite* s = half->get()) TurnZ(*s, 180);
        Show(*half, true);
    }
    SetTime(m_TimerSettings.m_Time, true);
    HideOverlayBars();
}

void CDiscTimer::HideOverlayBars() {
    Show(m_Overlay, false);
}

void CDiscTimer::SetValues(float value, float max, float /*initial*/) {
    m_TimerSettings.m_Time = max;
    m_TimerSettings.m_InternalTime = ClampOrLow(value, 0, max);
    m_ForceUpdate = true;
}

// --- CRotationTimer ---------------------------------------------------------------------------------------------

namespace {
/// How close the shown value must come to the current one to take it.
constexpr float kSettled = 0.001f;
} // namespace

// Moves the shown value toward m_CurrentValue at a constant rate. The rate SetValue stored is a
// thousandth of the distance, so from 0 to 50 at speed 100 a second adds 0.05 * 100 * 10 = 50 and
// the move takes one second.
void CRotationTimer::FixedUpdate() {
    if (!m_AnimateToValue || std::abs(m_AnimateValue - m_CurrentValue) < kSettled) return;
    m_AnimateValue += m_AnimateValueDiv * platform::Time::deltaTime() * m_AnimateSpeed * 10;
    // A step may jump past the target; the test follows the direction of travel, and the value
    // then lands exactly on m_CurrentValue, which stops further steps.
    const bool passed = m_AnimateValueDiv >= 0 ? m_AnimateValue >= m_CurrentValue : m_AnimateValue <= m_CurrentValue;
    if (passed || std::abs(m_AnimateValue - m_CurrentValue) < kSettled) m_AnimateValue = m_CurrentValue;
    UpdateUI();
}

void CRotationTimer::SetMinMaxValue(float min, float max) {
    m_MinMaxValues = Vector2(min, max);
    Recalc();
}

void CRotationTimer::SetMinMaxAngles(float min, float max) {
    m_minMaxAngles = Vector2(min, max);
    Recalc();
}

void CRotationTimer::SetValue(float value, bool resetAll) {
    // Must come before the target is replaced, as the animation starts at the old target: from 20
    // to 50, it starts at 20 with a rate of 0.03.
    if (m_AnimateToValue) m_AnimateValue = m_CurrentValue;
    m_CurrentValue = value;
    // With the shown value already at the target, the rate below becomes 0 and the needle jumps
    // there at once.
    if (resetAll) m_AnimateValue = value;
    if (!m_AnimateToValue) {
        Recalc();
    } else {
        m_AnimateValueDiv = (value - m_AnimateValue) * kSettled;
        UpdateUI();
    }
}

void CRotationTimer::Zero() {
    SetValue(0, true);
}

void CRotationTimer::Recalc() {
    PointAt(m_CurrentValue);
}

void CRotationTimer::UpdateUI() {
    PointAt(m_AnimateValue);
}

// Turns from m_minMaxAngles.x downward by the span times value / maximum: angles 90 and -90,
// maximum 100 and value 25 give 90 - 45 = 45. The span is absolute, so the order of the two angles
// does not reverse the turn, and m_MinMaxValues.x is not used.
void CRotationTimer::PointAt(float value) {
    m_AngleDiv = std::abs(m_minMaxAngles.y - m_minMaxAngles.x);
    const float max = m_MinMaxValues.y;
    if (max == 0 || !std::isfinite(max)) {
        platform::LogWarningOnce("CRotationTimer: zero maximum",
                                 "CRotationTimer: a maximum of 0 cannot turn the needle; it is left as it is", this);
        return;
    }
    platform::GameObject* needle = m_ObjectToRotate.get();
    if (!needle) {
        platform::LogWarningOnce("CRotationTimer: no needle", "CRotationTimer: no object to rotate", this);
        return;
    }
    const float angle = m_minMaxAngles.x - m_AngleDiv / max * value;
    needle->transform().setLocalRotation(platform::Quaternion::Euler(0, 0, angle));
}

// --- CDistanceBar -----------------------------------------------------------------------------------------------

void CDistanceBar::OnEnable() {
    // The bar is measured over the next ten fixed steps, so a renderer that reports no size at
    // first can still be measured later in that span.
    m_ProcessFrameCounter = 10;
    m_CurrentPosition = 0;
    if (CSprite* marker = m_Marker.get()) m_TempPosition = marker->transform().localPosition();
}

// While the counter runs, a measured bar keeps the marker at its start position and
// m_CurrentPosition at 0, so a position set during these steps does not last.
void CDistanceBar::FixedUpdate() {
    if (m_ProcessFrameCounter > 0) {
        if (CSprite* bar = m_Bar.get()) {
            const platform::Renderer* renderer = bar->gameObject().GetComponent<platform::Renderer>();
            m_BarLength = renderer ? 2 * renderer->bounds().extents.x : 0;
        }
        if (m_BarLength > 0) {
            // Passing the same maximum renews m_MaxValueDivide for the length just measured.
            SetMaxValue(m_MinMaxBarValues.y);
            Reset();
        }
        --m_ProcessFrameCounter;
        return;
    }
    // The middle of the bar is x = 0: with length 4 and maximum 100, position 0 lands at -2, 25 at
    // -1 and 100 at 2. y and z stay as OnEnable found them.
    if (CSprite* marker = m_Marker.get())
        marker->transform().setLocalPosition(
            Vector3(m_CurrentPosition * m_MaxValueDivide - m_BarLength / 2, m_TempPosition.y, m_TempPosition.z));
}

void CDistanceBar::Reset() {
    if (CSprite* marker = m_Marker.get()) {
        Vector3 p = marker->transform().localPosition();
        switch (m_StartPosition) {
        case _StartPosition::Left:
            p.x = -m_BarLength / 2;
            break;
        case _StartPosition::Center:
            p.x = 0;
            break;
        case _StartPosition::Right:
            p.x = m_BarLength / 2;
            break;
        }
        marker->transform().setLocalPosition(p);
    }
    m_CurrentPosition = 0;
}

void CDistanceBar::SetMaxValue(float value) {
    m_MinMaxBarValues.y = value;
    if (value == 0 || !std::isfinite(value)) {
        platform::LogWarningOnce("CDistanceBar: zero maximum",
                                 "CDistanceBar: a maximum of 0 cannot place the marker; it is left as it is", this);
        return;
    }
    m_MaxValueDivide = m_BarLength / value;
}

void CDistanceBar::SetCurrentPosition(float value) {
    m_CurrentPosition = ClampOrLow(value, m_MinMaxBarValues.x, m_MinMaxBarValues.y);
    // No flag records that the list was sent: it runs on each call that reaches the maximum.
    if (m_CurrentPosition >= m_MinMaxBarValues.y) Util::ProcessMessages(m_OnMaxValueReachedMessages, nullptr);
}

// --- CItemHeader ------------------------------------------------------------------------------------------------

CItemHeaderData* CItemHeader::Get(const std::string& name) {
    // The first entry in list order whose name contains the wanted text wins, ignoring case:
    // "gold" finds "Gold Coins", and an empty name matches the first entry. The pointer leads into
    // m_Data and does not survive a change that moves its elements.
    const std::string wanted = platform::ToLowerInvariant(name);
    for (CItemHeaderData& entry : m_Data)
        if (platform::ToLowerInvariant(entry.m_ItemName).find(wanted) != std::string::npos) return &entry;
    return nullptr;
}

} // namespace marlint::UI::Widgets

// --- registration ---------------------------------------------------------------------------------------------------

void RegisterProgressBarTypes(platform::TypeRegistry& reg) {
    using namespace marlint::UI::Widgets;
    reg.record<CProgressBar::CTimerSettings>("marlint.UI.Widgets.CProgressBar.CTimerSettings")
        .field("m_UpdateTimerGraphic", &CProgressBar::CTimerSettings::m_UpdateTimerGraphic)
        .field("m_TimeOrValue", &CProgressBar::CTimerSettings::m_TimeOrValue)
        .field("m_InternalTime", &CProgressBar::CTimerSettings::m_InternalTime)
        .field("m_Speed", &CProgressBar::CTimerSettings::m_Speed);
    reg.type<CProgressBar>("marlint.UI.Widgets.CProgressBar")
        .field("m_Bar", &CProgressBar::m_Bar)
        .field("m_Label", &CProgressBar::m_Label)
        .field("m_Direction", &CProgressBar::m_Direction)
        .field("m_ValueType", &CProgressBar::m_ValueType)
        .field("m_IsEnabled", &CProgressBar::m_IsEnabled)
        .field("m_UVCutting", &CProgressBar::m_UVCutting)
        .field("m_FudgeUVOffset", &CProgressBar::m_FudgeUVOffset)
        .field("m_MinMaxValues", &CProgressBar::m_MinMaxValues)
        .field("m_MaxSize", &CProgressBar::m_MaxSize)
        .field("m_TimerSettings", &CProgressBar::m_TimerSettings)
        .field("m_OnMinValueReached", &CProgressBar::m_OnMinValueReached)
        .field("m_OnMaxValueReached", &CProgressBar::m_OnMaxValueReached)
        .field("m_BarDivide", &CProgressBar::m_BarDivide)
        .field("m_OriginalUV", &CProgressBar::m_OriginalUV)
        .field("m_CalculatedUV", &CProgressBar::m_CalculatedUV)
        .field("m_OriginalOffset", &CProgressBar::m_OriginalOffset)
        .field("m_NewSize", &CProgressBar::m_NewSize)
        .field("m_OriginalSize", &CProgressBar::m_OriginalSize)
        .field("m_SentMinMessages", &CProgressBar::m_SentMinMessages)
        .field("m_SentMaxMessages", &CProgressBar::m_SentMaxMessages)
        .field("m_Initialised", &CProgressBar::m_Initialised)
        .field("m_PreviousSize", &CProgressBar::m_PreviousSize)
        .method<&CProgressBar::ResetValue>("ResetValue")
        .method<&CProgressBar::Deduct>("Deduct")
        .method<&CProgressBar::Add>("Add")
        .method<&CProgressBar::Set>("Set")
        .method<&CProgressBar::SetLabel>("SetLabel")
        .method<static_cast<void (CProgressBar::*)(const std::string&)>(&CProgressBar::SetValueAndMinMaxValues)>(
            "SetValueAndMinMaxValues")
        .method<&CProgressBar::Enabled>("Enabled")
        .method<&CProgressBar::Reset>("Reset")
        .method<&CProgressBar::ResetTimer>("ResetTimer")
        .method<&CProgressBar::ResetMessagesFlag>("ResetMessagesFlag")
        .method<&CProgressBar::SetSpeed>("SetSpeed")
        .method<&CProgressBar::ForceLoad>("ForceLoad")
        .method<&CProgressBar::ForceUpdate>("ForceUpdate")
        .method<&CProgressBar::UpdateSize>("UpdateSize");

    reg.record<CDiscTimer::CTimerSettings>("marlint.UI.Widgets.CDiscTimer.CTimerSettings")
        .field("m_Enabled", &CDiscTimer::CTimerSettings::m_Enabled)
        .field("m_Paused", &CDiscTimer::CTimerSettings::m_Paused)
        .field("m_Time", &CDiscTimer::CTimerSettings::m_Time)
        .field("m_InternalTime", &CDiscTimer::CTimerSettings::m_InternalTime);
    // Both one-argument forms of Paused are bound under one name; SetTimeAndValue and SetValues
    // are not bound and need direct calls.
    reg.type<CDiscTimer>("marlint.UI.Widgets.CDiscTimer")
        .field("m_AutoUpdate", &CDiscTimer::m_AutoUpdate)
        .field("m_TimerSettings", &CDiscTimer::m_TimerSettings)
        .field("m_LeftBar", &CDiscTimer::m_LeftBar)
        .field("m_RightBar", &CDiscTimer::m_RightBar)
        .field("m_Overlay", &CDiscTimer::m_Overlay)
        .field("m_OnEnableMessages", &CDiscTimer::m_OnEnableMessages)
        .field("m_OnFinishMessages", &CDiscTimer::m_OnFinishMessages)
        .field("m_ForceUpdate", &CDiscTimer::m_ForceUpdate)
        .field("m_RotateDiv", &CDiscTimer::m_RotateDiv)
        .method<&CDiscTimer::ResetTimer>("ResetTimer")
        .method<static_cast<void (CDiscTimer::*)(const std::string&)>(&CDiscTimer::SetTime)>("SetTime")
        .method<static_cast<void (CDiscTimer::*)(const std::string&)>(&CDiscTimer::Paused)>("Paused")
        .method<static_cast<void (CDiscTimer::*)(bool)>(&CDiscTimer::Paused)>("Paused")
        .method<&CDiscTimer::AddTime>("AddTime")
        .method<&CDiscTimer::GetCurrentValue>("GetCurrentValue")
        .method<&CDiscTimer::StartTimer>("StartTimer")
        .method<&CDiscTimer::Restart>("Restart")
        .method<&CDiscTimer::HideOverlayBars>("HideOverlayBars")
        .method<&CDiscTimer::IsPaused>("IsPaused");

    reg.type<CRotationTimer>("marlint.UI.Widgets.CRotationTimer")
        .field("m_AnimateToValue", &CRotationTimer::m_AnimateToValue)
        .field("m_AnimateSpeed", &CRotationTimer::m_AnimateSpeed)
        .field("m_CurrentValue", &CRotationTimer::m_CurrentValue)
        .field("m_minMaxAngles", &CRotationTimer::m_minMaxAngles)
        .field("m_MinMaxValues", &CRotationTimer::m_MinMaxValues)
        .field("m_ObjectToRotate", &CRotationTimer::m_ObjectToRotate)
        .field("m_AngleDiv", &CRotationTimer::m_AngleDiv)
        .field("m_AnimateValue", &CRotationTimer::m_AnimateValue)
        .field("m_AnimateValueDiv", &CRotationTimer::m_AnimateValueDiv)
        .method<&CRotationTimer::Zero>("Zero")
        .method<&CRotationTimer::Recalc>("Recalc")
        .method<&CRotationTimer::UpdateUI>("UpdateUI");

    reg.type<CDistanceBar>("marlint.UI.Widgets.CDistanceBar")
        .field("m_StartPosition", &CDistanceBar::m_StartPosition)
        .field("m_Bar", &CDistanceBar::m_Bar)
        .field("m_Marker", &CDistanceBar::m_Marker)
        .field("m_CurrentPosition", &CDistanceBar::m_CurrentPosition)
        .field("m_BarLength", &CDistanceBar::m_BarLength)
        .field("m_MinMaxBarValues", &CDistanceBar::m_MinMaxBarValues)
        .field("m_OnMaxValueReachedMessages", &CDistanceBar::m_OnMaxValueReachedMessages)
        .field("m_ProcessFrameCounter", &CDistanceBar::m_ProcessFrameCounter)
        .field("m_MaxValueDivide", &CDistanceBar::m_MaxValueDivide)
        .field("m_TempPosition", &CDistanceBar::m_TempPosition)
        .method<&CDistanceBar::Reset>("Reset")
        .method<&CDistanceBar::SetMaxValue>("SetMaxValue")
        .method<&CDistanceBar::SetCurrentPosition>("SetCurrentPosition");

    reg.record<CItemHeaderData>("marlint.UI.Widgets.CItemHeaderData").field("m_ItemName", &CItemHeaderData::m_ItemName);
    reg.type<CItemHeader>("marlint.UI.Widgets.CItemHeader").field("m_Data", &CItemHeader::m_Data);
}
