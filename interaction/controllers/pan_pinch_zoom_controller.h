#pragma once
// CPanPinchZoomController: pans a list of objects by an offset, each at its own speed, within fixed limits.
//
// Units: positions and offsets are world units.

#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"
#include "platform/world.h"

#include <string>
#include <vector>

namespace marlint::UI::Widgets {
class CSwiper;
}

class CPanPinchZoomController : public platform::Behaviour {
public:
    /// One object moved by the pan.
    class CObjectsToMove {
    public:
        platform::Ref<platform::GameObject> m_Object;
        /// Times the offset.
        float m_Speed = 1;
        /// World position the offset is added to.
        platform::Vector3 m_StartPosition{0, 0, 0};
    };

    /// The limits every moved object is kept within, world units.
    static constexpr float kMinX = -9280, kMaxX = -640;
    static constexpr float kMinY = -9280, kMaxY = -400;

    static inline platform::WorldStatic<platform::Ref<CPanPinchZoomController>> m_Instance;
    /// The registered controller, or nullptr.
    static CPanPinchZoomController* Instance() { return m_Instance.get().get(); }

    /// Designer data; not read.
    platform::Ref<marlint::UI::Widgets::CSwiper> m_Swiper;
    bool m_AllowMovement = false;
    std::vector<CObjectsToMove> m_ObjectsToMove;
    /// Entries of m_ObjectsToMove when the controller started.
    int m_ObjectCount = 0;
    /// Working entry; not read.
    CObjectsToMove m_TempObject;

    /// Registers the instance (no duplicate test) and counts the entries.
    void Start() override;

    /// When movement is allowed: each entry's start position becomes its object's world position.
    void SetOriginalObjectPositions();
    /// When `force` or movement is allowed: each object goes to its start x and y plus offset × its speed, within the
    /// limits, at its start z.
    void UpdateObjectPositions(platform::Vector2 offset, bool force);
    /// Each object moves from where it is by offset × its speed, within the limits.
    void UpdateFromInspectorObjectPosition(platform::Vector2 offset);
    /// "0" forbids movement, "1" allows it (any letter case); other texts change nothing.
    void AllowMovement(const std::string& text);
};

/// Registers "CPanPinchZoomController" and its record "CPanPinchZoomController.CObjectsToMove".
void RegisterPanPinchZoomControllerTypes(platform::TypeRegistry& registry);
