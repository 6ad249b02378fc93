// Graphics built with the same quad share one mesh; a change to one of them (colour, alpha, size, a cleared mesh)
// goes to a copy, so the others keep what they drew, and a graphic that shares nothing is written in place.

#include "graphic_fixture.h"

#include "presentation/mesh/shared_mesh.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

using graphic_testing::GraphicWorld;
using graphic_testing::TestGraphic;
using platform::Color;
using platform::Mesh;
using platform::Vector2;

namespace {

class SharedMesh : public GraphicWorld {
protected:
    // Two calls with the same size give quads with equal content, which is what makes them share a
    // mesh; the name only tells the objects apart. The atlas image spans the full 0 to 1 range at
    // the graphic's own size.
    TestGraphic* Built(Vector2 size, const std::string& name) {
        TestGraphic* g = MakeGraphic(size, 1, name);
        g->InternalQuadData()->m_AtlasData = Image({0, 0, 1, 1}, size);
        g->Generate(false, true, true);
        return g;
    }
};

// Sharing is checked by mesh identity and isolation by content: after b changes, a must hold the
// same arrays as before, and once b is changed back it must return to the mesh a uses.
TEST_F(SharedMesh, IdenticalGraphicsShareOneMeshAndAChangeGoesToACopy) {
    // Each undo has to restore exactly the content that Built produced, since the graphics only
    // come together again when their meshes are equal.
    struct Case {
        const char* name;
        std::function<void(TestGraphic&)> change;
        std::function<void(TestGraphic&)> undo;
    };
    const Case cases[] = {
        {"fade", [](TestGraphic& g) { g.ModifyColourAndAlpha(0.5f, 1); },
         [](TestGraphic& g) { g.ModifyColourAndAlpha(1, 1); }},
        {"colour", [](TestGraphic& g) { g.SetColour(Color(1, 0, 0, 1), -1); },
         [](TestGraphic& g) { g.SetColour(Color(1, 1, 1, 1), -1); }},
        {"size",
         [](TestGraphic& g) {
             // The size takes effect through a new Generate, so this case covers a full rebuild,
             // while the two above change an existing mesh's colours.
             g.InternalQuadData()->m_RenderedSize = Vector2(20, 20);
             g.Generate(false, true, true);
         },
         [](TestGraphic& g) {
             g.InternalQuadData()->m_RenderedSize = Vector2(10, 10);
             g.Generate(false, true, true);
         }},
    };
    for (const Case& c : cases) {
        TestGraphic* a = Built({10, 10}, "A");
        TestGraphic* b = Built({10, 10}, "B");
        TestGraphic* other = Built({30, 10}, "Other");
        ASSERT_EQ(MeshOf(*a), MeshOf(*b)) << c.name;
        EXPECT_NE(MeshOf(*a), MeshOf(*other)) << c.name;

        // These are copies, not references into the mesh. If the change were wrongly written to
        // the shared mesh, references would show the new values on both sides and the comparison
        // would pass.
        const std::vector<platform::Vector3> vertices = MeshOf(*a)->vertices();
        const std::vector<Color> colours = MeshOf(*a)->colors();
        c.change(*b);
        EXPECT_NE(MeshOf(*a), MeshOf(*b)) << c.name;
        EXPECT_EQ(MeshOf(*a)->vertices(), vertices) << c.name;
        EXPECT_EQ(MeshOf(*a)->colors(), colours) << c.name;
        // A fade or colour change leaves the vertices equal and a size change leaves the colours
        // equal, so only the pair together has to differ.
        EXPECT_FALSE(MeshOf(*b)->vertices() == vertices && MeshOf(*b)->colors() == colours) << c.name;

        c.undo(*b);
        EXPECT_EQ(MeshOf(*a), MeshOf(*b)) << c.name << ": the same content again shares again";
        // With all three gone, the next case builds its first mesh without a graphic from this
        // case still holding an equal one.
        for (auto* g : {a, b, other})
            platform::Object::DestroyImmediate(&g->gameObject());
    }
}

// With a single holder no copy is needed, so the mesh keeps its identity through three fades, and
// only its colours are rewritten.
TEST_F(SharedMesh, AMeshNobodyElseHoldsIsWrittenInPlace) {
    TestGraphic* a = Built({10, 10}, "A");
    const Mesh* mesh = MeshOf(*a).get();
    const uint64_t id = mesh->id();
    const uint64_t geometry = mesh->geometryVersion();
    for (float alpha : {0.2f, 0.4f, 0.6f})
        a->ModifyColourAndAlpha(alpha, 1);
    EXPECT_EQ(MeshOf(*a)->id(), id);
    EXPECT_EQ(MeshOf(*a)->geometryVersion(), geometry) << "a fade rewrites the colours alone";
    // The last fade replaces the earlier ones. If they multiplied, the alpha would be 0.2 x 0.4 x
    // 0.6 = 0.048.
    EXPECT_FLOAT_EQ(MeshOf(*a)->colors().at(0).a, 0.6f);
    // The const access matters: reading through the non-const array would give the builder a copy
    // of its own, and the addresses would differ.
    EXPECT_EQ(&*std::as_const(a->InternalQuadData()->m_Colours), &MeshOf(*a)->colors())
        << "the builder's colours are the mesh's";
}

TEST_F(SharedMesh, DirectWritersOwnTheMeshFirstAndGoneMeshesLeaveTheList) {
    // The list is shared across graphics and may already hold entries, so the checks count
    // relative to this value.
    const size_t before = mesh_sharing::ListedMeshCount();
    TestGraphic* a = Built({10, 10}, "A");
    TestGraphic* b = Built({10, 10}, "B");
    EXPECT_EQ(mesh_sharing::ListedMeshCount(), before + 1);

    // OwnMesh must be called before writing to a mesh directly. Here it gives b's filter a mesh of
    // its own, so the Clear below empties b and leaves a's four vertices.
    Mesh* own = mesh_sharing::OwnMesh(*b->m_Components.m_Filter);
    ASSERT_NE(own, MeshOf(*a).get());
    own->Clear();
    EXPECT_EQ(MeshOf(*a)->vertexCount(), 4) << "clearing one graphic's mesh leaves the other's";
    EXPECT_EQ(MeshOf(*b)->vertexCount(), 0);

    // The graphics start from different meshes, one filled and one already empty. Both end up with
    // equal content, and that alone is enough for them to share again.
    for (TestGraphic* g : {a, b})
        mesh_sharing::WriteSharedMesh(*g->m_Components.m_Filter, [](Mesh& mesh) { mesh.Clear(); });
    EXPECT_EQ(MeshOf(*a), MeshOf(*b)) << "two cleared meshes are alike too";

    platform::Object::DestroyImmediate(&a->gameObject());
    platform::Object::DestroyImmediate(&b->gameObject());
    EXPECT_EQ(mesh_sharing::ListedMeshCount(), before);
}

// The direct write turns a's listed mesh blue, so it no longer matches the white quad it was
// listed for. The lookup for b must notice this, or b would be drawn blue.
TEST_F(SharedMesh, AListedMeshWrittenBehindTheBuildersBackIsNotHandedOut) {
    TestGraphic* a = Built({10, 10}, "A");
    MeshOf(*a)->SetColors(std::vector<Color>(4, Color(0, 0, 1, 1)));
    TestGraphic* b = Built({10, 10}, "B");
    EXPECT_NE(MeshOf(*a), MeshOf(*b));
    EXPECT_EQ(MeshOf(*b)->colors().at(0), Color(1, 1, 1, 1));
}

} // namespace

namespace {

TEST_F(SharedMesh, TheBuildersArraysReadTheMeshTheyBuiltUntilWritten) {
    TestGraphic* a = Built({10, 10}, "A");
    TestGraphic* b = Built({10, 10}, "B");
    // Const references keep the reads below from detaching the arrays; the writes go through
    // InternalQuadData() instead.
    const UIQuadObject& qa = *a->InternalQuadData();
    const UIQuadObject& qb = *b->InternalQuadData();
    const Mesh& mesh = *MeshOf(*a);
    // Both builders are compared with a's mesh by address, so this shows that they read the one
    // shared mesh and hold no equal copies.
    EXPECT_EQ(&*qa.m_Vertices, &mesh.vertices());
    EXPECT_EQ(&*qb.m_Colours, &mesh.colors());
    EXPECT_EQ(&*qb.m_Indices, &mesh.GetTriangles(0));

    // Written through one builder, the array becomes its own: the mesh and the other builder keep theirs.
    b->InternalQuadData()->m_Colours->push_back(Color(0, 0, 0, 1));
    EXPECT_EQ(qb.m_Colours->size(), 5u);
    EXPECT_EQ(mesh.colors().size(), 4u);
    EXPECT_EQ(qa.m_Colours->size(), 4u);

    // Colours the mesh refuses stay in the builder's own array.
    a->InternalQuadData()->m_Colours.reset();
    // A corner size makes SetColour fill nine quads of four corners, 36 colours, but the mesh
    // still has four vertices because no Generate follows. The mesh refuses the array and stays
    // white, and the vertices are still read from it.
    a->InternalQuadData()->m_SliceCornerSize = 1;
    a->SetColour(Color(1, 0, 0, 1), -1);
    EXPECT_EQ(qa.m_Colours->size(), 36u);
    EXPECT_EQ(MeshOf(*a)->colors().at(0), Color(1, 1, 1, 1));
    EXPECT_EQ(&*qa.m_Vertices, &MeshOf(*a)->vertices());
}

} // namespace
