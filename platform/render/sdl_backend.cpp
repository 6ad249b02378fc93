// The drawing backend. A window run draws through SDL's renderer with SDL_RenderGeometryRaw; a headless run (and
// every render texture) draws into a picture in memory with our own exact rasteriser of the same triangles
// (rasteriser.cpp). GUI labels are laid out by Dear ImGui and its draw lists take the same path.

#include "platform/render/render_internal.h"

#include <SDL.h>
#include <SDL_image.h>
#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <map>
#include <stdexcept>

namespace platform::detail {

// Turns drawing calls into either SDL renderer calls on a window or pixels of an in-memory
// picture. Between BeginFrame and EndFrame, clear, clip and draw calls aimed at the screen are
// appended to a list of steps; calls aimed at a render texture run at once. Rasterize plays the
// list into the screen surface at most once per frame, either when EndFrame finds the window's
// frame has changed or when ReadPixels needs the picture. The window side keeps the last drawn
// list to compare with the next one. Labels are laid out into triangles and then go through the
// same SetClip and Draw calls.
static_assert(sizeof(Color32) == sizeof(SDL_Color) && offsetof(SDL_Color, r) == 0 && offsetof(SDL_Color, a) == 3,
              "Color32 must have SDL_Color's layout");

namespace {

// --- surfaces -------------------------------------------------------------------------------------------------------

std::runtime_error SdlError(const std::string& what) {
    // SDL keeps one last-error message per thread, so this has to be called right after the
    // failing SDL call, before another one can replace the text.
    return std::runtime_error(what + ": " + SDL_GetError());
}

// BlendMode::Alpha, and any value without a case of its own, becomes ordinary alpha blending.
SDL_BlendMode ToSdl(BlendMode blend) {
    switch (blend) {
    case BlendMode::Additive:
        return SDL_BLENDMODE_ADD;
    case BlendMode::Opaque:
        return SDL_BLENDMODE_NONE;
    default:
        return SDL_BLENDMODE_BLEND;
    }
}

/// A window's renderer drawing into an off-screen frame of the screen's size, shown at the end of each frame.
class WindowSurface final : public Surface {
public:
    explicit WindowSurface(SDL_Window* window) {
        // The graphics card's renderer where there is one, else SDL's software renderer.
        m_renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
        if (!m_renderer)
            m_renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
        // The last try asks for no feature, and index -1 takes the first driver that fits, so the
        // error thrown below carries the message of this third attempt.
        if (!m_renderer) m_renderer = SDL_CreateRenderer(window, -1, 0);
        if (!m_renderer) throw SdlError("cannot make a renderer for the window");
    }

    // Textures belong to the renderer that made them, so they are destroyed before it; once the
    // renderer is gone their handles are no longer valid.
    ~WindowSurface() override {
        for (auto& [id, up] : m_textures)
            SDL_DestroyTexture(up.texture);
        if (m_frame) SDL_DestroyTexture(m_frame);
        SDL_DestroyRenderer(m_renderer);
    }

    // Makes the off-screen frame current, opaque black and unclipped. The frame texture is kept
    // between calls and made anew only when the size changes. It has to run before the steps of a
    // frame are drawn, because Present leaves the window itself as the render target.
    void Begin(int w, int h) {
        if (!m_frame || m_width != w || m_height != h) {
            if (m_frame) SDL_DestroyTexture(m_frame);
            m_frame = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, w, h);
            if (!m_frame) throw SdlError("cannot make the window's frame");
            m_width = w;
            m_height = h;
        }
        SDL_SetRenderTarget(m_renderer, m_frame);
        // SDL keeps the clip rectangle as renderer state, so the last one set by earlier drawing
        // would otherwise still cut off this frame.
        SDL_RenderSetClipRect(m_renderer, nullptr);
        SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
        SDL_RenderClear(m_renderer);
    }

    // Copies the whole frame over the whole window, stretching it if the sizes differ. SDL does
    // not promise that the back buffer survives SDL_RenderPresent; keeping the picture in m_frame
    // is what lets the same frame be shown again, or read, without redrawing it.
    void Present() {
        SDL_SetRenderTarget(m_renderer, nullptr);
        SDL_RenderSetClipRect(m_renderer, nullptr);
        SDL_RenderCopy(m_renderer, m_frame, nullptr, nullptr);
        SDL_RenderPresent(m_renderer);
    }

    int width() const override { return m_width; }
    int height() const override { return m_height; }

    void Clear(const PixelRect& rect, const Color32& color) override {
        // With blending off the colour replaces what is there, alpha included: clearing with alpha
        // 0 writes transparent pixels instead of leaving the old ones. The fill is still cut by
        // the current clip rectangle.
        SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(m_renderer, color.r, color.g, color.b, color.a);
        SDL_Rect box{rect.x, rect.y, rect.width, rect.height};
        SDL_RenderFillRect(m_renderer, &box);
    }

    void SetClip(const PixelRect& rect) override {
        SDL_Rect box{rect.x, rect.y, rect.width, rect.height};
        SDL_RenderSetClipRect(m_renderer, &box);
    }

    // Draws one list of indexed triangles. SDL takes the blend mode from the texture when there is
    // one and from the renderer's draw state when there is none, so each branch sets a different
    // one. A missing texture, or one with no area, gives triangles in plain vertex colours without
    // texture coordinates.
    void Draw(const DrawBatch& batch) override {
        SDL_Texture* texture = nullptr;
        if (batch.texture && *batch.texture && (*batch.texture)->width() > 0 && (*batch.texture)->height() > 0) {
            texture = Upload(*batch.texture);
            SDL_SetTextureBlendMode(texture, ToSdl(batch.blend));
        } else {
            SDL_SetRenderDrawBlendMode(m_renderer, ToSdl(batch.blend));
        }
        // The strides describe tightly packed arrays: two floats per position or coordinate, four
        // bytes per colour, an int per index. The colour array is handed over by a cast without
        // conversion, which holds only while the layout check at the top does.
        SDL_RenderGeometryRaw(m_renderer, texture, batch.xy, 2 * sizeof(float),
                              reinterpret_cast<const SDL_Color*>(batch.colors), sizeof(Color32),
                              texture ? batch.uv : nullptr, 2 * sizeof(float), batch.vertexCount, batch.indices,
                              batch.indexCount, sizeof(int));
    }

    // Reads the off-screen frame, not the window. Before the first Begin the size is 0 by 0 and
    // the result has no pixels.
    Image Read() override {
        Image image{m_width, m_height, {}};
        image.pixels.assign(static_cast<size_t>(m_width) * static_cast<size_t>(m_height), Color32(0, 0, 0, 255));
        if (!m_frame) return image;
        // The render target is put back because a read may happen in the middle of a frame, with
        // more drawing to follow.
        SDL_Texture* previous = SDL_GetRenderTarget(m_renderer);
        SDL_SetRenderTarget(m_renderer, m_frame);
        SDL_RenderSetClipRect(m_renderer, nullptr);
        SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, image.pixels.data(), m_width * 4);
        SDL_SetRenderTarget(m_renderer, previous);
        return image;
    }

    // Frees the SDL copies of textures that no longer exist. The map holds only weak references,
    // so it never keeps a texture alive itself; recorded steps do hold strong ones, so a texture
    // used by the frame on show stays until that step is overwritten.
    void Sweep() override {
        for (auto it = m_textures.begin(); it != m_textures.end();) {
            if (it->second.owner.expired()) {
                SDL_DestroyTexture(it->second.texture);
                it = m_textures.erase(it);
            } else {
                ++it;
            }
        }
    }

private:
    struct Uploaded {
        std::weak_ptr<Texture> owner;
        SDL_Texture* texture = nullptr;
        uint64_t version = 0;
        int width = 0, height = 0;
    };

    /// The SDL texture of a texture, uploaded again when its pixels changed.
    SDL_Texture* Upload(const std::shared_ptr<Texture>& texture) {
        Uploaded& up = m_textures[texture->id()];
        // An SDL texture cannot change its size, so a resized texture gets a new one.
        if (up.texture && (up.width != texture->width() || up.height != texture->height())) {
            SDL_DestroyTexture(up.texture);
            up.texture = nullptr;
        }
        if (!up.texture) {
            up.texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                           texture->width(), texture->height());
            if (!up.texture)
                throw SdlError("cannot make a " + std::to_string(texture->width()) + "x" +
                               std::to_string(texture->height()) + " texture");
            up.owner = texture;
            up.width = texture->width();
            up.height = texture->height();
            // Version 0 marks the new SDL texture as not yet filled, so the comparison below
            // uploads for any other pixel version.
            up.version = 0;
        }
        if (up.version != texture->pixelsVersion()) {
            // RGBA32 means bytes in the order r, g, b, a on every platform, which is how Color32
            // lies in memory; a row is therefore width * 4 bytes.
            SDL_UpdateTexture(up.texture, nullptr, texture->topDownPixels().data(), texture->width() * 4);
            up.version = texture->pixelsVersion();
        }
        // Set on each use, outside the version check, because the filter mode can change without
        // the pixels changing.
        SDL_SetTextureScaleMode(up.texture,
                                texture->filterMode == FilterMode::Point ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
        return up.texture;
    }

    SDL_Renderer* m_renderer = nullptr;
    SDL_Texture* m_frame = nullptr;
    int m_width = 0, m_height = 0;
    std::map<uint64_t, Uploaded> m_textures;
};

// --- the backend ----------------------------------------------------------------------------------------------------

/// An unchanged window frame is shown again after this many frames (once a second at 60 frames per second).
constexpr int kReshowFrames = 60;

/// Frames drawn into a window since the program started.
uint64_t g_framesDrawn = 0;

/// The pixel sizes the label face is rasterised at; a label takes the nearest and scales it.
constexpr float kFontSizes[] = {13, 26, 39, 52, 78};
// Equal to the smallest rasterised size, so a label without a font size of its own is drawn
// unscaled.
constexpr float kDefaultFontSize = 13;

// A frame passes through two states. While m_rasterized is false, screen steps are only recorded;
// after Rasterize they go straight to the surface. BeginFrame resets this state, so it has to come
// before any drawing of a frame.
class SdlBackend final : public RenderBackend {
public:
    explicit SdlBackend(RenderTarget target) {
        // No window in the target means a headless run. The SDL window is borrowed: nothing here
        // destroys it.
        if (target.window) m_window = std::make_unique<WindowSurface>(target.window->window);
    }

    ~SdlBackend() override {
        if (m_imgui) ImGui::DestroyContext(m_imgui);
    }

    void BeginFrame(int width, int height) override {
        // A size of zero or less becomes 1, so the picture or the window's frame always has at
        // least one pixel.
        width = std::max(width, 1);
        height = std::max(height, 1);
        if (m_window) {
            m_screen = m_window.get();
        } else {
            // The picture is sized when it is first drawn.
            if (!m_soft) m_soft = SoftSurface::Make(1, 1, Color32(0, 0, 0, 255));
            m_screen = m_soft.get();
        }
        m_frameWidth = width;
        m_frameHeight = height;
        // Only the count is reset; the old steps stay in m_ops so that their buffers can be
        // refilled without new allocations.
        m_opCount = 0;
        m_rasterized = false;
        m_frameOpen = true;
        // Dropping a dead target frees its surface, which m_current may still point to from the
        // last frame; m_current is set to the screen right after, before anything uses it.
        std::erase_if(m_targets, [](const auto& entry) { return entry.second.owner.expired(); });
        m_current = m_screen;
    }

    // Selects where the following calls draw. Null means the screen; otherwise the render
    // texture's surface is found by id, made on first use and resized if the texture's size has
    // changed. The weak owner lets BeginFrame drop the surface once the render texture is gone.
    void SetTarget(const std::shared_ptr<RenderTexture>& target) override {
        if (!target) {
            m_current = m_screen;
            return;
        }
        TargetSurface& slot = m_targets[target->id()];
        if (!slot.surface) slot.surface = SoftSurface::Make(target->width(), target->height(), Color32());
        if (slot.surface->width() != target->width() || slot.surface->height() != target->height())
            slot.surface->Resize(target->width(), target->height(), Color32());
        slot.owner = target;
        m_current = slot.surface.get();
    }

    Image ReadTarget() override { return m_current ? m_current->Read() : Image{}; }

    // Steps on the headless screen are kept until the picture is read; once it has been read in this frame (say by
    // a post-render handler), the rest of the frame draws at once.
    void Clear(const PixelRect& rect, const Color32& color) override {
        if (Recording())
            Record(Op::Kind::Clear).Set(rect, color);
        else if (m_current)
            m_current->Clear(rect, color);
    }

    void SetClip(const PixelRect& rect) override {
        if (Recording())
            Record(Op::Kind::Clip).Set(rect, {});
        else if (m_current)
            m_current->SetClip(rect);
    }

    void Draw(const DrawBatch& batch) override {
        if (Recording())
            Record(Op::Kind::Draw).Set(batch);
        else if (m_current)
            m_current->Draw(batch);
    }

    // Lets ImGui lay out the labels as triangles, then passes each draw command on as a clip and a
    // batch. It always draws to the screen and leaves the screen as target with the clip opened to
    // its full size. Returns the number of labels with text, including those that fall wholly
    // outside their clip.
    int DrawLabels(const std::vector<GUIDrawnLabel>& labels) override {
        if (labels.empty() || !m_screen) return 0;
        m_current = m_screen;
        // The current ImGui context is global state, so another user's context is remembered here
        // and put back at the end.
        ImGuiContext* previous = ImGui::GetCurrentContext();
        EnsureImGui();
        ImGui::SetCurrentContext(m_imgui);
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(static_cast<float>(ScreenWidth()), static_cast<float>(ScreenHeight()));
        // ImGui insists on a positive time step from its second frame on; a fixed one is enough,
        // as only text is drawn.
        io.DeltaTime = 1.0f / 60.0f;
        ImGui::NewFrame();
        ImDrawList* list = ImGui::GetForegroundDrawList();
        int drawn = 0;
        for (const GUIDrawnLabel& label : labels) {
            if (label.text.empty()) continue;
            AddLabel(*list, label);
            ++drawn;
        }
        ImGui::Render();
        const ImDrawData* data = ImGui::GetDrawData();
        std::shared_ptr<Texture> font = m_font;
        for (int n = 0; n < data->CmdListsCount; ++n) {
            const ImDrawList* cmds = data->CmdLists[n];
            for (const ImDrawCmd& cmd : cmds->CmdBuffer) {
                if (cmd.UserCallback || cmd.ElemCount == 0) continue;
                // The clip is widened to whole pixels so partly covered ones are kept: 10.4 to
                // 20.2 becomes 10 to 21, a width of 11.
                const int x0 = static_cast<int>(std::floor(cmd.ClipRect.x));
                const int y0 = static_cast<int>(std::floor(cmd.ClipRect.y));
                const int x1 = static_cast<int>(std::ceil(cmd.ClipRect.z));
                const int y1 = static_cast<int>(std::ceil(cmd.ClipRect.w));
                if (x1 <= x0 || y1 <= y0) continue;
                m_labelXy.clear();
                m_labelColors.clear();
                m_labelUv.clear();
                m_labelIndices.clear();
                // ImGui's indices count from the command's VtxOffset. Copying the vertices from
                // there on makes index 0 the first copied vertex, so the indices can be used
                // unchanged.
                for (int v = static_cast<int>(cmd.VtxOffset); v < cmds->VtxBuffer.Size; ++v) {
                    const ImDrawVert& vert = cmds->VtxBuffer[v];
                    m_labelXy.push_back(vert.pos.x);
                    m_labelXy.push_back(vert.pos.y);
                    m_labelUv.push_back(vert.uv.x);
                    m_labelUv.push_back(vert.uv.y);
                    // IM_COL32 packs red in the low byte.
                    m_labelColors.emplace_back(static_cast<uint8_t>(vert.col), static_cast<uint8_t>(vert.col >> 8),
                                               static_cast<uint8_t>(vert.col >> 16),
                                               static_cast<uint8_t>(vert.col >> 24));
                }
                for (unsigned e = 0; e < cmd.ElemCount; ++e)
                    m_labelIndices.push_back(static_cast<int>(cmds->IdxBuffer[static_cast<int>(cmd.IdxOffset + e)]));
                DrawBatch batch;
                batch.texture = &font;
                batch.blend = BlendMode::Alpha;
                batch.xy = m_labelXy.data();
                batch.colors = m_labelColors.data();
                batch.uv = m_labelUv.data();
                batch.vertexCount = static_cast<int>(m_labelColors.size());
                batch.indices = m_labelIndices.data();
                batch.indexCount = static_cast<int>(m_labelIndices.size());
                SetClip({x0, y0, x1 - x0, y1 - y0});
                Draw(batch);
            }
        }
        SetClip({0, 0, ScreenWidth(), ScreenHeight()});
        ImGui::SetCurrentContext(previous);
        return drawn;
    }

    /// A window shows the frame; a frame equal to the one on show is not drawn again, and the one on show is shown
    /// again now and then (a window uncovered by another gets its picture back).
    void EndFrame() override {
        // A second call without a new BeginFrame does nothing.
        if (!m_frameOpen) return;
        m_frameOpen = false;
        if (!m_window) return;
        // Counts up to the repeat showing. After a Present it becomes 1 to 59 on the next frames,
        // which are skipped if unchanged; at 60 an unchanged frame matches neither of the last two
        // branches and falls through to Present without being drawn again. A headless run has
        // returned already, keeping its steps for a later ReadPixels.
        ++m_framesSinceShown;
        if (m_rasterized) {
            // Read back during the frame: drawn already, the rest straight into the window.
            m_shownValid = false;
            ++g_framesDrawn;
        } else if (m_shownValid && m_framesSinceShown < kReshowFrames && SameAsShown()) {
            return;
        } else if (!m_shownValid || !SameAsShown()) {
            Rasterize();
            // Swapping keeps the drawn steps for comparison and hands the older list back for
            // reuse. m_ops then holds an outdated frame, so its count moves to m_shownCount and is
            // set to zero.
            std::swap(m_ops, m_shown);
            m_shownCount = m_opCount;
            m_opCount = 0;
            m_shownWidth = m_frameWidth;
            m_shownHeight = m_frameHeight;
            m_shownValid = true;
            ++g_framesDrawn;
        }
        m_window->Present();
        m_framesSinceShown = 0;
    }

    Image ReadPixels() override {
        if (!m_screen) return Image{};
        // A headless picture may be read after EndFrame, since its steps remain until the next
        // BeginFrame. A closed window frame needs no drawing: either EndFrame has drawn it, or it
        // equals the one still in the window's frame.
        if (!m_window || m_frameOpen) Rasterize();
        return m_screen->Read();
    }

private:
    /// A step of a headless frame, kept until somebody reads the picture: most headless frames are never looked at,
    /// so they are built (projected, clipped, sorted, batched) but drawn only when read.
    struct Op {
        enum class Kind { Clear, Clip, Draw } kind = Kind::Clear;
        PixelRect rect;
        Color32 color;
        std::shared_ptr<Texture> texture;
        /// The texture's pixels when the step was recorded (a texture may change in place).
        uint64_t textureVersion = 0;
        BlendMode blend = BlendMode::Alpha;
        std::vector<float> xy, uv;
        std::vector<Color32> colors;
        std::vector<int> indices;

        // Leaves the lists of an earlier draw step in place; the comparison ignores them for
        // clears and clips, and their capacity serves a later draw. Only the texture is released.
        void Set(const PixelRect& r, const Color32& c) {
            rect = r;
            color = c;
            texture.reset();
        }
        void Set(const DrawBatch& b) {
            texture = b.texture ? *b.texture : nullptr;
            textureVersion = texture ? texture->pixelsVersion() : 0;
            blend = b.blend;
            // Swapping is allowed only if the batch covers the caller's lists exactly, from the
            // first element to the last. A batch of 4 vertices out of lists holding 8 is copied
            // instead, as a swap would take the other 4 as well. After a swap the caller's lists
            // hold this step's old contents and have to be cleared before refilling.
            if (b.lists && b.lists->xy.data() == b.xy && b.lists->colors.data() == b.colors &&
                b.lists->indices.data() == b.indices && b.lists->xy.size() == 2 * static_cast<size_t>(b.vertexCount) &&
                b.lists->colors.size() == static_cast<size_t>(b.vertexCount) &&
                b.lists->indices.size() == static_cast<size_t>(b.indexCount) &&
                (!b.uv ||
                 (b.lists->uv.data() == b.uv && b.lists->uv.size() == 2 * static_cast<size_t>(b.vertexCount)))) {
                // The caller's lists are the batch: kept by swapping, the caller gets these buffers back to refill.
                xy.swap(b.lists->xy);
                colors.swap(b.lists->colors);
                indices.swap(b.lists->indices);
                if (b.uv)
                    uv.swap(b.lists->uv);
                else
                    uv.clear();
                return;
            }
            xy.assign(b.xy, b.xy + 2 * b.vertexCount);
            colors.assign(b.colors, b.colors + b.vertexCount);
            if (b.uv)
                uv.assign(b.uv, b.uv + 2 * b.vertexCount);
            else
                uv.clear();
            indices.assign(b.indices, b.indices + b.indexCount);
        }
        bool operator==(const Op& o) const {
            if (kind != o.kind) return false;
            if (kind != Kind::Draw)
                return rect.x == o.rect.x && rect.y == o.rect.y && rect.width == o.rect.width &&
                       rect.height == o.rect.height && (kind == Kind::Clip || color == o.color);
            // Textures are compared by address. That is reliable because both steps own theirs, so
            // a freed texture's address cannot come back as a different one. The cheap fields are
            // first, so the long lists are compared only when those match.
            return texture == o.texture && textureVersion == o.textureVersion && blend == o.blend && xy == o.xy &&
                   uv == o.uv && colors == o.colors && indices == o.indices;
        }
    };

    /// The frame recorded is the one on show in the window.
    bool SameAsShown() const {
        // Equal counts also keep the loop below within the used part of both lists.
        if (m_shownCount != m_opCount || m_shownWidth != m_frameWidth || m_shownHeight != m_frameHeight) return false;
        for (size_t i = 0; i < m_opCount; ++i)
            if (!(m_ops[i] == m_shown[i])) return false;
        return true;
    }

    // True only for an open frame whose target is the screen and which has not been drawn yet.
    // Render textures fail the target test and so are drawn at once.
    bool Recording() const { return m_frameOpen && !m_rasterized && m_current == m_screen && m_screen; }
    int ScreenWidth() const { return m_window ? m_window->width() : m_frameWidth; }
    int ScreenHeight() const { return m_window ? m_window->height() : m_frameHeight; }

    // Hands out the next step, reusing an old one where possible. Its other fields still hold
    // earlier data, so the caller has to call Set. The reference lasts only until the next Record,
    // which may move the vector.
    Op& Record(Op::Kind kind) {
        if (m_opCount == m_ops.size()) m_ops.emplace_back();
        Op& op = m_ops[m_opCount++];
        op.kind = kind;
        return op;
    }

    /// Draws the kept steps of the frame into the picture or the window's frame, once.
    void Rasterize() {
        if (m_rasterized || !m_screen) return;
        if (m_window) {
            m_window->Begin(m_frameWidth, m_frameHeight);
            m_window->Sweep();
        } else {
            m_soft->Resize(m_frameWidth, m_frameHeight, Color32(0, 0, 0, 255));
        }
        Surface& screen = *m_screen;
        for (size_t i = 0; i < m_opCount; ++i) {
            const Op& op = m_ops[i];
            switch (op.kind) {
            case Op::Kind::Clear:
                screen.Clear(op.rect, op.color);
                break;
            case Op::Kind::Clip:
                screen.SetClip(op.rect);
                break;
            case Op::Kind::Draw: {
                DrawBatch batch;
                batch.texture = op.texture ? &op.texture : nullptr;
                batch.blend = op.blend;
                batch.xy = op.xy.data();
                batch.colors = op.colors.data();
                batch.uv = op.uv.empty() ? nullptr : op.uv.data();
                // There is one colour per vertex, so the colour list gives the vertex count; xy
                // holds twice as many entries.
                batch.vertexCount = static_cast<int>(op.colors.size());
                batch.indices = op.indices.data();
                batch.indexCount = static_cast<int>(op.indices.size());
                screen.Draw(batch);
                break;
            }
            }
        }
        // From here on Recording is false, so later steps of this frame land on top of the picture
        // in their proper order.
        m_rasterized = true;
    }

    struct TargetSurface {
        std::weak_ptr<RenderTexture> owner;
        std::unique_ptr<SoftSurface> surface;
    };

    // Builds the ImGui context and the font atlas on first use, so a run without labels pays for
    // neither.
    void EnsureImGui() {
        if (m_imgui) return;
        ImGuiContext* previous = ImGui::GetCurrentContext();
        m_imgui = ImGui::CreateContext();
        ImGui::SetCurrentContext(m_imgui);
        ImGuiIO& io = ImGui::GetIO();
        // Without these names ImGui does not write its settings and log files to the working
        // directory.
        io.IniFilename = nullptr;
        io.LogFilename = nullptr;
        for (float size : kFontSizes) {
            ImFontConfig config;
            config.SizePixels = size;
            m_fonts.push_back(io.Fonts->AddFontDefault(&config));
        }
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        // Asking for the pixels builds the atlas, so all sizes have to be added before this. The
        // pixel memory stays the atlas's own and is copied below.
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
        // The face's atlas as a texture like any other: rows go bottom first into SetPixels32.
        auto font = std::make_shared<Texture2D>(w, h);
        std::vector<Color32> bottomUp(static_cast<size_t>(w) * static_cast<size_t>(h));
        // Row y goes to row h - 1 - y: with 4 rows, row 0 lands in row 3.
        for (int y = 0; y < h; ++y)
            std::memcpy(bottomUp.data() + static_cast<size_t>(h - 1 - y) * static_cast<size_t>(w),
                        pixels + static_cast<size_t>(y) * static_cast<size_t>(w) * 4, static_cast<size_t>(w) * 4);
        font->SetPixels32(bottomUp);
        font->filterMode = FilterMode::Point;
        font->wrapMode = TextureWrapMode::Clamp;
        font->Apply();
        m_font = std::move(font);
        io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(1)));
        ImGui::SetCurrentContext(previous);
    }

    // Picks the rasterised size closest to the wanted one; on a tie the smaller wins, as only a
    // strictly closer one replaces it. Size 20 takes 26 (6 away against 7 for 13), and 65 takes
    // 52, being 13 away from both 52 and 78.
    ImFont* FontFor(float size) const {
        ImFont* best = m_fonts.front();
        for (ImFont* f : m_fonts)
            if (std::abs(f->FontSize - size) < std::abs(best->FontSize - size)) best = f;
        return best;
    }

    // Measures the lines first, because the vertical start depends on the height of the whole
    // block, then places them one by one.
    void AddLabel(ImDrawList& list, const GUIDrawnLabel& label) {
        const GUIStyle& style = label.style;
        const float size = style.fontSize > 0 ? static_cast<float>(style.fontSize) : kDefaultFontSize;
        ImFont* font = FontFor(size);
        const Rect& box = label.position;
        const Color32 c(style.normal.textColor);
        const ImU32 color = IM_COL32(c.r, c.g, c.b, c.a);
        const int anchor = std::clamp(static_cast<int>(style.alignment), 0, 8);
        // The nine anchors run row by row: 5 gives column 2 and row 1, the right edge at middle
        // height.
        const int column = anchor % 3, row = anchor / 3;
        // ImGui takes a wrap width of 0 as no wrapping, so a box without width wraps at 1 instead.
        const float wrap = style.wordWrap ? std::max(box.width, 1.0f) : 0.0f;

        // Lines: the text's own, each aligned; or, word-wrapped, one block aligned as a whole.
        std::vector<std::pair<const char*, const char*>> lines;
        const char* begin = label.text.data();
        const char* end = begin + label.text.size();
        if (style.wordWrap) {
            lines.emplace_back(begin, end);
        } else {
            const char* start = begin;
            // The loop runs up to and including end so the last line is added too; testing p ==
            // end first avoids reading past the text. Empty lines are kept: "a\n\nb" gives three
            // lines.
            for (const char* p = begin; p <= end; ++p)
                if (p == end || *p == '\n') {
                    lines.emplace_back(start, p);
                    start = p + 1;
                }
        }
        float blockHeight = 0;
        std::vector<float> widths, heights;
        for (const auto& [b, e] : lines) {
            const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, wrap, b, e);
            widths.push_back(extent.x);
            // Unwrapped lines are exactly the font size high, so an empty one still takes its
            // space.
            heights.push_back(style.wordWrap ? extent.y : size);
            blockHeight += heights.back();
        }
        float y = box.y;
        // Two lines of size 13 in a box 40 high make a block of 26, which starts 7 below the top.
        if (row == 1) y += (box.height - blockHeight) * 0.5f;
        if (row == 2) y += box.height - blockHeight;
        y += style.contentOffset.y;

        const bool clip = style.clipping == TextClipping::Clip;
        if (clip) list.PushClipRect(ImVec2(box.x, box.y), ImVec2(box.x + box.width, box.y + box.height), true);
        for (size_t i = 0; i < lines.size(); ++i) {
            float x = box.x;
            if (column == 1) x += (box.width - widths[i]) * 0.5f;
            if (column == 2) x += box.width - widths[i];
            x += style.contentOffset.x;
            // Only the drawn position is rounded to whole pixels; y itself keeps its fraction, so
            // rounding does not add up over many lines.
            list.AddText(font, size, ImVec2(std::round(x), std::round(y)), color, lines[i].first, lines[i].second,
                         wrap);
            y += heights[i];
        }
        if (clip) list.PopClipRect();
    }

    std::unique_ptr<WindowSurface> m_window;
    std::unique_ptr<SoftSurface> m_soft;
    // Points into m_window or m_soft without owning it; null until the first BeginFrame.
    Surface* m_screen = nullptr;
    Surface* m_current = nullptr;
    std::map<uint64_t, TargetSurface> m_targets;
    std::vector<Op> m_ops;
    // The steps in use this frame. Entries of m_ops beyond it are leftovers kept for their
    // buffers.
    size_t m_opCount = 0;
    bool m_rasterized = false;
    /// Between BeginFrame and EndFrame.
    bool m_frameOpen = false;
    /// The steps of the frame on show in the window, and its size.
    std::vector<Op> m_shown;
    size_t m_shownCount = 0;
    int m_shownWidth = 0, m_shownHeight = 0;
    // False until a recorded frame has been drawn, and again after a frame that was read while
    // open, since part of such a frame may never have been recorded.
    bool m_shownValid = false;
    int m_framesSinceShown = 0;
    int m_frameWidth = 1, m_frameHeight = 1;

    ImGuiContext* m_imgui = nullptr;
    std::vector<ImFont*> m_fonts;
    std::shared_ptr<Texture> m_font;
    // Scratch lists refilled for each ImGui draw command and kept as members to save allocations.
    std::vector<float> m_labelXy, m_labelUv;
    std::vector<Color32> m_labelColors;
    std::vector<int> m_labelIndices;
};

} // namespace

std::unique_ptr<RenderBackend> MakeSdlBackend(RenderTarget target) {
    return std::make_unique<SdlBackend>(target);
}

} // namespace platform::detail

namespace platform {

// Counts frames whose contents were drawn, over all window backends of the process. Unchanged
// frames do not count, whether skipped or shown again, and neither do headless ones.
uint64_t WindowFramesDrawn() {
    return detail::g_framesDrawn;
}

} // namespace platform
