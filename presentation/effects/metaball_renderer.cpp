/*
 * Animates a set of blobs and turns their summed field into a flat mesh that is rebuilt on each
 * step. Update drives the work: until SetUp has succeeded it looks for a screen size and tries
 * again, and after that it calls Step, which moves the blobs, has SampleField fill the grid and
 * then has BuildMesh read it. SetUp fixes the sizes of the grid and of both output buffers, and
 * the later steps rely on those sizes without changing them.
 */
#include "presentation/effects/metaball_renderer.h"

#include "foundation/app/game.h"
#include "platform/culture.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "platform/world.h"
#include "presentation/effects/metaball_defs.h"

#include <algorithm>
#include <cmath>

namespace {

/// A crossing's position along its edge, -1 to 1, from the fraction t of the way from the edge's first corner.
float EdgeOffset(float t) {
    // The negated test also catches NaN, which a plain t < 0 would let through to the vertices.
    // Past either end the crossing is held at the corner: 0.25 gives -0.5, 1.7 gives 1.
    if (!(t >= 0)) return -1;
    return 2 * std::min(t, 1.0f) - 1;
}

/// A random magnitude in [0.01, 0.5] with a random sign.
float RandomSpeed() {
    // The lower limit of 0.01 keeps a blob from standing still on an axis.
    const float magnitude = platform::Random::Range(0.01f, 0.5f);
    return platform::Random::value() > 0.5f ? magnitude : -magnitude;
}

} // namespace

void MetaballRenderer::Update() {
    m_DeltaTime = platform::Time::deltaTime();
    // The frame that sets up does not also step, so the mesh has no triangles until the next one.
    if (m_Initialised) {
        Step(m_DeltaTime);
        return;
    }
    // A failure from here on leaves m_Initialised false, so the search repeats on the next frame.
    const Game* game = m_GameComp ? m_GameComp.get() : Game::Instance();
    if (!game) {
        platform::LogOnce(
            "MetaballRenderer: no shell",
            "[ MetaballRenderer: no application shell (m_GameComp) to size the grid by; nothing is drawn ]", this,
            platform::LogLevel::Warning);
        return;
    }
    // The screen record is filled by the shell's camera fitting; until then there is nothing to size the grid by.
    SetUp(game->m_UIData.m_PixelWidth, game->m_UIData.m_PixelHeight);
}

bool MetaballRenderer::SetUp(float width, float height) {
    // Negated comparisons refuse NaN along with zero and negative sizes.
    if (!(width > 0) || !(height > 0) || !std::isfinite(width) || !std::isfinite(height)) return false;
    if (!(m_GridResolution >= 1) || !std::isfinite(m_GridResolution)) {
        platform::LogOnce("MetaballRenderer: resolution below 1",
                          "[ MetaballRenderer: m_GridResolution is below 1; nothing is built ]", this,
                          platform::LogLevel::Warning);
        return false;
    }
    // Counted in double so that a huge grid is refused before the casts to int below. 27 columns
    // on 1920 x 1080 make div about 71.1 pixels and the rows ceil(15.19) = 16, so 432 samples.
    const double columns = std::floor(static_cast<double>(m_GridResolution));
    const float div = width / m_GridResolution;
    const double rows = std::ceil(static_cast<double>(height) / static_cast<double>(div));
    // Negated, so an infinite or NaN product fails too. The limit also keeps 4 * gridLength, at
    // most 1048576, well inside an int.
    if (!(columns * rows <= kMaxSamples)) {
        platform::LogOnce("MetaballRenderer: grid too large",
                          std::string("[ MetaballRenderer: a grid of ") + platform::FormatDouble(columns) + " x " +
                              platform::FormatDouble(rows) + " samples is more than " + std::to_string(kMaxSamples) +
                              "; nothing is built ]",
                          this, platform::LogLevel::Warning);
        return false;
    }
    m_Initialised = true;
    // Gives the box the screen's proportions: x = -1.4 at 1920 x 1080 makes y = -0.7875, z = 2.8
    // and w = 1.575.
    m_Bounds.y = m_Bounds.x * height / width;
    m_Bounds.z = 2 * std::abs(m_Bounds.x);
    m_Bounds.w = 2 * std::abs(m_Bounds.y);
    m_Div = div;

    // The field itself keeps its value; only the count used is limited. A count of 0 leaves the
    // field at 0 everywhere, so no triangle is built.
    const int blobs = std::clamp(m_NumberOfBlobs, 0, kMaxBlobs);
    if (blobs != m_NumberOfBlobs)
        platform::LogOnce("MetaballRenderer: blob count",
                          std::string("[ MetaballRenderer: m_NumberOfBlobs is taken as ") + std::to_string(blobs) +
                              " ]",
                          this, platform::LogLevel::Warning);
    m_Metaballs.assign(static_cast<std::size_t>(blobs), Metaball{});
    for (Metaball& ball : m_Metaballs) {
        ball.m_Position = {platform::Random::Range(m_Bounds.x, m_Bounds.z),
                           platform::Random::Range(m_Bounds.y, m_Bounds.w), 0};
        ball.m_Velocity.x = RandomSpeed();
        ball.m_Velocity.y = RandomSpeed();
        // Moves the blob in depth, but SampleField measures in x and y only, so the outline does
        // not change with it.
        ball.m_Velocity.z = RandomSpeed();
        ball.radius = platform::Random::Range(m_BlobSize.x, m_BlobSize.y);
    }

    // One spacing serves both axes, which keeps the cells square: 2.8 / 27 is about 0.104 units.
    const float d = m_Bounds.z / m_GridResolution;
    m_GridHalfSize = d / 2;
    const int cols = static_cast<int>(columns);
    const int rowCount = static_cast<int>(rows);
    gridLength = cols * rowCount;
    m_Grid.assign(static_cast<std::size_t>(gridLength), GridSample{});
    for (int r = 0; r < rowCount; ++r)
        for (int c = 0; c < cols; ++c) {
            const int i = c + r * cols;
            GridSample& s = m_Grid[static_cast<std::size_t>(i)];
            s.m_Position = {m_Bounds.x + static_cast<float>(c) * d, m_Bounds.y + static_cast<float>(r) * d, 0};
            const bool lastColumn = c == cols - 1;
            const bool lastRow = r == rowCount - 1;
            // Falling back to the sample's own index keeps every neighbour inside the grid, so
            // BuildMesh can read them without a range test. With 27 columns, sample 0 gets 1, 27
            // and 28, while sample 26, the end of the first row, gets 26, 53 and 26.
            s.iB = lastColumn ? i : i + 1;
            s.iC = lastRow ? i : i + cols;
            s.iD = lastColumn || lastRow ? i : i + cols + 1;
        }

    // Triangle indices come in threes: the index array holds the largest multiple of 3 that fits.
    m_Vertices.assign(static_cast<std::size_t>(4 * gridLength), platform::Vector3{});
    m_Triangles.assign(static_cast<std::size_t>(4 * gridLength / 3 * 3), 0);
    // Each set-up makes a new mesh, marked dynamic because its contents are replaced on every
    // step.
    m_Mesh = std::make_shared<platform::Mesh>();
    m_Mesh->name = "Metaballs";
    m_Mesh->MarkDynamic();
    AttachMesh();
    return true;
}

void MetaballRenderer::AttachMesh() {
    platform::GameObject& object = gameObject();
    auto* filter = object.GetComponent<platform::MeshFilter>();
    if (!filter) filter = object.AddComponent<platform::MeshFilter>();
    filter->setSharedMesh(m_Mesh);
    auto* renderer = object.GetComponent<platform::MeshRenderer>();
    if (!renderer) renderer = object.AddComponent<platform::MeshRenderer>();
    if (!m_TargetMaterial) m_TargetMaterial = renderer->sharedMaterial();
    if (!m_TargetMaterial) m_TargetMaterial = std::make_shared<platform::Material>();
    // A renderer that already has a material keeps it, even when m_TargetMaterial is another one.
    if (!renderer->sharedMaterial()) renderer->setSharedMaterial(m_TargetMaterial);
    // Applied at set-up only, so a later change of m_BlobColour needs another SetUp. It colours
    // the material itself and so shows on whatever else uses it.
    m_TargetMaterial->setColor(m_BlobColour);
}

void MetaballRenderer::Step(float deltaTime) {
    // Step is public: called before SetUp it has no grid or buffers to work on.
    if (!m_Initialised) return;
    for (Metaball& ball : m_Metaballs) {
        ball.m_Position.x += ball.m_Velocity.x * deltaTime;
        ball.m_Position.y += ball.m_Velocity.y * deltaTime;
        ball.m_Position.z += ball.m_Velocity.z * deltaTime;
        if (ball.m_Position.x > m_Bounds.z || ball.m_Position.x < m_Bounds.x) ball.m_Velocity.x = -ball.m_Velocity.x;
        if (ball.m_Position.y > m_Bounds.w || ball.m_Position.y < m_Bounds.y) ball.m_Velocity.y = -ball.m_Velocity.y;
    }
    SampleField();
    BuildMesh();
}

void MetaballRenderer::SampleField() {
    for (GridSample& s : m_Grid) {
        float value = 0;
        for (const Metaball& ball : m_Metaballs) {
            const float dx = s.m_Position.x - ball.m_Position.x;
            const float dy = s.m_Position.y - ball.m_Position.y;
            // A lone blob reaches 1 at its own radius: 0.5² / 0.5² = 1. Two such blobs each add
            // 0.5 at a distance of about 0.707, so a point that far from both is on the outline as
            // well, and this is how neighbours merge.
            value += ball.radius * ball.radius / std::max(dx * dx + dy * dy, kMinSquaredDistance);
        }
        s.sample = value;
    }
}

// Takes each sample as corner A of a cell whose B, C and D are its right, upper and diagonal
// neighbours. The corners that reach 1 select a table entry; its edge points are slid to where the
// field is 1, and its triangles are appended to the buffers.
void MetaballRenderer::BuildMesh() {
    const int vertexCapacity = static_cast<int>(m_Vertices.size());
    const int indexCapacity = static_cast<int>(m_Triangles.size());
    int vertices = 0;
    for (const GridSample& s : m_Grid) {
        sampleA = s.sample;
        sampleB = m_Grid[static_cast<std::size_t>(s.iB)].sample;
        sampleC = m_Grid[static_cast<std::size_t>(s.iC)].sample;
        sampleD = m_Grid[static_cast<std::size_t>(s.iD)].sample;
        // One bit per corner inside the region, in the order A, B, D, C. With A and B inside and
        // the other two outside the case is 1 + 2 = 3.
        const int cellCase =
            (sampleA >= 1 ? 1 : 0) + (sampleB >= 1 ? 2 : 0) + (sampleD >= 1 ? 4 : 0) + (sampleC >= 1 ? 8 : 0);
        if (cellCase == 0) continue;
        // The assignment copies the entry, so moving the points below leaves the table unchanged.
        // Until it is reset, a point's z tells which edge the point lies on.
        points = MetaballDefs::pointLookupTable[static_cast<std::size_t>(cellCase)];
        // In case 15 all four corners are inside, so no edge has a crossing to place.
        if (cellCase != 15)
            for (platform::Vector3& p : points) {
                // Linear interpolation to the value 1 between the edge's two corners. With A = 1.6
                // and B = 0.8 on edge AB the fraction is -0.6 / -0.8 = 0.75, which puts x at 0.5.
                if (p.z == MetaballDefs::kEdgeCD)
                    p.x = EdgeOffset((1 - sampleC) / (sampleD - sampleC));
                else if (p.z == MetaballDefs::kEdgeBD)
                    p.y = EdgeOffset((1 - sampleB) / (sampleD - sampleB));
                else if (p.z == MetaballDefs::kEdgeAB)
                    p.x = EdgeOffset((1 - sampleA) / (sampleB - sampleA));
                else if (p.z == MetaballDefs::kEdgeAC)
                    p.y = EdgeOffset((1 - sampleA) / (sampleC - sampleA));
                p.z = 0;
            }
        triangles = MetaballDefs::triangleLookupTable[static_cast<std::size_t>(cellCase)];
        for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
            // The buffers hold about four vertices per sample; once they are full, the remaining
            // triangles are dropped instead of being written past the end.
            if (vertices + 3 > vertexCapacity || vertices + 3 > indexCapacity) break;
            const platform::Vector3* corners[3] = {&points[static_cast<std::size_t>(triangles[t])],
                                                   &points[static_cast<std::size_t>(triangles[t + 1])],
                                                   &points[static_cast<std::size_t>(triangles[t + 2])]};
            platform::Vector3* out[3] = {&p0, &p1, &p2};
            for (int k = 0; k < 3; ++k) {
                *out[k] = {s.m_Position.x + corners[k]->x * m_GridHalfSize,
                           s.m_Position.y + corners[k]->y * m_GridHalfSize,
                           s.m_Position.z + corners[k]->z * m_GridHalfSize};
                // Triangles do not share corners, so each index is the number of its own vertex
                // and one counter serves both arrays.
                m_Vertices[static_cast<std::size_t>(vertices)] = *out[k];
                m_Triangles[static_cast<std::size_t>(vertices)] = vertices;
                ++vertices;
            }
        }
    }
    // Both counts are equal because m_TriangleCount counts indices: 10 triangles leave 30 in each.
    m_VertexCount = vertices;
    m_TriangleCount = vertices;
    // The whole arrays go to the mesh, so anything left from a fuller frame has to be wiped. Three
    // zero indices name the same vertex and make a triangle without area.
    std::fill(m_Vertices.begin() + vertices, m_Vertices.end(), platform::Vector3{});
    std::fill(m_Triangles.begin() + vertices, m_Triangles.end(), 0);
    if (!m_Mesh) return;
    m_Mesh->Clear();
    // The vertices go in before the indices that refer to them.
    m_Mesh->SetVertices(m_Vertices);
    m_Mesh->SetTriangles(m_Triangles);
}

// Registers the two element records ahead of the component whose m_Metaballs and m_Grid hold them.
// The output buffers, the mesh and the copied table entries are left unregistered.
void RegisterMetaballRendererTypes(platform::TypeRegistry& reg) {
    using Self = MetaballRenderer;
    reg.record<Self::Metaball>("MetaballRenderer.Metaball")
        .field("m_Position", &Self::Metaball::m_Position)
        .field("m_Velocity", &Self::Metaball::m_Velocity)
        .field("radius", &Self::Metaball::radius);
    reg.record<Self::GridSample>("MetaballRenderer.GridSample")
        .field("m_Position", &Self::GridSample::m_Position)
        .field("sample", &Self::GridSample::sample)
        .field("iB", &Self::GridSample::iB)
        .field("iC", &Self::GridSample::iC)
        .field("iD", &Self::GridSample::iD);
    reg.type<Self>("MetaballRenderer")
        .field("m_NumberOfBlobs", &Self::m_NumberOfBlobs)
        .field("m_GridResolution", &Self::m_GridResolution)
        .field("m_BlobSize", &Self::m_BlobSize)
        .field("m_GameComp", &Self::m_GameComp)
        .field("m_BlobColour", &Self::m_BlobColour)
        .field("m_TargetMaterial", &Self::m_TargetMaterial)
        .field("m_Bounds", &Self::m_Bounds)
        .field("m_Div", &Self::m_Div)
        .field("m_Metaballs", &Self::m_Metaballs)
        .field("m_Grid", &Self::m_Grid)
        .field("m_GridHalfSize", &Self::m_GridHalfSize)
        .field("m_VertexCount", &Self::m_VertexCount)
        .field("m_TriangleCount", &Self::m_TriangleCount)
        .field("m_Initialised", &Self::m_Initialised)
        .field("m_DeltaTime", &Self::m_DeltaTime)
        .field("p0", &Self::p0)
        .field("p1", &Self::p1)
        .field("p2", &Self::p2)
        .field("t1", &Self::t1)
        .field("t2", &Self::t2)
        .field("t3", &Self::t3)
        .field("gridLength", &Self::gridLength)
        .field("sampleA", &Self::sampleA)
        .field("sampleB", &Self::sampleB)
        .field("sampleC", &Self::sampleC)
        .field("sampleD", &Self::sampleD);
}
