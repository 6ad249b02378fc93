// Fields a graphic keeps off itself until they are written: a quad's corner lists (inside the list up to four, on the
// heap beyond), the sparse message and modifier lists, and the mesh builder's scratch block, which a plain quad never
// makes.

#include "graphic_fixture.h"

#include "platform/scene.h"
#include "presentation/mesh/corner_list.h"
#include "presentation/mesh/sparse_fields.h"
#include "tests/support/recorders.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>
#include <vector>

using graphic_testing::GraphicWorld;
using graphic_testing::TestGraphic;
using pegfall::testing::Call;
using platform::Vector2;
using platform::Vector3;

namespace {

// Builds a plain vector alongside the list and compares the two after every push, so a fault in
// the move from the inline store to the heap shows at the element where it occurs.
TEST(CornerList, ReadsLikeAVectorInsideAndOnTheHeap) {
    CCornerList<Vector3> list;
    std::vector<Vector3> expected;
    for (int i = 0; i < 9; ++i) {
        // With i at 4 the four inline places are full and this fifth push moves the list. Its
        // argument refers into the old store, so the value must be taken before that store is
        // given up.
        if (i == 4) {
            // An element of the full inline store, read while the list moves to the heap.
            list.push_back(list[3]);
            expected.push_back(expected[3]);
        } else {
            list.push_back(Vector3(static_cast<float>(i), 1, 0));
            expected.push_back(Vector3(static_cast<float>(i), 1, 0));
        }
        ASSERT_TRUE(list == expected) << i + 1 << " elements";
    }

    CCornerList<Vector3> copy = list;
    copy[0].x = 42;
    EXPECT_EQ(list[0].x, 0) << "a copy of a heap list has elements of its own";
    CCornerList<Vector3> moved = std::move(copy);
    ASSERT_EQ(moved.size(), 9u);
    EXPECT_EQ(moved[0].x, 42);
    // Reading the list after the move is deliberate: an empty source is part of what CCornerList
    // guarantees here.
    EXPECT_TRUE(copy.empty()) << "a moved-from list is empty";

    // Assigning one element over nine checks that none of the old ones remain.
    moved = {Vector3(1, 2, 3)};
    EXPECT_TRUE(moved == std::vector<Vector3>{Vector3(1, 2, 3)});
    // Shrinking to 2 and growing to 5 must fill places 2 to 4 with the given value; the former
    // elements may not reappear.
    list.resize(2);
    list.resize(5, Vector3(7, 7, 7));
    EXPECT_TRUE(list == (std::vector<Vector3>{expected[0], expected[1], {7, 7, 7}, {7, 7, 7}, {7, 7, 7}}));
    // The size is 5, so index 5 is the first one outside.
    EXPECT_THROW((void)list.at(5), std::out_of_range);

    CCornerList<Vector2> uvs;
    uvs.assign(4, Vector2(0.5f, 0.5f));
    const std::vector<Vector2> asVector = uvs;
    EXPECT_EQ(asVector, std::vector<Vector2>(4, Vector2(0.5f, 0.5f)));
}

// An unmade list must still read as an empty one: iteration finds nothing and at() throws. Once
// made, the list stays made even when it is emptied.
TEST(SparseList, StaysUnmadeUntilFilledAndKeepsItsListOnceMade) {
    CSparseList<int> list;
    list = std::vector<int>{};
    list = {};
    EXPECT_FALSE(list.made()) << "empty assignments make nothing";
    EXPECT_EQ(list.begin(), list.end());
    EXPECT_THROW((void)list.at(0), std::out_of_range);

    list = {1, 2};
    // The address is kept so that the check below can tell an emptied list from one that was freed
    // or made anew, which would break a loop still walking it.
    const std::vector<int>* walked = list.find();
    list = {};
    EXPECT_EQ(list.find(), walked) << "a list emptied while someone walks it stays where it was";
    EXPECT_TRUE(list.empty());

    const CSparseList<int> copyOfUnmade = CSparseList<int>();
    EXPECT_FALSE(copyOfUnmade.made());
}

using SparseFields = GraphicWorld;

// The scratch block is made on demand. An ordinary build and a plain colour change must do without
// it, while slicing and per-quad colours need it.
TEST_F(SparseFields, APlainQuadMakesNoScratchAndASlicedOrRecolouredOneDoes) {
    TestGraphic* plain = MakeGraphic({40, 20});
    plain->InternalQuadData()->m_AtlasData = Image({0, 0, 1, 1}, {40, 20});
    plain->Generate(false, true, true);
    plain->SetColour(platform::Color(0.5f, 0.5f, 1, 1), -1);
    EXPECT_FALSE(plain->InternalQuadData()->m_Scratch.made());
    EXPECT_FALSE(plain->m_OnUpdateMessages.made() || plain->m_Modifiers.made());

    TestGraphic* sliced = MakeGraphic({40, 40}, 9, "Sliced");
    // A corner size splits the graphic into nine quads, and nine times four corners gives the 36
    // positions expected below.
    sliced->InternalQuadData()->m_SliceCornerSize = 8;
    sliced->Generate(false, true, true);
    EXPECT_EQ(sliced->InternalQuadData()->SlicedPositions().size(), 36u);

    TestGraphic* recoloured = MakeGraphic({40, 20}, 2, "Recoloured");
    UIQuadObject* quad = recoloured->InternalQuadData();
    // No override array exists yet, so even index 0 is out of range. The throw has to come before
    // the scratch is made, as the next check shows.
    EXPECT_THROW(quad->UpdateQuadColour(0, platform::Color(1, 0, 0, 1)), std::out_of_range);
    EXPECT_FALSE(quad->m_Scratch.made()) << "a refused colour makes nothing";
    // Makes room for two quads, so the valid indexes are 0 and 1 and the update below uses the
    // last one.
    quad->EnableColourOverride(true, 2);
    quad->UpdateQuadColour(1, platform::Color(1, 0, 0, 1));
    EXPECT_EQ(quad->ColourOverrideArray().at(1), platform::Color(1, 0, 0, 1));
}

// The original has one filled list, one untouched list and a scratch block, so a single clone
// shows both what is copied and what stays unmade.
TEST_F(SparseFields, ACopyTakesTheFilledListsAndScratchAndLeavesTheRestUnmade) {
    TestGraphic* original = MakeGraphic({40, 20});
    original->m_OnUpdateMessages = {Call(original, "Show", "show")};
    original->InternalQuadData()->EnableColourOverride(true, 1);

    platform::GameObject* clone = platform::Instantiate(original->gameObject());
    auto* copy = clone->GetComponent<TestGraphic>();
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->m_OnUpdateMessages.size(), 1u);
    // The addresses must differ, or a message added to the clone later would appear on the
    // original as well.
    EXPECT_NE(copy->m_OnUpdateMessages.find(), original->m_OnUpdateMessages.find()) << "a list of its own";
    EXPECT_FALSE(copy->m_Modifiers.made());
    ASSERT_TRUE(copy->InternalQuadData()->m_Scratch.made());
    EXPECT_EQ(copy->InternalQuadData()->ColourOverrideArray().size(), 1u);

    // The counterpart with nothing filled: cloning must not create empty lists or scratch, which
    // would cost every plain copy the memory these fields are meant to save.
    TestGraphic* bare = MakeGraphic({40, 20}, 1, "Bare");
    auto* bareCopy = platform::Instantiate(bare->gameObject())->GetComponent<TestGraphic>();
    EXPECT_FALSE(bareCopy->m_OnUpdateMessages.made() || bareCopy->InternalQuadData()->m_Scratch.made());
}

} // namespace
