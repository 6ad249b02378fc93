// Opening links: logged and kept per world; a window run hands safe links to the desktop's opener.

#include "platform/log.h"
#include "platform/web.h"
#include "platform/world.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <thread>

extern char** environ;

namespace platform {

namespace {

const char g_openedKey = 0;

std::vector<std::string>& Opened(World& world) {
    return world.Static<std::vector<std::string>>(&g_openedKey);
}

bool HandOnScheme(const std::string& url) {
    std::string lower;
    for (char c : url.substr(0, 8)) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower.starts_with("http://") || lower.starts_with("https://") || lower.starts_with("mailto:");
}

} // namespace

std::string EscapeURL(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '*') {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

bool OpenURL(const std::string& url) {
    World& world = World::Current();
    Opened(world).push_back(url);
    world.log().Write(LogLevel::Info, "OpenURL: " + url);
    if (world.deterministic()) return false;
    if (!HandOnScheme(url) || url.find('\0') != std::string::npos) {
        world.log().Write(LogLevel::Warning, "OpenURL: only http, https and mailto links are opened");
        return false;
    }
    // The link is one argument of the opener; no shell ever reads it.
    std::string program = "xdg-open";
    char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
        world.log().Write(LogLevel::Warning, "OpenURL: the desktop has no xdg-open");
        return false;
    }
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    return true;
}

const std::vector<std::string>& OpenedURLs() {
    return Opened(World::Current());
}

} // namespace platform
