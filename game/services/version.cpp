/*
 * Fetches a version number as text, compares it with the build's own and updates a 3D notice to
 * match. VersionNumber::start launches a routine that waits on WWWFile::GetString, which leaves
 * its answer in the runner the notice owns; CompareVersion then turns that text into an
 * announcement or switches the object off. Parsing and ordering are plain functions without state,
 * so they can be used apart from the scene. UpdateButton works independently of the check and
 * opens the store page when a click hits the logo.
 */
#include "game/services/version.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "engine/audio/audio_source.h"
#include "engine/core/inspector.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/net/net.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/collider.h"
#include "engine/platform/services/system.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/store/store.h"
#include "game/audio/resources.h"
#include "game/state/keys.h"
#include "game/version.h"


namespace game {

namespace services {

std::string_view gameVersion() { return kGameVersion; }

// Splits at the dots, then trims blanks around each part, so "1..02\n" gives {1, 2}. An empty part
// is skipped, but one made up of blanks alone refuses the whole text, as "1. .2" does.
std::optional<std::vector<int>> versionParts(std::string_view text) {
    // A version number is short; anything longer is not one (and would not fit the notice).
    constexpr size_t kMaxParts = 8;
    std::vector<int> parts;
    size_t from = 0;
    // With a trailing dot, from equals text.size() and yields one last empty part; after the final
    // part it is size + 1, which ends the loop.
    while (from <= text.size()) {
        size_t dot = text.find('.', from);
        if (dot == std::string_view::npos) dot = text.size();
        std::string_view part = text.substr(from, dot - from);
        from = dot + 1;
        if (part.empty()) continue;
        while (!part.empty() && std::isspace(static_cast<unsigned char>(part.front()))) part.remove_prefix(1);
        while (!part.empty() && std::isspace(static_cast<unsigned char>(part.back()))) part.remove_suffix(1);
        // Digits only: from_chars would also take a sign, and "1.-0" is no version number.
        if (part.empty() || !std::isdigit(static_cast<unsigned char>(part.front()))) return std::nullopt;
        int value = 0;
        auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
        // A number too large for int sets ec, and leftover characters, as in "10b", leave end
        // short of the part's end. Either one refuses the whole text.
        if (ec != std::errc() || end != part.data() + part.size() || value < 0) return std::nullopt;
        if (parts.size() == kMaxParts) return std::nullopt;
        parts.push_back(value);
    }
    if (parts.empty()) return std::nullopt;
    return parts;
}

std::optional<bool> isNewer(std::string_view remote, std::string_view own) {
    auto r = versionParts(remote), a = versionParts(own);
    if (!r || !a) return std::nullopt;
    const size_t n = std::min(r->size(), a->size());
    // The first part that differs decides; 0.9.9.5 is older than 0.9.10 however many parts it has.
    for (size_t i = 0; i < n; ++i) {
        if ((*r)[i] < (*a)[i]) return false;
        if ((*r)[i] > (*a)[i]) return true;
    }
    // All shared parts are equal here, so the longer number wins: 1.2.0 counts as newer than 1.2,
    // while equal numbers give false.
    return r->size() > a->size();
}

}  // namespace services

// ---------------------------------------------------------------- WWWFile

engine::Routine WWWFile::GetString(std::string url, RoutineRunner& runner) {
    // The runner is reused by each check, so an earlier answer must go first or a failed download
    // would seem to have succeeded. It is held by reference and has to outlive this routine.
    runner.result.reset();
    runner.done = false;
    engine::net::FetchHandle h = engine::net::fetch(engine::net::escapeUrl(url), {},
                                                    {.timeout = 10, .maxBytes = services::kMaxVersionBytes});
    while (h && !h.done()) co_await engine::nextFrame();
    if (!h) {
        engine::log::error("Version check: no web access");
    } else if (!h.result().ok()) {
        engine::log::error("Version check: " + h.result().error);
    } else {
        runner.result = h.result().body;
    }
    // Set on failure as well: done says only that the attempt is over, and result tells whether
    // there is a text.
    runner.done = true;
}

// ---------------------------------------------------------------- VersionNumber

void VersionNumber::start() {
    if (!tMesh) tMesh = gameObject().getComponent<engine::TextMesh>();
    CheckVersion();
}

void VersionNumber::CheckVersion() { startRoutine(_CheckVersion()); }

engine::Routine VersionNumber::_CheckVersion() {
    outcome = "checking";
    std::string url = versionCheckUrl;
    if (url.empty()) url = engine::store().getString(keys::kVersionCheckUrl);
    if (url.empty()) url = services::kDefaultVersionUrl;
    co_await WWWFile::GetString(url, runner_);
    if (!runner_.result) {
        // Nothing to announce: the notice goes rather than showing a stale scene text.
        engine::log::warn("Version check failed: no version file");
        outcome = "failed";
        gameObject().setActive(false);
        co_return;
    }
    CompareVersion(*runner_.result);
}

void VersionNumber::CompareVersion(const std::string& versionString) {
    const std::optional<bool> newer = services::isNewer(versionString, appVersion);
    if (!newer) {
        engine::log::warn("Version check failed: the version file holds no version number");
        outcome = "failed";
        gameObject().setActive(false);
        return;
    }
    if (*newer) {
        // The number as it was read, not the file's bytes: a line break, a leading zero or a stray
        // dot the reading forgave has no place on the notice.
        const std::vector<int> parts = *services::versionParts(versionString);
        std::string shown;
        // The dot goes before every part but the first, so "0.9.010" is shown as 0.9.10.
        for (int part : parts) shown += (shown.empty() ? "" : ".") + std::to_string(part);
        if (tMesh) tMesh->text = "Update: " + shown + " available!";
        if (auto* src = gameObject().getComponent<engine::AudioSource>()) src->play();
        outcome = "newer";
    } else {
        outcome = "current";
        gameObject().setActive(false);
    }
}

void VersionNumber::inspect(engine::Inspector& in) const {
    in.field("outcome", outcome);
    in.field("text", tMesh ? tMesh->text : std::string());
    in.field("appVersion", appVersion);
}

// ---------------------------------------------------------------- UpdateButton

void UpdateButton::update() {
    if (!engine::Input::getMouseButtonDown(0)) return;
    engine::Camera* cam = mainCamera ? mainCamera.get() : engine::Camera::main();
    if (!cam) return;
    const engine::Vector3 p = engine::Input::mousePosition();
    engine::RaycastHit hit;
    if (!engine::Physics::raycast(cam->screenPointToRay({p.x, p.y}), hit, 100.0f)) return;
    // The logo is recognised by its object name alone, so renaming it in the scene, or removing
    // its collider, ends the link.
    if (hit.collider && hit.collider->gameObject().name == "Korvalin-Logo") engine::services::openUrl(services::kStorePage);
}

// ---------------------------------------------------------------- scene objects

namespace services {

engine::GameObject& addVersionNotice(engine::World& world) {
    engine::GameObject& o = world.create("VersionNumber");
    o.transform().setPosition({0, -2.6f, 0});
    auto& text = o.add<engine::TextMesh>();
    // Stays blank while the download runs; CompareVersion fills it only for a newer version.
    text.text = "";
    text.characterSize = 0.32f;
    text.color = engine::Color(1.0f, 0.82f, 0.3f, 1);
    text.fontStyle = engine::FontStyle::Bold;
    auto& src = o.add<engine::AudioSource>();
    src.playOnAwake = false;
    src.clip = loadSound("Toast");
    auto& v = o.add<VersionNumber>();
    v.tMesh = &text;
    // A separate object, because the notice deactivates itself when there is nothing to announce
    // and the logo must still react to clicks.
    engine::GameObject& button = world.create("UpdateButton");
    button.add<UpdateButton>();
    return o;
}

}  // namespace services

}  // namespace game
