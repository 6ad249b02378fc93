/*
 * Gives static access to a log and a clock that belong to the current World. World::Current() is
 * looked up in each Debug and Time call, so nothing here stays bound to one world. Debug calls
 * meet in DebugLog::Write, which hands one entry to stderr, a listener and a capture list; Count
 * and Contains read only that list.
 */
#include "platform/log.h"

#include "platform/world.h"

#include <cstdio>

namespace platform {

// The context is turned into a path string at once, so an entry holds no pointer to the object. A
// dead component leaves the path empty.
void DebugLog::Write(LogLevel level, std::string_view text, const Object* context) {
    LogEntry entry;
    entry.level = level;
    entry.text = std::string(text);
    if (context) {
        if (auto* go = dynamic_cast<const GameObject*>(context)) entry.context = go->path();
        else if (auto* c = dynamic_cast<const Component*>(context); c && !c->isDead())
            entry.context = c->gameObject().path();
    }
    if (toStderr) {
        const char* prefix = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
        // A string_view need not end in a zero byte, so its length goes along as the precision.
        std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
    }
    if (listener) listener(entry);
    if (capture) captured.push_back(std::move(entry));
}

bool DebugLog::Contains(std::string_view text) const { return Count(text) > 0; }

// Counts entries, not occurrences: "aa" in "aaaa" adds 1. An empty text matches every captured
// entry.
int DebugLog::Count(std::string_view text) const {
    int n = 0;
    for (const auto& e : captured)
        if (e.text.find(text) != std::string::npos) ++n;
    return n;
}

void Debug::Log(std::string_view text, const Object* context) {
    World::Current().log().Write(LogLevel::Info, text, context);
}
void Debug::LogWarning(std::string_view text, const Object* context) {
    World::Current().log().Write(LogLevel::Warning, text, context);
}
void Debug::LogError(std::string_view text, const Object* context) {
    World::Current().log().Write(LogLevel::Error, text, context);
}

// --- the clock ------------------------------------------------------------------------------------------------------

float Time::deltaTime() {
    const TimeState& t = World::Current().time();
    return t.inFixedStep ? t.fixedDeltaTime : t.frameDeltaTime;
}
float Time::unscaledDeltaTime() { return World::Current().time().unscaledDeltaTime; }
float Time::fixedDeltaTime() { return World::Current().time().fixedDeltaTime; }
void Time::setFixedDeltaTime(float seconds) {
    // Zero or a negative step is ignored and the old one stays.
    if (seconds > 0) World::Current().time().fixedDeltaTime = seconds;
}
float Time::time() {
    const TimeState& t = World::Current().time();
    return static_cast<float>(t.inFixedStep ? t.fixedTime : t.time);
}
float Time::unscaledTime() { return static_cast<float>(World::Current().time().unscaledTime); }
float Time::fixedTime() { return static_cast<float>(World::Current().time().fixedTime); }
float Time::realtimeSinceStartup() { return static_cast<float>(World::Current().time().realtimeSinceStartup); }
float Time::timeScale() { return World::Current().time().timeScale; }
void Time::setTimeScale(float scale) { World::Current().time().timeScale = scale < 0 ? 0 : scale; }
int Time::frameCount() { return World::Current().time().frameCount; }
double Time::timeAsDouble() { return World::Current().time().time; }

} // namespace platform
