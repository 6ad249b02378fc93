/*
 * Provides free functions for text parsing, random draws, scene searches, geometry, device checks
 * and the set-up of sprite quads. The vector parsers and the comma splitter share one field scan.
 * Random numbers come from two sources: the engine generator, whose state can be saved and put
 * back through m_OriginalRandomState, and seeded generators, which touch the engine one only to
 * draw a seed when given -1. The quad functions look images up in the atlas manager and write into
 * the quad they are handed, and the trim scan fills in a graphic's box from its pixels.
 */
#include "foundation/util/util.h"

#include "foundation/app/game.h"
#include "platform/render.h"
#include "presentation/atlas/atlas_manager.h"
#include "presentation/graphics/graphic_info.h"
#include "presentation/graphics/quad_modifiers.h"
#include "presentation/graphics/sprite.h"
#include "presentation/mesh/quad_object.h"

#include "platform/culture.h"
#include "platform/device.h"
#include "platform/screen.h"

#include "platform/engine.h"

#include <array>
#include <climits>
#include <cmath>

namespace Util {

namespace {

// The views point into the caller's text and are valid only as long as it is. There is one field
// more than there are commas: "1,,2" gives "1", "" and "2", and a trailing comma gives an empty
// last field.
std::vector<std::string_view> FieldsOf(std::string_view text) {
    std::vector<std::string_view> fields;
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(',', start);
        if (comma == std::string_view::npos) {
            fields.push_back(text.substr(start));
            return fields;
        }
        fields.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
}

/// The first N comma-separated fields of `text` as numbers.
template <size_t N> std::array<float, N> ParseFields(std::string_view text) {
    const std::vector<std::string_view> fields = FieldsOf(text);
    // Checked before any number is parsed, so a short text throws this error even if one of its
    // fields is also unreadable.
    if (fields.size() < N)
        throw std::out_of_range("expected " + std::to_string(N) + " comma-separated numbers, got \"" +
                                std::string(text) + "\"");
    std::array<float, N> values{};
    for (size_t i = 0; i < N; ++i)
        values[i] = platform::ParseFloat(fields[i]);
    return values;
}

} // namespace

std::vector<std::string> SplitAtCommas(std::string_view text) {
    const std::vector<std::string_view> fields = FieldsOf(text);
    // Copies each view into its own string, so the result may outlive the text.
    return std::vector<std::string>(fields.begin(), fields.end());
}

// --- parsing ------------------------------------------------------------------------------------------------------

bool ParseBool(std::string_view text) {
    // Without a comma, find gives npos and substr takes the whole text.
    const std::string_view first = text.substr(0, text.find(','));
    return first == "1" || platform::ContainsIgnoreCase(first, "true");
}

platform::Vector2 Parse2(std::string_view text) {
    const auto v = ParseFields<2>(text);
    return {v[0], v[1]};
}

platform::Vector3 Parse3(std::string_view text) {
    const auto v = ParseFields<3>(text);
    return {v[0], v[1], v[2]};
}

platform::Vector4 Parse4(std::string_view text) {
    const auto v = ParseFields<4>(text);
    return {v[0], v[1], v[2], v[3]};
}

int BoolToInt(bool value) {
    return value ? 1 : 0;
}

std::string_view TrimBlanks(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\n\v\f\r";
    const size_t first = text.find_first_not_of(kBlanks);
    // A text of blanks only must stop here: substr with npos as its start would throw.
    if (first == std::string_view::npos) return {};
    const size_t last = text.find_last_not_of(kBlanks);
    // Both indices are inclusive, hence the 1: for " ab " they are 1 and 2, which gives a length
    // of 2.
    return text.substr(first, last - first + 1);
}

platform::XmlNode GetNode(const platform::XmlNode& node, std::string_view name) {
    if (!node) return {};
    // The match is by substring and the first hit wins: asked for "item", a child "ItemList" is
    // returned even when an "Item" follows it.
    for (const platform::XmlNode& child : node.ChildNodes())
        if (platform::ContainsIgnoreCase(child.Name(), name)) return child;
    return {};
}

// --- random numbers -----------------------------------------------------------------------------------------------

void BuildRandomSeed() {
    // The runner seeds the engine generator from the world's seed (--seed, 1 by default) before the first frame, so
    // runs repeat; the generator is taken as it stands rather than re-seeded from a clock.
    m_OriginalRandomState = platform::Random::state();
}

void StoreRandomState() {
    // There is a single slot, so this overwrites the state saved before, including the one from
    // BuildRandomSeed.
    m_OriginalRandomState = platform::Random::state();
}

void UseOriginalRandomState() {
    // The all-zero state is never one the generator can be in (xorshift would draw zeros for ever): it means that
    // nothing was saved in this world yet.
    const platform::RandomState& saved = m_OriginalRandomState.get();
    if (saved == platform::RandomState{}) return;
    // The saved state stays in its slot, so the same sequence can be replayed more than once.
    platform::Random::setState(saved);
}

int GetNextRandom(int min, int max) {
    return platform::Random::Range(min, max);
}

void SetRandomSeed(int seed) {
    platform::Random::InitState(seed);
}

platform::SeededRandom CreateSeededGenerator(int seed) {
    // This draw advances the engine generator, so a call with -1 shifts the engine draws that
    // follow it; a call with another seed does not.
    if (seed == -1) seed = platform::Random::Range(0, INT_MAX);
    return platform::SeededRandom(seed);
}

int RandomRange(int min, int max, int seed) {
    std::optional<platform::SeededRandom>& random = m_Random.get();
    // The generator is replaced on each call, so repeated calls with one seed return the first
    // draw again rather than walk through a sequence.
    random.emplace(CreateSeededGenerator(seed));
    return random->Next(min, max);
}

// --- scene and geometry -------------------------------------------------------------------------------------------

std::vector<platform::GameObject*> GetAllObjectsInScene(bool onlyRoot) {
    std::vector<platform::GameObject*> out;
    // An object without a parent transform counts as a root.
    for (platform::GameObject* go : platform::World::Current().AllObjects(true))
        if (!onlyRoot || !go->transform().parent()) out.push_back(go);
    return out;
}

void SearchChildren(const platform::Transform& parent, std::string_view text,
                    std::vector<platform::Transform*>& results) {
    for (platform::Transform* child : parent.children()) {
        if (platform::ContainsIgnoreCase(child->gameObject().name, text)) results.push_back(child);
        // Descends whether or not the child matched, so matches below a match are found too.
        // Results are appended; what the caller already had in the list stays.
        SearchChildren(*child, text, results);
    }
}

float GetMaxTime(const platform::AnimationCurve& curve) {
    float maxTime = 0;
    for (const platform::Keyframe& key : curve.keys)
        if (key.time > maxTime) maxTime = key.time;
    return maxTime;
}

float AngleSigned(const platform::Vector3& v1, const platform::Vector3& v2, const platform::Vector3& n) {
    using platform::Vector3;
    // The factor turns radians into degrees. From (1,0,0) to (0,1,0) about (0,0,1) gives atan2(1,
    // 0), so 90; with the normal reversed it is -90. The normal should have length 1, because its
    // length scales only the first argument and would bend the angle.
    return std::atan2(Vector3::Dot(n, Vector3::Cross(v1, v2)), Vector3::Dot(v1, v2)) * 57.29578f;
}

bool IsOnMac() {
    auto platformKind = platform::Application::platform();
    if (platformKind != platform::RuntimePlatform::IPhonePlayer && platformKind != platform::RuntimePlatform::OSXEditor)
        return false;
    // Lower-casing first lets a model such as "MacBookPro" match.
    return platform::ToLowerInvariant(platform::SystemInfo::deviceModel()).find("mac") != std::string::npos;
}

bool HasNotchOrCutout() {
    platform::Rect safe = platform::Screen::safeArea();
    // On a 1080 x 2400 screen, a safe area of height 2310 starting at y 90 passes on y alone; one
    // starting at 0 with that height passes on the height test.
    return safe.x > 0 || safe.y > 0 || safe.width < static_cast<float>(platform::Screen::width()) ||
           safe.height < static_cast<float>(platform::Screen::height());
}

// --- sprite quads and hit tests -------------------------------------------------------------------------------------

bool IsClickWithinArea(const platform::Vector3& worldPoint, platform::GameObject* object) {
    if (!object) return false;
    platform::Ref<platform::Renderer> renderer(object->GetComponent<platform::Renderer>());
    const platform::Bounds bounds = renderer->bounds();
    const float scale = Game::m_Instance.get()->m_GlobalCameraScale;
    // Taking z from the bounds makes this a test in x and y only. With a scale of 0.5, the point
    // (4, 2) is tested as (2, 1).
    return bounds.Contains(platform::Vector3(worldPoint.x * scale, worldPoint.y * scale, bounds.center.z));
}

bool BuildQuad(marlint::UI::CSprite& sprite, UIQuadObject& quad, const std::string& texture, float /*depthOverride*/,
               const platform::Vector3& /*position*/, enums::_ORIGIN /*origin*/, float initialAngle) {
    // Without an atlas manager no image is found (the sprite draws its quad without one).
    const ostrik::CAtlasManager* atlas = ostrik::CAtlasManager::Instance();
    std::shared_ptr<ostrik::CImageData> image = atlas ? atlas->Get(texture) : nullptr;
    quad.m_AtlasData = image;
    quad.m_ScaleAsPercetage = sprite.m_ScaleAsPercentage;

    // Read the list again at each turn: a modifier may change it.
    for (std::size_t i = 0; i < sprite.m_Modifiers.size(); ++i) {
        CQuadModifiers* modifier = sprite.m_Modifiers[i].get();
        if (modifier && modifier->m_ModifierEnabled && modifier->m_TransformModifier) modifier->Process(&sprite);
    }

    // A positive corner size takes precedence: nine quads are added and the pass over all enabled
    // modifiers below is skipped, though the transform modifiers have already run above.
    if (quad.m_SliceCornerSize > 0) {
        quad.AddQuads(9);
    } else if (sprite.m_Modifiers.empty()) {
        quad.AddQuads(1);
    } else {
        bool processed = false;
        for (std::size_t i = 0; i < sprite.m_Modifiers.size(); ++i) {
            CQuadModifiers* modifier = sprite.m_Modifiers[i].get();
            if (!modifier || !modifier->m_ModifierEnabled) continue;
            modifier->Process(&sprite);
            processed = true;
        }
        // Null or disabled modifiers do not count, so a list holding only those ends with one
        // quad, as an empty list does. The flag records that a modifier ran, not that it added
        // quads.
        if (!processed) quad.AddQuads(1);
    }

    if (platform::MeshRenderer* renderer = sprite.m_Components.m_Renderer.get()) {
        const std::shared_ptr<platform::Material>& override = sprite.m_ColourAndMaterial.m_MaterialOverride;
        if (image && image->m_SheetData) {
            renderer->setSharedMaterial(override ? override : image->m_SheetData->m_Material);
            quad.m_AllowScreenPositionCalculation = true;
            // An angle of 90 gives an offset of 270; at 0 or below the offset keeps its earlier
            // value.
            if (initialAngle > 0) quad.m_RotationOffset = 360 - initialAngle;
        } else {
            // Without sheet data the override is set even when it is null, replacing the material
            // the renderer had.
            renderer->setSharedMaterial(override);
        }
    }
    return true;
}

std::shared_ptr<platform::Material> UIMaterial(bool /*unused*/) {
    const Game* game = Game::Instance();
    // Either way each call makes a separate material, so a change to one result does not show in
    // another.
    if (game && !game->m_TextureSettings.m_DefaultShader.empty())
        return std::make_shared<platform::Material>(platform::Shader::Find(game->m_TextureSettings.m_DefaultShader));
    return std::make_shared<platform::Material>(platform::Shader::Find("Particles/Alpha Blended"));
}

void UpdateQuadWithNewResource(UIQuadObject& quad, const std::string& resource) {
    const ostrik::CAtlasManager* atlas = ostrik::CAtlasManager::Instance();
    if (!atlas) return;
    const std::shared_ptr<ostrik::CImageData> image = atlas->Get(resource);
    if (!image) return;
    const platform::Vector4& uv = image->m_MetaData.m_UV;
    // This lookup throws on an empty quad list before anything has been written to the quad.
    auto& uvs = quad.m_Quads.at(0).m_SingleUVs;
    // The corners go round the rectangle: UV (0.1, 0.2, 0.5, 0.6) gives (0.1, 0.6), (0.5, 0.6),
    // (0.5, 0.2), (0.1, 0.2).
    uvs.at(0) = platform::Vector2(uv.x, uv.w);
    uvs.at(1) = platform::Vector2(uv.z, uv.w);
    uvs.at(2) = platform::Vector2(uv.z, uv.y);
    uvs.at(3) = platform::Vector2(uv.x, uv.y);
    const platform::Vector2 trim = image->m_MetaData.m_TrimSize;
    // A trimmed size of 64 x 32 becomes 32 x 64 for an image rotated 90.
    quad.m_RenderedSize = image->m_MetaData.m_Rotated == 90 ? platform::Vector2(trim.y, trim.x) : trim;
    quad.RebuildMesh(true, false);
}

void ScanForTrimValues(CGraphicInfo& graphic) {
    const int w = static_cast<int>(graphic.m_OriginalSize.x);
    const int h = static_cast<int>(graphic.m_OriginalSize.y);
    // The minimums start high so that the first visible pixel replaces them; a value still at 9999
    // after the scan means that none was found.
    int maxX = 0, maxY = 0, minX = 9999, minY = 9999;
    if (w > 0 && h > 0) {
        const platform::Texture2D* texture = graphic.m_Texture.get();
        if (!texture) throw std::invalid_argument("ScanForTrimValues: the graphic has no texture");
        // Keeps the pixel reads below inside the texture.
        if (w > texture->width() || h > texture->height())
            throw std::out_of_range("ScanForTrimValues: the original size is larger than the texture");
        for (int x = 0; x < w; ++x) {
            for (int y = 0; y < h; ++y) {
                // Only alpha 0 is skipped; a pixel of alpha 1 already widens the box.
                if (texture->GetPixel32(x, y).a == 0) continue;
                maxX = std::max(maxX, x);
                maxY = std::max(maxY, y);
                minX = std::min(minX, x);
                minY = std::min(minY, y);
            }
        }
    }
    // A fully transparent 64 x 32 image falls back to columns 0 to 63 and rows 0 to 31, so its
    // trimmed size is 64 x 32 and its total 2048.
    const int right = maxX > 0 ? maxX : w - 1;
    const int top = maxY > 0 ? maxY : h - 1;
    if (minX == 9999) minX = 0;
    if (minY == 9999) minY = 0;
    graphic.m_TrimBoundaries = platform::Vector4(static_cast<float>(minX), static_cast<float>(minY),
                                                 static_cast<float>(right), static_cast<float>(top));
    // The edges are inclusive: columns 10 to 19 are 10 wide. A width of 0 gives right = -1 and a
    // trimmed width of 0; a negative result leaves the old value in place.
    if (right - minX + 1 >= 0) graphic.m_TrimmedSize.x = static_cast<float>(right - minX + 1);
    if (top - minY + 1 >= 0) graphic.m_TrimmedSize.y = static_cast<float>(top - minY + 1);
    graphic.m_TotalSize = graphic.m_TrimmedSize.x * graphic.m_TrimmedSize.y;
}

} // namespace Util
