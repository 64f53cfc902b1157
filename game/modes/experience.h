#pragma once
// The small behaviours of the result and menu screens that show the statistics, hand out one-off
// rewards and show gold markers and event offers.
//
// "Its text label" is the screen text on the behaviour's own object (engine::ScreenText); an
// object of the retained kit may carry an engine::ui::TextLabel instead, which is used when there
// is no screen text. An object with neither keeps its numbers and shows nothing.
#include <cstdint>
#include <string>

#include "engine/core/behaviour.h"

namespace engine {
class GameObject;
}

namespace game {

// Writes the text to the object's label; false when it has none.
bool setLabelText(engine::GameObject& object, const std::string& text);

// Experience on a screen that stays open (market, menus): refreshed every 1.5 s.
struct exp : engine::Behaviour {
    int32_t exp_ = 0;
    std::string prefix = "Wins: ";

    void awake() override;
    void getexp();
    void inspect(engine::Inspector& in) const override;
    const engine::Invocables& invocables() const override;
};

// The same, for screens that start it themselves and refresh every 2 s.
struct exp1 : engine::Behaviour {
    int32_t exp = 0;
    std::string prefix;

    void start() override;
    void check();
    void inspect(engine::Inspector& in) const override;
    const engine::Invocables& invocables() const override;
};

struct wins : engine::Behaviour {
    int32_t wins_ = 0;
    std::string prefix = "Wins: ";

    void start() override;
    void inspect(engine::Inspector& in) const override;
};

// "matches played"
struct matches_played : engine::Behaviour {
    int32_t matches = 0;
    std::string prefix = "Matches Played: ";

    void start() override;
    void inspect(engine::Inspector& in) const override;
};

// Shows the "experience earned" caption of a result screen.
struct expiteksti : engine::Behaviour {
    std::string teksti = "Exp Earned: ";
    engine::Ref<engine::GameObject> object;

    void start() override;
};

// "Small res exp": on very low screens the experience line would cover the buttons below it.
struct Small_res_exp : engine::Behaviour {
    static constexpr int kLowScreen = 330;
    static constexpr float kLowOffsetY = -55;

    void start() override;
};

// A one-off experience bonus, paid when its result object appears.
struct getexp : engine::Behaviour {
    int32_t exptoset = 0;

    void start() override;
    void inspect(engine::Inspector& in) const override;
};

// Marks a gold as collected (and saves at once) when its result object is created.
struct getgold : engine::Behaviour {
    std::string ct;

    void awake() override;
};

// Shows the gold marker once the gold of its key has been collected.
struct smallgold : engine::Behaviour {
    std::string rt = "rt1";

    void start() override;
};

// Shows the offer of an event until the event has been bought.
struct eventunlock : engine::Behaviour {
    std::string event;
    engine::Ref<engine::GameObject> bte;

    void start() override;
};

}  // namespace game
