/*
 * Draws the world's renderers through its cameras and holds the textures, meshes, shaders and
 * materials they are drawn from. Each frame Render sorts the cameras by depth and gathers the
 * enabled renderers for DrawCamera, which projects their sub-meshes into cached parts, sorts these
 * and sends them to the backend in batches. EndFrame then adds the GUI labels, closes the
 * backend's frame and writes the screenshots that are due. Resources carry ids and version
 * counters, and a cached part is reused while these still match, so a change that raises no
 * counter goes unseen. Tables kept per world let saved references load back as the same live
 * object.
 */
#include "platform/render.h"

#include "platform/camera.h"
#include "platform/gui.h"
#include "platform/input.h"
#include "platform/reflection.h"
#include "platform/world.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>

namespace platform {

namespace {

// Ids start at 1, which leaves 0 free to mean none: a new cache part holds mesh 0 and material 0,
// and DrawCamera uses target 0 for the screen.
std::atomic<uint64_t> g_nextResourceId{1};

// One counter serves textures, meshes and materials, so no two of them share an id within the
// process. Relaxed order is enough because the number has to be unique but orders no other memory.
uint64_t NextResourceId() {
    return g_nextResourceId.fetch_add(1, std::memory_order_relaxed);
}

/// Writes to the current world's debug log, when there is a current world.
void LogToWorld(LogLevel level, const std::string& text) {
    // Without a current world the message is dropped, so meshes can be built and changed outside a
    // world.
    if (World* world = World::TryCurrent()) world->log().Write(level, text);
}

// Zero is allowed, since LoadFile starts from a 0x0 texture. Resize has to call this before it
// casts to size_t, where a negative size would become a huge count.
void CheckSize(int width, int height) {
    if (width < 0 || height < 0)
        throw std::invalid_argument("texture size " + std::to_string(width) + "x" + std::to_string(height) +
                                    ": neither may be negative");
}

} // namespace

// --- pictures and textures ------------------------------------------------------------------------------------------

Color32 Image::at(int x, int y) const {
    // Throws for a position outside the picture, where Texture2D::GetPixel32 wraps or clamps it.
    // The row is the stored one, without the flip that Texture2D's accessors apply.
    if (x < 0 || y < 0 || x >= width || y >= height)
        throw std::out_of_range("pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") outside a " +
                                std::to_string(width) + "x" + std::to_string(height) + " picture");
    // The casts come before the multiplication so that the product is not limited to int. Pixel
    // (2, 1) of a picture 4 wide is element 1 * 4 + 2 = 6.
    return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
}

Texture::Texture() : m_id(NextResourceId()) {}

// The copy has its own pixels and takes a fresh id, so whatever is keyed by texture id does not
// take it for the source.
Texture::Texture(const Texture& other)
    : Asset(other), wrapMode(other.wrapMode), filterMode(other.filterMode), m_width(other.m_width),
      m_height(other.m_height), m_pixels(other.m_pixels), m_id(NextResourceId()) {}

// Drops the old picture: the new one is transparent black at every pixel. The size is checked
// first, so a rejected size leaves the texture as it was.
void Texture::Resize(int width, int height) {
    CheckSize(width, height);
    m_width = width;
    m_height = height;
    m_pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), Color32(0, 0, 0, 0));
    // Tells holders of an earlier version that their copy of the pixels is out of date.
    ++m_pixelsVersion;
}

// The mip-chain argument is accepted but has no effect. The new texture is fully transparent, and
// a negative size throws.
Texture2D::Texture2D(int width, int height, TextureFormat format, bool /*mipChain*/) : m_format(format) {
    Resize(width, height);
}

// Rows are stored top first but handed out bottom first, as the pixel accessors of this class
// count y upwards.
std::vector<Color32> Texture2D::GetPixels32() const {
    std::vector<Color32> out;
    out.reserve(m_pixels.size());
    for (int y = 0; y < m_height; ++y) {
        // With a height of 3, y = 0 reads stored row 2 and y = 2 reads stored row 0.
        const Color32* row = m_pixels.data() + static_cast<size_t>(m_height - 1 - y) * static_cast<size_t>(m_width);
        out.insert(out.end(), row, row + m_width);
    }
    return out;
}

// Goes through GetPixels32 and so has the same order, bottom row first.
std::vector<Color> Texture2D::GetPixels() const {
    std::vector<Color> out;
    for (const Color32& c : GetPixels32())
        out.emplace_back(c);
    return out;
}

// Accepts coordinates outside the picture and maps them back by the wrap mode: Repeat tiles, other
// modes take the nearest edge pixel.
Color32 Texture2D::GetPixel32(int x, int y) const {
    // An empty texture has no pixel to return, and below it would mean a remainder by zero or a
    // clamp whose upper bound is -1.
    if (m_width == 0 || m_height == 0) return {};
    if (wrapMode == TextureWrapMode::Repeat) {
        // The remainder keeps the sign of x, so the width is added before a second one: with width
        // 4, x = -1 gives -1, then 3, then 3, and x = 5 gives 1, then 5, then 1.
        x = ((x % m_width) + m_width) % m_width;
        y = ((y % m_height) + m_height) % m_height;
    } else {
        x = std::clamp(x, 0, m_width - 1);
        y = std::clamp(y, 0, m_height - 1);
    }
    return m_pixels[static_cast<size_t>(m_height - 1 - y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)];
}

Color Texture2D::GetPixel(int x, int y) const {
    return Color(GetPixel32(x, y));
}

// Positions outside the picture are ignored, not wrapped as in GetPixel32. The pixel version stays
// as it is, so a run of writes is announced by one Apply at the end.
void Texture2D::SetPixel(int x, int y, const Color& color) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
    m_pixels[static_cast<size_t>(m_height - 1 - y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)] =
        Color32(color);
}

// Replaces the whole picture from a list that starts with the bottom row. The count has to match
// exactly; otherwise it throws before a pixel is written. Apply announces the change, as after
// SetPixel.
void Texture2D::SetPixels32(const std::vector<Color32>& colors) {
    if (colors.size() != m_pixels.size())
        throw std::invalid_argument("SetPixels32: " + std::to_string(colors.size()) + " colours for a " +
                                    std::to_string(m_width) + "x" + std::to_string(m_height) + " texture");
    // Source row y lands in stored row height - 1 - y, the reverse of GetPixels32, so reading and
    // writing back leaves the picture unchanged.
    for (int y = 0; y < m_height; ++y)
        std::copy_n(colors.begin() + static_cast<std::ptrdiff_t>(y) * m_width, m_width,
                    m_pixels.begin() + static_cast<std::ptrdiff_t>(m_height - 1 - y) * m_width);
}

// Converts to bytes and leaves both the size check and the row flip to SetPixels32.
void Texture2D::SetPixels(const std::vector<Color>& colors) {
    std::vector<Color32> bytes;
    bytes.reserve(colors.size());
    for (const Color& c : colors)
        bytes.emplace_back(c);
    SetPixels32(bytes);
}

// Both arguments are ignored. Raising the version is the whole effect, and it is what makes
// earlier SetPixel and SetPixels32 calls known.
void Texture2D::Apply(bool, bool) {
    ++m_pixelsVersion;
}

// Clears the picture but keeps the format. The result is true whenever it returns, as a negative
// size is reported by an exception.
bool Texture2D::Reinitialize(int width, int height) {
    Resize(width, height);
    return true;
}

// Decodes into a separate image first, so undecodable bytes return false and leave the texture
// untouched. On success the picture's own size replaces the old one.
bool Texture2D::LoadImage(std::string_view bytes) {
    Image image;
    if (!detail::DecodeImage(bytes, image)) return false;
    m_width = image.width;
    m_height = image.height;
    // Moved over without a flip, because the stored rows run from the top.
    m_pixels = std::move(image.pixels);
    // The decoded pixels are RGBA bytes whatever format the texture was constructed with.
    m_format = TextureFormat::RGBA32;
    ++m_pixelsVersion;
    return true;
}

std::vector<uint8_t> Texture2D::EncodeToPNG() const {
    return detail::EncodePng(Image{m_width, m_height, m_pixels});
}

// Starts from an empty 0x0 texture, which LoadImage resizes to fit. A file that cannot be decoded
// raises AssetError, so a returned texture holds a picture.
std::shared_ptr<Texture2D> Texture2D::LoadFile(const std::filesystem::path& file) {
    const std::string bytes = ReadFileText(file);
    auto texture = std::make_shared<Texture2D>(0, 0);
    if (!texture->LoadImage(bytes)) throw AssetError(file.string() + " is no PNG or JPEG image");
    return texture;
}

RenderTexture::RenderTexture(int width, int height, int depthBits, RenderTextureFormat format)
    : depth(depthBits), m_format(format) {
    Resize(width, height);
    // UVs outside 0..1 then stretch the edge pixels; with Repeat, EmitSplitByUv would tile the
    // picture instead.
    wrapMode = TextureWrapMode::Clamp;
}

void RenderTexture::SetSize(int width, int height) {
    Resize(width, height);
}

// A texture without area cannot be created, and DrawCamera then skips the camera. The pixels
// already exist from Resize, so this sets no more than the flag.
bool RenderTexture::Create() {
    m_created = m_width > 0 && m_height > 0;
    return m_created;
}

// Blanks the picture but keeps the size, so DrawCamera can create the texture again the next time
// a camera draws to it.
void RenderTexture::Release() {
    m_created = false;
    std::fill(m_pixels.begin(), m_pixels.end(), Color32(0, 0, 0, 0));
    ++m_pixelsVersion;
}

// Returns a copy of the pixels DrawCamera last read back from the backend, or transparent black
// when nothing has been drawn since the last Resize or Release.
Image RenderTexture::ReadPixels() const {
    return Image{m_width, m_height, m_pixels};
}

// Called from the RenderModule constructor, from RegisterRenderTypes and before a texture is
// loaded by path, so the loader is in place whichever of these comes first.
void RegisterTextureAssets(Assets& assets) {
    assets.RegisterKind<Texture2D>({".png", ".jpg", ".jpeg"}, [](const std::filesystem::path& file) {
        return std::static_pointer_cast<Asset>(Texture2D::LoadFile(file));
    });
}

// --- meshes ---------------------------------------------------------------------------------------------------------

Mesh::Mesh() : m_id(NextResourceId()) {}

// The copy has its own vertex and triangle lists and a fresh id, so parts cached for the source do
// not match it.
Mesh::Mesh(const Mesh& other)
    : name(other.name), m_vertices(other.m_vertices), m_uv(other.m_uv), m_colors(other.m_colors),
      m_subMeshes(other.m_subMeshes), m_bounds(other.m_bounds), m_dynamic(other.m_dynamic), m_id(NextResourceId()) {}

// Raises the colour counter too, since SetVertices and Clear can also drop the colours. SetColors
// raises that one alone, which is what allows DrawCamera's cheaper colour rewrite.
void Mesh::geometryChanged() noexcept {
    ++m_geometryVersion;
    ++m_colorVersion;
}

// The sign is tested before the cast, which would turn -1 into a huge index. An empty list fits
// any vertex count, even zero.
bool Mesh::indicesFit(const std::vector<int>& triangles, size_t vertexCount) const {
    for (int i : triangles)
        if (i < 0 || static_cast<size_t>(i) >= vertexCount) return false;
    return true;
}

// Refuses a list too short for the triangles already set, so to shrink a mesh call Clear or set
// smaller triangles first. The bounds are not updated here; SetTriangles does that on request, or
// call RecalculateBounds.
void Mesh::SetVertices(std::vector<Vector3> vertices) {
    for (const auto& sub : m_subMeshes)
        if (!indicesFit(sub, vertices.size())) {
            LogToWorld(LogLevel::Error, "Mesh \"" + name + "\": " + std::to_string(vertices.size()) +
                                            " vertices are too few for its triangles; the vertices are kept");
            return;
        }
    m_vertices = std::move(vertices);
    // UVs and colours hold one entry per vertex or none. A list left at the old length would break
    // this, and VertexColor and BuildPart index both by vertex without a check.
    if (!m_uv.empty() && m_uv.size() != m_vertices.size()) m_uv.clear();
    if (!m_colors.empty() && m_colors.size() != m_vertices.size()) m_colors.clear();
    geometryChanged();
}

// Takes one UV per vertex, so the vertices have to be set first. An empty list removes the UVs; a
// wrong count is logged and changes nothing.
void Mesh::SetUVs(std::vector<Vector2> uv) {
    if (!uv.empty() && uv.size() != m_vertices.size()) {
        LogToWorld(LogLevel::Error, "Mesh \"" + name + "\": " + std::to_string(uv.size()) + " UVs for " +
                                        std::to_string(m_vertices.size()) + " vertices; the UVs are kept");
        return;
    }
    m_uv = std::move(uv);
    // UVs are built into the cached parts and can decide where triangles are split, so a change
    // needs a full rebuild.
    geometryChanged();
}

std::vector<Color32> Mesh::colors32() const {
    std::vector<Color32> out;
    out.reserve(m_colors.size());
    for (const Color& c : m_colors)
        out.emplace_back(c);
    return out;
}

// Follows the rule of SetUVs: one colour per vertex, an empty list to remove them, and a wrong
// count logged with the old colours kept.
void Mesh::SetColors(std::vector<Color> colors) {
    if (!colors.empty() && colors.size() != m_vertices.size()) {
        LogToWorld(LogLevel::Error, "Mesh \"" + name + "\": " + std::to_string(colors.size()) + " colours for " +
                                        std::to_string(m_vertices.size()) + " vertices; the colours are kept");
        return;
    }
    m_colors = std::move(colors);
    // The geometry counter stays, so DrawCamera can rewrite the colours of an unclipped part in
    // place instead of projecting it again.
    ++m_colorVersion;
}

// Converts to float colours and leaves the count check to the other overload.
void Mesh::SetColors(const std::vector<Color32>& colors) {
    std::vector<Color> c;
    c.reserve(colors.size());
    for (const Color32& b : colors)
        c.emplace_back(b);
    SetColors(std::move(c));
}

// Keeps at least one sub-mesh, so 0 or a negative count gives 1. Lowering the count drops the
// triangles of the last sub-meshes; raising it adds empty ones.
void Mesh::setSubMeshCount(int count) {
    m_subMeshes.resize(static_cast<size_t>(std::max(count, 1)));
    geometryChanged();
}

// Needs the vertices first, because each index is checked against them. A refused call logs an
// error and keeps the sub-mesh's old triangles.
void Mesh::SetTriangles(std::vector<int> triangles, int subMesh, bool calculateBounds) {
    if (subMesh < 0 || subMesh >= subMeshCount()) {
        LogToWorld(LogLevel::Error, "Mesh \"" + name + "\": no sub-mesh " + std::to_string(subMesh) + " (it has " +
                                        std::to_string(subMeshCount()) + "); the triangles are not set");
        return;
    }
    // With four vertices, a list of 7 indices fails the first test and a list holding index 4
    // fails the second.
    if (triangles.size() % 3 != 0 || !indicesFit(triangles, m_vertices.size())) {
        LogToWorld(LogLevel::Error, "Mesh \"" + name + "\": the triangle list is not whole triangles of its " +
                                        std::to_string(m_vertices.size()) + " vertices; the triangles are not set");
        return;
    }
    m_subMeshes[static_cast<size_t>(subMesh)] = std::move(triangles);
    geometryChanged();
    // DrawCamera sorts by the distance to the centre of the bounds, so a caller that turns this
    // off has to keep the bounds right itself.
    if (calculateBounds) RecalculateBounds();
}

// Throws for a bad index, unlike the setters, which log. The reference is to the mesh's own list
// and ends when the sub-meshes are resized or cleared.
const std::vector<int>& Mesh::GetTriangles(int subMesh) const {
    if (subMesh < 0 || subMesh >= subMeshCount())
        throw std::out_of_range("no sub-mesh " + std::to_string(subMesh) + " (the mesh has " +
                                std::to_string(subMeshCount()) + ")");
    return m_subMeshes[static_cast<size_t>(subMesh)];
}

// Joins the lists in sub-mesh order. The indices need no shift because the sub-meshes share one
// vertex list.
std::vector<int> Mesh::triangles() const {
    std::vector<int> all;
    for (const auto& sub : m_subMeshes)
        all.insert(all.end(), sub.begin(), sub.end());
    return all;
}

// Covers the whole vertex list, including vertices that no triangle uses. A mesh without vertices
// gets default bounds.
void Mesh::RecalculateBounds() {
    if (m_vertices.empty()) {
        m_bounds = Bounds();
        return;
    }
    // Starts from a real vertex and not from zero; otherwise a mesh lying between x = 5 and x = 6
    // would get a box that reaches back to 0.
    Vector3 lo = m_vertices.front(), hi = m_vertices.front();
    for (const Vector3& v : m_vertices) {
        lo = Vector3::Min(lo, v);
        hi = Vector3::Max(hi, v);
    }
    m_bounds.SetMinMax(lo, hi);
}

// The argument is ignored. One empty sub-mesh is left, in keeping with setSubMeshCount, and the
// name and the dynamic flag stay.
void Mesh::Clear(bool) {
    m_vertices.clear();
    m_uv.clear();
    m_colors.clear();
    m_subMeshes.assign(1, {});
    m_bounds = Bounds();
    geometryChanged();
}

// --- shaders and materials ----------------------------------------------------------------------------------------

namespace {

// Built once on first use and shared by every world in the process. The order matters: the first
// entry is the fallback that Shader::Default returns.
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

// Its address is the key of a per-world value in World::Static; the value 0 is not read.
const char kUnknownShadersLogged = 0;

} // namespace

std::shared_ptr<Shader> Shader::Default() {
    return BuiltInShaders().front();
}

// Does not return null: an unknown name gives the default shader. "Legacy
// Shaders/Particles/Additive" and "Particles/Additive" find the same entry, and the match is
// case-sensitive.
std::shared_ptr<Shader> Shader::Find(std::string_view name) {
    std::string_view plain = name;
    // 15 is the length of "Legacy Shaders/" with its slash; the two have to change together.
    if (plain.starts_with("Legacy Shaders/")) plain.remove_prefix(15);
    for (const auto& shader : BuiltInShaders())
        if (shader->name() == plain) return shader;
    if (World* world = World::TryCurrent()) {
        auto& logged = world->Static<std::set<std::string, std::less<>>>(&kUnknownShadersLogged);
        // The insertion succeeds just for a name not seen before, so each unknown shader is warned
        // about once per world and not on every lookup.
        if (logged.insert(std::string(name)).second)
            world->log().Write(LogLevel::Warning, "Shader \"" + std::string(name) +
                                                      "\" is not built in; drawing with \"" + Default()->name() + "\"");
    }
    return Default();
}

// A null shader becomes the default one, as in setShader. DrawCamera and the codec's Save rely on
// this and call through shader() without a null check.
Material::Material(std::shared_ptr<Shader> shader)
    : m_shader(shader ? std::move(shader) : Shader::Default()), m_id(NextResourceId()) {}

// The textures themselves are shared with the source, while slots, colours and floats are copied.
// The fresh id lets the draw cache and Renderer::ownCopy tell the two materials apart.
Material::Material(const Material& source)
    : name(source.name), m_shader(source.m_shader), m_textures(source.m_textures), m_colors(source.m_colors),
      m_floats(source.m_floats), m_renderQueue(source.m_renderQueue), m_id(NextResourceId()) {}

void Material::setShader(std::shared_ptr<Shader> shader) {
    m_shader = shader ? std::move(shader) : Shader::Default();
    changed();
}

// Makes "_TintColor" and "_Color" one entry, so a colour set under either name is read back under
// both.
std::string Material::ColorKey(std::string_view property) {
    return property == "_TintColor" ? std::string("_Color") : std::string(property);
}

// Adds the slot when it is missing, so an offset or scale can be set before the texture.
Material::TextureSlot& Material::slot(std::string_view property) {
    auto it = m_textures.find(property);
    if (it == m_textures.end()) it = m_textures.emplace(std::string(property), TextureSlot{}).first;
    return it->second;
}

// The lookup for getters: it adds no slot, so reading a property does not change what HasProperty
// answers.
const Material::TextureSlot* Material::findSlot(std::string_view property) const {
    auto it = m_textures.find(property);
    return it == m_textures.end() ? nullptr : &it->second;
}

void Material::SetTexture(std::string_view property, std::shared_ptr<Texture> texture) {
    slot(property).texture = std::move(texture);
    changed();
}

// Null means either that the slot does not exist or that it holds no texture; the two are not told
// apart.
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

// The defaults, scale (1, 1) here and offset (0, 0) above, leave a mesh's UVs unchanged in
// BuildPart.
Vector2 Material::GetTextureScale(std::string_view property) const {
    const TextureSlot* s = findSlot(property);
    return s ? s->scale : Vector2(1, 1);
}

void Material::SetColor(std::string_view property, const Color& color) {
    m_colors[ColorKey(property)] = color;
    changed();
}

// An unset main colour reads as white, which leaves the vertex colours as they are when BuildPart
// multiplies by it. Other unset names give a default Color.
Color Material::GetColor(std::string_view property) const {
    const std::string key = ColorKey(property);
    auto it = m_colors.find(key);
    if (it != m_colors.end()) return it->second;
    return key == "_Color" ? Color::white() : Color();
}

void Material::SetFloat(std::string_view property, float value) {
    m_floats[std::string(property)] = value;
    changed();
}

float Material::GetFloat(std::string_view property) const {
    auto it = m_floats.find(property);
    return it == m_floats.end() ? 0.0f : it->second;
}

// The main texture and the main colour count as present even before they are set. Other names
// count once a texture slot, colour or float exists for them, and setting an offset alone already
// makes a slot.
bool Material::HasProperty(std::string_view property) const {
    if (property == "_MainTex" || property == "_Color" || property == "_TintColor") return true;
    return m_textures.count(property) || m_colors.count(ColorKey(property)) || m_floats.count(property);
}

void Material::setRenderQueue(int queue) {
    // Negative values fold into one, so -5 is stored as -1.
    m_renderQueue = queue < 0 ? -1 : queue;
    changed();
}

// --- scene values ---------------------------------------------------------------------------------------------------

namespace {

/// Live textures and materials of a world by id, so that a copy made by Instantiate shares its source's.
template <class T> struct LiveTable {
    // Weak pointers, so being listed here does not keep a resource alive after its last user is
    // gone.
    std::map<uint64_t, std::weak_ptr<T>> entries;
    size_t sinceSweep = 0;

    // Saving the same object again overwrites its entry under the same id, so repeated saves do
    // not lengthen the table.
    void Add(const std::shared_ptr<T>& value, uint64_t id) {
        entries[id] = value;
        // Expired entries are removed once every 256 additions. This bounds the dead ones without
        // a walk through the whole map on each save.
        if (++sinceSweep >= 256) {
            sinceSweep = 0;
            std::erase_if(entries, [](const auto& e) { return e.second.expired(); });
        }
    }
    // Returns null both for an unknown id and for an object that has since been destroyed; loaders
    // then fall back to the rest of the record.
    std::shared_ptr<T> Find(uint64_t id) const {
        auto it = entries.find(id);
        return it == entries.end() ? nullptr : it->second.lock();
    }
};

// Three separate objects because their addresses are the keys in World::Static; that they all hold
// 0 does not matter.
const char kLiveTextures = 0;
const char kLiveMaterials = 0;
const char kLiveMeshes = 0;

LiveTable<Texture>& LiveTextures(World& world) {
    return world.Static<LiveTable<Texture>>(&kLiveTextures);
}
LiveTable<Material>& LiveMaterials(World& world) {
    return world.Static<LiveTable<Material>>(&kLiveMaterials);
}

// A missing key is no error and gives nullopt. A key that is present has to hold an unsigned whole
// number, so -1, 1.5 or "7" raises a FieldError.
std::optional<uint64_t> LiveId(const Json& json, const char* key) {
    if (!json.contains(key)) return std::nullopt;
    const Json& v = json[key];
    if (!v.is_number_unsigned()) throw FieldError(std::string("\"") + key + "\" must be a whole number");
    return v.get<uint64_t>();
}

// Tries the live id first and the asset path second. When the id finds nothing and there is no
// path, the result is null without an error, as for a code-made texture that no longer exists.
std::shared_ptr<Texture> LoadTextureValue(const Json& json, LoadContext& ctx) {
    if (json.is_null()) return nullptr;
    if (!json.is_object()) throw FieldError("expected a texture {\"asset\": \"path\"}, got " + DescribeJson(json));
    // Other keys are refused, so a misspelt "assets" raises an error and does not quietly load as
    // no texture.
    for (auto it = json.begin(); it != json.end(); ++it)
        if (it.key() != "asset" && it.key() != "$texture")
            throw FieldError("expected a texture {\"asset\": \"path\"}, got " + DescribeJson(json));
    // The live object comes first because render textures and textures made by code have no file
    // to be loaded from again.
    if (auto id = LiveId(json, "$texture"))
        if (auto live = LiveTextures(ctx.world()).Find(*id)) return live;
    if (!json.contains("asset")) return nullptr;
    if (!json["asset"].is_string())
        throw FieldError("expected a texture {\"asset\": \"path\"}, got " + DescribeJson(json));
    RegisterTextureAssets(ctx.world().assets());
    return std::static_pointer_cast<Texture2D>(ctx.LoadAsset(json["asset"].get<std::string>(), typeid(Texture2D)));
}

// Writes up to two references: the asset for a named Texture2D, and the live id when there is a
// current world. With neither, the result is an empty object, which loads back as null.
Json SaveTextureValue(const std::shared_ptr<Texture>& texture, SaveContext& ctx) {
    if (!texture) return nullptr;
    Json out = Json::object();
    if (!texture->name.empty() && dynamic_cast<const Texture2D*>(texture.get())) out = ctx.SaveAsset(texture.get());
    if (World* world = World::TryCurrent()) {
        LiveTextures(*world).Add(texture, texture->id());
        out["$texture"] = texture->id();
    }
    return out;
}

} // namespace

// Meshes have no stored form, so null and a lone "$mesh" id are the accepted values. The value is
// reset first: an id whose mesh is gone gives null, and so does a failed load.
void Codec<std::shared_ptr<Mesh>>::Load(std::shared_ptr<Mesh>& value, const Json& json, LoadContext& ctx) {
    value.reset();
    if (json.is_null()) return;
    if (!json.is_object() || !json.contains("$mesh") || json.size() != 1)
        throw FieldError("expected null (meshes are made by code), got " + DescribeJson(json));
    if (auto id = LiveId(json, "$mesh")) value = ctx.world().Static<LiveTable<Mesh>>(&kLiveMeshes).Find(*id);
}

// Without a current world there is no table to find the mesh in again, so null is written and not
// an id that would lead nowhere.
Json Codec<std::shared_ptr<Mesh>>::Save(const std::shared_ptr<Mesh>& value, SaveContext&) {
    World* world = World::TryCurrent();
    if (!value || !world) return nullptr;
    world->Static<LiveTable<Mesh>>(&kLiveMeshes).Add(value, value->id());
    return Json{{"$mesh", value->id()}};
}

void Codec<std::shared_ptr<Texture>>::Load(std::shared_ptr<Texture>& value, const Json& json, LoadContext& ctx) {
    value = LoadTextureValue(json, ctx);
}

Json Codec<std::shared_ptr<Texture>>::Save(const std::shared_ptr<Texture>& value, SaveContext& ctx) {
    return SaveTextureValue(value, ctx);
}

// A live id can belong to a render texture, so the type is checked after loading. The value is
// assigned last, which keeps the old one when an error is thrown.
void Codec<std::shared_ptr<Texture2D>>::Load(std::shared_ptr<Texture2D>& value, const Json& json, LoadContext& ctx) {
    std::shared_ptr<Texture> texture = LoadTextureValue(json, ctx);
    auto texture2D = std::dynamic_pointer_cast<Texture2D>(texture);
    if (texture && !texture2D) throw FieldError("expected a texture image, got a render texture");
    value = std::move(texture2D);
}

Json Codec<std::shared_ptr<Texture2D>>::Save(const std::shared_ptr<Texture2D>& value, SaveContext& ctx) {
    return SaveTextureValue(value, ctx);
}

// Returns the live material when its id is still known, and otherwise builds a new one from the
// record.
void Codec<std::shared_ptr<Material>>::Load(std::shared_ptr<Material>& value, const Json& json, LoadContext& ctx) {
    if (json.is_null()) {
        value.reset();
        return;
    }
    static const char* kExpected = "expected a material {\"material\": {\"shader\": ..., \"texture\": ..., \"color\": "
                                   "..., \"renderQueue\": ...}}, got ";
    if (!json.is_object() || !json.contains("material")) throw FieldError(kExpected + DescribeJson(json));
    for (auto it = json.begin(); it != json.end(); ++it)
        if (it.key() != "material" && it.key() != "$material")
            throw FieldError("unknown key \"" + it.key() + "\" beside a material record");
    // The live object wins and the record beside it is not read, so a copy shares the very
    // material of its source, with changes made since the save.
    if (auto id = LiveId(json, "$material"))
        if (auto live = LiveMaterials(ctx.world()).Find(*id)) {
            value = std::move(live);
            return;
        }
    const Json& record = json["material"];
    if (!record.is_object()) throw FieldError(kExpected + DescribeJson(json));
    // Resolved before the loop because the constructor needs it, so the place of "shader" in the
    // record does not matter; the loop then skips that key.
    std::shared_ptr<Shader> shader = Shader::Default();
    if (record.contains("shader")) {
        if (!record["shader"].is_string())
            throw FieldError("material shader: expected a shader name, got " + DescribeJson(record["shader"]));
        shader = Shader::Find(record["shader"].get<std::string>());
    }
    auto material = std::make_shared<Material>(shader);
    for (auto it = record.begin(); it != record.end(); ++it) {
        const std::string& key = it.key();
        const Json& v = it.value();
        // Adds the key to errors from the nested codecs, so a bad colour is reported as "material
        // color: ..." followed by the inner text.
        try {
            if (key == "shader") {
                continue;
            } else if (key == "texture") {
                material->setMainTexture(LoadTextureValue(v, ctx));
            } else if (key == "color") {
                Color c = Color::white();
                Codec<Color>::Load(c, v, ctx);
                material->setColor(c);
            } else if (key == "renderQueue") {
                int queue = -1;
                Codec<int>::Load(queue, v, ctx);
                material->setRenderQueue(queue);
            } else if (key == "textureOffset" || key == "textureScale") {
                Vector2 vec = key == "textureOffset" ? Vector2(0, 0) : Vector2(1, 1);
                Codec<Vector2>::Load(vec, v, ctx);
                if (key == "textureOffset")
                    material->setMainTextureOffset(vec);
                else
                    material->setMainTextureScale(vec);
            } else if (key == "name") {
                Codec<std::string>::Load(material->name, v, ctx);
            } else {
                throw FieldError("unknown key (expected shader, texture, color, renderQueue, textureOffset, "
                                 "textureScale, name)");
            }
        } catch (const FieldError& e) {
            throw FieldError("material " + key + ": " + e.what());
        }
    }
    // Assigned after the whole record has loaded, so an error part way leaves the old material in
    // place.
    value = std::move(material);
}

// Stores the shader name, main texture, main colour, queue, offset, scale and name. Floats and
// other textures or colours are not in the record and come back just through the live id.
Json Codec<std::shared_ptr<Material>>::Save(const std::shared_ptr<Material>& value, SaveContext& ctx) {
    if (!value) return nullptr;
    Json record = Json::object();
    record["shader"] = value->shader()->name();
    if (auto texture = value->mainTexture()) record["texture"] = SaveTextureValue(texture, ctx);
    record["color"] = Codec<Color>::Save(value->color(), ctx);
    record["renderQueue"] = value->renderQueue();
    // Left out at its default, which a newly loaded material has anyway; the scale below is
    // treated the same way.
    if (!(value->mainTextureOffset() == Vector2(0, 0)))
        record["textureOffset"] = Codec<Vector2>::Save(value->mainTextureOffset(), ctx);
    if (!(value->mainTextureScale() == Vector2(1, 1)))
        record["textureScale"] = Codec<Vector2>::Save(value->mainTextureScale(), ctx);
    if (!value->name.empty()) record["name"] = value->name;
    Json out = Json::object();
    out["material"] = std::move(record);
    if (World* world = World::TryCurrent()) {
        // The id is written beside the full record and not in its place, so loading still works
        // once this object is gone.
        LiveMaterials(*world).Add(value, value->id());
        out["$material"] = value->id();
    }
    return out;
}

// --- settings -------------------------------------------------------------------------------------------------------

namespace {

const char kFog = 0;
const char kSortingLayers = 0;

// Puts "Default" in at index 0 on first use. The lookups below rely on it: they fall back to index
// 0 or to the front entry, so the list must not be empty.
std::vector<std::string>& SortingLayers() {
    auto& layers = World::Current().Static<std::vector<std::string>>(&kSortingLayers);
    if (layers.empty()) layers.emplace_back("Default");
    return layers;
}

} // namespace

bool RenderSettings::fog() {
    return World::Current().Static<bool>(&kFog);
}

void RenderSettings::setFog(bool enabled) {
    World::Current().Static<bool>(&kFog) = enabled;
}

// A known name returns its existing id, so adding it twice changes nothing. The id is the position
// in the list and also the sort value: the first name added gets 1 and draws over "Default".
int SortingLayer::Add(std::string_view name) {
    auto& layers = SortingLayers();
    for (size_t i = 0; i < layers.size(); ++i)
        if (layers[i] == name) return static_cast<int>(i);
    layers.emplace_back(name);
    return static_cast<int>(layers.size() - 1);
}

// An unknown name gives 0, the same answer as for "Default".
int SortingLayer::NameToID(std::string_view name) {
    const auto& layers = SortingLayers();
    for (size_t i = 0; i < layers.size(); ++i)
        if (layers[i] == name) return static_cast<int>(i);
    return 0;
}

std::string SortingLayer::IDToName(int id) {
    const auto& layers = SortingLayers();
    return id >= 0 && static_cast<size_t>(id) < layers.size() ? layers[static_cast<size_t>(id)] : layers.front();
}

// Ids and sort values are the same numbers. An id outside the list sorts as 0, with the default
// layer.
int SortingLayer::GetLayerValueFromID(int id) {
    const auto& layers = SortingLayers();
    return id >= 0 && static_cast<size_t>(id) < layers.size() ? id : 0;
}

// --- components ---------------------------------------------------------------------------------------------------

const std::shared_ptr<Mesh>& MeshFilter::mesh() {
    // Makes an empty mesh on first use, so the result is not null, whereas sharedMesh can be and
    // is checked by its readers.
    if (!m_mesh) m_mesh = std::make_shared<Mesh>();
    return m_mesh;
}

namespace detail {

/// What a renderer last drew for one camera and sub-mesh, in that camera's target pixels, and what it was drawn
/// from; reused while nothing changed.
struct RendererCache {
    // One renderer has a part for each combination of camera, target and sub-mesh. The first three
    // fields are the search key; the ids, versions and matrices after them decide whether the part
    // can be reused.
    struct Part {
        ObjectHandle camera;
        uint64_t target = 0;
        int subMesh = 0;
        // Real ids start at 1, so these zeros match no mesh or material and a new part is built on
        // its first use.
        uint64_t mesh = 0, geometryVersion = 0, colorVersion = 0;
        uint64_t material = 0, materialVersion = 0;
        TextureWrapMode wrap = TextureWrapMode::Repeat;
        Matrix4x4 model;
        Matrix4x4 viewProjection;
        float viewport[4] = {0, 0, 0, 0};
        int targetHeight = 0;
        /// Output vertex i is mesh vertex i (nothing was clipped or split), so colours can be rewritten in place.
        bool direct = true;
        bool textured = false;
        // DrawCamera drops parts that have gone unused for more than two frames, for example those
        // of a destroyed camera.
        uint64_t lastFrame = 0;
        // Two floats per vertex, in target pixels with y downwards. The UV list has the same
        // layout with v downwards and is empty for an untextured part.
        std::vector<float> xy;
        std::vector<Color32> colors;
        std::vector<float> uv;
        std::vector<int> indices;
    };
    std::vector<Part> parts;
};

} // namespace detail

Renderer::Renderer() : m_cache(std::make_unique<detail::RendererCache>()) {}
// Defaulted here, where RendererCache is complete, because the unique_ptr has to delete it.
Renderer::~Renderer() = default;

std::shared_ptr<Material> Renderer::sharedMaterial() const {
    return m_materials.empty() ? nullptr : m_materials.front();
}

// Replaces the first entry without copying it, so later changes to that material show on every
// renderer that uses it.
void Renderer::setSharedMaterial(std::shared_ptr<Material> material) {
    if (m_materials.empty()) m_materials.resize(1);
    m_materials.front() = std::move(material);
}

// Gives this renderer a private material at `index`. The first call copies the shared one into the
// slot; later calls recognise the copy by its id and return it. A different material put in the
// slot since then is copied anew, and an empty slot gets a default material.
std::shared_ptr<Material> Renderer::ownCopy(size_t index) {
    // Has to come before the reference below is taken, since growing the vector may move its
    // elements.
    if (m_materials.size() <= index) m_materials.resize(index + 1);
    std::shared_ptr<Material>& slot = m_materials[index];
    if (slot && std::find(m_ownCopies.begin(), m_ownCopies.end(), slot->id()) != m_ownCopies.end()) return slot;
    auto copy = slot ? std::make_shared<Material>(*slot) : std::make_shared<Material>();
    // The name "Rock" becomes "Rock (Instance)" on the copy.
    if (slot) copy->name = slot->name + " (Instance)";
    slot = copy;
    m_ownCopies.push_back(copy->id());
    return copy;
}

std::shared_ptr<Material> Renderer::material() {
    return ownCopy(0);
}

// Turns every slot into a private copy, even when the caller just wants to read; sharedMaterials
// leaves them as they are.
std::vector<std::shared_ptr<Material>> Renderer::materials() {
    std::vector<std::shared_ptr<Material>> out;
    for (size_t i = 0; i < m_materials.size(); ++i)
        out.push_back(ownCopy(i));
    return out;
}

namespace {

/// The world box around a local box placed by `m`.
Bounds TransformBounds(const Bounds& local, const Matrix4x4& m) {
    const Vector3 c = m.MultiplyPoint3x4(local.center);
    const Vector3 e = local.extents;
    // Each world extent is one matrix row, with its signs removed, times the local extents, which
    // gives the tightest axis-aligned box around the turned one. For a quarter turn about z,
    // extents (2, 1, 0) become (1, 2, 0).
    const Vector3 extents{std::abs(m(0, 0)) * e.x + std::abs(m(0, 1)) * e.y + std::abs(m(0, 2)) * e.z,
                          std::abs(m(1, 0)) * e.x + std::abs(m(1, 1)) * e.y + std::abs(m(1, 2)) * e.z,
                          std::abs(m(2, 0)) * e.x + std::abs(m(2, 1)) * e.y + std::abs(m(2, 2)) * e.z};
    Bounds out;
    out.center = c;
    out.extents = extents;
    return out;
}

} // namespace

// The base class has no geometry to measure, so it reports a box of no size at the object's
// position.
Bounds Renderer::bounds() const {
    return Bounds(transform().position(), Vector3::zero());
}

// Null makes DrawCamera skip the renderer. A type other than MeshRenderer has to override this to
// be drawn, and returns its vertices in world units.
const Mesh* Renderer::WorldGeometry(const Camera&) {
    return nullptr;
}

// Without a filter or a mesh, this falls back to a box of no size at the object's position.
Bounds MeshRenderer::bounds() const {
    const MeshFilter* filter = GetComponent<MeshFilter>();
    const Mesh* mesh = filter ? filter->sharedMesh().get() : nullptr;
    if (!mesh) return Bounds(transform().position(), Vector3::zero());
    return TransformBounds(mesh->bounds(), transform().localToWorldMatrix());
}

void RegisterRenderTypes(TypeRegistry& registry) {
    // Runs before the early return below, so the asset loaders are registered even when the types
    // already are. It is limited to the current world's own registry, since the loaders go into
    // that world's assets.
    if (World* world = World::TryCurrent(); world && &world->types() == &registry)
        RegisterTextureAssets(world->assets());
    if (registry.Find("MeshRenderer")) return; // registered already
    registry.type<MeshFilter>("MeshFilter")
        .property<std::shared_ptr<Mesh>>(
            "sharedMesh", [](const MeshFilter& f) { return f.sharedMesh(); },
            [](MeshFilter& f, std::shared_ptr<Mesh> mesh) { f.setSharedMesh(std::move(mesh)); });
    registry.type<Renderer>("Renderer")
        .property<std::shared_ptr<Material>>(
            "sharedMaterial", [](const Renderer& r) { return r.sharedMaterial(); },
            [](Renderer& r, std::shared_ptr<Material> m) { r.setSharedMaterial(std::move(m)); })
        .property<std::vector<std::shared_ptr<Material>>>(
            "sharedMaterials", [](const Renderer& r) { return r.sharedMaterials(); },
            [](Renderer& r, std::vector<std::shared_ptr<Material>> m) { r.setSharedMaterials(std::move(m)); })
        .field("sortingOrder", &Renderer::sortingOrder)
        .property<std::string>(
            "sortingLayerName", [](const Renderer& r) { return r.sortingLayerName(); },
            [](Renderer& r, std::string name) { r.setSortingLayerName(std::move(name)); });
    registry.type<MeshRenderer>("MeshRenderer").base<Renderer>();
    RegisterGuiTypes(registry);
}

// --- the renderer ---------------------------------------------------------------------------------------------------

namespace detail {

/// A renderer part queued for one camera.
struct DrawItem {
    // Points into the renderer's cache, and the material and texture pointers are borrowed as
    // well, so an item is good just for the DrawCamera call that queued it.
    RendererCache::Part* part;
    const Material* material;
    const Texture* texture; // the material's main texture; null: untextured
    BlendMode blend;
    int layer;
    int order;
    int queue;
    // Distance from the camera along its view direction to the centre of the bounds; larger is
    // farther away.
    float distance;
    size_t sequence; // hierarchy order, then sub-mesh
};

/// Working buffers of one frame's drawing, kept to spare allocations.
struct CameraDraw {
    std::vector<DrawItem> items;
    // These four lists hold one merged batch at a time; the three after them are BuildPart's notes
    // for each mesh vertex.
    std::vector<float> xy;
    std::vector<Color32> colors;
    std::vector<float> uv;
    std::vector<int> indices;
    std::vector<Vector4> clip;
    std::vector<uint8_t> outside;
    std::vector<Vector2> uvs;
};

} // namespace detail

namespace {

const char kCameraTargets = 0;

using CameraTargets = std::vector<std::pair<Ref<Camera>, std::shared_ptr<RenderTexture>>>;

CameraTargets& Targets(World& world) {
    return world.Static<CameraTargets>(&kCameraTargets);
}

/// Clip-space planes a vertex lies outside of: x and y beyond a guard band of kGuard times the view (so that huge
/// triangles stay within the rasteriser's range), z before the near or past the far plane.
constexpr float kGuard = 4.0f;
// Six single bits, so 63 masks the planes together. BuildPart uses the next bit, 64, for UVs.
enum : uint8_t { kLeft = 1, kRight = 2, kBottom = 4, kTop = 8, kNear = 16, kFar = 32 };

// Compares with w instead of dividing by it, so the test also holds for points behind the camera.
// At w = 1, x = 2 is out of view but within the guard band and sets no bit, while x = 5 sets
// kRight.
uint8_t Outcode(const Vector4& c) {
    uint8_t code = 0;
    if (c.x < -kGuard * c.w) code |= kLeft;
    if (c.x > kGuard * c.w) code |= kRight;
    if (c.y < -kGuard * c.w) code |= kBottom;
    if (c.y > kGuard * c.w) code |= kTop;
    if (c.z < -c.w) code |= kNear;
    if (c.z > c.w) code |= kFar;
    return code;
}

// Positive inside and negative outside, with the same limits as Outcode, so a vertex has a bit set
// exactly where this is below zero. It is linear in the vertex, which lets ClipPolygon find the
// crossing by a ratio.
float PlaneDistance(const Vector4& c, uint8_t plane) {
    switch (plane) {
    case kLeft:
        return c.x + kGuard * c.w;
    case kRight:
        return kGuard * c.w - c.x;
    case kBottom:
        return c.y + kGuard * c.w;
    case kTop:
        return kGuard * c.w - c.y;
    case kNear:
        return c.z + c.w;
    default:
        return c.w - c.z;
    }
}

/// A vertex while it is clipped: clip-space position, UV in texture units, tinted colour.
struct ClipVertex {
    Vector4 clip;
    Vector2 uv;
    Color color;
};

/// A vertex on the target: pixels from the top left, UV in texture units (v up), tinted colour.
struct ScreenVertex {
    float x, y;
    Vector2 uv;
    Color color;
};

// Declared without a body: just the two specialisations below exist, and ClipPolygon with another
// vertex type would not link.
template <class V> V Lerp(const V& a, const V& b, float t);

// Works before the division by w, so the UV and colour at a cut are right under perspective.
template <> ClipVertex Lerp(const ClipVertex& a, const ClipVertex& b, float t) {
    return {Vector4::LerpUnclamped(a.clip, b.clip, t), Vector2::LerpUnclamped(a.uv, b.uv, t),
            Color::LerpUnclamped(a.color, b.color, t)};
}

// Works on positions already projected, for the cuts that EmitSplitByUv makes on the screen.
template <> ScreenVertex Lerp(const ScreenVertex& a, const ScreenVertex& b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, Vector2::LerpUnclamped(a.uv, b.uv, t),
            Color::LerpUnclamped(a.color, b.color, t)};
}

/// One Sutherland-Hodgman pass: keeps the part of the polygon where distance(v) >= 0.
template <class V, class D> void ClipPolygon(std::vector<V>& poly, std::vector<V>& scratch, D distance) {
    // The result goes to a second list because each vertex is still needed as the neighbour of the
    // one before it.
    scratch.clear();
    const size_t n = poly.size();
    for (size_t i = 0; i < n; ++i) {
        const V& a = poly[i];
        const V& b = poly[(i + 1) % n];
        const float da = distance(a), db = distance(b);
        // A vertex exactly on the plane counts as inside and is kept.
        if (da >= 0) scratch.push_back(a);
        // Where an edge crosses the plane, the crossing point is added. Distances 1 and -3 give 1
        // / (1 + 3) = 0.25, a quarter of the way from a to b. The signs differ here, so the
        // divisor is not zero.
        if ((da >= 0) != (db >= 0)) scratch.push_back(Lerp(a, b, da / (da - db)));
    }
    poly.swap(scratch);
}

/// How the camera maps clip space onto its target.
struct Viewport {
    float x, y, width, height; // pixels, from the target's bottom left
    int targetHeight;

    // Points have to be inside the near plane: behind the camera w is negative and the division
    // would mirror them. The caller tests or clips first. y is flipped because the target counts
    // from its top: with a full 200x100 viewport, clip (0, 1) at w = 1 lands on pixel (100, 0).
    void ToScreen(const Vector4& c, float& sx, float& sy) const {
        const float invW = 1.0f / c.w;
        sx = x + (c.x * invW * 0.5f + 0.5f) * width;
        sy = static_cast<float>(targetHeight) - (y + (c.y * invW * 0.5f + 0.5f) * height);
    }
};

/// The bands of one UV axis a texture samples from: [lo, hi] shown as (value + shift), or all at `fixed` for the
/// stretched edges of a clamped texture.
struct UvBand {
    float lo, hi, shift;
    bool fixed;
    float fixedValue;
};

// Lets UVs overshoot 0..1 by a rounding error without a split, so a quad mapped to the whole
// texture stays in one piece.
constexpr float kUvEpsilon = 1e-4f;
// Limits the cuts on each axis, so one triangle yields at most 64 * 64 tiles however large its UVs
// are.
constexpr int kMaxTiles = 64;

void Bands(float lo, float hi, TextureWrapMode wrap, std::vector<UvBand>& out) {
    out.clear();
    const float inf = std::numeric_limits<float>::infinity();
    if (wrap == TextureWrapMode::Clamp) {
        if (lo < 0) out.push_back({-inf, 0, 0, true, 0});
        if (hi > 0 && lo < 1) out.push_back({0, 1, 0, false, 0});
        if (hi > 1) out.push_back({1, inf, 0, true, 1});
        // Reached when the whole range sits exactly on 0 or exactly on 1, which none of the tests
        // above accepts.
        if (out.empty()) out.push_back({0, 1, 0, false, 0});
        return;
    }
    // The epsilon keeps a range that barely passes a tile's edge from opening another tile: 0 to
    // 2.5 gives tiles 0, 1 and 2, while 0 to 2.00005 gives just 0 and 1.
    float first = std::floor(lo + kUvEpsilon);
    float last = std::ceil(hi - kUvEpsilon) - 1;
    // A range without width can end up reversed: lo = hi = 1 gives first 1 and last 0. One tile is
    // then kept.
    if (last < first) last = first;
    if (last - first + 1 > kMaxTiles) last = first + kMaxTiles - 1;
    // The shift brings a tile back to 0..1: in tile 2, a UV of 2.25 is sampled at 0.25.
    for (float k = first; k <= last; k += 1)
        out.push_back({k, k + 1, -k, false, 0});
}

/// Appends a screen polygon as a triangle fan.
void EmitPolygon(const std::vector<ScreenVertex>& poly, bool textured, detail::RendererCache::Part& part) {
    if (poly.size() < 3) return;
    // Taken before the new vertices are added, so it is the index of the first of them.
    const int base = static_cast<int>(part.xy.size() / 2);
    for (const ScreenVertex& v : poly) {
        part.xy.push_back(v.x);
        part.xy.push_back(v.y);
        part.colors.emplace_back(v.color);
        if (textured) {
            // The clamp removes the overshoot that kUvEpsilon lets through. v is turned over
            // because the stored rows run from the top.
            part.uv.push_back(Mathf::Clamp01(v.uv.x));
            part.uv.push_back(1.0f - Mathf::Clamp01(v.uv.y));
        }
    }
    // A fan is enough because cutting a triangle with straight lines leaves it convex. Five
    // vertices give three triangles: 0-1-2, 0-2-3 and 0-3-4.
    for (int k = 1; k + 1 < static_cast<int>(poly.size()); ++k) {
        part.indices.push_back(base);
        part.indices.push_back(base + k);
        part.indices.push_back(base + k + 1);
    }
    // The appended vertices have no counterpart in the mesh, so the colours of this part can no
    // longer be rewritten by vertex index.
    part.direct = false;
}

/// Cuts a screen polygon where its UVs cross the texture's edges and emits each piece with UVs inside 0..1: the
/// texture tiles (Repeat) or its edges stretch (Clamp).
void EmitSplitByUv(const std::vector<ScreenVertex>& poly, TextureWrapMode wrap, detail::RendererCache::Part& part) {
    // Needs at least one vertex; BuildPart calls this after finding one whose UV leaves the
    // texture.
    float uLo = poly[0].uv.x, uHi = uLo, vLo = poly[0].uv.y, vHi = vLo;
    for (const ScreenVertex& v : poly) {
        uLo = std::min(uLo, v.uv.x);
        uHi = std::max(uHi, v.uv.x);
        vLo = std::min(vLo, v.uv.y);
        vHi = std::max(vHi, v.uv.y);
    }
    std::vector<UvBand> uBands, vBands;
    Bands(uLo, uHi, wrap, uBands);
    Bands(vLo, vHi, wrap, vBands);
    std::vector<ScreenVertex> column, piece, scratch;
    for (const UvBand& ub : uBands) {
        // Each u band starts from the whole polygon, and the v bands then cut the resulting
        // column, so a polygon over 2 by 3 tiles gives up to 6 pieces.
        column = poly;
        // An infinite bound cuts nothing away and would make the crossing ratio meaningless, so
        // that pass is skipped.
        if (std::isfinite(ub.lo)) ClipPolygon(column, scratch, [&](const ScreenVertex& v) { return v.uv.x - ub.lo; });
        if (std::isfinite(ub.hi)) ClipPolygon(column, scratch, [&](const ScreenVertex& v) { return ub.hi - v.uv.x; });
        if (column.size() < 3) continue;
        for (const UvBand& vb : vBands) {
            piece = column;
            if (std::isfinite(vb.lo))
                ClipPolygon(piece, scratch, [&](const ScreenVertex& v) { return v.uv.y - vb.lo; });
            if (std::isfinite(vb.hi))
                ClipPolygon(piece, scratch, [&](const ScreenVertex& v) { return vb.hi - v.uv.y; });
            if (piece.size() < 3) continue;
            for (ScreenVertex& v : piece) {
                // Done after the cuts, which compare the original UVs. In a fixed band the piece's
                // vertices share the edge value, which stretches the edge pixels.
                v.uv.x = ub.fixed ? ub.fixedValue : v.uv.x + ub.shift;
                v.uv.y = vb.fixed ? vb.fixedValue : v.uv.y + vb.shift;
            }
            EmitPolygon(piece, true, part);
        }
    }
}

bool InUnitRange(const Vector2& uv) {
    return uv.x >= -kUvEpsilon && uv.x <= 1 + kUvEpsilon && uv.y >= -kUvEpsilon && uv.y <= 1 + kUvEpsilon;
}

// A mesh without colours counts as white, so the tint shows unchanged. The index is not checked;
// the mesh setters keep the colours either empty or as many as the vertices.
Color VertexColor(const Mesh& mesh, size_t i, const Color& tint) {
    return (mesh.colors().empty() ? Color::white() : mesh.colors()[i]) * tint;
}

/// Projects, clips and (for textures that leave 0..1) splits one sub-mesh for one camera.
void BuildPart(detail::RendererCache::Part& part, const Mesh& mesh, int subMesh, const Material& material,
               const std::shared_ptr<Texture>& texture, const Matrix4x4& mvp, const Viewport& viewport,
               detail::CameraDraw& scratch) {
    const std::vector<Vector3>& vertices = mesh.vertices();
    const std::vector<int>& triangles = mesh.GetTriangles(subMesh);
    const size_t n = vertices.size();
    const bool textured = texture != nullptr;
    const TextureWrapMode wrap = textured ? texture->wrapMode : TextureWrapMode::Clamp;
    const Vector2 scale = material.mainTextureScale(), offset = material.mainTextureOffset();
    const Color tint = material.color();
    const bool hasUv = !mesh.uv().empty();

    // Holds as long as every kept triangle uses the mesh's own vertices; the first EmitPolygon
    // call clears it.
    part.direct = true;
    part.textured = textured;
    // Each mesh vertex keeps its own index here. One outside the planes stays at (0, 0), which
    // does no harm because no triangle that uses the mesh's indices refers to it.
    part.xy.assign(2 * n, 0.0f);
    part.colors.resize(n);
    part.uv.assign(textured ? 2 * n : 0, 0.0f);
    part.indices.clear();
    scratch.clip.resize(n);
    scratch.outside.resize(n);
    scratch.uvs.resize(n);

    for (size_t i = 0; i < n; ++i) {
        const Vector3& v = vertices[i];
        const Vector4 c = mvp * Vector4(v.x, v.y, v.z, 1.0f);
        scratch.clip[i] = c;
        uint8_t code = Outcode(c);
        // Tests the plane bits alone, before bit 64 can be added, so a vertex whose UV leaves the
        // texture still gets the screen position that the split below reads.
        if (code == 0) viewport.ToScreen(c, part.xy[2 * i], part.xy[2 * i + 1]);
        part.colors[i] = Color32(VertexColor(mesh, i, tint));
        if (textured) {
            const Vector2 raw = hasUv ? mesh.uv()[i] : Vector2(0, 0);
            // Scale first, then offset: 0.5 with scale 2 and offset 0.25 gives 1.25.
            const Vector2 uv{raw.x * scale.x + offset.x, raw.y * scale.y + offset.y};
            scratch.uvs[i] = uv;
            // Bit 64: the UV leaves the texture; triangles using it are split.
            if (!InUnitRange(uv)) code |= 64;
            part.uv[2 * i] = Mathf::Clamp01(uv.x);
            part.uv[2 * i + 1] = 1.0f - Mathf::Clamp01(uv.y);
        }
        scratch.outside[i] = code;
    }

    std::vector<ClipVertex> clipPoly, clipScratch;
    std::vector<ScreenVertex> screenPoly;
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const int ia = triangles[t], ib = triangles[t + 1], ic = triangles[t + 2];
        if (ia < 0 || ib < 0 || ic < 0 || static_cast<size_t>(ia) >= n || static_cast<size_t>(ib) >= n ||
            static_cast<size_t>(ic) >= n)
            continue;
        const uint8_t any = scratch.outside[ia] | scratch.outside[ib] | scratch.outside[ic];
        // A plane all three vertices lie beyond hides the whole triangle. The mask takes out bit
        // 64, or a triangle with its three UVs outside the texture would be dropped as well.
        const uint8_t all = scratch.outside[ia] & scratch.outside[ib] & scratch.outside[ic] & 63;
        if (all) continue; // wholly beyond one plane
        // The common case: inside the planes and the texture, so the mesh's indices are used and
        // the part stays direct.
        if (any == 0) {
            part.indices.push_back(ia);
            part.indices.push_back(ib);
            part.indices.push_back(ic);
            continue;
        }
        const uint8_t planes = any & 63;
        screenPoly.clear();
        // Just the UVs need work, and the screen positions are already in part.xy.
        if (planes == 0) {
            for (int i : {ia, ib, ic})
                screenPoly.push_back({part.xy[2 * i], part.xy[2 * i + 1], textured ? scratch.uvs[i] : Vector2(),
                                      VertexColor(mesh, static_cast<size_t>(i), tint)});
        } else {
            clipPoly.clear();
            for (int i : {ia, ib, ic})
                clipPoly.push_back({scratch.clip[i], textured ? scratch.uvs[i] : Vector2(),
                                    VertexColor(mesh, static_cast<size_t>(i), tint)});
            // The near plane comes first, so what lies behind the camera is gone before the sides
            // are cut. Planes that no vertex is beyond are skipped.
            for (uint8_t plane : {kNear, kFar, kLeft, kRight, kBottom, kTop}) {
                if (!(planes & plane)) continue;
                ClipPolygon(clipPoly, clipScratch,
                            [plane](const ClipVertex& v) { return PlaneDistance(v.clip, plane); });
                if (clipPoly.size() < 3) break;
            }
            if (clipPoly.size() < 3) continue;
            for (const ClipVertex& v : clipPoly) {
                ScreenVertex s{0, 0, v.uv, v.color};
                viewport.ToScreen(v.clip, s.x, s.y);
                screenPoly.push_back(s);
            }
        }
        // Tested again on the clipped polygon, since clipping may have removed the corner whose UV
        // left the texture.
        bool leaves = false;
        if (textured)
            for (const ScreenVertex& v : screenPoly)
                leaves = leaves || !InUnitRange(v.uv);
        if (leaves)
            EmitSplitByUv(screenPoly, wrap, part);
        else
            EmitPolygon(screenPoly, textured, part);
    }
}

// Compares bytes, so 0.0 and -0.0 count as different. The cost of that is an extra rebuild, not a
// wrong picture.
bool SameMatrix(const Matrix4x4& a, const Matrix4x4& b) {
    return std::memcmp(a.m, b.m, sizeof a.m) == 0;
}

} // namespace

RenderModule::RenderModule(Engine& engine, RenderTarget target)
    : m_engine(engine), m_backend(detail::MakeSdlBackend(target)), m_draw(std::make_unique<detail::CameraDraw>()) {
    RegisterTextureAssets(engine.world().assets());
}

// Defaulted here, where CameraDraw is complete and can be deleted.
RenderModule::~RenderModule() = default;

void RenderModule::SetTargetTexture(Camera& camera, std::shared_ptr<RenderTexture> texture) {
    CameraTargets& targets = Targets(camera.world());
    // Removes the camera's old entry along with those of cameras that no longer exist, so a camera
    // has at most one. A null texture adds none, which sends the camera back to the screen.
    std::erase_if(targets, [&](const auto& entry) { return !entry.first || entry.first.handle() == camera.handle(); });
    if (texture) targets.emplace_back(Ref<Camera>(&camera), std::move(texture));
}

std::shared_ptr<RenderTexture> RenderModule::TargetTexture(const Camera& camera) {
    for (const auto& [ref, texture] : Targets(camera.world()))
        if (ref.handle() == camera.handle() && ref) return texture;
    return nullptr;
}

// Runs OnPreRender or OnPostRender on the components of the camera's own object. The list is
// copied as Refs first, because a handler may add or destroy components, and each one is checked
// again just before its call.
void RenderModule::CallCameraHandlers(Camera& camera, bool before) {
    std::vector<Ref<Component>> components;
    for (Component* c : camera.gameObject().components())
        if (!c->isDead()) components.emplace_back(c);
    const uint32_t moment = before ? kMomentPreRender : kMomentPostRender;
    for (const Ref<Component>& ref : components) {
        Component* c = ref.get();
        if (!c || c->isDead() || !(c->type().moments() & moment) || !c->isEnabledSelf()) continue;
        try {
            if (before)
                c->OnPreRender();
            else
                c->OnPostRender();
        } catch (...) {
            // Reported per component, so one failing handler does not keep the others from
            // running.
            c->world().ReportFault(c, before ? "OnPreRender" : "OnPostRender", std::current_exception());
        }
    }
}

void RenderModule::Render(Engine& engine) {
    World& world = engine.world();
    ++m_frame;
    m_stats = RenderStats{};
    m_backend->BeginFrame(engine.input().screenWidth(), engine.input().screenHeight());

    std::vector<Camera*> cameras = Camera::allCameras();
    // Lower depths draw first, so higher ones end up on top. The stable sort leaves cameras of
    // equal depth in the order they were listed.
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    // Handlers run between the cameras and may destroy one that is still to come; a Ref notices
    // this where a plain pointer would not.
    std::vector<Ref<Camera>> refs(cameras.begin(), cameras.end());
    // Renderers are found by their registered type, which is quicker than a cast per component: mesh renderers by
    // their own (the class is final), the others (trails, particles) by deriving from Renderer.
    const TypeInfo* meshRendererType = &world.types().Get<MeshRenderer>();
    const TypeInfo* rendererType = &world.types().Get<Renderer>();
    // The IsA test runs once per type and frame; later components of that type reuse the answer.
    std::vector<std::pair<const TypeInfo*, bool>> drawsByType; // other types met, and whether they are renderers
    auto isRenderer = [&](const TypeInfo* type) {
        if (type == meshRendererType) return true;
        for (const auto& [known, draws] : drawsByType)
            if (known == type) return draws;
        drawsByType.emplace_back(type, type->IsA(*rendererType));
        return drawsByType.back().second;
    };
    for (const Ref<Camera>& ref : refs) {
        Camera* camera = ref.get();
        if (!camera || camera->isDead() || !camera->isActiveAndEnabled()) continue;
        CallCameraHandlers(*camera, true);
        // OnPreRender may have destroyed or disabled the camera, so it is fetched and checked
        // again. A camera that drops out here gets no OnPostRender.
        camera = ref.get();
        if (!camera || camera->isDead() || !camera->isActiveAndEnabled()) continue;
        // Read after the OnPreRender handlers, so a handler that switches the fog for its camera
        // is counted.
        m_stats.cameraFog.push_back(RenderSettings::fog());
        ++m_stats.cameras;
        // Gathered anew for each camera, since the handlers run in between may add, remove or
        // disable renderers.
        std::vector<Renderer*> renderers;
        for (GameObject* go : world.AllObjects(false))
            for (Component* c : go->components())
                if (!c->isDead() && isRenderer(&c->type())) {
                    auto* r = static_cast<Renderer*>(c);
                    if (r->enabled()) renderers.push_back(r);
                }
        try {
            DrawCamera(*camera, renderers);
        } catch (...) {
            // Returns to the screen, as the fault may have struck while a render texture was the
            // target. The next cameras are still drawn, and this one's OnPostRender still runs.
            m_backend->SetTarget(nullptr);
            world.ReportFault(camera, "Render", std::current_exception());
        }
        CallCameraHandlers(*camera, false);
    }
    GUI::BeginPass();
}

// Draws one camera in four stages: choose and clear the target, bring the cached parts up to date,
// sort them, and send runs of like parts to the backend. A render texture then gets the finished
// picture copied back into its pixels.
void RenderModule::DrawCamera(Camera& camera, const std::vector<Renderer*>& renderers) {
    std::shared_ptr<RenderTexture> target = TargetTexture(camera);
    int width = m_engine.input().screenWidth(), height = m_engine.input().screenHeight();
    if (target) {
        if (!target->IsCreated() && !target->Create()) return;
        width = target->width();
        height = target->height();
    }
    const Rect r = camera.rect;
    // Both edges are limited, so a rect reaching outside the target is cut and not moved: x =
    // -0.25 with width 0.5 covers 0 to 0.25.
    const float x0 = Mathf::Clamp01(r.x), x1 = Mathf::Clamp01(r.x + r.width);
    const float y0 = Mathf::Clamp01(r.y), y1 = Mathf::Clamp01(r.y + r.height);
    const Viewport viewport{x0 * width, y0 * height, (x1 - x0) * width, (y1 - y0) * height, height};
    // Leaves before the target is changed, and guards the aspect ratio below against a height of
    // zero.
    if (viewport.width <= 0 || viewport.height <= 0) return;

    detail::PixelRect clip;
    // The clip counts from the top, the viewport from the bottom. Edges are rounded, not sizes, so
    // neighbouring views meet: two halves of 101 pixels become 0 to 51 and 51 to 101, with no gap
    // or overlap.
    clip.x = static_cast<int>(std::lround(viewport.x));
    clip.y = static_cast<int>(std::lround(height - (viewport.y + viewport.height)));
    clip.width = static_cast<int>(std::lround(viewport.x + viewport.width)) - clip.x;
    clip.height = static_cast<int>(std::lround(height - viewport.y)) - clip.y;

    m_backend->SetTarget(target);
    m_backend->SetClip(clip);
    // Other clear flags keep what earlier cameras drew, which lets one camera draw over another.
    if (camera.clearFlags == CameraClearFlags::SolidColor || camera.clearFlags == CameraClearFlags::Skybox)
        m_backend->Clear(clip, Color32(camera.backgroundColor));

    const float aspect = viewport.width / viewport.height;
    Matrix4x4 projection;
    if (camera.orthographic) {
        // The size is half the view's height: size 5 at an aspect of 2 shows 20 by 10 units.
        const float half = camera.orthographicSize;
        projection =
            Matrix4x4::Ortho(-half * aspect, half * aspect, -half, half, camera.nearClipPlane, camera.farClipPlane);
    } else {
        projection = Matrix4x4::Perspective(camera.fieldOfView, aspect, camera.nearClipPlane, camera.farClipPlane);
    }
    const Matrix4x4 view = camera.worldToCameraMatrix();
    const Matrix4x4 viewProjection = projection * view;
    const uint64_t targetId = target ? target->id() : 0;

    detail::CameraDraw& draw = *m_draw;
    draw.items.clear();
    const TypeInfo* meshFilterType = &camera.world().types().Get<MeshFilter>();
    const TypeInfo* meshRendererType = &camera.world().types().Get<MeshRenderer>();
    const Matrix4x4 worldModel = Matrix4x4::identity();
    size_t sequence = 0;
    for (Renderer* renderer : renderers) {
        const GameObject& go = renderer->gameObject();
        // The layer is a bit number in the mask, and values outside 0 to 31 are skipped because a
        // shift by them is undefined.
        if (go.layer < 0 || go.layer > 31 || !((static_cast<uint32_t>(camera.cullingMask) >> go.layer) & 1u)) continue;
        const Mesh* mesh = nullptr;
        const bool inWorld = &renderer->type() != meshRendererType; // geometry made in world units
        if (inWorld) {
            mesh = renderer->WorldGeometry(camera);
        } else {
            for (const Component* c : go.components())
                if (&c->type() == meshFilterType && !c->isDead()) {
                    mesh = static_cast<const MeshFilter*>(c)->sharedMesh().get();
                    break;
                }
        }
        if (!mesh || mesh->vertexCount() == 0) continue;
        const Matrix4x4& model = inWorld ? worldModel : renderer->transform().localToWorldMatrix();
        // In view space the camera looks along negative z, so the sign is turned to make points in
        // front positive. The sub-meshes of a renderer share this one distance.
        const float distance = -view.MultiplyPoint3x4(TransformBounds(mesh->bounds(), model).center).z;
        const int layer = SortingLayer::GetLayerValueFromID(renderer->sortingLayerID());
        auto& parts = renderer->m_cache->parts;
        // A part last drawn in frame 10 survives frame 12 and is dropped in frame 13. This has to
        // happen before items are queued, since erasing moves the parts they would point to.
        std::erase_if(parts, [&](const auto& p) { return p.lastFrame + 2 < m_frame; });
        // Draw items point into the list: no reallocation while this renderer's parts are added.
        parts.reserve(parts.size() + static_cast<size_t>(mesh->subMeshCount()));

        for (int sub = 0; sub < mesh->subMeshCount(); ++sub, ++sequence) {
            // Sub-mesh i is drawn with material i, so sub-meshes past the end of the material list
            // are not drawn.
            if (static_cast<size_t>(sub) >= renderer->m_materials.size()) break;
            const Material* material = renderer->m_materials[static_cast<size_t>(sub)].get();
            if (!material || mesh->GetTriangles(sub).empty()) continue;
            std::shared_ptr<Texture> texture = material->shader()->textured() ? material->mainTexture() : nullptr;
            // A texture without pixels is treated as none, and the part is drawn in its plain
            // colours.
            if (texture && (texture->width() == 0 || texture->height() == 0)) texture = nullptr;
            const TextureWrapMode wrap = texture ? texture->wrapMode : TextureWrapMode::Clamp;

            auto it = std::find_if(parts.begin(), parts.end(), [&](const auto& p) {
                return p.camera == camera.handle() && p.target == targetId && p.subMesh == sub;
            });
            if (it == parts.end()) {
                parts.emplace_back();
                it = parts.end() - 1;
                it->camera = camera.handle();
                it->target = targetId;
                it->subMesh = sub;
            }
            detail::RendererCache::Part& part = *it;
            part.lastFrame = m_frame;
            // Whether the part would land on the same pixels: the same model, camera matrices,
            // viewport and target height.
            const bool samePlace = part.targetHeight == height && SameMatrix(part.model, model) &&
                                   SameMatrix(part.viewProjection, viewProjection) && part.viewport[0] == viewport.x &&
                                   part.viewport[1] == viewport.y && part.viewport[2] == viewport.width &&
                                   part.viewport[3] == viewport.height;
            // Wrap mode and the presence of a texture are compared on their own because they can
            // change without a new material version. The texture's pixels are left out, as the
            // built geometry does not depend on them.
            const bool sameSource = part.mesh == mesh->id() && part.geometryVersion == mesh->geometryVersion() &&
                                    part.material == material->id() && part.materialVersion == material->version() &&
                                    part.wrap == wrap && part.textured == (texture != nullptr);
            if (samePlace && sameSource && part.colorVersion == mesh->colorVersion()) {
                // Nothing changed: drawn as built.
            } else if (samePlace && sameSource && part.direct) {
                // Just the mesh colours differ and each output vertex is still the mesh vertex of
                // the same index, so positions, UVs and indices stay.
                const Color tint = material->color();
                for (size_t i = 0; i < part.colors.size(); ++i)
                    part.colors[i] = Color32(VertexColor(*mesh, i, tint));
                part.colorVersion = mesh->colorVersion();
                ++m_stats.colorRewrites;
            } else {
                BuildPart(part, *mesh, sub, *material, texture, viewProjection * model, viewport, draw);
                // Records what the part was built from. Anything new that BuildPart reads has to
                // be stored here and compared above, or old geometry would stay on the screen.
                part.mesh = mesh->id();
                part.geometryVersion = mesh->geometryVersion();
                part.colorVersion = mesh->colorVersion();
                part.material = material->id();
                part.materialVersion = material->version();
                part.wrap = wrap;
                part.model = model;
                part.viewProjection = viewProjection;
                part.viewport[0] = viewport.x;
                part.viewport[1] = viewport.y;
                part.viewport[2] = viewport.width;
                part.viewport[3] = viewport.height;
                part.targetHeight = height;
                ++m_stats.meshesRebuilt;
            }
            // Clipped away completely. The part stays in the cache, so the next frame need not
            // build it again just to find it empty.
            if (part.indices.empty()) continue;
            draw.items.push_back(detail::DrawItem{&part, material, texture.get(), material->shader()->blendMode(),
                                                  layer, renderer->sortingOrder, material->renderQueue(), distance,
                                                  sequence});
        }
    }

    std::stable_sort(draw.items.begin(), draw.items.end(), [](const detail::DrawItem& a, const detail::DrawItem& b) {
        // Each key counts just when those before it are equal: a renderer with order 1 draws over
        // one with order 0 even when it is farther away. The sequence settles the remaining ties
        // by hierarchy, so the order does not flicker between frames.
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.order != b.order) return a.order < b.order;
        if (a.queue != b.queue) return a.queue < b.queue;
        if (a.distance != b.distance) return a.distance > b.distance; // back to front
        return a.sequence < b.sequence;
    });

    // Runs of parts with one texture and blend mode go to the backend as one call.
    size_t i = 0;
    while (i < draw.items.size()) {
        const detail::DrawItem& first = draw.items[i];
        draw.xy.clear();
        draw.colors.clear();
        draw.uv.clear();
        draw.indices.clear();
        size_t j = i;
        for (; j < draw.items.size(); ++j) {
            const detail::DrawItem& item = draw.items[j];
            // Just neighbours in the sorted list are joined, which keeps the drawing order:
            // textures A, B, A make three calls, A, A, B make two.
            if (item.texture != first.texture || item.blend != first.blend) break;
            const auto& part = *item.part;
            // Indices are relative to their own part, so they are moved past the vertices already
            // merged: after a part of 4 vertices, index 0 becomes 4.
            const int base = static_cast<int>(draw.xy.size() / 2);
            draw.xy.insert(draw.xy.end(), part.xy.begin(), part.xy.end());
            draw.colors.insert(draw.colors.end(), part.colors.begin(), part.colors.end());
            draw.uv.insert(draw.uv.end(), part.uv.begin(), part.uv.end());
            for (int index : part.indices)
                draw.indices.push_back(base + index);
        }
        detail::DrawBatch batch;
        // Items hold a plain pointer, so the shared one is fetched again from the material. The
        // batch points at this local variable, which is valid just for the Draw call below.
        const std::shared_ptr<Texture> texture = first.texture ? first.material->mainTexture() : nullptr;
        batch.texture = texture ? &texture : nullptr;
        batch.blend = first.blend;
        batch.xy = draw.xy.data();
        batch.colors = draw.colors.data();
        batch.uv = first.texture ? draw.uv.data() : nullptr;
        batch.vertexCount = static_cast<int>(draw.xy.size() / 2);
        batch.indices = draw.indices.data();
        batch.indexCount = static_cast<int>(draw.indices.size());
        m_backend->Draw(batch);
        ++m_stats.batches;
        m_stats.triangles += batch.indexCount / 3;
        // Counts merged parts, while `batches` counts backend calls; the difference shows how much
        // was joined.
        m_stats.drawn += static_cast<int>(j - i);
        i = j;
    }

    if (target) {
        Image picture = m_backend->ReadTarget();
        // The pixels are taken over just when the sizes agree, because the texture's pixel count
        // has to stay width times height.
        if (picture.width == target->m_width && picture.height == target->m_height) {
            target->m_pixels = std::move(picture.pixels);
            ++target->m_pixelsVersion;
        }
        // Back to the screen, so the next camera does not start on this texture.
        m_backend->SetTarget(nullptr);
    }
}

void RenderModule::EndFrame(Engine& engine) {
    const std::shared_ptr<TouchScreenKeyboard> keyboard = engine.input().keyboard();
    if (keyboard && keyboard->visible()) {
        // The open keyboard's edit line, over everything: the text being typed and a caret, near the bottom.
        std::vector<GUIDrawnLabel> labels = GUI::labels();
        const float width = static_cast<float>(engine.input().screenWidth());
        const float height = static_cast<float>(engine.input().screenHeight());
        GUIDrawnLabel line;
        // One 24th of the screen height but at least 13: a height of 720 gives 30, and the line's
        // box below then starts at 630 and is 60 high.
        line.style.fontSize = std::max(13, static_cast<int>(height / 24));
        line.style.alignment = TextAnchor::MiddleCenter;
        line.style.normal.textColor = Color(1, 1, 0.6f, 1);
        line.position = Rect(0, height - 3.0f * static_cast<float>(line.style.fontSize), width,
                             2.0f * static_cast<float>(line.style.fontSize));
        line.text = "> " + keyboard->text + "_";
        labels.push_back(std::move(line));
        m_stats.labels = m_backend->DrawLabels(labels);
    } else {
        m_stats.labels = m_backend->DrawLabels(GUI::labels());
    }
    m_backend->EndFrame();
    const double now = engine.world().time().time;
    for (auto it = m_pendingShots.begin(); it != m_pendingShots.end();) {
        // Runs after the backend has finished the frame, so the picture includes the labels. The
        // small tolerance keeps a time reached by adding up frame steps from slipping to the next
        // frame through rounding.
        if (it->first <= now + 1e-9) {
            Screenshot(it->second);
            // Removed whether or not the file could be written, so a failed shot logs its error
            // once and is not tried again.
            it = m_pendingShots.erase(it);
        } else {
            ++it;
        }
    }
}

// Nothing to do here: the backend and the buffers are released with the module.
void RenderModule::Shutdown(Engine&) {}

Image RenderModule::ReadPixels() const {
    // Before the first Render there is no frame to read, so an opaque black picture of the
    // screen's size is returned.
    if (m_frame == 0) {
        Image black{m_engine.input().screenWidth(), m_engine.input().screenHeight(), {}};
        black.pixels.assign(static_cast<size_t>(black.width) * static_cast<size_t>(black.height),
                            Color32(0, 0, 0, 255));
        return black;
    }
    return m_backend->ReadPixels();
}

// Replaces an existing file. When the picture cannot be encoded or the file cannot be written, it
// logs an error and returns false without throwing.
bool RenderModule::Screenshot(const std::filesystem::path& file) const {
    const std::vector<uint8_t> png = detail::EncodePng(ReadPixels());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!png.empty() && out)
        out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    if (png.empty() || !out) {
        m_engine.world().log().Write(LogLevel::Error, "screenshot: cannot write " + file.string());
        return false;
    }
    return true;
}

// The time is game time. The shot is taken at the end of the first frame that has reached it, so a
// time already past means the next EndFrame.
void RenderModule::ScreenshotAt(double gameSeconds, std::filesystem::path file) {
    m_pendingShots.emplace_back(gameSeconds, std::move(file));
}

// An engine gets one renderer: a second call returns the existing module and ignores the target it
// was given.
RenderModule& InstallRenderer(Engine& engine, RenderTarget target) {
    if (RenderModule* existing = engine.module<RenderModule>()) return *existing;
    auto module = std::make_unique<RenderModule>(engine, target);
    // Taken before the move, which leaves `module` empty; the engine owns the object from then on.
    RenderModule& ref = *module;
    engine.AddModule(std::move(module));
    return ref;
}

} // namespace platform
