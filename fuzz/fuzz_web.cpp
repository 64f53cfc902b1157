// The two texts the menu downloads from the web: the version file and the news line. Either can
// hold anything (an error page, a captive portal's HTML, random bytes). Each input is read as both.
//   version file: read as a number or refused; when the notice shows it, it shows a plain version
//     number; comparing is consistent (nothing is newer than itself, never both ways newer).
//   news line: what the ticker shows is valid, printable UTF-8 within its length, the same when
//     cleaned twice, and a news text too long for the ticker leaves the scene's own text.
#include <spdlog/spdlog.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/net/net.h"
#include "engine/render/screen.h"
#include "game/services/version.h"
#include "game/ui/help/info.h"

namespace {

// An independent check: valid UTF-8 (shortest forms, no surrogates, at most U+10FFFF) without
// control characters (C0, DEL, C1); the number of code points goes to `chars`.
bool plainUtf8(std::string_view s, size_t& chars) {
    chars = 0;
    for (size_t i = 0; i < s.size(); ++chars) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        uint32_t cp;
        size_t n;
        if (c < 0x80) cp = c, n = 1;
        else if (c >= 0xC2 && c <= 0xDF) cp = c & 0x1F, n = 2;
        else if (c >= 0xE0 && c <= 0xEF) cp = c & 0x0F, n = 3;
        else if (c >= 0xF0 && c <= 0xF4) cp = c & 0x07, n = 4;
        else return false;
        if (i + n > s.size()) return false;
        for (size_t k = 1; k < n; ++k) {
            const unsigned char d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        if (cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp <= 0x9F)) return false;
        i += n;
    }
    return true;
}

// Numbers without leading zeros joined by single dots.
bool plainVersion(std::string_view s) {
    if (s.empty() || s.front() == '.' || s.back() == '.' || s.find("..") != std::string_view::npos) return false;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '.') continue;
        if (s[i] < '0' || s[i] > '9') return false;
        if (s[i] == '0' && (i == 0 || s[i - 1] == '.') && i + 1 < s.size() && s[i + 1] != '.') return false;
    }
    return true;
}

void checkVersion(std::string_view text) {
    namespace svc = game::services;
    const std::string_view own = svc::gameVersion();
    const auto newer = svc::isNewer(text, own), older = svc::isNewer(own, text);
    if (newer.has_value() != svc::versionParts(text).has_value()) __builtin_trap();
    if (newer.has_value() != older.has_value()) __builtin_trap();
    if (newer && *newer && *older) __builtin_trap();             // newer both ways
    if (newer && svc::isNewer(text, text) != false) __builtin_trap();  // newer than itself

    // The notice itself, as the menu's check ends with this text.
    engine::World world;
    game::VersionNumber* v = nullptr;
    engine::TextMesh* mesh = nullptr;
    engine::GameObject* o = nullptr;
    world.build([&] {
        o = &world.create("VersionNumber");
        mesh = &o->add<engine::TextMesh>();
        v = &o->add<game::VersionNumber>();
        v->tMesh = mesh;
    });
    v->CompareVersion(std::string(text));
    if (v->outcome == "newer") {
        const std::string_view shown = mesh->text;
        const std::string_view head = "Update: ", tail = " available!";
        if (shown.size() < head.size() + tail.size() || !shown.starts_with(head) || !shown.ends_with(tail)) __builtin_trap();
        if (!plainVersion(shown.substr(head.size(), shown.size() - head.size() - tail.size()))) __builtin_trap();
        if (!o->activeSelf()) __builtin_trap();
    } else if (v->outcome == "current" || v->outcome == "failed") {
        if (o->activeSelf()) __builtin_trap();
        if ((v->outcome == "failed") != !newer.has_value()) __builtin_trap();
    } else {
        __builtin_trap();
    }
}

void checkNews(std::string_view text) {
    size_t chars = 0;
    const std::string clean = game::plainText(text, game::Ticker::kLongest + 1);
    if (!plainUtf8(clean, chars) || chars > game::Ticker::kLongest + 1) __builtin_trap();
    if (chars != game::characterCount(clean)) __builtin_trap();
    if (game::plainText(clean, game::Ticker::kLongest + 1) != clean) __builtin_trap();

    const std::string sceneText = "Welcome to the arena!";
    engine::World world;
    game::Ticker* ticker = nullptr;
    engine::TextMesh* mesh = nullptr;
    engine::GameObject* o = nullptr;
    world.build([&] {
        o = &world.create("Ticker");
        mesh = &o->add<engine::TextMesh>();
        mesh->text = sceneText;
        ticker = &o->add<game::Ticker>();
        ticker->tMesh = mesh;
    });
    engine::net::FetchResult r;
    r.status = 200;
    r.body = std::string(text);
    ticker->take(r);
    size_t shown = 0;
    if (!plainUtf8(mesh->text, shown) || shown >= game::Ticker::kLongest) __builtin_trap();
    if (ticker->textLength != int(shown)) __builtin_trap();
    if (chars >= game::Ticker::kLongest ? mesh->text != sceneText : mesh->text != clean) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::log::info("fuzzing the version file and the news line");
    spdlog::set_level(spdlog::level::off);  // a refused version file warns every time
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    checkVersion(text);
    checkNews(text);
    return 0;
}
