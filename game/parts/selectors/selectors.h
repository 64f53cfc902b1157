#pragma once
// The arrow selectors of the flat selector screen: for each part kind a right arrow (the selector
// itself: attackring, base, chip, weightdisk) and a left arrow (attackleft, baseleft, chipleft,
// weightleft), drawn as screen pictures. A tap steps the kind through its carousel, skipping the
// parts the player does not own there, shows the chosen part and stores it for the next arena.
//
// Ownership on this screen is read from the per-model keys of the earlier scheme ("KDattack",
// "BSbase", ... and "Disk1".."Disk5" for the disks by carousel position); the carousel order is
// not the catalogue order. The choice is stored as the catalogue index of the part, which is what
// the arena's part loader reads, so the arena shows the part this screen showed.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/clip.h"
#include "engine/core/behaviour.h"
#include "engine/render/screen.h"
#include "engine/render/texture.h"
#include "game/parts/ddload.h"
#include "game/state/keys.h"

namespace game {

class ArrowSelector : public engine::Behaviour {
public:
    int32_t state = 1;
    bool leftarrow = false;
    engine::AudioClipPtr clip;
    engine::TexturePtr pressed, unpressed;
    engine::Ref<engine::ScreenTexture> gui;
    engine::Ref<::game::ddload> ddload;
    std::vector<engine::Ref<engine::GameObject>> models;  // one per carousel position (1 first)
    // The label that names the part at the current position; optional.
    engine::Ref<engine::ScreenText> label;

    void start() override;
    void update() override;
    void inspect(engine::Inspector& in) const override;
    engine::Routine find();

    // Moves from `state` to an owned position in the direction `leftarrow` gives, selecting it.
    // Forwards it stops at the end of the carousel (the tap's second pass goes on from 1);
    // backwards it walks round to the nearest owned position below.
    void change();
    // What a tap on the right arrow does (also Right on the keyboard).
    void rightTap();
    // What a tap on this kind's left arrow does to the selector (also Left on the keyboard).
    void leftTap();

    virtual int positions() const = 0;
    // The catalogue index of the part at carousel position p (1..positions()).
    virtual int catalogueIndex(int p) const = 0;
    // The key whose reading 1 means position p is owned on this screen.
    virtual std::string ownershipKey(int p) const = 0;
    virtual keys::PartKind kind() const = 0;

    bool owned(int p) const;
    int selections = 0;  // positions selected so far, for inspection

protected:
    void select(int p);
    void writeLoader();
    void wrap();
    void showLabel();
    void click() const;
};

// The 15-position carousels: KD, BS, BK, DcS, DgS, DF, MD, WB, TG, FL, AB, BT, SB, KiD, WA.
class CarouselSelector : public ArrowSelector {
public:
    int positions() const override { return 15; }
    int catalogueIndex(int p) const override;
    std::string ownershipKey(int p) const override;
    static constexpr std::array<int, 15> kOrder{1, 6, 2, 7, 4, 5, 3, 8, 9, 10, 11, 12, 13, 14, 15};
};

struct attackring : CarouselSelector {
    keys::PartKind kind() const override { return keys::PartKind::Attack; }
};
struct base : CarouselSelector {
    keys::PartKind kind() const override { return keys::PartKind::Base; }
};
struct chip : CarouselSelector {
    keys::PartKind kind() const override { return keys::PartKind::Chip; }
};

// Five disks: KD, BS, DgS, FL, BT, owned by "Disk1".."Disk5" by position.
struct weightdisk : ArrowSelector {
    int positions() const override { return 5; }
    int catalogueIndex(int p) const override;
    std::string ownershipKey(int p) const override { return keys::diskKey(p); }
    keys::PartKind kind() const override { return keys::PartKind::Disk; }
    static constexpr std::array<int, 5> kOrder{1, 6, 4, 10, 12};
};

class LeftArrow : public engine::Behaviour {
public:
    engine::AudioClipPtr clip;
    engine::TexturePtr pressed, unpressed;
    engine::Ref<engine::ScreenTexture> gui;
    engine::Ref<::game::ddload> ddload;

    void start() override;
    void update() override;
    engine::Routine find();
    virtual ArrowSelector* selector() const = 0;
};

struct attackleft : LeftArrow {
    engine::Ref<::game::attackring> attackring;
    ArrowSelector* selector() const override { return attackring.get(); }
};
struct baseleft : LeftArrow {
    engine::Ref<::game::base> base;
    ArrowSelector* selector() const override { return base.get(); }
};
struct chipleft : LeftArrow {
    engine::Ref<::game::chip> chip;
    ArrowSelector* selector() const override { return chip.get(); }
};
struct weightleft : LeftArrow {
    engine::Ref<::game::weightdisk> weightdisk;
    ArrowSelector* selector() const override { return weightdisk.get(); }
};

// The screen's keyboard and pad use: Up and Down choose a kind (its row lights up), Left and Right
// step it as the arrows do, Escape (or the "Back" picture) returns to the workshop.
struct SelectorKeys : engine::Behaviour {
    std::vector<engine::Ref<ArrowSelector>> rows;              // top to bottom
    std::vector<engine::Ref<engine::GameObject>> highlights;   // one per row
    std::vector<engine::Ref<engine::ScreenTexture>> rowAreas;  // one per row: the mouse over it focuses it
    engine::Ref<engine::ScreenTexture> backButton;
    std::string backScene = "workshop";
    int focus = 0;

    void start() override;
    void update() override;
    void inspect(engine::Inspector& in) const override;

private:
    void showFocus();
    engine::Vector2 lastMouse_{-1, -1};
};

}  // namespace game
