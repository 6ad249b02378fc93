#pragma once
// The render room: the drawing backend the renderer draws through, what renderers keep of what they drew, and the
// image codecs. Only platform/render/ and the rest of the platform include this header.

#include "platform/gui.h"
#include "platform/math.h"
#include "platform/render.h"
#include "platform/window.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct SDL_Window;

namespace platform {

/// The SDL window a window run draws into.
struct Window::Native {
    SDL_Window* window = nullptr;
};

/// What a renderer last drew for each camera and sub-mesh, in that camera's target pixels, and what it was drawn
/// from; reused while nothing changed. Most renderers are drawn by one camera with one sub-mesh: the first part and
/// the geometry of a small part are kept within the cache itself.
struct Renderer::Cache {
    /// A part's record: what it was drawn from and how its geometry block is laid out.
    struct PartRecord {
        /// What the part was drawn from: its mesh and material as they were, and the matrix and viewport that placed
        /// it (the same matrix and viewport give the same pixels, whatever the camera and object moved).
        uint64_t target = 0;
        uint64_t mesh = 0, geometryVersion = 0, colorVersion = 0;
        uint64_t material = 0, materialVersion = 0;
        uint64_t lastFrame = 0;
        Matrix4x4 modelViewProjection;
        float viewport[4] = {0, 0, 0, 0};
        ObjectHandle camera;
        int subMesh = 0;
        int targetHeight = 0;
        TextureWrapMode wrap = TextureWrapMode::Repeat;
        /// Output vertex i is mesh vertex i (nothing was clipped or split), so colours can be rewritten in place.
        bool direct = true;
        /// Every vertex was within the clip planes and its UV within the texture: the triangles are the mesh's own,
        /// so a new placement rewrites the positions alone.
        bool inside = false;
        bool textured = false;
        int vertexCount = 0;
        int indexCount = 0;
    };

    struct Part : PartRecord {
    private:
        /// The block's room: within the part up to kInlineBytes, on the heap beyond.
        uint32_t m_capacity;

    public:
        Part() : m_capacity(kInlineBytes) {}
        Part(Part&& other) noexcept { *this = std::move(other); }
        Part& operator=(Part&& other) noexcept;

        /// The triangles as drawn, in one block: x, y pairs in target pixels, colours, u, v pairs when textured, then
        /// the indices.
        const float* xy() const noexcept { return reinterpret_cast<const float*>(block()); }
        float* xy() noexcept { return reinterpret_cast<float*>(block()); }
        Color32* colors() noexcept { return reinterpret_cast<Color32*>(block() + colorsAt()); }
        const Color32* colors() const noexcept { return reinterpret_cast<const Color32*>(block() + colorsAt()); }
        /// Null when untextured.
        const float* uv() const noexcept {
            return textured ? reinterpret_cast<const float*>(block() + uvAt()) : nullptr;
        }
        const int* indices() const noexcept { return reinterpret_cast<const int*>(block() + indicesAt()); }
        /// Copies the lists in (UVs when `textured`, as many as the positions), keeping the block when it is large
        /// enough.
        void Store(const std::vector<float>& xy, const std::vector<Color32>& colors, const std::vector<float>& uv,
                   const std::vector<int>& indices);

    private:
        /// A textured quad: four vertices and two triangles.
        static constexpr size_t kInlineBytes =
            4 * (2 * sizeof(float) + sizeof(Color32) + 2 * sizeof(float)) + 6 * sizeof(int);
        size_t bytes() const noexcept { return indicesAt() + sizeof(int) * static_cast<size_t>(indexCount); }
        std::byte* block() noexcept { return m_capacity > kInlineBytes ? m_heap.get() : m_inline; }
        const std::byte* block() const noexcept { return m_capacity > kInlineBytes ? m_heap.get() : m_inline; }
        size_t colorsAt() const noexcept { return sizeof(float) * 2 * static_cast<size_t>(vertexCount); }
        size_t uvAt() const noexcept { return colorsAt() + sizeof(Color32) * static_cast<size_t>(vertexCount); }
        size_t indicesAt() const noexcept {
            return uvAt() + (textured ? sizeof(float) * 2 * static_cast<size_t>(vertexCount) : 0);
        }

        std::unique_ptr<std::byte[]> m_heap;
        alignas(8) std::byte m_inline[kInlineBytes];
    };

    /// The parts, in no particular order: the first within the cache, the others after it.
    size_t size() const noexcept { return m_count; }
    Part& operator[](size_t i) noexcept { return i == 0 ? m_first : (*m_more)[i - 1]; }
    /// The part kept within the cache (an empty one while there is none).
    const Part& front() const noexcept { return m_first; }
    /// A new part at the end. Parts already there move only when `reserve` made too little room.
    Part& Add();
    /// Room for `count` parts in all, so that adding up to that many moves none.
    void Reserve(size_t count);
    /// Takes part i out; the last part takes its place.
    void Remove(size_t i);

private:
    Part m_first;
    /// The parts after the first, made for a renderer that more than one camera or sub-mesh draws.
    std::unique_ptr<std::vector<Part>> m_more;
    size_t m_count = 0;
};

namespace detail {

struct PartLists;

/// A part of the target in pixels from its top left.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

/// Triangles ready for the drawing backend: positions in target pixels from the top left, colours, UVs with v
/// running down the image (the backend's sampling order), 32-bit indices.
struct DrawBatch {
    const std::shared_ptr<Texture>* texture = nullptr; // null: untextured
    BlendMode blend = BlendMode::Alpha;
    const float* xy = nullptr;
    const Color32* colors = nullptr;
    const float* uv = nullptr;
    int vertexCount = 0;
    const int* indices = nullptr;
    int indexCount = 0;
    /// The lists the arrays above live in, when the backend may keep them by swapping them with lists of its own
    /// (whose contents the caller then clears); null: the backend copies what it keeps.
    PartLists* lists = nullptr;
};

} // namespace detail

/// The one drawing backend (sdl_backend.cpp): SDL's renderer for a window, its own rasteriser in memory otherwise.
class RenderModule::Backend {
public:
    virtual ~Backend() = default;
    /// Starts a frame on the screen of this size: the screen turns black.
    virtual void BeginFrame(int width, int height) = 0;
    /// Draws go to the texture (null: back to the screen) until the next call.
    virtual void SetTarget(const std::shared_ptr<RenderTexture>& target) = 0;
    /// What was drawn into the current texture target.
    virtual Image ReadTarget() = 0;
    virtual void Clear(const detail::PixelRect& rect, const Color32& color) = 0;
    /// Draws are cut to the rectangle.
    virtual void SetClip(const detail::PixelRect& rect) = 0;
    virtual void Draw(const detail::DrawBatch& batch) = 0;
    /// Draws the labels over the screen; the number drawn.
    virtual int DrawLabels(const std::vector<GUIDrawnLabel>& labels) = 0;
    /// Completes the frame (a window shows it).
    virtual void EndFrame() = 0;
    /// The last screen frame.
    virtual Image ReadPixels() = 0;
};

namespace detail {

using RenderBackend = RenderModule::Backend;
using RendererCache = Renderer::Cache;

/// The backend for the target (sdl_backend.cpp).
std::unique_ptr<RenderBackend> MakeSdlBackend(RenderTarget target);

/// What draws go to: the screen or a render texture.
class Surface {
public:
    virtual ~Surface() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;
    virtual void Clear(const PixelRect& rect, const Color32& color) = 0;
    virtual void SetClip(const PixelRect& rect) = 0;
    virtual void Draw(const DrawBatch& batch) = 0;
    virtual Image Read() = 0;
    /// Lets go of what it keeps for textures that are gone.
    virtual void Sweep() {}
};

/// A picture in memory drawn by our own rasteriser (rasteriser.cpp): SDL's software renderer maps UVs onto texels
/// through each triangle's truncated UV box, so headless pictures and render textures are drawn there, exactly.
class SoftSurface : public Surface {
public:
    /// At least 1 x 1 pixels, every one `fill`.
    static std::unique_ptr<SoftSurface> Make(int width, int height, Color32 fill);
    /// Changes the size (at least 1 x 1); every pixel becomes `fill` and the clip the whole picture.
    virtual void Resize(int width, int height, Color32 fill) = 0;
};

/// PNG file bytes of a picture; empty when it cannot be encoded (image_io.cpp).
std::vector<uint8_t> EncodePng(const Image& image);
/// Decodes PNG or JPEG bytes; false when they are no image.
bool DecodeImage(std::string_view bytes, Image& out);

/// The next process-wide id of a texture, mesh or material.
uint64_t NextResourceId();
/// Writes to the current world's debug log, when there is a current world.
void LogToWorld(LogLevel level, const std::string& text);
/// The current world's sorting layers by id ("Default" first).
const std::vector<std::string>& SortingLayerNames();
/// The world-space box around a local box moved by the matrix.
Bounds TransformBounds(const Bounds& local, const Matrix4x4& m);

// --- building one renderer part: projection, clipping and splitting by texture bands (part_builder.cpp) -----------

/// The lists of one part while it is built.
struct PartLists {
    std::vector<float> xy;
    std::vector<Color32> colors;
    std::vector<float> uv;
    std::vector<int> indices;
    bool direct = true;
};

/// Working buffers of building one part, kept to spare allocations.
struct PartScratch {
    PartLists lists;
    std::vector<Vector4> clip;
    std::vector<uint8_t> outside;
    std::vector<Vector2> uvs;
};

/// How the camera maps clip space onto its target.
struct Viewport {
    float x, y, width, height; // pixels, from the target's bottom left
    int targetHeight;

    void ToScreen(const Vector4& c, float& sx, float& sy) const {
        const float invW = 1.0f / c.w;
        sx = x + (c.x * invW * 0.5f + 0.5f) * width;
        sy = static_cast<float>(targetHeight) - (y + (c.y * invW * 0.5f + 0.5f) * height);
    }
};

/// What a material gives every part it draws, read once per camera.
struct MaterialLook {
    const Material* material = nullptr;
    uint64_t id = 0, version = 0;
    /// The main texture when the shader samples it and it has pixels; null: untextured.
    const Texture* texture = nullptr;
    TextureWrapMode wrap = TextureWrapMode::Clamp;
    BlendMode blend = BlendMode::Alpha;
    int queue = 0;
    Color tint;
    Vector2 scale, offset;
};

inline Color VertexColor(const Mesh& mesh, size_t i, const Color& tint) {
    return (mesh.colors().empty() ? Color::white() : mesh.colors()[i]) * tint;
}

/// Projects, clips and (for textures that leave 0..1) splits one sub-mesh for one camera.
void BuildPart(RendererCache::Part& out, const Mesh& mesh, int subMesh, const MaterialLook& look, const Matrix4x4& mvp,
               const Viewport& viewport, PartScratch& scratch);
/// For a part built with every vertex inside: its positions placed anew by the matrix and viewport, as BuildPart
/// would place them; false (nothing written) when a vertex now lies outside, which needs the whole build.
bool Reproject(RendererCache::Part& part, const Mesh& mesh, const Matrix4x4& mvp, const Viewport& viewport,
               PartScratch& scratch);
/// For a part built from this mesh that drew no triangle: true when every vertex still lies beyond one clip plane
/// under the matrix, so that no triangle shows; the part is then left as BuildPart would leave it. False (nothing
/// written) otherwise.
bool StaysCulled(RendererCache::Part& part, const Mesh& mesh, const Matrix4x4& mvp);

} // namespace detail

} // namespace platform
