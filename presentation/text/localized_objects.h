#pragma once
// CLocalizedObjects: among groups of scene objects, shows the group made for the current language and hides the
// others; a language change (CLocalization.SetLanguageCode) refreshes it.
//
// A group lists comma-separated language codes, or a text containing "default" for the group shown when no other
// fits. After a refresh every label is regenerated (CFontManager.RefreshGameObjects), so that they show the new
// language.

#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"

#include <string>
#include <vector>

class CLocalizedObjects : public platform::Behaviour {
public:
    /// A group of objects for some languages.
    class CLocaleGroup {
    public:
        /// Comma-separated language codes ("en_UK,en_US"), or a text containing "default".
        std::string m_ISOCode;
        std::vector<platform::Ref<platform::GameObject>> m_Objects;
    };

    bool m_IsEnabled = true;
    std::vector<CLocaleGroup> m_Groups;
    /// Run-time: the first refresh after the table loaded has run.
    bool m_IsInitialised = false;

    /// Once the localisation table is loaded: refreshes and marks itself initialised. Needs the localisation
    /// component (throws platform::MissingReference without it).
    void FixedUpdate() override;

    /// While enabled: shows the group of the current language code (the first with an item containing the code,
    /// without case, else the first with an item containing "default") after hiding every group, then regenerates
    /// every label. Without a group only the labels are regenerated.
    void CheckAndUpdateLocalizedObjects();
    /// Deactivates the objects of every group.
    void HideAllLocalizedObjects();
    /// Activates the group's objects.
    void ShowGroup(const CLocaleGroup& group);
    /// Message target: deactivates the objects of the first group whose code text is empty or contains "default".
    void HideDefaultGroup();
};

/// "CLocalizedObjects" and "CLocalizedObjects.CLocaleGroup".
void RegisterLocalizedObjectsTypes(platform::TypeRegistry& registry);
