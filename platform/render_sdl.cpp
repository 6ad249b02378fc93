// The drawing backend. A window run draws through SDL's renderer with SDL_RenderGeometryRaw; a headless run (and
// every render texture) draws into a picture in memory with a small exact rasteriser of the same triangles. GUI
// labels are laid out by Dear ImGui and its draw lists take the same path. Images are read and written with
// SDL_image.

#include "platform/gui.h"
#include "platform/render.h"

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

// Draw hands Color32 arrays to SDL by reinterpret_cast, and the PNG and texture paths copy them as
// RGBA32 bytes, so red must be the first byte and alpha the fourth.
static_assert(sizeof(Color32) == sizeof(SDL_Color) && offsetof(SDL_Color, r) == 0 && offsetof(SDL_Color, a) == 3,
              "Color32 must have SDL_Color's layout");

namespace {

// --- image files ----------------------------------------------------------------------------------------------------

/// An SDL stream that appends to a byte vector.
struct VectorSink {
    // Borrowed: the vector must outlive the stream that writes to it.
    std::vector<uint8_t>* bytes;
    // Where the next write lands. A seek may put it past the end; the next write then fills the
    // gap with zeros through resize.
    size_t position = 0;
};

// Gets back the sink that OpenSink stored in the stream's user pointer; valid just for streams
// made there.
VectorSink& SinkOf(SDL_RWops* rw) {
    return *static_cast<VectorSink*>(rw->hidden.unknown.data1);
}

// Builds the stream from captureless lambdas, which convert to the plain function pointers SDL
// wants; their state travels in data1 instead. The sink is borrowed and must live until the stream
// is closed. Returns null when SDL cannot allocate the stream.
SDL_RWops* OpenSink(VectorSink& sink) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return nullptr;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &sink;
    rw->size = [](SDL_RWops* s) -> Sint64 { return static_cast<Sint64>(SinkOf(s).bytes->size()); };
    rw->seek = [](SDL_RWops* s, Sint64 offset, int whence) -> Sint64 {
        VectorSink& sink = SinkOf(s);
        Sint64 base = whence == RW_SEEK_CUR   ? static_cast<Sint64>(sink.position)
                      : whence == RW_SEEK_END ? static_cast<Sint64>(sink.bytes->size())
                                              : 0;
        const Sint64 target = base + offset;
        // A target before the start is refused and the position stays as it was.
        if (target < 0) return -1;
        sink.position = static_cast<size_t>(target);
        return target;
    };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->write = [](SDL_RWops* s, const void* data, size_t size, size_t count) -> size_t {
        VectorSink& sink = SinkOf(s);
        // Grows the vector just when the write ends past it, so a write after a seek back
        // overwrites in place. With 10 bytes held and position 8, writing 4 bytes resizes to 12
        // and replaces the last two.
        const size_t n = size * count;
        if (sink.bytes->size() < sink.position + n) sink.bytes->resize(sink.position + n);
        std::memcpy(sink.bytes->data() + sink.position, data, n);
        sink.position += n;
        // SDL counts objects here, not bytes.
        return count;
    };
    // Frees the stream's own struct; the sink and its bytes stay with the caller.
    rw->close = [](SDL_RWops* s) -> int {
        SDL_FreeRW(s);
        return 0;
    };
    return rw;
}

} // namespace

// Returns an empty vector when the size is not positive, the pixel count does not match it, or SDL
// fails.
std::vector<uint8_t> EncodePng(const Image& image) {
    std::vector<uint8_t> bytes;
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height))
        return bytes;
    // The surface wraps the image's pixels without copying them, with rows of width * 4 bytes. The
    // const_cast is there because SDL takes a non-const pointer; saving just reads. Freeing the
    // surface leaves the pixels alone, since SDL did not allocate them.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<Color32*>(image.pixels.data()), image.width, image.height, 32,
                                           image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return bytes;
    VectorSink sink{&bytes};
    SDL_RWops* rw = OpenSink(sink);
    // The last argument makes SDL_image close the stream, which runs the close lambda and frees
    // it, so it is not freed again here.
    const int result = rw ? IMG_SavePNG_RW(surface, rw, 1) : -1;
    SDL_FreeSurface(surface);
    // A failed save may have written part of a file; the caller gets nothing rather than a cut-off
    // PNG.
    if (result != 0) bytes.clear();
    return bytes;
}

// Reads the image formats SDL_image can load into top-down RGBA pixels. On failure it returns
// false and leaves out as it was, because out is written after the last step that can be refused.
bool DecodeImage(std::string_view bytes, Image& out) {
    if (bytes.empty() || bytes.size() > static_cast<size_t>(INT32_MAX)) return false;
    // SDL takes the length as an int, hence the size check above. The stream reads straight from
    // bytes, without a copy.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return false;
    SDL_Surface* loaded = IMG_Load_RW(rw, 1);
    if (!loaded) return false;
    // The file may hold a palette, grey or another channel order; after the conversion four bytes
    // per pixel match Color32 and can be copied as they are.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return false;
    out.width = rgba->w;
    out.height = rgba->h;
    out.pixels.resize(static_cast<size_t>(rgba->w) * static_cast<size_t>(rgba->h));
    SDL_LockSurface(rgba);
    // Copied row by row because a surface's pitch may be larger than width * 4, while out.pixels
    // has no padding between rows.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(out.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(rgba->w),
                    static_cast<const uint8_t*>(rgba->pixels) +
                        static_cast<size_t>(y) * static_cast<size_t>(rgba->pitch),
                    static_cast<size_t>(rgba->w) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return true;
}

namespace {

// --- surfaces -------------------------------------------------------------------------------------------------------

std::runtime_error SdlError(const std::string& what) {
    // SDL_GetError gives the latest message, so build this straight after the failing call, before
    // other SDL calls replace it.
    return std::runtime_error(what + ": " + SDL_GetError());
}

/// What draws go to: the screen or a render texture.
class Surface {
public:
    virtual ~Surface() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;
    // Writes the colour as it is, alpha included, with no blending.
    virtual void Clear(const PixelRect& rect, const Color32& color) = 0;
    virtual void SetClip(const PixelRect& rect) = 0;
    // The batch's arrays are borrowed for the length of the call.
    virtual void Draw(const DrawBatch& batch) = 0;
    virtual Image Read() = 0;
    /// Lets go of what it keeps for textures that are gone.
    virtual void Sweep() {}
};

// Cuts a rectangle to a width x height target. x = -5 with width 10 becomes x = 0 with width 5.
// Where nothing overlaps, the size becomes 0 instead of negative.
PixelRect Intersect(const PixelRect& a, int width, int height) {
    const int x0 = std::max(a.x, 0), y0 = std::max(a.y, 0);
    const int x1 = std::min(a.x + a.width, width), y1 = std::min(a.y + a.height, height);
    return {x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
}

/// A picture in memory with a rasteriser of its own: SDL's software renderer maps UVs onto texels through each
/// triangle's truncated UV box (a 2 x 2 texture shows a single texel), so headless pictures are drawn here, exactly:
/// pixel centres sample, edges shared by two triangles are drawn once (a top-left rule on a 1/16-pixel grid), the
/// texel under a UV is floor(u * width).
class SoftSurface final : public Surface {
public:
    SoftSurface(int w, int h, Color32 fill) { Resize(w, h, fill); }

    // Throws the old picture away: every pixel becomes fill and the clip covers the whole picture
    // again. Sizes below 1 become 1, so there is at least one pixel.
    void Resize(int w, int h, Color32 fill) {
        m_width = std::max(w, 1);
        m_height = std::max(h, 1);
        m_pixels.assign(static_cast<size_t>(m_width) * static_cast<size_t>(m_height), fill);
        m_clip = {0, 0, m_width, m_height};
    }

    int width() const override { return m_width; }
    int height() const override { return m_height; }

    // Limited by the picture's bounds; m_clip plays no part.
    void Clear(const PixelRect& rect, const Color32& color) override {
        const PixelRect r = Intersect(rect, m_width, m_height);
        for (int y = r.y; y < r.y + r.height; ++y)
            std::fill_n(m_pixels.begin() + static_cast<std::ptrdiff_t>(y) * m_width + r.x, r.width, color);
    }

    void SetClip(const PixelRect& rect) override { m_clip = Intersect(rect, m_width, m_height); }

    void Draw(const DrawBatch& batch) override {
        // batch.texture points to a shared_ptr, so both the pointer and what it holds may be null.
        const Texture* texture = batch.texture && *batch.texture ? batch.texture->get() : nullptr;
        // A texture without size, or a batch without UVs, falls back to plain vertex colours, so
        // Load and Sample have nothing missing to read.
        if (texture && (texture->width() <= 0 || texture->height() <= 0 || !batch.uv)) texture = nullptr;
        // Three indices make a triangle and a leftover is ignored: 7 indices draw two triangles.
        for (int t = 0; t + 2 < batch.indexCount; t += 3) {
            const int i0 = batch.indices[t], i1 = batch.indices[t + 1], i2 = batch.indices[t + 2];
            // An index outside the vertex arrays drops its triangle; the rest of the batch is
            // still drawn.
            if (i0 < 0 || i1 < 0 || i2 < 0 || i0 >= batch.vertexCount || i1 >= batch.vertexCount ||
                i2 >= batch.vertexCount)
                continue;
            Triangle(batch, texture, i0, i1, i2);
        }
    }

    Image Read() override { return Image{m_width, m_height, m_pixels}; }

    const std::vector<Color32>& pixels() const { return m_pixels; }

private:
    struct Vertex {
        int64_t x, y; // 1/16 pixel
        // Channels from 0 to 255, kept as floats so that they can be interpolated.
        float color[4];
        float u, v;
    };

    // Steps per pixel. It is even, so a pixel's centre falls exactly on the grid, at 8 sixteenths.
    static constexpr int kSub = 16;

    // Turns vertex i of the batch into grid units; the caller has already checked the index.
    Vertex Load(const DrawBatch& b, int i, bool textured) const {
        Vertex v;
        // The projection's guard band keeps coordinates near the target; this bound only stops overflow.
        const float limit = 1 << 20;
        // 10.3 becomes 164.8 and rounds to 165. With the bound, a coordinate is at most 2^24
        // units, so the products in Edge stay around 2^50 and fit an int64_t.
        v.x = static_cast<int64_t>(std::llround(std::clamp(b.xy[2 * i], -limit, limit) * kSub));
        v.y = static_cast<int64_t>(std::llround(std::clamp(b.xy[2 * i + 1], -limit, limit) * kSub));
        const Color32& c = b.colors[i];
        v.color[0] = c.r;
        v.color[1] = c.g;
        v.color[2] = c.b;
        v.color[3] = c.a;
        // b.uv may be null for an untextured batch, so it is read just when textured is set.
        v.u = textured ? b.uv[2 * i] : 0;
        v.v = textured ? b.uv[2 * i + 1] : 0;
        return v;
    }

    // Twice the signed area of the triangle a, b, (px, py), in grid units: zero on the line, and
    // its sign tells the side. For a = (0, 0), b = (16, 0) and the point (8, 8) it is 128; y runs
    // down, so points below an edge running right are positive.
    static int64_t Edge(const Vertex& a, const Vertex& b, int64_t px, int64_t py) {
        return (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x);
    }

    /// Whether pixels exactly on the edge a -> b belong to this triangle; of two triangles sharing an edge (running
    /// opposite ways once both are turned the same way round) exactly one takes them.
    static bool OwnsEdge(const Vertex& a, const Vertex& b) {
        // True for edges running down, and for flat ones running left. Reversing an edge flips the
        // answer, which gives a shared edge one owner. Triangle puts the inside on the positive
        // side, so the owned edges are the right and bottom ones.
        const int64_t dy = b.y - a.y, dx = b.x - a.x;
        return dy > 0 || (dy == 0 && dx < 0);
    }

    /// x / 255 rounded, for x in 0..65535.
    static uint32_t Div255(uint32_t x) {
        // Avoids a division: 5000 / 255 is 19.6; 5000 + 128 = 5128, plus 5128 >> 8 = 20 makes
        // 5148, and 5148 >> 8 = 20.
        x += 128;
        return (x + (x >> 8)) >> 8;
    }

    /// The texel under (u, v) (v running down the image), or the four around it blended.
    static Color32 Sample(const Texture& texture, float u, float v) {
        // The texture must have a positive size, which Draw has checked. UVs outside the image
        // take the nearest edge texel in both filter modes, as the indices are clamped and
        // wrapMode is not looked at.
        const int w = texture.width(), h = texture.height();
        const Color32* texels = texture.topDownPixels().data();
        if (texture.filterMode == FilterMode::Point) {
            // UVs are >= 0 but for rounding, and truncation of a small negative value gives 0.
            const int x = std::min(static_cast<int>(u * static_cast<float>(w)), w - 1);
            // The cap matters at v = 1: with h = 4 the product is 4, one past the last row, and
            // becomes 3.
            const int y = std::min(static_cast<int>(v * static_cast<float>(h)), h - 1);
            return texels[static_cast<size_t>(std::max(y, 0)) * static_cast<size_t>(w) +
                          static_cast<size_t>(std::max(x, 0))];
        }
        // Texel centres sit at half units; weights in 1/256.
        const float fx = u * static_cast<float>(w) - 0.5f, fy = v * static_cast<float>(h) - 0.5f;
        // A cast drops the fraction towards zero, which would turn -0.5 into 0; adding 1 first and
        // taking it off afterwards gives -1. With w = 4 and u = 0, fx is -0.5, bx is -1 and ax is
        // 128.
        const int bx = static_cast<int>(fx + 1.0f) - 1, by = static_cast<int>(fy + 1.0f) - 1; // floor for fx > -1
        const uint32_t ax = static_cast<uint32_t>(std::clamp((fx - static_cast<float>(bx)) * 256.0f, 0.0f, 256.0f));
        const uint32_t ay = static_cast<uint32_t>(std::clamp((fy - static_cast<float>(by)) * 256.0f, 0.0f, 256.0f));
        // Beside the border the missing neighbour is the edge texel itself: bx = -1 gives x0 = x1
        // = 0, so the blend returns that texel's colour unchanged in this direction.
        const int x0 = std::clamp(bx, 0, w - 1), x1 = std::clamp(bx + 1, 0, w - 1);
        const int y0 = std::clamp(by, 0, h - 1), y1 = std::clamp(by + 1, 0, h - 1);
        const Color32* row0 = texels + static_cast<size_t>(y0) * static_cast<size_t>(w);
        const Color32* row1 = texels + static_cast<size_t>(y1) * static_cast<size_t>(w);
        const Color32 c00 = row0[x0], c10 = row0[x1], c01 = row1[x0], c11 = row1[x1];
        // The weights add up to 256 across and 256 down, 65536 in total. Adding 32768 rounds
        // before the shift, and the largest sum, 255 * 65536 + 32768, fits in 32 bits.
        auto mix = [&](uint32_t p00, uint32_t p10, uint32_t p01, uint32_t p11) {
            const uint32_t top = p00 * (256 - ax) + p10 * ax, bottom = p01 * (256 - ax) + p11 * ax;
            return static_cast<uint8_t>((top * (256 - ay) + bottom * ay + 32768) >> 16);
        };
        return {mix(c00.r, c10.r, c01.r, c11.r), mix(c00.g, c10.g, c01.g, c11.g), mix(c00.b, c10.b, c01.b, c11.b),
                mix(c00.a, c10.a, c01.a, c11.a)};
    }

    // Combines one source pixel with the picture's pixel in place; the source colour is not
    // premultiplied by its alpha.
    static void Blend(Color32& dst, Color32 src, BlendMode mode) {
        switch (mode) {
        case BlendMode::Opaque:
            dst = src;
            break;
        // Adds the source scaled by its alpha and stops at 255; the picture's alpha is left alone.
        // 100 at alpha 128 adds 50, so 200 becomes 250; at alpha 255 it would reach 300 and is
        // held at 255.
        case BlendMode::Additive: {
            const uint32_t a = src.a;
            dst.r = static_cast<uint8_t>(std::min<uint32_t>(255, dst.r + Div255(src.r * a)));
            dst.g = static_cast<uint8_t>(std::min<uint32_t>(255, dst.g + Div255(src.g * a)));
            dst.b = static_cast<uint8_t>(std::min<uint32_t>(255, dst.b + Div255(src.b * a)));
            break;
        }
        default: {
            // The two weights add up to 255, so the sums stay within the range Div255 takes.
            // Source 200 at alpha 128 over 100 gives (25600 + 12700) / 255, rounded to 150. Alpha
            // 255 copies and alpha 0 changes nothing, which saves the arithmetic.
            const uint32_t a = src.a, keep = 255 - a;
            if (a == 255) {
                dst = src;
            } else if (a != 0) {
                dst.r = static_cast<uint8_t>(Div255(src.r * a + dst.r * keep));
                dst.g = static_cast<uint8_t>(Div255(src.g * a + dst.g * keep));
                dst.b = static_cast<uint8_t>(Div255(src.b * a + dst.b * keep));
                dst.a = static_cast<uint8_t>(a + Div255(dst.a * keep));
            }
            break;
        }
        }
    }

    /// Narrows [first, last] to the steps k where value + k * step >= 0; false when none is left.
    static bool Span(int64_t value, int64_t step, int64_t& first, int64_t& last) {
        // An edge function that does not change along the row keeps or rejects the row as a whole.
        if (step == 0) return value >= 0 && first <= last;
        // For value -100 and step 16, (100 + 15) / 16 = 7: step 6 gives -4 and step 7 gives 12,
        // the first one inside.
        if (step > 0) {
            // value + k * step >= 0  <=>  k >= ceil(-value / step)
            if (value < 0) first = std::max(first, (-value + step - 1) / step);
        } else {
            // k <= floor(value / -step)
            if (value < 0) return false;
            // Value is not negative here, so the integer division is a floor: 100 with step -16
            // gives 6, where the function is still 4; step 7 would give -12.
            last = std::min(last, value / -step);
        }
        return first <= last;
    }

    // Fills one triangle: puts its corners in one turning order, finds the box of pixels to visit,
    // then for each row solves for the covered span and shades it. Edge functions are stepped by
    // addition instead of being worked out anew per pixel, and being integers they do not drift.
    void Triangle(const DrawBatch& batch, const Texture* texture, int i0, int i1, int i2) {
        const bool textured = texture != nullptr;
        Vertex v0 = Load(batch, i0, textured), v1 = Load(batch, i1, textured), v2 = Load(batch, i2, textured);
        // Twice the triangle's area in grid units. Zero means the corners lie on a line or
        // coincide after rounding, so there is nothing to fill, and invArea below may divide by
        // it.
        int64_t area = Edge(v0, v1, v2.x, v2.y);
        if (area == 0) return;
        // Swapping two corners turns the triangle round, so the inside is positive for both
        // windings and nothing is culled. Whole vertices are swapped, so colours and UVs move with
        // their corners.
        if (area < 0) {
            std::swap(v1, v2);
            area = -area;
        }
        const int64_t minX = std::min({v0.x, v1.x, v2.x}), maxX = std::max({v0.x, v1.x, v2.x});
        const int64_t minY = std::min({v0.y, v1.y, v2.y}), maxY = std::max({v0.y, v1.y, v2.y});
        // The box is widened by a pixel on both sides because the division truncates towards zero,
        // which is not a floor for negative coordinates; the spans below drop the surplus. Cutting
        // to m_clip, which is kept inside the picture, is what keeps the writes within m_pixels.
        const int x0 = static_cast<int>(std::max<int64_t>(m_clip.x, minX / kSub - 1));
        const int x1 = static_cast<int>(std::min<int64_t>(m_clip.x + m_clip.width - 1, maxX / kSub + 1));
        const int y0 = static_cast<int>(std::max<int64_t>(m_clip.y, minY / kSub - 1));
        const int y1 = static_cast<int>(std::min<int64_t>(m_clip.y + m_clip.height - 1, maxY / kSub + 1));
        // An empty clip ends here too, since its far side lies before its near side.
        if (x0 > x1 || y0 > y1) return;

        // Edge functions at the first pixel centre and their steps; w0 weighs v0 (edge v1 -> v2), and so on. A
        // bias of -1 leaves out the pixels exactly on an edge the triangle does not own.
        const int64_t px0 = static_cast<int64_t>(x0) * kSub + kSub / 2;
        const int64_t py0 = static_cast<int64_t>(y0) * kSub + kSub / 2;
        // The values are integers, so after subtracting 1 a test for >= 0 means strictly inside,
        // while owned edges also accept 0.
        const int64_t bias0 = OwnsEdge(v1, v2) ? 0 : -1, bias1 = OwnsEdge(v2, v0) ? 0 : -1,
                      bias2 = OwnsEdge(v0, v1) ? 0 : -1;
        int64_t row0 = Edge(v1, v2, px0, py0) + bias0, row1 = Edge(v2, v0, px0, py0) + bias1,
                row2 = Edge(v0, v1, px0, py0) + bias2;
        // Edge falls by (b.y - a.y) per grid unit to the right and grows by (b.x - a.x) per unit
        // down; a whole pixel is kSub units. For an edge from (0, 0) to (160, 0) that gives 0
        // across and 2560 down.
        const int64_t stepX0 = -(v2.y - v1.y) * kSub, stepY0 = (v2.x - v1.x) * kSub;
        const int64_t stepX1 = -(v0.y - v2.y) * kSub, stepY1 = (v0.x - v2.x) * kSub;
        const int64_t stepX2 = -(v1.y - v0.y) * kSub, stepY2 = (v1.x - v0.x) * kSub;

        // With the same colour at the three corners there is nothing to interpolate, and flat
        // serves every pixel.
        const bool uniform =
            std::equal(v0.color, v0.color + 4, v1.color) && std::equal(v0.color, v0.color + 4, v2.color);
        const Color32 flat{static_cast<uint8_t>(v0.color[0]), static_cast<uint8_t>(v0.color[1]),
                           static_cast<uint8_t>(v0.color[2]), static_cast<uint8_t>(v0.color[3])};
        // Multiplying a texel by opaque white returns the texel, so that step can be skipped.
        const bool white = uniform && flat == Color32(255, 255, 255, 255);
        const float invArea = static_cast<float>(1.0 / static_cast<double>(area));
        // UVs are interpolated linearly in screen space, as v0's value plus the weighted
        // differences to v1 and v2.
        const float du1 = v1.u - v0.u, du2 = v2.u - v0.u, dv1 = v1.v - v0.v, dv2 = v2.v - v0.v;
        // The row values advance in the loop header, so the continue for an empty row still moves
        // them on to the next one.
        for (int y = y0; y <= y1; ++y, row0 += stepY0, row1 += stepY1, row2 += stepY2) {
            // The row's span: where every edge function is >= 0.
            int64_t first = 0, last = x1 - x0;
            if (!Span(row0, stepX0, first, last) || !Span(row1, stepX1, first, last) ||
                !Span(row2, stepX2, first, last))
                continue;
            // Jumps from the box's left side straight to the first covered pixel.
            int64_t w0 = row0 + stepX0 * first, w1 = row1 + stepX1 * first, w2 = row2 + stepX2 * first;
            Color32* line = m_pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(m_width);
            for (int x = x0 + static_cast<int>(first); x <= x0 + last; ++x, w0 += stepX0, w1 += stepX1, w2 += stepX2) {
                // The OR has its sign bit set as soon as one of the three does, so one test covers
                // all edges.
                if ((w0 | w1 | w2) < 0) continue;
                // Weights of v1 and v2 (the biases shift them by at most 1/area).
                const float l1 = static_cast<float>(w1 - bias1) * invArea;
                // The bias is taken off again so that the weight comes from the true edge
                // function.
                const float l2 = static_cast<float>(w2 - bias2) * invArea;
                Color32 c = flat;
                if (!uniform) {
                    // Derived from the other two, so the three weights add up to 1.
                    const float l0 = 1.0f - l1 - l2;
                    auto channel = [&](int k) {
                        const float value = v0.color[k] * l0 + v1.color[k] * l1 + v2.color[k] * l2;
                        // Adds 0.5 to round, and clamps because rounding errors in the weights can
                        // push a value slightly out of range, where the cast would give a wrong
                        // channel.
                        return static_cast<uint8_t>(std::clamp(value + 0.5f, 0.0f, 255.0f));
                    };
                    c = {channel(0), channel(1), channel(2), channel(3)};
                }
                if (textured) {
                    const Color32 t = Sample(*texture, v0.u + du1 * l1 + du2 * l2, v0.v + dv1 * l1 + dv2 * l2);
                    if (white) {
                        c = t;
                    } else {
                        // Tints the texel with the vertex colour, channel by channel and alpha
                        // too; 255 leaves a channel as it is.
                        c = {static_cast<uint8_t>(Div255(c.r * uint32_t(t.r))),
                             static_cast<uint8_t>(Div255(c.g * uint32_t(t.g))),
                             static_cast<uint8_t>(Div255(c.b * uint32_t(t.b))),
                             static_cast<uint8_t>(Div255(c.a * uint32_t(t.a)))};
                    }
                }
                Blend(line[x], c, batch.blend);
            }
        }
    }

    int m_width = 1, m_height = 1;
    std::vector<Color32> m_pixels;
    // Kept already cut to the picture by Resize and SetClip; Triangle relies on that and does not
    // check the bounds again.
    PixelRect m_clip;
};

// Alpha is covered by the default, as it is in SoftSurface's Blend.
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
    // Asks first for a renderer that can draw into textures, which the off-screen frame needs, and
    // then for whichever one SDL offers. Throws when neither can be made.
    explicit WindowSurface(SDL_Window* window) {
        m_renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_TARGETTEXTURE);
        if (!m_renderer) m_renderer = SDL_CreateRenderer(window, -1, 0);
        if (!m_renderer) throw SdlError("cannot make a renderer for the window");
    }

    // The textures go before the renderer, because SDL destroys a renderer's remaining textures
    // along with it and their pointers would then be stale.
    ~WindowSurface() override {
        for (auto& [id, up] : m_textures)
            SDL_DestroyTexture(up.texture);
        if (m_frame) SDL_DestroyTexture(m_frame);
        SDL_DestroyRenderer(m_renderer);
    }

    // Starts a frame of w x h on an opaque black picture. The frame texture is kept from frame to
    // frame and made anew when the size changes.
    void Begin(int w, int h) {
        if (!m_frame || m_width != w || m_height != h) {
            if (m_frame) SDL_DestroyTexture(m_frame);
            m_frame = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, w, h);
            if (!m_frame) throw SdlError("cannot make the window's frame");
            m_width = w;
            m_height = h;
        }
        // Present leaves the window as the target and the last draw leaves its clip, so both are
        // set again before drawing starts.
        SDL_SetRenderTarget(m_renderer, m_frame);
        SDL_RenderSetClipRect(m_renderer, nullptr);
        SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
        SDL_RenderClear(m_renderer);
    }

    // Copies the frame over the whole window, stretching it if their sizes differ. The window
    // stays the render target afterwards, so Begin has to run before the next frame's draws.
    void Present() {
        SDL_SetRenderTarget(m_renderer, nullptr);
        SDL_RenderSetClipRect(m_renderer, nullptr);
        SDL_RenderCopy(m_renderer, m_frame, nullptr, nullptr);
        SDL_RenderPresent(m_renderer);
    }

    int width() const override { return m_width; }
    int height() const override { return m_height; }

    void Clear(const PixelRect& rect, const Color32& color) override {
        // Without this the fill would use the blend mode left by the last untextured draw.
        SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(m_renderer, color.r, color.g, color.b, color.a);
        SDL_Rect box{rect.x, rect.y, rect.width, rect.height};
        SDL_RenderFillRect(m_renderer, &box);
    }

    void SetClip(const PixelRect& rect) override {
        SDL_Rect box{rect.x, rect.y, rect.width, rect.height};
        SDL_RenderSetClipRect(m_renderer, &box);
    }

    void Draw(const DrawBatch& batch) override {
        // SDL takes the blend mode from the texture when there is one and from the renderer's draw
        // state when there is none, hence the two ways of setting it.
        SDL_Texture* texture = nullptr;
        if (batch.texture && *batch.texture && (*batch.texture)->width() > 0 && (*batch.texture)->height() > 0) {
            texture = Upload(*batch.texture);
            SDL_SetTextureBlendMode(texture, ToSdl(batch.blend));
        } else {
            SDL_SetRenderDrawBlendMode(m_renderer, ToSdl(batch.blend));
        }
        // The strides are the bytes from one vertex to the next: positions and UVs are packed
        // pairs of floats and colours are four bytes. The last argument is the size of an index.
        SDL_RenderGeometryRaw(m_renderer, texture, batch.xy, 2 * sizeof(float),
                              reinterpret_cast<const SDL_Color*>(batch.colors), sizeof(Color32),
                              texture ? batch.uv : nullptr, 2 * sizeof(float), batch.vertexCount, batch.indices,
                              batch.indexCount, sizeof(int));
    }

    Image Read() override {
        Image image{m_width, m_height, {}};
        // Opaque black is what the caller gets if no frame has begun.
        image.pixels.assign(static_cast<size_t>(m_width) * static_cast<size_t>(m_height), Color32(0, 0, 0, 255));
        if (!m_frame) return image;
        // SDL reads from the current target, so the frame is made the target for the read and the
        // earlier one is put back.
        SDL_Texture* previous = SDL_GetRenderTarget(m_renderer);
        SDL_SetRenderTarget(m_renderer, m_frame);
        SDL_RenderSetClipRect(m_renderer, nullptr);
        SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, image.pixels.data(), m_width * 4);
        SDL_SetRenderTarget(m_renderer, previous);
        return image;
    }

    void Sweep() override {
        // Erasing returns the following entry, so the iterator moves on by itself just when
        // nothing is erased.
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
        // Weak, so the cache does not keep a texture alive; once it has expired, Sweep destroys
        // the SDL copy.
        std::weak_ptr<Texture> owner;
        SDL_Texture* texture = nullptr;
        // The pixelsVersion that was last uploaded.
        uint64_t version = 0;
        int width = 0, height = 0;
    };

    /// The SDL texture of a texture, uploaded again when its pixels changed.
    SDL_Texture* Upload(const std::shared_ptr<Texture>& texture) {
        // Makes an empty entry the first time an id is seen; the steps below fill it.
        Uploaded& up = m_textures[texture->id()];
        // An SDL texture cannot change its size, so a resized one is dropped and made again.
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
            up.version = 0;
        }
        // Pixels are sent when their version has moved on, so drawing an unchanged texture
        // repeatedly costs no upload.
        if (up.version != texture->pixelsVersion()) {
            SDL_UpdateTexture(up.texture, nullptr, texture->topDownPixels().data(), texture->width() * 4);
            up.version = texture->pixelsVersion();
        }
        // Set on each call, apart from the version check, so a changed filterMode takes effect
        // without a new upload.
        SDL_SetTextureScaleMode(up.texture,
                                texture->filterMode == FilterMode::Point ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
        // Still owned by m_textures; callers must not destroy it.
        return up.texture;
    }

    SDL_Renderer* m_renderer = nullptr;
    SDL_Texture* m_frame = nullptr;
    int m_width = 0, m_height = 0;
    std::map<uint64_t, Uploaded> m_textures;
};

// --- the backend ----------------------------------------------------------------------------------------------------

/// The pixel sizes the label face is rasterised at; a label takes the nearest and scales it.
constexpr float kFontSizes[] = {13, 26, 39, 52, 78};
// Used for labels whose style gives no positive font size.
constexpr float kDefaultFontSize = 13;

// Sends the drawing calls to the current surface. With a window the screen is a WindowSurface
// drawn at once; without one it is a SoftSurface whose steps are recorded and replayed on the
// first ReadPixels. Render textures are SoftSurfaces in both cases. BeginFrame must come first, as
// it sets the screen the other calls use.
class SdlBackend final : public RenderBackend {
public:
    explicit SdlBackend(RenderTarget target) {
        if (target.window) m_window = std::make_unique<WindowSurface>(target.window);
    }

    // The fonts in m_fonts belong to the context's atlas and go with it.
    ~SdlBackend() override {
        if (m_imgui) ImGui::DestroyContext(m_imgui);
    }

    void BeginFrame(int width, int height) override {
        width = std::max(width, 1);
        height = std::max(height, 1);
        if (m_window) {
            m_window->Begin(width, height);
            m_window->Sweep();
            m_screen = m_window.get();
        } else {
            // The picture is sized when it is first drawn.
            if (!m_soft) m_soft = std::make_unique<SoftSurface>(1, 1, Color32(0, 0, 0, 255));
            m_screen = m_soft.get();
            m_frameWidth = width;
            m_frameHeight = height;
            // Forgets the last frame's steps but keeps their slots, so their vectors' memory is
            // used again.
            m_opCount = 0;
            m_rasterized = false;
        }
        // Drops the surfaces of render textures that no longer exist. m_current might point at one
        // of them, so it is set back to the screen right after.
        std::erase_if(m_targets, [](const auto& entry) { return entry.second.owner.expired(); });
        m_current = m_screen;
    }

    // Null means the screen. A render texture gets its surface on first use and keeps the picture
    // for later calls.
    void SetTarget(const std::shared_ptr<RenderTexture>& target) override {
        if (!target) {
            m_current = m_screen;
            return;
        }
        TargetSurface& slot = m_targets[target->id()];
        if (!slot.surface) slot.surface = std::make_unique<SoftSurface>(target->width(), target->height(), Color32());
        // A changed size restarts the surface with Color32() pixels and a full clip; otherwise the
        // earlier picture and clip stay.
        if (slot.surface->width() != target->width() || slot.surface->height() != target->height())
            slot.surface->Resize(target->width(), target->height(), Color32());
        slot.owner = target;
        // Points into m_targets; map nodes do not move when others are added, so it holds until
        // the entry is erased.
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

    // Lays the labels out in a small ImGui frame, then turns the resulting draw commands into
    // ordinary batches. Returns how many labels had text, or 0 before the first BeginFrame.
    int DrawLabels(const std::vector<GUIDrawnLabel>& labels) override {
        if (labels.empty() || !m_screen) return 0;
        // Labels belong on the screen, so a render texture set earlier is left, and the screen
        // stays current afterwards.
        m_current = m_screen;
        // ImGui's current context is global; the one in use is put back at the end, so other ImGui
        // users in the program are not disturbed.
        ImGuiContext* previous = ImGui::GetCurrentContext();
        EnsureImGui();
        ImGui::SetCurrentContext(m_imgui);
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(static_cast<float>(ScreenWidth()), static_cast<float>(ScreenHeight()));
        // ImGui requires a positive time step; the labels do not depend on it.
        io.DeltaTime = 1.0f / 60.0f;
        ImGui::NewFrame();
        // The foreground list takes text without an ImGui window having to be opened.
        ImDrawList* list = ImGui::GetForegroundDrawList();
        int drawn = 0;
        for (const GUIDrawnLabel& label : labels) {
            if (label.text.empty()) continue;
            AddLabel(*list, label);
            ++drawn;
        }
        ImGui::Render();
        const ImDrawData* data = ImGui::GetDrawData();
        // One atlas serves all commands. The batch needs the address of a shared_ptr, and this
        // copy lasts through the loop.
        std::shared_ptr<Texture> font = m_font;
        for (int n = 0; n < data->CmdListsCount; ++n) {
            const ImDrawList* cmds = data->CmdLists[n];
            for (const ImDrawCmd& cmd : cmds->CmdBuffer) {
                if (cmd.UserCallback || cmd.ElemCount == 0) continue;
                // Rounded outwards so that no partly covered pixel is lost: a clip from 10.4 to
                // 20.2 becomes 10 to 21, 11 pixels wide.
                const int x0 = static_cast<int>(std::floor(cmd.ClipRect.x));
                const int y0 = static_cast<int>(std::floor(cmd.ClipRect.y));
                const int x1 = static_cast<int>(std::ceil(cmd.ClipRect.z));
                const int y1 = static_cast<int>(std::ceil(cmd.ClipRect.w));
                if (x1 <= x0 || y1 <= y0) continue;
                m_labelXy.clear();
                m_labelColors.clear();
                m_labelUv.clear();
                m_labelIndices.clear();
                // Indices in a command count from its VtxOffset, so the copy starts there and they
                // need no shifting. It runs to the end of the buffer, which may include vertices
                // of later commands.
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
                // The batch points into the label buffers, which the next command overwrites; that
                // works because Draw has either drawn or copied them by the time it returns.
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
        // Opens the clip again, or later draws would be cut to the last label's box.
        SetClip({0, 0, ScreenWidth(), ScreenHeight()});
        ImGui::SetCurrentContext(previous);
        return drawn;
    }

    void EndFrame() override {
        // A headless frame has nothing to show; its steps wait for ReadPixels.
        if (m_window && m_screen) m_window->Present();
    }

    Image ReadPixels() override {
        if (!m_screen) return Image{};
        // Draws the recorded steps first. From then until the next BeginFrame, Recording is false
        // and further calls go straight into the picture.
        if (!m_window) Rasterize();
        return m_screen->Read();
    }

private:
    /// A step of a headless frame, kept until somebody reads the picture: most headless frames are never looked at,
    /// so they are built (projected, clipped, sorted, batched) but drawn only when read.
    struct Op {
        // Tells which fields count: Clear uses rect and color, Clip uses rect, and Draw uses the
        // rest. Slots are reused, so the other fields may hold old values.
        enum class Kind { Clear, Clip, Draw } kind = Kind::Clear;
        PixelRect rect;
        Color32 color;
        std::shared_ptr<Texture> texture;
        BlendMode blend = BlendMode::Alpha;
        std::vector<float> xy, uv;
        std::vector<Color32> colors;
        std::vector<int> indices;

        void Set(const PixelRect& r, const Color32& c) {
            rect = r;
            color = c;
            // A slot that held a draw before lets go of its texture here.
            texture.reset();
        }
        // Copies the arrays, since the caller's are good just for the call, and shares the texture
        // so that it lives until the step is replayed. Assigning into the old vectors reuses their
        // memory.
        void Set(const DrawBatch& b) {
            texture = b.texture ? *b.texture : nullptr;
            blend = b.blend;
            xy.assign(b.xy, b.xy + 2 * b.vertexCount);
            colors.assign(b.colors, b.colors + b.vertexCount);
            // An empty uv stands for a batch without UVs; Rasterize turns it back into null.
            if (b.uv)
                uv.assign(b.uv, b.uv + 2 * b.vertexCount);
            else
                uv.clear();
            indices.assign(b.indices, b.indices + b.indexCount);
        }
    };

    // True while steps should be kept: headless, picture not yet drawn, and the screen as target.
    // The last test matters before the first BeginFrame, when both pointers are null and would
    // compare equal.
    bool Recording() const { return !m_window && !m_rasterized && m_current == m_screen && m_screen; }
    int ScreenWidth() const { return m_window ? m_window->width() : m_frameWidth; }
    // Taken from the frame, not from m_soft, which keeps its old size until Rasterize.
    int ScreenHeight() const { return m_window ? m_window->height() : m_frameHeight; }

    // Hands out the next slot, growing m_ops when the frame has more steps than earlier ones. The
    // reference holds until the next Record, which may move the vector's elements.
    Op& Record(Op::Kind kind) {
        if (m_opCount == m_ops.size()) m_ops.emplace_back();
        Op& op = m_ops[m_opCount++];
        op.kind = kind;
        return op;
    }

    /// Draws the kept steps of the frame into the picture, once.
    void Rasterize() {
        if (m_rasterized || !m_soft) return;
        // Gives the picture this frame's size, opaque black and a full clip, so the replay does
        // not depend on what an earlier frame left behind.
        m_soft->Resize(m_frameWidth, m_frameHeight, Color32(0, 0, 0, 255));
        for (size_t i = 0; i < m_opCount; ++i) {
            const Op& op = m_ops[i];
            switch (op.kind) {
            case Op::Kind::Clear:
                m_soft->Clear(op.rect, op.color);
                break;
            case Op::Kind::Clip:
                m_soft->SetClip(op.rect);
                break;
            case Op::Kind::Draw: {
                DrawBatch batch;
                // Draw wants a pointer to a shared_ptr; the one in the step stays put during the
                // replay.
                batch.texture = op.texture ? &op.texture : nullptr;
                batch.blend = op.blend;
                batch.xy = op.xy.data();
                batch.colors = op.colors.data();
                batch.uv = op.uv.empty() ? nullptr : op.uv.data();
                batch.vertexCount = static_cast<int>(op.colors.size());
                batch.indices = op.indices.data();
                batch.indexCount = static_cast<int>(op.indices.size());
                m_soft->Draw(batch);
                break;
            }
            }
        }
        m_rasterized = true;
    }

    struct TargetSurface {
        // Weak, so that the backend does not keep the render texture alive; BeginFrame erases the
        // entry after it has gone.
        std::weak_ptr<RenderTexture> owner;
        std::unique_ptr<SoftSurface> surface;
    };

    // Makes the ImGui context, the fonts and their atlas texture when the first labels are drawn;
    // later calls return at once. Leaves the caller's context current.
    void EnsureImGui() {
        if (m_imgui) return;
        ImGuiContext* previous = ImGui::GetCurrentContext();
        m_imgui = ImGui::CreateContext();
        ImGui::SetCurrentContext(m_imgui);
        ImGuiIO& io = ImGui::GetIO();
        // Stops ImGui from reading or writing its settings and log files.
        io.IniFilename = nullptr;
        io.LogFilename = nullptr;
        // Fonts are added in rising size, the order FontFor's tie rule depends on.
        for (float size : kFontSizes) {
            ImFontConfig config;
            config.SizePixels = size;
            m_fonts.push_back(io.Fonts->AddFontDefault(&config));
        }
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        // Builds the atlas and lends its pixels, which remain ImGui's; they are copied below.
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
        // The face's atlas as a texture like any other: rows go bottom first into SetPixels32.
        auto font = std::make_shared<Texture2D>(w, h);
        std::vector<Color32> bottomUp(static_cast<size_t>(w) * static_cast<size_t>(h));
        // ImGui's first row is the top one, so it goes to the last row of bottomUp: with h = 64,
        // row 0 lands in row 63.
        for (int y = 0; y < h; ++y)
            std::memcpy(bottomUp.data() + static_cast<size_t>(h - 1 - y) * static_cast<size_t>(w),
                        pixels + static_cast<size_t>(y) * static_cast<size_t>(w) * 4, static_cast<size_t>(w) * 4);
        font->SetPixels32(bottomUp);
        font->filterMode = FilterMode::Point;
        font->wrapMode = TextureWrapMode::Clamp;
        font->Apply();
        m_font = std::move(font);
        // A plain non-zero number: DrawLabels uses m_font for each command and does not look at
        // the ID.
        io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(1)));
        ImGui::SetCurrentContext(previous);
    }

    // Picks the nearest size, and the smaller one on a tie because the test is strict. 20 takes 26
    // (6 away against 7), and 65 takes 52, which is as near as 78. Needs m_fonts filled by
    // EnsureImGui.
    ImFont* FontFor(float size) const {
        ImFont* best = m_fonts.front();
        for (ImFont* f : m_fonts)
            if (std::abs(f->FontSize - size) < std::abs(best->FontSize - size)) best = f;
        return best;
    }

    // Adds one label's text to the list, placed in its box by alignment, wrapping and offset. Must
    // run between NewFrame and Render with the backend's context current.
    void AddLabel(ImDrawList& list, const GUIDrawnLabel& label) {
        const GUIStyle& style = label.style;
        const float size = style.fontSize > 0 ? static_cast<float>(style.fontSize) : kDefaultFontSize;
        ImFont* font = FontFor(size);
        const Rect& box = label.position;
        const Color32 c(style.normal.textColor);
        const ImU32 color = IM_COL32(c.r, c.g, c.b, c.a);
        // The nine alignments form a grid of three columns and three rows: 5 gives column 2 and
        // row 1, right-aligned at middle height. The clamp keeps a value from outside the enum
        // within the grid.
        const int anchor = std::clamp(static_cast<int>(style.alignment), 0, 8);
        const int column = anchor % 3, row = anchor / 3;
        // ImGui reads 0 as no wrapping, so a box without width uses 1 to keep wrapping on.
        const float wrap = style.wordWrap ? std::max(box.width, 1.0f) : 0.0f;

        // Lines: the text's own, each aligned; or, word-wrapped, one block aligned as a whole.
        std::vector<std::pair<const char*, const char*>> lines;
        // The lines are pointers into the label's text, not copies, so it must stay unchanged
        // until they have been added.
        const char* begin = label.text.data();
        const char* end = begin + label.text.size();
        if (style.wordWrap) {
            lines.emplace_back(begin, end);
        } else {
            const char* start = begin;
            // Runs one step past the last character so that the final line is closed without a
            // newline. Empty lines are kept: "a\n" gives "a" and an empty line, which still takes
            // up height.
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
            // A plain line advances by the font size; a wrapped block counts the height ImGui
            // measured over its rows.
            heights.push_back(style.wordWrap ? extent.y : size);
            blockHeight += heights.back();
        }
        float y = box.y;
        // Three lines of 13 are 39 high, so in a box of 100 they start 30.5 below its top. Text
        // taller than the box gives a negative shift and sticks out evenly above and below.
        if (row == 1) y += (box.height - blockHeight) * 0.5f;
        if (row == 2) y += box.height - blockHeight;
        y += style.contentOffset.y;

        const bool clip = style.clipping == TextClipping::Clip;
        // The last argument intersects the box with the clip already in force. The matching
        // PopClipRect below depends on the same flag.
        if (clip) list.PushClipRect(ImVec2(box.x, box.y), ImVec2(box.x + box.width, box.y + box.height), true);
        for (size_t i = 0; i < lines.size(); ++i) {
            float x = box.x;
            if (column == 1) x += (box.width - widths[i]) * 0.5f;
            if (column == 2) x += box.width - widths[i];
            x += style.contentOffset.x;
            // Rounded to whole pixels here, after all the offsets, so halves from centring do not
            // put the text between pixels.
            list.AddText(font, size, ImVec2(std::round(x), std::round(y)), color, lines[i].first, lines[i].second,
                         wrap);
            y += heights[i];
        }
        if (clip) list.PopClipRect();
    }

    // Null in a headless run; much of the class tells the two modes apart by this.
    std::unique_ptr<WindowSurface> m_window;
    std::unique_ptr<SoftSurface> m_soft;
    // Borrowed from m_window or m_soft; null until the first BeginFrame.
    Surface* m_screen = nullptr;
    // Where the drawing calls go: the screen, or a surface owned by m_targets.
    Surface* m_current = nullptr;
    std::map<uint64_t, TargetSurface> m_targets;
    std::vector<Op> m_ops;
    // How many slots of m_ops belong to this frame; those after it are left from longer frames.
    size_t m_opCount = 0;
    bool m_rasterized = false;
    int m_frameWidth = 1, m_frameHeight = 1;

    ImGuiContext* m_imgui = nullptr;
    std::vector<ImFont*> m_fonts;
    std::shared_ptr<Texture> m_font;
    // Work space for one draw command, kept as members so that their memory is reused from call to
    // call.
    std::vector<float> m_labelXy, m_labelUv;
    std::vector<Color32> m_labelColors;
    std::vector<int> m_labelIndices;
};

} // namespace

// The caller owns the backend. Throws when a window is given and SDL cannot make a renderer for
// it; without a window the backend runs headless.
std::unique_ptr<RenderBackend> MakeSdlBackend(RenderTarget target) {
    return std::make_unique<SdlBackend>(target);
}

} // namespace platform::detail
