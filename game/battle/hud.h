#pragma once
// What a player reads during a fight, drawn over the stadium: the countdown and the hint to pull
// at the start, the launcher's pull meter, a label for the spin number (which it also sizes to
// the window), a flash when a top is knocked out, and a panel behind the result.
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/render/screen.h"
#include "game/battle/launcher.h"
#include "game/battle/spin.h"

namespace game {

class BattleHud : public engine::Behaviour {
public:
    engine::Ref<spin> player;
    engine::Ref<DragLauncher> launcher;           // gone once the top is launched
    engine::Ref<engine::ScreenText> speedLabel;   // the spin number, sized with the window here
    std::vector<engine::Ref<spin>> opponents;
    std::vector<engine::Ref<engine::GameObject>> results;  // shown when the match is decided
    engine::Ref<engine::GameObject> pauseWindows;           // the pause windows' object, if any
    engine::Ref<engine::GameObject> pausePanel;             // a retained pause panel, if any

    // The countdown: the launcher comes free at 2.5 s, the opponents launch at 5 s.
    static constexpr float kFreeAt = 2.5f;
    static constexpr float kGoAt = 5.0f;
    static constexpr float kFlashSeconds = 1.6f;
    // Below this height a top has left the bowl.
    static constexpr float kOutBelow = -1.0f;

    // How far the countdown and its hints sit below their usual place, in pixels of a 720-high
    // screen (an arcade run's score line is above them).
    float countdownDrop = 0;

    bool findParts = false;  // find the launcher, the opponents and the results on start

    void start() override;
    void update() override;
    void onGui() override;
    // What the launch moment shows once the player's top is away: "GO!", or "TOO LATE!" when the
    // launcher fired by itself with no spin; empty outside that moment.
    std::string goWord() const;
    void inspect(engine::Inspector& in) const override;

    // What the countdown shows at `t` seconds into the match: "Get ready", "3", "2", "1", "GO!",
    // then nothing.
    static std::string countdownAt(float t);
    // The hint line, or "" once the top is launched.
    std::string hint() const;
    const std::string& flash() const { return flash_; }

private:
    struct Watched {
        engine::Ref<spin> top;
        bool wasLaunched = false;
        bool out = false;
    };
    engine::GameObject* shownResult() const;
    bool pauseOpen() const;  // the result display that is up, if any
    void watch(Watched& w, const std::string& who);
    std::vector<Watched> watched_;
    std::string flash_;
    int knockouts_ = 0;  // tops seen out so far
    engine::Rect resultPanel_{};  // the panel behind the result as last drawn, for inspection
    float flashUntil_ = -1;
    float since_ = 0;
    int baseFont_ = 0;
    engine::Vector2 baseOffset_;
};

// Puts the HUD on the player's top's fight: it finds the launcher, the opponents and the result
// displays ("Win", "Lose") when the match starts.
BattleHud& addBattleHud(engine::World& world, spin& player);

}  // namespace game
