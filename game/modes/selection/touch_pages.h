#pragma once
// The touch selection pages: buttons drawn as screen pictures that pick a stadium and load it,
// and two small fixes of the layout for very small screens.
#include <string>

#include "engine/audio/clip.h"
#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/render/screen.h"
#include "engine/render/texture.h"

namespace game {

// A screen-picture button that loads `arenatoload`, hiding the stadium models as it goes.
struct loadarenastadium : engine::Behaviour {
    engine::Ref<engine::GameObject> stadiums;
    engine::AudioClipPtr clip;
    engine::TexturePtr pressed, unpressed;
    std::string arenatoload = "arena1";
    engine::Ref<engine::ScreenTexture> gui;

    void update() override;

protected:
    // True on the frame a touch begins inside the picture.
    bool touchBeganInside() const;
    void go();
};

// The same, armed by `canload`; the scene is loaded in the background.
struct loadarenastadiumr : loadarenastadium {
    bool canload = false;
    void update() override;
};

// One stadium's button on a touch selection page: it slides 20 pixels right while chosen, points
// the page's loader at its scene and shows its stadium.
struct selectplay : engine::Behaviour {
    engine::AudioClipPtr clip;
    engine::TexturePtr pressed, unpressed;
    std::string loadscene = "arena1";
    engine::Ref<engine::GameObject> currentarena;
    engine::Ref<engine::GameObject> other1, other2, other3, other4, other5;
    engine::Ref<selectplay> other11, other22, other33, other44, other55;
    engine::Ref<engine::ScreenTexture> gui;
    engine::Ref<loadarenastadium> loader;
    int originalinset = -265;
    int state = 1;

    void start() override;
    void update() override;
    // Puts the button back: not chosen, at its first place, plain picture.
    void change();
};

// A button that only shows its pressed picture when a touch begins on it.
struct selectplay_1 : engine::Behaviour {
    engine::TexturePtr pressed;
    engine::Ref<engine::ScreenTexture> gui;
    void update() override;
};

// On screens at most 320 pixels high, moves its object to the local position `pos`.
struct wselect320 : engine::Behaviour {
    engine::Vector3 pos;
    void start() override;
};

// MoveLeaderBoard320W, the leaderboards button's move on narrow screens, is the games service's:
// game/services/google_play.h.

}  // namespace game
