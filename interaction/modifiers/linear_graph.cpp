/*
 * Plays timed Vector4 keys and moves an object along marker positions. CLinear holds the keys and
 * the elapsed time: Add collects keys, CalculatePercentages turns their times into fractions of
 * the total length, and Update advances the time and interpolates between neighbouring keys.
 * CLinearGraphComponentUpdate steps a CLinear while animating and leaves the result in
 * m_CalculatedPoint; the order is Clear, Add, Calculate, Play. CLinearGraphComponent works apart
 * from these, on three curves that Start builds from the markers.
 */
#include "interaction/modifiers/linear_graph.h"

#include "platform/log.h"
#include "platform/time.h"

#include <algorithm>

using platform::Vector4;

namespace Graph {

// Keys are appended unsorted and the lookup compares neighbours, so callers must add them in
// rising time order. A new key stands at percent 0 until CalculatePercentages runs.
void CLinear::Add(const Vector4& value, double time) {
    m_pTable.push_back(Key{value, time, 0});
    if (time >= m_MaxTime) m_MaxTime = time;
}

// Each percent depends on the longest time, so this must follow the last Add: times 0, 1 and 4
// become 0, 0.25 and 1.
void CLinear::CalculatePercentages() {
    for (Key& key : m_pTable)
        key.m_Percent = m_MaxTime > 0 ? key.m_Time / m_MaxTime : 0;
}

void CLinear::Update(float time, Vector4& value) {
    m_TimeThroughAnim += time;
    if (m_TimeThroughAnim >= m_MaxTime) {
        if (m_Loopable) {
            // The overshoot is dropped, so the step that reaches the end already shows the first
            // key again.
            m_TimeThroughAnim = 0;
        } else {
            m_TimeThroughAnim = m_MaxTime;
            if (m_DeleteWhenFinished) m_Delete = true;
        }
    }
    // A table of zero length has no time to divide: it stands at its first key.
    GetValueAtPercent(m_MaxTime > 0 ? m_TimeThroughAnim / m_MaxTime : 0, value);
}

void CLinear::GetValueAtPercent(double percent, Vector4& value) {
    // With an empty table, value keeps what the caller passed in.
    if (m_pTable.empty()) return;
    if (percent <= 0) {
        m_KeyData.m_iID = 0;
        value = m_pTable.front().m_Data;
        return;
    }
    if (percent >= 1) {
        m_KeyData.m_iID = static_cast<int>(m_pTable.size() - 1);
        value = m_pTable.back().m_Data;
        return;
    }
    for (std::size_t i = 0; i + 1 < m_pTable.size(); ++i) {
        // A percent exactly on a shared key matches the earlier pair and yields that key at t = 1.
        // If no pair spans the percent, value stays unchanged.
        if (m_pTable[i].m_Percent <= percent && percent <= m_pTable[i + 1].m_Percent) {
            m_KeyData.m_iID = static_cast<int>(i);
            CalcFinalValue(percent, value);
            return;
        }
    }
}

// m_iID must name a key that has a successor, otherwise at() throws. With percents 0.25 and 1 and
// x values 10 and 40, percent 0.5 gives t = 0.25 / 0.75 = 1/3 and x = 20.
void CLinear::CalcFinalValue(double percent, Vector4& value) {
    const auto i = static_cast<std::size_t>(m_KeyData.m_iID);
    const Key& from = m_pTable.at(i);
    const Key& to = m_pTable.at(i + 1);
    const double span = to.m_Percent - from.m_Percent;
    // Two keys at one percent are a jump: the later one holds from there.
    const double t = span > 0 ? (percent - from.m_Percent) / span : 1.0;
    m_KeyData.m_Percentage = static_cast<float>(t);
    const float k = static_cast<float>(std::clamp(t, 0.0, 1.0));
    value =
        Vector4(from.m_Data.x + (to.m_Data.x - from.m_Data.x) * k, from.m_Data.y + (to.m_Data.y - from.m_Data.y) * k,
                from.m_Data.z + (to.m_Data.z - from.m_Data.z) * k, from.m_Data.w + (to.m_Data.w - from.m_Data.w) * k);
}

// Update pins a non-looping run at m_MaxTime, which makes this true. A looping run is set back to
// 0 instead, so it counts as finished only with an empty table or zero length.
bool CLinear::Finished() const {
    return m_pTable.empty() || m_TimeThroughAnim >= m_MaxTime;
}

// m_MaxTime has to be reset because Add only ever raises it. The loop and delete flags are kept.
void CLinear::Clear() {
    m_TimeThroughAnim = 0;
    m_pTable.clear();
    m_MaxTime = 0;
}

} // namespace Graph

// --- CLinearGraphComponent --------------------------------------------------------------------------------------

void CLinearGraphComponent::Start() {
    bool anyMarker = false;
    for (const CKeyData& entry : m_NodeKeyData) {
        // Taken before the marker test, so an entry without a marker still lengthens the run.
        m_MaxTime = std::max(m_MaxTime, entry.m_Time);
        const platform::GameObject* marker = entry.m_Object.get();
        if (!marker) continue;
        // Positions are sampled once, here; moving a marker afterwards does not change the path.
        const platform::Vector3 p = marker->transform().position();
        m_XCurve.AddKey({entry.m_Time, p.x, 0, 0});
        m_YCurve.AddKey({entry.m_Time, p.y, 0, 0});
        m_ZCurve.AddKey({entry.m_Time, p.z, 0, 0});
        anyMarker = true;
    }
    if (!anyMarker) {
        platform::LogWarningOnce("CLinearGraphComponent: no markers",
                                 "CLinearGraphComponent: no marker objects to move through; it stays idle", this);
        return;
    }
    m_Initialised = true;
}

void CLinearGraphComponent::FixedUpdate() {
    if (!m_Initialised) return;
    m_InternalTime += platform::Time::deltaTime() * m_SpeedMultiplier;
    // With a length of 2, a time of 2.01 becomes 0 when looping and 2 otherwise. A run that has
    // ended keeps writing its end position on each step.
    if (m_InternalTime >= m_MaxTime) m_InternalTime = m_Loopable ? 0 : m_MaxTime;
    const float t = m_InternalTime;
    m_CalculatedPoint = Vector4(m_XCurve.Evaluate(t), m_YCurve.Evaluate(t), m_ZCurve.Evaluate(t), 0);
    if (platform::GameObject* moved = m_ObjectToMove.get())
        moved->transform().setPosition(platform::Vector3(m_CalculatedPoint));
}

// --- CLinearGraphComponentUpdate --------------------------------------------------------------------------------

void CLinearGraphComponentUpdate::FixedUpdate() {
    if (m_State != _State::Animating) return;
    m_GraphData.Update(platform::Time::deltaTime() * m_SpeedMultiplier, m_CalculatedPoint);
    // Tested after Update, so the end value is already in m_CalculatedPoint when the state
    // changes. A table cleared during play also ends here, with the last point left in place.
    if (m_GraphData.Finished()) m_State = _State::Finished;
}

void CLinearGraphComponentUpdate::Clear() {
    m_GraphData.Clear();
}

void CLinearGraphComponentUpdate::Add(float time, const Vector4& data) {
    m_GraphData.Add(data, time);
}

// Needs all keys in place, since a later Add would leave the percents out of date. It does not
// start playback.
void CLinearGraphComponentUpdate::Calculate(bool loopable, float speed) {
    m_GraphData.CalculatePercentages();
    m_SpeedMultiplier = speed;
    m_GraphData.setLoopable(loopable);
}

// Only the state changes: the elapsed time is not rewound, and Clear is what returns it to 0.
void CLinearGraphComponentUpdate::Play(const std::string& /*unused*/) {
    m_State = _State::Animating;
}

// --- registration ---------------------------------------------------------------------------------------------------

void RegisterLinearGraphTypes(platform::TypeRegistry& reg) {
    using Graph::CLinear;
    reg.record<CLinear::Key>("Graph.CLinear.Key")
        .field("m_Data", &CLinear::Key::m_Data)
        .field("m_Time", &CLinear::Key::m_Time)
        .field("m_Percent", &CLinear::Key::m_Percent);
    reg.record<CLinear::KeyData>("Graph.CLinear.KeyData")
        .field("m_iID", &CLinear::KeyData::m_iID)
        .field("m_Percentage", &CLinear::KeyData::m_Percentage);
    reg.record<CLinear>("Graph.CLinear")
        .field("m_pTable", &CLinear::m_pTable)
        .field("m_MaxTime", &CLinear::m_MaxTime)
        .field("m_KeyData", &CLinear::m_KeyData)
        .field("m_Loopable", &CLinear::m_Loopable)
        .field("m_DeleteWhenFinished", &CLinear::m_DeleteWhenFinished)
        .field("m_Delete", &CLinear::m_Delete)
        .field("m_TimeThroughAnim", &CLinear::m_TimeThroughAnim);

    reg.record<CLinearGraphComponent::CKeyData>("CLinearGraphComponent.CKeyData")
        .field("m_Time", &CLinearGraphComponent::CKeyData::m_Time)
        .field("m_Object", &CLinearGraphComponent::CKeyData::m_Object);
    reg.type<CLinearGraphComponent>("CLinearGraphComponent")
        .field("m_Type", &CLinearGraphComponent::m_Type)
        .field("m_Loopable", &CLinearGraphComponent::m_Loopable)
        .field("m_SpeedMultiplier", &CLinearGraphComponent::m_SpeedMultiplier)
        .field("m_ObjectToMove", &CLinearGraphComponent::m_ObjectToMove)
        .field("m_NodeKeyData", &CLinearGraphComponent::m_NodeKeyData)
        .field("m_Initialised", &CLinearGraphComponent::m_Initialised)
        .field("m_XCurve", &CLinearGraphComponent::m_XCurve)
        .field("m_YCurve", &CLinearGraphComponent::m_YCurve)
        .field("m_ZCurve", &CLinearGraphComponent::m_ZCurve)
        .field("m_InternalTime", &CLinearGraphComponent::m_InternalTime)
        .field("m_MaxTime", &CLinearGraphComponent::m_MaxTime)
        .field("m_CalculatedPoint", &CLinearGraphComponent::m_CalculatedPoint);

    using U = CLinearGraphComponentUpdate;
    // Add and Calculate get no registered name, so of the table's set-up steps only Clear can be
    // called through the registry.
    reg.type<U>("CLinearGraphComponentUpdate")
        .field("m_State", &U::m_State)
        .field("m_SpeedMultiplier", &U::m_SpeedMultiplier)
        .field("m_GraphData", &U::m_GraphData)
        .field("m_CalculatedPoint", &U::m_CalculatedPoint)
        .method<&U::Clear>("Clear")
        .method<&U::Play>("Play");
}
