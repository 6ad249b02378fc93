#pragma once
// The desktop window a window run draws into, and the real clock that paces it.

#include <cstdint>
#include <memory>
#include <string>

namespace platform {

class Window {
public:
    /// Opens a window of about `width` x `height` pixels, shrunk (keeping the shape) to fit the display. Returns
    /// nullptr and fills `error` when there is no display.
    static std::unique_ptr<Window> Open(const std::string& title, int width, int height, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// What the renderer draws into (opaque outside the render room): RenderTarget::Window(window.native()).
    struct Native;
    const Native& native() const noexcept { return *m_native; }
    /// Pixels.
    int width() const noexcept { return m_width; }
    int height() const noexcept { return m_height; }

private:
    Window();
    std::unique_ptr<Native> m_native;
    int m_width = 0;
    int m_height = 0;
};

/// Frames drawn into a window since the program started; a frame equal to the one on show is not drawn.
uint64_t WindowFramesDrawn();

/// Seconds of a monotonic real clock.
double RealSeconds();
/// Waits about this many real seconds.
void SleepSeconds(double seconds);
/// A seed from the real clock's ticks, for window runs.
int TickSeed();

} // namespace platform
