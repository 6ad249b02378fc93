#pragma once
// Keyframe paths of points:
//
// - CLinearGraphComponent: moves an object through the world positions of a list of timed marker objects, along three
//   coordinate curves built once at start.
// - Graph::CLinear: a table of timed 4-vectors evaluated by elapsed time with straight-line interpolation between
//   neighbouring keys; it computes a point and moves nothing.
// - CLinearGraphComponentUpdate: owns a Graph::CLinear and advances it each fixed step while animating.
//
// Times are seconds of game time; positions world units.

#include "platform/curve.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"

#include <boost/describe/enum.hpp>

#include <string>
#include <vector>

namespace Graph {

class CLinear {
public:
    class Key {
    public:
        platform::Vector4 m_Data{0, 0, 0, 0};
        /// Seconds from the table's start.
        double m_Time = 0;
        /// The key's time as a fraction of the table's length.
        double m_Percent = 0;
    };

    /// Where the last evaluation fell.
    class KeyData {
    public:
        /// The index of the segment last used.
        int m_iID = 0;
        /// The position inside it, before clamping.
        float m_Percentage = 0;
    };

    std::vector<Key> m_pTable;
    /// The table's length, seconds: the largest key time added since the last Clear.
    double m_MaxTime = 0;
    KeyData m_KeyData;
    bool m_Loopable = true;
    bool m_DeleteWhenFinished = true;
    /// Set when a table that does not loop ends with m_DeleteWhenFinished.
    bool m_Delete = false;
    /// Elapsed seconds.
    double m_TimeThroughAnim = 0;

    std::vector<Key>& Table() noexcept { return m_pTable; }
    bool Loopable() const noexcept { return m_Loopable; }
    void setLoopable(bool loopable) noexcept { m_Loopable = loopable; }
    bool DeleteWhenFinished() const noexcept { return m_DeleteWhenFinished; }
    void setDeleteWhenFinished(bool value) noexcept { m_DeleteWhenFinished = value; }

    /// Appends a key; the length grows to its time when that is at least the length.
    void Add(const platform::Vector4& value, double time);
    /// Every key's percent = its time / the length (0 for a table of zero length).
    void CalculatePercentages();
    /// Advances the elapsed time by `time` (wrapping when loopable, else holding at the end), then evaluates there.
    /// A table of zero length gives its first key.
    void Update(float time, platform::Vector4& value);
    /// The first key at or below 0, the last at or above 1, otherwise the interpolation inside the first segment
    /// whose keys bracket `percent`; an empty table, or a percent no segment brackets, leaves `value` as it is.
    void GetValueAtPercent(double percent, platform::Vector4& value);
    /// Interpolates inside the segment m_KeyData.m_iID at `percent`; a segment whose keys share one percent gives its
    /// later key.
    void CalcFinalValue(double percent, platform::Vector4& value);
    /// True for an empty table or once the elapsed time reaches the length.
    bool Finished() const;
    /// Empties the table and sets the elapsed time and the length back to 0.
    void Clear();
};

} // namespace Graph

class CLinearGraphComponent : public platform::Behaviour {
public:
    enum class _Type { Linear = 0, Spline = 1 };
    BOOST_DESCRIBE_NESTED_ENUM(_Type, Linear, Spline)

    class CKeyData {
    public:
        /// Seconds from the path's start.
        float m_Time = 0;
        /// The marker whose world position is the point.
        platform::Ref<platform::GameObject> m_Object;
    };

    /// Not read.
    _Type m_Type = _Type::Linear;
    bool m_Loopable = true;
    float m_SpeedMultiplier = 1;
    platform::Ref<platform::GameObject> m_ObjectToMove;
    std::vector<CKeyData> m_NodeKeyData;

    // --- run-time fields -------------------------------------------------------------------------------------------
    bool m_Initialised = false;
    platform::AnimationCurve m_XCurve;
    platform::AnimationCurve m_YCurve;
    platform::AnimationCurve m_ZCurve;
    float m_InternalTime = 0;
    float m_MaxTime = 0;
    /// The point at the current time (w stays 0).
    platform::Vector4 m_CalculatedPoint{0, 0, 0, 0};

    const platform::Vector4& CalculatedPoint() const noexcept { return m_CalculatedPoint; }

    /// Builds the curves from the markers that are set. Without any, logs once and stays idle.
    void Start() override;
    void FixedUpdate() override;
};

class CLinearGraphComponentUpdate : public platform::Behaviour {
public:
    enum class _State { Idle = 0, Animating = 1, Paused = 2, Finished = 3 };
    BOOST_DESCRIBE_NESTED_ENUM(_State, Idle, Animating, Paused, Finished)

    _State m_State = _State::Idle;
    float m_SpeedMultiplier = 1;

    // --- run-time fields -------------------------------------------------------------------------------------------
    Graph::CLinear m_GraphData;
    platform::Vector4 m_CalculatedPoint{0, 0, 0, 0};

    const platform::Vector4& CalculatedPoint() const noexcept { return m_CalculatedPoint; }

    /// While animating: advances the table and takes its point; Finished once the table reports finished.
    void FixedUpdate() override;

    void Clear();
    void Add(float time, const platform::Vector4& data);
    /// Works out the key percents, keeps the speed and sets the table's looping.
    void Calculate(bool loopable, float speed);
    /// Starts animating (the text is not read).
    void Play(const std::string& unused);
};

/// Registers "Graph.CLinear" with its records, "CLinearGraphComponent" and "CLinearGraphComponentUpdate".
void RegisterLinearGraphTypes(platform::TypeRegistry& registry);
