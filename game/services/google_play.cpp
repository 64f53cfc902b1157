/*
 * Signs the player in to the games service, asks about it in the menu, and keeps achievement
 * unlocks that failed for a later sign-in. The kGPG setting steers the dialog: absent means the
 * question is due, 1 means sign in without asking, another value means refused. A failed sign-in
 * from the dialog or the achievements opener deletes the setting, so the question returns. The
 * failed unlocks are stored as a list of ids and sent again after a sign-in. The two openers are
 * short-lived objects that sign in, ask for their screen and remove themselves.
 */
#include "game/services/google_play.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/platform/services/games_service.h"
#include "engine/store/store.h"
#include "engine/tween/tween.h"
#include "engine/ui/kit.h"
#include "game/modes/achievements.h"
#include "game/services/games_screens.h"
#include "game/services/modal.h"
#include "game/state/keys.h"
#include "game/state/state_manager.h"
#include "game/ui/help/help_window.h"

namespace game {

namespace {

constexpr const char* kLoggedIn = "Logged in to Google Play Games";
constexpr const char* kLoginFailed = "Failed to log in to Google Play Games";
// A store written by hand or by a broken build must not grow the list without end.
constexpr size_t kMaxPending = 64;
constexpr size_t kMaxIdLength = 128;

// Accepts 1 to 128 ASCII letters, digits and underscores. Since a comma is refused, ids can be
// joined with commas and split again without quoting.
bool plainId(std::string_view id) {
    if (id.empty() || id.size() > kMaxIdLength) return false;
    return std::all_of(id.begin(), id.end(), [](unsigned char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
}

void writePending(const std::vector<std::string>& ids) {
    engine::Store& s = engine::store();
    if (ids.empty()) {
        s.deleteKey(keys::kPendingAchievements);
    } else {
        std::string text;
        for (const auto& id : ids) text += (text.empty() ? "" : ",") + id;
        s.setString(keys::kPendingAchievements, text);
    }
    s.save();
}

}  // namespace

namespace services {

std::vector<std::string> pendingUnlocks() {
    std::vector<std::string> ids;
    const std::string text = engine::store().getString(keys::kPendingAchievements);
    size_t from = 0;
    // Reading "ab,,ab,c" gives ab and c: the empty piece is refused by plainId and the second ab
    // is a repeat. At the last piece comma is set to the text's length, 8, so from becomes 9 and
    // the loop ends. An empty text passes once and yields nothing.
    while (from <= text.size() && ids.size() < kMaxPending) {
        size_t comma = text.find(',', from);
        if (comma == std::string::npos) comma = text.size();
        std::string id = text.substr(from, comma - from);
        if (plainId(id) && std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(std::move(id));
        from = comma + 1;
    }
    return ids;
}

// Adds one id to the stored list, reading it afresh so that several failed answers in a row each
// build on the one before. An id that is malformed or already listed, or that finds the list full,
// is dropped without a message.
void rememberUnlock(std::string_view id) {
    if (!plainId(id)) return;
    std::vector<std::string> ids = pendingUnlocks();
    if (std::find(ids.begin(), ids.end(), id) != ids.end() || ids.size() >= kMaxPending) return;
    ids.emplace_back(id);
    writePending(ids);
}

void reportPendingUnlocks() {
    engine::GamesService* games = gamesService();
    if (!games || !games->isAuthenticated()) return;
    const std::vector<std::string> ids = pendingUnlocks();
    if (ids.empty()) return;
    // Forget them now; the answer of each one that fails brings it back.
    writePending({});
    // The clearing must come before this loop: if an answer came during it, a clear afterwards
    // would wipe out what rememberUnlock had just stored. Each callback holds its own copy of the
    // id because the vector is gone when a late answer arrives.
    for (const auto& id : ids)
        games->unlockAchievement(id, [id](bool ok) {
            if (!ok) {
                engine::logLine("Failed to unlock achievement");
                rememberUnlock(id);
            }
        });
}

// The setting is written but not saved here; ActivateGooglePlay and AchievementsOpener save once
// after this returns.
void onSignedIn(bool remember) {
    engine::logLine(kLoggedIn);
    if (remember) engine::store().setInt(keys::kGPG, 1);
    AchievementsManager::UnlockAchievement(GPGSIds::achievement_hello_world);
    reportPendingUnlocks();
}

}  // namespace services

// ---------------------------------------------------------------- GooglePlayInitializer

void GooglePlayInitializer::start() {
    if (engine::GamesService* games = gamesService()) games->setDiagnostics(false);
}

// Success leaves kGPG at 1, while a missing service or a failed sign-in deletes it, so that
// GooglePlayDialog::start asks again the next time. With a service, the save waits for the answer
// inside the callback.
void GooglePlayInitializer::ActivateGooglePlay() {
    engine::GamesService* games = gamesService();
    if (!games) {
        engine::logLine(kLoginFailed);
        engine::store().deleteKey(keys::kGPG);
        engine::store().save();
        return;
    }
    games->activate();
    games->authenticate([](bool ok) {
        if (ok) {
            services::onSignedIn(true);
        } else {
            engine::logLine(kLoginFailed);
            engine::store().deleteKey(keys::kGPG);
        }
        engine::store().save();
    });
}

void GooglePlayInitializer::DisableGooglePlay() {
    engine::store().setInt(keys::kGPG, 0);
    engine::store().save();
}

// ---------------------------------------------------------------- GooglePlayDialog

void GooglePlayDialog::start() {
    if (gpgDialog) gpgDialog->setScale({0, 0});
    engine::Store& s = engine::store();
    if (!s.hasKey(keys::kGPG)) {
        // Asked once the menu is free: under the first-run help its buttons would still take the
        // help's Enter, and the player would answer a question never seen.
        // Queued, it already keeps the hints back, which come after it.
        pending_ = true;
        services::setModal(this, true);
        if (gpgObject) gpgObject->setActive(false);
    } else if (s.getInt(keys::kGPG) == 1) {
        // A stored yes signs in again each time the dialog starts. open is still false here, so
        // CloseDialog hides the dialog at once, without the shrinking tween.
        EnableGooglePlay();
    } else {
        if (block) destroy(block.get());
        destroy(&gameObject());
    }
}

void GooglePlayDialog::OpenDialog() {
    if (gpgObject) gpgObject->setActive(true);
    if (block) block->setActive(true);
    open = true;
    services::setModal(this, true);
    if (gpgDialog)
        engine::tween::scale(gpgDialog->gameObject(), {1, 1, 1}, 0.2f).ease(engine::Ease::SineOut);
}

// Closes without waiting for the answer; the result shows later in kGPG. Reached from start, the
// Sign In button and Enter. Without an initializer in the world nothing is stored, and the
// question comes back.
void GooglePlayDialog::EnableGooglePlay() {
    if (auto* init = world().findObjectOfType<GooglePlayInitializer>()) init->ActivateGooglePlay();
    CloseDialog();
}

void GooglePlayDialog::DisableGooglePlay() {
    engine::store().setInt(keys::kGPG, 0);
    engine::store().save();
    CloseDialog();
}

// Both answers and start's silent sign-in end here. The modal claim and block go at once, but an
// open dialog is hidden only when the shrink completes, or the tween would not be seen. One that
// was not open is hidden immediately.
void GooglePlayDialog::CloseDialog() {
    const bool wasOpen = open;
    open = false;
    services::setModal(this, false);
    if (gpgDialog && wasOpen) {
        engine::Ref<engine::GameObject> root = gpgObject;
        engine::tween::scale(gpgDialog->gameObject(), {0, 0, 0}, 0.2f)
            .ease(engine::Ease::SineOut)
            .onComplete([root] {
                if (root) root->setActive(false);
            });
    } else if (gpgObject) {
        gpgObject->setActive(false);
    }
    if (fade) {
        engine::Ref<engine::ui::Panel> f = fade;
        const engine::Color from = fade->color;
        // Only the alpha moves, from its present value to 0, so the tint does not shift while
        // fading. Ignoring the time scale lets it run when game time is stopped. The callback goes
        // through a Ref because the panel can be destroyed before the 0.2 seconds are over.
        engine::tween::color(fade->gameObject(), from, engine::Color(from.r, from.g, from.b, 0), 0.2f,
                             [f](engine::Color c) {
                                 if (f) f->color = c;
                             })
            .ignoreTimeScale();
    }
    if (block) block->setActive(false);
}

void GooglePlayDialog::onDestroy() { services::dropModal(this); }

void GooglePlayDialog::update() {
    // The first-run help is made in the same frame as this dialog and claims the menu only in its
    // first drawing, so its window is looked for as well as the menu's state.
    if (pending_ && StateManager::state == StateManager::State::Neutral &&
        !world().findObjectOfType<GUITouchScrollJS>()) {
        pending_ = false;
        OpenDialog();
        // The key that freed the menu (the help's Escape) is not this question's answer.
        keysFrom_ = world().time().frameCount + 2;
        return;
    }
    if (!open) return;
    // A full-screen window over the menu (the first-run help) has the keys, and so has the frame
    // in which it closed: the Escape that shut it must not also answer this question.
    const uint64_t frame = world().time().frameCount;
    // Each frame with the menu taken pushes the limit on. If frame 200 is the last such frame,
    // keysFrom_ is 202, so a key in frame 201 is ignored and the first answer is taken in 202.
    if (StateManager::state != StateManager::State::Neutral) keysFrom_ = frame + 2;
    if (frame < keysFrom_) return;
    if (engine::Input::getKeyDown(engine::Key::Enter)) EnableGooglePlay();
    else if (engine::Input::getKeyDown(engine::Key::Escape)) DisableGooglePlay();
}

// ---------------------------------------------------------------- openers

void AchievementsOpener::start() {
    engine::Store& s = engine::store();
    // The old choice is dropped before the attempt, and only a success writes 1 again. The save
    // comes in the callback, or just below when there is no service.
    s.deleteKey(keys::kGPG);
    engine::GamesService* games = gamesService();
    engine::Ref<engine::GameObject> self = &gameObject();
    if (!games) {
        engine::logLine(kLoginFailed);
        destroy(&gameObject());
        s.save();
        return;
    }
    games->activate();
    games->authenticate([self](bool ok) {
        if (ok) {
            services::onSignedIn(true);
            if (engine::GamesService* g = gamesService()) g->showAchievementsUI();
        } else {
            engine::logLine(kLoginFailed);
            engine::store().deleteKey(keys::kGPG);
        }
        if (self) engine::World::current().destroy(*self);
        engine::store().save();
    });
}

// Unlike the achievements opener this leaves kGPG alone: a sign-in for the leaderboards does not
// count as an answer to the dialog's question. board is copied to which, since the callback can
// outlive this object, and an empty name opens the list of boards.
void LeaderboardsOpener::start() {
    engine::GamesService* games = gamesService();
    engine::Ref<engine::GameObject> self = &gameObject();
    if (!games) {
        engine::logLine(kLoginFailed);
        destroy(&gameObject());
        return;
    }
    games->activate();
    const std::string which = board;
    games->authenticate([self, which](bool ok) {
        if (ok) {
            engine::logLine(kLoggedIn);
            services::reportPendingUnlocks();
            if (engine::GamesService* g = gamesService())
                g->showLeaderboardUI(which.empty() ? std::nullopt : std::optional<std::string>(which));
        } else {
            engine::logLine(kLoginFailed);
        }
        if (self) engine::World::current().destroy(*self);
    });
}

void MoveLeaderBoard320W::start() {
    if (world().device().screenWidth < 330) transform().setPosition(pos);
}

engine::GameObject& buildAchievementsOpenerTemplate(engine::World& world) {
    engine::GameObject& o = world.create(services::kAchievementsOpenerTemplate);
    o.add<AchievementsOpener>();
    return o;
}

engine::GameObject& buildLeaderboardsOpenerTemplate(engine::World& world) {
    engine::GameObject& o = world.create(services::kLeaderboardsOpenerTemplate);
    o.add<LeaderboardsOpener>();
    return o;
}

namespace services {

// The screen object is made first, so that something can draw what the service opens. If the
// player is signed in, the screen opens at once; otherwise the opener signs in first. With the
// template but no service the opener still runs, logs the failure and removes itself.
void openAchievements(engine::World& world) {
    ensureGamesScreens(world);
    engine::GamesService* games = gamesService();
    if (games && games->isAuthenticated()) games->showAchievementsUI();
    else if (world.hasTemplate(kAchievementsOpenerTemplate)) world.instantiate(kAchievementsOpenerTemplate);
    else if (games)
        // A world without the opener's template (a bare screen): sign in here, then show.
        games->authenticate([games](bool ok) {
            if (ok) games->showAchievementsUI();
        });
}

void openLeaderboards(engine::World& world, std::optional<std::string> board) {
    ensureGamesScreens(world);
    engine::GamesService* games = gamesService();
    if (games && games->isAuthenticated()) {
        games->showLeaderboardUI(board);
        return;
    }
    if (!world.hasTemplate(kLeaderboardsOpenerTemplate)) {
        // A world without the opener's template (a bare screen): sign in here, then show.
        if (games)
            games->authenticate([games, board](bool ok) {
                if (ok) games->showLeaderboardUI(board);
            });
        return;
    }
    // The opener reads its board before its start, which runs on the next frame.
    if (engine::GameObject* o = world.instantiate(kLeaderboardsOpenerTemplate))
        if (auto* opener = o->getComponent<LeaderboardsOpener>()) opener->board = board.value_or(std::string());
}

// Builds a canvas root with the block, the fade and the dialog as its children, and the panel with
// texts and buttons inside the dialog. Block and dialog start inactive and OpenDialog turns them
// on, while the fade is active from the beginning and stays until CloseDialog takes its alpha to
// 0.
void addGooglePlayDialog(engine::World& world) {
    world.create("GooglePlayInitializer").add<GooglePlayInitializer>();

    engine::GameObject& root = world.create("GooglePlayDialog");
    auto& canvas = root.add<engine::ui::Canvas>();
    canvas.sortingOrder = 20;
    auto& scaler = root.add<engine::ui::CanvasScaler>();
    scaler.referenceResolution = {640, 360};
    scaler.matchWidthOrHeight = 0.5f;

    engine::GameObject& blockObj = world.create("GPG block", &root);
    auto& blockPanel = blockObj.add<engine::ui::Panel>();
    blockPanel.stretch();
    blockPanel.color = engine::Color(0, 0, 0, 0.35f);
    blockObj.setActive(false);

    engine::GameObject& fadeObj = world.create("GPG fade", &root);
    auto& fadePanel = fadeObj.add<engine::ui::Panel>();
    fadePanel.stretch();
    fadePanel.color = engine::Color(0.02f, 0.04f, 0.10f, 0.45f);

    engine::GameObject& dialogObj = world.create("GPG dialog", &root);
    dialogObj.setActive(false);
    auto& panelHolder = dialogObj.add<engine::ui::Panel>();
    panelHolder.stretch();

    engine::GameObject& panelObj = world.create("GPG panel", &dialogObj);
    auto& panel = panelObj.add<engine::ui::Panel>();
    panel.sizeDelta = {380, 190};
    panel.color = engine::Color(0.10f, 0.13f, 0.22f, 0.97f);
    panel.rounding = 10;

    auto text = [&](const char* name, const char* t, float y, float size, float h) {
        engine::GameObject& o = world.create(name, &panelObj);
        auto& p = o.add<engine::ui::Panel>();
        p.sizeDelta = {340, h};
        p.setAnchoredPosition({0, y});
        auto& l = o.add<engine::ui::Label>();
        l.text = t;
        l.fontSize = size;
    };
    text("GPG title", "Games Service", 64, 24, 34);
    text("GPG question", "Sign in to keep your achievements and post your arcade scores on the leaderboards?", 14,
         16, 60);

    auto button = [&](const char* t, float x, engine::Color c) -> engine::ui::Button& {
        engine::GameObject& o = world.create(t, &panelObj);
        auto& p = o.add<engine::ui::Panel>();
        p.sizeDelta = {150, 40};
        p.setAnchoredPosition({x, -58});
        p.color = c;
        p.rounding = 6;
        auto& b = o.add<engine::ui::Button>();
        b.text = t;
        return b;
    };
    auto& dialog = root.add<GooglePlayDialog>();
    engine::Ref<GooglePlayDialog> d = &dialog;
    button("Sign In", -85, engine::Color(0.10f, 0.55f, 0.30f, 1)).onClick.add([d] {
        if (d) d->EnableGooglePlay();
    });
    button("No Thanks", 85, engine::Color(0.45f, 0.18f, 0.18f, 1)).onClick.add([d] {
        if (d) d->DisableGooglePlay();
    });
    // These must be set before start, which reads them. gpgObject is the holder switched on and
    // off; gpgDialog is the panel inside it, whose scale is animated.
    dialog.gpgObject = &dialogObj;
    dialog.block = &blockObj;
    dialog.gpgDialog = &panel;
    dialog.fade = &fadePanel;
}

}  // namespace services

}  // namespace game
