#pragma once
// Game: the application shell. It holds the application's global settings and does the work that belongs to no
// screen: the frame rate, fitting the 2D cameras to the screen, turning the touch slots into world points and
// broadcasting "ProcessGenericClicks" to its click receivers, the click and drag timers, the time with focus, the
// flags through which other threads hand work to the main thread, and the frame-time label and log panel.

#include "foundation/logging/logging.h"
#include "foundation/messages/message_data.h"
#include "platform/curve.h"
#include "platform/gui.h"
#include "platform/math.h"
#include "platform/world.h"

#include <boost/describe/enum.hpp>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class Camera;
}
namespace marlint::UI {
class CSprite;
class CBaseBitmapFont;
} // namespace marlint::UI
namespace Advertising {
class CAdMediationServer;
}
class CAnchorManager;
class CGame_Controller;
class CGraphicInfo;
class CMetaData;
class ScreenShotManager;

/// The device whose layout is previewed; Game._Device in scenes and code.
enum class GameDevice { Android = 0, Apple = 1 };
BOOST_DESCRIBE_ENUM(GameDevice, Android, Apple)

/// The screen design record, designer-set on the shell (Game.m_UIData). The computed fields are written by the
/// camera fitting and read by the layout components.
struct CUIData {
    /// How the main 2D camera is fitted to the screen.
    enum class _ScaleType { ScaleToFitWidth = 0, ScaleToFitHeight = 1, ManualOverride = 2 };
    BOOST_DESCRIBE_NESTED_ENUM(_ScaleType, ScaleToFitWidth, ScaleToFitHeight, ManualOverride)

    GameDevice m_TestDevice = GameDevice::Android;
    _ScaleType m_ScaleType = _ScaleType::ScaleToFitWidth;
    /// The design resolution, pixels.
    int m_DesignedScreenWidth = 0;
    int m_DesignedScreenHeight = 0;
    /// Computed: world units per screen pixel of the main 2D camera (designer-set for ManualOverride).
    float m_CalculatedApect = 0;
    /// Correction factor, evaluated at the design-to-pixel ratio.
    platform::AnimationCurve m_AspectModifier;
    /// Computed: the main 2D camera's size in pixels (the design size with ManualOverride).
    float m_PixelWidth = 0;
    float m_PixelHeight = 0;
    /// Computed: the screen's size in world units.
    float m_CalcPixelWidth = 0;
    float m_CalcPixelHeight = 0;
    /// Computed from the main 2D camera, or designer-set for ManualOverride; world units.
    float m_OrthographicSize = 0;
    float m_OrthoSizeScale = 1;
    /// Degrees.
    float m_3DDesiredFOV = 45;
    /// The frame-rate rule: 60 when set, else 30 when m_Set30FPS, else no cap.
    bool m_Set60FPS = true;
    bool m_Set30FPS = true;
    /// Draw the frame-time label.
    bool m_ShowFPS = true;
    /// Keep running without focus.
    bool m_RunInBackground = true;
    bool m_ShowIOSBannerInEditor = true;
    /// Pixels.
    platform::Vector2 m_WindowScreenSize{-1, -1};
    platform::Ref<ScreenShotManager> m_ScreenShotManager;
};

/// One entry of the shell's 2D camera list; entry 0 is the main 2D camera, used for every touch conversion.
struct CCameraScale {
    /// An orthographic 2D camera.
    platform::Ref<platform::Camera> m_Camera;
    float m_Scale = 1;
    /// Cameras after the first take the main camera's size times m_Scale.
    bool m_ScaleCameraUI = true;
};

class Game : public platform::Behaviour {
public:
    using _Device = GameDevice;

    /// Logging switches (designer-set).
    struct CLoggingData {
        /// Master switch.
        bool m_Enabled = true;
        /// Keep lines for the on-screen panel and draw it.
        bool m_OnScreen = true;
        /// Panel text colour; also the frame-time label's.
        platform::Color m_Colour{1, 1, 1, 1};
        int m_EditorFontSize = 10;
        /// Panel font size and row height, in pixels.
        int m_GenericFontSize = 16;
        /// Gap between panel rows, in pixels.
        int m_VerticalPadding = 5;
        /// Category mask: bit n allows category n. Nothing is logged until a scene sets bits.
        Logging::_LogType m_LogTypes = static_cast<Logging::_LogType>(0);
    };

    /// The click and drag policy. The sprites and buttons set the clicked sprite, the start point and the dragged
    /// object and read the timers; the shell runs the timers.
    struct CClickSetings {
        /// Layer mask of the 3D click list.
        int m_3DClickLayer = 0;
        bool m_SameClickObject = false;
        bool m_EnableLayerPickingCollision = true;
        platform::Ref<marlint::UI::CSprite> m_OnClickedSprite;
        platform::Ref<marlint::UI::CSprite> m_OnReleasedSprite;
        platform::Ref<platform::GameObject> m_ObjectBeingDragged;
        /// Pixels.
        float m_MinDistanceDragged = 10;
        /// Pixels from m_StartDragPoint to touch slot 0.
        float m_CalculatedDragDistance = 0;
        /// Seconds a sprite is held before it may be dragged.
        float m_TimeBeforeDrag = 0.1f;
        float m_InternalDragTimer = 0;
        /// Seconds; the double-click window.
        float m_DoubleClickTimer = 0.2f;
        float m_InternalDoubleClickTimer = 0;
        /// Seconds left during which sprite buttons refuse every click that is not a release.
        float m_DisableClickTimer = 0;
        /// Pixels.
        platform::Vector2 m_StartDragPoint{0, 0};
        platform::Vector3 m_OriginalDragSpritePosition{0, 0, 0};
        /// Sprites that claim a touch before the click broadcast.
        std::vector<platform::Ref<marlint::UI::CSprite>> m_ClickAreaBlockers;
        std::vector<ComponentMessenger::MessageData> m_OnClickedSpriteMessages;
        std::vector<ComponentMessenger::MessageData> m_OnDragStartMessages;
        std::vector<ComponentMessenger::MessageData> m_OnDragReleaseMessages;

        const platform::Ref<marlint::UI::CSprite>& OnClickedSprite() const noexcept { return m_OnClickedSprite; }
        void setOnClickedSprite(platform::Ref<marlint::UI::CSprite> sprite) { m_OnClickedSprite = sprite; }
        const platform::Ref<marlint::UI::CSprite>& OnReleasedSprite() const noexcept { return m_OnReleasedSprite; }
        void setOnReleasedSprite(platform::Ref<marlint::UI::CSprite> sprite) { m_OnReleasedSprite = sprite; }
        const platform::Ref<platform::GameObject>& ObjectBeingDragged() const noexcept { return m_ObjectBeingDragged; }
        void setObjectBeingDragged(platform::Ref<platform::GameObject> object) { m_ObjectBeingDragged = object; }
        float InternalDisableClickTimer() const noexcept { return m_DisableClickTimer; }
        void setInternalDisableClickTimer(float seconds) { m_DisableClickTimer = seconds; }
        platform::Vector3 OriginalDragSpritePosition() const noexcept { return m_OriginalDragSpritePosition; }
        /// z becomes 0.
        void setOriginalDragSpritePosition(platform::Vector2 position) {
            m_OriginalDragSpritePosition = platform::Vector3(position.x, position.y, 0);
        }
    };

    struct CTextureSettings {
        /// The shader of the framework's UI material, by name.
        std::string m_DefaultShader;
    };

    /// Product and build data. The store-review prompt and the share component read the product name, package name
    /// and store id; the score area reads the label.
    struct CProductSettings {
        std::string m_CompanyName;
        std::string m_ProductName;
        std::string m_PackageName;
        std::string m_VersionNumber;
        int m_DeviceBundleVersion = 1;
        /// Build data; nothing reads it at run time.
        std::string m_DefineSymbols;
        /// Always empty: a signing password is never kept in scene data (the build takes it from its keystore
        /// settings). A scene that gives one still loads; the value is dropped with a warning.
        std::string m_AndroidPassword;
        std::string m_AppleAppStoreId;
        platform::Ref<marlint::UI::CBaseBitmapFont> m_GameNameLabel;
    };

    /// Where the frame-time label goes: its x is this far left of the main camera's right edge, pixels.
    static constexpr float kFrameTimeRightOffset = 190;
    static constexpr float kFrameTimeTop = 52;
    static constexpr float kFrameTimeWidth = 128;
    static constexpr float kFrameTimeHeight = 16;
    static constexpr int kFrameTimeFontSize = 32;
    /// Calls of CheckOrientation that fit the cameras after an enable.
    static constexpr int kOrientationChecks = 10;

    Game();
    ~Game() override;

    static inline platform::WorldStatic<platform::Ref<Game>> m_Instance;
    /// The registered shell, or nullptr.
    static Game* Instance() { return m_Instance.get().get(); }

    // --- the data model, in declaration order
    // -------------------------------------------------------------------------
    /// The logging object made by the start handler.
    std::unique_ptr<Logging> m_pLogging;
    Logging* Log() const { return m_pLogging.get(); }

    CProductSettings m_ProductSettings;
    /// Scale of world coordinates against the 2D cameras.
    float m_GlobalCameraScale = 1;
    std::vector<CCameraScale> m_2DCameraArray;
    std::vector<platform::Ref<platform::Camera>> m_3DCameraArray;
    /// The click receivers, sent "ProcessGenericClicks" each touched frame.
    std::vector<platform::Ref<platform::GameObject>> m_ProcessGenericClicks;
    CUIData m_UIData;
    CLoggingData m_LogSettings;
    CClickSetings m_ClickSettings;
    /// Nothing reads it at run time.
    platform::Ref<platform::GameObject> m_InitialOverlay;
    /// The advert facade, whose object starts inactive; the fixed step activates it on request.
    platform::Ref<Advertising::CAdMediationServer> m_AdvertMediationServerComp;
    platform::Ref<CAnchorManager> m_AnchorManagerComp;
    /// Nothing reads it at run time.
    platform::Ref<ScreenShotManager> m_ScreenShotManagerComp;
    platform::Ref<CMetaData> m_MetaDataComp;
    CTextureSettings m_TextureSettings;

    // The main-thread flags: written from any thread, served by the fixed step. The text is published before its
    // flag (the flags are atomics, the text is behind a lock).
    std::atomic<bool> m_ShowAdvertOnMainThread{false};
    std::atomic<bool> m_UpdateNPAStashel{false};
    /// Read and written through NPAStashelString / setNPAStashelString, which take the lock.
    std::string m_NPAStashelString;

    bool m_UIBlockerPressed = false;
    /// No run-time user.
    platform::Vector3 m_LastCollisionPoint{0, 0, 0};
    /// Touch slot 0 of the previous conversion: pixels (z 0), and its world point.
    platform::Vector3 m_PreviousPosition{0, 0, 0};
    platform::Vector3 m_PreviousPositionConverted{0, 0, 0};
    /// Whole seconds with focus, kept across runs in "focusAppTimer".
    std::uint64_t m_TotalTimeInFocus = 0;
    /// Seconds towards the next whole second with focus.
    float m_FocusTimer = 0;
    /// The last fixed step's length, seconds.
    float m_FrameTime = 0;
    bool m_AreWeInFocus = true;
    bool m_IsGamePaused = false;
    /// The frame-time label: its rectangle (pixels from the top left), style and smoothed frame time (seconds).
    platform::Rect m_FPSRect;
    platform::GUIStyle m_pStyle;
    float m_FPSTimer = 0;
    /// Found on the first orientation check.
    platform::Ref<CGame_Controller> m_Controller;
    /// The answer of the last rule check.
    bool m_PassedRules = false;
    std::vector<ComponentMessenger::MessageData> m_OnLostFocusMessages;
    std::vector<ComponentMessenger::MessageData> m_OnGainedFocusMessages;
    /// Never set; planes as (normal x, y, z, distance).
    std::vector<platform::Vector4> m_Planes;
    /// No run-time writer.
    int m_Orientation = 1;
    float m_NewSize = 1;
    platform::Vector2 m_ActualSize{0, 0};
    platform::Vector2 m_FoundSize{0, 0};
    /// Calls of CheckOrientation left that fit the cameras.
    int m_OrientationCheck = kOrientationChecks;
    int m_2DCameraCount = 0;
    int m_3DCameraCount = 0;
    /// Cleared by the first completed camera fitting.
    bool m_LogSize = true;

    // --- properties ------------------------------------------------------------------------------------------------
    bool ShowAdvertOnMainThread() const noexcept { return m_ShowAdvertOnMainThread.load(); }
    /// True asks the shell to activate the advert facade. Any thread.
    void setShowAdvertOnMainThread(bool value) noexcept { m_ShowAdvertOnMainThread.store(value); }
    bool UpdateNPAStashel() const noexcept { return m_UpdateNPAStashel.load(); }
    /// True asks the shell to update the preference "npa" from NPAStashelString. Any thread; set the text first.
    void setUpdateNPAStashel(bool value) noexcept { m_UpdateNPAStashel.store(value); }
    std::string NPAStashelString() const;
    /// Any thread.
    void setNPAStashelString(std::string text);
    bool UIBlockerPressed() const noexcept { return m_UIBlockerPressed; }
    void setUIBlockerPressed(bool value) noexcept { m_UIBlockerPressed = value; }
    platform::Vector3 LastCollisionPoint() const noexcept { return m_LastCollisionPoint; }
    void setLastCollisionPoint(platform::Vector3 point) noexcept { m_LastCollisionPoint = point; }
    platform::Vector3 PreviousPosition() const noexcept { return m_PreviousPosition; }
    platform::Vector3 PreviousPositionConverted() const noexcept { return m_PreviousPositionConverted; }
    float FrameTime() const noexcept { return m_FrameTime; }
    bool IsGamePaused() const noexcept { return m_IsGamePaused; }
    void setIsGamePaused(bool value) noexcept { m_IsGamePaused = value; }
    bool PassedRules() const { return m_PassedRules; }
    void setPassedRules(bool value) { m_PassedRules = value; }
    const std::vector<platform::Vector4>& CameraPlanes() const noexcept { return m_Planes; }
    int Orientation() const noexcept { return m_Orientation; }
    float NewSize() const noexcept { return m_NewSize; }
    platform::Vector2 ActualSize() const noexcept { return m_ActualSize; }
    platform::Vector2 FoundScreenSize() const noexcept { return m_FoundSize; }

    // --- engine moments --------------------------------------------------------------------------------------------
    /// The frame-rate rule and run-in-background.
    void Awake() override;
    /// Registers the instance, makes the logging object, creates "focusAppTimer", places the frame-time label,
    /// takes the camera counts, seeds the random numbers and reads the stored focus total.
    void Start() override;
    /// The cameras are fitted again on the next kOrientationChecks calls of CheckOrientation.
    void OnEnable() override;
    /// Orientation check, touch conversion and click broadcast, frame-time smoothing.
    void Update() override;
    /// Click timers, drag, focus time, the main-thread flags.
    void FixedUpdate() override;
    /// On repaint: the log panel, then the frame-time label.
    void OnGUI() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnApplicationQuit() override;

    // --- operations and message targets ----------------------------------------------------------------------------
    /// Camera fitting while calls are left (see m_OrientationCheck); always true.
    bool CheckOrientation();
    /// Fit the cameras again on the next `frameCount` calls of CheckOrientation.
    void ResetCameraOrientation(int frameCount);
    /// Sprite buttons refuse every click but a release for this many seconds (a number of the fixed culture).
    void DisableClickTimer(const std::string& seconds);
    /// Logs the text in category General.
    void DebugMessage(const std::string& text);
    /// Deletes every stored preference through the preference registry, then saves.
    void ClearAllStashel();
    /// Lets the engine drop the loaded resources nothing holds any more.
    void DestroyAssets();
    /// Counts a played game in the preference "gameplayedcounter" and saves.
    void CheckAndUpdateGamePlayerCounter();
    /// Starts a frame-stepped read of the image file "file://" + info->m_FullFilename; once it is read, info is
    /// loaded, holds the texture and its trim values. A file that cannot be read or is no image leaves info
    /// unloaded, with an error line naming it.
    void LoadTexture(std::shared_ptr<CGraphicInfo> info);
    /// Nothing.
    void CheckAndUpdateTimeAchievements();
    /// Nothing.
    void CheckGamePlayerAchievements(std::uint64_t value);

    /// The frame-time label's text for a frame time in seconds: "{ms:0.0} ms ({fps:0.} fps)".
    static std::string FrameTimeText(float frameSeconds);

private:
    platform::Routine LoadTextureRoutine(std::shared_ptr<CGraphicInfo> info);
    /// Steps 2 to 9 of the fitting, with the main 2D camera present.
    void FitCameras();
    /// Writes the world points of the pressed and swiping slots into the controller, lowest slot first.
    void ConvertTouches(CGame_Controller& controller);
    /// Which touch moment a click broadcast stands for.
    enum class ClickPhase { Press, Release };
    /// Sends "ProcessGenericClicks" (false) to each receiver that exists; on a release only to those active in the
    /// hierarchy. A fault in one receiver is reported and the others still receive it.
    void BroadcastClicks(ClickPhase phase);
    /// The click, drag and focus steps of the fixed step.
    void StepTimers(float deltaSeconds);
    void ServeMainThreadFlags();

    mutable std::mutex m_NPAStashelLock;
    /// "ProcessGenericClicks" interned in this world, taken on the first broadcast.
    std::optional<platform::MethodId> m_ProcessMethod;
};

void RegisterGameTypes(platform::TypeRegistry& registry);
