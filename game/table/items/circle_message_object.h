#pragma once
// CCircleMessageObject: the circular trigger child that senses balls for its parent item (lights and holes). A ball
// that enters or stays inside fires the trigger once (messages, sound, effects, the parent light's scoring) and not
// again until it has fired another trigger; a ball that stays inside a hole's trigger is handed to the hole's catch
// test on every physics step.

#include "foundation/messages/message_data.h"
#include "game/table/items/base_item.h"
#include "platform/math.h"
#include "platform/reflection.h"

#include <vector>

class CCircleMessageObject : public CBaseItem {
public:
    // --- fields, in declaration order (after the item's) -----------------------------------------------------------
    /// The item this trigger senses for; it gives the trigger its score.
    platform::Ref<CBaseItem> m_ParentBaseItem;
    platform::Color m_Colour{1, 1, 1, 1};
    /// Designer radius (editor data).
    float m_Radius = 50;
    /// Run when a ball fires the trigger.
    std::vector<ComponentMessenger::MessageData> m_OnTriggerMessages;

    void Log(const std::string& text) override;
    /// False: the trigger's score is its parent's.
    bool HasPointsVariable() override;
    /// m_Radius 0.6, then UpdateComponentData.
    void SetDefaultValues() override;
    /// Nothing.
    void UpdateComponentData() override;

    void OnTriggerEnter2D(platform::Collider2D& other) override;
    /// As entering; then, for a parent of type Hole, the parent's CollidedObject with the collider.
    void OnTriggerStay2D(platform::Collider2D& other) override;

private:
    /// Fires the trigger for the ball of `other`, when it has one whose collision messages are enabled and whose
    /// last fired trigger is not this one.
    void FireForBall(platform::Collider2D& other);
};

/// Registers "CCircleMessageObject".
void RegisterCircleMessageObjectTypes(platform::TypeRegistry& registry);
