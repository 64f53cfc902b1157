#pragma once
// The stadium selection screen and the simple 3D-button pages that lead into a stadium.
//
// StadiumSelect3D: eight stadium cards ("Arena1".."Arena8"), each with its information object
// (st1..st8) shown while it is the chosen one, and the buttons "Back", "Play", "Arcade",
// "Multiplayer" and "LeaderBoards". A tap on a card picks that stadium's loading scene; the
// information object's `highscore` then keeps `arenatoload` on the regular or the arcade loading
// scene as the arcade toggle says, so Play goes where the toggle points.
#include <array>
#include <string>

#include "engine/audio/clip.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "game/battle/score.h"
#include "game/ui/menu/buttons3d.h"

namespace game {

// The colours of the selection's buttons: a warm orange for the pressed and chosen ones.
inline constexpr engine::Color kSelectPressed{1.0f, 0.62f, 0.18f, 1};
inline constexpr engine::Color kSelectUnpressed{0.82f, 0.84f, 0.9f, 1};

// The loading scene a tap on stadium n (1..8) chooses; throws std::out_of_range otherwise.
const char* stadiumLoadingScene(int n);

struct StadiumSelect3D : StadiumChoice {
    engine::AudioClipPtr clip;
    engine::Color pressed = kSelectPressed, unpressed = kSelectUnpressed;
    engine::Ref<engine::GameObject> st1, st2, st3, st4, st5, st6, st7, st8;
    engine::Ref<engine::GameObject> arena1, arena2, arena3, arena4, arena5, arena6, arena7, arena8;
    engine::Ref<engine::GameObject> back, play, arcade, multiplayer, leaderBoards;
    engine::Ref<engine::Camera> mainCamera;
    int arc = 0;
    engine::Ref<engine::GameObject> highscore;
    // The games-service sign-in prompt; while the game has none, LeaderBoards asks the service to
    // sign in and opens the boards once it has.
    engine::Template leaderboardsOpener;

    // The stadium whose card was tapped last, 0 before any.
    int chosen() const { return chosen_; }

    void start() override;
    void update() override;
    void inspect(engine::Inspector& in) const override;

    void arcoff();
    void arcon();
    const engine::Invocables& invocables() const override;

private:
    std::array<engine::GameObject*, 8> infos() const;
    std::array<engine::GameObject*, 8> cards() const;
    void choose(int n);
    void toggleArcade();
    void openLeaderboards();
    void showChoice();
    void sound() const;

    menu::Buttons3D buttons_;
    int chosen_ = 0;
};

// The pages of three buttons ("Back", "Play", "Next") that lead on from a career page.
struct stadiumselect : engine::Behaviour {
    engine::AudioClipPtr clip;
    engine::Color pressed = kSelectPressed, unpressed = kSelectUnpressed;
    engine::Ref<engine::GameObject> back, play, next;
    std::string playload = "arena1";
    std::string nextcareer = "career2";
    engine::Ref<engine::Camera> mainCamera;

    void start() override;
    void update() override;

private:
    menu::Buttons3D buttons_;
};

// One 3D button, the collider "No", that loads `arenatoload`.
struct loadarena : engine::Behaviour {
    engine::AudioClipPtr clip;
    engine::Color pressed = kSelectPressed, unpressed = kSelectUnpressed;
    std::string arenatoload = "arena1";
    engine::Ref<engine::Camera> mainCamera;
    engine::Ref<engine::GameObject> no;
    // Where Escape leads; empty: Escape does nothing here.
    std::string backscene;

    void start() override;
    void update() override;

private:
    menu::Buttons3D buttons_;
};

}  // namespace game
