/*
 * Joins the game to the engine's advertising bridge. Requests leave through AdvertisementHandler,
 * which passes nothing on until SetupEnvironment has succeeded; answers come back to
 * JavaMessageHandler::receive as an operation name and a text. Two shared values tie the
 * directions together: a flag that a video is loaded, and a count of rewarded showings still owed
 * a reward, without which no experience is credited. RewardedAds and RewardedAdsMarket follow the
 * flag to offer a video. AdScreens draws the consent form and the reel for the local bridge and
 * reports each result through the callback it was given.
 */
#include "game/services/ads.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/inspector.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/store/store.h"
#include "engine/ui/gui.h"
#include "game/audio/resources.h"
#include "game/services/modal.h"
#include "game/state/keys.h"

namespace game {

namespace {

// Null when no world is current or the world has no such module, so each caller tests the result.
engine::AdsBridge* bridge() {
    return engine::World::hasCurrent() ? engine::World::current().module<engine::AdsBridge>() : nullptr;
}

// A request made before setup is dropped, not queued. The false result matters to
// ShowPreloadedInterstitial, which must not count a showing that never went out.
bool call(std::string_view method, std::vector<engine::AdsBridge::Arg> args) {
    engine::AdsBridge* b = bridge();
    if (!AdvertisementHandler::setupped || !b) return false;
    return b->call(method, std::move(args));
}

void tint(engine::GameObject* o, engine::Color c) {
    if (!o) return;
    if (auto* r = o->getComponent<engine::MeshRenderer>()) {
        r->material().color = c;
        r->material().setColor("_SpecColor", c);
    }
}

}  // namespace

// ---------------------------------------------------------------- AdvertisementHandler

void AdvertisementHandler::SetupEnvironment() {
    if (setupped) return;
    engine::AdsBridge* b = bridge();
    if (!b) return;
    pluginInstance = b->createPlugin();
    currActivity = b->currentActivity();
    // Becomes true only with a usable plug-in instance, so a failed attempt is tried again at the
    // next call.
    setupped = bool(pluginInstance);
}

void AdvertisementHandler::InstantiateDefault() {
    SetupEnvironment();
    call("RequestHandler", {7, currActivity});
}

void AdvertisementHandler::EnableAds() {
    if (setupped) InstantiateDefault();
}

void AdvertisementHandler::ShowConsentForm() { call("ShowConsentForm", {currActivity}); }

void AdvertisementHandler::PreloadRewardedInterstitial() {
    call("PreloadRewardedInterstitial", {currActivity, std::string()});
}

void AdvertisementHandler::ShowPreloadedInterstitial(bool rewarded) {
    // The call comes first in the condition: a refused showing, or one without a reward, must not
    // raise the count, or a later SetExp message could be credited without a video.
    if (call("ShowPreloadedInterstitial", {currActivity, rewarded}) && rewarded)
        ++JavaMessageHandler::showingsAwaitingReward;
}

void AdvertisementHandler::ShareS() { call("Share", {currActivity}); }

// Dropping `setupped` along with the handles makes the next SetupEnvironment create a new plug-in.
// The message state goes too, so no loaded video or owed reward is carried over.
void AdvertisementHandler::reset() {
    pluginInstance = {};
    currActivity = {};
    setupped = false;
    JavaMessageHandler::rewardedInterstitialPreloaded = false;
    JavaMessageHandler::showingsAwaitingReward = 0;
}

// ---------------------------------------------------------------- JavaMessageHandler

int JavaMessageHandler::addRewardListener(std::function<void(int)> f) {
    // Ids start at 1 and keep rising: awake empties the list but leaves the counter alone, so an
    // old id cannot remove a listener added later.
    listeners_.push_back({++nextListener_, std::move(f)});
    return nextListener_;
}

void JavaMessageHandler::removeRewardListener(int id) {
    std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
}

void JavaMessageHandler::awake() {
    listeners_.clear();
    rewardedInterstitialPreloaded = false;
    showingsAwaitingReward = 0;
    // Answers can arrive after a scene change, so the receiver has to outlive the scene that
    // created it.
    world().dontDestroyOnLoad(gameObject());
    // The bridge keeps the callback, so it captures a handle it can test instead of a bare `this`.
    engine::Ref<JavaMessageHandler> self = this;
    if (engine::AdsBridge* b = bridge())
        b->setReceiver([self](const std::string& op, const std::string& text) {
            if (self) self->receive(op, text);
        });
}

void JavaMessageHandler::onDestroy() {
    if (engine::AdsBridge* b = bridge()) b->setReceiver({});
}

void JavaMessageHandler::receive(const std::string& operation, const std::string& text) {
    if (operation == "SetConsent") SetConsent(text);
    else if (operation == "SetExp") SetExp(text);
    else if (operation == "RewardedAdLoaded") RewardedAdLoaded(text);
    else engine::log::warn("The advertising plug-in sent an unknown message");
}

// The answer is stored whatever it says, but only "true" and "false" count as decisions. Both of
// them start the advertising requests; any other text is just recorded, and titleVisit will not
// act on it.
void JavaMessageHandler::SetConsent(const std::string& answer) {
    engine::Store& s = engine::store();
    s.setString(keys::kConsent, answer);
    if (answer == "true" || answer == "false") {
        AdvertisementHandler::InstantiateDefault();
        AdvertisementHandler::EnableAds();
    }
    s.save();
}

std::optional<int> JavaMessageHandler::parseReward(std::string_view text) {
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && space(text.front())) text.remove_prefix(1);
    while (!text.empty() && space(text.back())) text.remove_suffix(1);
    // Nine characters at most keep the number within an int: 999999999 is below 2147483647.
    if (text.empty() || text.size() > 9) return std::nullopt;
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be the number. " 50\n" is trimmed and parses as 50, while "50x" stops
    // before its end and "+50" fails at the sign, since from_chars takes no plus.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (value < 1 || value > kMaxReward) return std::nullopt;
    return value;
}

void JavaMessageHandler::SetExp(const std::string& amount) {
    const std::optional<int> reward = parseReward(amount);
    if (!reward) {
        engine::log::warn("Ignored a reward message that is not an amount of 1 to " + std::to_string(kMaxReward));
        return;
    }
    // Checked after the amount, so a malformed message does not use up the showing that a proper
    // one may still claim.
    if (showingsAwaitingReward <= 0) {
        engine::log::warn("Ignored a reward message for no rewarded showing");
        return;
    }
    --showingsAwaitingReward;
    engine::Store& s = engine::store();
    // Added in 64 bits so the sum cannot overflow before it is capped: 2147483640 + 50 is stored
    // as 2147483647.
    const int64_t exp = int64_t(s.getInt(keys::kExp)) + *reward;
    s.setInt(keys::kExp, int32_t(std::min<int64_t>(exp, INT32_MAX)));
    // Saved before the listeners run, so one that reads the store finds the new total.
    s.save();
    // A listener may remove itself while being told.
    const std::vector<Listener> told = listeners_;
    // Each listener gets the amount of this reward, not the new total. Because a copy is walked, a
    // listener removed by an earlier one is still told this time.
    for (const auto& l : told) l.fn(*reward);
}

void JavaMessageHandler::RewardedAdLoaded(const std::string& flag) { rewardedInterstitialPreloaded = flag == "1"; }

// ---------------------------------------------------------------- AdvertisementManager

void AdvertisementManager::awake() { AdvertisementHandler::SetupEnvironment(); }

// ---------------------------------------------------------------- RewardedAds

const engine::Invocables& RewardedAds::invocables() const {
    // PreloadDelayed invokes by this name, so the text here and there must stay the same.
    return engine::invocablesOf<RewardedAds>({{"Preload", &RewardedAds::Preload}});
}

bool RewardedAds::IsPreloaded() { return JavaMessageHandler::rewardedInterstitialPreloaded; }

// Runs at start and at each enable: the button shows only if a video is ready, otherwise one is
// requested.
void RewardedAds::offer() {
    if (button) button->setActive(IsPreloaded());
    if (!IsPreloaded()) Preload();
}

void RewardedAds::start() { offer(); }
void RewardedAds::onEnable() { offer(); }

// The offer appears as soon as a video has loaded, not only at the next enable.
void RewardedAds::update() {
    // Compared first, so setActive is called only when the state really changes.
    if (button && button->activeSelf() != IsPreloaded()) button->setActive(IsPreloaded());
}

void RewardedAds::Preload() {
    // Tested again here because a delayed call may come after a video has already loaded.
    if (!IsPreloaded()) AdvertisementHandler::PreloadRewardedInterstitial();
}

void RewardedAds::PreloadDelayed(float delay) { invoke("Preload", delay); }

void RewardedAds::ShowAd() {
    if (button) button->setActive(false);
    // A second press before the next video has loaded shows nothing.
    if (!IsPreloaded()) return;
    AdvertisementHandler::ShowPreloadedInterstitial(true);
    // Cleared at once, without waiting for a message, so the check above turns away a second
    // press. The delayed Preload then asks for the next video.
    JavaMessageHandler::rewardedInterstitialPreloaded = false;
    PreloadDelayed(1);
}

// ---------------------------------------------------------------- RewardedAdsMarket

void RewardedAdsMarket::ResetColors() { tint(visualButton.get(), unPressed); }

void RewardedAdsMarket::update() {
    // Without a loaded video the button is hidden and neither key nor pointer is looked at.
    if (!RewardedAds::IsPreloaded()) {
        if (visualButton) visualButton->setActive(false);
        return;
    }
    if (visualButton) visualButton->setActive(true);
    if (engine::Input::getMouseButtonUp(0)) ResetColors();
    if (keyboardPress && keyboardPress()) {
        if (auto c = loadSound(clip)) engine::playClipAtPoint(c, engine::Vector3{});
        if (rewardedAds) rewardedAds->ShowAd();
        // Leaving here keeps a key press and a click in the same frame from asking for two
        // showings.
        return;
    }
    if (!engine::Input::getMouseButtonDown(0)) return;
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    const engine::Vector3 p = engine::Input::mousePosition();
    engine::RaycastHit hit;
    if (!engine::Physics::raycast(cam->screenPointToRay({p.x, p.y}), hit, 100.0f)) return;
    // The press is recognised by the object's name alone, so renaming "FreeExp" in the scene would
    // disable the click.
    if (!hit.collider || hit.collider->gameObject().name != "FreeExp") return;
    tint(visualButton.get(), pressed);
    if (auto c = loadSound(clip)) engine::playClipAtPoint(c, cam->transform().position());
    if (rewardedAds) rewardedAds->ShowAd();
}

// Shows nothing itself; it only requests a video when none is loaded.
void ShowInterstitial::start() {
    if (!RewardedAds::IsPreloaded()) AdvertisementHandler::PreloadRewardedInterstitial();
}

// Creating the object is the trigger: sharing starts as soon as it awakes.
void Share::awake() { AdvertisementHandler::ShareS(); }

// ---------------------------------------------------------------- AdScreens

void AdScreens::awake() {
    // The cast gives null for no bridge or for a bridge of another kind, so these screens serve
    // only the local one.
    if (auto* local = dynamic_cast<engine::LocalAdsBridge*>(bridge())) local->setPresenter(this);
}

void AdScreens::onDestroy() {
    // Unregisters only itself: if another AdScreens has taken over as presenter, it must stay.
    if (auto* local = dynamic_cast<engine::LocalAdsBridge*>(bridge()))
        if (local->presenter() == this) local->setPresenter(nullptr);
    // Open requests are dropped here without calling their callbacks.
    consent_ = {};
    reel_ = {};
    services::dropModal(this);
}

void AdScreens::showConsentForm(std::function<void(std::string)> done) {
    if (consent_) consent_("");  // a form asked again replaces the open one
    consent_ = std::move(done);
    // 0 is Accept and 1 is Decline.
    consentFocus_ = 0;
    services::setModal(this, true);
}

void AdScreens::showRewardedVideo(std::function<void(bool)> done) {
    // A reel still running is reported as not watched before the new one takes its place.
    if (reel_) reel_(false);
    reel_ = std::move(done);
    services::setModal(this, true);
    reelLeft_ = kReelSeconds;
    reelTime_ = 0;
}

// The callback is moved out and the member cleared before the call, so `done` may open another
// form without having it wiped. The modal state is released beforehand for the same reason, and
// only if no reel still needs it.
void AdScreens::answerConsent(const char* answer) {
    auto done = std::move(consent_);
    consent_ = {};
    if (!reel_) services::setModal(this, false);
    if (done) done(answer);
}

// Same order as answerConsent. `watched` is true only when the countdown has run out; Skip and its
// keys pass false.
void AdScreens::endReel(bool watched) {
    auto done = std::move(reel_);
    reel_ = {};
    if (!consent_) services::setModal(this, false);
    if (done) done(watched);
}

void AdScreens::update() {
    if (reel_) {
        // The reel plays in real time: a paused match does not make it longer.
        const float dt = world().time().unscaledDeltaTime;
        reelTime_ += dt;
        // Stops at zero, so neither the countdown nor the progress bar overshoots after a long
        // frame.
        reelLeft_ = std::max(0.0f, reelLeft_ - dt);
        // Escape or Enter is the keyboard's Skip.
        if (engine::Input::getKeyDown(engine::Key::Escape) || engine::Input::getKeyDown(engine::Key::Enter)) endReel(false);
        else if (reelLeft_ <= 0) endReel(true);
    } else if (consent_) {
        if (engine::Input::getKeyDown(engine::Key::Left)) consentFocus_ = 0;
        // Right always moves to Decline, while Tab switches: from 1 it goes to 1 - 1 = 0, back to
        // Accept.
        if (engine::Input::getKeyDown(engine::Key::Right) || engine::Input::getKeyDown(engine::Key::Tab))
            consentFocus_ = engine::Input::getKeyDown(engine::Key::Tab) ? 1 - consentFocus_ : 1;
        // Escape declines whichever button has the focus; Enter gives the focused answer.
        if (engine::Input::getKeyDown(engine::Key::Escape)) answerConsent("false");
        else if (engine::Input::getKeyDown(engine::Key::Enter)) answerConsent(consentFocus_ == 0 ? "true" : "false");
    }
}

void AdScreens::onGui() {
    if (!reel_ && !consent_) return;
    namespace gui = engine::gui;
    gui::StateScope scope;
    const engine::Vector2 screen = gui::screenSize();
    const engine::Vector2 s = gui::layoutScale(int(screen.x), int(screen.y));
    gui::setMatrixScale(s);
    // The size in layout units, which all the rectangles below use. A screen 1600 wide at scale 2
    // gives w = 800, so the 400 wide consent panel starts at x = 200.
    const float w = screen.x / s.x, h = screen.y / s.y;
    auto style = [](engine::Color bg, float rounding, engine::Color text = engine::Color::white(), float size = 0,
                    gui::TextAnchor a = gui::TextAnchor::MiddleCenter) {
        gui::GuiStyle st;
        st.normal.background = bg;
        st.normal.text = text;
        st.rounding = rounding;
        st.fontSize = size;
        st.alignment = a;
        st.wordWrap = true;
        return st;
    };
    gui::box({0, 0, w, h}, "", style(engine::Color(0, 0, 0, 0.75f), 0));
    if (consent_) {
        const float pw = 400, ph = 190, x = (w - pw) / 2, y = (h - ph) / 2;
        gui::box({x, y, pw, ph}, "", style(engine::Color(0.10f, 0.12f, 0.20f, 0.98f), 10));
        gui::label({x + 20, y + 12, pw - 40, 30}, "Your Privacy",
                   style(engine::Color::clear(), 0, engine::Color(1, 0.85f, 0.4f, 1), 22));
        gui::label({x + 20, y + 46, pw - 40, 70},
                   "Rewarded videos pay experience points. May the advertising partner use data about this device "
                   "to choose the videos you see? You can change this in the options at any time.",
                   style(engine::Color::clear(), 0, engine::Color(0.85f, 0.88f, 0.95f, 1), 13));
        // The answer Enter gives carries a gold edge.
        gui::box({consentFocus_ == 0 ? x + 27 : x + pw - 193, y + 127, 166, 46}, "",
                 style(engine::Color(1, 0.8f, 0.3f, 0.9f), 8));
        if (gui::button({x + 30, y + 130, 160, 40}, "Accept")) answerConsent("true");
        if (gui::button({x + pw - 190, y + 130, 160, 40}, "Decline")) answerConsent("false");
        return;
    }
    // The reel: the game's own tops spinning across a stadium, a countdown and Skip.
    const float pw = std::min(520.0f, w - 40), ph = std::min(300.0f, h - 40), x = (w - pw) / 2, y = (h - ph) / 2;
    gui::box({x, y, pw, ph}, "", style(engine::Color(0.05f, 0.06f, 0.12f, 1), 10));
    const float cx = x + pw / 2, cy = y + ph / 2 + 8, r = std::min(pw, ph) * 0.32f;
    gui::box({cx - r - 24, cy - r * 0.55f - 14, 2 * r + 48, r * 1.1f + 28}, "",
             style(engine::Color(0.18f, 0.22f, 0.32f, 1), r * 0.55f + 14));
    const engine::Color tops[] = {{0.95f, 0.30f, 0.25f, 1}, {0.25f, 0.60f, 0.98f, 1}, {0.98f, 0.80f, 0.20f, 1}};
    for (int i = 0; i < 3; ++i) {
        // 2.094 is about a third of a turn, which spaces the three tops evenly at the start. Their
        // speeds of 1.6, 1.9 and 2.2 then let them overtake each other.
        const float a = reelTime_ * (1.6f + 0.3f * float(i)) + float(i) * 2.094f;
        // A flattened circle looks like a stadium seen at a slant: with r = 96 the path reaches
        // about 82 sideways and 40 up and down.
        const float tx = cx + std::cos(a) * r * 0.85f, ty = cy + std::sin(a) * r * 0.42f;
        const float tr = 18 + 4 * std::sin(reelTime_ * 9 + float(i));
        gui::box({tx - tr, ty - tr, 2 * tr, 2 * tr}, "", style(tops[i], tr));
        // The spinning ring: a bright bar turning inside each top.
        const float spin = reelTime_ * 20 + float(i);
        // The bar's width follows the cosine, as a turning bar seen from the side would. For tr =
        // 20 it runs between 2 and 34, and the added 2 keeps it from vanishing.
        const float bw = std::abs(std::cos(spin)) * tr * 1.6f + 2;
        gui::box({tx - bw / 2, ty - 3, bw, 6}, "", style(engine::Color(1, 1, 1, 0.85f), 3));
    }
    gui::label({x + 16, y + 10, pw - 32, 26}, "KORVALIN — spin it to win it!",
               style(engine::Color::clear(), 0, engine::Color(1, 0.85f, 0.4f, 1), 18, gui::TextAnchor::MiddleLeft));
    // Rounded up, so the label still says 1 with 0.2 seconds left and reaches 0 only at the end.
    const int left = int(std::ceil(reelLeft_));
    gui::label({x + 16, y + ph - 42, pw - 150, 30}, "Reward in " + std::to_string(left) + " s",
               style(engine::Color::clear(), 0, engine::Color(0.85f, 0.9f, 1, 1), 15, gui::TextAnchor::MiddleLeft));
    // The progress of the reel.
    gui::box({x + 16, y + ph - 10, pw - 32, 4}, "", style(engine::Color(0.2f, 0.22f, 0.3f, 1), 2));
    // The filled share is the time already played: empty while reelLeft_ equals kReelSeconds, full
    // at zero.
    gui::box({x + 16, y + ph - 10, (pw - 32) * (1 - reelLeft_ / kReelSeconds), 4}, "",
             style(engine::Color(0.3f, 0.85f, 0.45f, 1), 2));
    // Kept last because endReel clears the reel and runs its callback, after which nothing here
    // should draw from that state.
    if (gui::button({x + pw - 120, y + ph - 46, 104, 32}, "Skip")) endReel(false);
}

void AdScreens::inspect(engine::Inspector& in) const {
    in.field("consentOpen", consentOpen());
    in.field("reelOpen", reelOpen());
    in.field("reelLeft", reelLeft_);
}

// ---------------------------------------------------------------- scene helpers

namespace services {

void ensureAdvertising(engine::World& world) {
    // Inactive objects count too. JavaMessageHandler keeps its object across scene loads, so a
    // later scene finds it by name and does not build a second set.
    if (world.findIncludingInactive(kJavaMessageHandlerName)) return;
    engine::GameObject& o = world.create(kJavaMessageHandlerName);
    o.add<AdvertisementManager>();
    o.add<JavaMessageHandler>();
    o.add<AdScreens>();
}

void askConsent(engine::World& world) {
    ensureAdvertising(world);
    // ShowConsentForm does not set anything up itself and would be dropped without this.
    AdvertisementHandler::SetupEnvironment();
    AdvertisementHandler::ShowConsentForm();
}

void titleVisit() {
    const std::string consent = engine::store().getString(keys::kConsent);
    // A recorded "false" is an answer as well and starts the requests just as "true" does; without
    // a recorded decision nothing is requested.
    if (consent == "true" || consent == "false") {
        AdvertisementHandler::InstantiateDefault();
        AdvertisementHandler::EnableAds();
    }
}

}  // namespace services

}  // namespace game
