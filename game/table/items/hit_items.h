#pragma once
// The items that score on a contact of the ball's body with their own collider (pins, circle bumpers, on-hit message
// items), and the teleport.

#include "foundation/messages/message_data.h"
#include "game/table/items/base_item.h"
#include "platform/math.h"
#include "platform/reflection.h"

#include <vector>

namespace marlint {
class CVectorShapes;
namespace UI {
class CSprite;
}
} // namespace marlint

/// A pin: plays its sound and effects on every contact; scores and runs its messages only with a score above 0.
class CPin : public CBaseItem {
public:
    /// No code reads it.
    bool m_Active = true;
    /// Designer radius; the collider's radius is m_Radius * m_Rescale * kDesignPixelsPerWorldUnit.
    float m_Radius = 50;
    std::vector<ComponentMessenger::MessageData> m_OnHitMessages;

    void Log(const std::string& text) override;
    /// True for a score above 0.
    bool HasPointsVariable() override;
    /// The base only when the collider is set.
    void Initialise() override;
    /// m_Radius 0.15, then UpdateComponentData.
    void SetDefaultValues() override;
    /// The circle collider's radius becomes m_Radius * m_Rescale * kDesignPixelsPerWorldUnit.
    void UpdateComponentData() override;

    void OnCollisionEnter2D(platform::Collision2D& collision) override;
};

/// A round bumper: scores, runs its messages, plays its sound and effects on every contact.
class CCircleBumper : public CBaseItem {
public:
    /// Designer radius; the collider's radius is m_Radius * m_Rescale * kDesignPixelsPerWorldUnit.
    float m_Radius = 50;
    platform::Color m_Colour{1, 1, 1, 1};
    /// The drawn disc; optional.
    platform::Ref<marlint::CVectorShapes> m_VectorShapeComp;
    /// A sprite over the disc; optional.
    platform::Ref<marlint::UI::CSprite> m_Overlay;
    std::vector<ComponentMessenger::MessageData> m_OnHitMessages;

    void Log(const std::string& text) override;
    /// True.
    bool HasPointsVariable() override;
    /// m_Radius 0.6, then UpdateComponentData.
    void SetDefaultValues() override;
    /// Collider radius r = m_Radius * m_Rescale * kDesignPixelsPerWorldUnit; the shape takes m_Colour and the diameters
    /// (2r, 2r); the overlay's size additions become 2r * 0.92 and it is regenerated.
    void UpdateComponentData() override;

    void OnCollisionEnter2D(platform::Collision2D& collision) override;
};

/// An item that scores and runs its messages on every contact.
class COnHitMessageItem : public CBaseItem {
public:
    std::vector<ComponentMessenger::MessageData> m_OnTriggerMessages;

    void Log(const std::string& text) override;
    /// False.
    bool HasPointsVariable() override;
    /// UpdateComponentData (which does nothing).
    void SetDefaultValues() override;

    void OnCollisionEnter2D(platform::Collision2D& collision) override;
};

/// A teleport: no behaviour beyond the item's.
class CTeleport : public CBaseItem {
public:
    void Log(const std::string& text) override;
    /// True for a score above 0.
    bool HasPointsVariable() override;
    /// The base only when the collider is set.
    void Initialise() override;
};

/// Registers "CPin", "CCircleBumper", "COnHitMessageItem" and "CTeleport".
void RegisterHitItemTypes(platform::TypeRegistry& registry);
