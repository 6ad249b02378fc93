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

/// What a renderer last drew for one camera and sub-mesh, in that camera's target pixels, and what it was drawn
/// from; reused while nothing changed.
struct Renderer::Cache {
    struct Part {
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
        /// The triangles as drawn, in one block of `bytes`: x, y pairs in target pixels, colours, u, v pairs when
        /// textured, then the indices.
        std::unique_ptr<std::byte[]> geometry;
        size_t bytes = 0;

        const float* xy() const noexcept { return reinterpret_cast<const float*>(geometry.get()); }
        float* xy() noexcept { return reinterpret_cast<float*>(geometry.get()); }
        Color32* colors() noexcept { return reinterpret_cast<Color32*>(geometry.get() + colorsAt()); }
        const Color32* colors() const noexcept { return reinterpret_cast<const Color32*>(geometry.get() + colorsAt()); }
        /// Null when untextured.
        const float* uv() const noexcept {
            return textured ? reinterpret_cast<const float*>(geometry.get() + uvAt()) : nullptr;
        }
        const int* indices() const noexcept { return reinterpret_cast<const int*>(geometry.get() + indicesAt()); }
        /// Copies the lists in (UVs when `textured`, as many as the positions), keeping the block when the size
        /// is the same.
        void Store(const std::vector<float>& xy, const std::vector<Color32>& colors, const std::vector<float>& uv,
                   const std::vector<int>& indices);

    private:
        size_t colorsAt() const noexcept { return sizeof(float) * 2 * static_cast<size_t>(vertexCount); }
        size_t uvAt() const noexcept { return colorsAt() + sizeof(Color32) * static_cast<size_t>(vertexCount); }
        size_t indicesAt() const noexcept {
            return uvAt() + (textured ? sizeof(float) * 2 * static_cast<size_t>(vertexCount) : 0);
        }
    };
    std::vector<Part> parts;
};

namespace detail {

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

} // namespace detail

} // namespace platform
