// What a sprite shows over time: the aligned flip-book, the UV scroller along its curves and the sprite reset.

#include "foundation/register.h"
#include "interaction/modifiers/sprite_anim.h"
#include "interaction/register.h"
#include "platform/render.h"
#include "platform/testing/test_world.h"
#include "presentation/graphics/sprite.h"
#include "presentation/register.h"
#include "tests/support/pixel_shell.h"
#include "tests/support/recorders.h"
#include "tests/support/scene_helpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;
using marlint::UI::CSprite;
using marlint::UI::Modifiers::CSetSpriteQuadInfo;
using marlint::UI::Modifiers::CSpriteAnim;
using marlint::UI::Modifiers::CSpriteUVManipulation;
using platform::testing::TestWorld;

namespace {

// Handed to TestWorld as its registration callback. The render types go in only when MeshRenderer
// is not yet in the registry, so a registry that already holds them does not get them twice.
void RegisterAll(TypeRegistry& reg) {
    if (!reg.Find("MeshRenderer")) RegisterRenderTypes(reg);
    RegisterFoundationTypes(reg);
    RegisterPresentationTypes(reg);
    RegisterInteractionTypes(reg);
    pegfall::testing::RegisterRecorders(reg);
}

// Builds one Image element of the atlas XML. Size and trimsize are the same for every image, so
// the trim string is the only layout value in which the frames differ.
std::string Image(const std::string& file, const std::string& id, const std::string& trim) {
    return R"(<Image id=")" + id + R"(" size="64,64" trimsize="60,60" trim=")" + trim +
           R"(" rotated="0" position="0,0" file=")" + file + R"(" sheet="0" area="1" uv="0,0,1,1"/>)";
}

/// The shell, an atlas of three frame images trimmed differently (f0 at trim x 2, fourth 4; f1 at 5, 1; f2 at
/// 0, 0), a sprite showing f0 and a note taker.
class SpriteWorld : public ::testing::Test {
protected:
    TestWorld w{RegisterAll};
    CSprite* sprite = nullptr;
    pegfall::testing::NoteTaker* notes = nullptr;

    void SetUp() override {
        w.engine().SetScreenSize(1080, 1920);
        pegfall::testing::MakePixelShell(w);
        pegfall::testing::MakeTestAtlas(w, "test", "atlases/test",
                                        R"(<Settings><Sheets count="1"><Sheet id="0" file="atlases/test_sheet_0.png">)" +
                                            Image("f0.png", "0", "2,0,0,4") + Image("f1.png", "1", "5,0,0,1") +
                                            Image("f2.png", "2", "0,0,0,0") + "</Sheet></Sheets></Settings>");
        sprite = pegfall::testing::MakePlainSprite(w, "Sprite");
        sprite->m_Misc.m_Filename = "f0.png";
        notes = w.Create("Notes")->AddComponent<pegfall::testing::NoteTaker>();
    }

    /// A flip-book of the three frames on an inactive object, activated by the caller.
    CSpriteAnim* MakeAnim(bool loop) {
        GameObject* go = w.Create("Anim");
        // The fields below are filled in while the object is inactive. The tests never call a play
        // method after this: activating the object is what sets the flip-book going, so it must
        // come last.
        go->SetActive(false);
        auto* anim = go->AddComponent<CSpriteAnim>();
        anim->m_SpriteQuad = Ref<CSprite>(sprite);
        anim->m_Loop = loop;
        anim->m_FrameTime = 0.1f;
        for (const char* file : {"f0.png", "f1.png", "f2.png"}) anim->m_FrameData.push_back({file, {}, nullptr});
        anim->m_OnFinishMessages = {pegfall::testing::NoteCall(notes, "finished")};
        return anim;
    }

    /// The frames shown over `frames` rendered frames, each once when it first shows.
    std::vector<int> FramesOver(CSpriteAnim& anim, int frames) {
        std::vector<int> shown;
        for (int i = 0; i < frames; ++i) {
            w.RunFrames(1);
            // Only the last entry is compared, so a frame that returns after others is listed
            // again (0, 1, 2, 0), while a frozen book gives a single entry.
            if (shown.empty() || shown.back() != anim.m_FrameID) shown.push_back(anim.m_FrameID);
        }
        return shown;
    }
};

} // namespace

TEST_F(SpriteWorld, AFlipBookLoopsItsFramesAlignedByTheirTrims) {
    CSpriteAnim* anim = MakeAnim(true);
    anim->gameObject().SetActive(true);
    EXPECT_EQ(FramesOver(*anim, 50), (std::vector<int>{0, 1, 2, 0, 1, 2, 0, 1}));
    ASSERT_TRUE(anim->m_Initialised);
    EXPECT_EQ(anim->m_ActualFrameCount, 3);
    // Aligned to f0's trim (2, 4): f1 (5, 1) moves the sprite by (3, -3), f2 (0, 0) by (-2, -4).
    anim->Reset("1");
    EXPECT_EQ(sprite->m_Misc.m_Filename, "f1.png");
    EXPECT_FLOAT_EQ(sprite->m_Offset.x, 3);
    EXPECT_FLOAT_EQ(sprite->m_Offset.y, -3);
    // The offset is worked out against f0 each time, not added to the one before: coming from f1's
    // x of 3, f2 gives 0 - 2 = -2, where adding up would give 1.
    anim->Reset("2");
    EXPECT_FLOAT_EQ(sprite->m_Offset.x, -2);
    EXPECT_FLOAT_EQ(sprite->m_Offset.y, -4);
    EXPECT_FALSE(anim->m_Started) << "a reset without \"play\" stops";
    EXPECT_EQ(notes->Count("finished"), 0);
}

TEST_F(SpriteWorld, WithoutLoopingTheFinishListRunsOnceAndTheLastFrameStays) {
    CSpriteAnim* anim = MakeAnim(false);
    anim->gameObject().SetActive(true);
    // Sixty rendered frames outlast the three pictures, so a book that wrapped would show a
    // further 0 here.
    EXPECT_EQ(FramesOver(*anim, 60), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(notes->Count("finished"), 1);
    EXPECT_EQ(sprite->m_Misc.m_Filename, "f2.png");

    // The argument holds the frame index and, after the comma, the word that restarts playback,
    // here in upper case. The image changes inside the call, before another frame has run.
    anim->Reset("0,PLAY");
    EXPECT_EQ(sprite->m_Misc.m_Filename, "f0.png") << "shown at once";
    EXPECT_EQ(FramesOver(*anim, 60), (std::vector<int>{0, 1, 2}));
    // The note taker counts from the start of the test, so 2 means one finish for each run.
    EXPECT_EQ(notes->Count("finished"), 2);
    // Three frames give the indices 0 to 2, so 3 is the first one out of range.
    EXPECT_THROW(anim->Reset("3"), std::out_of_range);
}

TEST_F(SpriteWorld, PauseFreezesTheFlipBookUntilItIsResumed) {
    CSpriteAnim* anim = MakeAnim(true);
    anim->gameObject().SetActive(true);
    FramesOver(*anim, 8);
    anim->Pause("Enable");
    // The index is read back rather than assumed, so the test does not depend on which picture the
    // pause lands on.
    const int frozen = anim->m_FrameID;
    EXPECT_EQ(FramesOver(*anim, 30), std::vector<int>{frozen});
    // A word that is neither enable nor disable leaves the book paused.
    anim->Pause("other");
    EXPECT_FALSE(anim->m_Started);
    anim->Pause("disable");
    // More than three entries from a three-picture book means it has wrapped, not just moved on.
    // The exact number is left open.
    EXPECT_GT(FramesOver(*anim, 30).size(), 3u);
}

TEST_F(SpriteWorld, TheUVScrollerMovesTheWholeRectangleAlongItsCurves) {
    auto* uv = w.Create("UV")->AddComponent<CSpriteUVManipulation>();
    uv->m_Quad = Ref<CSprite>(sprite);
    // U climbs from 0 to 1 over 2 seconds and V from 0 to 0.5 over 1 second. With fixed steps of
    // 0.02 s, 50 steps are one second: U is then halfway at 0.5 and V is at its end.
    uv->m_UAnimate = AnimationCurve::Linear(0, 0, 2, 1);
    uv->m_VAnimate = AnimationCurve::Linear(0, 0, 1, 0.5f);
    uv->m_OnFinishedMessages = {pegfall::testing::NoteCall(notes, "finished")};
    pegfall::testing::RunFixedSteps(w, 1);
    EXPECT_FALSE(uv->m_AnimStarted) << "idle until armed or played";

    uv->Play("");
    pegfall::testing::RunFixedSteps(w, 50);
    EXPECT_NEAR(uv->m_UV.x, 0.5f, 1e-4);
    // The right edge moves with the left one, from 1 to 1.5, so the rectangle keeps its width of
    // 1.
    EXPECT_NEAR(uv->m_UV.z, 1.5f, 1e-4);
    EXPECT_NEAR(uv->m_UV.y, 0.5f, 1e-4) << "the V curve has ended and holds its end value";
    // V is done but U is not, and the finish list waits for the longer curve.
    EXPECT_EQ(notes->Count("finished"), 0);
    // This makes 110 steps, or 2.2 s, which is past the end of U, so the values must hold at their
    // ends instead of running on.
    pegfall::testing::RunFixedSteps(w, 60);
    EXPECT_NEAR(uv->m_UV.x, 1, 1e-4);
    EXPECT_NEAR(uv->m_UV.w, 1.5f, 1e-4);
    EXPECT_EQ(notes->Count("finished"), 1) << "both curves at their ends, once";
    EXPECT_FALSE(uv->m_AnimStarted);

    uv->Play("back");
    pegfall::testing::RunFixedSteps(w, 50);
    // One second backwards takes U from 1 down to 0.5.
    EXPECT_NEAR(uv->m_UV.x, 0.5f, 1e-4) << "backwards from the ends";
    uv->Reset("");
    EXPECT_EQ(uv->m_UV, uv->m_StartUV);
}

TEST_F(SpriteWorld, TheUVScrollerCanMoveTheMaterialOffsetAndLoop) {
    pegfall::testing::RunFixedSteps(w, 1);
    auto* uv = w.Create("UV")->AddComponent<CSpriteUVManipulation>();
    uv->m_Quad = Ref<CSprite>(sprite);
    uv->m_UseTextureOffset = true;
    uv->m_Loop = true;
    uv->m_UAnimate = AnimationCurve::Linear(0, 0, 1, 1);
    // Nothing calls Play in this test; with m_Loop set, the scroller is running after this reset.
    uv->Reset("");
    pegfall::testing::RunFixedSteps(w, 25);
    Renderer* renderer = sprite->m_Components.m_Renderer.get();
    ASSERT_NE(renderer, nullptr);
    EXPECT_NEAR(renderer->material()->mainTextureOffset().x, 0.5f, 1e-4);
    pegfall::testing::RunFixedSteps(w, 50);
    // In total 75 steps, or 1.5 s, have run on a 1 s curve, which leaves 0.5 s. The tolerance is
    // just over one 0.02 s step, as the wrap may drop the part of a step that overshoots the end.
    EXPECT_NEAR(uv->m_TimerThroughHorizontalAnim, 0.5f, 0.021f) << "wrapped to the start (within a step)";
    EXPECT_TRUE(uv->m_AnimStarted);
}

TEST_F(SpriteWorld, ASpriteResetPutsPositionRotationScaleAndAlphaBack) {
    pegfall::testing::RunFixedSteps(w, 1);
    // Position, rotation and alpha start away from the values expected after the reset, so a reset
    // that skipped one of them would fail.
    sprite->transform().setPosition(Vector3(50, 60, 0));
    sprite->m_Rotation = 45;
    sprite->m_Scale = 3;
    sprite->SetAlpha(0.2f);
    auto* reset = w.Create("Reset")->AddComponent<CSetSpriteQuadInfo>();
    reset->Reset("");
    EXPECT_EQ(sprite->transform().position(), Vector3(50, 60, 0)) << "an empty list does nothing";
    reset->m_QuadList = {Ref<CSprite>(sprite)};
    reset->m_Position = Vector3(1, 2, 0);
    // With this flag off the scale must stay at 3, while rotation and alpha still go back to 0 and
    // 1.
    reset->m_ResetScale = false;
    reset->Reset("");
    EXPECT_EQ(sprite->transform().position(), Vector3(1, 2, 0));
    EXPECT_EQ(sprite->m_Rotation, 0);
    EXPECT_EQ(sprite->m_Scale, 3);
    EXPECT_FLOAT_EQ(sprite->m_ColourAndMaterial.m_Colour.a, 1);
}
