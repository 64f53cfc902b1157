#include "game/services/google_play.h"
#include "game/modes/selection/stadium_select.h"

#include <stdexcept>

#include "engine/audio/audio_source.h"
#include "engine/core/inspector.h"
#include "engine/store/store.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/services/games_service.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/toast.h"
#include "game/modes/achievements.h"
#include "game/state/keys.h"

namespace game {

using engine::GameObject;

namespace {

constexpr const char* kLoadingScenes[8] = {"arena1load", "arena2load", "arena3load",      "arena4load",
                                           "arena5load", "sea stadiumload", "arena7load", "arena8load"};

// The colours of a button that stays lit (a chosen stadium, arcade play on) or goes plain.
void light(GameObject* o, engine::Color c, bool lit) {
    if (!o) return;
    auto* r = o->getComponent<engine::MeshRenderer>();
    if (!r) return;
    r->material().color = c;
    r->material().setColor("_SpecColor", lit ? c : engine::Color::white());
}

// The name of the collider under the pointer, cast from the camera; empty when none.
std::string underPointer(engine::Camera* cam, float length) {
    if (!cam) return {};
    engine::Vector3 p = engine::Input::mousePosition();
    engine::RaycastHit hit;
    if (!engine::Physics::raycast(cam->screenPointToRay(engine::Vector2{p.x, p.y}), hit, length) || !hit.collider)
        return {};
    return hit.collider->gameObject().name;
}

}  // namespace

const char* stadiumLoadingScene(int n) {
    if (n < 1 || n > 8) throw std::out_of_range("stadium " + std::to_string(n) + " outside 1..8");
    return kLoadingScenes[n - 1];
}

// ---- StadiumSelect3D ----

std::array<GameObject*, 8> StadiumSelect3D::infos() const {
    return {st1.get(), st2.get(), st3.get(), st4.get(), st5.get(), st6.get(), st7.get(), st8.get()};
}

std::array<GameObject*, 8> StadiumSelect3D::cards() const {
    return {arena1.get(), arena2.get(), arena3.get(), arena4.get(),
            arena5.get(), arena6.get(), arena7.get(), arena8.get()};
}

void StadiumSelect3D::start() {
    world().time().timeScale = 1;
    world().time().fixedDeltaTime = 0.033f;

    buttons_.camera = mainCamera.get();
    buttons_.clickSound = false;  // this screen plays its own sound, on the taps it accepts
    // The cards first, then the buttons in the order a player reads them, so Tab walks the
    // stadiums and then on to Play.
    for (GameObject* card : cards())
        if (card) buttons_.add(*card, pressed, unpressed);
    for (GameObject* b : {play.get(), arcade.get(), multiplayer.get(), leaderBoards.get(), back.get()})
        if (b) buttons_.add(*b, pressed, unpressed);

    for (GameObject* info : infos())
        if (info) info->setActive(false);
    arenatoload.clear();
    arc = engine::store().getInt(keys::kArcade) == 1 ? 1 : 0;
    if (highscore) highscore->setActive(arc == 1);
    showChoice();
}

void StadiumSelect3D::sound() const {
    if (clip && mainCamera) engine::playClipAtPoint(clip, mainCamera->gameObject().transform().position());
}

void StadiumSelect3D::showChoice() {
    auto all = cards();
    for (int i = 0; i < 8; ++i) light(all[size_t(i)], i + 1 == chosen_ ? pressed : unpressed, i + 1 == chosen_);
    light(arcade.get(), arc == 1 ? pressed : unpressed, arc == 1);
}

void StadiumSelect3D::choose(int n) {
    sound();
    chosen_ = n;
    arenatoload = stadiumLoadingScene(n);
    auto all = infos();
    for (int i = 0; i < 8; ++i)
        if (all[size_t(i)]) all[size_t(i)]->setActive(i + 1 == n);
}

void StadiumSelect3D::toggleArcade() {
    sound();
    // The flag changes 0.2 s later: a second tap before then runs the same routine again.
    if (arc == 1) {
        engine::ui::toast(world(), "Arcade mode disabled", 1);
        engine::store().setInt(keys::kArcade, 0);
        if (highscore) highscore->setActive(false);
        invoke("arcoff", 0.2f);
    } else {
        engine::ui::toast(world(), "Arcade mode enabled", 1);
        engine::store().setInt(keys::kArcade, 1);
        if (highscore) highscore->setActive(true);
        invoke("arcon", 0.2f);
    }
}

void StadiumSelect3D::arcoff() { arc = 0; }
void StadiumSelect3D::arcon() { arc = 1; }

const engine::Invocables& StadiumSelect3D::invocables() const {
    return engine::invocablesOf<StadiumSelect3D>({{"arcoff", &StadiumSelect3D::arcoff}, {"arcon", &StadiumSelect3D::arcon}});
}

void StadiumSelect3D::openLeaderboards() {
    // Every board; the games service signs in first when nobody is.
    services::openLeaderboards(world());
}

void StadiumSelect3D::update() {
    // The heading answers a tap only while the device lies face down: the way to the
    // multiplayer screen for a phone put flat on a table between two players.
    if (engine::Input::getMouseButtonDown(0) &&
        engine::Input::deviceOrientation() == engine::DeviceOrientation::FaceDown &&
        underPointer(mainCamera.get(), buttons_.rayLength) == "Select Stadium") {
        world().loadScene("loader");
        return;
    }

    const menu::ButtonEvent e = buttons_.poll();
    const std::string& name = e.pressed;
    if (name.size() == 6 && name.rfind("Arena", 0) == 0 && name[5] >= '1' && name[5] <= '8') {
        choose(name[5] - '0');
    } else if (name == "Back") {
        sound();
        buttons_.showPressed("Back");
        world().loadScene("mainmenu2");
    } else if (name == "Play") {
        sound();
        if (arenatoload.empty())
            engine::ui::toast(world(), "Select a Stadium first", 1);
        else
            world().loadScene(arenatoload);
    } else if (name == "Arcade") {
        toggleArcade();
    } else if (name == "Multiplayer") {
        sound();
        buttons_.showPressed("Multiplayer");
        world().loadScene("loader");
    } else if (name == "LeaderBoards") {
        sound();
        buttons_.showPressed("LeaderBoards");
        openLeaderboards();
    }
    if (e.back) world().loadScene("mainmenu2");
    // The chosen card and the arcade toggle stay lit through every press and release.
    if (!e.pressed.empty() || !e.released.empty() || e.back) showChoice();
    if (e.pressed == "Back" || e.pressed == "Multiplayer" || e.pressed == "LeaderBoards") buttons_.showPressed(e.pressed);
}

void StadiumSelect3D::inspect(engine::Inspector& in) const {
    in.field("arc", arc);
    in.field("chosen", chosen_);
    in.field("arenatoload", arenatoload);
    in.field("focused", buttons_.focused());
}

// ---- stadiumselect ----

void stadiumselect::start() {
    buttons_.camera = mainCamera.get();
    buttons_.clickSound = false;
    for (GameObject* b : {play.get(), next.get(), back.get()})
        if (b) buttons_.add(*b, pressed, unpressed);
}

void stadiumselect::update() {
    const menu::ButtonEvent e = buttons_.poll();
    std::string target;
    if (e.pressed == "Back" || e.back) target = "mainmenu2";
    else if (e.pressed == "Play") target = playload;
    else if (e.pressed == "Next") target = nextcareer;
    if (target.empty()) return;
    if (clip && mainCamera) engine::playClipAtPoint(clip, mainCamera->gameObject().transform().position());
    if (!e.pressed.empty()) buttons_.showPressed(e.pressed);
    world().loadScene(target);
}

// ---- loadarena ----

void loadarena::start() {
    buttons_.camera = mainCamera.get();
    buttons_.clickSound = false;
    if (no) buttons_.add(*no, pressed, unpressed);
}

void loadarena::update() {
    const menu::ButtonEvent e = buttons_.poll();
    if (e.pressed == "No") {
        if (clip && mainCamera) engine::playClipAtPoint(clip, mainCamera->gameObject().transform().position());
        buttons_.showPressed("No");
        world().loadScene(arenatoload);
    } else if (e.back && !backscene.empty()) {
        world().loadScene(backscene);
    }
}

}  // namespace game
