// Our own rasteriser: the pictures of headless runs and tests, and every render texture, drawn exactly and the same on
// every machine.

#include "platform/render/render_internal.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace platform::detail {

namespace {

PixelRect Intersect(const PixelRect& a, int width, int height) {
    const int x0 = std::max(a.x, 0), y0 = std::max(a.y, 0);
    const int x1 = std::min(a.x + a.width, width), y1 = std::min(a.y + a.height, height);
    return {x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
}

/// A picture in memory with a rasteriser of its own: SDL's software renderer maps UVs onto texels through each
/// triangle's truncated UV box (a 2 x 2 texture shows a single texel), so headless pictures are drawn here, exactly:
/// pixel centres sample, edges shared by two triangles are drawn once (a top-left rule on a 1/16-pixel grid), the
/// texel under a UV is floor(u * width).
class Rasteriser final : public SoftSurface {
public:
    Rasteriser(int w, int h, Color32 fill) { Resize(w, h, fill); }

    void Resize(int w, int h, Color32 fill) override {
        m_width = std::max(w, 1);
        m_height = std::max(h, 1);
        m_pixels.assign(static_cast<size_t>(m_width) * static_cast<size_t>(m_height), fill);
        m_clip = {0, 0, m_width, m_height};
    }

    int width() const override { return m_width; }
    int height() const override { return m_height; }

    void Clear(const PixelRect& rect, const Color32& color) override {
        const PixelRect r = Intersect(rect, m_width, m_height);
        for (int y = r.y; y < r.y + r.height; ++y)
            std::fill_n(m_pixels.begin() + static_cast<std::ptrdiff_t>(y) * m_width + r.x, r.width, color);
    }

    void SetClip(const PixelRect& rect) override { m_clip = Intersect(rect, m_width, m_height); }

    void Draw(const DrawBatch& batch) override {
        const Texture* texture = batch.texture && *batch.texture ? batch.texture->get() : nullptr;
        if (texture && (texture->width() <= 0 || texture->height() <= 0 || !batch.uv)) texture = nullptr;
        for (int t = 0; t + 2 < batch.indexCount; t += 3) {
            const int i0 = batch.indices[t], i1 = batch.indices[t + 1], i2 = batch.indices[t + 2];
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
        float color[4];
        float u, v;
    };

    static constexpr int kSub = 16;

    Vertex Load(const DrawBatch& b, int i, bool textured) const {
        Vertex v;
        // The projection's guard band keeps coordinates near the target; this bound only stops overflow.
        const float limit = 1 << 20;
        v.x = static_cast<int64_t>(std::llround(std::clamp(b.xy[2 * i], -limit, limit) * kSub));
        v.y = static_cast<int64_t>(std::llround(std::clamp(b.xy[2 * i + 1], -limit, limit) * kSub));
        const Color32& c = b.colors[i];
        v.color[0] = c.r;
        v.color[1] = c.g;
        v.color[2] = c.b;
        v.color[3] = c.a;
        v.u = textured ? b.uv[2 * i] : 0;
        v.v = textured ? b.uv[2 * i + 1] : 0;
        return v;
    }

    static int64_t Edge(const Vertex& a, const Vertex& b, int64_t px, int64_t py) {
        return (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x);
    }

    /// Whether pixels exactly on the edge a -> b belong to this triangle; of two triangles sharing an edge (running
    /// opposite ways once both are turned the same way round) exactly one takes them.
    static bool OwnsEdge(const Vertex& a, const Vertex& b) {
        const int64_t dy = b.y - a.y, dx = b.x - a.x;
        return dy > 0 || (dy == 0 && dx < 0);
    }

    /// x / 255 rounded, for x in 0..65535.
    static uint32_t Div255(uint32_t x) {
        x += 128;
        return (x + (x >> 8)) >> 8;
    }

    /// The texel under (u, v) (v running down the image), or the four around it blended.
    static Color32 Sample(const Texture& texture, float u, float v) {
        const int w = texture.width(), h = texture.height();
        const Color32* texels = texture.topDownPixels().data();
        if (texture.filterMode == FilterMode::Point) {
            // UVs are >= 0 but for rounding, and truncation of a small negative value gives 0.
            const int x = std::min(static_cast<int>(u * static_cast<float>(w)), w - 1);
            const int y = std::min(static_cast<int>(v * static_cast<float>(h)), h - 1);
            return texels[static_cast<size_t>(std::max(y, 0)) * static_cast<size_t>(w) +
                          static_cast<size_t>(std::max(x, 0))];
        }
        // Texel centres sit at half units; weights in 1/256.
        const float fx = u * static_cast<float>(w) - 0.5f, fy = v * static_cast<float>(h) - 0.5f;
        const int bx = static_cast<int>(fx + 1.0f) - 1, by = static_cast<int>(fy + 1.0f) - 1; // floor for fx > -1
        const uint32_t ax = static_cast<uint32_t>(std::clamp((fx - static_cast<float>(bx)) * 256.0f, 0.0f, 256.0f));
        const uint32_t ay = static_cast<uint32_t>(std::clamp((fy - static_cast<float>(by)) * 256.0f, 0.0f, 256.0f));
        const int x0 = std::clamp(bx, 0, w - 1), x1 = std::clamp(bx + 1, 0, w - 1);
        const int y0 = std::clamp(by, 0, h - 1), y1 = std::clamp(by + 1, 0, h - 1);
        const Color32* row0 = texels + static_cast<size_t>(y0) * static_cast<size_t>(w);
        const Color32* row1 = texels + static_cast<size_t>(y1) * static_cast<size_t>(w);
        const Color32 c00 = row0[x0], c10 = row0[x1], c01 = row1[x0], c11 = row1[x1];
        auto mix = [&](uint32_t p00, uint32_t p10, uint32_t p01, uint32_t p11) {
            const uint32_t top = p00 * (256 - ax) + p10 * ax, bottom = p01 * (256 - ax) + p11 * ax;
            return static_cast<uint8_t>((top * (256 - ay) + bottom * ay + 32768) >> 16);
        };
        return {mix(c00.r, c10.r, c01.r, c11.r), mix(c00.g, c10.g, c01.g, c11.g), mix(c00.b, c10.b, c01.b, c11.b),
                mix(c00.a, c10.a, c01.a, c11.a)};
    }

    static void Blend(Color32& dst, Color32 src, BlendMode mode) {
        switch (mode) {
        case BlendMode::Opaque:
            dst = src;
            break;
        case BlendMode::Additive: {
            const uint32_t a = src.a;
            dst.r = static_cast<uint8_t>(std::min<uint32_t>(255, dst.r + Div255(src.r * a)));
            dst.g = static_cast<uint8_t>(std::min<uint32_t>(255, dst.g + Div255(src.g * a)));
            dst.b = static_cast<uint8_t>(std::min<uint32_t>(255, dst.b + Div255(src.b * a)));
            break;
        }
        default: {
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
        if (step == 0) return value >= 0 && first <= last;
        if (step > 0) {
            // value + k * step >= 0  <=>  k >= ceil(-value / step)
            if (value < 0) first = std::max(first, (-value + step - 1) / step);
        } else {
            // k <= floor(value / -step)
            if (value < 0) return false;
            last = std::min(last, value / -step);
        }
        return first <= last;
    }

    void Triangle(const DrawBatch& batch, const Texture* texture, int i0, int i1, int i2) {
        const bool textured = texture != nullptr;
        Vertex v0 = Load(batch, i0, textured), v1 = Load(batch, i1, textured), v2 = Load(batch, i2, textured);
        int64_t area = Edge(v0, v1, v2.x, v2.y);
        if (area == 0) return;
        if (area < 0) {
            std::swap(v1, v2);
            area = -area;
        }
        const int64_t minX = std::min({v0.x, v1.x, v2.x}), maxX = std::max({v0.x, v1.x, v2.x});
        const int64_t minY = std::min({v0.y, v1.y, v2.y}), maxY = std::max({v0.y, v1.y, v2.y});
        const int x0 = static_cast<int>(std::max<int64_t>(m_clip.x, minX / kSub - 1));
        const int x1 = static_cast<int>(std::min<int64_t>(m_clip.x + m_clip.width - 1, maxX / kSub + 1));
        const int y0 = static_cast<int>(std::max<int64_t>(m_clip.y, minY / kSub - 1));
        const int y1 = static_cast<int>(std::min<int64_t>(m_clip.y + m_clip.height - 1, maxY / kSub + 1));
        if (x0 > x1 || y0 > y1) return;

        // Edge functions at the first pixel centre and their steps; w0 weighs v0 (edge v1 -> v2), and so on. A
        // bias of -1 leaves out the pixels exactly on an edge the triangle does not own.
        const int64_t px0 = static_cast<int64_t>(x0) * kSub + kSub / 2;
        const int64_t py0 = static_cast<int64_t>(y0) * kSub + kSub / 2;
        const int64_t bias0 = OwnsEdge(v1, v2) ? 0 : -1, bias1 = OwnsEdge(v2, v0) ? 0 : -1,
                      bias2 = OwnsEdge(v0, v1) ? 0 : -1;
        int64_t row0 = Edge(v1, v2, px0, py0) + bias0, row1 = Edge(v2, v0, px0, py0) + bias1,
                row2 = Edge(v0, v1, px0, py0) + bias2;
        const int64_t stepX0 = -(v2.y - v1.y) * kSub, stepY0 = (v2.x - v1.x) * kSub;
        const int64_t stepX1 = -(v0.y - v2.y) * kSub, stepY1 = (v0.x - v2.x) * kSub;
        const int64_t stepX2 = -(v1.y - v0.y) * kSub, stepY2 = (v1.x - v0.x) * kSub;

        const bool uniform =
            std::equal(v0.color, v0.color + 4, v1.color) && std::equal(v0.color, v0.color + 4, v2.color);
        const Color32 flat{static_cast<uint8_t>(v0.color[0]), static_cast<uint8_t>(v0.color[1]),
                           static_cast<uint8_t>(v0.color[2]), static_cast<uint8_t>(v0.color[3])};
        const bool white = uniform && flat == Color32(255, 255, 255, 255);
        const float invArea = static_cast<float>(1.0 / static_cast<double>(area));
        const float du1 = v1.u - v0.u, du2 = v2.u - v0.u, dv1 = v1.v - v0.v, dv2 = v2.v - v0.v;
        for (int y = y0; y <= y1; ++y, row0 += stepY0, row1 += stepY1, row2 += stepY2) {
            // The row's span: where every edge function is >= 0.
            int64_t first = 0, last = x1 - x0;
            if (!Span(row0, stepX0, first, last) || !Span(row1, stepX1, first, last) ||
                !Span(row2, stepX2, first, last))
                continue;
            int64_t w0 = row0 + stepX0 * first, w1 = row1 + stepX1 * first, w2 = row2 + stepX2 * first;
            Color32* line = m_pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(m_width);
            for (int x = x0 + static_cast<int>(first); x <= x0 + last; ++x, w0 += stepX0, w1 += stepX1, w2 += stepX2) {
                if ((w0 | w1 | w2) < 0) continue;
                // Weights of v1 and v2 (the biases shift them by at most 1/area).
                const float l1 = static_cast<float>(w1 - bias1) * invArea;
                const float l2 = static_cast<float>(w2 - bias2) * invArea;
                Color32 c = flat;
                if (!uniform) {
                    const float l0 = 1.0f - l1 - l2;
                    auto channel = [&](int k) {
                        const float value = v0.color[k] * l0 + v1.color[k] * l1 + v2.color[k] * l2;
                        return static_cast<uint8_t>(std::clamp(value + 0.5f, 0.0f, 255.0f));
                    };
                    c = {channel(0), channel(1), channel(2), channel(3)};
                }
                if (textured) {
                    const Color32 t = Sample(*texture, v0.u + du1 * l1 + du2 * l2, v0.v + dv1 * l1 + dv2 * l2);
                    if (white) {
                        c = t;
                    } else {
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
    PixelRect m_clip;
};

} // namespace

std::unique_ptr<SoftSurface> SoftSurface::Make(int width, int height, Color32 fill) {
    return std::make_unique<Rasteriser>(width, height, fill);
}

} // namespace platform::detail
