#pragma once
// CPreBuildProcess: the editor's build settings component. In the game only Show and Hide do anything.

#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"

#include <string>
#include <vector>

class CPreBuildProcess : public platform::Behaviour {
public:
    // Build data; nothing reads it in the game.
    std::string m_ActualProductName;
    std::string m_BundleIdentifier;
    std::string m_BundleVersion;
    bool m_PreClearFolder = true;
    bool m_BuildAsBundle = true;
    bool m_AutoRun = true;
    bool m_BuildAssetBundles = true;
    bool m_BuildAndroid = true;
    bool m_BuildIos = false;
    std::string m_BuildFolder;
    std::string m_Filename;
    /// The objects Show activates and Hide deactivates.
    std::vector<platform::Ref<platform::GameObject>> m_EnableOnPreBuild;

    /// Activates every listed object that exists.
    void Show();
    /// Deactivates every listed object that exists.
    void Hide();
};

/// "CPreBuildProcess".
void RegisterPreBuildProcessTypes(platform::TypeRegistry& registry);
