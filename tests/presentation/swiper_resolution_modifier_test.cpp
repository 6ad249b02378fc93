// The swiper resolution modifier: a swiper's scroll limits moved by how far the computed view differs from the
// designed screen, from base limits taken from the swiper on the first enable or given by the table kit; the
// continuous check, with the vertical difference subtracted on request or with the aspect curve on the maximum's y.

#include "foundation/app/game.h"
#include "foundation/register.h"
#include "interaction/lists/swiper.h"
#include "interaction/register.h"
#include "platform/render.h"
#include "platform/testing/test_world.h"
#include "presentation/register.h"
#include "presentation/screen/swiper_resolution_modifier.h"

#include <gtest/gtest.h>

using namespace platform;
using marlint::UI::Widgets::CSwiper;
using platform::testing::TestWorld;

namespace {

// The swiper is an interaction type, so that group is needed in addition to the ones a
// presentation test registers.
void RegisterAll(TypeRegistry& reg) {
    RegisterRenderTypes(reg);
    RegisterFoundationTypes(reg);
    RegisterPresentationTypes(reg);
    RegisterInteractionTypes(reg);
}

class SwiperResolution : public ::testing::Test {
protected:
    void SetUp() override {
        shell = w.Create("Shell")->AddComponent<Game>();
        Game::m_Instance = Ref<Game>(shell);
        // A 1536 x 2048 design shown as a 1620 x 2880 view.
        CUIData& ui = shell->m_UIData;
        // The numbers expected in the tests come from these four values: 1620 - 1536 = 84 across
        // and 2880 - 2048 = 832 in height.
        ui.m_DesignedScreenWidth = 1536;
        ui.m_DesignedScreenHeight = 2048;
        ui.m_CalcPixelWidth = 1620;
        ui.m_CalcPixelHeight = 2880;
        GameObject* list = w.Create("List");
        swiper = list->AddComponent<CSwiper>();
        swiper->setEnabled(false); // only its limits are looked at
    }

    /// A modifier on an inactive object, set up by `setUp`, then enabled.
    template <class F> CSwiperResolutionModifier& Enable(F setUp) {
        GameObject* object = w.Create("Modifier");
        // The object must be inactive before the component is added. Otherwise the modifier would
        // be enabled at once, take its base and move the limits before `setUp` had filled in the
        // settings.
        object->SetActive(false);
        modifier = object->AddComponent<CSwiperResolutionModifier>();
        modifier->m_SwiperComp = Ref<CSwiper>(swiper);
        // Runs after the swiper has been linked, so a test can still replace that link or add one
        // to another shell.
        setUp(*modifier);
        object->SetActive(true);
        return *modifier;
    }

    TestWorld w{RegisterAll};
    Game* shell = nullptr;
    CSwiper* swiper = nullptr;
    // The modifier made by the latest Enable; it must not be used once a test has destroyed its
    // object.
    CSwiperResolutionModifier* modifier = nullptr;
};

} // namespace

TEST_F(SwiperResolution, EnablingMovesTheLimitsByTheViewsDifferenceFromTheDesign) {
    struct Case {
        const char* what;
        Vector3 swiperMin;
        Vector3 swiperMax;
        float multiplier;
        bool updateMin;
        bool updateMax;
        Vector3 min;
        Vector3 max;
    };
    // Each updated limit is (base + difference) * multiplier with z set to 0. For the scaled row
    // the minimum is (-100 + 84) * 2 = -32 and (-200 + 832) * 2 = 1264, the maximum (10 + 84) * 2
    // = 188 and (20 + 832) * 2 = 1704. A limit that is switched off keeps all three values, its z
    // included.
    const Case cases[] = {
        {"a zero base", {0, 0, 0}, {0, 0, 0}, 1, true, true, {84, 832, 0}, {84, 832, 0}},
        {"the swiper's base, scaled", {-100, -200, 5}, {10, 20, 30}, 2, true, true, {-32, 1264, 0}, {188, 1704, 0}},
        {"the minimum left alone", {-100, -200, 5}, {10, 20, 30}, 1, false, true, {-100, -200, 5}, {94, 852, 0}},
        {"the maximum left alone", {-100, -200, 5}, {10, 20, 30}, 1, true, false, {-16, 632, 0}, {10, 20, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        swiper->m_MinPosition = c.swiperMin;
        swiper->m_MaxPosition = c.swiperMax;
        CSwiperResolutionModifier& m = Enable([&](CSwiperResolutionModifier& m) {
            m.m_ScaleMultiplier = c.multiplier;
            m.m_UpdateMinValue = c.updateMin;
            m.m_UpdateMaxValue = c.updateMax;
            m.m_InverseYCheck = true; // read by the continuous check only
        });
        EXPECT_TRUE(m.m_InitialisedOriginalPosition);
        // The base is stored for both limits, even when one of them is not to be updated.
        EXPECT_EQ(m.m_OriginalMinSize, c.swiperMin);
        EXPECT_EQ(m.m_OriginalMaxSize, c.swiperMax);
        EXPECT_EQ(swiper->m_MinPosition, c.min);
        EXPECT_EQ(swiper->m_MaxPosition, c.max);
        w.RunFrames(3);
        EXPECT_EQ(swiper->m_MinPosition, c.min) << "no continuous check";
        // Destroyed at once, so that the next case gets a new modifier that takes its own base
        // from the swiper.
        Object::DestroyImmediate(&m.gameObject());
    }
}

TEST_F(SwiperResolution, TheBaseIsTakenOnceAndTheKitsBaseAppliesAtTheNextEnable) {
    CSwiperResolutionModifier& m = Enable([](CSwiperResolutionModifier&) {});
    // Changed after the base was taken. If the next enable read the swiper again, the minimum
    // would come out as 500 + 84 = 584 and not 84.
    swiper->m_MinPosition = Vector3(500, 500, 500);
    m.gameObject().SetActive(false);
    m.gameObject().SetActive(true);
    EXPECT_EQ(m.m_OriginalMinSize, Vector3(0, 0, 0));
    EXPECT_EQ(swiper->m_MinPosition, Vector3(84, 832, 0));

    // The given base replaces the one read from the swiper, and the enable below adds the
    // difference to it: 2200 + 832 = 3032. The limits on the swiper do not move until then.
    m.SetOriginalPositions(Vector3(0, 0, 0), Vector3(0, 2200, 0));
    m.gameObject().SetActive(false);
    m.gameObject().SetActive(true);
    EXPECT_EQ(swiper->m_MaxPosition, Vector3(84, 3032, 0));
}

TEST_F(SwiperResolution, TheContinuousCheckSubtractsTheVerticalDifferenceOnRequest) {
    Enable([](CSwiperResolutionModifier& m) {
        m.m_ContinuousCheck = true;
        m.m_InverseYCheck = true;
    });
    EXPECT_EQ(swiper->m_MinPosition, Vector3(84, 832, 0)) << "the enable adds it";
    // The continuous check starts again from the base at each run, so the limits do not drift.
    // With the inverse flag y is 0 - 832 = -832, while x still adds its 84.
    w.RunFrames(3);
    EXPECT_EQ(swiper->m_MinPosition, Vector3(84, -832, 0));
    EXPECT_EQ(swiper->m_MaxPosition, Vector3(84, -832, 0));

    // It follows the view as it changes.
    shell->m_UIData.m_CalcPixelWidth = 1536;
    w.RunFrames(3);
    EXPECT_EQ(swiper->m_MinPosition, Vector3(0, -832, 0));
}

TEST_F(SwiperResolution, WithTheCurveOnlyTheMaximumsYFollowsTheAspect) {
    swiper->m_MinPosition = Vector3(1, 2, 3);
    swiper->m_MaxPosition = Vector3(4, 5, 6);
    Enable([](CSwiperResolutionModifier& m) {
        m.m_ContinuousCheck = true;
        m.m_UseCurve = true;
        m.m_ScaleMultiplier = 2;
        // 0.5 at the aspect 2880 / 1620 and beyond; 1 at 1.
        m.m_AspectMultiplierCurve = AnimationCurve({Keyframe{1, 1, 0, 0}, Keyframe{2880.0f / 1620.0f, 0.5f, 0, 0}});
    });
    EXPECT_EQ(swiper->m_MinPosition, Vector3(1, 2, 3)) << "the enable applies nothing with the curve";
    EXPECT_EQ(swiper->m_MaxPosition, Vector3(4, 5, 6));
    // This must follow the enable, which stored the swiper's own (4, 5, 6) as the base.
    modifier->SetOriginalPositions(Vector3(0, 0, 0), Vector3(0, 2200, 0));
    w.RunFrames(3);
    EXPECT_EQ(swiper->m_MinPosition, Vector3(1, 2, 3));
    // In this mode the view's difference of 832 is not added: the value is the base times the
    // curve times the multiplier.
    EXPECT_FLOAT_EQ(swiper->m_MaxPosition.y, 2200 * 0.5f * 2);
    EXPECT_EQ(swiper->m_MaxPosition.x, 4.0f);
    EXPECT_EQ(swiper->m_MaxPosition.z, 6.0f);

    // The curve writes nothing but the maximum, so with this off the continuous check leaves the
    // swiper alone.
    modifier->m_UpdateMaxValue = false;
    swiper->m_MaxPosition = Vector3(4, 5, 6);
    w.RunFrames(3);
    EXPECT_EQ(swiper->m_MaxPosition, Vector3(4, 5, 6));
}

TEST_F(SwiperResolution, ALinkedShellIsReadBeforeTheRegisteredOneAndWithoutEitherNothingChanges) {
    Game* other = w.Create("Other")->AddComponent<Game>();
    // The view is 10 wider but 10 lower than the design, and the limit moves by +10 on both axes:
    // the difference is taken without its sign.
    other->m_UIData.m_DesignedScreenWidth = 100;
    other->m_UIData.m_CalcPixelWidth = 110;
    other->m_UIData.m_DesignedScreenHeight = 200;
    other->m_UIData.m_CalcPixelHeight = 190;
    Enable([&](CSwiperResolutionModifier& m) { m.m_GameComp = Ref<Game>(other); });
    EXPECT_EQ(swiper->m_MinPosition, Vector3(10, 10, 0));
    // Removed so that the shell it links to cannot affect the last part.
    Object::DestroyImmediate(&modifier->gameObject());

    // With no link and no registered shell there is no screen to read, so the limits stay and one
    // message is logged.
    Game::m_Instance = Ref<Game>();
    swiper->m_MinPosition = Vector3(7, 7, 7);
    Enable([](CSwiperResolutionModifier&) {});
    EXPECT_EQ(swiper->m_MinPosition, Vector3(7, 7, 7));
    EXPECT_EQ(w.log().Count("[ CSwiperResolutionModifier: no application shell to read the screen from ]"), 1);
}
