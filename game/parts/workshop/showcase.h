#pragma once
// The workshop's showcase: the turntables that present the top, and the star display of the
// shown parts.
//
// - objrot turns its object about both axes while the pointer is dragged; objrot 1 only tilts it.
// - TopRotate turns its object slowly about its own vertical axis; chiplockworkshop keeps its
//   object (the chip) from turning about the vertical axis, so its emblem stays readable.
// - partstats shows one to four stars for each of nine ratings (attack, defence and endurance of
//   the ring, the weight disk and the base). A stat changer sits on every part model and copies
//   its model's ratings into the display while that model is shown.
#include <array>
#include <cstdint>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/render/screen.h"

namespace game {

struct WorkshopButtons3D;

struct objrot : engine::Behaviour {
    int32_t speed = 4;
    float friction = 0.6f;
    float lerpSpeed = 6;
    float xDeg = 0, yDeg = 0;
    engine::Quaternion fromRotation, toRotation;
    void update() override;

protected:
    virtual bool turnsAboutVertical() const { return true; }
};

struct objrot_1 : objrot {
protected:
    bool turnsAboutVertical() const override { return false; }
};

struct TopRotate : engine::Behaviour {
    int32_t nop = 9;
    void update() override;
};

struct chiplockworkshop : engine::Behaviour {
    void update() override;
};

struct partstats : engine::Behaviour {
    int32_t attack = 1, defence = 1, endurance = 1;     // attack ring
    int32_t wattack = 1, wdefence = 1, wendurance = 1;  // weight disk
    int32_t battack = 1, bdefence = 1, bendurance = 1;  // base
    // The one-, two-, three- and four-star objects of each rating, in the order above.
    using Stars = std::array<engine::Ref<engine::GameObject>, 4>;
    Stars attackstars, defencestars, endurancestars;
    Stars wattackstars, wdefencestars, wendurancestars;
    Stars battackstars, bdefencestars, bendurancestars;

    void update() override;
    void inspect(engine::Inspector& in) const override;
};

struct statschanger : engine::Behaviour {
    int32_t attack = 1, defence = 1, endurance = 1;
    engine::Ref<::game::partstats> partstats;
};

struct attackstatschanger : statschanger {
    void update() override;
};
struct weightstatschanger : statschanger {
    void update() override;
};
struct basestatschanger : statschanger {
    void update() override;
};

// The texts beside the showcase: the name of each shown part, the chip's special attack and the
// Exp balance. A balance that cannot be right (below zero) shows as 0.
struct WorkshopReadout : engine::Behaviour {
    engine::Ref<WorkshopButtons3D> buttons;
    engine::Ref<engine::ScreenText> ring, disk, base, chip, special, exp, top;
    void update() override;
};

// Keeps a menu camera's view as wide as it is at `designAspect` on narrower screens (4:3, 5:4), by
// widening the vertical field of view, so buttons at the sides stay on screen.
struct KeepMenuWidth : engine::Behaviour {
    float designAspect = 16.0f / 9.0f;
    float designFieldOfView = 60;
    void update() override;
};

// The Exp balance as a screen can safely show it.
int32_t shownExp();

}  // namespace game
