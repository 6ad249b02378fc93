// Drawing: headless frames of small scenes read back as pixels.
//
// The stage is a 64 x 64 screen with an orthographic camera of size 5 at z = -10: one world unit is 6.4 pixels and
// the world origin is pixel (32, 32) (pixels count from the top left).

#include "platform/camera.h"
#include "platform/gui.h"
#include "platform/input.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "platform/testing/test_world.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace platform {
namespace {

const Color kRed{1, 0, 0, 1};
const Color kGreen{0, 1, 0, 1};
const Color kBlue{0, 0, 1, 1};

/// Channels within `tolerance` of the colour.
::testing::AssertionResult Near(Color32 actual, Color expected, int tolerance = 6) {
    // Compares all four channels, alpha included, on the 0 to 255 scale. The differences are ints,
    // so negative ones survive until std::abs. Tests that sample on a gradient pass a larger
    // tolerance than the default of 6.
    const Color32 e(expected);
    const int d[4] = {actual.r - e.r, actual.g - e.g, actual.b - e.b, actual.a - e.a};
    for (int v : d)
        if (std::abs(v) > tolerance)
            return ::testing::AssertionFailure()
                   << "pixel (" << int(actual.r) << ", " << int(actual.g) << ", " << int(actual.b) << ", "
                   << int(actual.a) << "), expected (" << int(e.r) << ", " << int(e.g) << ", " << int(e.b) << ", "
                   << int(e.a) << ")";
    return ::testing::AssertionSuccess();
}

// Builds a quad centred on its object's origin. The vertices run bottom-left, bottom-right,
// top-right, top-left, and the two triangles share the diagonal from vertex 0 to vertex 2.
// Colours, when given, must be one per vertex, because the mesh refuses a list of another length
// and would stay without vertex colours.
std::shared_ptr<Mesh> QuadMesh(Vector2 size, const std::vector<Color>& colors = {}) {
    auto mesh = std::make_shared<Mesh>();
    const float hx = size.x / 2, hy = size.y / 2;
    mesh->SetVertices({{-hx, -hy, 0}, {hx, -hy, 0}, {hx, hy, 0}, {-hx, hy, 0}});
    mesh->SetUVs({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    if (!colors.empty()) mesh->SetColors(colors);
    mesh->SetTriangles({0, 1, 2, 0, 2, 3});
    return mesh;
}

// Returns a new material on each call, so a test can change its queue or colour without touching
// other quads. The shader blends by alpha: at alpha 0.5 what was drawn earlier shows through,
// which makes the drawing order visible in the picture.
std::shared_ptr<Material> Colored(Color color) {
    auto material = std::make_shared<Material>(Shader::Find("Particles/Alpha Blended"));
    material->setColor(color);
    return material;
}

/// A 64 x 64 headless screen with the renderer installed.
struct Stage {
    // The callback registers the render component types with this world, so that scenes loaded in
    // a test can name them. Plain testing means platform::testing here, which is why gtest's own
    // names are written with a leading ::.
    testing::TestWorld w{RegisterRenderTypes};
    // Set in the constructor from what InstallRenderer returns; tests read pixels and the counts
    // of the latest frame through it.
    RenderModule* renderer = nullptr;

    Stage() {
        // The pixel positions in the tests rest on this size: 64 pixels over a view 10 units high
        // gives 6.4 pixels a unit.
        w.engine().SetScreenSize(64, 64);
        renderer = &InstallRenderer(w.engine());
    }

    // Puts a camera on an object of its own at z = -10, looking along +z, so a larger z is farther
    // away. Projection, viewport, depth, clear flags and culling mask keep their defaults until a
    // test changes them.
    Camera* MakeCamera(const std::string& name = "Camera", Color background = Color(0, 0, 0, 1)) {
        GameObject* go = w.Create(name);
        go->transform().setPosition({0, 0, -10});
        auto* camera = go->AddComponent<Camera>();
        camera->backgroundColor = background;
        return camera;
    }

    // Makes an object with a mesh filter and a renderer. A given mesh takes the place of the
    // generated quad and size is then ignored, as for the floor in the perspective test.
    MeshRenderer* MakeQuad(const std::string& name, Vector3 center, Vector2 size, std::shared_ptr<Material> material,
                           std::shared_ptr<Mesh> mesh = nullptr) {
        GameObject* go = w.Create(name);
        go->transform().setPosition(center);
        go->AddComponent<MeshFilter>()->setSharedMesh(mesh ? mesh : QuadMesh(size));
        auto* renderer = go->AddComponent<MeshRenderer>();
        // The renderer shares the material and does not copy it, so two quads given the same
        // pointer both follow a later change to it.
        renderer->setSharedMaterial(std::move(material));
        return renderer;
    }

    // Reads the whole frame back for one pixel, so loops over many pixels keep the Image from
    // ReadPixels instead. y counts downwards: world point (x, y) lands at about (32 + 6.4x, 32 -
    // 6.4y).
    Color32 Pixel(int x, int y) const { return renderer->ReadPixels().at(x, y); }
};

/// A texture of given pixels, bottom row first, sampled at the nearest pixel.
std::shared_ptr<Texture2D> MakeTexture(int width, int height, const std::vector<Color>& pixels) {
    auto texture = std::make_shared<Texture2D>(width, height);
    texture->SetPixels(pixels);
    // Point sampling shows a single texel's colour at each pixel, so checks near a texel border
    // see no mixture, unlike textures loaded from files, which filter bilinearly.
    texture->filterMode = FilterMode::Point;
    texture->Apply();
    return texture;
}

std::filesystem::path TempFile(const std::string& name) {
    // The process id keeps test processes that run side by side from writing to the same file.
    return std::filesystem::temp_directory_path() / ("pegfall-render-" + std::to_string(::getpid()) + "-" + name);
}

// The first four rows set the rule under test against a weaker one that would give the other
// answer: in the first, red wins by sorting order although it is at z = 5 and blue at z = 0. In
// the last row everything ties, so blue, made later, is drawn later and ends on top.
TEST(RenderOrder, SortingOrderThenQueueThenDistanceThenHierarchy) {
    struct Case {
        const char* what;
        int redOrder, blueOrder;
        int redQueue, blueQueue;
        float redZ, blueZ;
        Color expected;
    };
    // Red is made first, blue second; both cover the screen's centre.
    const Case cases[] = {
        {"a higher sorting order draws on top though farther", 1, 0, 3000, 3000, 5, 0, kRed},
        {"a lower sorting order draws below though nearer", 0, 1, 3000, 3000, 0, 5, kBlue},
        {"a later render queue draws on top", 0, 0, 3100, 3000, 5, 0, kRed},
        {"the nearer draws on top", 0, 0, 3000, 3000, 0, 5, kRed},
        {"ties go in hierarchy order", 0, 0, 3000, 3000, 0, 0, kBlue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Stage s;
        s.MakeCamera();
        auto red = Colored(kRed), blue = Colored(kBlue);
        red->setRenderQueue(c.redQueue);
        blue->setRenderQueue(c.blueQueue);
        s.MakeQuad("Red", {0, 0, c.redZ}, {4, 4}, red)->sortingOrder = c.redOrder;
        s.MakeQuad("Blue", {1, 1, c.blueZ}, {4, 4}, blue)->sortingOrder = c.blueOrder;
        s.w.RunFrames(1);
        // Red covers pixels 19 to 45 both ways. Blue, one unit to the right and up, covers x from
        // 26 to 51 and y from 13 to 38. Both are present at (34, 30).
        EXPECT_TRUE(Near(s.Pixel(34, 30), c.expected));
        EXPECT_TRUE(Near(s.Pixel(24, 40), kRed));  // red alone
        EXPECT_TRUE(Near(s.Pixel(48, 16), kBlue)); // blue alone
        EXPECT_TRUE(Near(s.Pixel(2, 2), Color(0, 0, 0, 1)));
    }
}

TEST(RenderOrder, ManyRunsOfSortingOrdersDrawAsTheyWouldMadeInDrawingOrder) {
    // Half-transparent quads overlapping in a grid, each colour weighed by its place in the drawing order: quads of
    // mixed sorting orders (several runs in order, an odd count of them; a few kinds of order, then many) give the
    // picture of the same quads made in their drawing order with one sorting order.
    std::vector<int> many;
    // 17 and 41 have no common factor, so this is a permutation of 0 to 40 (0, 17, 34, 10, 27,
    // ...) and no two quads share an order.
    for (int i = 0; i < 41; ++i)
        many.push_back((i * 17) % 41);
    const std::vector<std::vector<int>> cases = {{3, 1, 2, 0, 2, 1, 3, 0, 1, 5, 4}, many};
    // The channels repeat after 3, 4 and 5 steps, so together after 60: all 41 quads differ in
    // colour. With alpha 0.5, swapping two overlapping quads changes the pixels they share.
    auto color = [](size_t i) {
        return Color(static_cast<float>(i % 3) / 2, static_cast<float>(i % 4) / 3, static_cast<float>(i % 5) / 4, 0.5f);
    };
    // Seven columns 0.6 units apart hold quads 3 units wide, so neighbours overlap heavily. z is 0
    // throughout, which leaves distance out of the ordering.
    auto place = [](size_t i) {
        return Vector3(0.6f * static_cast<float>(i % 7) - 2, 0.6f * static_cast<float>(i / 7) - 2, 0);
    };
    for (const std::vector<int>& orders : cases) {
        SCOPED_TRACE(orders.size());
        Stage mixed;
        mixed.MakeCamera();
        for (size_t i = 0; i < orders.size(); ++i)
            mixed.MakeQuad("Quad", place(i), {3, 3}, Colored(color(i)))->sortingOrder = orders[i];
        mixed.w.RunFrames(1);

        std::vector<size_t> drawingOrder(orders.size());
        for (size_t i = 0; i < orders.size(); ++i)
            drawingOrder[i] = i;
        // The sort has to be stable: quads of equal sorting order keep the order in which they
        // were made, which is the renderer's own rule for ties.
        std::stable_sort(drawingOrder.begin(), drawingOrder.end(),
                         [&](size_t a, size_t b) { return orders[a] < orders[b]; });
        Stage ordered;
        ordered.MakeCamera();
        for (size_t i : drawingOrder)
            ordered.MakeQuad("Quad", place(i), {3, 3}, Colored(color(i)));
        ordered.w.RunFrames(1);
        // The pictures are compared exactly, with no tolerance, since both stages should blend the
        // same quads in the same sequence.
        EXPECT_EQ(mixed.renderer->ReadPixels().pixels, ordered.renderer->ReadPixels().pixels);
        // Guards against two pictures that agree only because nothing was drawn.
        EXPECT_NE(mixed.Pixel(32, 32), Color32(0, 0, 0, 255));
    }
}

TEST(RenderOrder, SortingLayersComeBeforeSortingOrder) {
    Stage s;
    s.MakeCamera();
    // The first layer added gets 1; 0 is the layer of renderers that were given none.
    EXPECT_EQ(SortingLayer::Add("Front"), 1);
    MeshRenderer* red = s.MakeQuad("Red", {0, 0, 0}, {4, 4}, Colored(kRed));
    red->setSortingLayerName("Front");
    // Every weaker rule favours blue: it has the higher sorting order and is made later at the
    // same distance. Red can come out on top through its layer alone.
    red->sortingOrder = -5;
    MeshRenderer* blue = s.MakeQuad("Blue", {0, 0, 0}, {4, 4}, Colored(kBlue));
    blue->sortingOrder = 5;
    // A name that was never added leaves the renderer on layer 0, as the check on its ID shows.
    blue->setSortingLayerName("Unknown");
    EXPECT_EQ(red->sortingLayerID(), 1);
    EXPECT_EQ(blue->sortingLayerID(), 0);
    s.w.RunFrames(1);
    EXPECT_TRUE(Near(s.Pixel(32, 32), kRed));
}

TEST(RenderPixels, VertexColoursBlendAcrossTheQuad) {
    Stage s;
    s.MakeCamera();
    // Corners bottom-left, bottom-right, top-right, top-left; the diagonal runs bottom-left to top-right.
    s.MakeQuad("Quad", {0, 0, 0}, {10, 10}, Colored(Color::white()),
               QuadMesh({10, 10}, {kRed, kGreen, kBlue, Color::white()}));
    s.w.RunFrames(1);
    // The samples lie 1.5 pixels in from the corners, where neighbouring corners already mix in.
    // At (62, 62) green has dropped to about 95 percent, 12 steps of 255, hence the tolerance of
    // 16.
    EXPECT_TRUE(Near(s.Pixel(1, 62), kRed, 16));
    EXPECT_TRUE(Near(s.Pixel(62, 62), kGreen, 16));
    EXPECT_TRUE(Near(s.Pixel(62, 1), kBlue, 16));
    EXPECT_TRUE(Near(s.Pixel(1, 1), Color::white(), 16));
    // The middle lies on the diagonal shared by both triangles, so it mixes just red and blue;
    // green and white have no part in it.
    EXPECT_TRUE(Near(s.Pixel(32, 32), Color(0.5f, 0, 0.5f, 1), 16));
}

TEST(RenderPixels, TexturedQuadFromAScenePng) {
    Stage s;
    // Bottom row red, green; top row blue, white.
    auto source = MakeTexture(2, 2, {kRed, kGreen, kBlue, Color::white()});
    const std::vector<uint8_t> png = source->EncodeToPNG();
    ASSERT_FALSE(png.empty());
    // The file has to exist before the scene loads. The scene names it without the resources
    // folder and without the extension.
    s.w.WriteDataFile("resources/textures/checker.png", std::string(png.begin(), png.end()));
    s.w.LoadScene(R"({"objects": [
        {"name": "Camera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
        {"name": "Quad", "components": [{"type": "MeshFilter"}, {"type": "MeshRenderer", "fields": {
            "sharedMaterial": {"material": {"shader": "Unlit/Transparent", "texture": {"asset": "textures/checker"},
                                            "renderQueue": 3100}}}}]}]})");
    auto* renderer = s.w.world().Find("Quad")->GetComponent<MeshRenderer>();
    ASSERT_TRUE(renderer->sharedMaterial());
    EXPECT_EQ(renderer->sharedMaterial()->shader()->name(), "Unlit/Transparent");
    EXPECT_EQ(renderer->sharedMaterial()->renderQueue(), 3100);
    auto texture = std::dynamic_pointer_cast<Texture2D>(renderer->sharedMaterial()->mainTexture());
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->name, "textures/checker");
    EXPECT_EQ(Color32(texture->GetPixel(0, 0)), Color32(kRed)); // the file's bottom-left pixel
    Texture2D spare(3, 3);
    // A failed load returns false and leaves the texture at its old size.
    EXPECT_FALSE(spare.LoadImage("no image"));
    EXPECT_EQ(spare.width(), 3);
    // A 3 x 3 texture takes nine pixels; eight are refused with an exception.
    EXPECT_THROW(spare.SetPixels32(std::vector<Color32>(8)), std::invalid_argument);
    // The scene gave the filter no mesh. This one is 10 units wide and fills the screen, so each
    // of the four texels covers 32 x 32 pixels, with centres near 16 and 48.
    renderer->GetComponent<MeshFilter>()->setSharedMesh(QuadMesh({10, 10}));
    s.w.RunFrames(1);
    // Loaded textures filter bilinearly: texel centres show their texel, the middle a mix of all four.
    EXPECT_EQ(texture->filterMode, FilterMode::Bilinear);
    EXPECT_TRUE(Near(s.Pixel(15, 48), kRed));
    EXPECT_TRUE(Near(s.Pixel(48, 48), kGreen));
    EXPECT_TRUE(Near(s.Pixel(15, 15), kBlue));
    EXPECT_TRUE(Near(s.Pixel(48, 15), Color::white()));
    // Red, green, blue and white average to one half in each channel. The pixel's centre is half a
    // pixel off the exact middle, so the tolerance is a little wider.
    EXPECT_TRUE(Near(s.Pixel(32, 32), Color(0.5f, 0.5f, 0.5f, 1), 8));
}

TEST(RenderPixels, CullingMaskLeavesOtherLayersOut) {
    Stage s;
    Camera* camera = s.MakeCamera("Camera", kBlue);
    // All bits except bit 8, so the camera draws every layer but the hidden quad's.
    camera->cullingMask = ~(1 << 8);
    s.MakeQuad("Hidden", {-2, 0, 0}, {2, 2}, Colored(kRed))->gameObject().layer = 8;
    s.MakeQuad("Shown", {2, 0, 0}, {2, 2}, Colored(kGreen));
    s.w.RunFrames(1);
    // (19, 32) is the middle of the hidden quad, at x = -2. The camera's background shows there,
    // so the quad left no trace.
    EXPECT_TRUE(Near(s.Pixel(19, 32), kBlue));
    EXPECT_TRUE(Near(s.Pixel(45, 32), kGreen));
}

TEST(RenderPixels, ViewportRectPlacesAndShapesTheView) {
    Stage s;
    Camera* camera = s.MakeCamera("Camera", kBlue);
    // The viewport is the right half of the screen, 32 x 64 pixels, centred on (48, 32). The
    // orthographic size sets the height of the view, so the narrower shape shows less width and
    // does not squeeze the picture.
    camera->rect = Rect(0.5f, 0, 0.5f, 1);
    s.MakeQuad("Quad", {0, 0, 0}, {1, 1}, Colored(kRed));
    s.w.RunFrames(1);
    EXPECT_TRUE(Near(s.Pixel(10, 32), Color(0, 0, 0, 1))); // outside the camera: the frame's black
    EXPECT_TRUE(Near(s.Pixel(48, 32), kRed));              // the origin at the viewport's centre
    EXPECT_TRUE(Near(s.Pixel(48, 37), kBlue));             // one unit is still 6.4 pixels high
    // The unit quad reaches 3.2 pixels from its centre, so a sample about 4 pixels to the side is
    // background. A view stretched to the old width would fail here or at the sample below.
    EXPECT_TRUE(Near(s.Pixel(52, 32), kBlue));
    EXPECT_TRUE(Near(s.Pixel(33, 2), kBlue));
}

TEST(RenderPixels, CamerasDrawInDepthOrderAndDepthClearKeepsThePicture) {
    Stage s;
    Camera* overlay = s.MakeCamera("Overlay", kGreen); // enabled first, drawn second
    overlay->depth = 1;
    overlay->clearFlags = CameraClearFlags::Depth;
    // The masks split the work: the overlay sees layer 9 alone and the base camera layer 0 alone,
    // so the red quad can come only from the overlay.
    overlay->cullingMask = 1 << 9;
    Camera* base = s.MakeCamera("Base", kBlue);
    base->cullingMask = 1 << 0;
    s.MakeQuad("Front", {0, 0, 0}, {2, 2}, Colored(kRed))->gameObject().layer = 9;
    s.w.RunFrames(1);
    EXPECT_TRUE(Near(s.Pixel(32, 32), kRed));
    // Blue is the base camera's background. Green here would mean that the overlay had cleared the
    // colours and not just the depth.
    EXPECT_TRUE(Near(s.Pixel(4, 4), kBlue));
    EXPECT_EQ(s.renderer->stats().cameras, 2);
}

TEST(RenderPixels, PerspectiveCameraClipsAtTheNearPlane) {
    Stage s;
    Camera* camera = s.MakeCamera();
    camera->orthographic = false;
    // A floor from behind the camera to far in front of it, one unit below the eye.
    auto floor = std::make_shared<Mesh>();
    floor->SetVertices({{-50, 0, -30}, {50, 0, -30}, {50, 0, 30}, {-50, 0, 30}});
    floor->SetTriangles({0, 1, 2, 0, 2, 3});
    // The floor runs from z = -30 to 30 with the eye at z = -10, so its triangles have corners
    // behind the camera. They must be cut at the near plane, as projecting such corners directly
    // would turn the shape inside out.
    s.MakeQuad("Floor", {0, -1, 0}, {}, Colored(kGreen), floor);
    s.MakeQuad("Quad", {0, 0, 0}, {2, 2}, Colored(kRed));
    // Large enough to fill the view if geometry behind the camera were drawn by mistake.
    s.MakeQuad("Behind", {0, 0, -20}, {40, 40}, Colored(kBlue));
    s.w.RunFrames(1);
    // At distance 10 a 60 degree view is 11.5 units high: the 2-unit quad spans about 11 pixels.
    EXPECT_TRUE(Near(s.Pixel(32, 32), kRed));
    // The red quad ends about 5.5 pixels above the centre; this sample is 6.5 above it.
    EXPECT_TRUE(Near(s.Pixel(32, 25), Color(0, 0, 0, 1)));
    // The floor, one unit below the eye, appears 55.4 / d pixels below the centre at distance d.
    // This row, about 28 below, shows it at d = 2, far nearer than the red quad.
    EXPECT_TRUE(Near(s.Pixel(32, 60), kGreen));
    EXPECT_TRUE(Near(s.Pixel(2, 63), kGreen));
    EXPECT_TRUE(Near(s.Pixel(32, 3), Color(0, 0, 0, 1)));
}

TEST(RenderPixels, HugeQuadsAreCutToTheViewAndStillCoverIt) {
    Stage s;
    s.MakeCamera("Camera", kBlue);
    // Uncut, its corners would lie about 320000 pixels from the centre of the screen.
    s.MakeQuad("Huge", {0, 0, 0}, {100000, 100000}, Colored(kGreen));
    s.w.RunFrames(1);
    // Writing std::pair for the first entry fixes the list's element type, so the rest can be bare
    // braces.
    for (auto [x, y] : {std::pair{0, 0}, {63, 0}, {0, 63}, {63, 63}, {32, 32}})
        EXPECT_TRUE(Near(s.Pixel(x, y), kGreen)) << x << ", " << y;
}

TEST(RenderCache, ColourRewritesKeepTheGeometryAndStillFramesRebuildNothing) {
    Stage s;
    s.MakeCamera();
    MeshRenderer* quad =
        s.MakeQuad("Quad", {0, 0, 0}, {4, 4}, Colored(Color::white()), QuadMesh({4, 4}, {kRed, kRed, kRed, kRed}));
    // A reference to the filter's own pointer: the colour change below is made on the very mesh
    // that is being drawn.
    const auto& mesh = quad->GetComponent<MeshFilter>()->sharedMesh();
    s.w.RunFrames(1);
    EXPECT_EQ(s.renderer->stats().meshesRebuilt, 1);
    EXPECT_TRUE(Near(s.Pixel(32, 32), kRed));

    s.w.RunFrames(1);
    // The counts are of the latest frame and do not add up over frames. Nothing changed since the
    // first frame, so the quad is drawn from what was built then.
    EXPECT_EQ(s.renderer->stats().meshesRebuilt, 0);
    EXPECT_EQ(s.renderer->stats().colorRewrites, 0);
    EXPECT_EQ(s.renderer->stats().drawn, 1);

    // Colours have to stay out of this version number. If SetColors raised it, a colour change
    // would cost a full rebuild instead of a colour rewrite.
    const uint64_t geometry = mesh->geometryVersion();
    mesh->SetColors({kGreen, kGreen, kGreen, kGreen});
    EXPECT_EQ(mesh->geometryVersion(), geometry);
    s.w.RunFrames(1);
    EXPECT_EQ(s.renderer->stats().meshesRebuilt, 0);
    EXPECT_EQ(s.renderer->stats().colorRewrites, 1);
    EXPECT_TRUE(Near(s.Pixel(32, 32), kGreen));

    quad->transform().setPosition({3, 0, 0});
    s.w.RunFrames(1);
    // The prepared geometry depends on where the object stands, so a move rebuilds it although the
    // mesh itself is unchanged.
    EXPECT_EQ(s.renderer->stats().meshesRebuilt, 1);
    EXPECT_TRUE(Near(s.Pixel(32 + 19, 32), kGreen));
    // The quad now starts at x = 1, pixel 38, while this pixel lay inside its old place: the old
    // picture must not linger.
    EXPECT_TRUE(Near(s.Pixel(20, 32), Color(0, 0, 0, 1)));
}

TEST(RenderCache, AMovedQuadDrawsAsOneBuiltWhereItNowIs) {
    // A textured quad with vertex colours (its UVs inside the texture, or tiling it twice), moved from the middle to
    // each place in turn: the picture is the one of a quad made there, whether the move kept every vertex within the
    // clip planes or not.
    const std::vector<Color> corners{kRed, kGreen, kBlue, Color::white()};
    // A scale of 2 runs the UVs from 0 to 2, so the texture repeats twice each way.
    auto mesh = [&](float uvScale) {
        auto m = QuadMesh({4, 4}, corners);
        m->SetUVs({{0, 0}, {uvScale, 0}, {uvScale, uvScale}, {0, uvScale}});
        return m;
    };
    auto texture = MakeTexture(2, 2, {kRed, kGreen, kBlue, Color::white()});
    // Each stage gets a material of its own, while the texture is shared by them all.
    auto material = [&] {
        auto m = std::make_shared<Material>(Shader::Find("Unlit/Transparent"));
        m->SetTexture("_MainTex", texture);
        return m;
    };
    // Beyond the right edge twice in a row, behind the camera, across the edge, back inside.
    const Vector3 places[] = {{1.25f, -0.5f, 0}, {4.5f, 3, 0}, {60, 0, 0},      {62, 1, 0},
                              {0, 0, -20},       {4.5f, 3, 0}, {-2.2f, 1.3f, 0}};
    for (float uvScale : {1.0f, 2.0f}) {
        Stage moved;
        moved.MakeCamera();
        MeshRenderer* quad = moved.MakeQuad("Quad", {0, 0, 0}, {4, 4}, material(), mesh(uvScale));
        moved.w.RunFrames(1);
        for (const Vector3& place : places) {
            quad->transform().setPosition(place);
            moved.w.RunFrames(1);
            // One rebuild is counted for every move, even to places where nothing of the quad can
            // be seen.
            EXPECT_EQ(moved.renderer->stats().meshesRebuilt, 1);
            // The reference picture comes from a stage with no history, so anything left over from
            // an earlier place shows up as a difference.
            Stage fresh;
            fresh.MakeCamera();
            fresh.MakeQuad("Quad", place, {4, 4}, material(), mesh(uvScale));
            fresh.w.RunFrames(1);
            EXPECT_EQ(moved.renderer->ReadPixels().pixels, fresh.renderer->ReadPixels().pixels)
                << "UV scale " << uvScale << ", at " << place.x << ", " << place.y << ", " << place.z;
        }
    }
}

TEST(RenderCache, EachCameraKeepsItsOwnPartThroughMeshResizesAndPauses) {
    // One quad seen by two cameras, each drawing a half of the screen: a part per camera, each reused by its own
    // camera; the mesh grown past a quad and shrunk again draws as a fresh one; a camera that stops drawing for a
    // while builds its part again while the other keeps its own.
    auto grid = [] {
        // A 4 x 4 grid of 16 vertices and 18 triangles with the same 4-unit outline as the quad,
        // so a switch between them changes the vertex count but not the area covered.
        auto m = std::make_shared<Mesh>();
        std::vector<Vector3> vertices;
        std::vector<Color> colors;
        std::vector<int> triangles;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) {
                vertices.push_back({-2.0f + 4.0f * x / 3, -2.0f + 4.0f * y / 3, 0});
                colors.push_back((x + y) % 2 ? kGreen : kBlue);
            }
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x) {
                // a is the cell's lower left vertex in rows of four: a + 1 is to its right, a + 4
                // above it and a + 5 diagonally opposite. The first cell gives 0, 1, 5 and 0, 5,
                // 4.
                const int a = 4 * y + x;
                triangles.insert(triangles.end(), {a, a + 1, a + 5, a, a + 5, a + 4});
            }
        m->SetVertices(vertices);
        m->SetColors(colors);
        m->SetTriangles(triangles);
        return m;
    };
    // Each camera gets a viewport of 32 x 64 pixels, 5 units wide, so both show the whole quad and
    // the frame holds it twice.
    auto halves = [](Stage& stage) {
        Camera* left = stage.MakeCamera("Left");
        left->rect = Rect(0, 0, 0.5f, 1);
        Camera* right = stage.MakeCamera("Right");
        right->rect = Rect(0.5f, 0, 0.5f, 1);
        return std::pair{left, right};
    };
    // Draws the mesh once on a new stage with the same cameras and quad, and returns the pixels by
    // value, since the stage ends with the call.
    auto fresh = [&](const std::shared_ptr<Mesh>& mesh) {
        Stage stage;
        halves(stage);
        stage.MakeQuad("Quad", {0.5f, 0, 0}, {4, 4}, Colored(Color::white()), mesh);
        stage.w.RunFrames(1);
        return stage.renderer->ReadPixels().pixels;
    };

    Stage s;
    Camera* left = halves(s).first;
    MeshRenderer* quad =
        s.MakeQuad("Quad", {0.5f, 0, 0}, {4, 4}, Colored(Color::white()), QuadMesh({4, 4}, {kRed, kRed, kRed, kRed}));
    MeshFilter* filter = quad->GetComponent<MeshFilter>();
    s.w.RunFrames(1);
    // One quad and two cameras make two builds, because what is prepared for one viewport does not
    // serve the other.
    EXPECT_EQ(s.renderer->stats().meshesRebuilt, 2);
    s.w.RunFrames(1);
    EXPECT_EQ(s.renderer->stats().meshesRebuilt, 0);
    EXPECT_EQ(s.renderer->stats().drawn, 2);

    // First 16 vertices, then back to 4: the parts must grow and shrink without keeping vertices
    // or triangles of the mesh before.
    for (const auto& mesh : {grid(), QuadMesh({4, 4}, {kRed, kGreen, kBlue, kRed})}) {
        filter->setSharedMesh(mesh);
        s.w.RunFrames(1);
        EXPECT_EQ(s.renderer->stats().meshesRebuilt, 2);
        EXPECT_EQ(s.renderer->ReadPixels().pixels, fresh(mesh)) << mesh->vertexCount() << " vertices";
    }

    // The pause lasts several frames, long enough for the left camera's part to be given up, while
    // the right camera goes on without a rebuild.
    left->setEnabled(false);
    s.w.RunFrames(4);
    EXPECT_EQ(s.renderer->stats().meshesRebuilt, 0);
    left->setEnabled(true);
    s.w.RunFrames(1);
    // One rebuild, not two: the left camera's part is made again and the right camera still has
    // its own.
    EXPECT_EQ(s.renderer->stats().meshesRebuilt, 1);
    EXPECT_EQ(s.renderer->stats().drawn, 2);
    EXPECT_EQ(s.renderer->ReadPixels().pixels, fresh(filter->sharedMesh()));
}

TEST(RenderCameras, AHandlerThatSwitchesARendererOffKeepsItFromTheCamerasAfter) {
    struct Switcher : Behaviour {
        Ref<MeshRenderer> target;
        bool on = false;
        // Runs just before the camera on the same object draws, so the change has to count for
        // that camera as well as for those after it.
        void OnPreRender() override { target->setEnabled(on); }
    };
    Stage s;
    Camera* first = s.MakeCamera("First");
    Camera* second = s.MakeCamera("Second");
    // A higher depth makes this camera draw second, and clearing depth alone keeps the first
    // camera's picture, so the red pixel below can still be seen.
    second->depth = 1;
    second->clearFlags = CameraClearFlags::Depth;
    MeshRenderer* quad = s.MakeQuad("Quad", {0, 0, 0}, {2, 2}, Colored(kRed));
    s.MakeQuad("Other", {3, 0, 0}, {2, 2}, Colored(kGreen));
    s.w.RunFrames(1);
    // The count adds up over the cameras: two quads times two cameras.
    EXPECT_EQ(s.renderer->stats().drawn, 4);
    // The second camera switches the quad off: the first still draws it (it is on at the start of each frame).
    auto* off = second->gameObject().AddComponent<Switcher>();
    off->target = quad;
    auto* on = first->gameObject().AddComponent<Switcher>();
    on->target = quad;
    on->on = true;
    s.w.RunFrames(1);
    // The first camera draws both quads, then the second, having switched one off, draws the
    // other: 2 + 1.
    EXPECT_EQ(s.renderer->stats().drawn, 3);
    EXPECT_TRUE(Near(s.Pixel(32, 32), kRed));
    // Switched off by the first camera, it is drawn by neither.
    on->on = false;
    off->on = false;
    s.w.RunFrames(1);
    // What remains is the green quad, once per camera.
    EXPECT_EQ(s.renderer->stats().drawn, 2);
    EXPECT_TRUE(Near(s.Pixel(32, 32), Color(0, 0, 0, 1)));
}

TEST(RenderComponents, RenderersAddedToOrRemovedFromLiveObjectsShowAtOnce) {
    Stage s;
    s.MakeCamera();
    MeshRenderer* left = s.MakeQuad("Left", {-3, 0, 0}, {2, 2}, Colored(kRed));
    GameObject* right = s.w.Create("Right");
    right->transform().setPosition({3, 0, 0});
    s.w.RunFrames(1);
    EXPECT_EQ(s.renderer->stats().drawn, 1);
    // Components that draw nothing come first; the renderer that follows is drawn on the next frame.
    right->AddComponent<MeshFilter>()->setSharedMesh(QuadMesh({2, 2}));
    s.w.RunFrames(1);
    // A filter alone draws nothing, so the count stays at the left quad.
    EXPECT_EQ(s.renderer->stats().drawn, 1);
    right->AddComponent<MeshRenderer>()->setSharedMaterial(Colored(kGreen));
    s.w.RunFrames(1);
    EXPECT_EQ(s.renderer->stats().drawn, 2);
    EXPECT_TRUE(Near(s.Pixel(32 + 19, 32), kGreen));
    // A renderer destroyed on an object that stays is drawn no more.
    Object::DestroyImmediate(left);
    // The renderer component alone was destroyed; its object, transform and filter live on, so the
    // renderer has to notice the loss of a component and not just of whole objects.
    s.w.RunFrames(1);
    EXPECT_EQ(s.renderer->stats().drawn, 1);
    EXPECT_TRUE(Near(s.Pixel(32 - 19, 32), Color(0, 0, 0, 1)));
}

TEST(RenderComponents, ObjectsAndRenderersComingAndGoingInOneFrameShowAtOnce) {
    Stage s;
    s.MakeCamera();
    s.MakeQuad("Left", {-3, 0, 0}, {2, 2}, Colored(kRed));
    GameObject* middle = s.w.Create("Middle");
    // This object already exists without a renderer when the first frame is drawn, so the renderer
    // it gets later has to be found on an object seen before.
    middle->AddComponent<MeshFilter>()->setSharedMesh(QuadMesh({2, 2}));
    s.w.RunFrames(1);
    EXPECT_EQ(s.renderer->stats().drawn, 1);

    // A new object and a renderer added to an object that was listed already.
    MeshRenderer* right = s.MakeQuad("Right", {3, 0, 0}, {2, 2}, Colored(kBlue));
    auto* middleRenderer = middle->AddComponent<MeshRenderer>();
    middleRenderer->setSharedMaterial(Colored(kGreen));
    s.w.RunFrames(1);
    // Left, right and middle: both kinds of addition arrive in the same frame.
    EXPECT_EQ(s.renderer->stats().drawn, 3);
    EXPECT_TRUE(Near(s.Pixel(32, 32), kGreen));
    EXPECT_TRUE(Near(s.Pixel(32 + 19, 32), kBlue));

    // An object destroyed and another made (its memory likely the same) and a renderer removed.
    Object::DestroyImmediate(&right->gameObject());
    s.MakeQuad("Above", {0, 3, 0}, {2, 2}, Colored(kBlue));
    // The two removals and the addition all fall between the same two frames, so a net count of
    // objects would hide part of the change.
    Object::DestroyImmediate(middleRenderer);
    s.w.RunFrames(1);
    // The left quad and the new one above remain.
    EXPECT_EQ(s.renderer->stats().drawn, 2);
    EXPECT_TRUE(Near(s.Pixel(32, 32), Color(0, 0, 0, 1)));
    EXPECT_TRUE(Near(s.Pixel(32 + 19, 32), Color(0, 0, 0, 1)));
    EXPECT_TRUE(Near(s.Pixel(32, 32 - 19), kBlue));

    // A mesh filter removed under a listed renderer, then more objects than the changes noted between frames hold.
    Object::DestroyImmediate(s.w.world().Find("Left")->GetComponent<MeshFilter>());
    // Many changes at once must come out the same as a few, even when there are too many to note
    // one by one.
    std::vector<GameObject*> many;
    for (int i = 0; i < 700; ++i)
        many.push_back(&s.MakeQuad("Many", {0, -3, 0}, {1, 1}, Colored(kGreen))->gameObject());
    s.w.RunFrames(1);
    // The 700 new quads and the one above. The left quad has lost its filter, so its renderer has
    // no mesh to draw and is not counted.
    EXPECT_EQ(s.renderer->stats().drawn, 701);
    EXPECT_TRUE(Near(s.Pixel(32 - 19, 32), Color(0, 0, 0, 1)));
    EXPECT_TRUE(Near(s.Pixel(32, 32 + 19), kGreen));
    for (GameObject* go : many)
        Object::DestroyImmediate(go);
    s.w.RunFrames(1);
    // Just the quad above is left after 700 objects went at once.
    EXPECT_EQ(s.renderer->stats().drawn, 1);
    EXPECT_TRUE(Near(s.Pixel(32, 32 + 19), Color(0, 0, 0, 1)));
}

TEST(RenderOrder, AReorderedHierarchyChangesWhichTieDrawsOnTop) {
    Stage s;
    s.MakeCamera();
    MeshRenderer* red = s.MakeQuad("Red", {0, 0, 0}, {2, 2}, Colored(kRed));
    s.MakeQuad("Blue", {0, 0, 0}, {2, 2}, Colored(kBlue));
    s.w.RunFrames(1);
    EXPECT_TRUE(Near(s.Pixel(32, 32), kBlue));
    // The camera, red and blue hold places 0, 1 and 2. Moving red to 2 puts it after blue, with no
    // other property changed.
    red->transform().SetSiblingIndex(2);
    s.w.RunFrames(1);
    EXPECT_TRUE(Near(s.Pixel(32, 32), kRed));
}

TEST(RenderComponents, ARendererDestroyedBeforeACameraDrawsIsLeftOut) {
    struct Remover : Behaviour {
        Ref<GameObject> victim;
        // Fires when the frame is already under way. A renderer gathered for this frame can
        // therefore be gone by the time the camera draws, and must be checked again at that point,
        // not read from memory that was freed.
        void OnPreRender() override {
            if (victim) Object::DestroyImmediate(victim.get());
        }
    };
    Stage s;
    Camera* camera = s.MakeCamera();
    MeshRenderer* quad = s.MakeQuad("Quad", {0, 0, 0}, {2, 2}, Colored(kRed));
    s.MakeQuad("Other", {3, 0, 0}, {2, 2}, Colored(kGreen));
    s.w.RunFrames(1);
    EXPECT_EQ(s.renderer->stats().drawn, 2);
    camera->gameObject().AddComponent<Remover>()->victim = &quad->gameObject();
    s.w.RunFrames(1);
    // Counted in the same frame in which the handler destroyed the quad, not one frame later.
    EXPECT_EQ(s.renderer->stats().drawn, 1);
    EXPECT_TRUE(Near(s.Pixel(32, 32), Color(0, 0, 0, 1)));
}

TEST(RenderComponents, MeshFiltersAddedRemovedOrReplacedUnderADrawnRendererShowAtOnce) {
    struct FilterRemover : Behaviour {
        Ref<MeshFilter> victim;
        void OnPreRender() override {
            if (victim) Object::DestroyImmediate(victim.get());
        }
    };
    Stage s;
    Camera* camera = s.MakeCamera();
    GameObject* go = s.w.Create("Quad");
    // The renderer comes before its filter on purpose: without a mesh it draws nothing, and it has
    // to pick the filter up when one arrives.
    go->AddComponent<MeshRenderer>()->setSharedMaterial(Colored(kRed));
    s.w.RunFrames(1);
    EXPECT_EQ(s.renderer->stats().drawn, 0);

    // A filter that follows the renderer on its object.
    go->AddComponent<MeshFilter>()->setSharedMesh(QuadMesh({2, 2}));
    s.w.RunFrames(1);
    EXPECT_EQ(s.renderer->stats().drawn, 1);
    EXPECT_TRUE(Near(s.Pixel(32, 32), kRed));
    // The mesh is 2 units wide and ends at pixel 38, so this point is empty now; the 8-unit mesh
    // used further down covers it.
    EXPECT_TRUE(Near(s.Pixel(32 + 19, 32), Color(0, 0, 0, 1)));

    // Gone: nothing drawn, nothing read of it.
    Object::DestroyImmediate(go->GetComponent<MeshFilter>());
    s.w.RunFrames(1);
    EXPECT_EQ(s.renderer->stats().drawn, 0);
    EXPECT_TRUE(Near(s.Pixel(32, 32), Color(0, 0, 0, 1)));

    // Another filter with another mesh: the new mesh is drawn.
    go->AddComponent<MeshFilter>()->setSharedMesh(QuadMesh({8, 2}));
    s.w.RunFrames(1);
    EXPECT_EQ(s.renderer->stats().drawn, 1);
    // Red here proves that the wider mesh is drawn and not a remembered copy of the first one.
    EXPECT_TRUE(Near(s.Pixel(32 + 19, 32), kRed));

    // Destroyed by a handler just before the camera draws: left out of that very frame.
    camera->gameObject().AddComponent<FilterRemover>()->victim = go->GetComponent<MeshFilter>();
    s.w.RunFrames(1);
    EXPECT_EQ(s.renderer->stats().drawn, 0);
    EXPECT_TRUE(Near(s.Pixel(32, 32), Color(0, 0, 0, 1)));
}

// No frame is run here, so bounds() has to work out its answer from the current transforms and
// mesh, even for an object that is never drawn.
TEST(RenderComponents, BoundsOfARendererUnderAnInactiveParent) {
    Stage s;
    s.MakeCamera();
    GameObject* parent = s.w.Create("Parent");
    parent->transform().setPosition({10, 0, 0});
    parent->SetActive(false);
    MeshRenderer* child = s.MakeQuad("Child", {0, 0, 0}, {2, 1}, Colored(kRed));
    // Passing false keeps the child's local values instead of its world place; position and scale
    // are then set relative to the parent.
    child->transform().SetParent(&parent->transform(), false);
    child->transform().setLocalPosition({1, 2, 0});
    child->transform().setLocalScale({2, 1, 1});
    const Bounds b = child->bounds();
    // The parent at x = 10 plus the local (1, 2). The mesh's half size (1, 0.5) becomes (2, 0.5)
    // under the x scale of 2.
    EXPECT_EQ(b.center, Vector3(11, 2, 0));
    EXPECT_EQ(b.extents, Vector3(2, 0.5f, 0));
    child->transform().setLocalEulerAngles({0, 0, 90});
    // A quarter turn about z swaps the two extents, so the box has to be worked out again from the
    // turned mesh.
    EXPECT_EQ(child->bounds().extents, Vector3(0.5f, 2, 0));

    GameObject* bare = s.w.Create("Bare");
    bare->transform().setPosition({1, 2, 3});
    // With no mesh to measure, the bounds centre on the object's position.
    EXPECT_EQ(bare->AddComponent<MeshRenderer>()->bounds().center, Vector3(1, 2, 3));
}

TEST(RenderComponents, RegisteringTwiceAddsNothingAndTheBaseCannotBePlaced) {
    Stage s;
    const size_t fields = s.w.types().Find("MeshRenderer")->AllFields().size();
    // The stage has registered these types already, so this is the second time. Fields added twice
    // would show in the count.
    RegisterRenderTypes(s.w.types());
    EXPECT_EQ(s.w.types().Find("MeshRenderer")->AllFields().size(), fields);
    // Renderer is known as a base for other types, but a scene that places it directly fails to
    // load.
    EXPECT_THROW(s.w.LoadScene(R"({"objects": [{"name": "A", "components": [{"type": "Renderer"}]}]})"),
                 SceneLoadError);
}

TEST(RenderMaterials, ATextureOffsetOnASharedMaterialMovesEveryUser) {
    Stage s;
    s.MakeCamera();
    auto shared = std::make_shared<Material>(Shader::Find("Unlit/Transparent"));
    auto texture = MakeTexture(2, 1, {kRed, kGreen}); // left red, right green
    shared->setMainTexture(texture);
    // Both renderers hold the same material, and through it the same texture, so a change to
    // either shows on both quads.
    MeshRenderer* a = s.MakeQuad("A", {-2.5f, 0, 0}, {4, 4}, shared);
    MeshRenderer* b = s.MakeQuad("B", {2.5f, 0, 0}, {4, 4}, shared);
    // Quarter points of each quad: A spans pixels 3..29, B spans 35..61.
    auto left = [&](int quad) { return s.Pixel(quad == 0 ? 10 : 42, 32); };
    // Pixel 10 lies at about u = 0.29 on quad A and pixel 23 at about 0.79, well inside the left
    // and the right texel.
    auto right = [&](int quad) { return s.Pixel(quad == 0 ? 23 : 55, 32); };
    s.w.RunFrames(1);
    EXPECT_TRUE(Near(left(0), kRed) && Near(right(0), kGreen) && Near(left(1), kRed) && Near(right(1), kGreen));

    // Half a texture along: the UVs run 0.5..1.5 and the texture repeats.
    shared->setMainTextureOffset({0.5f, 0});
    s.w.RunFrames(1);
    // The left sample moves to u = 0.79, green, and the right one to 1.29, which wraps round to
    // 0.29, red.
    EXPECT_TRUE(Near(left(0), kGreen) && Near(right(0), kRed) && Near(left(1), kGreen) && Near(right(1), kRed));

    // A clamped texture stretches its edge instead.
    texture->wrapMode = TextureWrapMode::Clamp;
    s.w.RunFrames(1);
    // With clamping, 1.29 is held at the right edge of the texture, so both samples are green.
    EXPECT_TRUE(Near(left(0), kGreen) && Near(right(0), kGreen));
    texture->wrapMode = TextureWrapMode::Repeat;

    // A renderer's own material leaves the shared one and its other users alone.
    std::shared_ptr<Material> own = a->material();
    // The first call gives the renderer a copy of its own, and later calls return that same copy.
    // It still carries the offset of 0.5, which is why the test sets it back below.
    EXPECT_NE(own, shared);
    EXPECT_EQ(a->material(), own);
    own->setMainTextureOffset({0, 0});
    s.w.RunFrames(1);
    // A has gone back to red on its left, while B still follows the shared offset.
    EXPECT_TRUE(Near(left(0), kRed) && Near(left(1), kGreen));
    EXPECT_EQ(shared->mainTextureOffset(), Vector2(0.5f, 0));
    EXPECT_EQ(b->sharedMaterial(), shared);

    // Tiling: a scale of 2 shows the texture twice across a quad.
    b->setSharedMaterial(std::make_shared<Material>(*shared));
    b->sharedMaterial()->setMainTextureOffset({0, 0});
    b->sharedMaterial()->setMainTextureScale({2, 1});
    s.w.RunFrames(1);
    // Two repeats over 25.6 pixels make each texel 6.4 wide: red from 35, green from 42, red from
    // 48 and green from 54.
    EXPECT_TRUE(Near(s.Pixel(38, 32), kRed) && Near(s.Pixel(45, 32), kGreen) && Near(s.Pixel(51, 32), kRed) &&
                Near(s.Pixel(58, 32), kGreen));
}

TEST(RenderMaterials, SceneRecordsFallBackToTheParticleShaderAndCopiesShareTheMaterial) {
    Stage s;
    s.w.LoadScene(R"({"objects": [
        {"name": "A", "components": [{"type": "MeshRenderer", "fields": {"sortingOrder": 4,
            "sharedMaterial": {"material": {"shader": "No/Such", "color": [1, 0, 0, 0.5]}}}}]},
        {"name": "B", "components": [{"type": "MeshRenderer", "fields": {
            "sharedMaterial": {"material": {"shader": "No/Such"}}}}]}]})");
    // Two records name the unknown shader, yet the message appears once.
    EXPECT_EQ(s.w.log().Count("Shader \"No/Such\" is not built in"), 1);
    auto* a = s.w.world().Find("A")->GetComponent<MeshRenderer>();
    ASSERT_TRUE(a->sharedMaterial());
    EXPECT_EQ(a->sharedMaterial()->shader(), Shader::Default());
    EXPECT_EQ(a->sharedMaterial()->shader()->name(), "Particles/Alpha Blended");
    // The record sets no queue, so the material takes this value along with the fallback shader.
    EXPECT_EQ(a->sharedMaterial()->renderQueue(), 3000);
    EXPECT_EQ(a->sharedMaterial()->color(), Color(1, 0, 0, 0.5f));
    EXPECT_EQ(a->sortingOrder, 4);

    auto mesh = QuadMesh({1, 1});
    a->gameObject().AddComponent<MeshFilter>()->setSharedMesh(mesh);
    // The copy points to the same material and mesh, so a later change to either object's
    // sharedMaterial shows on both. Plain fields such as sortingOrder are copied by value.
    GameObject* copy = Instantiate(a->gameObject());
    EXPECT_EQ(copy->GetComponent<MeshRenderer>()->sharedMaterial(), a->sharedMaterial());
    EXPECT_EQ(copy->GetComponent<MeshRenderer>()->sortingOrder, 4);
    EXPECT_EQ(copy->GetComponent<MeshFilter>()->sharedMesh(), mesh);

    try {
        s.w.LoadScene(R"({"objects": [{"name": "C", "components": [{"type": "MeshRenderer", "fields": {
            "sharedMaterial": {"material": {"colour": [1, 1, 1, 1]}}}}]}]})");
        // Reached only if the load did not throw. An unknown key must stop the load, or a typing
        // error would quietly leave a default colour.
        FAIL() << "a misspelt key loaded";
    } catch (const SceneLoadError& e) {
        ASSERT_EQ(e.errors().size(), 1u);
        // The message leads from the object to the component, the field and the key, so the place
        // in the scene can be found from the text alone.
        EXPECT_NE(e.errors()[0].find("C: MeshRenderer.sharedMaterial: material colour: unknown key"), std::string::npos)
            << e.errors()[0];
    }
}

TEST(RenderMeshes, ListsThatDoNotFitAreRefused) {
    Stage s;
    auto mesh = QuadMesh({1, 1});
    // Four vertices allow the indices 0 to 3, so 4 is refused and the old triangles stay in place.
    mesh->SetTriangles({0, 1, 4});
    EXPECT_EQ(mesh->GetTriangles(0), (std::vector<int>{0, 1, 2, 0, 2, 3}));
    // One colour for four vertices is refused, and the mesh goes on without vertex colours.
    mesh->SetColors(std::vector<Color>{kRed});
    EXPECT_TRUE(mesh->colors().empty());
    // The triangles still use vertices 2 and 3, so cutting the list to two would leave them
    // pointing past its end.
    mesh->SetVertices({{0, 0, 0}, {1, 0, 0}});
    EXPECT_EQ(mesh->vertexCount(), 4);
    // One message for each of the three refusals above.
    EXPECT_EQ(s.w.log().Count("Mesh \""), 3);
    // There is just one sub-mesh so far, and reading one that does not exist throws, where the bad
    // lists above were only logged.
    EXPECT_THROW(mesh->GetTriangles(1), std::out_of_range);

    mesh->setSubMeshCount(2);
    mesh->SetTriangles({0, 1, 2}, 1);
    // triangles() joins the sub-meshes: 6 indices from the first and 3 from the second.
    EXPECT_EQ(mesh->triangles().size(), 9u);
    EXPECT_EQ(mesh->bounds().size(), Vector3(1, 1, 0));
    mesh->Clear();
    EXPECT_EQ(mesh->vertexCount(), 0);
    // Clear goes back to a single empty sub-mesh, not to none.
    EXPECT_EQ(mesh->subMeshCount(), 1);
}

TEST(RenderCameras, PreAndPostRenderRunAroundEachCameraWithItsFog) {
    struct FogPerCamera : Behaviour {
        bool previous = false;
        int calls = 0;
        // Saves the setting before changing it, so OnPostRender can put back whatever was there.
        // The pair relies on both calls being made around the same camera.
        void OnPreRender() override {
            previous = RenderSettings::fog();
            RenderSettings::setFog(true);
            ++calls;
        }
        void OnPostRender() override { RenderSettings::setFog(previous); }
    };
    Stage s;
    Camera* first = s.MakeCamera("First");
    Camera* second = s.MakeCamera("Second");
    second->depth = 1;
    auto* fog = first->gameObject().AddComponent<FogPerCamera>();
    s.w.RunFrames(2);
    // Two frames with two cameras give two calls, not four: the handler runs for the camera on its
    // own object.
    EXPECT_EQ(fog->calls, 2);
    // The second camera drew without fog, so the first one's OnPostRender had already run before
    // the second began.
    EXPECT_EQ(s.renderer->stats().cameraFog, (std::vector<bool>{true, false}));
    EXPECT_FALSE(RenderSettings::fog());
    fog->setEnabled(false);
    s.w.RunFrames(1);
    // A disabled behaviour gets no render calls, so the count stays at 2.
    EXPECT_EQ(fog->calls, 2);
}

TEST(RenderTargets, ACameraDrawsIntoATextureThatAMaterialShows) {
    Stage s;
    Camera* screen = s.MakeCamera("Screen", kBlue);
    screen->cullingMask = 1 << 0;
    Camera* offscreen = s.MakeCamera("Offscreen", Color(0, 0, 0, 1));
    // The lower depth makes this camera draw first, so the texture is filled by the time the
    // screen camera shows it in the same frame.
    offscreen->depth = -1;
    offscreen->cullingMask = 1 << 5;
    auto target = std::make_shared<RenderTexture>(16, 16, 24);
    target->antiAliasing = 2;
    RenderModule::SetTargetTexture(*offscreen, target);
    EXPECT_EQ(RenderModule::TargetTexture(*offscreen), target);
    // Layer 5 is seen by the offscreen camera alone, so any green on the screen must have come
    // through the texture.
    s.MakeQuad("Seen offscreen", {0, 0, 0}, {20, 20}, Colored(kGreen))->gameObject().layer = 5;
    auto showing = std::make_shared<Material>(Shader::Find("Unlit/Texture"));
    showing->setMainTexture(target);
    s.MakeQuad("Screen quad", {0, 0, 0}, {4, 4}, showing);
    s.w.RunFrames(1);
    EXPECT_TRUE(target->IsCreated());
    EXPECT_TRUE(Near(target->ReadPixels().at(8, 8), kGreen));
    EXPECT_TRUE(Near(s.Pixel(32, 32), kGreen));
    // Outside the 4-unit quad, which spans pixels 19 to 45, the screen camera's own background
    // remains.
    EXPECT_TRUE(Near(s.Pixel(3, 3), kBlue));
}

TEST(RenderScreenshots, TheLastFrameIsWrittenAsPngAndAtAGivenSecond) {
    Stage s;
    s.MakeCamera("Camera", kBlue);
    s.MakeQuad("Quad", {0, 0, 0}, {2, 2}, Colored(kRed));
    const auto last = TempFile("last.png"), early = TempFile("early.png");
    // The request waits: the file appears with the first frame that reaches the given time, here
    // the third at 1/60 s each.
    s.renderer->ScreenshotAt(0.05, early);
    s.w.RunFrames(2); // 0.033 s
    EXPECT_FALSE(std::filesystem::exists(early));
    s.w.RunFrames(1); // 0.05 s
    EXPECT_TRUE(std::filesystem::exists(early));
    ASSERT_TRUE(s.renderer->Screenshot(last));
    auto written = Texture2D::LoadFile(last);
    const Image frame = s.renderer->ReadPixels();
    ASSERT_EQ(written->width(), 64);
    ASSERT_EQ(written->height(), 64);
    // Steps of 7 from 0 to 63 check a grid of 10 x 10 pixels. The texture counts its rows from the
    // bottom and the frame from the top, hence 63 - y.
    for (int y = 0; y < 64; y += 7)
        for (int x = 0; x < 64; x += 7)
            ASSERT_EQ(written->GetPixel32(x, 63 - y), frame.at(x, y)) << x << ", " << y;
    EXPECT_TRUE(Near(frame.at(32, 32), kRed));
    std::filesystem::remove(last);
    std::filesystem::remove(early);

    // A folder that does not exist makes the call return false and log a message; it neither
    // throws nor creates the folder.
    EXPECT_FALSE(s.renderer->Screenshot(TempFile("no-such-folder") / "x.png"));
    EXPECT_TRUE(s.w.log().Contains("screenshot: cannot write"));
}

struct LabelDrawer : Behaviour {
    std::string text = "M";
    GUIStyle style;
    Rect rect{0, 0, 64, 32};
    std::vector<EventType> seen;
    void OnGUI() override {
        // Notes the kind of every call, so the test can tell both how often OnGUI ran and for
        // which event.
        seen.push_back(Event::current().type);
        GUI::Label(rect, text, style);
    }
};

/// Reads the picture in the middle of the frame, as a capture in a post-render handler does.
struct PostRenderReader : Behaviour {
    // Has to be set before the first frame, since the handler uses it without a check.
    RenderModule* renderer = nullptr;
    void OnPostRender() override { renderer->ReadPixels(); }
};

TEST(RenderGui, LabelsAppearOverTheCamerasInHeadlessFrames) {
    Stage s;
    // The reading in the middle of the frame must not disturb what follows: the labels drawn after
    // the cameras still have to reach the final picture.
    s.MakeCamera()->gameObject().AddComponent<PostRenderReader>()->renderer = s.renderer;
    s.MakeQuad("Quad", {0, 0, 0}, {10, 10}, Colored(kBlue));
    auto* drawer = s.w.Create("GUI")->AddComponent<LabelDrawer>();
    drawer->style.fontSize = 26;
    drawer->style.normal.textColor = Color::white();
    drawer->style.alignment = TextAnchor::MiddleRight;
    s.w.RunFrames(1);
    // One call, a repaint: with no input, a headless frame sends OnGUI no other event.
    EXPECT_EQ(drawer->seen, std::vector<EventType>{EventType::Repaint});
    EXPECT_EQ(s.renderer->stats().labels, 1);
    ASSERT_EQ(GUI::labels().size(), 1u);
    EXPECT_EQ(GUI::labels()[0].text, "M");

    const Image frame = s.renderer->ReadPixels();
    int lit = 0, minX = 64;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            if (Near(frame.at(x, y), Color::white(), 40)) {
                ++lit;
                minX = std::min(minX, x);
                // The label's rectangle is the top half of the screen, rows 0 to 31, so text drawn
                // upside down or measured from the bottom would fail here.
                EXPECT_LT(y, 32) << "text below its rectangle at " << x << ", " << y;
            }
    // Enough white pixels to be a letter and not stray noise; minX starts at 64, so the next check
    // means something only once this one holds.
    EXPECT_GT(lit, 20);
    EXPECT_GT(minX, 40);                       // right-aligned
    EXPECT_TRUE(Near(frame.at(5, 50), kBlue)); // the camera's picture stays beneath

    // A frame without labels shows none.
    drawer->setEnabled(false);
    s.w.RunFrames(1);
    // The list of labels belongs to one frame, so the text of the frame before must not stay in
    // it.
    EXPECT_TRUE(GUI::labels().empty());
    EXPECT_EQ(s.renderer->stats().labels, 0);
    EXPECT_TRUE(Near(s.Pixel(60, 16), kBlue));
}

TEST(RenderGui, AnOpenKeyboardShowsItsEditLineNearTheBottom) {
    Stage s;
    s.MakeCamera();
    s.MakeQuad("Quad", {0, 0, 0}, {10, 10}, Colored(kBlue));
    // The keyboard is opened with text already in it, so its edit line has something to show on
    // the first frame.
    const auto keyboard = TouchScreenKeyboard::Open(s.w.engine().input(), "42");
    s.w.RunFrames(1);
    // The renderer's count includes the edit line, while GUI::labels() holds just what game code
    // asked for.
    EXPECT_EQ(s.renderer->stats().labels, 1);
    EXPECT_TRUE(GUI::labels().empty()) << "the edit line is the platform's, not a game label";
    const Image frame = s.renderer->ReadPixels();
    int lit = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            if (!Near(frame.at(x, y), kBlue, 60)) {
                // Any pixel well away from the blue behind it counts as part of the edit line,
                // whatever colours the line is drawn in.
                ++lit;
                EXPECT_GE(y, 25) << "the edit line sits in the lower part, not at " << x << ", " << y;
            }
    EXPECT_GT(lit, 10);

    keyboard->Close();
    s.w.RunFrames(1);
    EXPECT_EQ(s.renderer->stats().labels, 0) << "a closed keyboard shows nothing";
}

} // namespace
} // namespace platform
