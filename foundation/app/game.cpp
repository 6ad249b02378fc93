/*
 * Runs the game-wide object: it sets the frame rate, fits the 2D cameras to the screen, turns
 * touches into click messages, runs the click, drag and focus timers, and keeps play totals in the
 * preferences. Update finds the touch controller through CheckOrientation, then broadcasts presses
 * and releases; FixedUpdate runs down the timers that Update re-arms and serves requests left in
 * flags. Both share m_ClickSettings, whose drag state is cleared when the double-click countdown
 * ends. Start must run before focus is lost, since it loads the stored total that the focus
 * handler writes back.
 */
#include "foundation/app/game.h"

#include "adverts/ads/ad_mediation_server.h"
#include "foundation/app/game_controller.h"
#include "foundation/device/screenshot_manager.h"
#include "foundation/storage/meta_data.h"
#include "foundation/util/util.h"
#include "platform/assets.h"
#include "platform/camera.h"
#include "platform/culture.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/gui.h"
#include "platform/log.h"
#include "platform/screen.h"
#include "platform/time.h"
#include "presentation/graphics/graphic_info.h"
#include "presentation/graphics/sprite.h"
#include "presentation/screen/anchor_manager.h"
#include "presentation/text/bitmap_font.h"

#include <charconv>
#include <exception>
#include <stdexcept>
#include <string_view>
#include <system_error>

namespace {

// The first three are preference keys: changing one cuts the game off from the values already
// stored under it.
constexpr const char* kFocusTimeKey = "focusAppTimer";
constexpr const char* kGamesPlayedKey = "gameplayedcounter";
constexpr const char* kNpaKey = "npa";
// The method name sent to the click receivers; it must match the name under which they register
// their handler.
constexpr const char* kProcessGenericClicks = "ProcessGenericClicks";
/// The frame-time smoothing factor: each frame moves the label's value this part of the way to the frame's length.
constexpr float kFrameTimeSmoothing = 0.1f;

/// Says once per world that `hook` cannot do its work, and why.
void ReportHookOnce(const std::string& hook, const std::string& text, const platform::Object* context) {
    platform::LogOnce(hook, "[ " + hook + ": " + text + " ]", context);
}

/// A stored whole number of seconds or games: decimal digits with an optional '+' and blanks around them. Any other
/// text is a fault (std::invalid_argument), as is a number beyond 64 bits (std::out_of_range).
std::uint64_t ParseStoredUnsigned(std::string_view key, std::string_view text) {
    // " +42 " is trimmed to "+42" and then to "42". One plus sign is removed by hand because
    // from_chars accepts none, so "++5" still fails, and so does "-5", as the type is unsigned.
    std::string_view digits = Util::TrimBlanks(text);
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // Tested before the general check below, which would otherwise report an overflow as text that
    // is not a number.
    if (error == std::errc::result_out_of_range)
        throw std::out_of_range("the preference \"" + std::string(key) + "\" holds \"" + std::string(text) +
                                "\", beyond an unsigned 64-bit number");
    // The end pointer must reach the end of the digits: "12a" parses as 12 but stops at the "a"
    // and is refused.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
        throw std::invalid_argument("the preference \"" + std::string(key) + "\" holds \"" + std::string(text) +
                                    "\", not an unsigned number");
    return value;
}

bool IsHeld(CGame_Controller::_STATE state) {
    return state == CGame_Controller::_STATE::Pressing || state == CGame_Controller::_STATE::Swiping;
}

} // namespace

Game::Game() = default;
Game::~Game() = default;

// Returns a copy made under the lock, so the caller can go on using it while another thread sets a
// new text.
std::string Game::NPAStashelString() const {
    std::lock_guard<std::mutex> lock(m_NPAStashelLock);
    return m_NPAStashelString;
}

void Game::setNPAStashelString(std::string text) {
    std::lock_guard<std::mutex> lock(m_NPAStashelLock);
    m_NPAStashelString = std::move(text);
}

// --- engine moments -------------------------------------------------------------------------------------------------

void Game::Awake() {
    // Without either setting the target is 9999, which in practice leaves the rate uncapped. When
    // both are set, 60 wins because it is tested first.
    int framesPerSecond = 9999;
    if (m_UIData.m_Set60FPS)
        framesPerSecond = 60;
    else if (m_UIData.m_Set30FPS)
        framesPerSecond = 30;
    platform::Application::setTargetFrameRate(framesPerSecond);
    platform::Application::setRunInBackground(m_UIData.m_RunInBackground);
}

void Game::Start() {
    m_Instance = this;
    // OnGUI tests this pointer, so a repaint before Start draws no log.
    m_pLogging = std::make_unique<Logging>();

    // The parse at the end of Start refuses an empty text, so a first run stores "0" before it
    // reads the total.
    if (!platform::PlayerPrefs::HasKey(kFocusTimeKey)) {
        platform::PlayerPrefs::SetString(kFocusTimeKey, "0");
        platform::PlayerPrefs::Save();
    }

    // The label sits near the top right of the main camera's view (the whole screen when there is no camera).
    const platform::Camera* mainCamera = platform::Camera::main();
    const float viewWidth = static_cast<float>(mainCamera ? mainCamera->pixelWidth() : platform::Screen::width());
    // The left edge is counted back from the view's right edge, so the label keeps the same
    // distance from it at any width.
    m_FPSRect = platform::Rect(viewWidth - kFrameTimeRightOffset, kFrameTimeTop, kFrameTimeWidth, kFrameTimeHeight);
    m_pStyle.normal.textColor = m_LogSettings.m_Colour;
    m_pStyle.alignment = platform::TextAnchor::MiddleRight;
    m_pStyle.fontSize = kFrameTimeFontSize;

    // CheckOrientation takes the 2D count again before each fit; the 3D count is taken here.
    m_2DCameraCount = static_cast<int>(m_2DCameraArray.size());
    m_3DCameraCount = static_cast<int>(m_3DCameraArray.size());
    Util::BuildRandomSeed();

    // The focus handler reads the stored total when focus is gained, but this engine reports only changes of focus,
    // never the focus a game starts with; so the start reads it, or the first loss of focus (or the quit) would
    // overwrite the total of earlier runs with this run's seconds.
    m_TotalTimeInFocus = ParseStoredUnsigned(kFocusTimeKey, platform::PlayerPrefs::GetString(kFocusTimeKey));
}

void Game::OnEnable() {
    // Each enabling grants a fresh batch of camera checks, so the cameras are fitted again after
    // the object was switched off and on.
    m_OrientationCheck = kOrientationChecks;
}

void Game::Update() {
    // Runs first because it also fills m_Controller, which the touch handling below needs; until a
    // controller is found, touches are skipped.
    CheckOrientation();

    if (CGame_Controller* controller = m_Controller.get()) {
        if (controller->Touch()) {
            controller->m_Released = false;
            // Read before ConvertTouches overwrites index 0, so the previous position is the one
            // held before this frame's conversion.
            const platform::Vector2 clicked = controller->m_ClickedPosition.at(0);
            m_PreviousPosition = platform::Vector3(clicked.x, clicked.y, 0);
            m_PreviousPositionConverted = controller->m_ConvertedPos.at(0);
            // Re-armed in each frame in which Touch() is true, so the countdown in StepTimers can
            // only run out after touches stop being reported.
            m_ClickSettings.m_InternalDoubleClickTimer = m_ClickSettings.m_DoubleClickTimer;
            ConvertTouches(*controller);

            // Cleared before the blockers are asked, so that a block set during their checks still
            // stands when the press is broadcast and a block from an earlier touch does not.
            m_UIBlockerPressed = false;
            // Read the list again at each turn: a blocker's test may change it.
            for (std::size_t i = 0; i < m_ClickSettings.m_ClickAreaBlockers.size(); ++i) {
                marlint::UI::CSprite* blocker = m_ClickSettings.m_ClickAreaBlockers[i].get();
                if (blocker && blocker->gameObject().activeInHierarchy()) blocker->UIBlockCheck();
            }
            BroadcastClicks(ClickPhase::Press);
        } else {
            // Each slot whose previous state is Released sends its own broadcast: two fingers
            // lifted together give two release messages to each active receiver.
            for (int id = 0; id < CGame_Controller::kSlotCount; ++id) {
                if (controller->m_BaseTouch.at(static_cast<std::size_t>(id)).m_PrevState !=
                    CGame_Controller::_STATE::Released)
                    continue;
                BroadcastClicks(ClickPhase::Release);
                controller->m_Released = false;
            }
        }
    }

    // An exponential average that keeps the label readable: at a value of 0.020 s, a frame of
    // 0.030 s moves it by a tenth of the difference, to 0.021 s.
    m_FPSTimer += (platform::Time::deltaTime() - m_FPSTimer) * kFrameTimeSmoothing;
}

void Game::FixedUpdate() {
    const float delta = platform::Time::deltaTime();
    m_FrameTime = delta;
    try {
        StepTimers(delta);
    } catch (const std::exception&) {
        // A missing piece of scene data (no touch controller, a dragged object gone) skips the rest of the timers
        // for this step only.
    }
    // Outside the try block, so pending requests are served even in a step whose timers were cut
    // short.
    ServeMainThreadFlags();
}

void Game::OnGUI() {
    // The handler can be called for other event types too; drawing is done for the repaint alone.
    if (platform::Event::current().type != platform::EventType::Repaint) return;
    if (m_pLogging) m_pLogging->Render();
    if (m_UIData.m_ShowFPS) platform::GUI::Label(m_FPSRect, FrameTimeText(m_FPSTimer), m_pStyle);
}

void Game::OnApplicationFocus(bool hasFocus) {
    if (hasFocus) {
        m_AreWeInFocus = true;
        // The receivers run before m_IsGamePaused changes, here and in the branch below, so they
        // still see the old value, while m_AreWeInFocus already has the new one.
        Util::ProcessMessages(m_OnGainedFocusMessages, nullptr);
        if (platform::PlayerPrefs::HasKey(kFocusTimeKey))
            m_TotalTimeInFocus = ParseStoredUnsigned(kFocusTimeKey, platform::PlayerPrefs::GetString(kFocusTimeKey));
        m_IsGamePaused = false;
    } else {
        m_AreWeInFocus = false;
        Util::ProcessMessages(m_OnLostFocusMessages, nullptr);
        // Saved after the receivers have run. StepTimers adds no seconds while m_AreWeInFocus is
        // false, so the total read back when focus returns is the one written here.
        platform::PlayerPrefs::SetString(kFocusTimeKey, std::to_string(m_TotalTimeInFocus));
        platform::PlayerPrefs::Save();
        m_IsGamePaused = true;
    }
}

void Game::OnApplicationQuit() {
    // Stores the seconds counted since focus was last gained, for a quit that no loss of focus
    // came before.
    platform::PlayerPrefs::SetString(kFocusTimeKey, std::to_string(m_TotalTimeInFocus));
    platform::PlayerPrefs::Save();
}

// --- camera fitting
// ---------------------------------------------------------------------------------------------------

bool Game::CheckOrientation() {
    // The result is true on every path and says nothing about whether a fit took place. At 0 or
    // less the whole check is skipped, the search for the controller included.
    if (m_OrientationCheck <= 0) return true;
    // Counted down before the work, so a check that ends in an exception or finds no camera is
    // used up too and the checks cannot go on forever.
    --m_OrientationCheck;
    try {
        // The controller may register itself later than this object starts, so it is looked for at
        // each check until found and then kept.
        if (!m_Controller && CGame_Controller::m_Instance.get())
            m_Controller = platform::Ref<CGame_Controller>(CGame_Controller::m_Instance.get().get());
        // Entry 0 is the main 2D camera, from which the other sizes are derived; without it there
        // is nothing to fit.
        if (m_2DCameraArray.empty() || !m_2DCameraArray[0].m_Camera) return true;
        m_2DCameraCount = static_cast<int>(m_2DCameraArray.size());
        FitCameras();
        // Reached only when the fit completed, as an exception in FitCameras skips it.
        m_LogSize = false;
    } catch (const std::exception&) {
        // A camera entry gone mid-list ends this check; the next one tries again.
    }
    return true;
}

// Derives a factor of world units per pixel from the designed size, then sets the camera sizes
// from it. Example for ScaleToFitWidth with a curve value of 1: a design 1024 wide on a 2048 x
// 1536 view gives 0.5, a calculated size of 1024 x 768 and an orthographic size of 384.
void Game::FitCameras() {
    CUIData& ui = m_UIData;
    platform::Camera& main = *m_2DCameraArray[0].m_Camera;
    ui.m_PixelWidth = static_cast<float>(main.pixelWidth());
    ui.m_PixelHeight = static_cast<float>(main.pixelHeight());

    switch (ui.m_ScaleType) {
    case CUIData::_ScaleType::ScaleToFitWidth: {
        // Designed over actual width: the factor drops below 1 on a view wider than the design.
        // The curve is evaluated at this same ratio and multiplies it, so a constant curve of 1
        // changes nothing.
        const float t = static_cast<float>(ui.m_DesignedScreenWidth) / ui.m_PixelWidth;
        ui.m_CalculatedApect = t * ui.m_AspectModifier.Evaluate(t);
        break;
    }
    case CUIData::_ScaleType::ScaleToFitHeight: {
        // The same with heights: a design 768 high on a view 1536 high gives 0.5, whatever the
        // width.
        const float t = static_cast<float>(ui.m_DesignedScreenHeight) / ui.m_PixelHeight;
        ui.m_CalculatedApect = t * ui.m_AspectModifier.Evaluate(t);
        break;
    }
    // The designed size replaces the measured one and m_CalculatedApect keeps the value it had,
    // since no ratio is worked out in this mode.
    case CUIData::_ScaleType::ManualOverride:
        ui.m_PixelWidth = static_cast<float>(ui.m_DesignedScreenWidth);
        ui.m_PixelHeight = static_cast<float>(ui.m_DesignedScreenHeight);
        break;
    }

    ui.m_CalcPixelWidth = ui.m_PixelWidth * ui.m_CalculatedApect;
    ui.m_CalcPixelHeight = ui.m_PixelHeight * ui.m_CalculatedApect;
    // The orthographic size is half the visible height, hence the 0.5. Under ManualOverride this
    // value is temporary, as the last loop sets the main camera again.
    main.orthographicSize = ui.m_CalculatedApect * ui.m_PixelHeight * 0.5f;
    // Applied after the orthographic size is set, so the global scale changes the calculated sizes
    // but not the cameras.
    ui.m_CalcPixelWidth *= m_GlobalCameraScale;
    ui.m_CalcPixelHeight *= m_GlobalCameraScale;

    // Entries are read again at each turn; a missing camera is a fault that ends the check.
    if (ui.m_ScaleType != CUIData::_ScaleType::ManualOverride) {
        // Starts at 1 because entry 0 is the source of the size. With a main size of 384, an entry
        // scaled by 0.5 gets 192; entries without m_ScaleCameraUI keep their own size.
        for (std::size_t i = 1; i < m_2DCameraArray.size(); ++i) {
            CCameraScale& entry = m_2DCameraArray[i];
            if (entry.m_ScaleCameraUI) entry.m_Camera->orthographicSize = main.orthographicSize * entry.m_Scale;
        }
        // The scale of entry 0 goes into this stored size only; the main camera itself stays
        // unscaled in these modes.
        ui.m_OrthographicSize = main.orthographicSize * m_2DCameraArray.at(0).m_Scale;
    } else {
        // Here m_OrthographicSize is the input, not the result, and it sets every camera from
        // entry 0 on, without looking at m_ScaleCameraUI.
        for (std::size_t i = 0; i < m_2DCameraArray.size(); ++i) {
            CCameraScale& entry = m_2DCameraArray[i];
            entry.m_Camera->orthographicSize = ui.m_OrthographicSize * entry.m_Scale;
        }
    }
}

// Asks for that many further checks, of which Update makes one a frame. Call it after a change of
// screen size or camera list; 0 or a negative number stops the checking.
void Game::ResetCameraOrientation(int frameCount) {
    m_OrientationCheck = frameCount;
}

// --- touches and clicks
// -----------------------------------------------------------------------------------------------

void Game::ConvertTouches(CGame_Controller& controller) {
    // Held slots are packed to the front: with slots 0 and 2 held, their positions land at indices
    // 0 and 1. An index is therefore not a slot number, and entries from n on keep their old
    // values.
    std::size_t n = 0;
    for (int id = 0; id < CGame_Controller::kSlotCount; ++id) {
        const CGame_Controller::CTouch& slot = controller.m_BaseTouch.at(static_cast<std::size_t>(id));
        // Skips slots that are neither pressing nor swiping, so a lifted finger does not replace
        // the last held position.
        if (!IsHeld(slot.m_PrevState)) continue;
        const platform::Vector2 pixels = slot.m_vPosition;
        controller.m_ClickedPosition.at(n) = pixels;
        controller.m_ConvertedPos.at(n) =
            m_2DCameraArray.at(0).m_Camera->ScreenToWorldPoint(platform::Vector3(pixels.x, pixels.y, 0));
        ++n;
    }
}

void Game::BroadcastClicks(ClickPhase phase) {
    // The name is interned on the first broadcast and the id kept, which saves a lookup by name
    // for each later one.
    if (!m_ProcessMethod) m_ProcessMethod = world().types().Intern(kProcessGenericClicks);
    const platform::MethodId method = *m_ProcessMethod;
    // A press also reaches inactive receivers; a release reaches only those active in the
    // hierarchy.
    const bool activeOnly = phase == ClickPhase::Release;
    const platform::Arg notDoubleClicked(false);
    // The list is read again at each turn: a receiver may change it.
    for (std::size_t i = 0; i < m_ProcessGenericClicks.size(); ++i) {
        platform::GameObject* receiver = m_ProcessGenericClicks[i].get();
        if (!receiver || (activeOnly && !receiver->activeInHierarchy())) continue;
        // Caught for each receiver, so one that fails is reported and the rest still get the
        // message.
        try {
            receiver->SendMessage(method, notDoubleClicked);
        } catch (const std::exception&) {
            world().ReportFault(receiver, kProcessGenericClicks, std::current_exception());
        }
    }
}

// --- the fixed step
// ---------------------------------------------------------------------------------------------------

void Game::StepTimers(float delta) {
    CClickSetings& click = m_ClickSettings;

    // The window opened by the last touch. With 0.05 s left and steps of 0.02 s it falls to 0.03,
    // then 0.01, and ends in the third step, which also ends the click and any drag.
    if (click.m_InternalDoubleClickTimer > 0) {
        click.m_InternalDoubleClickTimer -= delta;
        if (click.m_InternalDoubleClickTimer <= 0) {
            // Sent before the references are reset, so the receivers can still read which object
            // was dragged.
            if (click.m_ObjectBeingDragged) Util::ProcessMessages(click.m_OnDragReleaseMessages, nullptr);
            click.m_InternalDoubleClickTimer = 0;
            click.m_InternalDragTimer = 0;
            // Resetting the clicked sprite also keeps the drag block below from running in this
            // same step.
            click.m_OnClickedSprite.reset();
            click.m_OnReleasedSprite.reset();
            click.m_ObjectBeingDragged.reset();
        }
    }

    if (click.m_DisableClickTimer > 0) {
        click.m_DisableClickTimer -= delta;
        // Ends at exactly 0 and not at a small negative remainder.
        if (click.m_DisableClickTimer <= 0) click.m_DisableClickTimer = 0;
    }

    if (click.m_OnClickedSprite) {
        // Slot 0 alone drives a drag; further fingers have no influence on it.
        CGame_Controller& controller = *m_Controller;
        const platform::Vector2 touch = controller.m_BaseTouch.at(0).m_vPosition;
        // Measured from slot 0's position in pixels, so m_StartDragPoint and m_MinDistanceDragged
        // are in pixels as well and the distance a finger must travel depends on the screen's
        // resolution.
        click.m_CalculatedDragDistance = platform::Vector2::Distance(touch, click.m_StartDragPoint);
        click.m_InternalDragTimer += delta;
        // A drag needs both the hold time and the distance. With 0.2 s and 10 pixels, a finger
        // held for a second but moved by 4 pixels starts nothing; the drag starts in the step
        // where it reaches 10.
        if (click.m_InternalDragTimer >= click.m_TimeBeforeDrag) {
            // Held at the threshold, so the test above stays true in later steps and the timer
            // does not grow during a long drag.
            click.m_InternalDragTimer = click.m_TimeBeforeDrag;
            // While no receiver sets the dragged object, the start messages go out again in each
            // step that meets the distance.
            if (!click.m_ObjectBeingDragged && click.m_CalculatedDragDistance >= click.m_MinDistanceDragged)
                Util::ProcessMessages(click.m_OnDragStartMessages, nullptr);
            // The drag-start receivers set the dragged object.
            if (platform::GameObject* dragged = click.m_ObjectBeingDragged.get())
                dragged->transform().setPosition(controller.m_ConvertedPos.at(0));
        }
    }

    if (m_AreWeInFocus) {
        // Counts whole seconds in focus. The timer restarts from 0, so one step adds at most one
        // second, however long it was.
        m_FocusTimer += delta;
        if (m_FocusTimer >= 1) {
            m_FocusTimer = 0;
            m_TotalTimeInFocus += 1;
        }
    }
}

void Game::ServeMainThreadFlags() {
    // The flag is a request that is cleared only once the facade has been activated here. Without
    // a facade, or with one that is already active, it stays raised and is looked at again in the
    // next fixed step.
    if (m_ShowAdvertOnMainThread.load()) {
        Advertising::CAdMediationServer* facade = m_AdvertMediationServerComp.get();
        if (!facade) {
            // The request stays pending until a facade is given.
            ReportHookOnce("Game.m_AdvertMediationServerComp", "no advert facade is set; adverts stay off", this);
        } else if (!facade->gameObject().activeInHierarchy()) {
            Util::Log(this, "[ ShowAdvertisingObjectUsingMainThread ]", this, Logging::General);
            // The open-at-start permission is set after this call and through a fresh look at the
            // reference, because handlers run by the activation may destroy the object.
            facade->gameObject().SetActive(true);
            m_ShowAdvertOnMainThread.store(false);
            // Activating may have run handlers that destroyed the facade.
            if (Advertising::CAdMediationServer* live = m_AdvertMediationServerComp.get())
                live->m_GenericSettings.m_OpenAtStartAllowed = true;
        }
    }

    if (m_UpdateNPAStashel.load()) {
        // Read after the flag, so whoever raises the request must set the text first. The copy
        // taken here is used for all tests below, even if the text changes meanwhile.
        const std::string text = NPAStashelString();
        Util::Log(this, "[ Game: UpdateNPAStashel ] ( " + text + " )", this, Logging::General);
        // "D" or "d" removes the preference and "0" or "1" stores it; any other text leaves it as
        // it is, but the request still counts as served.
        if (text == "D" || text == "d")
            platform::PlayerPrefs::DeleteKey(kNpaKey);
        else if (text == "0" || text == "1")
            platform::PlayerPrefs::SetString(kNpaKey, text);
        platform::PlayerPrefs::Save();
        m_UpdateNPAStashel.store(false);
    }
}

// --- drawing
// ----------------------------------------------------------------------------------------------------------

std::string Game::FrameTimeText(float frameSeconds) {
    // Expects seconds above 0: 0.02 gives 20.0 ms and 50 fps.
    return platform::FormatNumber(frameSeconds * 1000.0f, "0.0") + " ms (" +
           platform::FormatNumber(1.0f / frameSeconds, "0.") + " fps)";
}

// --- operations
// -------------------------------------------------------------------------------------------------------

void Game::DisableClickTimer(const std::string& seconds) {
    // Starts the countdown that StepTimers runs down to 0; "1.5" sets one and a half seconds. The
    // text parameter lets a message that carries a string call it through its registered name.
    m_ClickSettings.m_DisableClickTimer = platform::ParseFloat(seconds);
}

void Game::DebugMessage(const std::string& text) {
    Util::Log(this, text, nullptr, Logging::General);
}

void Game::ClearAllStashel() {
    // Requires m_MetaDataComp to be set in the scene data.
    m_MetaDataComp->ClearAllStashel();
}

void Game::DestroyAssets() {
    world().assets().ClearCache();
}

// The first call stores "1" and later ones add one, so "7" becomes "8". A stored text that is not
// a number throws before anything is written, which leaves the preference unchanged.
void Game::CheckAndUpdateGamePlayerCounter() {
    if (!platform::PlayerPrefs::HasKey(kGamesPlayedKey)) {
        platform::PlayerPrefs::SetString(kGamesPlayedKey, "1");
    } else {
        const std::uint64_t played =
            ParseStoredUnsigned(kGamesPlayedKey, platform::PlayerPrefs::GetString(kGamesPlayedKey));
        platform::PlayerPrefs::SetString(kGamesPlayedKey, std::to_string(played + 1));
    }
    platform::PlayerPrefs::Save();
}

void Game::LoadTexture(std::shared_ptr<CGraphicInfo> info) {
    if (!info) return;
    // The shared pointer is moved into the routine, which keeps the record alive across the frame
    // it waits, even if the caller lets go of it.
    StartCoroutine(LoadTextureRoutine(std::move(info)));
}

// Callers get no result: success shows in m_IsLoaded on a later frame, and a failure is logged and
// leaves the record untouched.
platform::Routine Game::LoadTextureRoutine(std::shared_ptr<CGraphicInfo> info) {
    // The read completes on the next frame, as a file download does.
    co_await platform::NextFrame{};
    std::string bytes;
    try {
        bytes = platform::ReadFileText(std::filesystem::path(info->m_FullFilename));
    } catch (const platform::AssetError& e) {
        platform::Debug::LogError("[ ERROR ] [ Game.LoadTexture ] file://" + info->m_FullFilename + ": " + e.what(),
                                  this);
        co_return;
    }
    auto texture = std::make_shared<platform::Texture2D>();
    // The image is decoded into a local texture first, so a file that is no image never replaces a
    // texture the record already has.
    if (!texture->LoadImage(bytes)) {
        platform::Debug::LogError("[ ERROR ] [ Game.LoadTexture ] file://" + info->m_FullFilename + ": not an image",
                                  this);
        co_return;
    }
    // Nothing suspends between here and the end, so other code on this thread finds the flag, the
    // texture and the trim values set together. The trim values come last, once the texture is in
    // place.
    info->m_IsLoaded = true;
    info->m_Texture = std::move(texture);
    info->GetTrimValues();
}

void Game::CheckAndUpdateTimeAchievements() {}

void Game::CheckGamePlayerAchievements(std::uint64_t /*value*/) {}

// --- registration
// -----------------------------------------------------------------------------------------------------

void RegisterGameTypes(platform::TypeRegistry& reg) {
    // The strings are the names by which scene data and messages find the members. Renaming a C++
    // member is harmless as long as its string stays; changing a string breaks the scenes that use
    // it.
    reg.record<Game::CLoggingData>("Game.CLoggingData")
        .field("m_Enabled", &Game::CLoggingData::m_Enabled)
        .field("m_OnScreen", &Game::CLoggingData::m_OnScreen)
        .field("m_Colour", &Game::CLoggingData::m_Colour)
        .field("m_EditorFontSize", &Game::CLoggingData::m_EditorFontSize)
        .field("m_GenericFontSize", &Game::CLoggingData::m_GenericFontSize)
        .field("m_VerticalPadding", &Game::CLoggingData::m_VerticalPadding)
        .field("m_LogTypes", &Game::CLoggingData::m_LogTypes);

    reg.record<CUIData>("CUIData")
        .field("m_TestDevice", &CUIData::m_TestDevice)
        .field("m_ScaleType", &CUIData::m_ScaleType)
        .field("m_DesignedScreenWidth", &CUIData::m_DesignedScreenWidth)
        .field("m_DesignedScreenHeight", &CUIData::m_DesignedScreenHeight)
        .field("m_CalculatedApect", &CUIData::m_CalculatedApect)
        .field("m_AspectModifier", &CUIData::m_AspectModifier)
        .field("m_PixelWidth", &CUIData::m_PixelWidth)
        .field("m_PixelHeight", &CUIData::m_PixelHeight)
        .field("m_CalcPixelWidth", &CUIData::m_CalcPixelWidth)
        .field("m_CalcPixelHeight", &CUIData::m_CalcPixelHeight)
        .field("m_OrthographicSize", &CUIData::m_OrthographicSize)
        .field("m_OrthoSizeScale", &CUIData::m_OrthoSizeScale)
        .field("m_3DDesiredFOV", &CUIData::m_3DDesiredFOV)
        .field("m_Set60FPS", &CUIData::m_Set60FPS)
        .field("m_Set30FPS", &CUIData::m_Set30FPS)
        .field("m_ShowFPS", &CUIData::m_ShowFPS)
        .field("m_RunInBackground", &CUIData::m_RunInBackground)
        .field("m_ShowIOSBannerInEditor", &CUIData::m_ShowIOSBannerInEditor)
        .field("m_WindowScreenSize", &CUIData::m_WindowScreenSize)
        .field("m_ScreenShotManager", &CUIData::m_ScreenShotManager);

    reg.record<CCameraScale>("CCameraScale")
        .field("m_Camera", &CCameraScale::m_Camera)
        .field("m_Scale", &CCameraScale::m_Scale)
        .field("m_ScaleCameraUI", &CCameraScale::m_ScaleCameraUI);

    using Click = Game::CClickSetings;
    // Besides the settings, the running state such as the timers and the dragged object is
    // registered, so a scene can also give these a starting value.
    reg.record<Click>("Game.CClickSetings")
        .field("m_3DClickLayer", &Click::m_3DClickLayer)
        .field("m_SameClickObject", &Click::m_SameClickObject)
        .field("m_EnableLayerPickingCollision", &Click::m_EnableLayerPickingCollision)
        .field("m_OnClickedSprite", &Click::m_OnClickedSprite)
        .field("m_OnReleasedSprite", &Click::m_OnReleasedSprite)
        .field("m_ObjectBeingDragged", &Click::m_ObjectBeingDragged)
        .field("m_MinDistanceDragged", &Click::m_MinDistanceDragged)
        .field("m_CalculatedDragDistance", &Click::m_CalculatedDragDistance)
        .field("m_TimeBeforeDrag", &Click::m_TimeBeforeDrag)
        .field("m_InternalDragTimer", &Click::m_InternalDragTimer)
        .field("m_DoubleClickTimer", &Click::m_DoubleClickTimer)
        .field("m_InternalDoubleClickTimer", &Click::m_InternalDoubleClickTimer)
        .field("m_DisableClickTimer", &Click::m_DisableClickTimer)
        .field("m_StartDragPoint", &Click::m_StartDragPoint)
        .field("m_OriginalDragSpritePosition", &Click::m_OriginalDragSpritePosition)
        .field("m_ClickAreaBlockers", &Click::m_ClickAreaBlockers)
        .field("m_OnClickedSpriteMessages", &Click::m_OnClickedSpriteMessages)
        .field("m_OnDragStartMessages", &Click::m_OnDragStartMessages)
        .field("m_OnDragReleaseMessages", &Click::m_OnDragReleaseMessages);

    reg.record<Game::CTextureSettings>("Game.CTextureSettings")
        .field("m_DefaultShader", &Game::CTextureSettings::m_DefaultShader);

    using Product = Game::CProductSettings;
    reg.record<Product>("Game.CProductSettings")
        .field("m_CompanyName", &Product::m_CompanyName)
        .field("m_ProductName", &Product::m_ProductName)
        .field("m_PackageName", &Product::m_PackageName)
        .field("m_VersionNumber", &Product::m_VersionNumber)
        .field("m_DeviceBundleVersion", &Product::m_DeviceBundleVersion)
        .field("m_DefineSymbols", &Product::m_DefineSymbols)
        // Accepted so that older scenes load, never kept: a signing password does not belong in scene data.
        .property<std::string>(
            "m_AndroidPassword", [](const Product&) { return std::string(); },
            [](Product&, std::string value) {
                // The getter returns an empty text, so a record that is written out and read back
                // passes without the warning.
                if (!value.empty())
                    platform::Debug::LogWarning("[ Game.CProductSettings.m_AndroidPassword: a signing password in "
                                                "scene data is dropped; give it to the build's keystore settings ]");
            })
        .field("m_AppleAppStoreId", &Product::m_AppleAppStoreId)
        .field("m_GameNameLabel", &Product::m_GameNameLabel);

    // The two request flags and the stashel text are properties and not fields, so that access
    // goes through their accessors, which for the text means through its lock. IsGamePaused is
    // registered without the member's m_ prefix, and scene data must use that spelling.
    reg.type<Game>("Game")
        .field("m_ProductSettings", &Game::m_ProductSettings)
        .field("m_GlobalCameraScale", &Game::m_GlobalCameraScale)
        .field("m_2DCameraArray", &Game::m_2DCameraArray)
        .field("m_3DCameraArray", &Game::m_3DCameraArray)
        .field("m_ProcessGenericClicks", &Game::m_ProcessGenericClicks)
        .field("m_UIData", &Game::m_UIData)
        .field("m_LogSettings", &Game::m_LogSettings)
        .field("m_ClickSettings", &Game::m_ClickSettings)
        .field("m_InitialOverlay", &Game::m_InitialOverlay)
        .field("m_AdvertMediationServerComp", &Game::m_AdvertMediationServerComp)
        .field("m_AnchorManagerComp", &Game::m_AnchorManagerComp)
        .field("m_ScreenShotManagerComp", &Game::m_ScreenShotManagerComp)
        .field("m_MetaDataComp", &Game::m_MetaDataComp)
        .field("m_TextureSettings", &Game::m_TextureSettings)
        .property<bool>(
            "m_ShowAdvertOnMainThread", [](const Game& g) { return g.ShowAdvertOnMainThread(); },
            [](Game& g, bool v) { g.setShowAdvertOnMainThread(v); })
        .property<bool>(
            "m_UpdateNPAStashel", [](const Game& g) { return g.UpdateNPAStashel(); },
            [](Game& g, bool v) { g.setUpdateNPAStashel(v); })
        .property<std::string>(
            "m_NPAStashelString", [](const Game& g) { return g.NPAStashelString(); },
            [](Game& g, std::string v) { g.setNPAStashelString(std::move(v)); })
        .field("m_UIBlockerPressed", &Game::m_UIBlockerPressed)
        .field("m_LastCollisionPoint", &Game::m_LastCollisionPoint)
        .field("m_PreviousPosition", &Game::m_PreviousPosition)
        .field("m_PreviousPositionConverted", &Game::m_PreviousPositionConverted)
        .field("m_TotalTimeInFocus", &Game::m_TotalTimeInFocus)
        .field("m_FocusTimer", &Game::m_FocusTimer)
        .field("m_FrameTime", &Game::m_FrameTime)
        .field("m_AreWeInFocus", &Game::m_AreWeInFocus)
        .field("IsGamePaused", &Game::m_IsGamePaused)
        .field("m_FPSRect", &Game::m_FPSRect)
        .field("m_pStyle", &Game::m_pStyle)
        .field("m_FPSTimer", &Game::m_FPSTimer)
        .field("m_Controller", &Game::m_Controller)
        .field("m_PassedRules", &Game::m_PassedRules)
        .field("m_OnLostFocusMessages", &Game::m_OnLostFocusMessages)
        .field("m_OnGainedFocusMessages", &Game::m_OnGainedFocusMessages)
        .field("m_Planes", &Game::m_Planes)
        .field("m_Orientation", &Game::m_Orientation)
        .field("m_NewSize", &Game::m_NewSize)
        .field("m_ActualSize", &Game::m_ActualSize)
        .field("m_FoundSize", &Game::m_FoundSize)
        .field("m_OrientationCheck", &Game::m_OrientationCheck)
        .field("m_2DCameraCount", &Game::m_2DCameraCount)
        .field("m_3DCameraCount", &Game::m_3DCameraCount)
        .field("m_LogSize", &Game::m_LogSize)
        .method<&Game::CheckOrientation>("CheckOrientation")
        .method<&Game::ResetCameraOrientation>("ResetCameraOrientation")
        .method<&Game::DisableClickTimer>("DisableClickTimer")
        .method<&Game::DebugMessage>("DebugMessage")
        .method<&Game::ClearAllStashel>("ClearAllStashel")
        .method<&Game::DestroyAssets>("DestroyAssets")
        .method<&Game::CheckAndUpdateGamePlayerCounter>("CheckAndUpdateGamePlayerCounter")
        .method<&Game::CheckAndUpdateTimeAchievements>("CheckAndUpdateTimeAchievements")
        .method<&Game::CheckGamePlayerAchievements>("CheckGamePlayerAchievements");
}
