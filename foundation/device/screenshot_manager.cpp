/*
 * Describes the screenshot settings and their nested per-device record to the type registry,
 * pairing a string name with each member pointer. The record is registered first, then the
 * component, whose m_DeviceData field is a vector of that record. The names are plain strings, so
 * renaming a member in the class does not change its registered name.
 */
#include "foundation/device/screenshot_manager.h"

void RegisterScreenShotManagerTypes(platform::TypeRegistry& reg) {
    using DeviceData = ScreenShotManager::DeviceData;
    reg.record<DeviceData>("ScreenShotManager.DeviceData")
        .field("m_Type", &DeviceData::m_Type)
        .field("m_Directory", &DeviceData::m_Directory)
        .field("m_HorizontalCaptureIndex", &DeviceData::m_HorizontalCaptureIndex)
        .field("m_VerticalCaptureIndex", &DeviceData::m_VerticalCaptureIndex);
    // Every data member of the class is listed; one added later is reachable by name only if it is
    // added here too.
    reg.type<ScreenShotManager>("ScreenShotManager")
        .field("m_Orientation", &ScreenShotManager::m_Orientation)
        .field("m_DefaultFolder", &ScreenShotManager::m_DefaultFolder)
        .field("m_Filename", &ScreenShotManager::m_Filename)
        .field("m_SingleImageCapture", &ScreenShotManager::m_SingleImageCapture)
        .field("m_ShowDateTime", &ScreenShotManager::m_ShowDateTime)
        .field("m_ShowSize", &ScreenShotManager::m_ShowSize)
        .field("m_ShowDeviceName", &ScreenShotManager::m_ShowDeviceName)
        .field("m_PauseOnScreenGrab", &ScreenShotManager::m_PauseOnScreenGrab)
        .field("m_PauseTimer", &ScreenShotManager::m_PauseTimer)
        .field("m_DeviceData", &ScreenShotManager::m_DeviceData)
        .field("m_TotalScreenshotsNeeded", &ScreenShotManager::m_TotalScreenshotsNeeded)
        .field("m_ScreenShotsSaved", &ScreenShotManager::m_ScreenShotsSaved)
        .field("m_AllowNext", &ScreenShotManager::m_AllowNext)
        .field("m_ResetTimer", &ScreenShotManager::m_ResetTimer)
        .field("m_ViewSizeList", &ScreenShotManager::m_ViewSizeList);
}
