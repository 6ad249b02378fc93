// Drawing resources: pictures and textures, meshes, shaders and materials.

#include "platform/render/render_internal.h"

#include "platform/world.h"

#include <algorithm>
#include <atomic>
#include <set>
#include <stdexcept>
#include <string>

namespace platform {

using namespace detail;

namespace {

// Zero is allowed on purpose: Texture2D::LoadFile starts from a 0x0 texture. A negative size must
// be stopped here, because Resize casts both numbers to size_t, where -1 would become an enormous
// count.
void CheckSize(int width, int height) {
    if (width < 0 || height < 0)
        throw std::invalid_argument("texture size " + std::to_string(width) + "x" + std::to_string(height) +
                                    ": neither may be negative");
}

// One counter serves textures, meshes and materials, so an id is unique across all three kinds and
// not just within one. Counting starts at 1, so 0 is not handed out.
std::atomic<uint64_t> g_nextResourceId{1};

} // namespace

uint64_t detail::NextResourceId() {
    // Relaxed order is enough: the atomic add already gives each caller a different number, and no
    // other data is published through the counter.
    return g_nextResourceId.fetch_add(1, std::memory_order_relaxed);
}

void detail::LogToWorld(LogLevel level, const std::string& text) {
    // Without a current world there is no log to write to, and the message is dropped silently.
    if (World* world = World::TryCurrent()) world->log().Write(level, text);
}

// --- pictures and textures ------------------------------------------------------------------------------------------

Color32 Image::at(int x, int y) const {
    // Here y counts stored rows, with no flip, unlike the pixel access of Texture2D. Outside
    // coordinates throw instead of being clamped or wrapped.
    if (x < 0 || y < 0 || x >= width || y >= height)
        throw std::out_of_range("pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") outside a " +
                                std::to_string(width) + "x" + std::to_string(height) + " picture");
    return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
}

Texture::Texture() : m_id(NextResourceId()) {}

// The copy owns its own pixels, so it takes a fresh id. Sharing the source's id would make two
// textures that can diverge look like one.
Texture::Texture(const Texture& other)
    : Asset(other), wrapMode(other.wrapMode), filterMode(other.filterMode), m_width(other.m_width),
      m_height(other.m_height), m_pixels(other.m_pixels), m_id(NextResourceId()) {}

// Discards the old contents: every pixel becomes transparent black, even when the size stays the
// same. The check comes first, so a negative size throws before anything is changed.
void Texture::Resize(int width, int height) {
    CheckSize(width, height);
    m_width = width;
    m_height = height;
    m_pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), Color32(0, 0, 0, 0));
    ++m_pixelsVersion;
}

Texture2D::Texture2D(int width, int height, TextureFormat format, bool /*mipChain*/) : m_format(format) {
    Resize(width, height);
}

// Callers count rows from the bottom while storage begins with the top row, so the rows are copied
// in reverse order. With height 3, y = 0 takes stored row 2 and y = 2 takes stored row 0.
// SetPixels32 does the same flip, so its input comes back unchanged.
std::vector<Color32> Texture2D::GetPixels32() const {
    std::vector<Color32> out;
    out.reserve(m_pixels.size());
    for (int y = 0; y < m_height; ++y) {
        const Color32* row = m_pixels.data() + static_cast<size_t>(m_height - 1 - y) * static_cast<size_t>(m_width);
        out.insert(out.end(), row, row + m_width);
    }
    return out;
}

std::vector<Color> Texture2D::GetPixels() const {
    std::vector<Color> out;
    for (const Color32& c : GetPixels32())
        out.emplace_back(c);
    return out;
}

Color32 Texture2D::GetPixel32(int x, int y) const {
    // An empty texture must leave here: the remainder below would divide by zero, and the clamp
    // would get an upper limit of -1.
    if (m_width == 0 || m_height == 0) return {};
    if (wrapMode == TextureWrapMode::Repeat) {
        // The remainder of a negative number is negative in C++, hence the added width and second
        // remainder. With width 4, x = -1 gives -1, then 3, then 3; x = 5 gives 1, then 5, then 1.
        x = ((x % m_width) + m_width) % m_width;
        y = ((y % m_height) + m_height) % m_height;
    } else {
        // Every mode other than Repeat ends up here and reads the nearest edge pixel.
        x = std::clamp(x, 0, m_width - 1);
        y = std::clamp(y, 0, m_height - 1);
    }
    return m_pixels[static_cast<size_t>(m_height - 1 - y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)];
}

Color Texture2D::GetPixel(int x, int y) const {
    return Color(GetPixel32(x, y));
}

// Writes outside the texture are ignored; they neither wrap nor clamp as reads through GetPixel32
// do. The pixels version stays as it is until Apply is called.
void Texture2D::SetPixel(int x, int y, const Color& color) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
    m_pixels[static_cast<size_t>(m_height - 1 - y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)] =
        Color32(color);
}

void Texture2D::SetPixels32(const std::vector<Color32>& colors) {
    // The count must match exactly, and it is checked before the first row is copied, so a refused
    // call leaves the pixels untouched.
    if (colors.size() != m_pixels.size())
        throw std::invalid_argument("SetPixels32: " + std::to_string(colors.size()) + " colours for a " +
                                    std::to_string(m_width) + "x" + std::to_string(m_height) + " texture");
    for (int y = 0; y < m_height; ++y)
        std::copy_n(colors.begin() + static_cast<std::ptrdiff_t>(y) * m_width, m_width,
                    m_pixels.begin() + static_cast<std::ptrdiff_t>(m_height - 1 - y) * m_width);
}

void Texture2D::SetPixels(const std::vector<Color>& colors) {
    std::vector<Color32> bytes;
    bytes.reserve(colors.size());
    for (const Color& c : colors)
        bytes.emplace_back(c);
    SetPixels32(bytes);
}

// The pixel setters don't touch the version, so a batch of writes counts as one change, announced
// here. Both arguments are ignored.
void Texture2D::Apply(bool, bool) {
    ++m_pixelsVersion;
}

bool Texture2D::Reinitialize(int width, int height) {
    Resize(width, height);
    return true;
}

// Decodes into a local picture first, so a failure returns false with the old size and pixels
// intact. On success the texture takes over the picture's size, its format becomes RGBA32 whatever
// it was before, and the version goes up without a call to Apply.
bool Texture2D::LoadImage(std::string_view bytes) {
    Image image;
    if (!detail::DecodeImage(bytes, image)) return false;
    m_width = image.width;
    m_height = image.height;
    m_pixels = std::move(image.pixels);
    m_format = TextureFormat::RGBA32;
    ++m_pixelsVersion;
    return true;
}

std::vector<uint8_t> Texture2D::EncodeToPNG() const {
    // No flip is needed: the pixels are handed over in stored row order, the same order in which
    // LoadImage takes them in.
    return detail::EncodePng(Image{m_width, m_height, m_pixels});
}

std::shared_ptr<Texture2D> Texture2D::LoadFile(const std::filesystem::path& file) {
    const std::string bytes = ReadFileText(file);
    // The 0x0 size is only a start; LoadImage replaces it with the size found in the file.
    auto texture = std::make_shared<Texture2D>(0, 0);
    if (!texture->LoadImage(bytes)) throw AssetError(file.string() + " is no PNG or JPEG image");
    return texture;
}

RenderTexture::RenderTexture(int width, int height, int depthBits, RenderTextureFormat format)
    : depth(depthBits), m_format(format) {
    Resize(width, height);
    wrapMode = TextureWrapMode::Clamp;
}

void RenderTexture::SetSize(int width, int height) {
    Resize(width, height);
}

// Allocates nothing, since Resize has already provided the pixels. It only records whether the
// texture has any area: 0x64 yields false, 64x64 yields true.
bool RenderTexture::Create() {
    m_created = m_width > 0 && m_height > 0;
    return m_created;
}

// Size and pixel storage survive; only the contents are cleared. The version goes up so that the
// cleared pixels count as a change, and Create can be called again without a new size.
void RenderTexture::Release() {
    m_created = false;
    std::fill(m_pixels.begin(), m_pixels.end(), Color32(0, 0, 0, 0));
    ++m_pixelsVersion;
}

// Returns an independent copy in stored row order, so y = 0 in the picture is the first stored
// row, not the last as in GetPixels32.
Image RenderTexture::ReadPixels() const {
    return Image{m_width, m_height, m_pixels};
}

void RegisterTextureAssets(Assets& assets) {
    assets.RegisterKind<Texture2D>({".png", ".jpg", ".jpeg"}, [](const std::filesystem::path& file) {
        return std::static_pointer_cast<Asset>(Texture2D::LoadFile(file));
    });
}

// --- meshes ---------------------------------------------------------------------------------------------------------

Mesh::Mesh() : m_id(NextResourceId()) {}

// Geometry, colours and bounds are copied by value, so the two meshes can change separately and
// the copy needs its own id.
Mesh::Mesh(const Mesh& other)
    : name(other.name), m_vertices(other.m_vertices), m_uv(other.m_uv), m_colors(other.m_colors),
      m_subMeshes(other.m_subMeshes), m_bounds(other.m_bounds), m_dynamic(other.m_dynamic), m_id(NextResourceId()) {}

// Colours are tied to vertices one to one, and SetVertices may drop them, so a geometry change
// also counts as a colour change. The reverse doesn't hold: SetColors raises the colour version
// alone.
void Mesh::geometryChanged() noexcept {
    ++m_geometryVersion;
    ++m_colorVersion;
}

// An empty list fits any vertex count, including zero.
bool Mesh::indicesFit(const std::vector<int>& triangles, size_t vertexCount) const {
    for (int i : triangles)
        if (i < 0 || static_cast<size_t>(i) >= vertexCount) return false;
    return true;
}

// All or nothing: every sub-mesh must still fit the new vertices. If the highest index in use is
// 5, at least 6 vertices are needed. To go lower, call Clear or replace the triangles first. The
// bounds are not recalculated here.
void Mesh::SetVertices(std::vector<Vector3> vertices) {
    for (const auto& sub : m_subMeshes)
        if (!indicesFit(sub, vertices.size())) {
            LogToWorld(LogLevel::Error, "Mesh \"" + name + "\": " + std::to_string(vertices.size()) +
                                            " vertices are too few for its triangles; the vertices are kept");
            return;
        }
    m_vertices = std::move(vertices);
    // UVs and colours are either empty or exactly as long as the vertices. Arrays that no longer
    // match are dropped, so they have to be set again after the vertex count changes.
    if (!m_uv.empty() && m_uv.size() != m_vertices.size()) m_uv.clear();
    if (!m_colors.empty() && m_colors.size() != m_vertices.size()) m_colors.clear();
    geometryChanged();
}

// Vertices come first, because the count is compared with them. An empty list is accepted and
// removes the UVs.
void Mesh::SetUVs(std::vector<Vector2> uv) {
    if (!uv.empty() && uv.size() != m_vertices.size()) {
        LogToWorld(LogLevel::Error, "Mesh \"" + name + "\": " + std::to_string(uv.size()) + " UVs for " +
                                        std::to_string(m_vertices.size()) + " vertices; the UVs are kept");
        return;
    }
    m_uv = std::move(uv);
    geometryChanged();
}

std::vector<Color32> Mesh::colors32() const {
    std::vector<Color32> out;
    out.reserve(m_colors.size());
    for (const Color& c : m_colors)
        out.emplace_back(c);
    return out;
}

// An empty list removes the colours; any other length than the vertex count is logged and refused.
// Only the colour version moves, as positions, UVs and triangles are unaffected.
void Mesh::SetColors(std::vector<Color> colors) {
    if (!colors.empty() && colors.size() != m_vertices.size()) {
        LogToWorld(LogLevel::Error, "Mesh \"" + name + "\": " + std::to_string(colors.size()) + " colours for " +
                                        std::to_string(m_vertices.size()) + " vertices; the colours are kept");
        return;
    }
    m_colors = std::move(colors);
    ++m_colorVersion;
}

void Mesh::SetColors(const std::vector<Color32>& colors) {
    std::vector<Color> c;
    c.reserve(colors.size());
    for (const Color32& b : colors)
        c.emplace_back(b);
    SetColors(std::move(c));
}

void Mesh::setSubMeshCount(int count) {
    // A mesh keeps at least one sub-mesh, so 0 or -2 gives 1. Shrinking discards the triangle
    // lists at the end, and growing adds empty ones.
    m_subMeshes.resize(static_cast<size_t>(std::max(count, 1)));
    geometryChanged();
}

void Mesh::SetTriangles(std::vector<int> triangles, int subMesh, bool calculateBounds) {
    if (subMesh < 0 || subMesh >= subMeshCount()) {
        LogToWorld(LogLevel::Error, "Mesh \"" + name + "\": no sub-mesh " + std::to_string(subMesh) + " (it has " +
                                        std::to_string(subMeshCount()) + "); the triangles are not set");
        return;
    }
    // Indices are checked against the present vertices, so those must be set beforehand. With 4
    // vertices, {0, 1, 2, 0, 2, 3} passes, {0, 1, 4} fails on index 4, and {0, 1} fails as an
    // incomplete triangle.
    if (triangles.size() % 3 != 0 || !indicesFit(triangles, m_vertices.size())) {
        LogToWorld(LogLevel::Error, "Mesh \"" + name + "\": the triangle list is not whole triangles of its " +
                                        std::to_string(m_vertices.size()) + " vertices; the triangles are not set");
        return;
    }
    m_subMeshes[static_cast<size_t>(subMesh)] = std::move(triangles);
    geometryChanged();
    // The bounds cover all vertices of the mesh, not just those this sub-mesh uses.
    if (calculateBounds) RecalculateBounds();
}

// A bad index throws here, while SetTriangles only logs it: there is no list that a reference
// could be returned to.
const std::vector<int>& Mesh::GetTriangles(int subMesh) const {
    if (subMesh < 0 || subMesh >= subMeshCount())
        throw std::out_of_range("no sub-mesh " + std::to_string(subMesh) + " (the mesh has " +
                                std::to_string(subMeshCount()) + ")");
    return m_subMeshes[static_cast<size_t>(subMesh)];
}

// The lists can be joined without shifting indices, since all sub-meshes index the same vertex
// array.
std::vector<int> Mesh::triangles() const {
    std::vector<int> all;
    for (const auto& sub : m_subMeshes)
        all.insert(all.end(), sub.begin(), sub.end());
    return all;
}

void Mesh::RecalculateBounds() {
    if (m_vertices.empty()) {
        m_bounds = Bounds();
        return;
    }
    // Starting from a real vertex instead of the origin keeps the box tight: x values of 5 and 7
    // give 5 to 7, not 0 to 7.
    Vector3 lo = m_vertices.front(), hi = m_vertices.front();
    for (const Vector3& v : m_vertices) {
        lo = Vector3::Min(lo, v);
        hi = Vector3::Max(hi, v);
    }
    m_bounds.SetMinMax(lo, hi);
}

void Mesh::Clear(bool) {
    m_vertices.clear();
    m_uv.clear();
    m_colors.clear();
    // One empty sub-mesh remains, so SetTriangles on sub-mesh 0 works straight after a clear.
    m_subMeshes.assign(1, {});
    m_bounds = Bounds();
    geometryChanged();
}

// --- shaders and materials ----------------------------------------------------------------------------------------

namespace {

// Built on the first call and shared from then on, so each lookup of a name returns the same
// object. The order matters: Shader::Default takes the first entry.
const std::vector<std::shared_ptr<Shader>>& BuiltInShaders() {
    static const std::vector<std::shared_ptr<Shader>> shaders = [] {
        std::vector<std::shared_ptr<Shader>> s;
        s.push_back(std::make_shared<Shader>("Particles/Alpha Blended", 3000, BlendMode::Alpha, true));
        s.push_back(std::make_shared<Shader>("Particles/Additive", 3000, BlendMode::Additive, true));
        s.push_back(std::make_shared<Shader>("Sprites/Default", 3000, BlendMode::Alpha, true));
        s.push_back(std::make_shared<Shader>("Unlit/Transparent", 3000, BlendMode::Alpha, true));
        s.push_back(std::make_shared<Shader>("UI/Default", 3000, BlendMode::Alpha, true));
        s.push_back(std::make_shared<Shader>("Unlit/Texture", 2000, BlendMode::Opaque, true));
        s.push_back(std::make_shared<Shader>("Unlit/Color", 2000, BlendMode::Opaque, false));
        return s;
    }();
    return shaders;
}

// Only the address is used, as the key under which the world keeps its set of logged names; the
// value is never read.
const char kUnknownShadersLogged = 0;

} // namespace

std::shared_ptr<Shader> Shader::Default() {
    return BuiltInShaders().front();
}

// Never returns null: an unknown name falls back to the default shader. Names must match exactly,
// including case.
std::shared_ptr<Shader> Shader::Find(std::string_view name) {
    std::string_view plain = name;
    // The prefix is 15 characters long, so "Legacy Shaders/Particles/Additive" is looked up as
    // "Particles/Additive".
    if (plain.starts_with("Legacy Shaders/")) plain.remove_prefix(15);
    for (const auto& shader : BuiltInShaders())
        if (shader->name() == plain) return shader;
    if (World* world = World::TryCurrent()) {
        auto& logged = world->Static<std::set<std::string, std::less<>>>(&kUnknownShadersLogged);
        // The insert succeeds only the first time a name is seen, which limits the log to one
        // warning per name. The name is stored as given, so an unknown shader asked for with and
        // without the prefix is reported twice.
        if (logged.insert(std::string(name)).second)
            world->log().Write(LogLevel::Warning, "Shader \"" + std::string(name) +
                                                      "\" is not built in; drawing with \"" + Default()->name() + "\"");
    }
    return Default();
}

// A null shader is replaced by the default one, here and in setShader, so the material always has
// a shader to draw with.
Material::Material(std::shared_ptr<Shader> shader)
    : m_shader(shader ? std::move(shader) : Shader::Default()), m_id(NextResourceId()) {}

// The property tables are copied, so setting a colour on one material leaves the other alone. The
// shader and textures are shared pointers, though: both materials refer to the same objects.
Material::Material(const Material& source)
    : name(source.name), m_shader(source.m_shader), m_textures(source.m_textures), m_colors(source.m_colors),
      m_floats(source.m_floats), m_renderQueue(source.m_renderQueue), m_id(NextResourceId()) {}

void Material::setShader(std::shared_ptr<Shader> shader) {
    m_shader = shader ? std::move(shader) : Shader::Default();
    changed();
}

// Makes "_TintColor" and "_Color" one stored colour: a value set under either name is read back
// under both. Every access to m_colors must go through this key. Textures and floats have no such
// alias.
std::string Material::ColorKey(std::string_view property) {
    return property == "_TintColor" ? std::string("_Color") : std::string(property);
}

// Adds a missing slot, so an offset or scale can be set before there is a texture. Readers use
// findSlot instead, which never adds anything.
Material::TextureSlot& Material::slot(std::string_view property) {
    auto it = m_textures.find(property);
    if (it == m_textures.end()) it = m_textures.emplace(std::string(property), TextureSlot{}).first;
    return it->second;
}

const Material::TextureSlot* Material::findSlot(std::string_view property) const {
    auto it = m_textures.find(property);
    return it == m_textures.end() ? nullptr : &it->second;
}

void Material::SetTexture(std::string_view property, std::shared_ptr<Texture> texture) {
    // A null texture empties the slot but keeps its offset and scale.
    slot(property).texture = std::move(texture);
    changed();
}

std::shared_ptr<Texture> Material::GetTexture(std::string_view property) const {
    const TextureSlot* s = findSlot(property);
    return s ? s->texture : nullptr;
}

void Material::SetTextureOffset(std::string_view property, const Vector2& offset) {
    slot(property).offset = offset;
    changed();
}

Vector2 Material::GetTextureOffset(std::string_view property) const {
    const TextureSlot* s = findSlot(property);
    return s ? s->offset : Vector2(0, 0);
}

void Material::SetTextureScale(std::string_view property, const Vector2& scale) {
    slot(property).scale = scale;
    changed();
}

Vector2 Material::GetTextureScale(std::string_view property) const {
    const TextureSlot* s = findSlot(property);
    // A property without a slot reads as scale 1 and, in GetTextureOffset, offset 0, which leaves
    // texture coordinates unchanged.
    return s ? s->scale : Vector2(1, 1);
}

void Material::SetColor(std::string_view property, const Color& color) {
    m_colors[ColorKey(property)] = color;
    changed();
}

Color Material::GetColor(std::string_view property) const {
    const std::string key = ColorKey(property);
    auto it = m_colors.find(key);
    if (it != m_colors.end()) return it->second;
    // An unset "_Color", or its alias, reads as white; other unset names give a
    // default-constructed colour.
    return key == "_Color" ? Color::white() : Color();
}

void Material::SetFloat(std::string_view property, float value) {
    m_floats[std::string(property)] = value;
    changed();
}

float Material::GetFloat(std::string_view property) const {
    auto it = m_floats.find(property);
    // An unset float reads as 0, the same as one set to 0; HasProperty can tell the two apart.
    return it == m_floats.end() ? 0.0f : it->second;
}

bool Material::HasProperty(std::string_view property) const {
    // These three count as present even if never set, so GetTexture may still return null for
    // "_MainTex".
    if (property == "_MainTex" || property == "_Color" || property == "_TintColor") return true;
    return m_textures.count(property) || m_colors.count(ColorKey(property)) || m_floats.count(property);
}

void Material::setRenderQueue(int queue) {
    // All negative values are stored as -1, so -5 and -1 mean the same; 0 is kept as a real queue.
    m_renderQueue = queue < 0 ? -1 : queue;
    changed();
}

} // namespace platform
