#include "foundation/util/util.h"

#include "platform/culture.h"
#include "platform/device.h"
#include "platform/screen.h"

#include "platform/engine.h"

#include <array>
#include <climits>
#include <cmath>

namespace Util {

namespace {

std::vector<std::string_view> SplitAtCommas(std::string_view text) {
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
    const std::vector<std::string_view> fields = SplitAtCommas(text);
    if (fields.size() < N)
        throw std::out_of_range("expected " + std::to_string(N) + " comma-separated numbers, got \"" +
                                std::string(text) + "\"");
    std::array<float, N> values{};
    for (size_t i = 0; i < N; ++i)
        values[i] = platform::ParseFloat(fields[i]);
    return values;
}

} // namespace

// --- parsing ------------------------------------------------------------------------------------------------------

bool ParseBool(std::string_view text) {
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
    if (first == std::string_view::npos) return {};
    const size_t last = text.find_last_not_of(kBlanks);
    return text.substr(first, last - first + 1);
}

platform::XmlNode GetNode(const platform::XmlNode& node, std::string_view name) {
    if (!node) return {};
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
    m_OriginalRandomState = platform::Random::state();
}

void UseOriginalRandomState() {
    // The all-zero state is never one the generator can be in (xorshift would draw zeros for ever): it means that
    // nothing was saved in this world yet.
    const platform::RandomState& saved = m_OriginalRandomState.get();
    if (saved == platform::RandomState{}) return;
    platform::Random::setState(saved);
}

int GetNextRandom(int min, int max) {
    return platform::Random::Range(min, max);
}

void SetRandomSeed(int seed) {
    platform::Random::InitState(seed);
}

platform::SeededRandom CreateSeededGenerator(int seed) {
    if (seed == -1) seed = platform::Random::Range(0, INT_MAX);
    return platform::SeededRandom(seed);
}

int RandomRange(int min, int max, int seed) {
    std::optional<platform::SeededRandom>& random = m_Random.get();
    random.emplace(CreateSeededGenerator(seed));
    return random->Next(min, max);
}

// --- scene and geometry -------------------------------------------------------------------------------------------

std::vector<platform::GameObject*> GetAllObjectsInScene(bool onlyRoot) {
    std::vector<platform::GameObject*> out;
    for (platform::GameObject* go : platform::World::Current().AllObjects(true))
        if (!onlyRoot || !go->transform().parent()) out.push_back(go);
    return out;
}

void SearchChildren(const platform::Transform& parent, std::string_view text,
                    std::vector<platform::Transform*>& results) {
    for (platform::Transform* child : parent.children()) {
        if (platform::ContainsIgnoreCase(child->gameObject().name, text)) results.push_back(child);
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
    return std::atan2(Vector3::Dot(n, Vector3::Cross(v1, v2)), Vector3::Dot(v1, v2)) * 57.29578f;
}

bool IsOnMac() {
    auto platformKind = platform::Application::platform();
    if (platformKind != platform::RuntimePlatform::IPhonePlayer && platformKind != platform::RuntimePlatform::OSXEditor)
        return false;
    return platform::ToLowerInvariant(platform::SystemInfo::deviceModel()).find("mac") != std::string::npos;
}

bool HasNotchOrCutout() {
    platform::Rect safe = platform::Screen::safeArea();
    return safe.x > 0 || safe.y > 0 || safe.width < static_cast<float>(platform::Screen::width()) ||
           safe.height < static_cast<float>(platform::Screen::height());
}

} // namespace Util
