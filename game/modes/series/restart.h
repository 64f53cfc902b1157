#pragma once
// The round restarters on the arena's "Main Camera": they mark a match as being played, pause it
// (the menu or escape/back key slows time almost to a stop and opens the pause window) and
// replay the round by reloading the arena for the series controller.
//
//   restart     series from the stadium selection; its pause also offers "Restart"
//   restartc    local tournament duels; no restart button
//   restartcr   regional tournament duels; no restart button
//
// Every way out of a pause puts the normal pace back (kRunScale, kRunStep).
#include <cstdint>

#include "engine/audio/clip.h"
#include "engine/core/behaviour.h"

namespace game {

struct back;
struct restartbutton;
struct threeroundsystem;
struct threeroundsystemc;
struct threeroundsystemcr;

namespace pace {
inline constexpr float kRunScale = 1.0f, kRunStep = 0.033f;
inline constexpr float kPauseScale = 0.01f, kPauseStep = 0.00132f;
// Tournament duels pause a little less deeply.
inline constexpr float kDuelPauseScale = 0.02f, kDuelPauseStep = 0.00165f;

// Time scale and physics step of the current world.
void set(float scale, float step);
inline void run() { set(kRunScale, kRunStep); }
}  // namespace pace

// Plays a button's clip once at the main camera.
void click(const engine::AudioClipPtr& clip);

// What the three restarters share.
struct roundrestarter : engine::Behaviour {
    engine::AudioClipPtr clip;  // button sound
    engine::Ref<game::back> back;  // the pause window

    static constexpr float kFindDelay = 0.2f;
    static constexpr float kRestartDelay = 3.0f;

    void update() override;
    void onEnable() override;
    void inspect(engine::Inspector& in) const override;

    // The `restart` routine: waits, then reloads the arena that is loaded now. It holds nothing of
    // the arena, so it can run on the series controller while the arena goes; and it reloads only
    // if that arena is still the scene (the player may have left it meanwhile).
    engine::Routine restart_();
    // The pause, as the menu or escape/back key (or the on-screen pause button) asks for it.
    virtual void pause() = 0;
    // True while this restarter's pause window is open.
    bool paused() const;

protected:
    // Just before the reload: the tournament restarter refreshes its controller.
    virtual void beforeReload() {}
    uint64_t enabledFrame_ = 0;
};

struct restart : roundrestarter {
    bool show = true;  // look up the series controller at start
    engine::Ref<game::restartbutton> restartbutton;
    engine::Ref<threeroundsystem> system;

    void start() override;
    void pause() override;
    engine::Routine find();
};

// Tournament restarters: they find their controller at creation and stay enabled while paused.
template <class Series>
struct duelrestarter : roundrestarter {
    engine::Ref<game::restartbutton> restartbutton;  // none in tournament arenas
    engine::Ref<Series> system;

    void awake() override;
    void pause() override;
    engine::Routine find();

protected:
    virtual const char* seriesName() const = 0;
    void lookUp();
};

extern template struct duelrestarter<threeroundsystemc>;
extern template struct duelrestarter<threeroundsystemcr>;

struct restartc : duelrestarter<threeroundsystemc> {
protected:
    const char* seriesName() const override { return "3roundc(Clone)"; }
    void beforeReload() override { lookUp(); }
};

struct restartcr : duelrestarter<threeroundsystemcr> {
protected:
    const char* seriesName() const override { return "3roundcr(Clone)"; }
};

}  // namespace game
