/*
 * Evaluates keyframed curves and builds simple ones. Evaluate brings a time outside the keys back
 * into range by that side's wrap mode, finds the neighbouring keys by binary search and blends
 * them with a cubic Hermite polynomial. Its search and AddKey's rely on keys being sorted by time;
 * the factories go through TwoKeys, which puts their ends in order.
 */
#include "platform/curve.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace platform {

namespace {

struct WrapModeEntry {
    std::string_view name;
    WrapMode mode;
};

// Once and Clamp share a value, so a reverse lookup here would stop at Once; WrapModeName has its
// own switch and answers Clamp.
constexpr WrapModeEntry kWrapModes[] = {
    {"Once", WrapMode::Once},
    {"Loop", WrapMode::Loop},
    {"PingPong", WrapMode::PingPong},
    {"Default", WrapMode::Default},
    {"ClampForever", WrapMode::ClampForever},
    {"Clamp", WrapMode::Clamp},
};

/// Maps a time outside [first, last] back into the keys for Loop and PingPong; other modes clamp.
float WrapTime(float t, float first, float last, WrapMode mode) {
    float span = last - first;
    // Without a positive span, fmod below would divide by zero and give NaN.
    if (!(span > 0)) return std::clamp(t, first, last);
    if (mode == WrapMode::Loop) {
        float u = std::fmod(t - first, span);
        // fmod keeps the sign of t - first: with keys from 1 to 3, t = 0 gives -1, shifted to 1,
        // so time 2.
        if (u < 0) u += span;
        return first + u;
    }
    if (mode == WrapMode::PingPong) {
        float u = std::fmod(t - first, 2 * span);
        if (u < 0) u += 2 * span;
        // The second half of the double-length period runs backwards: with keys from 0 to 2, t = 3
        // becomes 1.
        if (u > span) u = 2 * span - u;
        return first + u;
    }
    return std::clamp(t, first, last);
}

float EvaluateSegment(const Keyframe& a, const Keyframe& b, float t) {
    float dt = b.time - a.time;
    if (t >= b.time || !(dt > 0)) return b.value;
    // A stepped segment holds the left value until b.time. This must precede the polynomial, where
    // an infinite tangent times a zero weight gives NaN.
    if (std::isinf(a.outTangent) || std::isinf(b.inTangent)) return a.value;
    float s = (t - a.time) / dt;
    float s2 = s * s;
    float s3 = s2 * s;
    float h00 = 2 * s3 - 3 * s2 + 1;
    float h10 = s3 - 2 * s2 + s;
    float h01 = -2 * s3 + 3 * s2;
    float h11 = s3 - s2;
    // Tangents are per second while s runs from 0 to 1, hence the factor dt.
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

} // namespace

bool WrapModeFromName(std::string_view name, WrapMode& mode) {
    for (const auto& entry : kWrapModes) {
        if (entry.name == name) {
            mode = entry.mode;
            return true;
        }
    }
    return false;
}

std::string_view WrapModeName(WrapMode mode) {
    switch (mode) {
    case WrapMode::Clamp:
        return "Clamp";
    case WrapMode::Loop:
        return "Loop";
    case WrapMode::PingPong:
        return "PingPong";
    case WrapMode::Default:
        return "Default";
    case WrapMode::ClampForever:
        return "ClampForever";
    }
    return "Default";
}

float AnimationCurve::Evaluate(float t) const {
    if (keys.empty()) return 0.0f;
    if (keys.size() == 1) return keys.front().value;
    if (std::isnan(t)) return t;
    float first = keys.front().time;
    float last = keys.back().time;
    if (t < first)
        t = WrapTime(t, first, last, preWrapMode);
    else if (t > last)
        t = WrapTime(t, first, last, postWrapMode);
    // The segment [keys[i - 1], keys[i]] holding t; i stays in 1 .. size - 1.
    auto it = std::upper_bound(keys.begin() + 1, keys.end() - 1, t,
                               [](float time, const Keyframe& key) { return time < key.time; });
    // Leaving the end keys out of the search keeps both neighbours valid: for keys at 0, 1, 2 and
    // t = 2, i is 2.
    size_t i = static_cast<size_t>(it - keys.begin());
    if (t <= keys[i - 1].time) return keys[i - 1].value;
    return EvaluateSegment(keys[i - 1], keys[i], t);
}

int AnimationCurve::AddKey(const Keyframe& key) {
    auto it = std::lower_bound(keys.begin(), keys.end(), key.time,
                               [](const Keyframe& k, float time) { return k.time < time; });
    // lower_bound stops at the first key not earlier than the new one, so a duplicate time can
    // only be here.
    if (it != keys.end() && it->time == key.time) return -1;
    it = keys.insert(it, key);
    return static_cast<int>(it - keys.begin());
}

namespace {

/// Two keys in time order, or one key when the times are equal.
AnimationCurve TwoKeys(Keyframe a, Keyframe b) {
    if (a.time == b.time) return AnimationCurve({Keyframe{a.time, a.value}});
    if (b.time < a.time) std::swap(a, b);
    return AnimationCurve({a, b});
}

} // namespace

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    float slope = t0 == t1 ? 0.0f : (v1 - v0) / (t1 - t0);
    return TwoKeys({t0, v0, slope, slope}, {t1, v1, slope, slope});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    return TwoKeys({t0, v0, 0, 0}, {t1, v1, 0, 0});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float v) {
    return TwoKeys({t0, v, 0, 0}, {t1, v, 0, 0});
}

} // namespace platform
