#pragma once
// The screen: its size in pixels, the safe area, the density and the orientation.
//
// Screen space is pixels with the origin at the bottom left of the screen and y up; touch and mouse positions use it.

#include "platform/math.h"

#include <boost/describe/enum.hpp>

#include <optional>

namespace platform {

enum class ScreenOrientation {
    Unknown = 0,
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeLeft = 3,
    LandscapeRight = 4,
    AutoRotation = 5
};
BOOST_DESCRIBE_ENUM(ScreenOrientation, Unknown, Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight,
                    AutoRotation)

/// What an engine knows of its screen besides the size (the size is the input state's, see Engine::SetScreenSize).
struct ScreenSettings {
    /// The part of the screen not covered by notches or rounded corners, in screen pixels; the whole screen when
    /// unset.
    std::optional<Rect> safeArea;
    /// Pixels per inch. A desktop window reports a typical monitor's density.
    float dpi = 96;
    /// The orientation the game asked for; on the desktop it changes nothing on the screen.
    ScreenOrientation orientation = ScreenOrientation::Portrait;
};

/// The current engine's screen, the way components read it.
struct Screen {
    /// Pixels.
    static int width();
    static int height();
    /// Screen pixels (origin bottom left); the whole screen unless a safe area is set.
    static Rect safeArea();
    /// Pixels per inch.
    static float dpi();
    static ScreenOrientation orientation();
    static void setOrientation(ScreenOrientation orientation);
};

} // namespace platform
