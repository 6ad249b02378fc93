// Opening links: checked, logged and kept per world; a window run hands accepted links to the desktop through SDL.

#include "platform/log.h"
#include "platform/web.h"
#include "platform/world.h"

#include <SDL.h>

#include <cctype>
#include <optional>

namespace platform {

namespace {

const char g_openedKey = 0;

std::vector<std::string>& Opened(World& world) {
    return world.Static<std::vector<std::string>>(&g_openedKey);
}

std::string Lower(std::string_view text) {
    std::string lower;
    for (char c : text)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

/// The scheme of a link as written before its first ':' (lower case), or "" when it has none.
std::string SchemeOf(const std::string& url) {
    const std::size_t colon = url.find(':');
    if (colon == std::string::npos || colon == 0) return "";
    for (std::size_t i = 0; i < colon; ++i) {
        const unsigned char c = static_cast<unsigned char>(url[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return "";
    }
    return Lower(std::string_view(url).substr(0, colon));
}

bool HostChar(unsigned char c) {
    return std::isalnum(c) || c == '.' || c == '-';
}

/// "host" or "host:port" up to the first '/', '?' or '#' after the scheme's "//".
bool HasHost(std::string_view rest) {
    if (!rest.starts_with("//")) return false;
    rest.remove_prefix(2);
    const std::size_t end = rest.find_first_of("/?#");
    const std::string_view authority = rest.substr(0, end);
    const std::size_t colon = authority.find(':');
    const std::string_view host = authority.substr(0, colon);
    if (host.empty() || host.front() == '.' || host.front() == '-') return false;
    for (char c : host)
        if (!HostChar(static_cast<unsigned char>(c))) return false;
    if (colon == std::string_view::npos) return true;
    const std::string_view port = authority.substr(colon + 1);
    if (port.empty() || port.size() > 5) return false;
    for (char c : port)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

/// A mail address up to the first '?': letters, digits, ". _ + -" and exactly one '@' between two non-empty parts.
bool IsMailAddress(std::string_view rest) {
    const std::string_view address = rest.substr(0, rest.find('?'));
    const std::size_t at = address.find('@');
    if (at == std::string_view::npos || at == 0 || at + 1 == address.size()) return false;
    if (address.find('@', at + 1) != std::string_view::npos) return false;
    for (std::size_t i = 0; i < address.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(address[i]);
        if (i != at && !std::isalnum(c) && c != '.' && c != '_' && c != '+' && c != '-') return false;
    }
    return true;
}

/// Why a link is refused, or nothing when it may be opened.
std::optional<std::string> Refusal(const std::string& url) {
    const std::string scheme = SchemeOf(url);
    const std::string named =
        scheme.empty() ? std::string("a link without a scheme") : std::string("the scheme \"") + scheme + "\"";
    if (url.size() > kMaxOpenURLBytes)
        return std::string("OpenURL: refused a link of ") + std::to_string(url.size()) + std::string(" bytes with ") +
               named + " (at most " + std::to_string(kMaxOpenURLBytes) + ")";
    for (char c : url) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (std::isspace(u) || std::iscntrl(u))
            return std::string("OpenURL: refused a link with ") + named +
                   ": it holds whitespace or a control character";
    }
    // A scheme is followed by its ':' in the link, so the rest starts after it.
    const std::string_view rest = scheme.empty() ? std::string_view() : std::string_view(url).substr(scheme.size() + 1);
    if (scheme == "http" || scheme == "https") {
        if (HasHost(rest)) return std::nullopt;
        return std::string("OpenURL: refused a link with ") + named + ": it names no host";
    }
    if (scheme == "mailto") {
        if (IsMailAddress(rest)) return std::nullopt;
        return std::string("OpenURL: refused a link with ") + named + ": it holds no plain mail address";
    }
    return std::string("OpenURL: refused a link with ") + named + ": only http, https and mailto links are opened";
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
    if (const std::optional<std::string> refusal = Refusal(url)) {
        world.log().Write(LogLevel::Warning, *refusal);
        return false;
    }
    Opened(world).push_back(url);
    world.log().Write(LogLevel::Info, std::string("OpenURL: ") + url);
    if (world.deterministic()) return true;
    // SDL hands the link to the desktop's opener as one argument; no shell reads it.
    if (SDL_OpenURL(url.c_str()) != 0)
        world.log().Write(LogLevel::Warning,
                          std::string("OpenURL: the desktop did not open the link: ") + SDL_GetError());
    return true;
}

const std::vector<std::string>& OpenedURLs() {
    return Opened(World::Current());
}

} // namespace platform
