#pragma once
// Immediate-mode overlays: text labels that components draw in their GUI pass (OnGUI), over everything the cameras
// drew. Rectangles are screen pixels with the origin at the top left, y down.

#include "platform/math.h"

#include <boost/describe/enum.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace platform {

class TypeRegistry;

/// Where a label's text sits in its rectangle.
enum class TextAnchor {
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8
};
BOOST_DESCRIBE_ENUM(TextAnchor, UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft,
                    LowerCenter, LowerRight)

/// Recorded only: labels draw in one built-in face.
enum class FontStyle { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };
BOOST_DESCRIBE_ENUM(FontStyle, Normal, Bold, Italic, BoldAndItalic)

/// Text that runs past its rectangle shows (Overflow) or is cut at the rectangle (Clip).
enum class TextClipping { Overflow = 0, Clip = 1 };
BOOST_DESCRIBE_ENUM(TextClipping, Overflow, Clip)

/// What the GUI pass is handling. The engine runs one GUI pass per frame, a repaint.
enum class EventType {
    MouseDown = 0,
    MouseUp = 1,
    MouseMove = 2,
    MouseDrag = 3,
    KeyDown = 4,
    KeyUp = 5,
    ScrollWheel = 6,
    Repaint = 7,
    Layout = 8,
    Ignore = 11,
    Used = 12
};
BOOST_DESCRIBE_ENUM(EventType, MouseDown, MouseUp, MouseMove, MouseDrag, KeyDown, KeyUp, ScrollWheel, Repaint, Layout,
                    Ignore, Used)

/// How a label looks in one state.
struct GUIStyleState {
    Color textColor{0, 0, 0, 1};
};

/// How a label looks: a fresh style draws black text of the default size at the top left of its rectangle.
struct GUIStyle {
    GUIStyleState normal;
    /// Pixels from the top of a line to the next; 0 takes the default, 13.
    int fontSize = 0;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    /// Breaks lines at the rectangle's width.
    bool wordWrap = false;
    TextClipping clipping = TextClipping::Overflow;
    /// Pixels the text is moved by.
    Vector2 contentOffset{0, 0};
};

/// The event of the GUI pass.
class Event {
public:
    EventType type = EventType::Repaint;

    /// The current world's event: Repaint during the engine's GUI pass.
    static Event& current();
};

/// A label drawn in the GUI pass.
struct GUIDrawnLabel {
    Rect position;
    std::string text;
    GUIStyle style;
};

struct GUI {
    /// Draws `text` in `position` (screen pixels from the top left) with the style. Lines break at "\n".
    static void Label(const Rect& position, std::string_view text, const GUIStyle& style);
    /// With the default label style: white text of the default size.
    static void Label(const Rect& position, std::string_view text);
    /// The labels drawn in the current (or the last) frame, in order.
    static const std::vector<GUIDrawnLabel>& labels();

    /// The renderer's start of a GUI pass: the event becomes Repaint.
    static void BeginPass();
};

/// Registers the records "GUIStyle" and "GUIStyleState" (once; a second call adds nothing).
void RegisterGuiTypes(TypeRegistry& registry);

} // namespace platform
