#pragma once
// MetaballRenderer: soft blobs that drift and bounce inside a box and merge where they meet. Each frame it samples
// the blobs' field (the sum of radius² / distance²) on a grid and triangulates, with marching squares, the region
// where the field reaches 1 into one mesh on its object.

#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"
#include "platform/render.h"

#include <memory>
#include <vector>

class Game;

class MetaballRenderer : public platform::Behaviour {
public:
    struct Metaball {
        /// World units, in the object's local space.
        platform::Vector3 m_Position;
        /// World units per second.
        platform::Vector3 m_Velocity;
        /// World units.
        float radius = 0;
    };

    struct GridSample {
        platform::Vector3 m_Position;
        /// The field's value here.
        float sample = 0;
        /// Grid indices of the right, upper and diagonal neighbours; the sample's own index at the last column
        /// (right and diagonal) or the last row (upper and diagonal).
        int iB = 0;
        int iC = 0;
        int iD = 0;
    };

    int m_NumberOfBlobs = 6;
    /// Grid columns (its whole part).
    float m_GridResolution = 27;
    /// Smallest and largest blob radius, world units.
    platform::Vector2 m_BlobSize{0.3f, 0.7f};
    /// The application shell whose screen record gives the screen's pixel size; the registered shell when not set.
    platform::Ref<Game> m_GameComp;
    platform::Color m_BlobColour{1, 1, 1, 1};
    /// The material given m_BlobColour; the renderer's own material (or a new one) when none is set.
    std::shared_ptr<platform::Material> m_TargetMaterial;
    /// x: the box's left edge (designer-set); set up: y = x × height / width, z = 2 |x|, w = 2 |y|.
    platform::Vector4 m_Bounds{-1.4f, 0, 0, 0};
    /// Screen pixel width / grid resolution.
    float m_Div = 0;

    std::vector<Metaball> m_Metaballs;
    std::vector<GridSample> m_Grid;
    /// Half a grid cell, world units.
    float m_GridHalfSize = 0;
    std::vector<platform::Vector3> m_Vertices;
    std::vector<int> m_Triangles;
    std::shared_ptr<platform::Mesh> m_Mesh;
    /// Vertices and triangle indices written in the last frame.
    int m_VertexCount = 0;
    int m_TriangleCount = 0;
    bool m_Initialised = false;
    /// Seconds of the frame being drawn.
    float m_DeltaTime = 0;

    // Working values of the last cell built.
    platform::Vector3 p0, p1, p2;
    float t1 = 0, t2 = 0, t3 = 0;
    int gridLength = 0;
    std::vector<platform::Vector3> points;
    std::vector<int> triangles;
    float sampleA = 0, sampleB = 0, sampleC = 0, sampleD = 0;

    /// The first frame sets up the blobs, the grid and the mesh; every later one moves the blobs and rebuilds the
    /// mesh.
    void Update() override;

    /// Sets up from a screen of `width` x `height` pixels; false (nothing built) when the screen has no size, the
    /// resolution is below 1 or the grid would be too large.
    bool SetUp(float width, float height);
    /// Moves the blobs by `deltaTime` seconds and rebuilds the mesh.
    void Step(float deltaTime);

    /// Squared distances below this count as this, world units²: a sample on a blob's centre stays finite.
    static constexpr float kMinSquaredDistance = 1e-6f;
    /// The most grid samples and blobs set up.
    static constexpr int kMaxSamples = 1 << 18;
    static constexpr int kMaxBlobs = 256;

private:
    void SampleField();
    void BuildMesh();
    void AttachMesh();
};

/// Registers "MetaballRenderer" and its records "MetaballRenderer.Metaball" and "MetaballRenderer.GridSample".
void RegisterMetaballRendererTypes(platform::TypeRegistry& registry);
