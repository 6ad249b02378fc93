#pragma once
// A frame profile: the real time each part of Engine::Tick takes, for benchmarks.

namespace platform {

class World;

/// Real seconds spent in each part of Engine::Tick, summed over the frames since it was handed to the world's engine.
struct FrameProfile {
    /// The fixed steps' FixedUpdates and routines, and the frame's Update, timed calls, routines, LateUpdate,
    /// OnRenderObject and OnGUI.
    double scripts = 0;
    /// The modules' fixed steps: the physics step with its contact and trigger callbacks.
    double physics = 0;
    /// The modules' Render and EndFrame: the cameras' draw lists handed to the drawing backend.
    double drawing = 0;
    /// The whole of Tick.
    double total = 0;
    int frames = 0;
};

/// The following frames of the world's engine sum their parts into `profile` (null: no profile, and no clock is
/// read). The profile must outlive its use.
void SetFrameProfile(World& world, FrameProfile* profile);

} // namespace platform
