#pragma once
// Small helpers scenes are built from: objects that appear, stay across scene loads or go away at
// fixed moments, hints dismissed by a touch, blinking and animated pictures, slow motion, and
// fireworks. None of them reads or writes the settings store.
#include <string>
#include <vector>

#include "engine/audio/clip.h"
#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/render/texture.h"

namespace engine {
class ScreenText;
class ScreenTexture;
}  // namespace engine

namespace game {

// ---- removal and persistence ----
class destroynow : public engine::Behaviour {
public:
    void start() override;
};

// Lives 7 s, across a scene change if one happens meanwhile.
class setdelaydestroy : public engine::Behaviour {
public:
    void awake() override;
    engine::Routine later();
};

// Survives menu scenes; goes away when an arena (a scene with the computer top) is entered.
class dontdestroy : public engine::Behaviour {
public:
    std::string computerTop = "AITop";  // the arena's computer-top object
    void awake() override;
    void onSceneLoaded(const std::string& scene) override;
};

class dontdestroytest : public engine::Behaviour {
public:
    void awake() override;
};

class fireworkdestroy : public engine::Behaviour {
public:
    void update() override;

private:
    bool scheduled_ = false;
};

// ---- delayed activation ----
class enablechild : public engine::Behaviour {
public:
    void start() override;
    engine::Routine later();
};

class enablefirst : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> next;
    float wait_ = 0.2f;
    void awake() override;
    void nex();
    const engine::Invocables& invocables() const override;
};

class enablenext : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> next;
    float wait_ = 0.8f;
    void awake() override;
    void nex();
    const engine::Invocables& invocables() const override;
};

class enablestart : public engine::Behaviour {
public:
    void onSceneLoaded(const std::string& scene) override;
    engine::Routine later();
};

class hiddenhide;

class startenable : public engine::Behaviour {
public:
    engine::Ref<hiddenhide> hidden;
    void start() override;
    engine::Routine later();
};

// Dismisses a hint: one touch that begins on the hint's picture hides `hud` and removes itself.
class hiddenhide : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> hud;
    void update() override;
};

class alwaysenabled : public engine::Behaviour {
public:
    engine::Transform* topContainer = nullptr;
    std::vector<engine::Ref<engine::GameObject>> tops;
    void start() override;
    void enable();
    const engine::Invocables& invocables() const override;
};

// Switches on behaviours that merge their object's child meshes, 1 s after start.
class combine_enable_2 : public engine::Behaviour {
public:
    engine::Ref<engine::Behaviour> bey1, bey2;
    void start() override;
    engine::Routine later();
};

class combine_enable_4 : public engine::Behaviour {
public:
    engine::Ref<engine::Behaviour> bey1, bey2, bey3, bey4;
    void start() override;
    engine::Routine later();
};

// ---- screen helpers ----
// Moves a screen text for a few known narrow screen widths.
class remove : public engine::Behaviour {
public:
    engine::Ref<engine::ScreenText> gui;
    int x320 = 0, y320 = 0, x240 = 0, y240 = 0, x600 = 0, y600 = 0, x480 = 0, y480 = 0;
    void start() override;
};

class blinking : public engine::Behaviour {
public:
    engine::Color textureColor;
    void update() override;
};

class animate : public engine::Behaviour {
public:
    std::vector<engine::TexturePtr> frames;
    float framesPerSecond = 10;
    void update() override;
    int shownFrame = -1;
};

// ---- physics and time ----
class BadegSleep : public engine::Behaviour {
public:
    void start() override;
};

class timechange : public engine::Behaviour {
public:
    void start() override;
};

// ---- fireworks ----
// One burst on the first frame, then one every 2 s while active.
class fireworks : public engine::Behaviour {
public:
    std::string firework = "firework";  // template
    std::vector<engine::AudioClipPtr> sounds;
    engine::Transform* cam = nullptr;
    int state = 1;
    int bursts = 0;
    void start() override;
    void update() override;
    engine::Routine rearm();
    void inspect(engine::Inspector& in) const override;
};

inline constexpr const char* kFireworkTemplate = "firework";
// A burst of coloured sparks that removes itself 3 s after it appears.
engine::GameObject& buildFireworkTemplate(engine::World& world);
// A fireworks show over the current screen, for a medal or a new best score, with one of the
// sounds at each burst. Returns the show.
engine::GameObject& celebrate(engine::World& world, std::vector<engine::AudioClipPtr> sounds);

}  // namespace game
