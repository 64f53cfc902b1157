#pragma once
// The information windows around the help page: the first-run help, the credits panel, the rating
// prompt, the news ticker and the start-up reel.
#include <string>
#include <string_view>

#include "engine/audio/clip.h"
#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/world.h"
#include "engine/net/net.h"
#include "engine/ui/skin.h"
#include "game/services/modal.h"
#include "game/state/state_manager.h"
#include "game/ui/menu/buttons3d.h"
#include "game/ui/windows/lone_button.h"

namespace engine {
class Camera;
class Collider;
class ScreenTexture;
class TextMesh;
}

namespace game {

class MenuButtons3D;

// Web text as the game shows it: valid UTF-8 only (bad bytes dropped), control characters removed
// (line breaks and tabs become spaces), at most maxChars characters.
std::string plainText(std::string_view raw, size_t maxChars);
// Characters (code points) in a valid UTF-8 text.
size_t characterCount(std::string_view utf8);

// Creates the help window on the very first run. The instance is named "Help", where the
// escape/back handlers look for it.
class tutorial : public engine::Behaviour {
public:
    engine::Template help;
    void start() override;
};

// Opens the first page of a picture tutorial.
class tutorial2 : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> tpg1;
    engine::Ref<engine::ScreenTexture> gui;
    engine::Template ffb;
    void start() override;
};

// Two short hints, one after the other, until the player has read them.
class Tutorial : public engine::Behaviour {
public:
    engine::gui::GuiSkinPtr skin;
    engine::AudioClipPtr clip;
    int step = 0;
    engine::Vector2 scale{1, 1};
    float originalWidth = 640, originalHeight = 360;
    std::string hint1 = "Match starts a best-of-three series in a stadium of your choice; Career leads "
                        "you through the tournaments.";
    std::string hint2 = "Build your top in the Workshop and spend your experience points in the Market.";
    // Each hint's window is titled for what it speaks of.
    std::string title1 = "Match and Career";
    std::string title2 = "Workshop and Market";

    void start() override;
    void onGui() override;
    void ok();
    const std::string& title() const { return step == 0 ? title1 : title2; }
    void inspect(engine::Inspector& in) const override;
    // The hints are on screen (they wait while another window is open).
    bool showing() const {
        return step < 2 && StateManager::state == StateManager::State::Neutral && !services::modalOpen();
    }

private:
    ui::LoneButtonKey okKey_;
};

// The credits panel of the main menu.
class Credits : public engine::Behaviour {
public:
    engine::Ref<engine::Camera> mainCamera;
    engine::Ref<MenuButtons3D> menubuttons;
    engine::Ref<engine::GameObject> buttonSlide;
    engine::Ref<engine::Collider> updateButton;
    engine::Ref<engine::GameObject> texts;
    engine::Vector2 pos;
    std::string nam;
    float rollSpeed = 2.0f;  // the credits roll upwards while the panel is open
    // Just under the lower band, so the first line shows at once.
    static constexpr engine::Vector3 kTextsHome{0.5f, -2.8f, 7};

    void onEnable() override;
    void onDisable() override;
    void update() override;
    void Check(engine::Vector2 release);
    void inspect(engine::Inspector& in) const override;

private:
    menu::Buttons3D buttons_;
    bool buttonsAdded_ = false;
};

class rate1;

// Asks for a rating after enough matches.
class rate : public engine::Behaviour {
public:
    engine::Ref<rate1> rate_;
    void start() override;
    // Whether the prompt is due for these stored values.
    static bool due(int matchesPlayed, int rated);
};

class rate1 : public engine::Behaviour {
public:
    engine::gui::GuiSkinPtr skin;
    void onGui() override;
    engine::Routine rate();
    void yes();
    void no();
    bool showing() const { return isActiveAndEnabled() && !answered_; }

private:
    void close();
    bool answered_ = false;
};

// The scrolling news line of the main menu.
class Ticker : public engine::Behaviour {
public:
    std::string url;
    float speed = 8;
    engine::Ref<engine::TextMesh> tMesh;
    engine::Ref<engine::GameObject> tr;
    int textLength = 0;
    engine::Vector3 restart{68, 36.5f, 60};  // where it starts again, in its parent's space

    static constexpr size_t kLongest = 250;   // longer news keeps the scene's own text
    static constexpr size_t kMaxBytes = 8192;

    void start() override;
    void update() override;
    void inspect(engine::Inspector& in) const override;
    void take(const engine::net::FetchResult& r);

private:
    engine::net::FetchHandle fetch_;
};

// Start-up: the frame-rate target of the menus.
class TouchToContinue : public engine::Behaviour {
public:
    void awake() override;
};

// A short reel drawn over the title before the first press; any press skips it.
class playmovie : public engine::Behaviour {
public:
    float seconds = 2.2f;
    void awake() override;
    void update() override;
    void onGui() override;
    static bool playing();

private:
    void end();
    float elapsed_ = 0;
};

}  // namespace game
