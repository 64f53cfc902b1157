#pragma once
// The cube arena as the game loads it, headless: the store with the selected chip, physics,
// tweens, scripted input and the game's scenes and templates.
#include <memory>
#include <string>

#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/tween/tween.h"
#include "game/scenes/scene_table.h"
#include "game/state/keys.h"
#include "game/state/state_manager.h"
#include "tests/game/state/store_fixture.h"

namespace game::testing {

class ArenaWorld : public StoreWorld {
protected:
    ArenaWorld() {
        world.device().headless = true;
        world.device().screenWidth = 1280;
        world.device().screenHeight = 720;
        input = std::make_shared<engine::Input>();
        world.addModule(input);
        world.addModule(std::make_shared<engine::PhysicsWorld>());
        world.addModule(std::make_shared<engine::Tweens>());
        world.addModule(std::make_shared<engine::Audio>());  // mixing without a device
        registerTemplates(world);
        registerScenes(world);
    }

    void load(int chip, const std::string& scene = "arena8") {
        store.setInt(keys::kChipState, chip);
        // As in the game, the part loader is there before the arena: it keeps the selected part
        // of each kind (prebuilt top 1 unless a test chose others) and takes the rest away.
        for (const char* key : {keys::kAttackState, keys::kDiskState, keys::kBaseState})
            if (!store.hasKey(key)) store.setInt(key, 1);
        if (!world.find("ddload(Clone)")) world.instantiate("ddload");
        world.loadSceneNow(scene);
    }

    // A press and a release at the same point, one frame apart, as a finger taps.
    void tap(engine::Vector2 at) {
        input->scripted().pointerDown(at);
        input->scripted().pointerUp(at);
        world.frame(1.0 / 60);
        world.frame(1.0 / 60);
    }
    // A press, a move over several frames, a release: a swipe.
    void drag(engine::Vector2 from, engine::Vector2 to, int steps = 6) {
        input->scripted().pointerDown(from);
        for (int i = 1; i <= steps; ++i) input->scripted().pointerMove(from + (to - from) * (float(i) / float(steps)));
        input->scripted().pointerUp(to);
        for (int i = 0; i < steps + 2; ++i) world.frame(1.0 / 60);
    }
    // Where the object is on the screen.
    engine::Vector2 onScreen(const std::string& name) {
        engine::GameObject* o = world.find(name);
        engine::Camera* cam = engine::Camera::main();
        if (!o || !cam) return {};
        const engine::Vector3 p = cam->worldToScreenPoint(o->transform().position());
        return {p.x, p.y};
    }

    // Pulls the launcher with a quick flick once the countdown frees it, as a player does, and
    // waits for the opponents' launch.
    void launchPlayer() {
        world.advance(2.8);
        const engine::Vector2 from = onScreen("Launcher");
        input->scripted().pointerDown(from);
        for (int i = 1; i <= 7; ++i) input->scripted().pointerMove(from + engine::Vector2{640.0f * float(i) / 7, 0});
        input->scripted().pointerUp(from + engine::Vector2{640, 0});
        world.advance(3.0);
    }

    // Fills the bar and lets the counter arm the chip's attack.
    void fillBar() {
        StateManager::specialEnergy = 100;
        world.advance(0.1);
    }

    // Whether a sound source on the named object (or one of its children) is playing the clip.
    bool playing(const std::string& object, const std::string& clip) {
        engine::GameObject* o = world.find(object);
        if (!o) return false;
        for (auto* s : o->getComponentsInChildren<engine::AudioSource>())
            if (s->clip && s->clip->name() == clip && s->isPlaying()) return true;
        return false;
    }

    std::shared_ptr<engine::Input> input;
};

}  // namespace game::testing
