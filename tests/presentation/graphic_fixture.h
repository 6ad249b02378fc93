#pragma once
// Shared set-up of the mesh and graphic tests: a world with the application shell registered as the instance (its
// logging on for every category), and a graphic whose regeneration is the one sprites and labels share — fetch the
// mesh components, then recalculate and upload.

#include "foundation/app/game.h"
#include "foundation/logging/logging.h"
#include "foundation/register.h"
#include "platform/math.h"
#include "platform/render.h"
#include "platform/testing/test_world.h"
#include "presentation/atlas/image_data.h"
#include "presentation/graphics/base_graphic.h"
#include "presentation/graphics/register_graphics.h"
#include "presentation/mesh/quad_object.h"
#include "presentation/mesh/register_mesh.h"

#include "tests/support/scene_helpers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace graphic_testing {

class TestGraphic : public marlint::CBaseGraphic {
public:
    int generated = 0;
    int inspected = 0;

    void Generate(bool /*forceUpdate*/, bool updateUV, bool /*stripColourData*/) override {
        ++generated;
        UIQuadObject* quad = InternalQuadData();
        quad->m_GameObject = &gameObject();
        quad->GetComponents();
        quad->setDirty(true); // as a sprite's size update does
        quad->CalcQuadArrays(m_UseAtlasUV && updateUV, quad->m_SliceCornerSize);
    }
    void UpdateObjectFromInspector(bool /*checkForResource*/) override { ++inspected; }
};

inline void RegisterTestTypes(platform::TypeRegistry& reg) {
    platform::RegisterRenderTypes(reg);
    RegisterFoundationTypes(reg);
    RegisterImageDataTypes(reg);
    RegisterMeshTypes(reg);
    RegisterGraphicTypes(reg);
    reg.type<TestGraphic>("Test.Graphic").base<marlint::CBaseGraphic>();
}

class GraphicWorld : public ::testing::Test {
protected:
    platform::testing::TestWorld w{RegisterTestTypes};
    Game* shell = nullptr;

    void SetUp() override { shell = pegfall::testing::MakeLoggingShell(w); }

    /// An atlas image on a sheet that has a material.
    static std::shared_ptr<ostrik::CImageData> Image(platform::Vector4 uv, platform::Vector2 trimSize) {
        auto image = std::make_shared<ostrik::CImageData>();
        image->m_SheetData = std::make_shared<ostrik::CAtlasSheetData>();
        image->m_SheetData->m_Material = std::make_shared<platform::Material>();
        image->m_MetaData.m_UV = uv;
        image->m_MetaData.m_TrimSize = trimSize;
        return image;
    }

    /// A graphic of `quads` quads drawn at `size` (atlas pixels), not yet generated.
    TestGraphic* MakeGraphic(platform::Vector2 size, int quads = 1, const std::string& name = "Graphic") {
        auto* graphic = w.Create(name)->AddComponent<TestGraphic>();
        UIQuadObject* quad = graphic->InternalQuadData();
        quad->m_RenderedSize = size;
        quad->AddQuads(quads);
        return graphic;
    }

    static const std::shared_ptr<platform::Mesh>& MeshOf(marlint::CBaseGraphic& graphic) {
        return graphic.m_Components.m_Filter->sharedMesh();
    }
};

/// Tolerance of vertex and UV comparisons.
constexpr float kTol = 1e-4f;

inline void ExpectNear(const platform::Vector3& actual, const platform::Vector3& expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, kTol) << what;
    EXPECT_NEAR(actual.y, expected.y, kTol) << what;
    EXPECT_NEAR(actual.z, expected.z, kTol) << what;
}

inline void ExpectNear(const platform::Vector2& actual, const platform::Vector2& expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, kTol) << what;
    EXPECT_NEAR(actual.y, expected.y, kTol) << what;
}

} // namespace graphic_testing
