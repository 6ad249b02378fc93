/*
 * Opens and closes the SDL window and wraps SDL's clock, delay and tick count. Open starts the
 * video subsystem, shrinks the wanted size to fit the desktop, and returns a Window, or null with
 * the error text set. A successful Open leaves one start of the video subsystem outstanding, which
 * the destructor gives back after it destroys the window.
 */
#include "platform/render/render_internal.h"

#include <SDL2/SDL.h>

#include <algorithm>

namespace platform {

Window::Window() : m_native(std::make_unique<Native>()) {}

std::unique_ptr<Window> Window::Open(const std::string& title, int width, int height, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.h > 0 && mode.w > 0) {
        // Keep the screen's shape; leave room for the desktop's panels.
        double scale = std::min({1.0, 0.9 * mode.h / height, 0.9 * mode.w / width});
        // 1920 x 1080 wanted on a 1920 x 1080 desktop gives scale 0.9, so 1728 x 972.
        width = std::max(1, static_cast<int>(width * scale));
        height = std::max(1, static_cast<int>(height * scale));
    }
    SDL_Window* native = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                          height, SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    if (!native) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    std::unique_ptr<Window> window(new Window());
    window->m_native->window = native;
    // The desktop may grant another size than the one asked for, so the real one is read back.
    SDL_GetWindowSize(native, &window->m_width, &window->m_height);
    return window;
}

Window::~Window() {
    if (m_native->window) SDL_DestroyWindow(m_native->window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

double RealSeconds() {
    static const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    return static_cast<double>(SDL_GetPerformanceCounter()) / frequency;
}

void SleepSeconds(double seconds) {
    // Cut to whole milliseconds: 0.0165 s waits 16 ms.
    if (seconds > 0) SDL_Delay(static_cast<Uint32>(seconds * 1000.0));
}

// The mask keeps 31 bits, so the seed is not negative.
int TickSeed() { return static_cast<int>(SDL_GetTicks64() & 0x7fffffff); }

} // namespace platform
