#include "game/ui/options/options_behaviours.h"

#include <algorithm>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/post_effects.h"
#include "engine/store/store.h"
#include "engine/core/inspector.h"
#include "engine/ui/gui.h"
#include "engine/ui/interface.h"
#include "game/ui/menu/buttons3d.h"
#include "game/state/keys.h"
#include "game/state/save_manager.h"
#include "game/state/state_manager.h"
#include "game/ui/options/autocalibrateonoff.h"
#include "game/ui/options/links.h"

namespace game {

namespace gui = engine::gui;
using engine::Vector2;
using engine::Vector3;

void calibrateAccelerometer() {
    Vector3 a = engine::Input::acceleration();
    engine::store().setFloat(keys::kCalibrateY, -a.y);
    engine::store().setFloat(keys::kCalibrateX, a.x);
}

// ---- calibrate: the side buttons ----

const engine::Invocables& calibrate::invocables() const {
    return engine::invocablesOf<calibrate>({{"CheckRes", &calibrate::CheckRes}});
}

void calibrate::awake() { invokeRepeating("CheckRes", 0, 0.5f); }

void calibrate::handKeys(bool toSide) {
    sideKeys_ = toSide;
    if (tabKeys) tabKeys->keyboard = !toSide;
}

void calibrate::update() {
    if (!tabKeys || StateManager::optionsWindow) return;
    using engine::Input;
    using engine::Key;
    if (!sideKeys_ && Input::getKeyDown(Key::Up)) handKeys(true);
    else if (sideKeys_ && Input::getKeyDown(Key::Down) && lastFocused_ == "Google+") handKeys(false);
    // The pointer works both; a click on a tab gives the keys back to the tabs.
    else if (sideKeys_ && Input::getMouseButtonDown(0) && lastFocused_.empty()) handKeys(false);
}

void calibrate::inspect(engine::Inspector& in) const { in.field("sideKeys", sideHasKeys()); }

Vector2 calibrate::scaleFor(int screenWidth, int screenHeight) {
    return gui::layoutScale(screenWidth, screenHeight, gui::LayoutScaleRule{640, 380, 1024, 800, 1020});
}

void calibrate::CheckRes() { scale = scaleFor(world().device().screenWidth, world().device().screenHeight); }

void calibrate::click() {
    if (!clip) return;
    Vector3 at;
    if (engine::Camera* cam = engine::Camera::main()) at = cam->transform().position();
    engine::playClipAtPoint(clip, at);
}

void calibrate::onGui() {
    // An open options window lies over them.
    if (StateManager::optionsWindow) return;
    gui::StateScope keep;
    gui::setSkin(skin);
    const Vector2 screen = gui::screenSize();
    const float bw = 148 * scale.x, bh = 28 * scale.y;
    // Right of the tabs, but never past the screen's right edge on narrow screens.
    const float x = std::min(screen.x / 1.1f - 80 * scale.x, screen.x - bw - 8 * scale.x);
    const int h4 = int(screen.y) / 4;
    // Only while they have the keys do these buttons take part in the keys' choice.
    gui::setKeyboardFocusable(sideHasKeys());
    // Buttons that would lead nowhere are shown but cannot be pressed.
    gui::setEnabled(bool(tut));
    if (gui::button({x, float(h4) - 45 * scale.y, bw, bh}, "Help/Info")) {
        click();
        tut->setActive(true);
        StateManager::state = StateManager::State::HelpScreen;
        setEnabled(false);
        if (acof) acof->setEnabled(false);
    }
    gui::setEnabled(consentObj && world().hasTemplate(consentObj.name));
    if (gui::button({x, h4 + 5 * scale.y, bw, bh}, "Ad Preference")) {
        click();
        world().instantiate(consentObj);
    }
    gui::setEnabled(true);
    if (gui::button({x, h4 + 65 * scale.y, bw, bh}, "Web Page")) {
        click();
        links::open(links::kWebPage);
    }
    if (gui::button({x, h4 + 95 * scale.y, bw, bh}, "Google+")) {
        click();
        links::open(links::kSocialPage);
    }
    const engine::Interface* ui = world().module<engine::Interface>();
    lastFocused_ = ui && sideKeys_ ? ui->focusedControl() : std::string();
}

// ---- autocalibrate: match start ----

void autocalibrate::awake() {
    world().device().keepAwake = true;
    // A match runs as smoothly as the machine allows, unless the player capped the frame rate.
    engine::Store& s = engine::store();
    int cap = s.getInt(keys::kFPSLimit);
    world().time().targetFrameRate =
        s.getInt(keys::kFPSLimitOn) == 1 && cap >= 30 && cap <= 70 ? cap : kMatchFrameRate;
}

void autocalibrate::start() {
    engine::Store& s = engine::store();
    if (s.getInt(keys::kAutoCalibrate) == 1) startRoutine(calibrateSoon());
    const bool vignetting = s.getInt(keys::kVignetting) != 0, trails = s.getInt(keys::kTrails) != 0;
    if (!vignetting)
        if (engine::GameObject* v = find("Vignetting")) destroy(v);
    // Switched-off objects too: the part loader shows the chosen top's parts only later.
    for (engine::GameObject* o : world().allObjects()) {
        if (!vignetting)
            for (engine::Vignette* v : o->getComponents<engine::Vignette>()) v->setEnabled(false);
        if (!trails)
            for (engine::TrailRenderer* t : o->getComponents<engine::TrailRenderer>()) t->setEnabled(false);
    }
}

engine::Routine autocalibrate::calibrateSoon() {
    co_await engine::waitSeconds(kCalibrationDelay);
    calibrateAccelerometer();
}

// ---- lefthanded: the launcher guide ----

const engine::Invocables& lefthanded::invocables() const {
    return engine::invocablesOf<lefthanded>({{"find", &lefthanded::find}});
}

void lefthanded::start() {
    if (world().activeScene().find("MP") != std::string::npos) invoke("find", 0.1f);
    if (engine::store().getInt(keys::kLeftHanded) == 1) {
        engine::Vector3 e = transform().localEulerAngles();
        transform().setLocalEulerAngles({e.x, e.y + 180, e.z});
    }
    int cord = engine::store().getInt(keys::kRCord);
    engine::Ref<engine::GameObject>* cords[3] = {&rc1, &rc2, &rc3};
    if (cord == 0) {
        if (rc) rc->setActive(true);
    } else if (cord >= 1 && cord <= 3) {
        if (rc) rc->setActive(false);
        if (*cords[cord - 1]) (*cords[cord - 1])->setActive(true);
    }
    destroy(&gameObject(), kLifetime);
}

void lefthanded::find() {
    if (engine::GameObject* top = Behaviour::find("PlayerPrefab(Clone)"))
        transform().setPosition(top->transform().position() + Vector3(0, 0.5f, 0));
}

// ---- scene quality switches ----

void ShaderChange::start() {
    // The lit family is the glossy reflective look at high quality and the plain vertex-lit one at
    // low quality; the renderer picks between them every frame, so the switch follows the option
    // live instead of only at the next scene.
    if (auto* r = getComponent<engine::MeshRenderer>())
        if (r->sharedMaterial) r->sharedMaterial->shading = engine::Shading::Lit;
}

void MipmapBias::awake() {
    for (const engine::TexturePtr& t : textures) {
        if (!t) continue;
        t->mipMapBias = bias;
        ++t->version;  // uploaded again with the bias
    }
}

void shadows::start() {
    if (engine::store().getInt(keys::kShadows) == 0) destroy(&gameObject());
}

// ---- OptionsUIController ----

void OptionsUIController::start() { SaveManager::Load(); }

void OptionsUIController::PrivacyDropdown(int itemID) {
    if (itemID == 0) links::open(links::kPrivacyPage);
    if (itemID == 1 && consentObj && world().hasTemplate(consentObj.name)) world().instantiate(consentObj);
}

void OptionsUIController::LinkDropdown(int itemID) {
    if (itemID == 0) links::open(links::kWebPage);
    if (itemID == 1) links::open(links::kStorePage);
    if (itemID == 2) links::open(links::kSupportMail);
}

void OptionsUIController::CalibrateAccelerometer() {
    Vector3 a = engine::Input::acceleration();
    SaveManager::Set(keys::kCalibrateY, -a.y);
    SaveManager::Set(keys::kCalibrateX, a.x);
}

void OptionsUIController::LoadScene(const std::string& sceneName) {
    if (world().hasScene(sceneName)) world().loadScene(sceneName);
}

}  // namespace game
