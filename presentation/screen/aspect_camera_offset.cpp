/*
 * Shifts listed objects sideways to follow the difference between computed and designed width, for
 * a limited number of fixed steps after each enable. The shell is read again on each step, so a
 * width that changes during those steps is picked up.
 */
#include "presentation/screen/aspect_camera_offset.h"

#include "foundation/app/game.h"

#include <algorithm>

void CAspectCameraOffset::OnEnable() {
    m_ObjectCount = static_cast<int>(m_Objects.size());
    m_RenderCounter = 0;
}

void CAspectCameraOffset::FixedUpdate() {
    if (m_RenderCounter >= kSteps) return;
    // Counted before the shell is looked up, so steps without a shell are used up too.
    ++m_RenderCounter;
    const Game* shell = Game::Instance();
    if (!shell) return;
    const CUIData& ui = shell->m_UIData;
    // Widths of 1200 computed and 1000 designed give 600 - 500 = 100; a computed 800 gives -100, a
    // move left.
    m_TempVector =
        platform::Vector3(ui.m_CalcPixelWidth * 0.5f - static_cast<float>(ui.m_DesignedScreenWidth) * 0.5f, 0, 0);
    // A negative count becomes 0 before the unsigned cast, and a list shortened since the enable
    // limits the loop.
    const std::size_t count = std::min(static_cast<std::size_t>(std::max(m_ObjectCount, 0)), m_Objects.size());
    for (std::size_t i = 0; i < count; ++i)
        if (platform::GameObject* object = m_Objects[i].get()) object->transform().setLocalPosition(m_TempVector);
}

void RegisterAspectCameraOffsetTypes(platform::TypeRegistry& reg) {
    using T = CAspectCameraOffset;
    reg.type<T>("CAspectCameraOffset")
        .field("m_Objects", &T::m_Objects)
        .field("m_ObjectCount", &T::m_ObjectCount)
        .field("m_RenderCounter", &T::m_RenderCounter)
        .field("m_TempVector", &T::m_TempVector);
}
