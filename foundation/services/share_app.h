#pragma once
// NativeShare.CShareApp: what the game offers to share: a subject, a message and a link per device, built from the
// product settings, and a screenshot of the screen written to the persistent-data folder.

#include "foundation/util/enums.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"
#include "platform/routine.h"

#include <memory>
#include <string>
#include <vector>

class Game;
namespace platform {
class JavaClass;
}

namespace NativeShare {

/// The link shared on one kind of device.
struct CDeviceShareData {
    enums::_DeviceType m_DeviceType = enums::_DeviceType::Android;
    std::string link;
};

class CShareApp : public platform::Behaviour {
public:
    /// The shell whose product settings name the app.
    platform::Ref<Game> m_GameComp;
    std::string m_DefaultSubject;
    std::string m_DefaultMessage;
    std::string m_DefaultLink;
    /// The link per kind of device.
    std::vector<CDeviceShareData> m_LocaleShareData;
    /// Where the screenshot is written: the persistent-data folder's "screenshot.png".
    std::string m_ScreenShotPath;
    /// The native share plugin's adapter class, looked up through the Java bridge (none when the bridge has none).
    std::shared_ptr<platform::JavaClass> m_SharingJavaClass;

    /// Sets the screenshot path and looks the share adapter up.
    void OnEnable() override;

    /// Builds the subject, message and default link from the product settings, and each Android and iOS record's
    /// store page. An Apple store id of 8 or fewer characters is logged and replaced by "00000000".
    void BuildAppStoreURL();
    /// Captures the screen at the end of this frame when the text is "image" (any case), then waits 0.5 s.
    void Share(const std::string& type);

private:
    platform::Routine ShareRoutine(bool takeScreenshot);
};

} // namespace NativeShare

/// Registers "NativeShare.CShareApp" and its record "NativeShare.CDeviceShareData".
void RegisterShareAppTypes(platform::TypeRegistry& registry);
