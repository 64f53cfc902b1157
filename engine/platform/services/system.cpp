/*
 * Carries the game's requests to the system around it: opening an address, vibrating and quitting.
 * An address must pass checkUrl() before an opener sees it, and a refusal is logged with its
 * reason. Each request also goes into the current world's event log, if there is a world. The
 * opener and the rumble hook are replaceable and live in one shared state, which the setters
 * change for all later calls.
 */
#include "engine/platform/services/system.h"

#include <SDL.h>

#include <utility>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine::services {
namespace {

struct State {
    Opener opener;
    std::function<void()> rumble;
};
// Built on first use, so a setter may run during static initialisation of another source file.
State& state() {
    static State s;
    return s;
}

void record(const char* kind, json::Object fields) {
    if (World::hasCurrent()) World::current().record(kind, json::Value(std::move(fields)));
}

// Plain ASCII ranges, unlike std::isalpha, whose answer depends on the locale.
bool isAlpha(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool isHex(unsigned char c) {
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
// The characters an address may hold as it is: unreserved, reserved and the escape sign.
bool isUriChar(unsigned char c) {
    if (isAlpha(c) || isDigit(c)) return true;
    switch (c) {
        case '-': case '.': case '_': case '~':                                  // unreserved
        case ':': case '/': case '?': case '#': case '[': case ']': case '@':    // general delimiters
        case '!': case '$': case '&': case '\'': case '(': case ')': case '*':
        case '+': case ',': case ';': case '=':                                  // sub-delimiters
        case '%':
            return true;
        default:
            return false;
    }
}
bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// For log lines: an address from configuration or a web text must not be able to forge lines.
std::string printable(std::string_view s, size_t limit) {
    std::string out;
    for (unsigned char c : s.substr(0, limit)) out += (c < 0x20 || c >= 0x7f) ? '?' : char(c);
    if (s.size() > limit) out += "...";
    return out;
}

}  // namespace

bool sdlOpen(const std::string& url) {
    // SDL hands the address to xdg-open in a grandchild it does not wait for, with LD_PRELOAD
    // cleared so that a browser started from an overlay-injecting launcher still runs.
    if (SDL_OpenURL(url.c_str()) == 0) return true;
    log::warn(std::string("SDL could not open the address: ") + SDL_GetError());
    return false;
}

// The first failing test decides the reason. Length is tested before the scan, which bounds its
// work, and the later steps can count on ASCII without spaces or control characters.
UrlCheck checkUrl(std::string_view url) {
    if (url.empty()) return UrlCheck::Empty;
    if (url.size() > kMaxUrlLength) return UrlCheck::TooLong;
    for (size_t i = 0; i < url.size(); ++i) {
        auto c = static_cast<unsigned char>(url[i]);
        if (!isUriChar(c)) return UrlCheck::ForbiddenCharacter;
        // An escape needs two hex digits after the sign: "a%41" passes, while "a%4" ends too
        // early. The length test must come first, as it keeps the two reads inside the text.
        if (c == '%' && (i + 2 >= url.size() || !isHex(static_cast<unsigned char>(url[i + 1])) ||
                         !isHex(static_cast<unsigned char>(url[i + 2]))))
            return UrlCheck::ForbiddenCharacter;
    }
    size_t colon = url.find(':');
    // The scheme is what stands before the first colon, so "a/b" and ":x" have none, while
    // "localhost:80" has the scheme "localhost" and is refused further down as not allowed.
    if (colon == std::string_view::npos || colon == 0) return UrlCheck::NoScheme;
    std::string_view scheme = url.substr(0, colon);
    if (!isAlpha(static_cast<unsigned char>(scheme[0]))) return UrlCheck::NoScheme;
    for (unsigned char c : scheme)
        if (!isAlpha(c) && !isDigit(c) && c != '+' && c != '-' && c != '.') return UrlCheck::NoScheme;

    std::string_view rest = url.substr(colon + 1);
    if (equalsIgnoreCase(scheme, "http") || equalsIgnoreCase(scheme, "https")) {
        if (rest.substr(0, 2) != "//") return UrlCheck::NoHost;
        std::string_view authority = rest.substr(2);
        // Cut at the path, query or fragment before looking for '@', since an '@' may also occur
        // in those. From "//user@host:80/a@b" this leaves "user@host:80", then "host:80".
        authority = authority.substr(0, authority.find_first_of("/?#"));
        // Strip credentials; what is left must name a host.
        if (size_t at = authority.rfind('@'); at != std::string_view::npos)
            authority = authority.substr(at + 1);
        if (authority.empty() || authority[0] == ':') return UrlCheck::NoHost;
        return UrlCheck::Ok;
    }
    if (equalsIgnoreCase(scheme, "mailto")) return rest.empty() ? UrlCheck::NoHost : UrlCheck::Ok;
    return UrlCheck::SchemeNotAllowed;
}

const char* describe(UrlCheck c) {
    switch (c) {
        case UrlCheck::Ok: return "ok";
        case UrlCheck::Empty: return "empty address";
        case UrlCheck::TooLong: return "address too long";
        case UrlCheck::ForbiddenCharacter: return "character not allowed in an address";
        case UrlCheck::NoScheme: return "no scheme";
        case UrlCheck::SchemeNotAllowed: return "only http, https and mailto addresses are opened";
        case UrlCheck::NoHost: return "no host or recipient";
    }
    // Reached only by a value outside the enumerators, as each of them returns above.
    return "unknown";
}

bool openUrl(std::string_view url) {
    UrlCheck check = checkUrl(url);
    if (check != UrlCheck::Ok) {
        log::warn("Refused to open address \"" + printable(url, 120) + "\": " + describe(check));
        record("open", {{"url", json::Value(std::string(url.substr(0, 256)))},
                        {"ok", json::Value(false)},
                        {"reason", json::Value(describe(check))}});
        return false;
    }
    // The opener takes a std::string, and SDL needs the terminating zero that a string_view does
    // not promise.
    std::string address(url);
    // Without a world this counts as headless. Nothing is started then, yet a valid address still
    // yields true, so callers see the same result as on a desktop.
    bool headless = !World::hasCurrent() || World::current().device().headless;
    bool ok = true;
    if (!headless) {
        const Opener& open = state().opener;
        // An empty opener, the initial state, means SDL's own.
        ok = open ? open(address) : sdlOpen(address);
        if (!ok) log::warn("Could not start the desktop's opener for \"" + printable(url, 120) + "\"");
    }
    json::Object fields{{"url", json::Value(address)}, {"ok", json::Value(ok)}};
    if (!ok) fields.emplace_back("reason", json::Value("opener could not be started"));
    record("open", std::move(fields));
    return ok;
}

void setOpener(Opener o) { state().opener = std::move(o); }

void vibrate() {
    // Recorded whether or not a hook is set, so the log shows the request even where nothing can
    // rumble.
    record("vibrate", {});
    if (state().rumble) state().rumble();
}

void setRumbleHook(std::function<void()> hook) { state().rumble = std::move(hook); }

void quit() {
    record("quit", {});
    if (World::hasCurrent()) World::current().quit();
}

}  // namespace engine::services
