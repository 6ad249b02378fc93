#pragma once
// Animation curves: keyframes with tangents, evaluated as cubic Hermite segments, with wrap modes
// for times before the first and after the last key.

#include <string_view>
#include <utility>
#include <vector>

namespace platform {

/// One key of a curve. Tangents are slopes in value units per second; an infinite tangent makes the
/// segment on that side stepped.
struct Keyframe {
    float time = 0; // seconds
    float value = 0;
    float inTangent = 0;  // slope arriving at the key
    float outTangent = 0; // slope leaving the key
    friend bool operator==(const Keyframe&, const Keyframe&) = default;
};

/// What a curve does outside its keys. Once and Clamp are one value; Default and ClampForever clamp too.
enum class WrapMode { Once = 1, Loop = 2, PingPong = 4, Default = 0, ClampForever = 8, Clamp = 1 };

/// Reads a wrap mode by its exact name ("Once", "Loop", "PingPong", "Default", "ClampForever", "Clamp").
/// Leaves `mode` unchanged and returns false for any other text.
bool WrapModeFromName(std::string_view name, WrapMode& mode);
/// The mode's name; Once and Clamp share a value and print as "Clamp".
std::string_view WrapModeName(WrapMode mode);

class AnimationCurve {
public:
    /// Sorted by time, at most one key per time. AddKey keeps that; code that fills the vector itself must too.
    std::vector<Keyframe> keys;
    WrapMode preWrapMode = WrapMode::Clamp;
    WrapMode postWrapMode = WrapMode::Clamp;

    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> sortedKeys) : keys(std::move(sortedKeys)) {}

    /// The curve's value at time t (seconds): 0 without keys, the key's value with one key; NaN for NaN.
    float Evaluate(float t) const;
    /// Inserts the key in time order and returns its index; -1 (and no change) when a key has that time.
    int AddKey(const Keyframe& key);
    int length() const { return static_cast<int>(keys.size()); }
    /// The time of the last key, 0 without keys.
    float LargestKeyTime() const { return keys.empty() ? 0.0f : keys.back().time; }

    /// A straight line from (t0, v0) to (t1, v1). These three accept the ends in either time order and give a
    /// single key (the first point) when the times are equal.
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    /// A smooth S from (t0, v0) to (t1, v1) with flat ends.
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
    /// The value v from t0 to t1.
    static AnimationCurve Constant(float t0, float t1, float v);
};

} // namespace platform
