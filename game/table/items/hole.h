#pragma once
// CHole: catches a ball that stays inside its trigger child slower than the hole's minimum speed: the ball stops and
// is marked for removal, the hole scores it and counts it on every ball pit of the table.

#include "foundation/messages/message_data.h"
#include "game/table/items/base_item.h"
#include "platform/reflection.h"

#include <vector>

class CHole : public CBaseItem {
public:
    /// A ball is caught only below this speed, world units per second.
    float m_MinBallVelocity = 25;
    std::vector<ComponentMessenger::MessageData> m_OnTriggerMessages;

    void Log(const std::string& text) override;
    /// True.
    bool HasPointsVariable() override;
    /// The value label shows "-" for a negative score, else the score; then the base.
    void Initialise() override;
    /// UpdateComponentData (which does nothing).
    void SetDefaultValues() override;
    /// Nothing.
    void UpdateComponentData() override;
    /// The catch test for a collider inside the trigger child, on every physics step it stays there. A ball that
    /// already carries the removal mark (caught by this or another hole, or by a pit, and not yet removed) is left
    /// alone, so that each ball is scored and counted once.
    void CollidedObject(platform::Collider2D* collider) override;
};

/// Registers "CHole".
void RegisterHoleTypes(platform::TypeRegistry& registry);
