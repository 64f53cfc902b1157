#pragma once
// The addresses the option and information windows open. They are configuration: a store key of
// the same name overrides the built-in address, so a build for another publisher changes them
// without code. Addresses go through engine::services::openUrl, which only opens http, https and
// mailto addresses and never starts a shell.
#include <string>

namespace game::links {

inline constexpr const char* kWebPage = "LinkWebPage";          // the maker's home page
inline constexpr const char* kSocialPage = "LinkSocialPage";    // the maker's social-network page
inline constexpr const char* kPrivacyPage = "LinkPrivacyPage";  // the privacy policy
inline constexpr const char* kStorePage = "LinkStorePage";      // the game's page in the application store
inline constexpr const char* kSupportMail = "LinkSupportMail";  // the support address (no "mailto:")

// The address for a key: the stored text when it is a valid address, else the built-in one.
std::string address(const char* key);
// "mailto:" + the support address with the subject "Korvalin User Mail" and an empty body.
std::string supportMail();
// Opens the address of a key; false when there is none or it was refused.
bool open(const char* key);

}  // namespace game::links
