/*
 * Moves a list of objects together, each scaled by its own speed and kept inside fixed x and y
 * limits. There are two ways to move: UpdateObjectPositions places objects relative to recorded
 * start positions, while UpdateFromInspectorObjectPosition shifts them from where they are now.
 * For the first, SetOriginalObjectPositions should run at the start of a gesture, while movement
 * is allowed, or the offset is added to older start positions.
 */
#include "interaction/controllers/pan_pinch_zoom_controller.h"

#include "interaction/lists/swiper.h"
#include "platform/culture.h"

namespace {

// Limits x and y only and passes z through. Both ranges are wholly negative, so an x of 0 ends at
// -640.
platform::Vector3 Limited(platform::Vector3 p) {
    p.x = platform::Mathf::Clamp(p.x, CPanPinchZoomController::kMinX, CPanPinchZoomController::kMaxX);
    p.y = platform::Mathf::Clamp(p.y, CPanPinchZoomController::kMinY, CPanPinchZoomController::kMaxY);
    return p;
}

} // namespace

// A controller that starts later replaces the earlier one as the instance.
void CPanPinchZoomController::Start() {
    m_Instance = platform::Ref<CPanPinchZoomController>(this);
    m_ObjectCount = static_cast<int>(m_ObjectsToMove.size());
}

void CPanPinchZoomController::SetOriginalObjectPositions() {
    if (!m_AllowMovement) return;
    for (CObjectsToMove& entry : m_ObjectsToMove)
        if (const platform::GameObject* object = entry.m_Object.get())
            entry.m_StartPosition = object->transform().position();
}

void CPanPinchZoomController::UpdateObjectPositions(platform::Vector2 offset, bool force) {
    if (!force && !m_AllowMovement) return;
    for (const CObjectsToMove& entry : m_ObjectsToMove) {
        platform::GameObject* object = entry.m_Object.get();
        if (!object) continue;
        const platform::Vector3& start = entry.m_StartPosition;
        // Computed from the start position each time, so repeating an offset does not add up:
        // start x -5000, speed 2 and offset 100 give -4800 on every call.
        platform::Vector3 p =
            Limited(platform::Vector3(start.x + offset.x * entry.m_Speed, start.y + offset.y * entry.m_Speed, 0));
        p.z = start.z;
        object->transform().setPosition(p);
    }
}

// Each call adds to the last result, and whatever the limits cut off is lost. It does not consult
// m_AllowMovement.
void CPanPinchZoomController::UpdateFromInspectorObjectPosition(platform::Vector2 offset) {
    for (const CObjectsToMove& entry : m_ObjectsToMove) {
        platform::GameObject* object = entry.m_Object.get();
        if (!object) continue;
        const platform::Vector3 p = object->transform().position();
        object->transform().setPosition(
            Limited(platform::Vector3(p.x + offset.x * entry.m_Speed, p.y + offset.y * entry.m_Speed, p.z)));
    }
}

void CPanPinchZoomController::AllowMovement(const std::string& text) {
    const std::string lower = platform::ToLowerInvariant(text);
    if (lower == "0")
        m_AllowMovement = false;
    else if (lower == "1")
        m_AllowMovement = true;
}

void RegisterPanPinchZoomControllerTypes(platform::TypeRegistry& reg) {
    using T = CPanPinchZoomController;
    using Entry = T::CObjectsToMove;
    reg.record<Entry>("CPanPinchZoomController.CObjectsToMove")
        .field("m_Object", &Entry::m_Object)
        .field("m_Speed", &Entry::m_Speed)
        .field("m_StartPosition", &Entry::m_StartPosition);
    reg.type<T>("CPanPinchZoomController")
        .field("m_Swiper", &T::m_Swiper)
        .field("m_AllowMovement", &T::m_AllowMovement)
        .field("m_ObjectsToMove", &T::m_ObjectsToMove)
        .field("m_ObjectCount", &T::m_ObjectCount)
        .field("m_TempObject", &T::m_TempObject)
        .method<&T::SetOriginalObjectPositions>("SetOriginalObjectPositions")
        .method<&T::UpdateFromInspectorObjectPosition>("UpdateFromInspectorObjectPosition")
        .method<&T::AllowMovement>("AllowMovement");
}
