#pragma once
// CColourLerp: cycles a list of graphics (and optionally a camera's background) through timed colour nodes. Each
// fixed step advances a timer by the step's delta time times the speed, wrapping at the last node's time; between two
// neighbouring nodes the colour is the straight blend of theirs. The graphics' alpha is always m_MaxAlpha.

#include "platform/camera.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"
#include "presentation/graphics/base_graphic.h"

#include <vector>

namespace marlint::UI::Modifiers {

class CColourLerp : public platform::Behaviour {
public:
    /// One colour of the cycle and when it is reached.
    class CColourNode {
    public:
        /// Seconds from the start of the cycle.
        float m_Time = 0;
        platform::Color m_Colour{1, 1, 1, 1};
    };

    /// Play each time the component is enabled.
    bool m_StartOnEnable = true;
    /// Cycle seconds per game second.
    float m_Speed = 1;
    /// The alpha and alpha ceiling given to every graphic.
    float m_MaxAlpha = 1;
    /// Takes the colour as its background colour when set.
    platform::Ref<platform::Camera> m_Camera;
    /// In cycle order.
    std::vector<CColourNode> m_ColourNodes;
    std::vector<platform::Ref<marlint::CBaseGraphic>> m_GraphicObjects;

    // --- run time -------------------------------------------------------------------------------------------------
    bool m_Started = false;
    /// The nodes and graphics counted by Play.
    int m_NodeCount = 0;
    int m_ObjectCount = 0;
    /// The cycle's length: the largest node time, seconds.
    float m_MaxTime = 0;
    /// Position in the cycle, seconds.
    float m_InternalTimer = 0;
    /// Blend between the current pair of nodes, 0 to 1.
    float m_LerpTime = 0;
    platform::Color m_SourceColour{1, 1, 1, 1};
    platform::Color m_DestinationColour{1, 1, 1, 1};
    platform::Color m_CalculatedColour{1, 1, 1, 1};

    /// Plays with m_StartOnEnable.
    void OnEnable() override;
    /// While started: advances and wraps the timer, blends the pair of nodes around it and colours the graphics
    /// and the camera.
    void FixedUpdate() override;

    /// Message target: takes the cycle's length, counts the nodes and graphics and starts from the cycle's start.
    void Play();
};

} // namespace marlint::UI::Modifiers

/// Registers "marlint.UI.Modifiers.CColourLerp" and its record "marlint.UI.Modifiers.CColourLerp.CColourNode".
void RegisterColourLerpTypes(platform::TypeRegistry& registry);
