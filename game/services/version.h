#pragma once
// The version check on the menu: a 3D text downloads the published version number, compares it
// with the game's own and shows "Update: N available!" with a chime, or removes itself (also when
// the server cannot be reached or the file is not a version number). Touching the game's logo
// opens the game's download page.
//
// The address of the version file is the store setting "VersionCheckUrl" (absent: the maker's
// server, path "/Korvalin/version-android"); downloads are capped at kMaxVersionBytes.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace engine {
class Camera;
class TextMesh;
}  // namespace engine

namespace game {

namespace services {
// The build's version, as `korvalin --version` prints it.
std::string_view gameVersion();
inline constexpr const char* kDefaultVersionUrl = "https://korvalin.example.org/Korvalin/version-android";
inline constexpr const char* kStorePage = "https://korvalin.example.org/download";
inline constexpr size_t kMaxVersionBytes = 256;
// The parts of a version text (empty parts dropped); nothing when a part is not a number.
std::optional<std::vector<int>> versionParts(std::string_view text);
// Whether `remote` is newer than `own`, compared part by part as the published file is meant;
// nothing when either is not a version number.
std::optional<bool> isNewer(std::string_view remote, std::string_view own);
}  // namespace services

// Starts a routine on an owner and keeps the last value it produced.
class RoutineRunner {
public:
    std::optional<std::string> result;
    bool done = false;
};

struct WWWFile {
    WWWFile() = delete;
    // Downloads the text of an address into runner.result (nothing when the download failed).
    static engine::Routine GetString(std::string url, RoutineRunner& runner);
};

class VersionNumber : public engine::Behaviour {
public:
    static inline std::string appVersion{services::gameVersion()};
    std::string versionCheckUrl;  // empty: the store setting, then the default address
    engine::Ref<engine::TextMesh> tMesh;

    void start() override;
    void CheckVersion();
    engine::Routine _CheckVersion();
    void CompareVersion(const std::string& versionString);
    void inspect(engine::Inspector& in) const override;

    // What the check came to, for the report: "", "checking", "newer", "current", "failed".
    std::string outcome;

private:
    RoutineRunner runner_;
};

class UpdateButton : public engine::Behaviour {
public:
    engine::Ref<engine::Camera> mainCamera;
    void update() override;
};

namespace services {
// The notice and the logo on a menu screen.
engine::GameObject& addVersionNotice(engine::World& world);
}  // namespace services

}  // namespace game
