#include "game/table/kit_controls.h"

#include "game/table/pinball_kit.h"
#include "platform/time.h"
#include "presentation/graphics/sprite.h"

#include <algorithm>
#include <cstddef>

// --- CPowerButton --------------------------------------------------------------------------------------------------

void CPowerButton::OnEnable() {
    m_OffsetId = 0;
    m_IsPressing = false;
}

void CPowerButton::StartPressing() {
    m_PressedThisFrame = true;
    if (m_IsPressing) return;
    ShowImage(0);
    m_OffsetId = 0;
    m_InternalTimer = 0;
    m_IsPressing = true;
}

void CPowerButton::FixedUpdate() {
    if (!m_IsPressing) return;
    m_InternalTimer = std::clamp(m_InternalTimer + platform::Time::deltaTime() * m_PressTimerSpeed, 0.0f, 100.0f);
    if (m_InternalTimer <= 16) {
        m_OffsetId = 0;
        return;
    }
    int band = 5;
    if (m_InternalTimer < 32)
        band = 1;
    else if (m_InternalTimer < 48)
        band = 2;
    else if (m_InternalTimer < 64)
        band = 3;
    else if (m_InternalTimer <= 80)
        band = 4;
    if (m_OffsetId == band - 1) {
        ShowImage(band);
        ++m_OffsetId;
    }
}

void CPowerButton::LateUpdate() {
    // A release is the first frame in which nothing held the spring after a charge began: it launches and runs the
    // release list once; frames at rest after it do nothing.
    const bool held = m_PressedThisFrame;
    m_PressedThisFrame = false;
    if (!m_IsPressing || held) return;
    CPinballKit::Instance->ShootBall(m_InternalTimer);
    m_OffsetId = 0;
    m_InternalTimer = 0;
    m_IsPressing = false;
    ShowImage(0);
    Util::ProcessMessages(m_OnReleaseMessages, nullptr);
}

void CPowerButton::ShowImage(int index) {
    // A list shorter than the six charge images, or no arrow, leaves the arrow as it is; the charge goes on.
    if (!m_ArrowLozenge || index < 0 || static_cast<std::size_t>(index) >= m_ResourceFiles.size()) return;
    m_ArrowLozenge->UpdateResource(m_ResourceFiles[static_cast<std::size_t>(index)]);
}

// --- CPoolItemChecker ----------------------------------------------------------------------------------------------

void CPoolItemChecker::OnEnable() {
    m_ObjectCount = static_cast<int>(m_Objects.size());
    for (const platform::Ref<platform::GameObject>& object : m_Objects)
        if (object) object->SetActive(true);
}

void CPoolItemChecker::FixedUpdate() {
    m_AllHidden = true;
    // The count is the list's length when enabled; a list that shrank since then is read only as far as it goes.
    const std::size_t count = std::min(static_cast<std::size_t>(std::max(m_ObjectCount, 0)), m_Objects.size());
    for (std::size_t i = 0; i < count; ++i) {
        if (m_Objects[i] && m_Objects[i]->activeInHierarchy()) {
            m_AllHidden = false;
            break;
        }
    }
    if (m_AllHidden) gameObject().SetActive(false);
}

// --- registration ---------------------------------------------------------------------------------------------------

void RegisterKitControlTypes(platform::TypeRegistry& reg) {
    reg.type<CPowerButton>("CPowerButton")
        .field("m_IsEnabled", &CPowerButton::m_IsEnabled)
        .field("m_IsPressing", &CPowerButton::m_IsPressing)
        .field("m_ArrowLozenge", &CPowerButton::m_ArrowLozenge)
        .field("m_AnimOnObject", &CPowerButton::m_AnimOnObject)
        .field("m_PressTimerSpeed", &CPowerButton::m_PressTimerSpeed)
        .field("m_ResourceFiles", &CPowerButton::m_ResourceFiles)
        .field("m_OnReleaseMessages", &CPowerButton::m_OnReleaseMessages)
        .field("m_OffsetId", &CPowerButton::m_OffsetId)
        .field("m_InternalTimer", &CPowerButton::m_InternalTimer)
        .method<&CPowerButton::StartPressing>("StartPressing");
    reg.type<CFlipperButton>("CFlipperButton")
        .field("m_IsEnabled", &CFlipperButton::m_IsEnabled)
        .field("m_AnimOnObject", &CFlipperButton::m_AnimOnObject);
    reg.type<CPoolItemChecker>("CPoolItemChecker")
        .field("m_Objects", &CPoolItemChecker::m_Objects)
        .field("m_AllHidden", &CPoolItemChecker::m_AllHidden)
        .field("m_ObjectCount", &CPoolItemChecker::m_ObjectCount);
}
