#pragma once
// The parts market: six shelves of offers (attack rings, bases, chips, weight disks, launch cords,
// prebuilt tops) opened by tab buttons, a confirmation dialog, the notice when the experience is
// short, event offers, and the controls of the flat market screens.
//
// Every 3D button of the screen (tabs, "Back", "Cross", offers, "Yes", "No", "OK") sits in one
// shared menu::Buttons3D owned by MarketInput, polled once per frame; each behaviour reads that
// frame's event. So the mouse, the keyboard and the pad drive every rule the same way, and one
// frame carries at most one press: two clicks in a frame cannot buy twice.
#include <cstdint>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"
#include "game/ui/menu/buttons3d.h"

namespace engine {
class GameObject;
class Rigidbody;
class SpringJoint;
class ScreenTexture;
}

namespace game {

struct exp1;

// Set by the workshop before it loads the market, read and cleared by the market when its scene
// is created; "Back" then leads to the workshop instead of the main menu.
struct MarketEntry {
    static inline bool fromWorkshop = false;
};

// The screen's 3D buttons and this frame's event.
struct MarketInput : engine::Behaviour {
    menu::Buttons3D buttons;
    // This frame's event, read once from the buttons whoever asks first.
    const menu::ButtonEvent& event();

private:
    menu::ButtonEvent event_;
    long frame_ = -1;
};

namespace market {
// Keeps a shelf between mxpos and 0.01 on x; movelimit sets mxpos for the shelf a tab opens. (The
// workshop's row keeps to the same rule with its own copy.)
struct movelimiter2 : engine::Behaviour {
    float mxpos = -10.8f;
    void lateUpdate() override;
    void inspect(engine::Inspector& in) const override;
};
}  // namespace market

// A fixed scroll range, -10.8 .. 0.01.
struct movelimiter : engine::Behaviour {
    void lateUpdate() override;
};

struct movelimit : engine::Behaviour {
    float pos = 0;
    engine::Ref<market::movelimiter2> movelimiter;
    void limit();
};

struct PartMarket;
struct crossbuy;
struct crossmarket;

struct marketButtons3D : engine::Behaviour {
    engine::Ref<engine::GameObject> attackp, basep, chipp, weightp, cordp, prebuiltp;
    engine::Ref<movelimit> movelimitat, movelimitba, movelimitch, movelimitwe, movelimitco, movelimitpr;
    engine::Ref<engine::GameObject> bg;
    engine::Ref<engine::GameObject> buyHud;
    engine::Ref<PartMarket> partMarket;
    engine::Ref<MarketInput> input;
    engine::Ref<engine::GameObject> home;  // the front screen (event offer), hidden under a shelf
    engine::Ref<game::crossbuy> no;
    engine::Ref<game::crossmarket> cross;
    std::string levelToBack = "mainmenu2";
    // The shelf on show, "" when none; for keyboard focus and the report.
    std::string openShelf;

    void awake() override;
    void start() override;
    void update() override;
    void openTab(const std::string& button);
    void inspect(engine::Inspector& in) const override;
    // The shelf tabs' button names, left to right.
    static bool isTab(const std::string& button);

private:
    std::string lastFocus_;  // the focus at the end of the last frame, before this frame's keys
};

struct buy;
struct buypart;
struct expcost;

struct PartMarket : engine::Behaviour {
    bool allowed = false;
    int32_t exp = 0;
    engine::Ref<engine::GameObject> buypart_;  // the confirmation dialog
    engine::Ref<game::buy> buy;
    engine::Ref<game::buypart> dialog;
    engine::Ref<expcost> cost, cost2;
    engine::Ref<engine::GameObject> question;  // the dialog's line naming the offer
    engine::Ref<engine::GameObject> NEE;  // the notice when the experience is short
    engine::Ref<engine::GameObject> selected;  // mark of the cord in use
    engine::Ref<MarketInput> input;

    void update() override;
    // A click on the named offer (or anything else the buttons know).
    void click(const std::string& name);
    bool dialogOpen() const;
    void inspect(engine::Inspector& in) const override;
};

// One per offer.
struct MarketParts : engine::Behaviour {
    std::string partID;
    int32_t partPrice = 0;
    std::string displayName;  // what the dialog calls it
    engine::Ref<engine::GameObject> bought;  // "OWNED" / "IN USE" mark
    engine::Ref<engine::GameObject> nam;     // the price tag, hidden once owned
    float updateInterval = 0.3f;
    float timeleft = 0;

    void start() override;
    void update() override;
    void refresh();
    void inspect(engine::Inspector& in) const override;
};

// Freezes the shelf while the dialog is open.
struct buy : engine::Behaviour {
    engine::Ref<engine::Rigidbody> parts;
    void freeze();
    void release();
};

// The dialog's "Yes".
struct buypart : engine::Behaviour {
    std::string currentpart;
    int32_t exp = 0;  // the price
    std::string offer;  // the offer's button, where the keyboard focus returns
    std::string displayName;
    engine::Ref<engine::Rigidbody> parts;
    engine::Ref<engine::GameObject> bg;  // the dialog group
    engine::Ref<exp1> expLabel;
    engine::Ref<MarketInput> input;
    int purchases = 0;  // this visit, for the report

    void update() override;
    void confirm();
    void inspect(engine::Inspector& in) const override;

private:
    engine::Routine closeLater();
};

// The dialog's "No".
struct crossbuy : engine::Behaviour {
    engine::Ref<engine::Rigidbody> parts;
    engine::Ref<engine::GameObject> bg;
    engine::Ref<buypart> dialog;
    engine::Ref<MarketInput> input;

    void update() override;
    void decline();

private:
    engine::Routine closeLater();
};

// The close button of an open shelf; also closes the notice ("OK").
struct crossmarket : engine::Behaviour {
    engine::Ref<engine::GameObject> attack, base, chip, disk, ripcord, prebuilt, bg, NEE, dialog, buyHud;
    engine::Ref<PartMarket> partSelect;
    engine::Ref<marketButtons3D> marketButtons;
    engine::Ref<MarketInput> input;

    void start() override;
    void update() override;
    void closeShelf();
};

// A price label: "350 Exp".
struct expcost : engine::Behaviour {
    int32_t exp = 0;
    std::string prefix = " Exp";
    void update() override;
};

// Star ratings of an offer: 1..4 shows only that many stars in each row.
struct partstatsmarket : engine::Behaviour {
    int attack = 1, defence = 1, endurance = 1;
    engine::Ref<engine::GameObject> attackonestar, attacktwostar, attackthreestar, attackfourstar;
    engine::Ref<engine::GameObject> defenceonestar, defencetwostar, defencethreestar, defencefourstar;
    engine::Ref<engine::GameObject> enduranceonestar, endurancetwostar, endurancethreestar, endurancefourstar;
    void update() override;
};

// Gives its object's mesh display the offer's model.
struct partti : engine::Behaviour {
    engine::MeshPtr part;
    void awake() override;
};

// Drags a shelf sideways on a spring, and scrolls it by the wheel and to the focused offer.
struct PartScroller : engine::Behaviour {
    float spring = 50, damper = 5, drag = 10, angularDrag = 5, distance = 0.2f;
    engine::Ref<engine::SpringJoint> springJoint;
    engine::Ref<MarketInput> input;
    float wheelStep = 1.2f;  // metres a wheel notch moves the shelf

    void update() override;
    void inspect(engine::Inspector& in) const override;

private:
    engine::Routine dragObject(float distance, engine::Ref<engine::Rigidbody> body);
    void scrollToFocus();
    bool dragging_ = false;
    // The shelf follows the focus only while the keyboard moves it; a resting mouse must not
    // scroll the shelf by hovering near the edge.
    bool keyboardFocus_ = false;
    engine::Vector2 lastPointer_;
};

// An event offer: buys access to an event with experience.
struct buyevent : engine::Behaviour {
    static constexpr int32_t kRequiredExp = 1200;
    std::string lt;     // key that must read 1
    std::string event;  // key written
    int32_t cost = 0;
    engine::Ref<engine::GameObject> buyobj;
    engine::Ref<engine::GameObject> yes;
    engine::Ref<MarketInput> input;

    void update() override;
    void tryBuy();
};

// Flat market screens: screen-texture buttons pressed by a touch (the mouse is the first touch).
struct tomarket : engine::Behaviour {
    engine::Ref<engine::ScreenTexture> gui;
    engine::TexturePtr pressed, unpressed;
    void update() override;
};

struct loadmarket : engine::Behaviour {
    engine::Ref<engine::GameObject> type, other1, other2, other3, other4, arrow1, arrow2, bg, parts;
    engine::Ref<engine::ScreenTexture> gui;
    engine::TexturePtr pressed, unpressed;
    engine::Ref<game::movelimit> movelimit;
    void update() override;
    void open();
};

struct savemarket : engine::Behaviour {
    engine::Ref<engine::GameObject> parts, arrow1, arrow2, bg;
    void save();
};

}  // namespace game
