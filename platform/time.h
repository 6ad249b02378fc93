#pragma once
// Game time of the current world.

#include <cstdint>

namespace platform {

/// The clock of one world. Times in seconds.
struct TimeState {
    /// Game time at the start of this frame (scaled).
    double time = 0;
    /// Game time of the current (or last) fixed step.
    double fixedTime = 0;
    /// Unscaled time since start.
    double unscaledTime = 0;
    double realtimeSinceStartup = 0;
    /// The frame's scaled length; inside a fixed step it is the fixed step's length.
    float frameDeltaTime = 0;
    float unscaledDeltaTime = 0;
    /// Length of one fixed step (0.02 s by default).
    float fixedDeltaTime = 0.02f;
    float timeScale = 1;
    /// The longest frame the game time advances by.
    float maximumDeltaTime = 1.0f / 3.0f;
    int frameCount = 0;
    uint64_t fixedStepCount = 0;
    bool inFixedStep = false;
};

/// The current world's clock, the way components read it.
struct Time {
    static float deltaTime();
    static float unscaledDeltaTime();
    static float fixedDeltaTime();
    static void setFixedDeltaTime(float seconds);
    static float time();
    static float unscaledTime();
    static float fixedTime();
    static float realtimeSinceStartup();
    static float timeScale();
    static void setTimeScale(float scale);
    static int frameCount();
    static double timeAsDouble();
};

} // namespace platform
