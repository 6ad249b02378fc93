#pragma once
// CTutorialManager: opens tutorial pages, dialogs of the dialog manager, after a delay, and refills the view
// counters of its pages.

#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"

#include <string>
#include <vector>

namespace marlint::UI::Modifiers {
class CObjectEnableCounter;
}

class CTutorialManager : public platform::Behaviour {
public:
    /// The pages' view counters.
    std::vector<platform::Ref<marlint::UI::Modifiers::CObjectEnableCounter>> m_TutorialPages;
    /// Seconds left before the next page is asked for.
    float m_InternalTimer = 0;
    /// The dialog name of the next page.
    std::string m_NextPage;

    /// Asks the dialog manager for the next page once the delay has passed.
    void FixedUpdate() override;

    /// Message target: "page|delay" asks the dialog manager for `page` after `delay` seconds; without a delay, or
    /// with one of 0 or less, at once.
    void ShowPage(const std::string& arguments);
    /// Message target: every page counter is refilled to its limit.
    void ClearAllStashel();

private:
    /// The dialog manager's ShowDialog with the next page; logged when there is no manager.
    void RequestNextPage();
};

/// Registers CTutorialManager.
void RegisterTutorialTypes(platform::TypeRegistry& registry);
