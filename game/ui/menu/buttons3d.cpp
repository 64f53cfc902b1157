#include "game/ui/menu/buttons3d.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/screen.h"
#include "game/content/audio/sounds.h"
#include "game/services/modal.h"
#include "game/state/state_manager.h"

namespace game::menu {

using engine::Color;
using engine::Input;
using engine::Key;
using engine::Vector2;
using engine::Vector3;

namespace {

// The focus: a warm glow, a gold label and a little growth. The glow stays faint (a strong one
// turned the slab pale under its white label); the label's colour is what the eye finds.
const Color kFocusGlow(0.1f, 0.07f, 0.0f, 1);
const Color kFocusLabel(1.0f, 0.84f, 0.3f, 1);
// On a light slab (a white card, a lit gold one) gold letters vanish: a dark amber instead.
const Color kFocusLabelOnLight(0.5f, 0.22f, 0.0f, 1);
constexpr float kFocusGrow = 1.1f;
// A dim highlight: a white one lit a pale patch behind the label wherever the light caught it.
const Color kSpecular(0.3f, 0.3f, 0.32f, 1);

void paint(engine::GameObject& o, Color color, Color spec) {
    for (auto* r : o.getComponentsInChildren<engine::MeshRenderer>(true)) {
        engine::Material& m = r->material();
        m.color = color;
        m.setColor("_SpecColor", spec);
    }
}

void glow(engine::GameObject& o, Color emission) {
    for (auto* r : o.getComponentsInChildren<engine::MeshRenderer>(true)) r->material().setColor("_EmissionColor", emission);
}

std::vector<Color> labelColors(engine::GameObject& o) {
    std::vector<Color> out;
    for (auto* t : o.getComponentsInChildren<engine::TextMesh>(true)) out.push_back(t->color);
    return out;
}

Color focusLabelOn(Color slab) {
    const float luminance = 0.3f * slab.r + 0.59f * slab.g + 0.11f * slab.b;
    return luminance > 0.6f ? kFocusLabelOnLight : kFocusLabel;
}

// Focus-coloured labels on the focused button, their own colours on the others.
void tintLabels(engine::GameObject& o, const std::vector<Color>& own, bool focused, Color slab) {
    size_t i = 0;
    for (auto* t : o.getComponentsInChildren<engine::TextMesh>(true)) {
        if (focused) t->color = focusLabelOn(slab);
        else if (i < own.size()) t->color = own[i];
        ++i;
    }
}

Vector2 pointer() {
    Vector3 p = Input::mousePosition();
    if (!Input::getMouseButton(0) && !Input::getMouseButtonDown(0) && !Input::getMouseButtonUp(0) &&
        Input::touchCount() > 0)
        return Input::getTouch(0).position;
    return {p.x, p.y};
}

}  // namespace

bool Buttons3D::releaseWithin(Vector2 press, Vector2 release, float tolerance) {
    // A coordinate of 0 has no room on either side; only the same point counts there.
    auto within = [tolerance](float a, float b) {
        if (a == 0) return b == 0;
        return std::fabs(b - a) < std::fabs(a) * tolerance;
    };
    return within(press.x, release.x) && within(press.y, release.y);
}

void Buttons3D::add(engine::GameObject& button, Color pressed, Color unpressed) {
    remove(button.name);
    buttons_.push_back({engine::Ref<engine::GameObject>(button), button.name, pressed, unpressed,
                        unpressed, button.transform().localScale(), labelColors(button)});
    paint(button, unpressed, kSpecular);
    if (focus_ < 0) focus_ = 0;
}

void Buttons3D::remove(const std::string& name) {
    auto it = std::find_if(buttons_.begin(), buttons_.end(), [&](const Button& b) { return b.name == name; });
    if (it == buttons_.end()) return;
    if (shownFocus_ >= 0 && size_t(shownFocus_) < buttons_.size() && buttons_[size_t(shownFocus_)].object) {
        Button& shown = buttons_[size_t(shownFocus_)];
        glow(*shown.object, Color::black());
        tintLabels(*shown.object, shown.labelColors, false, shown.painted);
        shown.object->transform().setLocalScale(shown.baseScale);
    }
    shownFocus_ = -1;
    buttons_.erase(it);
    if (focus_ >= int(buttons_.size())) focus_ = buttons_.empty() ? -1 : 0;
}

void Buttons3D::clear() {
    while (!buttons_.empty()) remove(buttons_.back().name);
    focus_ = -1;
}

Buttons3D::Button* Buttons3D::find(const std::string& name) {
    for (Button& b : buttons_)
        if (b.name == name) return &b;
    return nullptr;
}

std::string Buttons3D::pick(Vector2 screen) const {
    engine::Camera* cam = camera ? camera : engine::Camera::main();
    if (!cam) return {};
    engine::RaycastHit hit;
    if (!engine::Physics::raycast(cam->screenPointToRay(screen), hit, rayLength)) return {};
    if (!hit.collider) return {};
    const std::string& name = hit.collider->gameObject().name;
    for (const Button& b : buttons_)
        if (b.name == name && b.object && b.object->activeInHierarchy()) return name;
    return {};
}

void Buttons3D::click() const {
    if (!clickSound) return;
    engine::Camera* main = engine::Camera::main();
    Vector3 at = main ? main->transform().position() : Vector3{};
    engine::playClipAtPoint(content::Sounds::get("click"), at);
}

void Buttons3D::repaint(Button& b, Color color, Color spec) {
    if (!b.object) return;
    paint(*b.object, color, spec);
    b.painted = color;
    if (shownFocus_ >= 0 && size_t(shownFocus_) < buttons_.size() && &buttons_[size_t(shownFocus_)] == &b)
        tintLabels(*b.object, b.labelColors, true, b.painted);
}

void Buttons3D::showPressed(const std::string& name) {
    if (Button* b = find(name)) repaint(*b, b->pressed, b->pressed);
}

void Buttons3D::showUnpressed() {
    for (Button& b : buttons_) repaint(b, b.unpressed, kSpecular);
}

std::string Buttons3D::focused() const {
    if (focus_ < 0 || size_t(focus_) >= buttons_.size()) return {};
    return buttons_[size_t(focus_)].name;
}

void Buttons3D::focus(const std::string& name) {
    for (size_t i = 0; i < buttons_.size(); ++i)
        if (buttons_[i].name == name) focus_ = int(i);
    showFocus();
}

void Buttons3D::moveFocus(Vector2 direction) {
    engine::Camera* cam = camera ? camera : engine::Camera::main();
    if (!cam || buttons_.empty()) return;
    if (focus_ < 0) {
        focus_ = 0;
        return;
    }
    auto screenOf = [cam](const Button& b) {
        Vector3 p = cam->worldToScreenPoint(b.object->transform().position());
        return Vector2{p.x, p.y};
    };
    if (!buttons_[size_t(focus_)].object) return;
    const Vector2 from = screenOf(buttons_[size_t(focus_)]);
    // The nearest button in the direction, favouring those straight ahead over those off to a side.
    int best = -1;
    float bestScore = std::numeric_limits<float>::max();
    for (size_t i = 0; i < buttons_.size(); ++i) {
        const Button& b = buttons_[i];
        if (int(i) == focus_ || !b.object || !b.object->activeInHierarchy()) continue;
        Vector2 d{screenOf(b).x - from.x, screenOf(b).y - from.y};
        float ahead = d.x * direction.x + d.y * direction.y;
        if (ahead <= 1.0f) continue;
        float side = std::fabs(d.x * direction.y - d.y * direction.x);
        float score = ahead + 2.0f * side;
        if (score < bestScore) {
            bestScore = score;
            best = int(i);
        }
    }
    if (best >= 0) focus_ = best;
}

void Buttons3D::showFocus() {
    if (!keyboard) return;
    if (shownFocus_ == focus_ && shownFocus_ >= 0 && size_t(shownFocus_) < buttons_.size()) return;
    if (shownFocus_ >= 0 && size_t(shownFocus_) < buttons_.size() && buttons_[size_t(shownFocus_)].object) {
        Button& old = buttons_[size_t(shownFocus_)];
        glow(*old.object, Color::black());
        tintLabels(*old.object, old.labelColors, false, old.painted);
        old.object->transform().setLocalScale(old.baseScale);
    }
    shownFocus_ = -1;
    if (focus_ < 0 || size_t(focus_) >= buttons_.size() || !buttons_[size_t(focus_)].object) return;
    Button& now = buttons_[size_t(focus_)];
    glow(*now.object, kFocusGlow);
    tintLabels(*now.object, now.labelColors, true, now.painted);
    now.object->transform().setLocalScale(now.baseScale * kFocusGrow);
    shownFocus_ = focus_;
}

ButtonEvent Buttons3D::poll() {
    ButtonEvent e;
    // A service screen over the menu (a rewarded video, the achievements...) takes the input.
    if (services::modalOpen()) {
        lastPointer_ = pointer();
        // The press that opened it (the free-Exp offer's) is released on the screen, not here:
        // without this the button kept its pressed colour after the screen had gone.
        if (pointerDown_) {
            pointerDown_ = false;
            down_.clear();
            showUnpressed();
        }
        return e;
    }
    // Buttons whose objects are gone leave the list, so the focus never rests on nothing.
    for (size_t i = buttons_.size(); i-- > 0;)
        if (!buttons_[i].object) remove(buttons_[i].name);

    const Vector2 at = pointer();
    if (Input::getMouseButtonDown(0)) {
        pointerDown_ = true;
        downAt_ = at;
        down_ = pick(at);
        if (!down_.empty()) {
            e.pressed = down_;
            showPressed(down_);
            click();
            focus(down_);
        }
    } else if (pointerDown_ && Input::getMouseButtonUp(0)) {
        pointerDown_ = false;
        e.released = down_;
        e.releasedOver = pick(at);
        e.withinTolerance = releaseWithin(downAt_, at);
        down_.clear();
        showUnpressed();
    } else if (!pointerDown_ && (at.x != lastPointer_.x || at.y != lastPointer_.y)) {
        // Hovering moves the focus, so mouse and keyboard never disagree about it.
        if (std::string over = pick(at); !over.empty()) focus(over);
    }
    lastPointer_ = at;

    // An options window over the screen has the keys (its own navigation): the buttons behind it
    // keep their focus where it was.
    if (keyboard && !StateManager::optionsWindow) {
        if (Input::getKeyDown(Key::Up)) moveFocus({0, 1});
        if (Input::getKeyDown(Key::Down)) moveFocus({0, -1});
        if (Input::getKeyDown(Key::Left)) moveFocus({-1, 0});
        if (Input::getKeyDown(Key::Right)) moveFocus({1, 0});
        if (Input::getKeyDown(Key::Tab) && !buttons_.empty()) {
            // The next button on screen: hidden ones (a closed panel's) are passed over.
            for (size_t step = 0; step < buttons_.size(); ++step) {
                focus_ = (focus_ + 1) % int(buttons_.size());
                const Button& b = buttons_[size_t(focus_)];
                if (b.object && b.object->activeInHierarchy()) break;
            }
        }
        if (Input::getKeyDown(Key::Enter) && e.pressed.empty()) {
            if (std::string name = focused(); !name.empty() && find(name)->object->activeInHierarchy()) {
                e.pressed = e.released = e.releasedOver = name;
                e.withinTolerance = true;
                e.fromKeyboard = true;
                click();
            }
        }
        showFocus();
    }
    e.back = Input::getKeyDown(Key::Escape);
    return e;
}

}  // namespace game::menu
