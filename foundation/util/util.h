#pragma once
// Util: the small functions every subsystem calls. Util is a namespace spread over several headers; this one holds
// text parsing, random numbers, scene searches and geometry, and brings in logging (Util::Log) and the shared
// enumerations.

#include "foundation/logging/logging.h"
#include "foundation/util/enums.h"
#include "platform/culture.h"
#include "platform/curve.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/random.h"
#include "platform/value.h"
#include "platform/world.h"
#include "platform/xml.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

class CGraphicInfo;
class UIQuadObject;
namespace marlint::UI {
class CSprite;
}
namespace platform {
class Material;
}

namespace Util {

// --- parsing ------------------------------------------------------------------------------------------------------

/// True when the first comma-separated field is "1" or contains "true" in any letter case ("1,0.25", "True",
/// "isTrue"); false otherwise ("0", "", "yes", "0,true").
bool ParseBool(std::string_view text);
/// The comma-separated fields of a text, empty ones included ("" gives one empty field).
std::vector<std::string> SplitAtCommas(std::string_view text);

/// The first 2, 3 or 4 comma-separated fields as numbers of the fixed culture. A missing field throws
/// std::out_of_range, a field that is no number std::invalid_argument; fields beyond those are ignored.
platform::Vector2 Parse2(std::string_view text);
platform::Vector3 Parse3(std::string_view text);
platform::Vector4 Parse4(std::string_view text);

/// 1 or 0.
int BoolToInt(bool value);

/// The text without the blanks around it.
std::string_view TrimBlanks(std::string_view text);

/// The value of an enumeration named by `text` exactly (letter case included, blanks around it ignored); a decimal
/// number gives that value. An unknown name throws std::invalid_argument. For a T that is no enumeration, throws
/// std::invalid_argument "T must be an enumerated type".
template <class T> T CheckAndReturnEnum(std::string_view text) {
    if constexpr (!std::is_enum_v<T>) {
        throw std::invalid_argument("T must be an enumerated type");
    } else {
        static_assert(platform::detail::kEnumNamed<T>,
                      "describe the enumeration (BOOST_DESCRIBE_ENUM) or give it an EnumTable");
        const std::string_view name = TrimBlanks(text);
        if (std::int64_t number = 0; platform::TryParseInt64(name, number)) {
            if (!std::in_range<std::underlying_type_t<T>>(number))
                throw std::out_of_range("Value '" + std::string(name) + "' is outside the enumeration's range.");
            return static_cast<T>(number);
        }
        T value{};
        if (!platform::EnumValueFromName(name, value))
            throw std::invalid_argument("Requested value '" + std::string(name) + "' was not found.");
        return value;
    }
}

/// The first child node of `node` whose name contains `name` ignoring case; an empty node when there is none or
/// `node` is empty.
platform::XmlNode GetNode(const platform::XmlNode& node, std::string_view name);

// --- random numbers -----------------------------------------------------------------------------------------------

/// A saved state of the engine's uniform generator.
inline platform::WorldStatic<platform::RandomState> m_OriginalRandomState;
/// The seeded generator of the last RandomRange.
inline platform::WorldStatic<std::optional<platform::SeededRandom>> m_Random;

/// Takes the engine generator as the world's seed set it (--seed, 1 by default) and saves its state into
/// m_OriginalRandomState. Called once by Game's start handler.
void BuildRandomSeed();
/// Saves the engine generator's current state into m_OriginalRandomState.
void StoreRandomState();
/// Restores the engine generator from m_OriginalRandomState; nothing happens while no state was saved.
void UseOriginalRandomState();
/// The engine generator's integer range, `max` excluded (`min` when max <= min).
int GetNextRandom(int min, int max);
/// Seeds the engine generator, so that the draws that follow repeat for equal seeds.
void SetRandomSeed(int seed);

/// A new seeded generator: with `seed`, or with a seed drawn from the engine generator when `seed` is -1, so that
/// such generators differ from call to call and still repeat from run to run.
platform::SeededRandom CreateSeededGenerator(int seed);

/// The next integer in [min, max) of a new seeded generator (see CreateSeededGenerator), kept in m_Random. Equal
/// seeds other than -1 give equal results. Throws std::out_of_range when min > max.
int RandomRange(int min, int max, int seed);

/// Shuffles by swapping random pairs of distinct indices until `amount` swaps are made (at least one round is
/// drawn, so an amount of 0 or less makes at most one swap), with a new generator seeded as RandomRange's. Lists of
/// fewer than 2 items are left as they are. Returns `list`.
template <class T> std::vector<T>& ShuffleList(std::vector<T>& list, int amount, int seed) {
    if (list.size() < 2) return list;
    platform::SeededRandom random = CreateSeededGenerator(seed);
    const int count = static_cast<int>(list.size());
    int swaps = 0;
    do {
        const int a = random.Next(0, count);
        const int b = random.Next(0, count);
        if (a != b) {
            std::iter_swap(list.begin() + a, list.begin() + b);
            ++swaps;
        }
    } while (swaps < amount);
    return list;
}

// --- scene and geometry -------------------------------------------------------------------------------------------

/// Every object of every loaded scene, active or not, in hierarchy order; only root objects when `onlyRoot`.
std::vector<platform::GameObject*> GetAllObjectsInScene(bool onlyRoot);

/// Appends every descendant of `parent` whose name contains `text` ignoring case, depth first, a node before its
/// children.
void SearchChildren(const platform::Transform& parent, std::string_view text,
                    std::vector<platform::Transform*>& results);

/// For each direct child in order that carries a T: the child, then GetAllChildren<T> of that child. A child without
/// a T is skipped with everything below it.
template <class T> std::vector<platform::GameObject*> GetAllChildren(const platform::GameObject& object) {
    std::vector<platform::GameObject*> out;
    for (platform::Transform* child : object.transform().children()) {
        platform::GameObject& go = child->gameObject();
        if (go.isDead() || !go.GetComponent<T>()) continue;
        out.push_back(&go);
        std::vector<platform::GameObject*> below = GetAllChildren<T>(go);
        out.insert(out.end(), below.begin(), below.end());
    }
    return out;
}

/// Whether the world point (x, y) times Game's m_GlobalCameraScale, its z taken from the bounds' centre, lies inside
/// the drawn bounds of the object's renderer (edges included). False for no object; throws
/// platform::MissingReference when the object has no renderer or no Game is registered.
bool IsClickWithinArea(const platform::Vector3& worldPoint, platform::GameObject* object);

// --- sprite quads ---------------------------------------------------------------------------------------------------

/// Sets the sprite's quad up from the atlas image `texture` (exact file name): the quad takes the image record (or
/// none) and the sprite's percentage scaling, the sprite's enabled transform modifiers run, then the quad list is
/// made (nine quads for a nine-slice, one without modifiers, else what the enabled modifiers make, one when none
/// does); with a renderer, the renderer takes the material override or the image's sheet material. `depthOverride`,
/// `position` and `origin` are not read; an `initialAngle` above 0 (degrees) sets the quad's rotation offset to
/// 360 - angle when the image was found. Returns true. Without an atlas manager no image is found.
bool BuildQuad(marlint::UI::CSprite& sprite, UIQuadObject& quad, const std::string& texture, float depthOverride,
               const platform::Vector3& position, enums::_ORIGIN origin, float initialAngle);

/// A new material with Game's default UI shader when a Game is registered and names one, else the built-in
/// alpha-blended particle shader. The argument is not read.
std::shared_ptr<platform::Material> UIMaterial(bool unused);

/// When the atlas manager has an image named `resource` (exact file name): quad 0 takes its UV rectangle, the quad's
/// rendered size becomes its trimmed size (width and height swapped for an image rotated 90) and the mesh is
/// recalculated with UVs and without the dirty flag. Otherwise nothing changes. Throws std::out_of_range when the
/// image exists and the quad list is empty.
void UpdateQuadWithNewResource(UIQuadObject& quad, const std::string& resource);

/// The box of non-transparent pixels of `graphic.m_Texture` over its m_OriginalSize (w x h) pixels into
/// m_TrimBoundaries, m_TrimmedSize and m_TotalSize. A box that reaches no further than column or row 0 counts as
/// nothing found on that axis and spans the whole image. Throws std::invalid_argument when w, h > 0 and there is no
/// texture.
void ScanForTrimValues(CGraphicInfo& graphic);

/// The largest key time of the curve; 0 for a curve without keys or with negative times only.
float GetMaxTime(const platform::AnimationCurve& curve);

/// The angle from v1 to v2 about the normal n, degrees: atan2(n . (v1 x v2), v1 . v2).
float AngleSigned(const platform::Vector3& v1, const platform::Vector3& v2, const platform::Vector3& n);

// --- device facts ---------------------------------------------------------------------------------------------------

/// The platform is the iPhone player or the Mac editor, and the lower-case device model contains "mac".
bool IsOnMac();
/// The screen's safe area starts above 0 in x or y, or is narrower or lower than the screen.
bool HasNotchOrCutout();

} // namespace Util
