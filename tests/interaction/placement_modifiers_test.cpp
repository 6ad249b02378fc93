// CSetTransform (alpha, position, rotation and scale of an object list at its chosen moment) and CObjectEnableCounter
// (a view limit kept in the preferences, refilled by ResetStashel).

#include "foundation/app/game.h"
#include "foundation/logging/logging.h"
#include "foundation/register.h"
#include "interaction/modifiers/enable_counter.h"
#include "interaction/modifiers/set_transform.h"
#include "interaction/register.h"
#include "platform/engine.h"
#include "platform/render.h"
#include "platform/testing/test_world.h"
#include "presentation/graphics/sprite.h"
#include "presentation/mesh/quad_object.h"
#include "presentation/register.h"
#include "presentation/text/bitmap_font.h"

#include "tests/support/recorders.h"
#include "tests/support/pixel_shell.h"
#include "tests/support/scene_helpers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace platform;
using marlint::UI::CBaseBitmapFont;
using marlint::UI::CSprite;
using marlint::UI::Modifiers::CObjectEnableCounter;
using marlint::UI::Modifiers::CSetTransform;
using pegfall::testing::NoteCall;
using pegfall::testing::NoteTaker;
using platform::testing::TestWorld;

namespace {

// Render types are added only while "MeshRenderer" is unknown, so this also works on a registry
// that already holds them; the four calls after it have no such check.
void RegisterAll(TypeRegistry& reg) {
    if (!reg.Find("MeshRenderer")) RegisterRenderTypes(reg);
    RegisterFoundationTypes(reg);
    RegisterPresentationTypes(reg);
    RegisterInteractionTypes(reg);
    pegfall::testing::RegisterRecorders(reg);
}

// One absolute tolerance serves positions, angles in degrees and scales.
constexpr float kTol = 1e-4f;

// Compares axis by axis, so a failure shows which axis is off. The checks do not stop the test,
// and the text tells the calls apart.
void ExpectVector(const Vector3& actual, const Vector3& expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, kTol) << what;
    EXPECT_NEAR(actual.y, expected.y, kTol) << what;
    EXPECT_NEAR(actual.z, expected.z, kTol) << what;
}

// Wipes the result of an earlier run so that the next check sees only the next one. Position and
// angles are reset in world space and the scale locally, as the setter's results are checked. The
// origin is about 3.7 away from (1, 2, 3), so Placed is false afterwards.
void Reset(GameObject& o) {
    o.transform().setPosition(Vector3(0, 0, 0));
    o.transform().setEulerAngles(Vector3(0, 0, 0));
    o.transform().setLocalScale(Vector3(1, 1, 1));
}

// Judges by the world position alone; rotation and scale need checks of their own.
bool Placed(GameObject& o) {
    return Vector3::Distance(o.transform().position(), Vector3(1, 2, 3)) < kTol;
}

class ModifierWorld : public ::testing::Test {
protected:
    TestWorld w{RegisterAll};
    Game* shell = nullptr;
    NoteTaker* recorder = nullptr;

    void SetUp() override {
        shell = pegfall::testing::MakeLoggingShell(w);
        recorder = w.Create("Recorder")->AddComponent<NoteTaker>();
    }

    void Steps(int n) { pegfall::testing::RunFixedSteps(w, n); }

    CSprite* MakeSprite(const std::string& name) { return pegfall::testing::MakePlainSprite(w, name); }

    /// A label of one hand-made quad (its own layout is not needed here).
    CBaseBitmapFont* MakeLabel(const std::string& name) {
        auto* label = w.Create(name)->AddComponent<CBaseBitmapFont>();
        // Waiting starts run before the quad is filled by hand, so they cannot come in later and
        // touch it.
        w.RunPendingStarts();
        label->m_FreshInstall = 0;
        // The owner, the size and the single quad are in place before the components are looked up
        // and the mesh is rebuilt. Keep this order when changing the label.
        UIQuadObject* quad = label->InternalQuadData();
        quad->m_GameObject = &label->gameObject();
        quad->m_RenderedSize = Vector2(10, 10);
        quad->AddQuads(1);
        quad->GetComponents();
        quad->RebuildMesh(false, true);
        return label;
    }

    /// A setter on an inactive object "Setter" that places `objects` at (1, 2, 3), turned 90 degrees about z and
    /// scaled by 2. It is added to the inactive object, so its creation handler runs on the first activation.
    CSetTransform* MakeSetter(const std::vector<GameObject*>& objects, _ObjectFunction when = _ObjectFunction::Enable) {
        GameObject* go = w.Create("Setter");
        go->SetActive(false);
        auto* setter = go->AddComponent<CSetTransform>();
        // The fields are filled while the object is inactive, so nothing is placed yet. With the
        // default moment, activation places the objects, so a test that wants other settings has
        // to change them before it activates the setter.
        setter->m_MessageType = when;
        for (GameObject* o : objects)
            setter->m_Objects.emplace_back(o);
        setter->m_SetPosition = setter->m_SetRotation = setter->m_SetScale = true;
        setter->m_Position = Vector3(1, 2, 3);
        setter->m_Rotation = Vector3(0, 0, 90);
        setter->m_Scale = Vector3(2, 2, 2);
        return setter;
    }
};

} // namespace

// --- CSetTransform ------------------------------------------------------------------------------------------------

TEST_F(ModifierWorld, SetTransformPlacesEveryObjectInWorldSpace) {
    // The moved and turned parent tells world space from local space. If the values were written
    // as local ones, the child would end near (9.29, 2.12, 3) with an angle of 135 degrees, not at
    // (1, 2, 3) with 90.
    GameObject* parent = w.Create("Parent");
    parent->transform().setPosition(Vector3(10, 0, 0));
    parent->transform().setEulerAngles(Vector3(0, 0, 45));
    GameObject* child = w.Create("Child");
    child->transform().SetParent(&parent->transform(), false);
    GameObject* plain = w.Create("Plain");
    CSetTransform* setter = MakeSetter({child, plain});

    setter->gameObject().SetActive(true);
    for (GameObject* o : {child, plain}) {
        ExpectVector(o->transform().position(), Vector3(1, 2, 3), o->name + " world position");
        EXPECT_NEAR(o->transform().eulerAngles().z, 90, kTol) << o->name << " world rotation";
        // Scale is checked locally, unlike the two checks above.
        ExpectVector(o->transform().localScale(), Vector3(2, 2, 2), o->name + " local scale");
    }

    // Each switch on its own; m_UpdateTransforms off leaves every transform alone.
    struct Case {
        const char* what;
        bool position, rotation, scale, update;
    };
    // The last row has all three switches on, so only m_UpdateTransforms can be what holds the
    // values back.
    for (const Case& c : {Case{"position", true, false, false, true}, Case{"rotation", false, true, false, true},
                          Case{"scale", false, false, true, true}, Case{"nothing updated", true, true, true, false}}) {
        SCOPED_TRACE(c.what);
        Reset(*plain);
        setter->m_SetPosition = c.position;
        setter->m_SetRotation = c.rotation;
        setter->m_SetScale = c.scale;
        setter->m_UpdateTransforms = c.update;
        // A direct call works at any moment, so the setter can stay active between rows. The child
        // is placed again as well, but only the plain object is reset and checked.
        setter->Process();
        EXPECT_EQ(Placed(*plain), c.position && c.update);
        EXPECT_NEAR(plain->transform().eulerAngles().z, c.rotation && c.update ? 90 : 0, kTol);
        // The condition is the whole of scale and update. When either is off, the value from Reset
        // stays: 1 here, 0 for the angle.
        EXPECT_NEAR(plain->transform().localScale().x, c.scale && c.update ? 2 : 1, kTol);
    }
}

// Takes one setter through four moments and resets the target after each, so every expectation
// speaks of the latest moment only. The order matters: creation can be seen only at the first
// activation.
TEST(SetTransformMoment, RunsAtItsChosenMoment) {
    struct Case {
        const char* what;
        _ObjectFunction when;
        bool continuous, disableAfterRun;
        // Placed after: the first activation, a deactivation, a second activation, two fixed steps.
        bool afterEnable, afterDisable, afterReenable, afterSteps;
    };
    // In the "once" row the component switches itself off after the first placement, so the second
    // activation does nothing. In the "continuous" row the moment is None, so activations place
    // nothing and only the fixed steps do.
    const Case cases[] = {
        {"enable (the default)", _ObjectFunction::Enable, false, false, true, false, true, false},
        {"enable, once", _ObjectFunction::Enable, false, true, true, false, false, false},
        {"disable", _ObjectFunction::Disable, false, false, false, true, false, false},
        {"creation", _ObjectFunction::Awake, false, false, true, false, false, false},
        {"none", _ObjectFunction::None, false, false, false, false, false, false},
        {"continuous", _ObjectFunction::None, true, false, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A component is created only once, so each row needs a world of its own.
        TestWorld world(RegisterAll);
        GameObject* target = world.Create("Target");
        GameObject* go = world.Create("Setter");
        // The object is inactive before the component is added, so the fields below are set before
        // any handler runs. The creation row would otherwise run with an empty object list.
        go->SetActive(false);
        auto* setter = go->AddComponent<CSetTransform>();
        setter->m_MessageType = c.when;
        setter->m_Continuous = c.continuous;
        setter->m_DisableComponentAfterRun = c.disableAfterRun;
        setter->m_Objects = {Ref<GameObject>(target)};
        setter->m_SetPosition = true;
        setter->m_Position = Vector3(1, 2, 3);

        go->SetActive(true);
        EXPECT_EQ(Placed(*target), c.afterEnable) << "first activation";
        Reset(*target);
        go->SetActive(false);
        EXPECT_EQ(Placed(*target), c.afterDisable) << "deactivation";
        Reset(*target);
        go->SetActive(true);
        EXPECT_EQ(Placed(*target), c.afterReenable) << "second activation";
        Reset(*target);
        // A frame need not hold exactly one fixed step, so the loop counts steps and not frames.
        // From a count of 7 it runs until the count is at least 9.
        const uint64_t until = world.world().time().fixedStepCount + 2;
        while (world.world().time().fixedStepCount < until)
            world.RunFrames(1);
        EXPECT_EQ(Placed(*target), c.afterSteps) << "fixed steps";
    }
}

TEST_F(ModifierWorld, SetMaxAlphaReachesEachObjectsSpriteOrElseItsLabel) {
    CSprite* sprite = MakeSprite("Sprite");
    Steps(1);
    CBaseBitmapFont* label = MakeLabel("Label");
    CSprite* lone = MakeSprite("Lone");
    Steps(1);
    GameObject* plain = w.Create("Plain");

    // The third object has neither a sprite nor a label, and the call has to get past it.
    CSetTransform* setter = MakeSetter({&sprite->gameObject(), &label->gameObject(), plain});
    // With no moment and transforms off, activation changes nothing, so what is seen below comes
    // from SetMaxAlpha alone.
    setter->m_MessageType = _ObjectFunction::None;
    setter->m_UpdateTransforms = false;
    setter->m_SetAlpha = true;
    setter->gameObject().SetActive(true);

    // Asks for an alpha of 0.8 under a ceiling of 0.4. The setter keeps the 0.8 it was given,
    // while the graphics end at the smaller value, 0.4.
    setter->SetMaxAlpha(0.8f, 0.4f);
    EXPECT_FLOAT_EQ(setter->m_Color.a, 0.8f);
    EXPECT_FLOAT_EQ(setter->m_MaxAlpha, 0.4f);
    // The casts to the common base give the braced list one element type, so that one loop can
    // check both graphics.
    for (const marlint::CBaseGraphic* g :
         {static_cast<const marlint::CBaseGraphic*>(sprite), static_cast<const marlint::CBaseGraphic*>(label)}) {
        SCOPED_TRACE(g->name());
        EXPECT_FLOAT_EQ(g->m_ColourAndMaterial.m_MaxAlpha, 0.4f);
        EXPECT_FLOAT_EQ(g->m_ColourAndMaterial.m_Colour.a, 0.4f) << "held to the ceiling";
    }
    ExpectVector(plain->transform().position(), Vector3(0, 0, 0), "transforms are off");
    EXPECT_FLOAT_EQ(lone->m_ColourAndMaterial.m_MaxAlpha, 1) << "not in the list";

    // The alpha switch off: nothing changes.
    setter->m_SetAlpha = false;
    // With the switch on, this call would take the ceiling from 0.4 down to 0.1.
    setter->SetMaxAlpha(0.1f, 0.1f);
    EXPECT_FLOAT_EQ(sprite->m_ColourAndMaterial.m_MaxAlpha, 0.4f);
}

TEST_F(ModifierWorld, SetTransformIsReachedByNameFromAScene) {
    // The scene gives the enum by its name, the object by a reference inside the same scene and
    // the vector as an array. m_UpdateTransforms is not given, so the scaling at the end also
    // depends on its default being on.
    w.LoadScene(R"({ "objects": [ { "name": "Target" },
        { "name": "Setter", "components": [ { "type": "marlint.UI.Modifiers.CSetTransform", "fields": {
            "m_MessageType": "None", "m_Objects": [ { "ref": "Target" } ],
            "m_SetScale": true, "m_Scale": [3, 3, 1] } } ] } ] })",
                LoadSceneMode::Additive);
    GameObject* target = w.world().Find("Target");
    ExpectVector(target->transform().localScale(), Vector3(1, 1, 1), "nothing at enable");
    // The method is found by its name at run time, so renaming it breaks scenes and messages
    // without a compile error.
    w.world().Find("Setter")->SendMessage("Process", Arg());
    ExpectVector(target->transform().localScale(), Vector3(3, 3, 1), "after Process");
}

// --- CObjectEnableCounter -----------------------------------------------------------------------------------------

TEST(EnableCounter, AllowsItsViewsThenRefuses) {
    struct Case {
        int maxViews;
        // Allowed (a) or refused (r) for each of five activations.
        const char* pattern;
        const char* stored; // after the five, nullptr: nothing stored
    };
    // A limit of 3 counts down 2, 1, 0 and then refuses without going below 0. A limit of 0 or
    // less means no limit, and nothing is stored. These later rows expect no key although earlier
    // rows stored one, so each world has to start with its own preferences.
    for (const Case& c :
         {Case{1, "arrrr", "0"}, Case{3, "aaarr", "0"}, Case{0, "aaaaa", nullptr}, Case{-1, "aaaaa", nullptr}}) {
        SCOPED_TRACE(c.maxViews);
        TestWorld world(RegisterAll);
        auto* rec = world.Create("Recorder")->AddComponent<NoteTaker>();
        GameObject* go = world.Create("Page");
        go->SetActive(false);
        auto* counter = go->AddComponent<CObjectEnableCounter>();
        counter->m_MaxViewsAllowed = c.maxViews;
        counter->m_StashelRef = "pageViews";
        counter->m_OnEnableAllowedMessages.push_back(NoteCall(rec, "a"));
        counter->m_OnEnableDisallowedMessages.push_back(NoteCall(rec, "r"));
        counter->m_OnDisableMessages.push_back(NoteCall(rec, "off"));
        std::string seen;
        for (int i = 0; i < 5; ++i) {
            go->SetActive(true);
            // The newest note is the verdict on this activation. If an activation ran neither
            // list, the "off" of the round before would turn up in the pattern.
            seen += rec->m_Notes.back();
            go->SetActive(false);
            // The disable list runs after refused activations too.
            EXPECT_EQ(rec->m_Notes.back(), "off");
        }
        EXPECT_EQ(seen, c.pattern);
        if (c.stored)
            EXPECT_EQ(PlayerPrefs::GetString("pageViews"), c.stored);
        else
            EXPECT_FALSE(PlayerPrefs::HasKey("pageViews"));
    }
}

// Plays two runs of the program with the same key and a limit of 2: the first uses one view, and
// the second has to find the other one.
TEST(EnableCounter, StoredViewsSurviveARestartAndResetStashelRefillsThem) {
    // Builds the same counter in either world and hands the note taker back through the reference.
    // The object stays inactive, so the caller decides when the first view is counted.
    const auto makeCounter = [](TestWorld& world, NoteTaker*& rec) {
        rec = world.Create("Recorder")->AddComponent<NoteTaker>();
        GameObject* go = world.Create("Page");
        go->SetActive(false);
        auto* counter = go->AddComponent<CObjectEnableCounter>();
        counter->m_MaxViewsAllowed = 2;
        counter->m_StashelRef = "pageViews";
        counter->m_OnEnableAllowedMessages.push_back(NoteCall(rec, "a"));
        counter->m_OnEnableDisallowedMessages.push_back(NoteCall(rec, "r"));
        return counter;
    };
    // Held by pointer so that the first world can be destroyed in the middle of the test, once the
    // second has been built from it.
    auto first = std::make_unique<TestWorld>(RegisterAll);
    {
        NoteTaker* rec = nullptr;
        CObjectEnableCounter* counter = makeCounter(*first, rec);
        counter->ResetStashel();
        EXPECT_FALSE(PlayerPrefs::HasKey("pageViews")) << "nothing stored yet: nothing to reset";
        counter->gameObject().SetActive(true);
        // The limit of 2 less this one view.
        EXPECT_EQ(counter->m_InternalCount, 1);
    }
    // The first run is ended before the second world is built from it.
    first->engine().Shutdown();

    TestWorld second(RegisterAll, *first);
    // Only now may the first world go, since the constructor above still needed it.
    first.reset();
    NoteTaker* rec = nullptr;
    CObjectEnableCounter* counter = makeCounter(second, rec);
    GameObject& go = counter->gameObject();
    // Takes the stored 1 down to 0, so the next activation is refused.
    go.SetActive(true);
    go.SetActive(false);
    go.SetActive(true);
    EXPECT_EQ(rec->m_Notes, (std::vector<std::string>{"a", "r"})) << "one view was left from the last run";
    EXPECT_EQ(PlayerPrefs::GetInt("pageViews"), 0);

    go.SetActive(false);
    // The message reaches the counter while its object is inactive. It writes the full limit back
    // over the 0.
    go.SendMessage("ResetStashel", Arg());
    EXPECT_EQ(PlayerPrefs::GetInt("pageViews"), 2);
    go.SetActive(true);
    EXPECT_EQ(rec->m_Notes.back(), "a");
    EXPECT_EQ(PlayerPrefs::GetInt("pageViews"), 1);

    // An empty key is never reset.
    counter->m_StashelRef = "";
    // Without a stored value a reset does nothing anyway, so one is put there first; a refill
    // would change it to 2.
    PlayerPrefs::SetInt("", 0);
    counter->ResetStashel();
    // The default of -5 tells a missing key from the stored 0.
    EXPECT_EQ(PlayerPrefs::GetInt("", -5), 0);
}
