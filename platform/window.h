#pragma once
// The desktop window a window run draws into, and the real clock that paces it.

#include <memory>
#include <string>

struct SDL_Window;

namespace platform {

class Window {
public:
    /// Opens a window of about `width` x `height` pixels, shrunk (keeping the shape) to fit the display. Returns
    /// nullptr and fills `error` when there is no display.
    static std::unique_ptr<Window> Open(const std::string& title, int width, int height, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* native() const noexcept { return m_window; }
    /// Pixels.
    int width() const noexcept { return m_width; }
    int height() const noexcept { return m_height; }

private:
    Window() = default;
    SDL_Window* m_window = nullptr;
    int m_width = 0;
    int m_height = 0;
};

/// Seconds of a monotonic real clock.
double RealSeconds();
/// Waits about this many real seconds.
void SleepSeconds(double seconds);
/// A seed from the real clock's ticks, for window runs.
int TickSeed();

} // namespace platform
