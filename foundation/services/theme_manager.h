#pragma once
// CThemeManager: named colour themes. A theme shows its own objects, gives a camera its background colour and tints
// graphics; the selected theme's name is kept under a preference key and applied again once the preference registry
// has loaded.

#include "foundation/core/singleton.h"
#include "foundation/messages/message_data.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "platform/reflection.h"
#include "platform/routine.h"

#include <string>
#include <vector>

namespace platform {
class Camera;
}
namespace marlint {
class CBaseGraphic;
}

class CThemeManager : public CSingleton<CThemeManager> {
public:
    /// The camera a theme colours.
    struct CCameraColour {
        platform::Ref<platform::Camera> m_Camera;
        platform::Color m_BackgroundColour{0.5f, 0.5f, 0.5f, 1};
    };

    /// A colour given to graphics (its alpha is not used).
    struct CColour {
        platform::Color m_Colour{1, 1, 1, 1};
        std::vector<platform::Ref<marlint::CBaseGraphic>> m_Graphics;
    };

    struct CTheme {
        std::string m_Name;
        CCameraColour m_CameraBackgroundColor;
        /// Shown while the theme is selected, hidden otherwise.
        std::vector<platform::Ref<platform::GameObject>> m_VisibleObjects;
        std::vector<CColour> m_ColourItems;
    };

    std::vector<CTheme> m_Themes;
    /// Run after the stored theme has been applied at enable.
    std::vector<ComponentMessenger::MessageData> m_OnInitialLoadMessages;
    /// Preference key of the selected theme's name.
    std::string m_Stashel = "themeId";
    /// Index into m_Themes.
    int m_SelectedTheme = 0;

    /// Waits for the preference registry to load, then applies the stored theme.
    void OnEnable() override;

    /// Selects the first theme whose name contains `name` (ignoring case), stores its name and shows it; without a
    /// match nothing changes.
    void SetTheme(const std::string& name);
    /// Deactivates the visible objects of every theme.
    void HideAllThemes();
    /// Shows the selected theme: its objects, its camera colour and its graphics' colours. The text is not used.
    void ShowTheme(const std::string& unused);

private:
    platform::Routine ApplyStoredTheme();
};

/// Registers "CThemeManager" with its records "CThemeManager.CTheme", "CThemeManager.CCameraColour" and
/// "CThemeManager.CColour".
void RegisterThemeManagerTypes(platform::TypeRegistry& registry);
