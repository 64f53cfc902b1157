#pragma once
// The workshop, where the player puts a top together.
//
// - WorkshopButtons3D: the part buttons (each steps its kind to the next owned part and stores
//   the choice for the next arena), "Select" (opens the row of prebuilt tops), "Market", "Back",
//   and the way to the arrow selectors. Also Escape (back to the main menu) and keyboard focus.
// - TopSelect: the row of owned prebuilt tops; a click (a release near its press, so a drag
//   that scrolls the row chooses nothing) or Enter puts all four parts of that top on.
// - save closes the row, cross is its close button, disableworkshop hides the workshop top
//   when the row opens, movelimiter2 keeps the row's scroll within its tops.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/clip.h"
#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "game/market/market.h"
#include "game/parts/ddload.h"
#include "game/parts/special_attack.h"
#include "game/state/keys.h"
#include "game/ui/menu/buttons3d.h"

namespace game {

struct TopSelect;
struct save;
struct disableworkshop;
struct movelimiter2;

struct WorkshopButtons3D : engine::Behaviour {
    // Set when the player leaves for the market from here; the market reads and clears it. It is
    // the market's own flag under the workshop's name, so the two can never disagree.
    static inline bool& fromWorkshop = MarketEntry::fromWorkshop;

    int32_t attackstate = 1, basestate = 1, diskstate = 1, chipstate = 1;
    bool allowed = true;
    std::vector<engine::Ref<engine::GameObject>> topsL;  // entry i: prebuilt top i + 1
    engine::Ref<engine::GameObject> topsLoad, topsWork, bg;
    engine::Ref<disableworkshop> dis;
    engine::Ref<movelimiter2> limiter;
    engine::Ref<engine::Collider> back, attackring, base, chip, weightdisk, market, select;
    engine::Ref<engine::Collider> partselector;  // the way to the arrow selectors
    engine::Color pressed{1, 0.55f, 0.1f, 1}, unpressed{0.2f, 0.35f, 0.6f, 1};
    engine::AudioClipPtr clip;
    engine::Ref<engine::Camera> mainCamera;
    engine::Ref<TopSelect> topSelect;
    engine::Ref<setparts> partLoader;
    engine::Ref<::game::ddload> ddload;
    // The chip's special-attack button ("InfoToggle") and the panels it opens, one per chip with
    // an attack (index = chip - 1; empty for chips without one).
    engine::Ref<SpecialAttackInfo> chipInfo;
    std::vector<engine::Ref<engine::GameObject>> attackPanels;
    std::vector<engine::TexturePtr> attackPictures;

    static constexpr const char* kBackScene = "mainmenu2";
    static constexpr const char* kMarketScene = "market";
    static constexpr const char* kSelectorScene = "partselector";

    menu::Buttons3D buttons;

    void start() override;
    void update() override;
    void lateUpdate() override;
    void inspect(engine::Inspector& in) const override;

    engine::Routine finding();
    void CheckParts();
    void load();
    // Steps a kind to its next owned part, shows it and stores it (also the loader's field).
    void stepKind(keys::PartKind kind);
    int32_t& index(keys::PartKind kind);
    // Presses from other behaviours of this screen ("switch views") take no effect in the frame
    // that switched, so one Enter or click never acts twice.
    void noteSwitch();
    bool switchedThisFrame() const;
    bool infoOpen() const;

private:
    void press(const std::string& name);
    void refreshChipInfo();
    uint64_t switchFrame_ = UINT64_MAX;
    bool infoWasOpen_ = false;
    bool infoListed_ = false;
};

struct TopSelect : engine::Behaviour {
    engine::Ref<WorkshopButtons3D> Buttons;
    bool allowed = false;
    engine::AudioClipPtr clip;
    engine::Ref<::game::save> save;
    engine::Ref<::game::ddload> ddload;
    std::string hit;
    engine::Vector2 pos;
    engine::Ref<engine::Camera> mainCamera;
    std::string nam = "Top1";
    bool ignoreNext = false;
    // The row that a drag scrolls (topsLoad), and the marker under the focused entry.
    engine::Ref<engine::GameObject> row, focusMarker;

    void awake() override;
    void update() override;
    void inspect(engine::Inspector& in) const override;
    engine::Routine findLoader();
    void check();
    void close();
    // Keyboard focus over the shown entries, from the chosen top on.
    void opened();

private:
    std::vector<int> shown() const;
    void focusEntry(int n, bool scroll);
    bool pressedWhileAllowed_ = false;
    bool dragging_ = false;
    engine::Vector2 last_;
    int focus_ = 0;
};

struct save : engine::Behaviour {
    engine::Ref<WorkshopButtons3D> Buttons, workshopButtons;
    engine::Ref<TopSelect> topSelect;
    engine::Ref<engine::GameObject> bg, topsLoad, topsWork;

    void start() override;
    void save_();
    void cross();
};

struct cross : engine::Behaviour {
    engine::AudioClipPtr clip;
    engine::Color pressed{1, 0.3f, 0.25f, 1}, unpressed{0.55f, 0.12f, 0.12f, 1};
    engine::Ref<engine::Collider> cross_;
    engine::Ref<engine::Camera> mainCamera;
    engine::Ref<::game::save> save;
    engine::Ref<setparts> setpart;
    engine::Ref<::game::ddload> ddload;

    void start() override;
    void update() override;
    // The close step itself, also taken by Escape.
    void close();
};

struct disableworkshop : engine::Behaviour {
    engine::Ref<engine::GameObject> tops;
    engine::Routine dis();
};

struct movelimiter2 : engine::Behaviour {
    float mxpos = -3.63f;
    void update() override;
    void inspect(engine::Inspector& in) const override;
};

// The loader of this run, when one exists.
::game::ddload* findLoader(const engine::Behaviour& by);

}  // namespace game
