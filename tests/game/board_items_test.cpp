// Board items: triggers that fire once per visit, holes that catch slow balls once, lights and light groups with
// their values, the contact items (pins, bumpers, on-hit items), and the base's sound, effect and log rules.

#include "foundation/pools/pool_manager.h"
#include "foundation/register.h"
#include "game/register.h"
#include "game/scoring/score_area.h"
#include "game/scoring/score_lozenge.h"
#include "game/table/balls/ball.h"
#include "game/table/balls/ball_manager.h"
#include "game/table/balls/ball_pit.h"
#include "game/table/items/circle_message_object.h"
#include "game/table/items/hit_items.h"
#include "game/table/items/hole.h"
#include "game/table/items/light.h"
#include "game/table/pinball_kit.h"
#include "platform/audio.h"
#include "platform/physics2d.h"
#include "platform/render.h"
#include "platform/testing/test_world.h"
#include "presentation/atlas/atlas_manager.h"
#include "presentation/atlas/image_data.h"
#include "presentation/audio/audio_library.h"
#include "presentation/graphics/sprite.h"
#include "presentation/graphics/vector_shapes.h"
#include "presentation/register.h"
#include "presentation/text/bitmap_font.h"

#include "tests/support/recorders.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace platform;
using marlint::Audio::CAudioLibrary;
using pegfall::testing::CallCounter;
using pegfall::testing::CallMessage;
using pegfall::testing::RegisterEverySubsystemAndRecorders;
using platform::testing::TestWorld;
using LightState = CLight::_LightState;
using LightType = CLight::_LightType;

namespace {

/// A message list of one call to the call counter `name`.
std::string Pings(const std::string& name) {
    return "[ " + CallMessage(name) + " ]";
}

/// A light at (x, 0) of this score, with a trigger child of radius 1 and off- and on-sprite children; the trigger's
/// messages ping the recorder "<name>Hits".
std::string LightObject(const std::string& name, float x, int score, const std::string& extraFields = "") {
    return R"({ "name": ")" + name + R"(", "position": [)" + std::to_string(x) + R"(, 0, 0], "components": [
        { "type": "CLight", "fields": { "m_Type": "Light", "m_Score": )" +
           std::to_string(score) + R"(, "m_SoundResource": "lightsound",
            "m_VFXData": [ { "m_PoolResourceName": "Spark" } ],
            "m_MessageObjectComp": { "ref": ")" +
           name + R"(/Trigger", "component": "CCircleMessageObject" },
            "m_LightOffObject": { "ref": ")" +
           name + R"(/Off", "component": "marlint.UI.CSprite" },
            "m_LightOnObject": { "ref": ")" +
           name + R"(/On", "component": "marlint.UI.CSprite" } )" + extraFields + R"( } } ],
      "children": [
        { "name": "Trigger", "components": [
            { "type": "CircleCollider2D", "fields": { "radius": 1, "isTrigger": true } },
            { "type": "CCircleMessageObject", "fields": {
                "m_ParentBaseItem": { "ref": ")" +
           name + R"(", "component": "CLight" }, "m_OnTriggerMessages": )" + Pings(name + "Hits") + R"( } } ] },
        { "name": "Off", "components": [ { "type": "marlint.UI.CSprite" } ] },
        { "name": "On", "active": false, "components": [ { "type": "marlint.UI.CSprite" } ] } ] },
      { "name": ")" +
           name + R"(Hits", "components": [ { "type": "Test.CallCounter" } ] })";
}

/// A hole at (x, 0) of this score with a trigger child of radius 1; its messages ping "<name>Hits".
std::string HoleObject(const std::string& name, float x, int score, const std::string& extraFields = "") {
    return R"({ "name": ")" + name + R"(", "position": [)" + std::to_string(x) + R"(, 0, 0], "components": [
        { "type": "CHole", "fields": { "m_Type": "Hole", "m_Score": )" +
           std::to_string(score) + R"(, "m_SoundResource": "holesound",
            "m_VFXData": [ { "m_PoolResourceName": "Spark" } ],
            "m_MessageObjectComp": { "ref": ")" +
           name + R"(/Trigger", "component": "CCircleMessageObject" },
            "m_OnTriggerMessages": )" +
           Pings(name + "Hits") + extraFields + R"( } } ],
      "children": [ { "name": "Trigger", "components": [
          { "type": "CircleCollider2D", "fields": { "radius": 1, "isTrigger": true } },
          { "type": "CCircleMessageObject", "fields": {
              "m_ParentBaseItem": { "ref": ")" +
           name + R"(", "component": "CHole" } } } ] } ] },
      { "name": ")" +
           name + R"(Hits", "components": [ { "type": "Test.CallCounter" } ] })";
}

/// The table around the items of a test: a shell that logs category General, an audio library, a pool of three
/// "Spark" effects and two score lozenges, a game manager with its help manager, the kit with its last-dropped list
/// with one table (game component, inactive score area that shows gains at once, a pit of its own at (100, 0)), a ball
/// manager, and one ball without gravity far from everything.
std::string BoardScene(const std::string& items, const std::string& gravity = "[0, 0]") {
    return R"({ "settings": { "gravity": )" + gravity + R"( }, "objects": [
      { "name": "Shell", "components": [ { "type": "Game", "fields": {
          "m_LogSettings": { "m_OnScreen": false, "m_LogTypes": 1 } } } ] },
      { "name": "Audio", "components": [ { "type": "marlint.Audio.CAudioLibrary" } ] },
      { "name": "Spark", "active": false },
      { "name": "LozengeTemplate", "active": false, "components": [ { "type": "marlint.UI.CSprite" },
          { "type": "CScoreLozenge", "fields": {
              "m_Lozenge": { "ref": "LozengeTemplate", "component": "marlint.UI.CSprite" },
              "m_ScoreValue": { "ref": "LozengeTemplate/Value", "component": "marlint.UI.CBaseBitmapFont" } } } ],
        "children": [ { "name": "Value", "components": [ { "type": "marlint.UI.CBaseBitmapFont" } ] } ] },
      { "name": "Flow", "components": [ { "type": "CGameManager", "fields": {
          "m_HelpManagerComp": { "ref": "Flow", "component": "CHelpManager" } } }, { "type": "CHelpManager" } ] },
      { "name": "Pools", "components": [ { "type": "PoolManager.CPoolManager", "fields": { "m_Prefabs": [
          { "m_Name": "Spark", "m_Amount": 3, "m_Object": { "ref": "Spark" } },
          { "m_Name": "Lozenge", "m_Amount": 2, "m_Object": { "ref": "LozengeTemplate" } } ] } } ] },
      { "name": "Balls", "components": [ { "type": "CBallManager" } ] },
      { "name": "LastDropped", "components": [ { "type": "CLastDroppedUI" } ] },
      { "name": "Kit", "components": [ { "type": "CPinballKit", "fields": {
          "m_BallManagerComp": { "ref": "Balls", "component": "CBallManager" },
          "m_LastDroppedBallUIComp": { "ref": "LastDropped", "component": "CLastDroppedUI" },
          "m_GameDataUI": [ { "m_PlinkoComp": { "ref": "Table", "component": "CPlinko" },
                              "m_ScoreAreaComp": { "ref": "Table/Score", "component": "CScoreArea" } } ] } } ] },
      { "name": "Table", "components": [ { "type": "CPlinko", "fields": {
          "m_BallPits": [ { "ref": "Table/Pit", "component": "CBallPit" } ] } } ],
        "children": [
          { "name": "Score", "active": false, "components": [ { "type": "CScoreArea", "fields": {
              "m_IncrementScore": false,
              "m_BonusScoreValueLabel": { "ref": "Table/Score/Bonus", "component": "marlint.UI.CBaseBitmapFont" } } } ],
            "children": [ { "name": "Bonus", "components": [ { "type": "marlint.UI.CBaseBitmapFont" } ] } ] },
          { "name": "Pit", "position": [100, 0, 0], "components": [
              { "type": "BoxCollider2D", "fields": { "size": [4, 4], "isTrigger": true } },
              { "type": "CBallPit", "fields": { "m_ResetBallToChute": false,
                  "m_BallManagerComp": { "ref": "Balls", "component": "CBallManager" } } } ] } ] },
      { "name": "Ball", "active": false, "position": [-100, 0, 0], "components": [
          { "type": "Rigidbody2D", "fields": { "gravityScale": 0 } },
          { "type": "CircleCollider2D", "fields": { "radius": 0.25 } },
          { "type": "marlint.UI.CSprite" },
          { "type": "CBall", "fields": { "m_RigidBody": { "ref": "Ball", "component": "Rigidbody2D" },
              "m_BallGraphic": { "ref": "Ball", "component": "marlint.UI.CSprite" } } } ] },
      )" + items +
           R"( ] })";
}

/// A mono clip of `seconds` at 8 kHz.
std::shared_ptr<AudioClip> Clip(const std::string& name, double seconds) {
    constexpr int kRate = 8000;
    return AudioClip::Create(name, std::vector<int16_t>(static_cast<size_t>(seconds * kRate), 100), 1, kRate);
}

class BoardItems : public ::testing::Test {
protected:
    TestWorld w{RegisterEverySubsystemAndRecorders};

    /// Loads the board with these items, makes its table current, gives the audio library effect items of every
    /// sound name the tests use, and runs the first frame (start handlers, the kit's initialisation).
    void Load(const std::string& items, const std::string& gravity = "[0, 0]") {
        w.LoadScene(BoardScene(items, gravity));
        Kit().m_CurrentTableUI = Kit().m_GameDataUI.at(0);
        for (const char* sound : {"lightsound", "holesound", "pinsound", "itemsound", "chime2", "effectsound"})
            Audio().m_AudioItems.push_back(std::make_shared<CAudioLibrary::CAudioItem>(
                CAudioLibrary::CAudioItem{sound, Clip(sound, 30), CAudioLibrary::_AudioType::SFX}));
        w.RunFrames(1);
        // The ball arrives once the kit has started, as dropped balls do.
        Object("Ball")->SetActive(true);
    }

    /// The object at a "Root/Child" path, active or not.
    GameObject* Object(const std::string& path) {
        const size_t slash = path.find('/');
        const std::string root = path.substr(0, slash);
        for (GameObject* go : w.world().AllObjects(true)) {
            if (go->transform().parent() || go->name != root) continue;
            if (slash == std::string::npos) return go;
            Transform* child = go->transform().Find(path.substr(slash + 1));
            return child ? &child->gameObject() : nullptr;
        }
        return nullptr;
    }
    template <class T> T& Get(const std::string& path) {
        GameObject* go = Object(path);
        T* c = go ? go->GetComponent<T>() : nullptr;
        if (!c) throw std::logic_error("no such component at " + path);
        return *c;
    }
    CPinballKit& Kit() { return Get<CPinballKit>("Kit"); }
    CAudioLibrary& Audio() { return Get<CAudioLibrary>("Audio"); }
    int Score() { return Get<CScoreArea>("Table/Score").m_GameScore; }
    int PitCount() { return Get<CBallPit>("Table/Pit").m_RemovedBallCounter; }
    CBall& Ball() { return Get<CBall>("Ball"); }
    Rigidbody2D& BallBody() { return Get<Rigidbody2D>("Ball"); }
    Collider2D& BallCollider() { return Get<CircleCollider2D>("Ball"); }
    int Hits(const std::string& recorder) { return Get<CallCounter>(recorder).calls; }

    /// Moves the ball (at rest) to a point.
    void PlaceBall(Vector2 position, Vector2 velocity = {0, 0}) {
        BallBody().setPosition(position);
        BallBody().setVelocity(velocity);
    }
    /// The number of the "Spark" pool's copies that are active.
    int SparksShown() {
        int shown = 0;
        for (const auto& item : PoolManager::CPoolManager::Instance()->FindGroup("Spark")->m_PoolPrefabArray)
            shown += item->m_Object->activeSelf() ? 1 : 0;
        return shown;
    }
    /// The sounds started so far, by name, with the volume asked for.
    std::vector<std::pair<std::string, float>> Sounds() {
        std::vector<std::pair<std::string, float>> out;
        for (const auto& s : Audio().m_ActiveSounds)
            out.emplace_back(s->m_Name, s->m_OriginalVolume);
        return out;
    }
};

} // namespace

// --- triggers -------------------------------------------------------------------------------------------------------

// A ball that rests inside a light's trigger fires it (messages, sound, effect, the light's score) once; it fires it
// again only after it has fired another trigger.
TEST_F(BoardItems, LingeringBallFiresATriggerOnceUntilAnotherTriggerFires) {
    Load(LightObject("LightA", 0, 10) + "," + LightObject("LightB", 10, 4));
    PlaceBall({0, 0});
    w.RunSeconds(1);
    EXPECT_EQ(Hits("LightAHits"), 1);
    EXPECT_EQ(Score(), 10);
    EXPECT_EQ(Ball().m_LastCollidedItem.get(), &Get<CCircleMessageObject>("LightA/Trigger"));

    PlaceBall({10, 0});
    w.RunSeconds(0.5);
    PlaceBall({0, 0});
    w.RunSeconds(0.5);
    EXPECT_EQ(Hits("LightAHits"), 2);
    EXPECT_EQ(Hits("LightBHits"), 1);
    EXPECT_EQ(Score(), 10 + 4 + 10);

    // A ball whose collision messages are off fires nothing.
    Ball().m_CollisionMessageEnabled = false;
    PlaceBall({10, 0});
    w.RunSeconds(0.5);
    EXPECT_EQ(Hits("LightBHits"), 1);
    EXPECT_EQ(Score(), 24);
}

// --- holes ----------------------------------------------------------------------------------------------------------

// The hole's catch, as its trigger child hands it a staying ball: only strictly below the minimum speed.
TEST_F(BoardItems, HoleCatchesOnlyBelowItsMinimumSpeed) {
    struct Case {
        float minimum; // 0: the default
        Vector2 velocity;
        bool caught;
    };
    const Case cases[] = {
        {0, {0, 25}, false}, {0, {15, 20}, false}, {0, {0, 24.9f}, true},
        {0, {-3, 0}, true},  {10, {6, 8}, false},  {10, {0, -9.99f}, true},
    };
    Load(HoleObject("Hole", 0, 40));
    EXPECT_FLOAT_EQ(Get<CHole>("Hole").m_MinBallVelocity, 25);
    for (const Case& c : cases) {
        SCOPED_TRACE("minimum " + std::to_string(c.minimum) + ", speed " + std::to_string(c.velocity.magnitude()));
        CHole& hole = Get<CHole>("Hole");
        if (c.minimum > 0) hole.m_MinBallVelocity = c.minimum;
        Ball().m_IsWithinBallPit = false;
        const int scoreBefore = Score();
        const int pitBefore = PitCount();
        const int hitsBefore = Hits("HoleHits");
        PlaceBall({0, 0}, c.velocity);

        Get<CCircleMessageObject>("Hole/Trigger").OnTriggerStay2D(BallCollider());

        EXPECT_EQ(Ball().m_IsWithinBallPit, c.caught);
        EXPECT_EQ(Score() - scoreBefore, c.caught ? 40 : 0);
        EXPECT_EQ(PitCount() - pitBefore, c.caught ? 1 : 0);
        EXPECT_EQ(Hits("HoleHits") - hitsBefore, c.caught ? 1 : 0);
        if (c.caught) {
            EXPECT_EQ(BallBody().velocity(), Vector2(0, 0));
            EXPECT_EQ(BallBody().angularVelocity(), 0);
            EXPECT_TRUE(BallBody().IsSleeping());
        } else {
            EXPECT_EQ(BallBody().velocity(), c.velocity);
        }
        hole.m_MinBallVelocity = 25;
    }
}

// A ball resting where a hole and the table's pit overlap is counted once, whichever of the two sees it first, and
// however many steps it stays before the ball manager removes it.
TEST_F(BoardItems, HoleCountsABallOnceWhenAPitAlsoHoldsIt) {
    for (bool pitFirst : {true, false}) {
        SCOPED_TRACE(pitFirst ? "pit first" : "hole first");
        Load(HoleObject("Hole", 100, 40));
        Get<CBallManager>("Balls").m_Balls.push_back(Ref<Rigidbody2D>(&BallBody()));
        PlaceBall({100, 0});
        CBallPit& pit = Get<CBallPit>("Table/Pit");
        CCircleMessageObject& trigger = Get<CCircleMessageObject>("Hole/Trigger");
        for (int step = 0; step < 3; ++step) {
            if (pitFirst) pit.OnTriggerStay2D(BallCollider());
            trigger.OnTriggerStay2D(BallCollider());
            if (!pitFirst) pit.OnTriggerStay2D(BallCollider());
        }
        EXPECT_EQ(PitCount(), 1);
        EXPECT_EQ(Score(), pitFirst ? 0 : 40);
        EXPECT_EQ(Hits("HoleHits"), pitFirst ? 0 : 1);
    }
}

// The same through the physics: a ball dropped into a hole that lies over the pit is scored and counted once, then
// removed by the ball manager.
TEST_F(BoardItems, BallDroppedIntoAHoleOverThePitIsCountedOnce) {
    Load(HoleObject("Hole", 100, 40), "[0, -9.81]");
    BallBody().setGravityScale(1);
    Get<CBallManager>("Balls").m_Balls.push_back(Ref<Rigidbody2D>(&BallBody()));
    PlaceBall({100, 5});
    w.RunSeconds(2);
    EXPECT_EQ(PitCount(), 1);
    EXPECT_EQ(Score(), 40);
    EXPECT_EQ(Hits("HoleHits"), 1);
    EXPECT_EQ(Object("Ball"), nullptr);
}

// --- lights ---------------------------------------------------------------------------------------------------------

// A light's scoring by its score and type: the points, the sound and the effect, and the multiplier it gives the
// ball. The light's state never changes here.
TEST_F(BoardItems, LightScoresByItsValueAndType) {
    struct Case {
        int score;
        LightType type;
        float multiplier;
        int points;
        bool sound;
        bool effect;
        float ballMultiplier;
    };
    const Case cases[] = {
        {10, LightType::SmallStar, 1, 10, true, true, 1},  {0, LightType::SmallStar, 1, 0, false, true, 1},
        {-5, LightType::SmallStar, 1, 0, false, false, 1}, {10, LightType::Multiplier, 3, 30, true, true, 3},
        {10, LightType::Multiplier, 1, 10, true, true, 1}, {10, LightType::Custom, 3, 10, true, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("score " + std::to_string(c.score) + ", type " + std::to_string(static_cast<int>(c.type)));
        Load(LightObject("Light", 0, c.score));
        CLight& light = Get<CLight>("Light");
        light.m_LightType = c.type;
        light.m_Multiplier = c.multiplier;
        const size_t soundsBefore = Sounds().size();

        light.CheckPostColliderMessage(&Ball());

        EXPECT_EQ(Score(), c.points);
        EXPECT_EQ(Sounds().size() - soundsBefore, c.sound ? 1u : 0u);
        EXPECT_EQ(SparksShown(), c.effect ? 1 : 0);
        EXPECT_FLOAT_EQ(Ball().m_Multiplier, c.ballMultiplier);
        EXPECT_EQ(light.m_LightState, LightState::Off);
    }
}

TEST_F(BoardItems, LightSwitchesAndItsResetCountdown) {
    Load(LightObject("Light", 0, 10, R"(, "m_ResetTimer": 0.5)"));
    CLight& light = Get<CLight>("Light");
    GameObject& on = *Object("Light/On");

    light.ToggleLight();
    EXPECT_EQ(light.m_LightState, LightState::On);
    EXPECT_TRUE(on.activeSelf());
    EXPECT_FLOAT_EQ(light.m_InternalResetTimer, 0.5f);
    EXPECT_TRUE(Sounds().empty()); // toggling is silent
    w.RunSeconds(0.4);
    EXPECT_EQ(light.m_LightState, LightState::On);
    w.RunSeconds(0.2);
    EXPECT_EQ(light.m_LightState, LightState::Off);
    EXPECT_FALSE(on.activeSelf());
    EXPECT_EQ(light.m_InternalResetTimer, 0);

    // Switched on by a message text: sound and effect for a positive score, and the countdown again.
    Object("Light")->SendMessage("SetLightState", Arg(std::string("true")));
    EXPECT_EQ(light.m_LightState, LightState::On);
    EXPECT_EQ(Sounds().size(), 1u);
    EXPECT_EQ(SparksShown(), 1);
    EXPECT_FLOAT_EQ(light.m_InternalResetTimer, 0.5f);
    Object("Light")->SendMessage("SetLightState", Arg(std::string("false")));
    EXPECT_EQ(light.m_LightState, LightState::Off);
    EXPECT_FALSE(on.activeSelf());

    // A light that is not togglable stays on when toggled again.
    light.m_IsTogglable = false;
    light.m_ResetTimer = 0;
    light.ToggleLight();
    light.ToggleLight();
    EXPECT_EQ(light.m_LightState, LightState::On);
    light.m_IsTogglable = true;
    light.ToggleLight();
    EXPECT_EQ(light.m_LightState, LightState::Off);
}

TEST_F(BoardItems, LightAndHoleLabelsShowTheirValue) {
    Load(LightObject("Light", 0, 10,
                     R"(, "m_ValueLabel": { "ref": "Label", "component": "marlint.UI.CBaseBitmapFont" })") +
         R"(, { "name": "Label", "components": [ { "type": "marlint.UI.CBaseBitmapFont" } ] })");
    CLight& light = Get<CLight>("Light");
    for (int score : {10, 0, -1}) {
        light.ModifyScore(score);
        EXPECT_EQ(Get<marlint::UI::CBaseBitmapFont>("Label").m_Settings.m_UnmodifiedText,
                  score < 0 ? "-" : std::to_string(score));
        EXPECT_EQ(Get<CCircleMessageObject>("Light/Trigger").m_Score, score);
    }
}

// Custom and multiplier lights take their off and on images from the atlas when it has them; other types keep the
// images they were given.
TEST_F(BoardItems, LightImagesOfCustomAndMultiplierTypes) {
    Load(LightObject("Light", 0, 10, R"(, "m_LightOffResourceFile": "star_off.png",
        "m_LightOnResourceFile": "missing.png")") +
         R"(, { "name": "Atlas", "components": [ { "type": "ostrik.CAtlasManager" } ] })");
    auto image = std::make_shared<ostrik::CImageData>();
    image->m_Filename = "star_off.png";
    image->m_SheetData = std::make_shared<ostrik::CAtlasSheetData>();
    image->m_SheetData->m_Material = std::make_shared<Material>();
    Get<ostrik::CAtlasManager>("Atlas").m_ImageData.push_back(image);
    ostrik::CAtlasManager::m_Instance = Ref<ostrik::CAtlasManager>(&Get<ostrik::CAtlasManager>("Atlas"));

    CLight& light = Get<CLight>("Light");
    for (LightType type : {LightType::SmallStar, LightType::Custom, LightType::Multiplier}) {
        SCOPED_TRACE(static_cast<int>(type));
        light.m_LightOffObject->m_Misc.m_Filename = "plain.png";
        light.m_LightOnObject->m_Misc.m_Filename = "plain.png";
        light.m_LightType = type;
        light.SetDefaultValues();
        EXPECT_EQ(light.m_LightOffObject->m_Misc.m_Filename,
                  type == LightType::SmallStar ? "plain.png" : "star_off.png");
        EXPECT_EQ(light.m_LightOnObject->m_Misc.m_Filename, "plain.png"); // the atlas has no such image
    }
}

// --- light groups ---------------------------------------------------------------------------------------------------

namespace {
std::string LightGroup(float resetSeconds) {
    return LightObject("L1", 0, 1) + "," + LightObject("L2", 3, 1) + "," + LightObject("L3", 6, 1) +
           R"(, { "name": "Group", "active": false, "components": [ { "type": "CLightGroup", "fields": {
             "m_ResetLightsTimer": )" +
           std::to_string(resetSeconds) + R"(, "m_SoundResource": "effectsound",
             "m_Lights": [ { "ref": "L1", "component": "CLight" }, { "ref": "L2", "component": "CLight" },
                           { "ref": "L3", "component": "CLight" } ],
             "m_OnAllLightsActiveMessages": )" +
           Pings("GroupHits") + R"( } } ] },
           { "name": "GroupHits", "components": [ { "type": "Test.CallCounter" } ] })";
}
} // namespace

TEST_F(BoardItems, LightGroupFiresWhenAllAreOnAfterItsStartDelayAndResets) {
    Load(LightGroup(2));
    for (const char* l : {"L1", "L2", "L3"})
        Get<CLight>(l).SetLightState(true);
    Object("Group")->SetActive(true);
    CLightGroup& group = Get<CLightGroup>("Group");
    EXPECT_EQ(group.m_LightCount, 3);
    w.RunSeconds(0.95);
    EXPECT_EQ(Hits("GroupHits"), 0);
    w.RunSeconds(0.1);
    EXPECT_EQ(Hits("GroupHits"), 1);
    EXPECT_TRUE(group.m_AllLightsActive);
    EXPECT_TRUE(group.m_ProcessedMessages);
    w.RunSeconds(1.9);
    EXPECT_EQ(Get<CLight>("L2").m_LightState, LightState::On);
    EXPECT_EQ(Hits("GroupHits"), 1);
    w.RunSeconds(0.15);
    for (const char* l : {"L1", "L2", "L3"})
        EXPECT_EQ(Get<CLight>(l).m_LightState, LightState::Off) << l;
    EXPECT_FALSE(group.m_ProcessedMessages);

    // Two of three on is not enough; all three fire again.
    Get<CLight>("L1").ToggleLight();
    Get<CLight>("L3").ToggleLight();
    w.RunSeconds(0.2);
    EXPECT_EQ(Hits("GroupHits"), 1);
    Get<CLight>("L2").ToggleLight();
    w.RunSeconds(0.05);
    EXPECT_EQ(Hits("GroupHits"), 2);
}

TEST_F(BoardItems, LightGroupWithoutResetTimeFiresOnceForAsLongAsItExists) {
    Load(LightGroup(0));
    Object("Group")->SetActive(true);
    for (const char* l : {"L1", "L2", "L3"})
        Get<CLight>(l).ToggleLight();
    w.RunSeconds(1.5);
    EXPECT_EQ(Hits("GroupHits"), 1);
    // Lights switched off and on again, and the group enabled again: the messages do not run a second time.
    for (const char* l : {"L1", "L1", "L2", "L2"})
        Get<CLight>(l).ToggleLight();
    Object("Group")->SetActive(false);
    Object("Group")->SetActive(true);
    w.RunSeconds(1.5);
    EXPECT_EQ(Hits("GroupHits"), 1);
    EXPECT_EQ(Get<CLight>("L3").m_LightState, LightState::On);
}

// --- contact items --------------------------------------------------------------------------------------------------

namespace {
/// A contact item of the type at (0, 0): a static circle of radius 0.5 with a bouncy surface.
std::string ContactItem(const std::string& type, int score, const std::string& messagesField) {
    return R"({ "name": "Item", "components": [
        { "type": "CircleCollider2D", "fields": { "radius": 0.5, "sharedMaterial": { "friction": 0, "bounciness": 1 } } },
        { "type": ")" +
           type + R"(", "fields": { "m_Score": )" + std::to_string(score) + R"(, "m_SoundResource": "itemsound",
            "m_Collider2D": { "ref": "Item", "component": "CircleCollider2D" },
            "m_VFXData": [ { "m_PoolResourceName": "Spark" } ], ")" +
           messagesField + R"(": )" + Pings("ItemHits") + R"( } } ] },
      { "name": "ItemHits", "components": [ { "type": "Test.CallCounter" } ] })";
}
} // namespace

// One contact of a ball falling onto each kind of contact item: what it scores, whether its messages run, and its
// sound (a pin plays quietly) and effect, which every contact shows.
TEST_F(BoardItems, ContactItemsScoreAndRunTheirMessagesOnAHit) {
    struct Case {
        const char* type;
        const char* messages;
        int score;
        bool messagesRun;
        float minVolume, maxVolume;
    };
    const Case cases[] = {
        {"CPin", "m_OnHitMessages", 15, true, 0.01f, 0.03f},
        {"CPin", "m_OnHitMessages", 0, false, 0.01f, 0.03f},
        {"CCircleBumper", "m_OnHitMessages", 20, true, 0.35f, 0.35f},
        {"CCircleBumper", "m_OnHitMessages", 0, true, 0.35f, 0.35f},
        {"COnHitMessageItem", "m_OnTriggerMessages", 5, true, 0.35f, 0.35f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " of score " + std::to_string(c.score));
        Load(ContactItem(c.type, c.score, c.messages), "[0, -9.81]");
        BallBody().setGravityScale(1);
        PlaceBall({0, 1.5f});
        w.RunSeconds(0.5); // one fall, one bounce

        EXPECT_EQ(Score(), c.score);
        EXPECT_EQ(Hits("ItemHits"), c.messagesRun ? 1 : 0);
        ASSERT_EQ(Sounds().size(), 1u);
        EXPECT_EQ(Sounds()[0].first, "itemsound");
        EXPECT_GE(Sounds()[0].second, c.minVolume);
        EXPECT_LE(Sounds()[0].second, c.maxVolume);
        EXPECT_EQ(SparksShown(), 1);
        // The bouncy surface sends the ball back up.
        EXPECT_GT(BallBody().position().y, 0.75f);
    }
}

// A body without a ball component scores nothing; the item's messages, sound and effect still run.
TEST_F(BoardItems, ContactWithoutABallScoresNothing) {
    Load(ContactItem("CCircleBumper", 20, "m_OnHitMessages") + R"(,
      { "name": "Crate", "position": [0, 1.5, 0], "components": [
          { "type": "Rigidbody2D" }, { "type": "BoxCollider2D", "fields": { "size": [0.5, 0.5] } } ] })",
         "[0, -9.81]");
    w.RunSeconds(0.4);
    EXPECT_EQ(Score(), 0);
    EXPECT_EQ(Hits("ItemHits"), 1);
    EXPECT_EQ(Sounds().size(), 1u);
    EXPECT_EQ(SparksShown(), 1);
}

TEST_F(BoardItems, BumperSizesItsColliderShapeAndOverlay) {
    Load(R"({ "name": "Bumper", "components": [
        { "type": "CircleCollider2D" }, { "type": "marlint.CVectorShapes" },
        { "type": "CCircleBumper", "fields": { "m_Radius": 0.5, "m_Colour": [1, 0, 0, 0.5],
            "m_Collider2D": { "ref": "Bumper", "component": "CircleCollider2D" },
            "m_VectorShapeComp": { "ref": "Bumper", "component": "marlint.CVectorShapes" },
            "m_Overlay": { "ref": "Bumper/Overlay", "component": "marlint.UI.CSprite" } } } ],
      "children": [ { "name": "Overlay", "components": [ { "type": "marlint.UI.CSprite" } ] } ] })");
    CCircleBumper& bumper = Get<CCircleBumper>("Bumper");
    bumper.UpdateComponentData();
    EXPECT_FLOAT_EQ(Get<CircleCollider2D>("Bumper").radius(), 5);
    auto& shape = Get<marlint::CVectorShapes>("Bumper");
    EXPECT_EQ(shape.m_Size, Vector2(10, 10));
    EXPECT_EQ(shape.m_ColourAndMaterial.m_Colour, Color(1, 0, 0, 0.5f));
    EXPECT_EQ(Get<marlint::UI::CSprite>("Bumper/Overlay").m_Misc.m_AddToSize, Vector2(10 * 0.92f, 10 * 0.92f));

    bumper.SetDefaultValues();
    EXPECT_FLOAT_EQ(bumper.m_Radius, 0.6f);
    EXPECT_FLOAT_EQ(Get<CircleCollider2D>("Bumper").radius(), 6);
}

// --- the base -------------------------------------------------------------------------------------------------------

// Which items give their trigger child their score on Initialise, and what HasPointsVariable answers.
TEST_F(BoardItems, InitialiseAndPointsByItemKind) {
    struct Case {
        const char* type;
        bool collider;
        int score;
        bool initialises;
        bool hasPoints;
    };
    const Case cases[] = {
        {"CPin", true, 5, true, true},           {"CPin", false, 5, false, true},
        {"CPin", true, 0, true, false},          {"CTeleport", true, 5, true, true},
        {"CTeleport", false, 5, false, true},    {"CTeleport", true, -2, true, false},
        {"CCircleBumper", false, 5, true, true}, {"COnHitMessageItem", false, 5, true, false},
        {"CHole", false, 0, true, true},         {"CLight", false, 0, true, true},
        {"CLightGroup", false, 5, true, true},
    };
    std::string items;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::string name = "Item" + std::to_string(i);
        const std::string collider =
            cases[i].collider ? R"("m_Collider2D": { "ref": ")" + name + R"(", "component": "CircleCollider2D" },)"
                              : "";
        items +=
            std::string(i ? "," : "") + R"({ "name": ")" + name + R"(", "components": [ { "type": "CircleCollider2D" },
            { "type": ")" +
            cases[i].type + R"(", "fields": { )" + collider + R"( "m_Score": )" + std::to_string(cases[i].score) + R"(,
              "m_MessageObjectComp": { "ref": ")" +
            name + R"(/Sensor", "component": "CCircleMessageObject" } } } ],
            "children": [ { "name": "Sensor", "components": [
              { "type": "CCircleMessageObject", "fields": { "m_Score": 99 } } ] } ] })";
    }
    Load(items);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(std::string(c.type) + (c.collider ? " with collider, score " : " without collider, score ") +
                     std::to_string(c.score));
        const std::string name = "Item" + std::to_string(i);
        Get<CBaseItem>(name).Initialise();
        EXPECT_EQ(Get<CCircleMessageObject>(name + "/Sensor").m_Score, c.initialises ? c.score : 99);
        EXPECT_EQ(Get<CBaseItem>(name).HasPointsVariable(), c.hasPoints);
        EXPECT_FALSE(Get<CCircleMessageObject>(name + "/Sensor").HasPointsVariable());
    }
}

// The sound name used: the given one, else (shorter than 5 characters) the item's; a final name shorter than 5
// characters plays nothing. The volume lies between the bounds.
TEST_F(BoardItems, PlaySoundFallsBackToTheItemsSound) {
    struct Case {
        const char* itemSound;
        const char* given;
        const char* played; // nullptr: nothing
    };
    const Case cases[] = {
        {"pinsound", "chime2", "chime2"}, {"pinsound", "bell", "pinsound"},
        {"pinsound", "", "pinsound"},     {"ding", "", nullptr},
        {"ding", "bell", nullptr},
    };
    Load(R"({ "name": "Pin", "components": [ { "type": "CPin" } ] })");
    CPin& pin = Get<CPin>("Pin");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.itemSound) + " / " + c.given);
        pin.m_SoundResource = c.itemSound;
        Audio().m_ActiveSounds.clear();
        pin.PlaySound(0.2f, 0.4f, c.given);
        if (!c.played) {
            EXPECT_TRUE(Sounds().empty());
            continue;
        }
        ASSERT_EQ(Sounds().size(), 1u);
        EXPECT_EQ(Sounds()[0].first, c.played);
        EXPECT_GE(Sounds()[0].second, 0.2f);
        EXPECT_LE(Sounds()[0].second, 0.4f);
    }
}

// Each effect of the list in turn: scaled, turned, placed by its kind and shown; a score lozenge shows the points
// for the multiplier; a sound effect plays its sound and shows nothing; an exhausted pool skips the effect.
TEST_F(BoardItems, PlayVFXPlacesEachKindOfEffect) {
    Load(R"({ "name": "Pin", "position": [2, 3, 0], "components": [ { "type": "CPin", "fields": { "m_Score": 15,
          "m_VFXData": [
            { "m_PositionType": "ItemPosition", "m_PoolResourceName": "Spark", "m_Scale": 2, "m_Rotation": 90,
              "m_OffsetPosition": [1, 1, 0] },
            { "m_PositionType": "DesignPosition", "m_PoolResourceName": "Spark" },
            { "m_PositionType": "OffsetPosition", "m_PoolResourceName": "Spark", "m_OffsetPosition": [7, 8, 0] },
            { "m_PositionType": "OffsetPosition", "m_PoolResourceName": "Spark",
              "m_OffsetObject": { "ref": "Marker" } },
            { "m_PositionType": "ScoreLozenge", "m_PoolResourceName": "Lozenge" },
            { "m_PositionType": "AudioVFX", "m_PoolResourceName": "effectsound", "m_OffsetPosition": [0.1, 0.2, 0] },
            { "m_PositionType": "AudioVFX", "m_PoolResourceName": "Lozenge", "m_OffsetPosition": [0.5, 0.5, 0] }
          ] } } ] },
        { "name": "Marker", "position": [-4, -5, 0] })");
    CPin& pin = Get<CPin>("Pin");
    pin.PlayVFX(2);

    const auto& sparks = PoolManager::CPoolManager::Instance()->FindGroup("Spark")->m_PoolPrefabArray;
    Transform& first = sparks[0]->m_Object->transform();
    EXPECT_TRUE(first.gameObject().activeSelf());
    EXPECT_EQ(first.position(), Vector3(3, 4, 0));
    EXPECT_EQ(first.localScale(), Vector3(2, 2, 1));
    EXPECT_NEAR(first.eulerAngles().z, 90, 1e-3f);
    EXPECT_TRUE(sparks[1]->m_Object->activeSelf()); // left where it is
    EXPECT_EQ(sparks[1]->m_Object->transform().position(), Vector3(0, 0, 0));
    EXPECT_EQ(sparks[2]->m_Object->transform().position(), Vector3(7, 8, 0));
    EXPECT_EQ(sparks.size(), 3u); // the fourth spark effect found the pool exhausted

    const auto& lozenges = PoolManager::CPoolManager::Instance()->FindGroup("Lozenge")->m_PoolPrefabArray;
    EXPECT_TRUE(lozenges[0]->m_Object->activeSelf());
    EXPECT_EQ(lozenges[0]->m_Object->transform().position(), Vector3(2, 3, 0));
    // The sound effect named after the lozenge pool took a copy, only to scale and turn it: it is not shown.
    EXPECT_FALSE(lozenges[1]->m_Object->activeSelf());

    ASSERT_EQ(Sounds().size(), 1u);
    EXPECT_EQ(Sounds()[0].first, "effectsound");
    EXPECT_GE(Sounds()[0].second, 0.1f);
    EXPECT_LE(Sounds()[0].second, 0.2f);
}

TEST_F(BoardItems, ScoreLozengeShowsThePointsForTheMultiplier) {
    Load(R"({ "name": "Pin", "components": [ { "type": "CPin", "fields": { "m_Score": 15,
          "m_VFXData": [ { "m_PositionType": "ScoreLozenge", "m_PoolResourceName": "Lozenge" } ] } } ] })");
    auto& lozenges = PoolManager::CPoolManager::Instance()->FindGroup("Lozenge")->m_PoolPrefabArray;
    Get<CPin>("Pin").PlayVFX(2.5f);
    EXPECT_EQ(lozenges[0]->m_Object->GetComponent<CScoreLozenge>()->m_ScoreValue->m_Settings.m_UnmodifiedText, "37.5");
    Get<CPin>("Pin").PlayVFX(3);
    EXPECT_EQ(lozenges[1]->m_Object->GetComponent<CScoreLozenge>()->m_ScoreValue->m_Settings.m_UnmodifiedText, "45");
}

// With dynamic scale the effect's scale is divided by the kit's curve at the kit's x scale; a curve that gives 0
// (the kit's default, empty curve does) leaves the scale as designed instead of making it infinite.
TEST_F(BoardItems, DynamicEffectScaleFollowsTheKitsCurve) {
    Load(R"({ "name": "Pin", "components": [ { "type": "CPin", "fields": {
          "m_VFXData": [ { "m_PoolResourceName": "Spark", "m_Scale": 3, "m_DynamicScale": true } ] } } ] })");
    const auto& sparks = PoolManager::CPoolManager::Instance()->FindGroup("Spark")->m_PoolPrefabArray;
    Get<CPin>("Pin").PlayVFX(1);
    EXPECT_EQ(sparks[0]->m_Object->transform().localScale(), Vector3(3, 3, 1));

    Kit().m_DynamicScaleGraphc = AnimationCurve::Linear(0, 0, 1, 2); // 1.5 at a kit x scale of 0.75
    Kit().transform().setLocalScale(Vector3(0.75f, 1, 1));
    Get<CPin>("Pin").PlayVFX(1);
    EXPECT_EQ(sparks[1]->m_Object->transform().localScale(), Vector3(2, 2, 1));
}

TEST_F(BoardItems, LogLinesNameTheObjectAndTheClass) {
    Load(R"({ "name": "Pin_7", "components": [ { "type": "CPin" } ] },
            { "name": "Line", "components": [ { "type": "EdgeCollider2D" }, { "type": "CPhysicsPolyLine", "fields": {
                "m_Collider2D": { "ref": "Line", "component": "EdgeCollider2D" } } } ] })");
    Get<CPin>("Pin_7").Log("hello");
    EXPECT_TRUE(w.log().Contains("[ Pin_7 : CPin ( Class ) ] hello"));
    Get<CBaseItem>("Line").Initialise();
    EXPECT_TRUE(w.log().Contains("[ Line : CPhysicsPolyLine ( Class ) ] [ Build Physics 2D Edge Collider ]"));
}
