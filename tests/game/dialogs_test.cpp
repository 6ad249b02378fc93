// The game dialogs over a table: the all-balls-dropped dialog (its total, the drawn values and their swipe bound,
// restart and leave), the pause dialog, the scale dialog's two layouts, the watch-video dialog and the interstitial
// counter with and without an advert facade, the settings dialog's consent button, the single-table chooser, the
// generic dialogs, and the small components of the table's screen.

#include "adverts/ads/ad_mediation_server.h"
#include "adverts/consent/gdpr_consent.h"
#include "adverts/register.h"
#include "foundation/app/game.h"
#include "foundation/app/game_controller.h"
#include "foundation/register.h"
#include "game/flow/dialogs/advert_dialogs.h"
#include "game/flow/dialogs/base_dialogs.h"
#include "game/flow/dialogs/scale_dialog.h"
#include "game/flow/dialogs/score_dialogs.h"
#include "game/flow/dialogs/settings_dialog.h"
#include "game/flow/dialogs/table_dialogs.h"
#include "game/flow/game_manager.h"
#include "game/flow/help_manager.h"
#include "game/flow/main_screen.h"
#include "game/flow/select_plinko_table.h"
#include "game/register.h"
#include "game/scoring/last_dropped.h"
#include "game/scoring/score_area.h"
#include "game/table/balls/ball_manager.h"
#include "game/table/pinball_kit.h"
#include "interaction/lists/swiper.h"
#include "interaction/messages/click_list.h"
#include "interaction/modifiers/fades.h"
#include "interaction/register.h"
#include "interaction/widgets/check_box.h"
#include "interaction/widgets/slider.h"
#include "interaction/widgets/toggle.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/render.h"
#include "platform/testing/test_world.h"
#include "presentation/audio/audio_library.h"
#include "presentation/register.h"
#include "presentation/text/bitmap_font.h"

#include "tests/support/all_types.h"
#include "tests/support/scene_helpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

// GCC 12 at -O3 reports false overlaps inside std::string for "literal" + std::string (-Wrestrict), the way
// this file builds its scene texts throughout.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wrestrict"
#endif

using namespace platform;
using marlint::Audio::CAudioLibrary;
using marlint::UI::CBaseBitmapFont;
using marlint::UI::Modifiers::CFadeGraphicsArray;
using marlint::UI::Modifiers::CGenericClickList;
using marlint::UI::Widgets::CCheckBox;
using marlint::UI::Widgets::CSlider;
using marlint::UI::Widgets::CSwiper;
using marlint::UI::Widgets::CToggle;
using platform::testing::TestWorld;

namespace {

/// An advert facade that takes the two calls the dialogs make and counts them.
class FakeFacade : public Advertising::CAdMediationServer {
public:
    // Two separate counters, so a test can tell which kind of advert was asked for and how often.
    int rewarded = 0;
    int interstitials = 0;
    void ShowRewardedVideo() { ++rewarded; }
    void ForceShowFullscreen() { ++interstitials; }
};

// The fake is registered with the real facade as its base, so code that looks for the facade can
// find it, and with the method names by which the dialogs' requests arrive. The counters stay at 0
// if either name is changed.
void RegisterAll(TypeRegistry& reg) {
    pegfall::testing::RegisterEverySubsystem(reg);
    reg.type<FakeFacade>("Test.FakeFacade")
        .base<Advertising::CAdMediationServer>()
        .method<&FakeFacade::ShowRewardedVideo>("ShowRewardedVideo")
        .method<&FakeFacade::ForceShowFullscreen>("ForceShowFullscreen");
}

// --- scene text ------------------------------------------------------------------------------------------------------

std::string Ref_(const std::string& path) {
    return R"({ "ref": ")" + path + R"(" })";
}
// Paths start at a root object and go down by "/", as in "Scale/Zoom". The component is named by
// its registered type, since an object may carry several.
std::string CompRef(const std::string& path, const std::string& type) {
    return R"({ "ref": ")" + path + R"(", "component": ")" + type + R"(" })";
}
std::string LabelRef(const std::string& path) {
    return CompRef(path, "marlint.UI.CBaseBitmapFont");
}
// The click lists are children of "Lists", so ListRef("Main") means "Lists/Main" and not the
// screen object "Main".
std::string ListRef(const std::string& name) {
    return CompRef("Lists/" + name, "marlint.UI.Modifiers.CGenericClickList");
}
std::string FaderRef(const std::string& path) {
    return CompRef(path, "marlint.UI.Modifiers.CFadeGraphicsArray");
}
// Gives no text or settings: a test reads what the code under test writes into the label.
std::string Label(const std::string& name) {
    return R"({ "name": ")" + name + R"(", "components": [ { "type": "marlint.UI.CBaseBitmapFont" } ] })";
}
/// A fader whose fade-out deactivates `path`, as the scenes close their dialogs.
std::string Fader(const std::string& path) {
    // The two curves run between 0 and 1 within 0.1 s. The Disable message at the end of the
    // fade-out is the only thing that deactivates the object, so work a dialog does on closing has
    // to wait for it.
    return R"({ "type": "marlint.UI.Modifiers.CFadeGraphicsArray", "fields": {
        "m_FadeOnAnim": { "keys": [[0, 0, 0, 0], [0.1, 1, 0, 0]] },
        "m_FadeOffAnim": { "keys": [[0, 1, 0, 0], [0.1, 0, 0, 0]] },
        "m_OnFadeOut": [ { "m_Object": )" +
           Ref_(path) + R"(, "m_Type": "Disable" } ] } })";
}
// The help manager gets a dialog's name and its fader, not its object. A dialog without a fader on
// its object could not be listed here.
std::string DialogEntry(const std::string& name, const std::string& object) {
    return R"({ "m_Name": ")" + name + R"(", "m_FadeComp": )" + FaderRef(object) + " }";
}
/// A score area with the labels its reset writes.
std::string ScoreArea(const std::string& name, bool active, const std::string& extraChildren = "") {
    // References are resolved by full path, so the area has to know which table it sits under:
    // "ScoreArea_Table2" goes below Table2 and any other name below Table1. The area must then be
    // placed there in the scene, or its label references miss.
    const std::string path = "Tables/" + std::string(name == "ScoreArea_Table2" ? "Table2/" : "Table1/") + name;
    // The extra children are pasted directly behind the last child, so the caller's text has to
    // begin with a comma.
    return R"({ "name": ")" + name + R"(", "active": )" + (active ? "true" : "false") +
           R"(, "components": [ { "type": "CScoreArea", "fields": {
          "m_IncrementScore": false,
          "m_BonusScoreValueLabel": )" +
           LabelRef(path + "/Bonus") + R"(, "m_MultiplierLabel": )" + LabelRef(path + "/Multiplier") +
           R"(, "m_BallCountLabel": )" + LabelRef(path + "/Balls") + R"(,
          "m_InfiniteIcon": )" +
           Ref_(path + "/Infinite") + R"(,
          "m_GameNameLabel": { "ref": ")" +
           path + R"(/Name", "component": "CTextScroll" },
          "m_LastDroppedUIComp": { "ref": "Drawn", "component": "CLastDroppedUI" } } } ],
        "children": [ )" +
           Label("Bonus") + "," + Label("Multiplier") + "," + Label("Balls") + R"(, { "name": "Infinite" },
          { "name": "Name", "components": [ { "type": "marlint.UI.CBaseBitmapFont" },
              { "type": "CTextScroll", "fields": { "m_BitmapFont": )" +
           LabelRef(path + "/Name") + " } } ] } " + extraChildren + " ] }";
}

// The number of labels the scene gives the all-balls-dropped dialog. The tests with 30 and 40
// values depend on it being smaller than that, since they check the labels made beyond it.
constexpr int kDrawnLabels = 20;

// Names the labels V0 to V19. DrawnLabelRefs lists them in the same order, so V0 is the dialog's
// first label and shows the newest value.
std::string DrawnLabels() {
    std::string text;
    for (int i = 0; i < kDrawnLabels; ++i)
        text += (i ? "," : "") + Label("V" + std::to_string(i));
    return text;
}
// The order of these references is the order in which the dialog fills the labels. It has to
// follow DrawnLabels, and the path has to follow the place of the list in the scene.
std::string DrawnLabelRefs() {
    std::string text;
    for (int i = 0; i < kDrawnLabels; ++i)
        text += (i ? "," : "") + LabelRef("BallsDropped/Panel/List/V" + std::to_string(i));
    return text;
}

/// The table, its kit and manager, the screens' click lists, the selection's options and every dialog.
std::string DialogScene() {
    // Gravity is zero so that dropped balls are not pulled through the table and no score arrives
    // that a test did not add. The dialogs, the screens and the kit start inactive; opening a
    // dialog is what activates it. The edit box text "7" and the toggle's "On" are the ball count
    // and the automatic dropping that later tests expect. Table1 also holds an object with a score
    // area's name but no such component, and Table2 switches the drawn list off.
    return R"({ "settings": { "gravity": [0, 0] }, "objects": [
  { "name": "Camera2D", "position": [0, 0, -10], "components": [ { "type": "Camera" } ] },
  { "name": "Audio", "components": [ { "type": "marlint.Audio.CAudioLibrary" } ] },
  { "name": "Lists", "children": [
      { "name": "Main", "components": [ { "type": "marlint.UI.Modifiers.CGenericClickList" } ] },
      { "name": "Hud", "components": [ { "type": "marlint.UI.Modifiers.CGenericClickList" } ] },
      { "name": "Title", "components": [ { "type": "marlint.UI.Modifiers.CGenericClickList" } ] },
      { "name": "Dialog", "components": [ { "type": "marlint.UI.Modifiers.CGenericClickList" } ] } ] },
  { "name": "Selection", "active": false, "components": [
      { "type": "CSelectPlinkoTable", "fields": {
          "m_AutoDropToggle": )" +
           CompRef("Selection/AutoDrop", "marlint.UI.Widgets.CToggle") + R"(,
          "m_HowManyBallsEditBox": )" +
           CompRef("Selection", "marlint.UI.Widgets.CEditBox") + R"( } },
      { "type": "marlint.UI.Widgets.CEditBox", "fields": { "m_TextSettings": { "m_Text": "7" } } } ],
    "children": [ { "name": "AutoDrop", "components": [ { "type": "marlint.UI.Widgets.CToggle",
        "fields": { "m_State": "On" } } ] } ] },
  { "name": "Main", "active": false, "components": [ )" +
           Fader("Main") + R"(, { "type": "CMain", "fields": {
      "m_FadeComp": )" +
           FaderRef("Main") + R"(, "m_GameOverTimerObject": )" + Ref_("Main/Timer") + R"(,
      "m_GameTimeLabel": )" +
           LabelRef("Main/Clock") + R"( } } ],
    "children": [ { "name": "Timer", "active": false }, )" +
           Label("Clock") + R"( ] },
  { "name": "Drawn", "components": [ { "type": "marlint.UI.Modifiers.CFadeGraphicsArray" },
      { "type": "CLastDroppedUI", "fields": { "m_FadeComp": )" +
           FaderRef("Drawn") + R"( } } ] },
  { "name": "BallPrefab", "active": false, "components": [ { "type": "Rigidbody2D" } ] },
  { "name": "Balls" },
  { "name": "BallManager", "components": [ { "type": "CBallManager", "fields": {
      "m_BallsParent": )" +
           Ref_("Balls") + R"(, "m_Prefab": )" + Ref_("BallPrefab") + R"( } } ] },
  { "name": "Board", "components": [ { "type": "marlint.UI.Widgets.CSwiper" } ] },
  { "name": "Tables", "children": [
      { "name": "Table1", "children": [ )" +
           ScoreArea("ScoreArea_Table1", true, R"(, { "name": "ScoreArea_Table1_Shadow" })") + R"(,
          { "name": "Drop", "position": [0, 5, 0] },
          { "name": "Pre", "active": false, "components": [ )" +
           Fader("Tables/Table1/Pre") + R"( ] },
          { "name": "Post", "active": false, "components": [ )" +
           Fader("Tables/Table1/Post") + R"( ] } ] },
      { "name": "Table2", "active": false, "children": [ )" +
           ScoreArea("ScoreArea_Table2", false) + R"( ] } ] },
  { "name": "Kit", "active": false, "components": [ { "type": "CPinballKit", "fields": {
      "m_BallManagerComp": )" +
           CompRef("BallManager", "CBallManager") + R"(,
      "m_LastDroppedBallUIComp": )" +
           CompRef("Drawn", "CLastDroppedUI") + R"(,
      "m_SwiperComp": )" +
           CompRef("Board", "marlint.UI.Widgets.CSwiper") + R"(,
      "m_GameDataUI": [
        { "m_Object": )" +
           Ref_("Tables/Table1") + R"(, "m_DropPositions": [ )" + Ref_("Tables/Table1/Drop") + R"( ],
          "m_ScoreAreaComp": )" +
           CompRef("Tables/Table1/ScoreArea_Table1", "CScoreArea") + R"(,
          "m_PreDialogObject": )" +
           Ref_("Tables/Table1/Pre") + R"(, "m_PostDialogObject": )" + Ref_("Tables/Table1/Post") + R"( },
        { "m_Object": )" +
           Ref_("Tables/Table2") + R"(, "m_ShowDrawnListOnGameOverDialog": false,
          "m_ScoreAreaComp": )" +
           CompRef("Tables/Table2/ScoreArea_Table2", "CScoreArea") + R"( } ] } } ] },
  { "name": "Pivot", "children": [ { "name": "OffsetScale" } ] },
  { "name": "Consent", "components": [ { "type": "GDPRConsent" } ] },

  { "name": "BallsDropped", "active": false, "components": [ )" +
           Fader("BallsDropped") + R"(, { "type": "CAllBallsDroppedDialog", "fields": {
      "m_BallCountLabel": )" +
           LabelRef("BallsDropped/Balls") + R"(, "m_ScoreLabel": )" + LabelRef("BallsDropped/Score") + R"(,
      "m_FadeComp": )" +
           FaderRef("BallsDropped") + R"(, "m_BallManagerComp": )" + CompRef("BallManager", "CBallManager") + R"(,
      "m_DrawBallsPanel": )" +
           Ref_("BallsDropped/Panel") + R"(, "m_LastDrawnBallComp": )" + CompRef("Drawn", "CLastDroppedUI") + R"(,
      "m_SwiperComp": )" +
           CompRef("BallsDropped/Panel/List", "marlint.UI.Widgets.CSwiper") + R"(,
      "m_ScoreLabels": [ )" +
           DrawnLabelRefs() + R"( ],
      "m_DisableClickLists": [ )" +
           ListRef("Main") + "," + ListRef("Hud") + R"( ],
      "m_TableParent": )" +
           Ref_("Tables") + R"( } } ],
    "children": [ )" +
           Label("Balls") + "," + Label("Score") + R"(,
      { "name": "Panel", "children": [ { "name": "List",
          "components": [ { "type": "marlint.UI.Widgets.CSwiper" } ], "children": [ )" +
           DrawnLabels() + R"( ] } ] } ] },

  { "name": "Pause", "active": false, "components": [ )" +
           Fader("Pause") + R"(, { "type": "CPauseDialog", "fields": {
      "m_BallCountLabel": )" +
           LabelRef("Pause/Balls") + R"(, "m_ScoreLabel": )" + LabelRef("Pause/Score") + R"(,
      "m_FadeComp": )" +
           FaderRef("Pause") + R"(,
      "m_AudioCheckBox": )" +
           CompRef("Pause/Audio", "marlint.UI.Widgets.CCheckBox") + R"(,
      "m_BallManagerComp": )" +
           CompRef("BallManager", "CBallManager") + R"(,
      "m_DisableClickLists": [ )" +
           ListRef("Main") + R"( ], "m_TableParent": )" + Ref_("Tables") + R"( } } ],
    "children": [ )" +
           Label("Balls") + "," + Label("Score") + R"(,
      { "name": "Audio", "components": [ { "type": "marlint.UI.Widgets.CCheckBox",
          "fields": { "m_PlayerPrefVar": "audioSwitch" } } ] } ] },

  { "name": "Scale", "active": false, "components": [ )" +
           Fader("Scale") + R"(, { "type": "CScaleTableDialog", "fields": {
      "m_PinballKitObject": )" +
           Ref_("Kit") + R"(, "m_AutoDropTextObject": )" + Ref_("Scale/Auto") + R"(,
      "m_ManuallyDropTextObject": )" +
           Ref_("Scale/Manual") + R"(, "m_PivotOffsetObject": )" + Ref_("Pivot") + R"(,
      "m_PivotOffsetScaleObject": )" +
           Ref_("Pivot/OffsetScale") + R"(,
      "m_PinballSwiperComp": )" +
           CompRef("Board", "marlint.UI.Widgets.CSwiper") + R"(,
      "m_SliderComp": )" +
           CompRef("Scale/Offset", "marlint.UI.Widgets.CSlider") + R"(,
      "m_ZoomCheckBox": )" +
           CompRef("Scale/Zoom", "marlint.UI.Widgets.CCheckBox") + R"(,
      "m_VolumeCheckBox": )" +
           CompRef("Scale/Volume", "marlint.UI.Widgets.CCheckBox") + R"(,
      "m_TableSelectionComp": )" +
           CompRef("Selection", "CSelectPlinkoTable") + R"(,
      "m_TableScale": { "keys": [[0, 0, 2, 2], [1, 2, 2, 2]] },
      "m_TableOffset": { "keys": [[0, 0, 0.5, 0.5], [10, 5, 0.5, 0.5]] },
      "m_AspectRatioPosition": { "keys": [[1, 0.5, 0.5, 0.5], [2, 1, 0.5, 0.5]] },
      "m_CameraComp": )" +
           CompRef("Camera2D", "Camera") + R"(, "m_NoNotchMultiplier": 1.5 } } ],
    "children": [ { "name": "Auto", "active": false }, { "name": "Manual" },
      { "name": "Offset", "components": [ { "type": "marlint.UI.Widgets.CSlider", "enabled": false } ] },
      { "name": "Zoom", "components": [ { "type": "marlint.UI.Widgets.CCheckBox",
          "fields": { "m_PlayerPrefVar": "zoomSwitch" } } ] },
      { "name": "Volume", "components": [ { "type": "marlint.UI.Widgets.CCheckBox",
          "fields": { "m_PlayerPrefVar": "volumeSwitch" } } ] } ] },

  { "name": "Video", "active": false, "components": [ )" +
           Fader("Video") + R"(, { "type": "CWatchVideoDialog", "fields": {
      "m_BlockedUpClickListComp": )" +
           ListRef("Dialog") + R"(, "m_FadeComp": )" + FaderRef("Video") + R"( } } ] },

  { "name": "Settings", "active": false, "components": [ )" +
           Fader("Settings") + R"(, { "type": "CSettings", "fields": {
      "m_FadeComp": )" +
           FaderRef("Settings") + R"(, "m_ConsentButton": )" + Ref_("Settings/ConsentButton") + R"(,
      "m_GDPRConsentComp": )" +
           CompRef("Consent", "GDPRConsent") + R"( } } ],
    "children": [ { "name": "ConsentButton", "active": false } ] },

  { "name": "Single", "active": false, "components": [ )" +
           Fader("Single") + R"(, { "type": "CSelectPlinkoTableSingle", "fields": {
      "m_SelectTableComp": )" +
           CompRef("Selection", "CSelectPlinkoTable") + R"(, "m_FadeComp": )" + FaderRef("Single") + R"(,
      "m_DisableClickLists": [ )" +
           ListRef("Title") + R"( ] } } ] },

  { "name": "Manager", "components": [
      { "type": "CGameManager", "fields": { "m_State": "Title",
          "m_HelpManagerComp": )" +
           CompRef("Manager", "CHelpManager") + R"(, "m_MainComp": )" + CompRef("Main", "CMain") + R"(,
          "m_PinballKitComp": )" +
           CompRef("Kit", "CPinballKit") + R"(,
          "m_PlinkoSelectionComp": )" +
           CompRef("Selection", "CSelectPlinkoTable") + R"(,
          "m_MainClickList": )" +
           ListRef("Main") + R"(, "m_HudClickList": )" + ListRef("Hud") + R"(,
          "m_TitleClickList": )" +
           ListRef("Title") + R"( } },
      { "type": "CHelpManager", "fields": { "m_Dialogs": [ )" +
           DialogEntry("ballsDroppedDialog", "BallsDropped") + "," + DialogEntry("pauseDialog", "Pause") + "," +
           DialogEntry("scaleDialog", "Scale") + "," + DialogEntry("watchVideoDialog", "Video") + "," +
           DialogEntry("settingsDialog", "Settings") + "," + DialogEntry("plinkoTableSelection", "Single") +
           R"( ] } } ] }
] })";
}

// Compares one component at a time, so a failure tells which axis is off. The tolerance applies to
// each axis and not to the distance.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class DialogTable : public ::testing::Test {
protected:
    // The order matters: the shell and the controller exist before the scene is loaded, the scene
    // before its camera can be registered with the shell, and the kit is in place before the first
    // frame runs the start handlers. A fatal failure in between would leave the pointers below
    // null.
    void SetUp() override {
        shell = pegfall::testing::MakeLoggingShell(w);
        shell->m_UIData.m_DesignedScreenWidth = 1080;
        shell->m_UIData.m_DesignedScreenHeight = 1920;
        shell->m_UIData.m_ShowFPS = false;
        // With the scale overridden, an orthographic size of 960 is half the designed height of
        // 1920. One world unit is then one design pixel, and the tests can state positions in
        // pixels.
        shell->m_UIData.m_ScaleType = CUIData::_ScaleType::ManualOverride;
        shell->m_UIData.m_CalculatedApect = 1;
        shell->m_UIData.m_OrthographicSize = 960;
        w.Create("Controller")->AddComponent<CGame_Controller>();

        // Additive, because a plain load would replace the shell and the controller made above.
        w.LoadScene(DialogScene(), LoadSceneMode::Additive);
        CCameraScale entry;
        // The camera comes from the loaded scene, so this list can only be filled after the load.
        entry.m_Camera = Ref<Camera>(&Get<Camera>("Camera2D"));
        shell->m_2DCameraArray = {entry};
        kit = &Get<CPinballKit>("Kit");
        // The kit's object is inactive in the scene, so the test assigns the instance itself.
        CPinballKit::Instance = Ref<CPinballKit>(kit);
        // Stands in for choosing a table: the first record is played without going through the
        // selection.
        kit->m_CurrentTableUI = kit->m_GameDataUI.at(0);
        w.RunFrames(1); // start handlers: the manager, the audio library and the controller register
        help = &Get<CHelpManager>("Manager");
        balls = &Get<CBallManager>("BallManager");
        drawn = &Get<CLastDroppedUI>("Drawn");
        score = &Get<CScoreArea>("Tables/Table1/ScoreArea_Table1");
    }

    GameObject& Object(const std::string& path) { return pegfall::testing::ObjectAt(w, path); }
    template <class T> T& Get(const std::string& path) { return pegfall::testing::ComponentAt<T>(w, path); }
    // Reads the object's own flag. A child of an inactive parent still counts as active here.
    bool Active(const std::string& path) { return Object(path).activeSelf(); }
    std::string Text(const std::string& path) { return Get<CBaseBitmapFont>(path).m_Settings.m_UnmodifiedText; }
    CGenericClickList& List(const std::string& name) { return Get<CGenericClickList>("Lists/" + name); }
    // The assertion leaves only this helper. If the dialog is refused, the test goes on and its
    // later checks fail too.
    void Open(const std::string& dialog) { ASSERT_TRUE(help->ShowDialog(dialog)) << dialog; }
    /// Lets a dialog's fade-off run out, so that its fade-out list closes it.
    void LetFadeRunOut() { w.RunSeconds(0.3); }
    // Reports each error in the log as a failure of its own, so the output shows context and text
    // and not just a number. The log is read from the start, so errors raised during SetUp count
    // as well.
    int Errors() {
        int count = 0;
        for (const LogEntry& entry : w.log().captured)
            if (entry.level == LogLevel::Error) {
                ++count;
                ADD_FAILURE() << entry.context << ": " << entry.text;
            }
        return count;
    }
    /// Adds a facade that takes the dialogs' calls, started as the shell would start it.
    FakeFacade& AddFacade() {
        // The world owns the facade. The reference stays usable for as long as the test does not
        // destroy the object.
        FakeFacade* facade = w.Create("Facade")->AddComponent<FakeFacade>();
        w.RunFrames(1);
        return *facade;
    }

    // The world comes first, and the pointers below lead into it. They are filled by SetUp and own
    // nothing.
    TestWorld w{RegisterAll};
    Game* shell = nullptr;
    CPinballKit* kit = nullptr;
    CHelpManager* help = nullptr;
    CBallManager* balls = nullptr;
    CLastDroppedUI* drawn = nullptr;
    CScoreArea* score = nullptr;
};

} // namespace

// --- the all-balls-dropped dialog -----------------------------------------------------------------------------------

TEST_F(DialogTable, BallsDroppedShowsTheTableTotalTheBallsAndTheDrawnValues) {
    // With true as the second argument the value also goes to the drawn list, which the labels
    // below are checked against. The total is 300 + 45 + 7 = 352.
    score->AddToScore(300, true);
    score->AddToScore(45, true);
    score->AddToScore(7, true);
    // Written directly, without dropping balls, since the dialog only reads the counter.
    balls->m_DroppedCounter = 3;
    Open("ballsDroppedDialog");
    const auto& dialog = Get<CAllBallsDroppedDialog>("BallsDropped");

    // The played table's score area counts; the other table's (below the same parent) holds 0, and an object that
    // only has the name is passed over.
    ASSERT_EQ(dialog.m_ScoreAreas.size(), 2u);
    EXPECT_EQ(Text("BallsDropped/Score"), "352");
    // The label has to agree with both the dialog's own sum and the area's score. The second table
    // adds 0, so counting an area twice or missing one would show here.
    EXPECT_EQ(dialog.TotalScore(), score->m_GameScore);
    EXPECT_EQ(Text("BallsDropped/Balls"), "3");
    EXPECT_EQ(Errors(), 0);

    // Newest first, stacked downward by the line offset.
    const std::vector<std::string> values = {"7", "45", "300"};
    for (int i = 0; i < kDrawnLabels; ++i) {
        SCOPED_TRACE(i);
        const std::string path = "BallsDropped/Panel/List/V" + std::to_string(i);
        const bool has = i < 3;
        EXPECT_EQ(Active(path), has);
        if (has) {
            EXPECT_EQ(Text(path), values[static_cast<std::size_t>(i)]);
        }
        // Labels without a value are placed too. With a line offset of 75 the third label sits at
        // -150 and the last of the twenty at -1425.
        EXPECT_EQ(Get<CBaseBitmapFont>(path).m_Offset, Vector3(0, -75.0f * static_cast<float>(i), -2));
    }
    EXPECT_TRUE(Active("BallsDropped/Panel")) << "the table lists its drawn values";
    EXPECT_TRUE(Active("Tables/Table1/Post"));
    EXPECT_FALSE(List("Main").m_Enable);
    EXPECT_FALSE(List("Hud").m_Enable);
    // "ballsDropped" is only a part of "ballsDroppedDialog", and the help manager accepts it.
    EXPECT_TRUE(help->IsDialogOpen("ballsDropped"));
}

TEST_F(DialogTable, AValueDrawnAfterBallsDroppedOpensJoinsItsList) {
    // The pit counts the last ball before its hole has scored: the hole's value comes in with the dialog open, and
    // the dialog lists it as the last-dropped list does, newest first.
    score->AddToScore(300, true);
    score->AddToScore(45, true);
    // Opened with two of the three values, so the list built on opening is already out of date
    // after the next line.
    Open("ballsDroppedDialog");
    score->AddToScore(7, true);
    w.RunFrames(1);
    const std::vector<std::string> values = {"7", "45", "300"};
    // Goes one label past the three values, to catch a list that grew by more than the late one.
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const std::string path = "BallsDropped/Panel/List/V" + std::to_string(i);
        EXPECT_EQ(Active(path), i < 3);
        if (i < 3) {
            EXPECT_EQ(Text(path), values[static_cast<std::size_t>(i)]);
        }
    }
}

TEST_F(DialogTable, BallsDroppedRefreshesItsTotalEveryQuarterSecond) {
    Open("ballsDroppedDialog");
    EXPECT_EQ(Text("BallsDropped/Score"), "0");
    // Added with the dialog already open and its total written, so the new value can only appear
    // through the periodic refresh.
    score->AddToScore(90, false);
    // 0.1 s is inside the quarter second, so the old total must still stand. The next run brings
    // it to 0.3 s, past the refresh.
    w.RunSeconds(0.1);
    EXPECT_EQ(Text("BallsDropped/Score"), "0");
    w.RunSeconds(0.2);
    EXPECT_EQ(Text("BallsDropped/Score"), "90");
}

TEST_F(DialogTable, TheDrawnValuesScrollOnlyBeyondSixteen) {
    struct Case {
        int values;
        float maxY;
    };
    // 75 units (the line offset) per value beyond 16; beyond its 20 labels the dialog makes more, so that every
    // value can be swiped into view.
    for (const Case& c : {Case{0, 0}, Case{16, 0}, Case{17, 75}, Case{20, 300}, Case{40, 1800}}) {
        SCOPED_TRACE(c.values);
        // Only the number of values matters for the bound, so they are all 5 and bypass the score
        // area. For 40 values the bound is (40 - 16) * 75 = 1800.
        drawn->m_Scores.assign(static_cast<std::size_t>(c.values), 5);
        Open("ballsDroppedDialog");
        EXPECT_FLOAT_EQ(Get<CSwiper>("BallsDropped/Panel/List").m_MaxPosition.y, c.maxY);
        // Closing the regular way would start a new game and clear the values. The open marker is
        // therefore taken away by hand and the object switched off, so that the next Open
        // activates it afresh.
        help->m_OpenDialog = nullptr;
        Object("BallsDropped").SetActive(false);
    }
}

TEST_F(DialogTable, BallsDroppedListsEveryValueBeyondItsLabels) {
    // 30 values, newest first, for the dialog's 20 labels: ten more are made beside them, stacked on downward and
    // faded with the dialog.
    for (int value = 1; value <= 30; ++value)
        drawn->AddScore(value);
    // Opening is what makes the missing labels, so the size is checked right after it, before a
    // frame has run.
    Open("ballsDroppedDialog");
    auto& dialog = Get<CAllBallsDroppedDialog>("BallsDropped");
    ASSERT_EQ(dialog.m_ScoreLabels.size(), 30u);
    const auto& faded = Get<CFadeGraphicsArray>("BallsDropped").m_GraphicObjects;
    for (std::size_t i = 0; i < dialog.m_ScoreLabels.size(); ++i) {
        SCOPED_TRACE(i);
        const CBaseBitmapFont& label = *dialog.m_ScoreLabels[i];
        // Label 0 holds the newest value, 30, and label 29 the oldest, 1.
        EXPECT_EQ(label.m_Settings.m_UnmodifiedText, std::to_string(30 - i));
        EXPECT_EQ(label.m_Offset, Vector3(0, -75.0f * static_cast<float>(i), -2));
        EXPECT_EQ(&label.transform().parent()->gameObject(), &Object("BallsDropped/Panel/List"));
        // Only the labels the dialog made itself are looked up among the faded graphics. One left
        // out of that list would stay visible while the dialog around it fades.
        if (i >= 20) {
            EXPECT_NE(std::find(faded.begin(), faded.end(), Ref<marlint::CBaseGraphic>(dialog.m_ScoreLabels[i])),
                      faded.end());
        }
    }
    // 30 values are 14 more than the 16 that fit, so the bound is 14 * 75 = 1050.
    EXPECT_FLOAT_EQ(Get<CSwiper>("BallsDropped/Panel/List").m_MaxPosition.y, 14 * 75.0f);

    // A later game with fewer values keeps the labels and hides the unused ones; no more are made.
    help->m_OpenDialog = nullptr;
    Object("BallsDropped").SetActive(false);
    drawn->ClearScoreArray();
    drawn->AddScore(9);
    Open("ballsDroppedDialog");
    w.RunFrames(1);
    // Making labels on each opening would let the list grow from game to game. It has to stay at
    // 30 although one value is left.
    ASSERT_EQ(dialog.m_ScoreLabels.size(), 30u);
    EXPECT_EQ(dialog.m_ScoreLabels[0]->m_Settings.m_UnmodifiedText, "9");
    for (std::size_t i = 1; i < dialog.m_ScoreLabels.size(); ++i)
        EXPECT_FALSE(dialog.m_ScoreLabels[i]->gameObject().activeSelf()) << i;
}

TEST_F(DialogTable, ADrawnValueShowsOnlyInsideTheVisibleWindow) {
    // Five values fill labels 0 to 4. Label 5 is inside the window in the table below but has
    // nothing to show, so being in the window is not enough by itself.
    drawn->m_Scores = {1, 2, 3, 4, 5};
    Open("ballsDroppedDialog");
    struct Case {
        int label;
        float y;
        bool shown;
    };
    // The window is in design pixels, the UI camera's world units: 714 at the top, -680 at the bottom.
    const Case cases[] = {{0, 714, true},      {1, 714.5f, false}, {2, -680, true},
                          {3, -680.5f, false}, {4, -6.9f, true},   {5, 0, false}}; // label 5 has no value
    // The labels are moved after opening, so the frame that follows must judge their positions
    // again. The bounds belong to the window: 714 and -680 show, while half a unit beyond either
    // does not.
    for (const Case& c : cases)
        Object("BallsDropped/Panel/List/V" + std::to_string(c.label)).transform().setPosition(Vector3(0, c.y, 0));
    w.RunFrames(1);
    for (const Case& c : cases)
        EXPECT_EQ(Active("BallsDropped/Panel/List/V" + std::to_string(c.label)), c.shown) << c.label;

    // A table that does not list its drawn values hides the panel.
    help->m_OpenDialog = nullptr;
    Object("BallsDropped").SetActive(false);
    // The second record switches off m_ShowDrawnListOnGameOverDialog in the scene. The five drawn
    // values are still there, so the panel is hidden by the table's setting and not for lack of
    // values.
    kit->m_CurrentTableUI = kit->m_GameDataUI.at(1);
    Open("ballsDroppedDialog");
    EXPECT_FALSE(Active("BallsDropped/Panel"));
}

TEST_F(DialogTable, RestartingFromBallsDroppedPlaysTheSameTableAgain) {
    score->AddToScore(120, true);
    // Any value other than 0 will do: it makes the reset to 0 visible after the restart.
    balls->m_DroppedCounter = 7;
    Open("ballsDroppedDialog");
    Get<CAllBallsDroppedDialog>("BallsDropped").FadeOff();
    // The restart hangs on the end of the fade, not on FadeOff itself. Checking before the fade
    // has run out would find the old game.
    LetFadeRunOut();

    EXPECT_FALSE(Active("BallsDropped"));
    EXPECT_FALSE(help->IsDialogOpen());
    EXPECT_FALSE(Active("Tables/Table1/Post")) << "the post-dialog object fades off with the dialog";
    // Same table, same options: counters and score from zero, the selection's seven balls, no drawn values.
    EXPECT_EQ(kit->m_CurrentTableUI, kit->m_GameDataUI.at(0));
    EXPECT_FALSE(kit->m_IsGameOver);
    EXPECT_EQ(balls->m_DroppedCounter, 0);
    EXPECT_EQ(score->m_GameScore, 0);
    // The 7 comes from the edit box text in the scene, so the restart has to read the selection's
    // options again.
    EXPECT_EQ(score->m_CurrentBallCount, 7);
    EXPECT_TRUE(drawn->m_Scores.empty());
    EXPECT_FALSE(Active("Main/Timer")) << "the table is not left";
    // The screens' buttons come back a quarter second later.
    EXPECT_FALSE(List("Main").m_Enable);
    // 0.3 s go past the quarter second after which the click lists return. Until then a click
    // meant for the dialog cannot reach the screens beneath.
    w.RunSeconds(0.3);
    EXPECT_TRUE(List("Main").m_Enable);
    EXPECT_TRUE(List("Hud").m_Enable);
    EXPECT_EQ(Errors(), 0);
}

TEST_F(DialogTable, QuittingFromBallsDroppedLeavesTheTable) {
    score->AddToScore(120, true);
    Open("ballsDroppedDialog");
    // Starts the fade-off itself, so no FadeOff is called. It differs from a restart in what
    // happens when the fade ends.
    Get<CAllBallsDroppedDialog>("BallsDropped").QuitToTableSelection();
    LetFadeRunOut();

    EXPECT_FALSE(Active("BallsDropped"));
    EXPECT_FALSE(help->IsDialogOpen());
    EXPECT_TRUE(Active("Main/Timer")) << "the main screen leaves the table";
    EXPECT_TRUE(kit->m_IsGameOver);
    // A restart would have set the score to 0, so the kept 120 shows which of the two ways was
    // taken.
    EXPECT_EQ(score->m_GameScore, 120) << "no restart";
    EXPECT_FALSE(List("Main").m_Enable) << "the table selection takes over";
    EXPECT_EQ(Errors(), 0);
}

// --- the pause dialog ------------------------------------------------------------------------------------------------

TEST_F(DialogTable, PauseShowsTheScoreAndResumesOrLeaves) {
    // Must be stored before the dialog opens. "audioSwitch" is the preference name the scene gives
    // the check box.
    PlayerPrefs::SetString("audioSwitch", "1");
    // A score without a drawn value, since the pause dialog shows totals only.
    score->AddToScore(64, false);
    balls->m_DroppedCounter = 2;
    Open("pauseDialog");
    EXPECT_EQ(Text("Pause/Score"), "64");
    EXPECT_EQ(Text("Pause/Balls"), "2");
    EXPECT_TRUE(Get<CCheckBox>("Pause/Audio").Checked()) << "the audio switch shows the stored value";
    EXPECT_FALSE(List("Main").m_Enable);
    score->AddToScore(6, false);
    // Long enough for one refresh of the open dialog: 64 + 6 = 70.
    w.RunSeconds(0.3);
    EXPECT_EQ(Text("Pause/Score"), "70");

    // Resume: the lists come back, nothing restarts and the table stays.
    Get<CPauseDialog>("Pause").FadeOff();
    LetFadeRunOut();
    EXPECT_FALSE(help->IsDialogOpen());
    w.RunSeconds(0.3);
    EXPECT_TRUE(List("Main").m_Enable);
    // Unlike the all-balls-dropped dialog, closing this one must not begin a new game, so the
    // score stays at 70.
    EXPECT_EQ(score->m_GameScore, 70);
    EXPECT_FALSE(Active("Main/Timer"));

    // Leave.
    Open("pauseDialog");
    // The same dialog is opened a second time, so a choice to resume must not linger and the
    // choice to leave must take effect.
    Get<CPauseDialog>("Pause").QuitToTableSelection();
    LetFadeRunOut();
    EXPECT_TRUE(Active("Main/Timer"));
    EXPECT_TRUE(kit->m_IsGameOver);
    EXPECT_EQ(Errors(), 0);
}

TEST_F(DialogTable, TheAudioSwitchesSetTheLibrary) {
    auto& library = Get<CAudioLibrary>("Audio");
    struct Case {
        const char* dialog;
        const char* box;
    };
    // Both dialogs have their own check box and preference name but set one library, so the same
    // results are expected from either.
    for (const Case& c : {Case{"Pause", "Pause/Audio"}, Case{"Scale", "Scale/Volume"}}) {
        SCOPED_TRACE(c.dialog);
        CCheckBox& box = Get<CCheckBox>(c.box);
        // CheckSetAudio takes the state from the box, so the box has to be set before the call.
        // The dialogs are not opened here; the method works without that.
        box.IsChecked(true);
        if (std::string(c.dialog) == "Pause")
            Get<CPauseDialog>("Pause").CheckSetAudio();
        else
            Get<CScaleTableDialog>("Scale").CheckSetAudio();
        // Switched on, the effects volume is 0.3 and not 1. The library stores the switch as "1"
        // or "0", not the volume.
        EXPECT_FLOAT_EQ(library.m_GlobalSFXVolume, 0.3f);
        EXPECT_EQ(PlayerPrefs::GetString(library.m_VolumeStashel), "1");
        box.IsChecked(false);
        if (std::string(c.dialog) == "Pause")
            Get<CPauseDialog>("Pause").CheckSetAudio();
        else
            Get<CScaleTableDialog>("Scale").CheckSetAudio();
        EXPECT_FLOAT_EQ(library.m_GlobalSFXVolume, 0);
        EXPECT_EQ(PlayerPrefs::GetString(library.m_VolumeStashel), "0");
    }
}

// --- the scale dialog ------------------------------------------------------------------------------------------------

TEST_F(DialogTable, ScaleLayoutArithmetic) {
    auto& dialog = Get<CScaleTableDialog>("Scale");
    // m_AspectRatioPosition: 0.5 at 1, 1 at 2 (linear); m_TableOffset: 0.5 per slider unit; m_TableScale: 2 per unit.
    struct Case {
        bool notch;
        // The curve gives 0.75 at 1.5, halfway between its two keys. That makes 0.75 * 2200 = 1650
        // with a notch, and 200 less, 1450, without one.
        float fullRange; // at height over width 1.5
        // Slider value 4 gives 2 on the offset curve and so 2 * -100 = -200. A notch lowers the
        // table by another 35, to -235.
        float offset;    // at slider value 4
        // The scale curve gives 1 at a width over height of 0.5. 960 / 4602 is about 0.2086, which
        // becomes about 0.2034 with a notch (times 0.975) and about 0.3129 without (times 1.5).
        float scale;     // orthographic size 960, width over height 0.5
    };
    const Case cases[] = {
        {true, 0.75f * 2200, 2 * -100.0f - 35, 960.0f / 4602 * 1 * 0.975f},
        {false, 0.75f * 2200 - 200, 2 * -100.0f, 960.0f / 4602 * 1 * 1.5f}, // m_NoNotchMultiplier 1.5
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.notch);
        // Set by hand and left alone, because the dialog is not opened and so does not look at the
        // screen's safe area.
        dialog.m_DoWeHaveNotch = c.notch;
        EXPECT_NEAR(dialog.FullSizeScrollRange(1.5f), c.fullRange, 1e-2);
        EXPECT_NEAR(dialog.FittedOffset(4), c.offset, 1e-3);
        EXPECT_NEAR(dialog.FittedScale(960, 0.5f), c.scale, 1e-6);
    }
    // The fitted scale for cameras of other sizes and shapes, without a notch: the orthographic size over 4602 times
    // m_TableScale at width over height (clamped past its last key) times m_NoNotchMultiplier.
    dialog.m_DoWeHaveNotch = false;
    // Hides the platform's Camera inside this test; here the name means a row of inputs with the
    // expected scale.
    struct Camera {
        float orthographicSize, widthOverHeight, scale;
    };
    for (const Camera& c :
         {Camera{9.6f, 0.5625f, 9.6f / 4602 * 1.125f * 1.5f}, Camera{9.6f, 1.7778f, 9.6f / 4602 * 2 * 1.5f},
          Camera{480, 0.25f, 480.0f / 4602 * 0.5f * 1.5f}}) {
        SCOPED_TRACE(c.widthOverHeight);
        // The curve gives 2 * 0.5625 = 1.125 for the first row and 0.5 for the third. The second,
        // 1.7778, lies past the last key at 1 and gets 2, not 3.5556.
        EXPECT_NEAR(dialog.FittedScale(c.orthographicSize, c.widthOverHeight), c.scale, 1e-6);
    }
}

TEST_F(DialogTable, TheScaleDialogLaysTheTableOutByTheZoomSwitch) {
    // A screen with a cut-out: 1080 x 1920 with the top 100 pixels unsafe.
    w.engine().screen().safeArea = Rect(0, 0, 1080, 1820);
    auto& camera = Get<Camera>("Camera2D");
    camera.orthographicSize = 960;
    // Together with the cut-out, slider value 4 should lower the pivot to -235 in the fitted
    // layout.
    Get<CSlider>("Scale/Offset").m_ActualValue = 4;
    auto& board = Get<CSwiper>("Board");
    // The minimum of -50 here and the scale of 3 below are wrong on purpose, so the layout has to
    // write both and cannot pass by leaving them alone.
    board.m_MinPosition.y = -50;
    Object("Kit").transform().setLocalScale(Vector3(3, 3, 3));
    w.RunSeconds(0.05); // the shell has fitted its camera to the screen

    // Stored before opening, so that the zoom box starts unchecked and the full-size layout comes
    // first.
    PlayerPrefs::SetString("zoomSwitch", "0");
    Open("scaleDialog");
    w.RunFrames(2);
    auto& dialog = Get<CScaleTableDialog>("Scale");
    EXPECT_TRUE(dialog.m_DoWeHaveNotch);
    const CUIData& ui = shell->m_UIData;
    // Full size: the scroll range from the screen's pixel height over width, the table at scale one.
    EXPECT_FLOAT_EQ(board.m_MaxPosition.y, dialog.FullSizeScrollRange(ui.m_PixelHeight / ui.m_PixelWidth));
    // Height over width is about 1.7778, where the curve gives about 0.8889. Times 2200 this is a
    // range of about 1955.6, without the 200 that a screen lacking a notch would take off.
    EXPECT_NEAR(board.m_MaxPosition.y, (0.5f + 0.5f * (1920.0f / 1080 - 1)) * 2200, 1e-2);
    EXPECT_EQ(Object("Kit").transform().localScale(), Vector3(1, 1, 1));
    EXPECT_EQ(Object("Pivot").transform().localPosition(), Vector3(0, 0, 0));
    EXPECT_EQ(board.m_OffsetPosition, Vector3(0, 2200, 0)) << "the kit's camera offset";

    // Fitted: the pivot lowered by the slider's offset, the kit scaled to the camera.
    Get<CCheckBox>("Scale/Zoom").IsChecked(true);
    // One frame is enough: the open dialog follows the box and does not need to be opened again.
    w.RunFrames(1);
    ExpectNear(Object("Pivot").transform().localPosition(), Vector3(0, 2 * -100.0f - 35, 0));
    const float s = dialog.FittedScale(960, 1080.0f / 1920);
    // 960 / 4602 times 1.125 from the curve times 0.975 for the notch is about 0.2288.
    EXPECT_NEAR(s, 960.0f / 4602 * (2 * 1080.0f / 1920) * 0.975f, 1e-6);
    // Only x and y are scaled; z stays 1, so the depth order of the kit's parts is not squeezed.
    EXPECT_EQ(Object("Kit").transform().localScale(), Vector3(s, s, 1));
    EXPECT_FLOAT_EQ(board.m_MinPosition.y, 0);
}

TEST_F(DialogTable, TheScaleDialogDropsTheFirstBallWhenItCloses) {
    Open("scaleDialog");
    // Shown: the selection drops automatically, the board scroller is hidden, the table's pre-dialog object shows.
    EXPECT_TRUE(Active("Scale/Auto"));
    EXPECT_FALSE(Active("Scale/Manual"));
    // The board must not scroll while the dialog covers it. Whether it comes back on closing
    // depends on the zoom switch, as the two halves of this test show.
    EXPECT_FALSE(Active("Board"));
    EXPECT_TRUE(Active("Tables/Table1/Pre"));
    auto& dialog = Get<CScaleTableDialog>("Scale");
    dialog.CheckFadePreDialog();
    // With zoom off the table is moved away by way of the offset object, so the kit's own
    // transform keeps the layout it was given.
    dialog.HideTable();
    EXPECT_EQ(Object("Pivot/OffsetScale").transform().localPosition(), Vector3(0, 2190.986f, 0));

    Get<Camera>("Camera2D").orthographicSize = 960;
    // Fading the dialog's fader directly is enough. Its fade-out message deactivates the object,
    // and the closing work, with the first ball, follows from that.
    Get<CFadeGraphicsArray>("Scale").Fade("off");
    LetFadeRunOut();
    EXPECT_FALSE(Active("Tables/Table1/Pre")) << "faded off by CheckFadePreDialog";
    EXPECT_FALSE(help->IsDialogOpen());
    EXPECT_EQ(balls->m_DroppedCounter, 1);
    // The counter and the list of balls are checked separately: the drop has to make a ball and
    // not only count one.
    EXPECT_EQ(balls->m_Balls.size(), 1u);
    EXPECT_TRUE(Active("Board")) << "zoom off: the board scrolls";

    // With zoom on the board stays hidden; the manual text shows when the selection drops by hand.
    Get<CToggle>("Selection/AutoDrop").m_State = CToggle::_State::Off;
    // The toggle is changed before opening, because the texts are chosen as the dialog shows.
    Open("scaleDialog");
    EXPECT_FALSE(Active("Scale/Auto"));
    EXPECT_TRUE(Active("Scale/Manual"));
    Get<CCheckBox>("Scale/Zoom").IsChecked(true);
    dialog.HideTable();
    // With zoom on the whole table fits the screen, so HideTable puts the offset object back to
    // zero.
    EXPECT_EQ(Object("Pivot/OffsetScale").transform().localPosition(), Vector3(0, 0, 0));
    Get<CFadeGraphicsArray>("Scale").Fade("off");
    LetFadeRunOut();
    EXPECT_FALSE(Active("Board"));
    // The second closing drops a ball as well. Manual dropping changes the text, not this first
    // ball.
    EXPECT_EQ(balls->m_DroppedCounter, 2);
    EXPECT_EQ(Errors(), 0);
}

// --- the watch-video dialog and the interstitial counter ----------------------------------------------------------

TEST_F(DialogTable, WatchVideoKeepsTheScreensOffAndAsksForTheAdvertAsItCloses) {
    Open("watchVideoDialog");
    for (const char* list : {"Dialog", "Hud", "Main"})
        EXPECT_FALSE(List(list).m_Enable) << list;
    // Another part of the game could switch a list on while the dialog is up; this call plays that
    // part.
    List("Main").Enable("1");
    // 0.05 s hold at least two fixed steps of 0.02 s, so the dialog has had its chance to switch
    // the list off.
    w.RunSeconds(0.05);
    EXPECT_FALSE(List("Main").m_Enable) << "switched off again on every fixed step";

    // No facade: the request is skipped with one log line.
    auto& dialog = Get<CWatchVideoDialog>("Video");
    // Notes the choice in m_ShowVideo and starts the fade. The request itself goes out as the
    // dialog closes, so the fade has to run out before the log is checked.
    dialog.ShowRewardedVideo();
    LetFadeRunOut();
    EXPECT_FALSE(help->IsDialogOpen());
    EXPECT_EQ(w.log().Count("no advert facade; ShowRewardedVideo skipped"), 1);
    w.RunSeconds(0.3);
    for (const char* list : {"Dialog", "Hud", "Main"})
        EXPECT_TRUE(List(list).m_Enable) << list;
    // A second round on the same dialog without a facade: the request is skipped again but must
    // not add another log line.
    Open("watchVideoDialog");
    dialog.ShowRewardedVideo();
    LetFadeRunOut();
    EXPECT_EQ(w.log().Count("no advert facade; ShowRewardedVideo skipped"), 1) << "logged once";

    // With a facade the request goes to it, and only when the player chose to watch.
    FakeFacade& facade = AddFacade();
    Open("watchVideoDialog");
    // Closes without the choice to watch. The facade is present now, so a count of 0 means that
    // nothing was asked, not that nobody was there to answer.
    dialog.ReturnToGameOver();
    LetFadeRunOut();
    EXPECT_EQ(facade.rewarded, 0);
    Open("watchVideoDialog");
    dialog.ShowRewardedVideo();
    LetFadeRunOut();
    EXPECT_EQ(facade.rewarded, 1);
    // The choice has to be used up by the request. Left standing, it would ask for a video the
    // next time the dialog is closed without one.
    EXPECT_FALSE(dialog.m_ShowVideo);
}

TEST_F(DialogTable, TheAdvertFacadeItselfReceivesTheRewardedVideoRequest) {
    // The facade has not started its driver (no consent outcome), so it refuses the video, saying so once.
    w.Create("Facade")->AddComponent<Advertising::CAdMediationServer>();
    w.RunFrames(1);
    // Two requests and one log line: the refusal is reported the first time only. That the line
    // appears at all shows that the request reached the facade.
    for (int i = 0; i < 2; ++i) {
        Open("watchVideoDialog");
        Get<CWatchVideoDialog>("Video").ShowRewardedVideo();
        LetFadeRunOut();
    }
    EXPECT_EQ(w.log().Count("adverts have not started; the rewarded video is refused"), 1);
}

TEST_F(DialogTable, EveryFifthActivationOfTheCounterAsksForAnInterstitial) {
    GameObject* counterObject = w.Create("Counter");
    // Deactivated before the component is added, so that adding it does not count as the first
    // activation.
    counterObject->SetActive(false);
    auto* counter = counterObject->AddComponent<CCheckShowAdvert>();
    FakeFacade& facade = AddFacade();
    std::vector<int> asked;
    for (int activation = 1; activation <= 15; ++activation) {
        // Comparing before and after ties a request to the very activation that caused it; a total
        // at the end would not show when it came.
        const int before = facade.interstitials;
        // Activation does the whole work inside this call: it counts, asks on every fifth time and
        // switches the object off again, which makes it ready for the next round without a frame
        // in between.
        counterObject->SetActive(true);
        EXPECT_FALSE(counterObject->activeSelf()) << "the counter deactivates itself at once";
        if (facade.interstitials > before) asked.push_back(activation);
    }
    EXPECT_EQ(asked, (std::vector<int>{5, 10, 15}));
    EXPECT_EQ(w.log().Count("[ Show Fullscreen Advert After Counter Expired ]"), 3);
    // The counter starts over after a request. The fifteenth activation was one, so it stands at
    // 0.
    EXPECT_EQ(counter->m_InternalCounter, 0);
}

// --- the settings dialog --------------------------------------------------------------------------------------------

TEST_F(DialogTable, SettingsShowsTheConsentButtonWhileConsentIsRequired) {
    // Neither the scene nor the test sets the consent flag before the first opening, so the
    // component starts out requiring consent.
    auto& consent = Get<GDPRConsent>("Consent");
    Open("settingsDialog");
    for (const char* list : {"Main", "Hud", "Title"})
        EXPECT_FALSE(List(list).m_Enable) << list;
    EXPECT_TRUE(Active("Settings/ConsentButton"));

    consent.m_IsConsentRequried = false;
    // The dialog stays open while the flag changes, so the button has to follow the component step
    // by step and not just on opening.
    w.RunSeconds(0.02);
    EXPECT_FALSE(Active("Settings/ConsentButton")) << "within one fixed step";

    Get<CSettings>("Settings").Close();
    LetFadeRunOut();
    EXPECT_FALSE(help->IsDialogOpen());
    w.RunSeconds(0.3);
    for (const char* list : {"Main", "Hud", "Title"})
        EXPECT_TRUE(List(list).m_Enable) << list;

    // Without a consent component the button stays hidden, said once.
    Get<CSettings>("Settings").m_GDPRConsentComp = nullptr;
    // Consent is required again, so if the button stays hidden it is because the component is
    // missing and not because of the flag.
    consent.m_IsConsentRequried = true;
    Open("settingsDialog");
    // Several fixed steps go by without a component. The log must still hold one line and not one
    // per step.
    w.RunSeconds(0.1);
    EXPECT_FALSE(Active("Settings/ConsentButton"));
    EXPECT_EQ(w.log().Count("no consent component"), 1);
}

// --- the single-table chooser and the generic dialogs ------------------------------------------------------------

TEST_F(DialogTable, TheSingleTableChooserStartsTheChosenTableOnceClosed) {
    auto& chooser = Get<CSelectPlinkoTableSingle>("Single");
    Open("plinkoTableSelection");
    // -1 stands for no choice and has to be set on each opening, because ids start at 0 and a
    // choice left from last time would start a table.
    EXPECT_EQ(chooser.m_TableButtonId, -1);
    EXPECT_FALSE(List("Title").m_Enable);

    // Closed without a choice: no table starts.
    chooser.m_FadeComp->Fade("off");
    // The choice is acted on after the fade, so its absence can be judged only once the dialog has
    // closed.
    LetFadeRunOut();
    EXPECT_FALSE(help->IsDialogOpen());
    EXPECT_FALSE(w.log().Contains("ForceClickTable"));

    // A choice reaches the table selection (which refuses an id the kit has no record for).
    Open("plinkoTableSelection");
    // Takes the id as text, as a button message delivers it, keeps it as a number and starts the
    // fade itself.
    chooser.TableButtonClicked("7");
    EXPECT_EQ(chooser.m_TableButtonId, 7);
    LetFadeRunOut();
    EXPECT_FALSE(Active("Single"));
    // The kit has two records, 0 and 1. The refusal of 7 proves that the id got through to the
    // selection without a table having to start.
    EXPECT_TRUE(w.log().Contains("no table record 7"));
    w.RunSeconds(0.3);
    EXPECT_TRUE(List("Title").m_Enable);
}

TEST_F(DialogTable, TheGenericDialogsSwitchTheirListsAndTheDropDialogDropsABall) {
    GameObject* object = w.Create("Generic");
    // Inactive while it is being set up, so that the lists are assigned before the dialog is
    // activated and switches them off.
    object->SetActive(false);
    auto* generic = object->AddComponent<CBaseDialog>();
    generic->m_ClickLists = {Ref<CGenericClickList>(&List("Title")), Ref<CGenericClickList>(&List("Hud"))};
    object->SetActive(true);
    EXPECT_FALSE(List("Title").m_Enable);
    EXPECT_FALSE(List("Hud").m_Enable);
    object->SetActive(false);
    // The lists come back after a delay here too, as with the table's dialogs.
    w.RunSeconds(0.3);
    EXPECT_TRUE(List("Title").m_Enable);
    EXPECT_TRUE(List("Hud").m_Enable);

    GameObject* dropObject = w.Create("DropDialog");
    dropObject->AddComponent<CClickToDropDIalog>();
    // Opens some other dialog, so that the help manager has one to give up when the drop dialog
    // goes.
    Open("pauseDialog");
    // Deactivation alone triggers both effects: the help manager no longer holds a dialog, and one
    // ball is dropped.
    dropObject->SetActive(false);
    EXPECT_FALSE(help->IsDialogOpen());
    EXPECT_EQ(balls->m_DroppedCounter, 1);
}

// --- the small components of the table's screen ------------------------------------------------------------------

TEST_F(DialogTable, TheDropRateSliderIsUsableOnlyWithAutomaticDropping) {
    GameObject* object = w.Create("Check");
    auto* check = object->AddComponent<CDropRateSliderCheck>();
    // Borrowed from the scale dialog, with the toggle from the selection. Both sit below inactive
    // objects, which does not matter here because only their fields are used.
    auto& slider = Get<CSlider>("Scale/Offset");
    auto& toggle = Get<CToggle>("Selection/AutoDrop");
    check->m_SliderComp = Ref<CSlider>(&slider);
    check->m_ToggleComp = Ref<CToggle>(&toggle);
    check->m_SelectTableComp = Ref<CSelectPlinkoTable>(&Get<CSelectPlinkoTable>("Selection"));
    // A toggle still on its way to On already counts as on, so the slider is refused for Off alone
    // among these three.
    for (CToggle::_State state : {CToggle::_State::On, CToggle::_State::Off, CToggle::_State::AnimatingOn}) {
        toggle.m_State = state;
        w.RunSeconds(0.02);
        EXPECT_EQ(slider.m_SliderEnabled, state != CToggle::_State::Off);
    }
}

TEST_F(DialogTable, TheOffsetFollowsTheKitsScale) {
    GameObject* object = w.Create("Offset");
    auto* offset = object->AddComponent<CPositionOffsetViaScale>();
    offset->m_PinballKitComp = Ref<GameObject>(&Object("Kit"));
    // The curve maps a scale of 0 to 1 onto 0 to 400.
    offset->m_OffsetCurve = AnimationCurve::Linear(0, 0, 1, 400);
    offset->m_OffsetCalc = Vector3(5, 0, 1);
    // The scales differ per axis, to show that y is the one used: 0.25 gives 100 and x would give
    // something else. The value is taken from the y of m_OffsetCalc, so 0 becomes -100, while 5
    // and 1 pass through.
    Object("Kit").transform().setLocalScale(Vector3(2, 0.25f, 1));
    w.RunFrames(1);
    ExpectNear(object->transform().localPosition(), Vector3(5, -100, 1));
}

TEST_F(DialogTable, TheLabelRebuilderShowsItsTextAFewTimesASecond) {
    GameObject* object = w.Create("Rebuild");
    object->SetActive(false);
    auto* rebuild = object->AddComponent<CRebuildEveryFewFrames>();
    // Activated without a label first. The component has to notice this and switch itself off,
    // since it would have nothing to write to.
    object->SetActive(true);
    EXPECT_FALSE(rebuild->enabled()) << "no label: it switches itself off";

    auto& label = Get<CBaseBitmapFont>("Main/Clock");
    rebuild->m_BitmapFontComp = Ref<CBaseBitmapFont>(&label);
    rebuild->m_Text = "again";
    // Enabled again only after the label and the text are set, otherwise it would switch itself
    // off once more.
    rebuild->setEnabled(true);
    // Overwrites the label from outside, so the next rebuild can be recognised by the text
    // changing back.
    label.SetText("other");
    // After 0.1 s no rebuild is due yet, and after 0.25 s in total one has happened. The text is
    // therefore written at intervals and not on every frame.
    w.RunSeconds(0.1);
    EXPECT_EQ(Text("Main/Clock"), "other");
    w.RunSeconds(0.15);
    EXPECT_EQ(Text("Main/Clock"), "again");
}
