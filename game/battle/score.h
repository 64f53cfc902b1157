#pragma once
// The arcade run's points and the special-energy bar (`score`, on the object "Score"), the
// booking of a finished run on the result screen (`finalscore`), and the best-score display of
// the stadium selection that also picks the arcade or the regular scene (`highscore`).
#include <cstdint>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/render/screen.h"

namespace game {

struct EnergyBarPulse;

struct score : engine::Behaviour {
    float score_ = 0.2f;  // the label shows 1 at the first point
    std::string prefix = "Score: ";
    engine::Ref<engine::ScreenText> text;
    bool specialEnabled = false;  // the chip has an attack; set by the attack's set-up
    engine::Ref<engine::GameObject> Sattack;  // carries the SpecialAttack to arm
    engine::Ref<engine::ScreenTexture> energyBar;
    int32_t energyFull = 0;
    engine::Ref<EnergyBarPulse> energyAnim;
    bool end = false;
    // Energy the player's top earns per clash with an opponent (see EnergyOnHit); the arcade
    // stadiums pay for opponents spun down instead and set it to 0.
    float energyPerHit = kEnergyPerHit;

    static constexpr float kEnergyPerHit = 5.0f;
    static constexpr float kFirstPoint = 5.5f, kPointInterval = 0.4f;
    static constexpr float kFill = 0.035f;    // per physics step
    static constexpr float kDrain = -0.01f;   // per physics step while an attack runs
    static constexpr int32_t kMinBarWidth = 5;
    static constexpr float kDimAlpha = 0.51f;

    void awake() override;
    void start() override;
    void fixedUpdate() override;
    void inspect(engine::Inspector& in) const override;

    void UpdateScore(int32_t toAdd);
    void UpdateEnergy(float toAdd);
    void cscore();
    void finished();

    // Width of the bar in pixels for an energy of 0..100.
    static float barWidth(int32_t full, float energy);

    const engine::Invocables& invocables() const override;
};

// Books a finished run: leaderboard, best score of the stadium, statistics and experience.
struct finalscore : engine::Behaviour {
    int32_t score = 0;
    engine::Ref<engine::ScreenText> text, text2;
    std::string prefix = "High Score: ";
    std::string scoresave;    // store key of this stadium's best score
    std::string leaderBoard;  // leaderboard of this stadium

    static constexpr int32_t kMaxScore = 100000;

    // The result screen is switched on when the run ends; it books at once.
    void start() override;
    void inspect(engine::Inspector& in) const override;

    // Books only a score that passes the guard; a refused one books nothing and is logged.
    void getscore();
    void Check(bool result);

    const engine::Invocables& invocables() const override;
};

// What the stadium selection offers the best-score display: the scene its Play button loads.
struct StadiumChoice : engine::Behaviour {
    std::string arenatoload;
};

struct highscore : engine::Behaviour {
    engine::Ref<engine::ScreenText> text;
    std::string scoresave;
    engine::Ref<StadiumChoice> load;
    std::string arcadescene, regularscene;
    // The chosen stadium's line, which says what Play will start: the match or the arcade run.
    engine::Ref<engine::ScreenText> info;
    std::string matchLine, arcadeLine;

    void update() override;
};

}  // namespace game
