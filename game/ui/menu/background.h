#pragma once
// The menu background: one instance of "aback 1" for all the menu screens, kept across their
// scene loads until a match starts.
#include "engine/core/behaviour.h"
#include "engine/core/world.h"

namespace game {

class backinst : public engine::Behaviour {
public:
    engine::Template background{"aback 1"};
    void start() override;
};

// Marks the background persistent.
class abackmusiccache : public engine::Behaviour {
public:
    void awake() override;
};

// Fits the background picture to the screen.
class abacksize : public engine::Behaviour {
public:
    void start() override;
};

// The "aback 1" template.
engine::GameObject& buildMenuBackground(engine::World& world);

}  // namespace game
