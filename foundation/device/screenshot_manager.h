#pragma once
// ScreenShotManager: the designer settings of a screenshot tool: where captures go, how they are named, and which
// capture sizes each kind of device needs. No run-time code reads them; the application shell and its screen
// record refer to it.

#include "foundation/util/enums.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/reflection.h"

#include <string>
#include <vector>

class ScreenShotManager : public platform::Behaviour {
public:
    /// The capture sizes of one kind of device.
    struct DeviceData {
        enums::_DeviceType m_Type = enums::_DeviceType::None;
        std::string m_Directory;
        std::vector<std::string> m_HorizontalCaptureIndex;
        std::vector<std::string> m_VerticalCaptureIndex;
    };

    enums::_DIRECTION m_Orientation = enums::_DIRECTION::Vertical;
    std::string m_DefaultFolder = "c:/screenshots";
    std::string m_Filename = "screenshot";
    bool m_SingleImageCapture = false;
    bool m_ShowDateTime = true;
    bool m_ShowSize = true;
    bool m_ShowDeviceName = true;
    bool m_PauseOnScreenGrab = true;
    /// Milliseconds.
    int m_PauseTimer = 2000;
    std::vector<DeviceData> m_DeviceData;
    int m_TotalScreenshotsNeeded = 0;
    int m_ScreenShotsSaved = 0;
    bool m_AllowNext = true;
    /// Milliseconds.
    int m_ResetTimer = 0;
    /// Capture sizes, pixels.
    std::vector<platform::Vector2> m_ViewSizeList;

    enums::_DIRECTION Orientation() const { return m_Orientation; }
    const std::string& DefaultFolder() const { return m_DefaultFolder; }
    const std::string& Filename() const { return m_Filename; }
    bool SingleImageCapture() const { return m_SingleImageCapture; }
    bool ShowDateTime() const { return m_ShowDateTime; }
    bool ShowSize() const { return m_ShowSize; }
    bool ShowDeviceName() const { return m_ShowDeviceName; }
    bool PauseOnScreenGrab() const { return m_PauseOnScreenGrab; }
    int PauseTimer() const { return m_PauseTimer; }
    const std::vector<DeviceData>& DeviceDataList() const { return m_DeviceData; }
    int TotalScreenshotsNeeded() const { return m_TotalScreenshotsNeeded; }
    int ScreenShotsSaved() const { return m_ScreenShotsSaved; }
    bool AllowNext() const { return m_AllowNext; }
    int ResetTimer() const { return m_ResetTimer; }
    const std::vector<platform::Vector2>& ViewSizeList() const { return m_ViewSizeList; }
};

/// Registers "ScreenShotManager" and its record "ScreenShotManager.DeviceData".
void RegisterScreenShotManagerTypes(platform::TypeRegistry& registry);
