// art_maker: draws the game's source images as anti-aliased vector shapes and writes them as PNG files.
//
//   art_maker OUTPUT_DIR [FLAGS_DIR]
//
// FLAGS_DIR, when given, receives the language flags, textures of their own outside the atlas.
//
// Every shape is a signed distance field in pixels (negative inside); a pixel's coverage is taken from the
// distance at its centre over a one-pixel ramp. Colours are composited with premultiplied alpha and written
// straight. Icons, the panel, the lozenge and the white square are white or light grey so that vertex colours can
// tint them. Nine-slice images and their corner sizes (pixels): panel.png 32, dialog_background.png 64,
// button_rect*.png 40, score_lozenge.png 36.
//
// The output depends on nothing but this file: no clock, no random numbers.

#include "tools/atlas_pack.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr float kPi = 3.14159265358979f;

// ---- colours and fields ----------------------------------------------------------------------------------------

struct Colour {
    float r, g, b, a;
};

Colour Hex(std::uint32_t rgb, float alpha = 1.0f) {
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
            static_cast<float>(rgb & 0xFF) / 255.0f, alpha};
}

Colour Mix(Colour a, Colour b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

/// Towards white for k above 0, towards black for k below 0; alpha kept.
Colour Shade(Colour c, float k) {
    const Colour target = k > 0 ? Colour{1, 1, 1, c.a} : Colour{0, 0, 0, c.a};
    return Mix(c, target, std::fabs(k));
}

Colour WithAlpha(Colour c, float alpha) {
    return {c.r, c.g, c.b, alpha};
}

const Colour kWhite = {1, 1, 1, 1};
const Colour kBlack = {0, 0, 0, 1};

struct Point {
    float x, y;
};

/// Signed distance in pixels from a point (pixel coordinates, y downward); negative inside.
using Field = std::function<float(float, float)>;
/// Colour at a point.
using Paint = std::function<Colour(float, float)>;

float Length(float x, float y) {
    return std::sqrt(x * x + y * y);
}

Field Circle(float cx, float cy, float r) {
    return [=](float x, float y) { return Length(x - cx, y - cy) - r; };
}

/// Close to the true distance for mild eccentricity, which is all the one-pixel edge ramp needs.
Field Ellipse(float cx, float cy, float rx, float ry) {
    return [=](float x, float y) { return (Length((x - cx) / rx, (y - cy) / ry) - 1.0f) * std::min(rx, ry); };
}

/// A rectangle of half-extents (hw, hh) centred on (cx, cy) with corners rounded by radius.
Field Box(float cx, float cy, float hw, float hh, float radius) {
    return [=](float x, float y) {
        const float qx = std::fabs(x - cx) - (hw - radius);
        const float qy = std::fabs(y - cy) - (hh - radius);
        return Length(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - radius;
    };
}

/// A segment from a to b thickened by radius, with round ends.
Field Segment(Point a, Point b, float radius) {
    return [=](float x, float y) {
        const float px = x - a.x, py = y - a.y, ex = b.x - a.x, ey = b.y - a.y;
        const float t = std::clamp((px * ex + py * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
        return Length(px - ex * t, py - ey * t) - radius;
    };
}

/// Any simple polygon, either winding.
Field Polygon(std::vector<Point> v) {
    return [v = std::move(v)](float x, float y) {
        float d = (x - v[0].x) * (x - v[0].x) + (y - v[0].y) * (y - v[0].y);
        float sign = 1.0f;
        for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
            const float ex = v[j].x - v[i].x, ey = v[j].y - v[i].y;
            const float wx = x - v[i].x, wy = y - v[i].y;
            const float t = std::clamp((wx * ex + wy * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
            const float bx = wx - ex * t, by = wy - ey * t;
            d = std::min(d, bx * bx + by * by);
            const bool c1 = y >= v[i].y, c2 = y<v[j].y, c3 = ex * wy> ey * wx;
            if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) sign = -sign;
        }
        return sign * std::sqrt(d);
    };
}

/// A ring arc of radius r and half-thickness t with round ends; angles in degrees, clockwise on screen from +x.
Field Arc(float cx, float cy, float r, float t, float startDegrees, float sweepDegrees) {
    const float a0 = startDegrees * kPi / 180.0f, a1 = (startDegrees + sweepDegrees) * kPi / 180.0f;
    const Point p0{cx + r * std::cos(a0), cy + r * std::sin(a0)};
    const Point p1{cx + r * std::cos(a1), cy + r * std::sin(a1)};
    return [=](float x, float y) {
        const float dx = x - cx, dy = y - cy;
        const float angle = std::atan2(dy, dx) * 180.0f / kPi;
        const float relative = std::fmod(angle - startDegrees + 720.0f, 360.0f);
        if (relative <= sweepDegrees) return std::fabs(Length(dx, dy) - r) - t;
        return std::min(Length(x - p0.x, y - p0.y), Length(x - p1.x, y - p1.y)) - t;
    };
}

/// The field f turned by degrees (clockwise on screen) about (cx, cy).
Field Rotated(Field f, float cx, float cy, float degrees) {
    const float c = std::cos(degrees * kPi / 180.0f), s = std::sin(degrees * kPi / 180.0f);
    return [=](float x, float y) {
        const float dx = x - cx, dy = y - cy;
        return f(cx + dx * c + dy * s, cy - dx * s + dy * c);
    };
}

Field Union(std::vector<Field> parts) {
    return [parts = std::move(parts)](float x, float y) {
        float d = parts[0](x, y);
        for (std::size_t i = 1; i < parts.size(); ++i)
            d = std::min(d, parts[i](x, y));
        return d;
    };
}
Field Subtract(Field a, Field b) {
    return [=](float x, float y) { return std::max(a(x, y), -b(x, y)); };
}
Field Intersect(Field a, Field b) {
    return [=](float x, float y) { return std::max(a(x, y), b(x, y)); };
}
/// The band of half-width w around the field's edge.
Field Outline(Field f, float w) {
    return [=](float x, float y) { return std::fabs(f(x, y)) - w; };
}
/// The field grown outward by k pixels (shrunk for negative k).
Field Grow(Field f, float k) {
    return [=](float x, float y) { return f(x, y) - k; };
}
/// Everything below the line y = y0 (larger y).
Field Below(float y0) {
    return [=](float, float y) { return y0 - y; };
}
Field Above(float y0) {
    return [=](float, float y) { return y - y0; };
}

std::vector<Point> StarPoints(float cx, float cy, float outer, float inner, int points) {
    std::vector<Point> v;
    for (int i = 0; i < points * 2; ++i) {
        const float r = (i % 2 == 0) ? outer : inner;
        const float a = (-90.0f + 180.0f * static_cast<float>(i) / static_cast<float>(points)) * kPi / 180.0f;
        v.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return v;
}

Paint Solid(Colour c) {
    return [=](float, float) { return c; };
}
Paint Vertical(Colour top, Colour bottom, float y0, float y1) {
    return [=](float, float y) { return Mix(top, bottom, std::clamp((y - y0) / (y1 - y0), 0.0f, 1.0f)); };
}
Paint Radial(float cx, float cy, float r, Colour inner, Colour outer) {
    return [=](float x, float y) { return Mix(inner, outer, std::clamp(Length(x - cx, y - cy) / r, 0.0f, 1.0f)); };
}

// ---- the canvas --------------------------------------------------------------------------------------------------

class Canvas {
public:
    Canvas(int width, int height) : m_w(width), m_h(height), m_px(static_cast<std::size_t>(width) * height * 4, 0) {}

    void Fill(const Field& shape, const Paint& paint) {
        for (int y = 0; y < m_h; ++y)
            for (int x = 0; x < m_w; ++x) {
                const float cx = static_cast<float>(x) + 0.5f, cy = static_cast<float>(y) + 0.5f;
                const float coverage = std::clamp(0.5f - shape(cx, cy), 0.0f, 1.0f);
                if (coverage > 0) Blend(x, y, paint(cx, cy), coverage);
            }
    }
    void Fill(const Field& shape, Colour c) { Fill(shape, Solid(c)); }

    /// A soft halo outside the shape, fading to nothing radius pixels away (and full inside).
    void Glow(const Field& shape, Colour c, float radius) {
        for (int y = 0; y < m_h; ++y)
            for (int x = 0; x < m_w; ++x) {
                const float d = shape(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
                if (d >= radius) continue;
                const float t = 1.0f - std::max(d, 0.0f) / radius;
                Blend(x, y, c, t * t);
            }
    }

    /// Straight-alpha 8-bit pixels; fully transparent pixels next to visible ones take their neighbours' colour,
    /// so that filtering at an edge does not darken it.
    tools::Image ToImage(std::string name) const {
        tools::Image image(std::move(name), m_w, m_h);
        for (std::size_t i = 0; i < static_cast<std::size_t>(m_w) * m_h; ++i) {
            const float a = m_px[i * 4 + 3];
            std::uint8_t* out = &image.rgba[i * 4];
            out[3] = ToByte(a);
            if (out[3] == 0) continue;
            for (int k = 0; k < 3; ++k)
                out[k] = ToByte(m_px[i * 4 + k] / a);
        }
        for (int pass = 0; pass < 2; ++pass)
            Bleed(image);
        return image;
    }

private:
    static std::uint8_t ToByte(float v) {
        return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    }

    void Blend(int x, int y, Colour c, float coverage) {
        float* p = &m_px[(static_cast<std::size_t>(y) * m_w + x) * 4];
        const float a = c.a * coverage;
        p[0] = c.r * a + p[0] * (1 - a);
        p[1] = c.g * a + p[1] * (1 - a);
        p[2] = c.b * a + p[2] * (1 - a);
        p[3] = a + p[3] * (1 - a);
    }

    static void Bleed(tools::Image& image) {
        const tools::Image source = image;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) {
                if (source.at(x, y)[3] != 0) continue;
                int sum[3] = {0, 0, 0}, count = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= image.width || ny >= image.height) continue;
                        const std::uint8_t* n = source.at(nx, ny);
                        if (n[3] == 0 && n[0] == 0 && n[1] == 0 && n[2] == 0) continue;
                        for (int k = 0; k < 3; ++k)
                            sum[k] += n[k];
                        ++count;
                    }
                if (count == 0) continue;
                for (int k = 0; k < 3; ++k)
                    image.at(x, y)[k] = static_cast<std::uint8_t>(sum[k] / count);
            }
    }

    int m_w, m_h;
    std::vector<float> m_px; // premultiplied RGBA
};

// ---- the board -----------------------------------------------------------------------------------------------

struct Named {
    const char* name;
    std::uint32_t rgb;
};

const Named kPinColours[] = {{"red", 0xE53935},  {"orange", 0xFB8C00}, {"yellow", 0xFDD835}, {"green", 0x43A047},
                             {"blue", 0x1E88E5}, {"purple", 0x8E24AA}, {"white", 0xECEFF1},  {"gold", 0xFFB300}};

const Named kBallColours[] = {{"silver", 0xCFD8DC}, {"gold", 0xFFC107},   {"red", 0xE53935},  {"blue", 0x1E88E5},
                              {"green", 0x43A047},  {"purple", 0x8E24AA}, {"black", 0x424242}};

/// A round pin: shaded body, dark rim, a bright spot up left. 32 x 32.
tools::Image Pin(const Named& colour) {
    const Colour base = Hex(colour.rgb);
    Canvas c(32, 32);
    c.Fill(Circle(16, 16, 13), Radial(12, 11, 17, Shade(base, 0.45f), Shade(base, -0.35f)));
    c.Fill(Outline(Circle(16, 16, 12.5f), 0.9f), WithAlpha(Shade(base, -0.6f), 0.7f));
    c.Fill(Circle(11.5f, 10.5f, 3.5f), WithAlpha(kWhite, 0.75f));
    return c.ToImage(std::string("pin_") + colour.name + ".png");
}

/// A shiny ball with a specular highlight. 64 x 64.
tools::Image Ball(const Named& colour) {
    const Colour base = Hex(colour.rgb);
    Canvas c(64, 64);
    c.Fill(Circle(32, 32, 29), Radial(24, 22, 42, Shade(base, 0.55f), Shade(base, -0.55f)));
    c.Fill(Outline(Circle(32, 32, 28.5f), 0.8f), WithAlpha(Shade(base, -0.7f), 0.5f));
    c.Fill(Ellipse(24, 20, 10, 6.5f), WithAlpha(kWhite, 0.55f));
    c.Fill(Circle(21, 18, 3.2f), WithAlpha(kWhite, 0.95f));
    return c.ToImage(std::string("ball_") + colour.name + ".png");
}

/// A round hole with a metal rim, dark and deeper towards the top. 80 x 80.
tools::Image Hole() {
    Canvas c(80, 80);
    c.Fill(Circle(40, 40, 38), Radial(30, 28, 56, Hex(0xFFF3C4), Hex(0xB8860B)));
    c.Fill(Circle(40, 40, 31), Vertical(Hex(0x000000), Hex(0x37474F), 9, 71));
    c.Fill(Outline(Circle(40, 40, 31), 0.8f), WithAlpha(kBlack, 0.6f));
    return c.ToImage("hole.png");
}

/// The catching cup at the foot of the board: two walls and a bottom, open at the top. 128 x 80.
tools::Image Cup() {
    Canvas c(128, 80);
    const Field outer = Box(64, 20, 60, 58, 30);
    const Field inner = Box(64, 12, 50, 58, 22);
    c.Fill(Intersect(inner, Below(6)), WithAlpha(Hex(0x102027), 0.45f));
    const Field walls = Union({Intersect(Subtract(outer, inner), Below(6)), Circle(9, 6, 5), Circle(119, 6, 5)});
    c.Fill(walls, Vertical(Hex(0xECEFF1), Hex(0x78909C), 0, 78));
    c.Fill(Outline(walls, 0.6f), WithAlpha(Hex(0x37474F), 0.8f));
    return c.ToImage("cup.png");
}

/// A slim post between cups. 16 x 96.
tools::Image Divider() {
    Canvas c(16, 96);
    const Field post = Segment({8, 8}, {8, 88}, 6);
    c.Fill(post, [](float x, float) { return Mix(Hex(0xFFFFFF), Hex(0x607D8B), std::clamp((x - 2) / 12, 0.f, 1.f)); });
    c.Fill(Outline(post, 0.6f), WithAlpha(Hex(0x37474F), 0.8f));
    return c.ToImage("divider.png");
}

/// A round bumper: metal ring, coloured disc, light cap. 128 x 128.
tools::Image Bumper(const Named& colour) {
    const Colour base = Hex(colour.rgb);
    Canvas c(128, 128);
    c.Fill(Circle(64, 64, 61), Radial(48, 44, 90, Hex(0xFFFFFF), Hex(0x607D8B)));
    c.Fill(Circle(64, 64, 50), Radial(52, 48, 66, Shade(base, 0.4f), Shade(base, -0.4f)));
    c.Fill(Outline(Circle(64, 64, 50), 1.0f), WithAlpha(Shade(base, -0.7f), 0.8f));
    c.Fill(Circle(64, 64, 22), Radial(58, 56, 30, Hex(0xFFFFFF), Shade(base, 0.5f)));
    c.Fill(Ellipse(50, 42, 16, 9), WithAlpha(kWhite, 0.35f));
    return c.ToImage(std::string("bumper_") + colour.name + ".png");
}

/// The ring and shine laid over a bumper's coloured vector disc; clear in the middle. 128 x 128.
tools::Image BumperOverlay() {
    Canvas c(128, 128);
    c.Fill(Outline(Circle(64, 64, 57), 5), Radial(48, 44, 90, Hex(0xFFFFFF), Hex(0x90A4AE)));
    c.Fill(Arc(64, 64, 44, 4, 200, 60), WithAlpha(kWhite, 0.5f));
    return c.ToImage("bumper_overlay.png");
}

// ---- lights ------------------------------------------------------------------------------------------------------

enum class LightShape { Star, Circle, Rect, Diamond };

/// The lit or unlit light of a shape; size is the body's width in pixels. The canvas leaves room for the glow.
tools::Image Light(LightShape shape, int size, bool on, const std::string& name) {
    const float s = static_cast<float>(size);
    const int side = static_cast<int>(std::ceil(s * 1.8f));
    const float m = static_cast<float>(side) / 2;
    Field body;
    switch (shape) {
    case LightShape::Star:
        body = Grow(Polygon(StarPoints(m, m + s * 0.04f, s / 2 - 1.5f, s * 0.22f, 5)), 1.5f);
        break;
    case LightShape::Circle:
        body = Circle(m, m, s / 2);
        break;
    case LightShape::Rect:
        body = Box(m, m, s / 2, s / 4, s / 8);
        break;
    case LightShape::Diamond:
        body = Grow(Polygon({{m, m - s / 2 + 2}, {m + s / 2 - 2, m}, {m, m + s / 2 - 2}, {m - s / 2 + 2, m}}), 2);
        break;
    }
    const Colour lit = shape == LightShape::Diamond ? Hex(0xE040FB) : Hex(0xFFC400);
    Canvas c(side, side);
    if (on) {
        c.Glow(body, WithAlpha(Shade(lit, 0.3f), 0.6f), s * 0.38f);
        c.Fill(body, Radial(m - s * 0.1f, m - s * 0.12f, s * 0.6f, Hex(0xFFFFFF), Shade(lit, -0.15f)));
        c.Fill(Outline(Grow(body, -0.8f), 0.8f), WithAlpha(Shade(lit, -0.4f), 0.8f));
    } else {
        c.Fill(body, Vertical(Hex(0x607D8B), Hex(0x263238), m - s / 2, m + s / 2));
        c.Fill(Outline(Grow(body, -0.8f), 0.8f), WithAlpha(Hex(0xB0BEC5), 0.7f));
    }
    c.Fill(Circle(m - s * 0.14f, m - s * 0.14f, std::max(1.5f, s * 0.07f)), WithAlpha(kWhite, on ? 0.9f : 0.25f));
    return c.ToImage(name);
}

// ---- interface pieces --------------------------------------------------------------------------------------------

struct ButtonLook {
    Colour top, bottom, border;
    bool gloss;
};

ButtonLook Normal() {
    return {Hex(0x64B5F6), Hex(0x1565C0), Hex(0x0D47A1), true};
}
ButtonLook Pressed() {
    return {Hex(0x0D47A1), Hex(0x1976D2), Hex(0x0A2F6B), false};
}

/// A button body with a drop shadow below it. Normal and pressed share their outline, so both trim alike.
tools::Image Button(const Field& body, const Field& shadow, float top, float bottom, const ButtonLook& look, int width,
                    int height, const std::string& name) {
    Canvas c(width, height);
    c.Fill(shadow, WithAlpha(kBlack, 0.3f));
    c.Fill(body, Vertical(look.top, look.bottom, top, bottom));
    if (look.gloss) c.Fill(Intersect(Grow(body, -6), Above((top + bottom) / 2)), WithAlpha(kWhite, 0.18f));
    c.Fill(Outline(Grow(body, -2), 2), look.border);
    return c.ToImage(name);
}

void Buttons(std::vector<tools::Image>& out) {
    for (bool pressed : {false, true}) {
        const ButtonLook look = pressed ? Pressed() : Normal();
        const std::string suffix = pressed ? "_pressed.png" : ".png";
        out.push_back(Button(Circle(80, 78, 72), Circle(80, 84, 72), 6, 150, look, 160, 160, "button_round" + suffix));
        out.push_back(Button(Box(160, 58, 154, 52, 28), Box(160, 64, 154, 52, 28), 6, 110, look, 320, 120,
                             "button_rect" + suffix));
        out.push_back(Button(Box(160, 53, 154, 47, 47), Box(160, 59, 154, 47, 47), 6, 100, look, 320, 112,
                             "button_pill" + suffix));
    }
}

/// Nine-slice panel: white with a grey border, corners of radius 24 (slice corner 32). 96 x 96.
tools::Image Panel() {
    Canvas c(96, 96);
    const Field box = Box(48, 48, 46, 46, 24);
    c.Fill(box, kWhite);
    c.Fill(Outline(Grow(box, -2), 2), Hex(0xB0BEC5));
    return c.ToImage("panel.png");
}

/// Nine-slice dialog background: dark, bordered, with a soft shadow (slice corner 64). 256 x 256.
tools::Image DialogBackground() {
    Canvas c(256, 256);
    const Field box = Box(128, 126, 112, 112, 36);
    c.Glow(Box(128, 132, 112, 112, 36), WithAlpha(kBlack, 0.45f), 12);
    c.Fill(box, Vertical(Hex(0x455A64, 0.97f), Hex(0x263238, 0.97f), 14, 238));
    c.Fill(Outline(Grow(box, -3), 3), Hex(0xB0BEC5));
    c.Fill(Outline(Grow(box, -9), 0.7f), WithAlpha(kWhite, 0.15f));
    return c.ToImage("dialog_background.png");
}

/// The capsule behind a score shown on the board; white so the multiplier colour can tint it. 192 x 72.
tools::Image ScoreLozenge() {
    Canvas c(192, 72);
    const Field box = Box(96, 36, 94, 34, 34);
    c.Fill(box, Vertical(kWhite, Hex(0xE0E0E0), 2, 70));
    c.Fill(Outline(Grow(box, -2), 2), Hex(0x9E9E9E));
    return c.ToImage("score_lozenge.png");
}

tools::Image WhiteSquare() {
    Canvas c(8, 8);
    c.Fill(Box(4, 4, 5, 5, 0), kWhite);
    return c.ToImage("white_square.png");
}

tools::Image DropArea() {
    Canvas c(128, 128);
    const Field box = Box(64, 64, 60, 60, 20);
    c.Fill(box, WithAlpha(kWhite, 0.16f));
    c.Fill(Outline(Grow(box, -1.5f), 1.5f), WithAlpha(kWhite, 0.6f));
    c.Fill(Union({Segment({64, 34}, {64, 90}, 6), Segment({64, 92}, {42, 70}, 6), Segment({64, 92}, {86, 70}, 6)}),
           WithAlpha(kWhite, 0.85f));
    return c.ToImage("drop_area.png");
}

tools::Image SliderTrack() {
    Canvas c(256, 32);
    const Field track = Box(128, 16, 124, 10, 10);
    c.Fill(track, Vertical(Hex(0x37474F), Hex(0x78909C), 6, 26));
    c.Fill(Outline(Grow(track, -1), 1), Hex(0x263238));
    return c.ToImage("slider_track.png");
}

tools::Image SliderKnob() {
    Canvas c(64, 64);
    c.Fill(Circle(32, 34, 28), WithAlpha(kBlack, 0.3f));
    c.Fill(Circle(32, 31, 28), Radial(26, 24, 40, kWhite, Hex(0xB0BEC5)));
    c.Fill(Outline(Circle(32, 31, 27), 1.2f), Hex(0x546E7A));
    return c.ToImage("slider_knob.png");
}

tools::Image CheckBox() {
    Canvas c(80, 80);
    const Field box = Box(40, 40, 36, 36, 14);
    c.Fill(box, kWhite);
    c.Fill(Outline(Grow(box, -2), 2), Hex(0x546E7A));
    return c.ToImage("check_box.png");
}

/// A soft white dot for hit effects. 48 x 48.
tools::Image Spark() {
    Canvas c(48, 48);
    c.Glow(Circle(24, 24, 4), WithAlpha(kWhite, 0.8f), 19);
    c.Glow(Circle(24, 24, 2), kWhite, 8);
    return c.ToImage("spark.png");
}

tools::Image StarParticle() {
    Canvas c(48, 48);
    const Field star = Grow(Polygon(StarPoints(24, 25, 18, 8, 5)), 1);
    c.Glow(star, WithAlpha(kWhite, 0.5f), 5);
    c.Fill(star, kWhite);
    return c.ToImage("star_particle.png");
}

/// A gold star that labels draw in place of a character (the character-replace modifier). 40 x 40.
tools::Image SymbolStar() {
    Canvas c(40, 40);
    const Field star = Polygon(StarPoints(20, 21, 18, 7.5f, 5));
    c.Fill(star, Vertical(Hex(0xFFE082), Hex(0xFFA000), 3, 37));
    c.Fill(Outline(star, 0.8f), WithAlpha(Hex(0x8D6E00), 0.9f));
    return c.ToImage("symbol_star.png");
}

// ---- icons: white on clear, 96 x 96 ----------------------------------------------------------------------------

Field Speaker() {
    return Grow(Polygon({{20, 38}, {34, 38}, {50, 24}, {50, 72}, {34, 58}, {20, 58}}), 2);
}

Field Gear() {
    std::vector<Field> parts{Circle(48, 48, 26)};
    for (int i = 0; i < 8; ++i)
        parts.push_back(Rotated(Box(48, 16, 7, 10, 3), 48, 48, 45.0f * static_cast<float>(i)));
    return Subtract(Union(std::move(parts)), Circle(48, 48, 11));
}

Field Restart() {
    const float cx = 48, cy = 48, r = 26, start = 320, sweep = 280;
    const float end = (start + sweep) * kPi / 180.0f;
    const Point at{cx + r * std::cos(end), cy + r * std::sin(end)};
    const Point tangent{-std::sin(end), std::cos(end)}, normal{std::cos(end), std::sin(end)};
    const Field head = Grow(Polygon({{at.x + tangent.x * 14, at.y + tangent.y * 14},
                                     {at.x + normal.x * 13 - tangent.x * 2, at.y + normal.y * 13 - tangent.y * 2},
                                     {at.x - normal.x * 13 - tangent.x * 2, at.y - normal.y * 13 - tangent.y * 2}}),
                            1);
    return Union({Arc(cx, cy, r, 6, start, sweep), head});
}

struct Icon {
    const char* name;
    Field shape;
};

std::vector<Icon> Icons() {
    return {
        {"icon_play", Grow(Polygon({{34, 24}, {74, 48}, {34, 72}}), 4)},
        {"icon_pause", Union({Box(34, 48, 9, 28, 4), Box(62, 48, 9, 28, 4)})},
        {"icon_back",
         Union({Segment({28, 48}, {74, 48}, 6), Segment({28, 48}, {48, 28}, 6), Segment({28, 48}, {48, 68}, 6)})},
        {"icon_settings", Gear()},
        {"icon_help", Union({Arc(48, 34, 16, 6, 180, 270), Segment({48, 50}, {48, 60}, 6), Circle(48, 76, 6.5f)})},
        {"icon_sound_on", Union({Speaker(), Arc(50, 48, 14, 3.5f, 315, 90), Arc(50, 48, 26, 3.5f, 315, 90)})},
        {"icon_sound_off", Union({Speaker(), Segment({60, 38}, {80, 58}, 4), Segment({60, 58}, {80, 38}, 4)})},
        {"icon_restart", Restart()},
        {"icon_plus", Union({Box(48, 48, 30, 8, 4), Box(48, 48, 8, 30, 4)})},
        {"icon_minus", Box(48, 48, 30, 8, 4)},
        {"icon_tick", Union({Segment({22, 50}, {40, 68}, 7), Segment({40, 68}, {76, 30}, 7)})},
        {"icon_cross", Union({Segment({26, 26}, {70, 70}, 7), Segment({70, 26}, {26, 70}, 7)})},
        {"icon_star", Grow(Polygon(StarPoints(48, 51, 38, 16, 5)), 2)},
        {"icon_home", Union({Grow(Polygon({{48, 18}, {82, 48}, {14, 48}}), 2),
                             Subtract(Box(48, 60, 24, 20, 3), Box(48, 68, 7, 13, 2))})},
    };
}

std::vector<tools::Image> DrawEverything() {
    std::vector<tools::Image> out;
    for (const Named& colour : kPinColours)
        out.push_back(Pin(colour));
    for (const Named& colour : kBallColours)
        out.push_back(Ball(colour));
    out.push_back(Hole());
    out.push_back(Cup());
    out.push_back(Divider());
    out.push_back(Bumper({"red", 0xE53935}));
    out.push_back(Bumper({"blue", 0x1E88E5}));
    out.push_back(BumperOverlay());

    const struct {
        LightShape shape;
        const char* name;
    } shapes[] = {{LightShape::Star, "star"}, {LightShape::Circle, "circle"}, {LightShape::Rect, "rect"}};
    const struct {
        int size;
        const char* name;
    } sizes[] = {{40, "small"}, {56, "medium"}, {72, "large"}};
    for (const auto& shape : shapes)
        for (const auto& size : sizes)
            for (bool on : {false, true})
                out.push_back(
                    Light(shape.shape, size.size, on,
                          std::string("light_") + shape.name + "_" + size.name + (on ? "_on" : "_off") + ".png"));
    out.push_back(Light(LightShape::Diamond, 64, false, "light_multiplier_off.png"));
    out.push_back(Light(LightShape::Diamond, 64, true, "light_multiplier_on.png"));

    Buttons(out);
    out.push_back(Panel());
    out.push_back(DialogBackground());
    out.push_back(ScoreLozenge());
    out.push_back(WhiteSquare());
    out.push_back(DropArea());
    out.push_back(SliderTrack());
    out.push_back(SliderKnob());
    out.push_back(CheckBox());
    out.push_back(Spark());
    out.push_back(StarParticle());
    out.push_back(SymbolStar());
    for (const Icon& icon : Icons()) {
        Canvas c(96, 96);
        c.Fill(icon.shape, kWhite);
        out.push_back(c.ToImage(std::string(icon.name) + ".png"));
    }
    return out;
}

// ---- language flags ----------------------------------------------------------------------------------------------
// Whole textures of their own (not atlas images): the localisation puts the current language's flag on the flag
// material. 96 x 64, rounded corners.

tools::Image FlagEnglish() {
    constexpr float w = 96, h = 64;
    const Field field = Box(w / 2, h / 2, w / 2 - 1, h / 2 - 1, 5);
    const Colour blue = Hex(0x012169), red = Hex(0xC8102E);
    Canvas c(96, 64);
    c.Fill(field, blue);
    const Field diagonals = Union({Segment({0, 0}, {w, h}, 6.5f), Segment({w, 0}, {0, h}, 6.5f)});
    c.Fill(Intersect(diagonals, field), kWhite);
    const Field redDiagonals = Union({Segment({0, 0}, {w, h}, 2.2f), Segment({w, 0}, {0, h}, 2.2f)});
    c.Fill(Intersect(redDiagonals, field), red);
    const Field cross = Union({Box(w / 2, h / 2, 10, h / 2, 0), Box(w / 2, h / 2, w / 2, 10, 0)});
    c.Fill(Intersect(cross, field), kWhite);
    const Field redCross = Union({Box(w / 2, h / 2, 6, h / 2, 0), Box(w / 2, h / 2, w / 2, 6, 0)});
    c.Fill(Intersect(redCross, field), red);
    return c.ToImage("en_uk.png");
}

tools::Image FlagFrench() {
    constexpr float w = 96, h = 64;
    const Field field = Box(w / 2, h / 2, w / 2 - 1, h / 2 - 1, 5);
    Canvas c(96, 64);
    c.Fill(Intersect(field, Box(w / 6, h / 2, w / 6, h / 2, 0)), Hex(0x0055A4));
    c.Fill(Intersect(field, Box(w / 2, h / 2, w / 6, h / 2, 0)), kWhite);
    c.Fill(Intersect(field, Box(5 * w / 6, h / 2, w / 6, h / 2, 0)), Hex(0xEF4135));
    return c.ToImage("fr_fr.png");
}

std::vector<tools::Image> DrawFlags() {
    return {FlagEnglish(), FlagFrench()};
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: art_maker OUTPUT_DIR [FLAGS_DIR]\n");
        return 2;
    }
    try {
        const std::filesystem::path folder = argv[1];
        std::filesystem::create_directories(folder);
        const std::vector<tools::Image> images = DrawEverything();
        for (const tools::Image& image : images)
            tools::WritePng(image, folder / image.name);
        std::printf("art_maker: %zu images\n", images.size());
        if (argc == 3) {
            const std::filesystem::path flags = argv[2];
            std::filesystem::create_directories(flags);
            for (const tools::Image& flag : DrawFlags())
                tools::WritePng(flag, flags / flag.name);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "art_maker: %s\n", e.what());
        return 1;
    }
    return 0;
}
