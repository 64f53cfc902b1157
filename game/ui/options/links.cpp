/*
 * Resolves a link key to an address and opens it. address() tries the store first and falls back
 * to the built-in table, and open() hands the result to the platform service and passes on its
 * answer.
 */
#include "game/ui/options/links.h"

#include <cstring>

#include "engine/platform/services/system.h"
#include "engine/store/store.h"

namespace game::links {

namespace {
struct Default {
    const char* key;
    const char* address;
};
// Placeholders on the reserved example domain until a publisher configures real ones.
constexpr Default kDefaults[] = {
    {kWebPage, "https://korvalin.example.org/"},
    {kSocialPage, "https://korvalin.example.org/community"},
    {kPrivacyPage, "https://korvalin.example.org/privacy"},
    {kStorePage, "https://korvalin.example.org/get"},
    {kSupportMail, "support@korvalin.example.org"},
};
}  // namespace

std::string address(const char* key) {
    std::string stored = engine::store().getString(key);
    if (!stored.empty()) {
        // The support address is kept without a scheme, so "mailto:" goes in front for the check
        // alone. The stored text is returned bare, because supportMail() adds the prefix itself.
        std::string candidate = std::strcmp(key, kSupportMail) == 0 ? "mailto:" + stored : stored;
        if (engine::services::checkUrl(candidate) == engine::services::UrlCheck::Ok) return stored;
    }
    for (const Default& d : kDefaults)
        if (std::strcmp(d.key, key) == 0) return d.address;
    // A key that is neither stored nor in the table gives an empty string, which open() turns into
    // false.
    return {};
}

std::string supportMail() { return "mailto:" + address(kSupportMail) + "?subject=Korvalin%20User%20Mail&body="; }

bool open(const char* key) {
    std::string url = std::strcmp(key, kSupportMail) == 0 ? supportMail() : address(key);
    if (url.empty()) return false;
    return engine::services::openUrl(url);
}

}  // namespace game::links
