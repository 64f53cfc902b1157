/*
 * Counts an arcade run's points and special energy, then books the run once the result screen
 * starts. Points pass through UpdateScore, which hands each change to ScoreGuard, and getscore
 * takes the run from the guard's verified value, not from the counter object. Energy lives in
 * StateManager, moves with each physics step and drives the bar, its pulse and the arming of the
 * attack. The best-score display works apart from these and reads its mode and figure from the
 * store.
 */
#include "game/battle/score.h"

#include <cmath>
#include <limits>
#include <optional>

#include "engine/core/inspector.h"
#include "engine/core/world.h"
#include "engine/platform/services/games_service.h"
#include "engine/store/store.h"
#include "game/audio/resources.h"
#include "game/battle/score_guard.h"
#include "game/effects/helpers.h"
#include "game/battle/special_energy.h"
#include "game/modes/achievements.h"
#include "game/parts/special_attack.h"
#include "game/state/booking.h"
#include "game/state/keys.h"
#include "game/state/state_manager.h"

namespace game {

namespace {

// Low bound first, as the bar wants: a bar laid out narrower than the minimum still shows it.
float clampLowFirst(float v, float lo, float hi) {
    // std::clamp is undefined when lo exceeds hi, so the order of the tests matters: a full bar 3
    // pixels wide with a minimum of 5 gives 5.
    if (v < lo) return lo;
    if (v > hi) return hi;
    return v;
}

std::string wholeNumber(double v) { return std::to_string(std::llround(v)); }

}  // namespace

// ---- score ----

const engine::Invocables& score::invocables() const {
    return engine::invocablesOf<score>({{"cscore", &score::cscore}, {"finished", &score::finished}});
}

// The guard's state is static and outlives this object. Without a new begin, the first point of a
// second run would be compared with the last run's seal and mark the run as edited.
void score::awake() { ScoreGuard::begin(score_); }

void score::start() {
    StateManager::specialAttack = false;
    StateManager::specialEnergy = 0;
    invokeRepeating("cscore", kFirstPoint, kPointInterval);
    if (specialEnabled) {
        if (engine::GameObject* group = find("SpecialEnergy"))
            if (engine::Transform* barT = group->transform().find("ProgressBar")) {
                engine::GameObject& barObj = barT->gameObject();
                energyBar = barObj.getComponent<engine::ScreenTexture>();
                if (energyBar) energyFull = int32_t(std::trunc(energyBar->pixelInset.width));
                energyAnim = barObj.getComponent<EnergyBarPulse>();
            }
        if (energyPerHit > 0)
            if (engine::GameObject* top = findWithTag("Player")) {
                auto* earner = top->getComponent<EnergyOnHit>();
                if (!earner) earner = &top->add<EnergyOnHit>();
                earner->counter = this;
                earner->perHit = energyPerHit;
            }
    }
}

void score::fixedUpdate() {
    if (specialEnabled) UpdateEnergy(StateManager::specialAttack ? kDrain : kFill);
}

float score::barWidth(int32_t full, float energy) {
    // With a full width of 200, energy 50 gives 100 pixels, while energy 1 gives 2 and is raised
    // to 5.
    return clampLowFirst(float(full) * energy * 0.01f, float(kMinBarWidth), float(full));
}

void score::UpdateEnergy(float toAdd) {
    StateManager::specialEnergy = std::clamp(StateManager::specialEnergy + toAdd, 0.0f, 100.0f);
    const float energy = StateManager::specialEnergy;
    if (energyBar) energyBar->pixelInset.width = barWidth(energyFull, energy);
    if (energy < 100.0f) {
        // The pulse starts at 100 and stops only at 5 or below, so it keeps running while an
        // attack drains the bar in between.
        if (energy <= 5.0f && energyAnim && energyAnim->isPlaying()) {
            energyAnim->stop();
            if (energyBar) energyBar->color.a = kDimAlpha;
        }
    } else {
        if (energyAnim && !energyAnim->isPlaying()) energyAnim->play();
        if (Sattack)
            if (SpecialAttack* attack = Sattack->getComponent<SpecialAttack>()) attack->Activate();
    }
}

void score::UpdateScore(int32_t toAdd) {
    if (end) return;
    // The guard checks this old value against its last seal, so a change to score_ made outside
    // this method voids the run at the next point.
    const float before = score_;
    score_ += float(toAdd);
    if (text) text->text = prefix + wholeNumber(double(score_));
    ScoreGuard::advance(before, score_);
}

void score::cscore() { UpdateScore(1); }

void score::finished() {
    end = true;
    cancelInvoke();
}

void score::inspect(engine::Inspector& in) const {
    in.field("score", score_);
    in.field("specialEnergy", StateManager::specialEnergy);
    in.field("end", end);
}

// ---- finalscore ----

const engine::Invocables& finalscore::invocables() const {
    return engine::invocablesOf<finalscore>({{"getscore", &finalscore::getscore}});
}

void finalscore::start() { getscore(); }

void finalscore::getscore() {
    std::optional<float> run = ScoreGuard::verified();
    if (!run) {
        engine::logLine(ScoreGuard::kRefusedLine);
        return;
    }
    const double s = std::floor(double(*run));
    if (text) text->text = prefix + wholeNumber(s);
    // Capped before the cast, so the value fits an int32_t. The label above keeps the uncapped
    // figure: 120000 is shown but 100000 is booked.
    score = int32_t(std::min(s, double(kMaxScore)));

    if (engine::GamesService* games = gamesService()) {
        engine::Ref<finalscore> self(this);
        games->reportScore(score, leaderBoard, [self](bool ok) {
            // The reply may arrive after the result screen is gone, so the reference is tested
            // before use.
            if (self) self->Check(ok);
            else engine::logLine(ok ? "score submission successful" : "score submission failed");
        });
    } else {
        Check(false);
    }

    engine::Store& st = engine::store();
    if (st.getInt(scoresave) < score) {
        st.setInt(scoresave, score);
        celebrate(world(), fireworkSounds());  // a new best score for this stadium
    }
    // Integer division drops the remainder: 1239 points give 123. The total below is read after
    // bookRound so that it includes this run.
    const int32_t exp = score / 10;
    bookRound(1, exp);
    if (text2) text2->text = "Exp: " + std::to_string(exp) + " Total: " + std::to_string(st.getInt(keys::kExp));

    JCAchievementMunger::CheckProgress();
    if (score > 9000) JCAchievementMunger::UnlockAchievement(GPGSIds::achievement_its_over_9000);
    if (score >= 4000) JCAchievementMunger::UnlockAchievement(GPGSIds::achievement_getting_better);
    st.save();
}

void finalscore::Check(bool result) {
    engine::logLine(result ? "score submission successful" : "score submission failed");
}

void finalscore::inspect(engine::Inspector& in) const { in.field("score", score); }

// ---- highscore ----

void highscore::update() {
    // The mode is read again on each update, so a switch shows without a reload; outside arcade
    // mode the score label keeps its last text.
    const bool arcade = engine::store().getInt(keys::kArcade) == 1;
    if (info && !matchLine.empty()) info->text = arcade ? arcadeLine : matchLine;
    if (arcade) {
        if (text) text->text = "Hi-Score: " + std::to_string(engine::store().getInt(scoresave));
        if (load) load->arenatoload = arcadescene;
    } else {
        if (load) load->arenatoload = regularscene;
    }
}

}  // namespace game
