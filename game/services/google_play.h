#pragma once
// Sign-in to the games service: the start-up question whether to use it (remembered in "GPG"),
// the silent sign-in of later starts, and the openers that sign in on demand and then show the
// achievements or the leaderboards. The screens themselves are drawn by GamesScreens.
//
// An achievement earned while nobody is signed in is kept in the store and reported by the next
// successful sign-in, whichever path makes it, so playing signed out loses nothing.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {
class GameObject;
namespace ui {
class Panel;
}
}  // namespace engine

namespace game {

// ---- achievements earned signed out ----
namespace services {
// Remembers an achievement to report at the next sign-in (once per identifier).
void rememberUnlock(std::string_view id);
std::vector<std::string> pendingUnlocks();
// Reports every remembered achievement to the signed-in service; each one that the service
// takes is forgotten, a refused one is kept for the next sign-in.
void reportPendingUnlocks();
// What every successful sign-in does: the log line, "GPG" = 1 (when `remember`), the greeting
// achievement and the remembered ones.
void onSignedIn(bool remember);
}  // namespace services

class GooglePlayInitializer : public engine::Behaviour {
public:
    void start() override;
    void ActivateGooglePlay();
    void DisableGooglePlay();
};

// The start-up question. Its two buttons call EnableGooglePlay and DisableGooglePlay.
class GooglePlayDialog : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> gpgObject;
    engine::Ref<engine::GameObject> block;
    engine::Ref<engine::ui::Panel> gpgDialog;
    engine::Ref<engine::ui::Panel> fade;

    void start() override;
    void OpenDialog();
    void EnableGooglePlay();
    void DisableGooglePlay();
    void CloseDialog();
    void update() override;  // keyboard: Enter uses the service, Escape declines
    void onDestroy() override;
    bool open = false;

private:
    uint64_t keysFrom_ = 0;  // the first frame whose keys are this dialog's
    bool pending_ = false;   // to be asked once no window lies over the menu
};

// Created by the main menu's "Achievements" when nobody is signed in.
class AchievementsOpener : public engine::Behaviour {
public:
    void start() override;
};

class LeaderboardsOpener : public engine::Behaviour {
public:
    // One board, or every board when empty.
    std::string board;
    void start() override;
};

class MoveLeaderBoard320W : public engine::Behaviour {
public:
    engine::Vector3 pos{0, 0, 0};
    void start() override;
};

// ---- how the menus open the screens ----
namespace services {
inline constexpr const char* kAchievementsOpenerTemplate = "AchievementsOpener";
inline constexpr const char* kLeaderboardsOpenerTemplate = "LeaderboardsOpener";
// The main menu's "Achievements": the screen at once when signed in, otherwise the opener signs
// in first.
void openAchievements(engine::World& world);
// The stadium selection's "LeaderBoards" (every board) and the result windows' "LeaderBoard"
// (their stadium's board): signs in when needed, then shows the board.
void openLeaderboards(engine::World& world, std::optional<std::string> board = std::nullopt);
// The start-up question and the initialiser, for a menu scene.
void addGooglePlayDialog(engine::World& world);
}  // namespace services

engine::GameObject& buildAchievementsOpenerTemplate(engine::World& world);
engine::GameObject& buildLeaderboardsOpenerTemplate(engine::World& world);

}  // namespace game
