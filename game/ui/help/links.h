#pragma once
// The addresses the information windows open. One place, so a release can point them elsewhere.
namespace game::links {

inline constexpr const char* kStorePage = "https://korvalin.example.org/get";
inline constexpr const char* kHomePage = "https://korvalin.example.org/";
inline constexpr const char* kSupportMail = "mailto:support@korvalin.example.org?subject=Korvalin%20User%20Mail&body=";
inline constexpr const char* kThanksPage = "https://korvalin.example.org/thanks";
inline constexpr const char* kNewsText = "https://korvalin.example.org/news.txt";

}  // namespace game::links
