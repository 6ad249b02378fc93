#include "interaction/widgets/slider.h"

#include "foundation/app/game.h"
#include "foundation/app/game_controller.h"
#include "foundation/util/units.h"
#include "platform/culture.h"
#include "platform/engine.h"
#include "platform/time.h"
#include "presentation/graphics/sprite.h"
#include "presentation/mesh/quad_object.h"
#include "presentation/text/bitmap_font.h"

#include <algorithm>
#include <cmath>

namespace marlint::UI::Widgets {

using platform::Vector2;
using platform::Vector3;

namespace {

/// "0" and "false" in any letter case.
bool IsOff(const std::string& lowered) {
    return lowered == "0" || lowered == "false";
}

/// `part / whole`, or 0 when `whole` is 0 (a bar without travel, or a range whose ends meet).
float Fraction(float part, float whole) {
    return whole != 0 ? part / whole : 0.0f;
}

} // namespace

// --- engine moments ---------------------------------------------------------------------------------------------

void CSlider::OnEnable() {
    if (m_SliderDisc) m_OriginalPosition = m_SliderDisc->transform().localPosition();
    m_InitialiseCounter = kLoadSteps;
    Show(m_Visible ? "True" : "False");
    Enable(m_SliderEnabled ? "True" : "False");
}

void CSlider::FixedUpdate() {
    if (m_InitialiseCounter > 0 && BarReady()) LoadStep();
}

// --- loading and storing ----------------------------------------------------------------------------------------

bool CSlider::BarReady() {
    CSprite* bar = m_SliderBar.get();
    if (!bar) return false;
    const UIQuadObject* quad = bar->InternalQuadData();
    return quad && quad->m_Vertices.has_value();
}

void CSlider::ForceLoad() {
    LoadStep();
}

void CSlider::LoadStep() {
    using platform::PlayerPrefs;
    --m_InitialiseCounter;
    if (!m_PlayerPrefVar.empty()) {
        if (PlayerPrefs::HasKey(m_PlayerPrefVar)) {
            // Read as a double: a stored number too large for a float is still clamped to the maximum.
            m_ActualValue = InRange(platform::ParseDouble(PlayerPrefs::GetString(m_PlayerPrefVar)));
        } else {
            PlayerPrefs::SetString(m_PlayerPrefVar, platform::FormatFloat(m_ActualValue));
            PlayerPrefs::Save();
        }
    }
    m_ActualValue = InRange(m_ActualValue);
    UpdateDoubleClickVar("");
    PlaceDiscAndReport(Vector3(0, 0, 0));
}

void CSlider::UpdateDoubleClickVar(const std::string& /*unused*/) {
    using platform::PlayerPrefs;
    if (m_PlayerPrefVar.empty()) return;
    PlayerPrefs::SetString(m_PlayerPrefVar, platform::FormatFloat(m_ActualValue));
    PlayerPrefs::Save();
    Game* shell = Game::Instance();
    if (!shell) return;
    const float stored = platform::ParseFloat(PlayerPrefs::GetString(m_PlayerPrefVar));
    // The window shrinks as the value grows and would turn negative above about 113.6, after which the shell's
    // click records would never clear; one fixed step is the shortest window the shell can still count down.
    const float window = kDoubleClickBase - kDoubleClickPerUnit * stored;
    shell->m_ClickSettings.m_DoubleClickTimer = std::max(window, platform::Time::fixedDeltaTime());
}

float CSlider::InRange(double value) const {
    const double min = m_MinMaxValues.x;
    const double max = m_MinMaxValues.y;
    if (std::isnan(value) || value < min) return m_MinMaxValues.x;
    if (value > max) return m_MinMaxValues.y;
    return static_cast<float>(value);
}

// --- placing and reporting --------------------------------------------------------------------------------------

UIQuadObject& CSlider::BarQuad() const {
    CSprite& bar = *m_SliderBar;
    UIQuadObject* quad = bar.InternalQuadData();
    if (!quad) throw platform::MissingReference("CSlider: the bar has no mesh builder");
    return *quad;
}

std::size_t CSlider::TableIndex() const {
    // The designer keeps the range inside the table; a value outside it shows the nearest end of the table.
    const float truncated = std::trunc(m_ActualValue);
    const float last = static_cast<float>(m_SliderValues.size() - 1);
    if (!(truncated > 0)) return 0;
    if (truncated >= last) return m_SliderValues.size() - 1;
    return static_cast<std::size_t>(truncated);
}

void CSlider::PlaceDiscAndReport(const Vector3& handed) {
    const float min = m_MinMaxValues.x;
    const float max = m_MinMaxValues.y;
    if (CSprite* disc = m_SliderDisc.get()) {
        const Vector2 size = BarQuad().m_RenderedSize;
        const float w = size.x;
        const float h = size.y;
        const float r = Fraction(m_ActualValue - min, max - min);
        Vector3 p = handed;
        switch (m_Axis) {
        case enums::_DIRECTION::Horizontal:
            p.x = w * r - w / 2;
            if (!m_Snap) p.x = platform::Mathf::Clamp(p.x, -w / 2, w / 2);
            p.y = m_OriginalPosition.y;
            break;
        case enums::_DIRECTION::Vertical:
            p.y = h * r - h / 2;
            if (!m_Snap) p.y = platform::Mathf::Clamp(p.y, -h / 2, h / 2);
            p.x = m_OriginalPosition.x;
            break;
        default:
            break;
        }
        disc->transform().setLocalPosition(Vector3(p.x + m_DiscOffset.x, p.y + m_DiscOffset.y, -2));
    }

    if (CBaseBitmapFont* label = m_Label.get()) {
        const std::string text = m_SliderValues.empty() ? platform::FormatNumber(m_ActualValue, "N2")
                                                        : platform::FormatFloat(m_SliderValues[TableIndex()]);
        label->SetText(text, false);
    }

    if (m_ActualValue != m_PreviousValue) {
        m_PreviousValue = m_ActualValue;
        Util::ProcessMessages(m_OnValueChangeMessages, nullptr);
    }
}

void CSlider::ProcessUpdateMessages() {
    Util::ProcessMessages(m_OnValueChangeMessages, nullptr);
}

// --- touches and commands ---------------------------------------------------------------------------------------

void CSlider::ProcessGenericClicks(bool /*doubleClicked*/) {
    if (!m_SliderEnabled) return;
    CGame_Controller& controller = *CGame_Controller::m_Instance.get();
    // The shell also broadcasts in the frame after a touch ends, when the released slot's point has been zeroed:
    // only a held touch moves the value, or every release would set the value found at the world origin.
    if (!controller.Touch()) return;

    const Vector3 converted = controller.m_ConvertedPos.at(0);
    Vector3 p(converted.x * m_ClickPositionMultiplier, converted.y * m_ClickPositionMultiplier, converted.z);
    float offsetX = 0;
    if (platform::GameObject* offset = m_CameraClickOffset.get()) {
        const Vector3 o = offset->transform().position();
        offsetX = o.x;
        p.x += o.x;
        p.y += o.y;
    }
    UIQuadObject& quad = BarQuad();
    if (!quad.IsClickWithinArea(p, m_SliderPadding)) return;

    const float min = m_MinMaxValues.x;
    const float max = m_MinMaxValues.y;
    const float w = quad.m_RenderedSize.x;
    const float h = quad.m_RenderedSize.y;
    const Vector3 bar = m_SliderBar->transform().position();
    switch (m_Axis) {
    case enums::_DIRECTION::Horizontal: {
        // The touch and the bar's position are both in the UI camera's world, whose units are design pixels.
        const float t = converted.x + offsetX;
        const float c = Fraction(t - (bar.x - w / 2), w);
        m_ActualValue = min + (max - min) * c;
        break;
    }
    case enums::_DIRECTION::Vertical:
        m_ActualValue = min + Fraction(p.y + h / 2 - bar.y, h) * (max + 1 - min);
        break;
    default:
        break;
    }
    // A touch on the padding lies past the bar's ends, and the vertical axis counts one step past the maximum.
    if (m_WholeNumbers) m_ActualValue = std::trunc(m_ActualValue);
    m_ActualValue = InRange(m_ActualValue);

    PlaceDiscAndReport(p);
    UpdateDoubleClickVar("");
}

void CSlider::SetValue(float value) {
    m_ActualValue = InRange(std::trunc(value));
}

void CSlider::SetValue(const std::string& value) {
    SetValue(platform::ParseFloat(value));
    UpdateDoubleClickVar("");
    PlaceDiscAndReport(Vector3(0, 0, 0));
}

void CSlider::Show(const std::string& value) {
    const bool show = !IsOff(platform::ToLowerInvariant(value));
    // Read the list again at each turn: activating an object runs its enable handlers.
    for (std::size_t i = 0; i < m_SliderObjects.size(); ++i)
        m_SliderObjects[i]->SetActive(show);
}

void CSlider::Enable(const std::string& value) {
    const std::string lowered = platform::ToLowerInvariant(value);
    if (IsOff(lowered))
        m_SliderEnabled = false;
    else if (lowered == "1" || lowered == "true")
        m_SliderEnabled = true;
}

float CSlider::GetActualSliderValue() const {
    if (m_SliderValues.empty()) return m_ActualValue;
    return m_SliderValues[TableIndex()];
}

void CSlider::SetMaxValue(float value) {
    m_MinMaxValues.y = value;
    m_ActualValue = InRange(m_ActualValue);
}

} // namespace marlint::UI::Widgets

// --- registration ---------------------------------------------------------------------------------------------------

void RegisterSliderTypes(platform::TypeRegistry& reg) {
    using namespace marlint::UI::Widgets;
    reg.type<CSlider>("marlint.UI.Widgets.CSlider")
        .field("m_Axis", &CSlider::m_Axis)
        .field("m_PlayerPrefVar", &CSlider::m_PlayerPrefVar)
        .field("m_WholeNumbers", &CSlider::m_WholeNumbers)
        .field("m_Snap", &CSlider::m_Snap)
        .field("m_Visible", &CSlider::m_Visible)
        .field("m_SliderEnabled", &CSlider::m_SliderEnabled)
        .field("m_ActualValue", &CSlider::m_ActualValue)
        .field("m_ClickPositionMultiplier", &CSlider::m_ClickPositionMultiplier)
        .field("m_SliderPadding", &CSlider::m_SliderPadding)
        .field("m_MinMaxValues", &CSlider::m_MinMaxValues)
        .field("m_DiscOffset", &CSlider::m_DiscOffset)
        .field("m_SliderBar", &CSlider::m_SliderBar)
        .field("m_SliderDisc", &CSlider::m_SliderDisc)
        .field("m_Label", &CSlider::m_Label)
        .field("m_CameraClickOffset", &CSlider::m_CameraClickOffset)
        .field("m_SliderObjects", &CSlider::m_SliderObjects)
        .field("m_SliderValues", &CSlider::m_SliderValues)
        .field("m_OnValueChangeMessages", &CSlider::m_OnValueChangeMessages)
        .field("m_OriginalPosition", &CSlider::m_OriginalPosition)
        .field("m_InitialiseCounter", &CSlider::m_InitialiseCounter)
        .field("m_PreviousValue", &CSlider::m_PreviousValue)
        .method<&CSlider::ProcessGenericClicks>("ProcessGenericClicks")
        .method<static_cast<void (CSlider::*)(const std::string&)>(&CSlider::SetValue)>("SetValue")
        .method<static_cast<void (CSlider::*)(float)>(&CSlider::SetValue)>("SetValue")
        .method<&CSlider::Show>("Show")
        .method<&CSlider::Enable>("Enable")
        .method<&CSlider::UpdateDoubleClickVar>("UpdateDoubleClickVar")
        .method<&CSlider::ForceLoad>("ForceLoad")
        .method<&CSlider::GetActualSliderValue>("GetActualSliderValue")
        .method<&CSlider::SetMaxValue>("SetMaxValue")
        .method<&CSlider::ProcessUpdateMessages>("ProcessUpdateMessages");
}
