/*
 * Answers screen queries through the current world's engine, with the pixel size read from its
 * input state and the rest from its screen settings; each call throws std::logic_error when that
 * world has no engine.
 */
#include "platform/screen.h"

#include "platform/engine.h"

namespace platform {

int Screen::width() {
    return Engine::Current().input().screenWidth();
}
int Screen::height() {
    return Engine::Current().input().screenHeight();
}

// An explicitly set area wins; otherwise a 1080x1920 screen gives {0, 0, 1080, 1920}.
Rect Screen::safeArea() {
    Engine& engine = Engine::Current();
    if (engine.screen().safeArea) return *engine.screen().safeArea;
    return {0, 0, static_cast<float>(engine.input().screenWidth()), static_cast<float>(engine.input().screenHeight())};
}

float Screen::dpi() {
    return Engine::Current().screen().dpi;
}
ScreenOrientation Screen::orientation() {
    return Engine::Current().screen().orientation;
}
void Screen::setOrientation(ScreenOrientation orientation) {
    Engine::Current().screen().orientation = orientation;
}

} // namespace platform
