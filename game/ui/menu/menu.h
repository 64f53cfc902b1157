#pragma once
// Moving between the menu screens: the title's "press anywhere", the main menu's eight 3D buttons
// and its tops showcase, the options screen's tabs and statistics panel, the escape/back handlers
// of the sub-screens and of the main menu, and the close operation of the main menu's dialogs.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/clip.h"
#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/world.h"
#include "game/ui/menu/buttons3d.h"
#include "game/ui/windows/lone_button.h"

namespace engine {
class Camera;
}

namespace game {

// Plays a button's sound once at the main camera (the game's click when none is set).
void playClick(const engine::AudioClipPtr& clip);

// The eight buttons of the main menu, and the tops showcase behind them.
class MenuButtons3D : public engine::Behaviour {
public:
    engine::AudioClipPtr clip;
    engine::Color pressed{0.95f, 0.38f, 0.1f, 1}, unpressed{0.08f, 0.22f, 0.52f, 1};
    std::string loadcareer, loadmatch, loadoptions, loadworkshop, loadmarket;
    engine::Ref<engine::GameObject> career, credits, match, options, quit, workshop, market, achievements;
    engine::Ref<engine::Camera> mainCamera;
    engine::Ref<engine::GameObject> Credits;
    engine::Template achievementsOpener;
    engine::Vector2 pos;
    std::string nam;

    // Where the showcase slides to, and how long it takes.
    static constexpr engine::Vector3 kTopsOffset{7, 2, 7};
    static constexpr engine::Vector3 kTopsRest{1.61f, 0.6f, -6.49f};
    static constexpr float kTopsSlide = 0.8f;

    void start() override;
    void update() override;
    void onEnable() override;
    void inspect(engine::Inspector& in) const override;

    // The release test and its action, for the release at p of the press remembered in pos/nam.
    void check(engine::Vector2 p);
    // Every button back to its released look.
    void st();
    // Books the time played, saves, and leaves the game 0.2 s later.
    void q();
    void Quit();
    bool quitting() const { return quitting_; }
    // The scene the last accepted release asked for ("" when none).
    const std::string& lastRequest() const { return lastRequest_; }

    const engine::Invocables& invocables() const override;

private:
    menu::Buttons3D buttons_;
    bool quitting_ = false;
    std::string lastRequest_;
};

// The tabs of the options screen. They act on the press.
class OptionsButtons3D : public engine::Behaviour {
public:
    engine::AudioClipPtr clip;
    engine::Color pressed{0.95f, 0.38f, 0.1f, 1}, unpressed{0.06f, 0.32f, 0.28f, 1};
    engine::Ref<engine::GameObject> audi, controls, graphics, stats, back;
    bool state = false;  // an options window is open: the tabs stay inert
    engine::Ref<engine::Camera> mainCamera;
    // The options windows: `script` is the behaviour that draws them, the three flags its
    // switches (showaudio, showvideo, showcontrol). They are read only while `script` lives.
    engine::Ref<engine::Component> script;
    bool* showaudio = nullptr;
    bool* showvideo = nullptr;
    bool* showcontrol = nullptr;
    engine::Ref<engine::GameObject> statistics;

    void start() override;
    void update() override;
    void inspect(engine::Inspector& in) const override;
    void st();
    // What the last tab asked for: "Audio", "Graphics", "Controls", "Stats", "Back" or "".
    const std::string& lastTab() const { return lastTab_; }
    // The tabs' buttons, whose keys the screen's side buttons borrow.
    menu::Buttons3D& buttons() { return buttons_; }

private:
    void act(const std::string& name);
    void showWindows(bool audio, bool video, bool control);
    menu::Buttons3D buttons_;
    std::string lastTab_;
};

// The player's record on the options screen: an immediate-mode window over the tabs.
class StatisticsPanel : public engine::Behaviour {
public:
    engine::Ref<OptionsButtons3D> tabs;  // inert while the panel is open
    engine::AudioClipPtr clip;

    void onEnable() override;
    void onDisable() override;
    void onGui() override;
    void close();

    struct Row {
        std::string label, value;
    };
    // The rows as they read now from the store.
    static std::vector<Row> rows();

private:
    ui::LoneButtonKey closeKey_;
};

// Escape/back on a sub-screen: closes an open help, credits or statistics window, else leaves for
// `scene`.
class bback : public engine::Behaviour {
public:
    engine::AudioClipPtr clip;
    std::string scene;

    void update() override;
    // One press of the key; true when it only closed a window.
    bool back();
};

// Closes the help, credits or statistics window when one is open (the first escape/back press
// does only that); true when it closed one.
bool closeOpenWindow();

// Escape/back on the main menu: leaves the game, after booking the time played and removing
// cached advertising videos.
class bbquit : public engine::Behaviour {
public:
    engine::AudioClipPtr clip;

    void update() override;
    void Quit();
    const engine::Invocables& invocables() const override;
    bool quitting() const { return quitting_; }

private:
    bool quitting_ = false;
};

// Removes the regular files whose names contain "m4v" directly inside dataFolder/adc/media; links
// are never followed and nothing outside that folder is touched. Returns the number removed.
int removeCachedVideos(const std::filesystem::path& dataFolder);
// The game's own data folder (the folder of the settings store); empty for a memory-only store.
std::filesystem::path dataFolder();

// The title screen: any press leads into the main menu.
class MenuContinue : public engine::Behaviour {
public:
    engine::AudioClipPtr clip;
    void update() override;

private:
    bool done_ = false;
};

// Close buttons of the main menu's retained dialogs.
class MainMenuUIController : public engine::Behaviour {
public:
    void CloseDialog(engine::GameObject* obj);
};

}  // namespace game
