#pragma once
// Drawing: meshes, shaders, materials and textures, the mesh components, and the renderer that draws every camera's
// view of the world into a window or a picture in memory.
//
// Coordinates: meshes are in their object's local units; cameras turn them into screen pixels. Texture pixel
// coordinates and UVs have their origin at the bottom left of the image (v up); a picture read back from the screen
// (Image) is stored top row first, as image files are.

#include "platform/assets.h"
#include "platform/engine.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/value.h"
#include "platform/window.h"

#include <boost/describe/enum.hpp>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Camera;
class TypeRegistry;

// --- textures -------------------------------------------------------------------------------------------------------

/// How UVs outside 0..1 sample: the image tiles (Repeat) or its edge pixels stretch (Clamp).
enum class TextureWrapMode { Repeat = 0, Clamp = 1 };
BOOST_DESCRIBE_ENUM(TextureWrapMode, Repeat, Clamp)

/// How a texture is sampled: Point takes the nearest texel; Bilinear and Trilinear blend the four nearest (there are no
/// mipmaps).
enum class FilterMode { Point = 0, Bilinear = 1, Trilinear = 2 };
BOOST_DESCRIBE_ENUM(FilterMode, Point, Bilinear, Trilinear)

/// The pixel layout asked for when a texture is made; every texture is kept as 8-bit RGBA.
enum class TextureFormat { Alpha8 = 1, RGB24 = 3, RGBA32 = 4, ARGB32 = 5 };
BOOST_DESCRIBE_ENUM(TextureFormat, Alpha8, RGB24, RGBA32, ARGB32)

enum class RenderTextureFormat { ARGB32 = 0, Default = 7 };
BOOST_DESCRIBE_ENUM(RenderTextureFormat, ARGB32, Default)

/// A picture in 8-bit RGBA, top row first (as read from the screen and as written to image files).
struct Image {
    int width = 0;
    int height = 0;
    std::vector<Color32> pixels;

    /// The pixel `x` from the left and `y` from the top; throws std::out_of_range outside the picture.
    Color32 at(int x, int y) const;
};

/// Base of the images a material can show. Pixels are 8-bit RGBA.
class Texture : public Asset {
public:
    ~Texture() override = default;

    /// Pixels.
    int width() const noexcept { return m_width; }
    int height() const noexcept { return m_height; }
    TextureWrapMode wrapMode = TextureWrapMode::Repeat;
    FilterMode filterMode = FilterMode::Bilinear;

    /// Unique in the process: how the drawing backend recognises the texture.
    uint64_t id() const noexcept { return m_id; }
    /// Raised whenever the pixels the renderer shows change (Apply, a load, a camera drawing into it).
    uint64_t pixelsVersion() const noexcept { return m_pixelsVersion; }
    /// The pixels, top row first (the drawing backend's upload order).
    const std::vector<Color32>& topDownPixels() const noexcept { return m_pixels; }

protected:
    Texture();
    Texture(const Texture& other);
    Texture& operator=(const Texture&) = delete;
    void Resize(int width, int height);

    int m_width = 0;
    int m_height = 0;
    std::vector<Color32> m_pixels; // top row first
    uint64_t m_id;
    uint64_t m_pixelsVersion = 1;

    friend class RenderModule;
};

/// A texture held in memory that code reads and writes. Made by code, loaded from an image's bytes, or loaded from
/// the resources as an asset ({"asset": "textures/x"} in scenes; .png files).
class Texture2D final : public Texture {
public:
    /// A width x height texture of transparent black pixels. Throws std::invalid_argument on a negative size.
    Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32, bool mipChain = false);
    /// A 2 x 2 texture.
    Texture2D() : Texture2D(2, 2) {}
    /// A new texture with the other's size, pixels and settings.
    Texture2D(const Texture2D& other) = default;

    TextureFormat format() const noexcept { return m_format; }

    /// Every pixel, bottom row first, each row left to right.
    std::vector<Color32> GetPixels32() const;
    std::vector<Color> GetPixels() const;
    /// The pixel at x, y from the bottom left; coordinates outside the texture wrap or clamp by wrapMode.
    Color GetPixel(int x, int y) const;
    Color32 GetPixel32(int x, int y) const;
    /// Writes one pixel (shown after Apply); coordinates outside the texture are ignored.
    void SetPixel(int x, int y, const Color& color);
    /// Writes every pixel, bottom row first (shown after Apply). Throws std::invalid_argument unless the list holds
    /// width x height colours.
    void SetPixels32(const std::vector<Color32>& colors);
    void SetPixels(const std::vector<Color>& colors);
    /// Makes the pixels written since the last Apply the ones drawn.
    void Apply(bool updateMipmaps = true, bool makeNoLongerReadable = false);
    /// Changes the size; the pixels become transparent black. Throws std::invalid_argument on a negative size.
    bool Reinitialize(int width, int height);

    /// Replaces size and pixels with those of a PNG or JPEG image's bytes (and applies them). False, with the
    /// texture unchanged, when the bytes are no image.
    bool LoadImage(std::string_view bytes);
    /// The texture as PNG file bytes; empty when it cannot be encoded.
    std::vector<uint8_t> EncodeToPNG() const;

    /// Loads a PNG or JPEG file; throws AssetError when it is missing or no image.
    static std::shared_ptr<Texture2D> LoadFile(const std::filesystem::path& file);

private:
    TextureFormat m_format = TextureFormat::RGBA32;
};

/// A texture that a camera draws into; readable as pixels and usable by materials like any texture.
class RenderTexture final : public Texture {
public:
    /// `depth` is the depth buffer's bits (0, 16, 24): recorded only, the renderer keeps no depth buffer.
    RenderTexture(int width, int height, int depth, RenderTextureFormat format = RenderTextureFormat::ARGB32);

    int depth = 0;
    /// Samples per pixel (1, 2, 4, 8): recorded only.
    int antiAliasing = 1;
    RenderTextureFormat format() const noexcept { return m_format; }
    /// Resizes (the pixels become transparent black). Throws std::invalid_argument on a negative size.
    void SetSize(int width, int height);

    /// Makes the texture ready to draw into; true once it is.
    bool Create();
    void Release();
    bool IsCreated() const noexcept { return m_created; }

    /// What the last camera drew into it.
    Image ReadPixels() const;

private:
    friend class RenderModule;
    RenderTextureFormat m_format;
    bool m_created = false;
};

/// Registers the texture kind (.png, .jpg) with an asset store; further calls change nothing.
void RegisterTextureAssets(Assets& assets);

// --- meshes -------------------------------------------------------------------------------------------------------

/// Triangle geometry in local units: vertices with UVs and colours, and one triangle list per sub-mesh. Shared by
/// std::shared_ptr; it goes when its last owner lets it go.
///
/// A list that does not fit (UVs or colours of another count than the vertices, indices outside the vertices) is
/// refused with an error in the debug log and the mesh keeps what it had.
class Mesh {
public:
    Mesh();
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh&) = delete;

    std::string name;

    const std::vector<Vector3>& vertices() const noexcept { return m_vertices; }
    int vertexCount() const noexcept { return static_cast<int>(m_vertices.size()); }
    /// A different count drops UVs and colours that no longer fit.
    void SetVertices(std::vector<Vector3> vertices);
    const std::vector<Vector2>& uv() const noexcept { return m_uv; }
    void SetUVs(std::vector<Vector2> uv);
    /// Empty when the mesh has no colours (it draws white).
    const std::vector<Color>& colors() const noexcept { return m_colors; }
    std::vector<Color32> colors32() const;
    /// Rewrites the colours alone: the renderer reuses the geometry it built.
    void SetColors(std::vector<Color> colors);
    void SetColors(const std::vector<Color32>& colors);

    int subMeshCount() const noexcept { return static_cast<int>(m_subMeshes.size()); }
    /// At least 1; new sub-meshes are empty, dropped ones take their triangles with them.
    void setSubMeshCount(int count);
    /// Three vertex indices per triangle, either winding. Recalculates the bounds when asked.
    void SetTriangles(std::vector<int> triangles, int subMesh = 0, bool calculateBounds = true);
    /// Throws std::out_of_range for a sub-mesh that does not exist.
    const std::vector<int>& GetTriangles(int subMesh) const;
    /// Every sub-mesh's triangles, in order.
    std::vector<int> triangles() const;

    /// Local units.
    const Bounds& bounds() const noexcept { return m_bounds; }
    void setBounds(const Bounds& bounds) noexcept { m_bounds = bounds; }
    /// The box around every vertex (zero for no vertices).
    void RecalculateBounds();
    /// Drops every vertex, UV, colour and triangle; one empty sub-mesh stays.
    void Clear(bool keepVertexLayout = true);
    /// A hint that the mesh changes often.
    void MarkDynamic() noexcept { m_dynamic = true; }
    bool isDynamic() const noexcept { return m_dynamic; }

    /// Raised by every change of vertices, UVs or triangles.
    uint64_t geometryVersion() const noexcept { return m_geometryVersion; }
    /// Raised by every change of colours (and by every change of geometry).
    uint64_t colorVersion() const noexcept { return m_colorVersion; }
    /// Unique in the process: how the renderer's caches recognise the mesh.
    uint64_t id() const noexcept { return m_id; }

private:
    void geometryChanged() noexcept;
    bool indicesFit(const std::vector<int>& triangles, size_t vertexCount) const;

    std::vector<Vector3> m_vertices;
    std::vector<Vector2> m_uv;
    std::vector<Color> m_colors;
    std::vector<std::vector<int>> m_subMeshes{1};
    Bounds m_bounds;
    bool m_dynamic = false;
    uint64_t m_id;
    uint64_t m_geometryVersion = 1;
    uint64_t m_colorVersion = 1;
};

// --- shaders and materials ----------------------------------------------------------------------------------------

/// How a shader's output joins what is already drawn.
enum class BlendMode { Alpha, Additive, Opaque };

/// A built-in way of drawing: texture times vertex colour times the material colour, blended by its blend mode.
class Shader {
public:
    /// "Particles/Alpha Blended" (the default), "Particles/Additive", "Sprites/Default", "Unlit/Transparent",
    /// "UI/Default", "Unlit/Texture", "Unlit/Color". Any other name logs a warning once per world and gives the
    /// default shader.
    static std::shared_ptr<Shader> Find(std::string_view name);
    /// The built-in alpha-blended particle shader.
    static std::shared_ptr<Shader> Default();

    const std::string& name() const noexcept { return m_name; }
    /// The queue its materials draw in unless they set their own: 3000 for transparent shaders, 2000 for opaque.
    int renderQueue() const noexcept { return m_renderQueue; }
    BlendMode blendMode() const noexcept { return m_blend; }
    /// Whether it uses the main texture (false: colours alone).
    bool textured() const noexcept { return m_textured; }
    bool isSupported() const noexcept { return true; }

    Shader(std::string name, int renderQueue, BlendMode blend, bool textured)
        : m_name(std::move(name)), m_renderQueue(renderQueue), m_blend(blend), m_textured(textured) {}

private:
    std::string m_name;
    int m_renderQueue;
    BlendMode m_blend;
    bool m_textured;
};

/// A shader with its textures, colours and numbers, shared by every renderer given it: a change shows on all of
/// them. A renderer's `material()` makes a copy of its own.
///
/// Property names: the main texture is "_MainTex", the main colour "_Color" ("_TintColor" names the same colour).
class Material {
public:
    /// A material on the shader (the default shader when null).
    explicit Material(std::shared_ptr<Shader> shader = nullptr);
    /// A copy of every setting of `source` (a new material; later changes to either stay apart).
    Material(const Material& source);
    Material& operator=(const Material&) = delete;

    std::string name;

    const std::shared_ptr<Shader>& shader() const noexcept { return m_shader; }
    /// Null gives the default shader.
    void setShader(std::shared_ptr<Shader> shader);

    std::shared_ptr<Texture> mainTexture() const { return GetTexture("_MainTex"); }
    void setMainTexture(std::shared_ptr<Texture> texture) { SetTexture("_MainTex", std::move(texture)); }
    Color color() const { return GetColor("_Color"); }
    void setColor(const Color& color) { SetColor("_Color", color); }
    /// In UV units: added to the mesh's UVs after scaling them.
    Vector2 mainTextureOffset() const { return GetTextureOffset("_MainTex"); }
    void setMainTextureOffset(const Vector2& offset) { SetTextureOffset("_MainTex", offset); }
    Vector2 mainTextureScale() const { return GetTextureScale("_MainTex"); }
    void setMainTextureScale(const Vector2& scale) { SetTextureScale("_MainTex", scale); }

    void SetTexture(std::string_view property, std::shared_ptr<Texture> texture);
    /// Null when the property holds no texture.
    std::shared_ptr<Texture> GetTexture(std::string_view property) const;
    void SetTextureOffset(std::string_view property, const Vector2& offset);
    /// (0, 0) when never set.
    Vector2 GetTextureOffset(std::string_view property) const;
    void SetTextureScale(std::string_view property, const Vector2& scale);
    /// (1, 1) when never set.
    Vector2 GetTextureScale(std::string_view property) const;
    void SetColor(std::string_view property, const Color& color);
    /// White for the main colour when never set; (0, 0, 0, 0) for any other unset colour.
    Color GetColor(std::string_view property) const;
    void SetFloat(std::string_view property, float value);
    float GetFloat(std::string_view property) const;
    bool HasProperty(std::string_view property) const;

    /// The queue it draws in: its own when set, else its shader's.
    int renderQueue() const noexcept { return m_renderQueue >= 0 ? m_renderQueue : m_shader->renderQueue(); }
    /// -1 goes back to the shader's queue.
    void setRenderQueue(int queue);

    /// Raised by every change; the renderer rebuilds what it drew with the old settings.
    uint64_t version() const noexcept { return m_version; }
    /// Unique in the process.
    uint64_t id() const noexcept { return m_id; }

private:
    struct TextureSlot {
        std::shared_ptr<Texture> texture;
        Vector2 offset{0, 0};
        Vector2 scale{1, 1};
    };
    static std::string ColorKey(std::string_view property);
    TextureSlot& slot(std::string_view property);
    const TextureSlot* findSlot(std::string_view property) const;
    void changed() noexcept { ++m_version; }

    std::shared_ptr<Shader> m_shader;
    std::map<std::string, TextureSlot, std::less<>> m_textures;
    std::map<std::string, Color, std::less<>> m_colors;
    std::map<std::string, float, std::less<>> m_floats;
    int m_renderQueue = -1;
    uint64_t m_id;
    uint64_t m_version = 1;
};

/// The scene's inline material record:
///   {"material": {"shader": "Particles/Alpha Blended", "texture": {"asset": "textures/x"}, "color": [1, 1, 1, 1],
///                 "renderQueue": 3000, "textureOffset": [0, 0], "textureScale": [1, 1], "name": "Sheet_1"}}
/// (every key of the inner record optional), a material asset {"asset": "materials/flag"}, or null. A material asset
/// is a resource file (materials/flag.json) holding the inner record; a world makes one material per asset path,
/// shared by every field that names it (named by its file name unless the record gives a name), and reads it back as
/// {"asset": ...}. A copy made by Instantiate shares the material of its source.
template <> struct Codec<std::shared_ptr<Material>> {
    static constexpr bool supported = true;
    static void Load(std::shared_ptr<Material>& value, const Json& json, LoadContext& ctx);
    static Json Save(const std::shared_ptr<Material>& value, SaveContext& ctx);
};

/// Meshes are made by code, so scene files hold none (null); a copy made by Instantiate shares its source's mesh.
template <> struct Codec<std::shared_ptr<Mesh>> {
    static constexpr bool supported = true;
    static void Load(std::shared_ptr<Mesh>& value, const Json& json, LoadContext& ctx);
    static Json Save(const std::shared_ptr<Mesh>& value, SaveContext& ctx);
};

/// Textures in scene fields: {"asset": "textures/x"} (a .png under the resources) or null.
template <> struct Codec<std::shared_ptr<Texture2D>> {
    static constexpr bool supported = true;
    static void Load(std::shared_ptr<Texture2D>& value, const Json& json, LoadContext& ctx);
    static Json Save(const std::shared_ptr<Texture2D>& value, SaveContext& ctx);
};
template <> struct Codec<std::shared_ptr<Texture>> {
    static constexpr bool supported = true;
    static void Load(std::shared_ptr<Texture>& value, const Json& json, LoadContext& ctx);
    static Json Save(const std::shared_ptr<Texture>& value, SaveContext& ctx);
};

/// The world's drawing switches.
struct RenderSettings {
    /// The global fog switch (false in a new world). Cameras record it while they draw; it has no visible effect.
    static bool fog();
    static void setFog(bool enabled);
};

/// Named sorting layers of the current world, drawn in the order they were added; "Default" (id 0) is always
/// there. Renderers on a name not added sort with "Default".
struct SortingLayer {
    /// Adds a layer after the others; its id (the existing id when the name is known).
    static int Add(std::string_view name);
    /// 0 for "Default" and for names not added.
    static int NameToID(std::string_view name);
    /// "Default" for ids not known.
    static std::string IDToName(int id);
    /// The drawing position of the layer: 0 for "Default", then 1, 2, ... in the order added.
    static int GetLayerValueFromID(int id);
};

// --- components ---------------------------------------------------------------------------------------------------

/// Holds the mesh its object's MeshRenderer draws. A copy made by Instantiate shares the mesh of its source.
class MeshFilter final : public Component {
public:
    const std::shared_ptr<Mesh>& sharedMesh() const noexcept { return m_mesh; }
    void setSharedMesh(std::shared_ptr<Mesh> mesh) { m_mesh = std::move(mesh); }
    /// The mesh, made (empty) when there is none.
    const std::shared_ptr<Mesh>& mesh();
    void setMesh(std::shared_ptr<Mesh> mesh) { m_mesh = std::move(mesh); }

private:
    std::shared_ptr<Mesh> m_mesh;
};

/// Base of the components that draw: materials, sorting and drawn bounds. Drawn while enabled on an object active
/// in the hierarchy whose layer the camera's culling mask holds.
///
/// Scene fields: enabled [true], sharedMaterial [none], sharedMaterials [[]], sortingOrder [0],
/// sortingLayerName ["Default"].
class Renderer : public Behaviour {
public:
    ~Renderer() override;

    /// Within a camera, higher orders draw later (on top); see the draw order in RenderModule.
    int sortingOrder = 0;

    /// The first material, or null.
    std::shared_ptr<Material> sharedMaterial() const;
    /// Replaces the first material.
    void setSharedMaterial(std::shared_ptr<Material> material);
    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const noexcept { return m_materials; }
    void setSharedMaterials(std::vector<std::shared_ptr<Material>> materials) { m_materials = std::move(materials); }
    /// The renderer's own copy of its first material, made from the shared one on first access (a new
    /// default-shader material when there is none): changes to it show on this renderer only.
    std::shared_ptr<Material> material();
    void setMaterial(std::shared_ptr<Material> material) { setSharedMaterial(std::move(material)); }
    /// Own copies of every material, as material() makes them.
    std::vector<std::shared_ptr<Material>> materials();

    std::string sortingLayerName() const { return m_sortingLayerName; }
    void setSortingLayerName(std::string name) { m_sortingLayerName = std::move(name); }
    int sortingLayerID() const { return SortingLayer::NameToID(m_sortingLayerName); }
    void setSortingLayerID(int id) { m_sortingLayerName = SortingLayer::IDToName(id); }

    /// The box around what it draws, in world units, whether or not the object is active.
    virtual Bounds bounds() const;

    /// What the renderer last drew for each camera (opaque outside the render room).
    struct Cache;

protected:
    Renderer();

    /// For renderers that make their own geometry (trails, particles): the triangles to draw for `camera` this
    /// frame, in world units, sub-mesh i with material i; null or empty draws nothing. The renderer sorts and batches
    /// them with every other part. Mesh renderers draw their MeshFilter's mesh instead.
    virtual const Mesh* WorldGeometry(const Camera& camera);

private:
    friend class RenderModule;
    std::shared_ptr<Material> ownCopy(size_t index);

    std::vector<std::shared_ptr<Material>> m_materials;
    /// Ids of the materials this renderer copied for itself.
    std::vector<uint64_t> m_ownCopies;
    std::string m_sortingLayerName = "Default";
    std::unique_ptr<Cache> m_cache;
};

/// Draws its object's MeshFilter mesh with its materials: sub-mesh i with material i (a sub-mesh without a material
/// is not drawn).
class MeshRenderer final : public Renderer {
public:
    MeshRenderer() = default;

    /// The box around the mesh as drawn, in world units, whether or not the object is active; a renderer without a
    /// mesh gives a box of no size at its object's position.
    Bounds bounds() const override;
};

/// Registers "MeshFilter", "Renderer", "MeshRenderer" and the GUI style records ("GUIStyle", "GUIStyleState"); when the
/// registry is the current world's, also the texture asset kind of that world. A second call adds nothing.
void RegisterRenderTypes(TypeRegistry& registry);

// --- the renderer -------------------------------------------------------------------------------------------------

/// Where the renderer draws: a picture in memory of the screen's size (headless runs and tests, no display needed)
/// or a window the application made (SDL's video subsystem started, the window of the screen's size).
struct RenderTarget {
    /// Null: headless.
    const platform::Window::Native* window = nullptr;

    static RenderTarget Headless() { return {}; }
    static RenderTarget Window(const platform::Window::Native& window) { return {&window}; }
};

/// What the renderer did in its last frame.
struct RenderStats {
    int cameras = 0;
    /// Renderer parts (one per drawn sub-mesh) that reached a camera's draw list.
    int drawn = 0;
    /// Parts whose screen geometry was built afresh (new or changed mesh, material, object or camera).
    int meshesRebuilt = 0;
    /// Parts whose colours alone were rewritten.
    int colorRewrites = 0;
    /// Calls to the drawing backend for meshes (parts of one texture and blend mode in a row share one call).
    int batches = 0;
    int triangles = 0;
    /// GUI labels drawn.
    int labels = 0;
    /// The fog switch while each camera drew, in drawing order.
    std::vector<bool> cameraFog;
};

/// The engine's drawing, after LateUpdate: every enabled camera from the lowest depth up, each into the screen or
/// its target texture. Per camera: OnPreRender on its object's components, the clear (SolidColor and Skybox fill
/// the camera's rectangle with its background colour; Depth and Nothing keep what is drawn), every renderer on a
/// layer of its culling mask, then OnPostRender. Within a camera the draw order is sortingOrder (within the sorting
/// layer), then render queue, then distance from the camera back to front, ties in hierarchy order. There is no
/// depth buffer and no back-face culling. Vertices are projected on the CPU and clipped at the near and far planes;
/// UVs that leave 0..1 are split at the texture's edges so that Repeat tiles and Clamp stretches the edge.
///
/// After the GUI pass (EndFrame) the labels of GUI::Label are drawn over everything; the frame is then complete:
/// shown in the window, readable with ReadPixels, and written by pending screenshots.
///
/// A window draws through SDL's renderer. A headless run builds every frame the same way (handlers, sorting,
/// batches, statistics) but turns it into pixels, with the backend's own exact rasteriser, only when somebody reads
/// it (ReadPixels, Screenshot): most headless frames are never looked at. Render textures are drawn at once.
class RenderModule final : public EngineModule {
public:
    RenderModule(Engine& engine, RenderTarget target);
    ~RenderModule() override;

    void Render(Engine& engine) override;
    void EndFrame(Engine& engine) override;
    void Shutdown(Engine& engine) override;

    /// The last complete frame (black before the first).
    Image ReadPixels() const;
    /// Writes the last complete frame as PNG; false, with an error in the debug log, when it cannot.
    bool Screenshot(const std::filesystem::path& file) const;
    /// Writes the first frame that ends at or after `gameSeconds` of game time (Time.time) as PNG.
    void ScreenshotAt(double gameSeconds, std::filesystem::path file);
    const RenderStats& stats() const noexcept { return m_stats; }

    /// The drawing backend and the working buffers of a camera's draw (opaque outside the render room).
    class Backend;
    struct CameraDraw;

    /// The texture a camera draws into instead of the screen (null: the screen).
    static void SetTargetTexture(Camera& camera, std::shared_ptr<RenderTexture> texture);
    static std::shared_ptr<RenderTexture> TargetTexture(const Camera& camera);

private:
    void DrawCamera(Camera& camera, const std::vector<Renderer*>& renderers);
    void CallCameraHandlers(Camera& camera, bool before);

    Engine& m_engine;
    std::unique_ptr<Backend> m_backend;
    std::unique_ptr<CameraDraw> m_draw;
    RenderStats m_stats;
    std::vector<std::pair<double, std::filesystem::path>> m_pendingShots;
    uint64_t m_frame = 0;
};

/// Adds the renderer to the engine (once: a later call returns the module already there).
RenderModule& InstallRenderer(Engine& engine, RenderTarget target = RenderTarget::Headless());

} // namespace platform
