/*
 * Runs the 3D market screen from one button event per frame, which the tab, offer and dialog
 * behaviours each read for the names they handle. A tab press shows one shelf and sets its scroll
 * limit; a click on an unowned offer either raises the short-balance notice or fills the dialog,
 * whose "Yes" hands part and price to market::purchase. Ownership, balance and the cord in use
 * live in the engine store, and the offer marks are redrawn from there. The dialog is armed by
 * currentpart, which either answer clears. The remaining behaviours drag and clamp the shelves,
 * sell event access and serve the touch screens.
 */
#include "game/market/market.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/inspector.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/spring_joint.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/screen.h"
#include "engine/store/store.h"
#include "engine/ui/toast.h"
#include "game/market/purchase.h"
#include "game/modes/experience.h"
#include "game/parts/special_attack.h"
#include "game/state/keys.h"

namespace game {

using engine::Input;
using engine::Vector3;

namespace {

// Null is skipped, so optional references may stay unset and whole lists can be switched in one
// loop.
void setActive(engine::GameObject* o, bool on) {
    if (o) o->setActive(on);
}

// A missing object counts as hidden, and so does one whose parent is switched off.
bool active(const engine::GameObject* o) { return o && o->activeInHierarchy(); }

// A label on a 3D object (a price tag) or on the screen.
void setText(engine::GameObject& o, const std::string& text) {
    if (auto* tm = o.getComponent<engine::TextMesh>()) {
        tm->text = text;
        return;
    }
    setLabelText(o, text);
}

engine::Vector2 pointerPosition() {
    Vector3 p = Input::mousePosition();
    return {p.x, p.y};
}

}  // namespace

// ---------------------------------------------------------------- shared input

const menu::ButtonEvent& MarketInput::event() {
    // frame_ starts at -1, so the first call polls even in frame 0. The returned reference points
    // at event_, which the next frame's poll overwrites, so it must not be kept across frames.
    const long frame = long(engine::gameTime().frameCount);
    if (frame != frame_) {
        frame_ = frame;
        event_ = buttons.poll();
    }
    return event_;
}

// ---------------------------------------------------------------- scroll limits

namespace market {

void movelimiter2::lateUpdate() {
    Vector3 p = transform().localPosition();
    // The inner min keeps the lower bound from passing the upper one, which std::clamp does not
    // allow. With mxpos -10.8 an x of -12 becomes -10.8; with mxpos 2 both bounds are 0.01 and the
    // shelf is pinned there.
    float x = std::clamp(p.x, std::min(mxpos, 0.01f), 0.01f);
    if (x == p.x) return;
    transform().setLocalPosition({x, p.y, p.z});
    // Without this the body would keep its sideways speed and push past the limit again at the
    // next physics step.
    if (auto* rb = gameObject().getComponent<engine::Rigidbody>()) {
        Vector3 v = rb->velocity();
        rb->setVelocity({0, v.y, v.z});
    }
}

void movelimiter2::inspect(engine::Inspector& in) const {
    in.field("mxpos", mxpos);
    in.field("x", transform().localPosition().x);
}

}  // namespace market

void movelimiter::lateUpdate() {
    Vector3 p = transform().localPosition();
    float x = std::clamp(p.x, -10.8f, 0.01f);
    if (x != p.x) transform().setLocalPosition({x, p.y, p.z});
}

void movelimit::limit() {
    // The new limit takes effect at the limiter's next lateUpdate, which also pulls back a shelf
    // that already lies beyond it.
    if (movelimiter) movelimiter->mxpos = pos;
}

// ---------------------------------------------------------------- tabs and back

void marketButtons3D::awake() {
    // The flag is consumed here, so a later visit from the main menu goes back there.
    levelToBack = MarketEntry::fromWorkshop ? "workshop" : "mainmenu2";
    MarketEntry::fromWorkshop = false;
}

void marketButtons3D::start() {
    // A reference set beforehand wins; the search through the world is only the fallback.
    if (!partMarket) {
        for (engine::GameObject* o : world().allObjects())
            if (auto* pm = o->getComponent<PartMarket>()) partMarket = pm;
    }
    // A balance an earlier version or a bad write left unusable is mended once, on arrival.
    engine::Store& s = engine::store();
    bool repaired = false;
    market::readExp(s, &repaired);
    // readExp has put 0 into the store but does not save it, so the save has to happen here.
    if (repaired) s.save();
}

// An unknown name returns before anything changes, so update can pass on presses it has not
// recognised, such as an offer's name.
void marketButtons3D::openTab(const std::string& button) {
    struct Tab {
        const char* name;
        engine::GameObject* shelf;
        movelimit* limit;
        // Whether opening this shelf also shows buyHud; false leaves the HUD as it is and does not
        // hide it.
        bool hud;
    };
    const Tab tabs[] = {
        {"AttackRing", attackp.get(), movelimitat.get(), true}, {"Base", basep.get(), movelimitba.get(), true},
        {"Chip", chipp.get(), movelimitch.get(), false},        {"WeightDisk", weightp.get(), movelimitwe.get(), true},
        {"Cord", cordp.get(), movelimitco.get(), false},         {"Prebuilt", prebuiltp.get(), movelimitpr.get(), false},
    };
    const Tab* open = nullptr;
    for (const Tab& t : tabs)
        if (button == t.name) open = &t;
    if (!open) return;
    // PartMarket ignores offer clicks until this is set; closing the shelf does not reset it.
    if (partMarket) partMarket->allowed = true;
    // Showing one shelf hides the other five in the same pass, so two are not left on together.
    for (const Tab& t : tabs) setActive(t.shelf, &t == open);
    setActive(bg.get(), true);
    if (open->limit) open->limit->limit();
    if (open->hud) setActive(buyHud.get(), true);
    // This must be the tab button's own name, because closeShelf later uses it to put the focus
    // back on that tab.
    openShelf = open->name;
    // The keyboard lands on the shelf's first offer, ready to walk along it.
    if (input && open->shelf) {
        for (engine::Transform* c : open->shelf->transform().children())
            if (c->gameObject().getComponent<MarketParts>()) {
                input->buttons.focus(c->gameObject().name);
                break;
            }
    }
}

bool marketButtons3D::isTab(const std::string& button) {
    for (const char* tab : {"AttackRing", "Base", "Chip", "WeightDisk", "Cord", "Prebuilt"})
        if (button == tab) return true;
    return false;
}

void marketButtons3D::update() {
    if (!input) return;
    const menu::ButtonEvent& e = input->event();
    // The destructor runs on every way out below, early returns included, so lastFocus_ always
    // records the focus this update leaves behind. Next frame it still names the tab the user was
    // on, even if the poll has already moved the focus in answer to the Down key.
    struct KeepFocus {
        marketButtons3D& self;
        ~KeepFocus() { self.lastFocus_ = self.input ? self.input->buttons.focused() : std::string(); }
    } keep{*this};
    // home is derived from bg each frame, so whoever closes the shelf need not restore the front
    // screen.
    if (home) home->setActive(!active(bg.get()));
    // If bg was hidden by other means, the stale name is dropped here; otherwise Escape would
    // close a shelf that is no longer shown instead of leaving the screen.
    if (openShelf.size() && !active(bg.get())) openShelf.clear();

    // Down from a tab goes into its shelf: the nearest button below a tab is otherwise "Back"
    // (no shelf open) or an offer of another tab's shelf.
    if (Input::getKeyDown(engine::Key::Down) && isTab(lastFocus_) && lastFocus_ != openShelf && e.pressed.empty() &&
        !e.back && !(partMarket && (partMarket->dialogOpen() || active(partMarket->NEE.get())))) {
        // When the tab's own shelf is already open the condition fails, and Down keeps the
        // ordinary focus move into it.
        openTab(lastFocus_);
        return;
    }

    if (e.back) {
        // Escape steps back one layer: the dialog, the notice, the shelf, then the screen.
        if (partMarket && partMarket->dialogOpen()) {
            // Going through decline, and not just hiding the dialog, also clears the pending part
            // and unfreezes the shelf.
            if (no) no->decline();
        } else if (partMarket && active(partMarket->NEE.get())) {
            partMarket->NEE->setActive(false);
        } else if (!openShelf.empty()) {
            if (cross) cross->closeShelf();
        } else {
            world().loadScene(levelToBack);
            setActive(buyHud.get(), false);
        }
        return;
    }
    if (e.pressed.empty()) return;
    // While the dialog or the notice is up, tabs, "Back" and the info button are dead. "Yes", "No"
    // and "OK" still work because their own behaviours read the same event.
    if (partMarket && (partMarket->dialogOpen() || active(partMarket->NEE.get()))) return;
    if (e.pressed == "InfoToggle") {
        if (engine::GameObject* o = world().find("InfoToggle"))
            if (auto* info = o->getComponent<SpecialAttackInfo>()) info->ShowInfo();
        return;
    }
    if (e.pressed == "Back") {
        world().loadScene(levelToBack);
        setActive(buyHud.get(), false);
        return;
    }
    openTab(e.pressed);
}

void marketButtons3D::inspect(engine::Inspector& in) const {
    in.field("levelToBack", levelToBack);
    in.field("openShelf", openShelf);
    if (input) in.field("focus", input->buttons.focused());
}

// ---------------------------------------------------------------- offers

bool PartMarket::dialogOpen() const { return active(buypart_.get()); }

void PartMarket::update() {
    if (!input) return;
    // Offers act on release, unlike the tabs, which act on press, because a press on a shelf may
    // be the start of a drag.
    const menu::ButtonEvent& e = input->event();
    // A release after dragging the shelf is no click; neither is one that ends off the offer.
    if (e.released.empty() || !e.withinTolerance || e.releasedOver != e.released) return;
    // The dialog still counts as open during the short delay after an answer, so no new offer can
    // be picked until it is hidden.
    if (!allowed || dialogOpen() || active(NEE.get())) return;
    if (e.released == "parts" || e.released == "buttonblocker") return;
    click(e.released);
}

void PartMarket::click(const std::string& name) {
    // The button's name is also its object's name, which is how a release leads to the MarketParts
    // holding the price and store key.
    engine::GameObject* hit = world().find(name);
    if (!hit) return;
    MarketParts* offer = hit->getComponent<MarketParts>();
    if (!offer) return;
    engine::Store& s = engine::store();
    // The balance is read from the store on each click, so a purchase made a moment ago is already
    // counted.
    exp = market::readExp(s);
    if (s.getInt(offer->partID) == 0) {
        if (cost) cost->exp = offer->partPrice;
        if (exp < offer->partPrice) {
            setActive(NEE.get(), true);
            if (cost2) cost2->exp = offer->partPrice;
            // The focus moves to the notice's button so that the keyboard can dismiss it; the
            // dialog branch does the same with "Yes".
            if (input) input->buttons.focus("OK");
        } else {
            // freeze makes the shelf kinematic, and PartScroller neither drags nor scrolls a
            // kinematic body. Both dialog answers must set it back, or the shelf would stay stuck.
            if (buy) buy->freeze();
            if (question) setText(*question, "Buy " + (offer->displayName.empty() ? offer->partID : offer->displayName) + " for");
            if (dialog) {
                // The price copied here is the one charged later. A non-empty currentpart is what
                // arms "Yes", and offer keeps the button name to which the focus returns.
                dialog->exp = offer->partPrice;
                dialog->currentpart = offer->partID;
                dialog->offer = name;
                dialog->displayName = offer->displayName;
            }
            setActive(buypart_.get(), true);
            if (input) input->buttons.focus("Yes");
        }
    }
    // A click on an owned cord puts it in use.
    if (name.find("Cylinder") != std::string::npos) {
        // A partID of "RiC2" gives cord 2, which is stored as the cord in use only if its own key
        // reads 1. A cord that is still unowned also reaches this test and fails it, so opening
        // the dialog never selects it.
        if (auto c = market::cordNumber(offer->partID); c && s.getInt(keys::cordKey(*c)) == 1) {
            s.setInt(keys::kRCord, *c);
            s.save();
            // The marks show the cord in use at once rather than at the next check.
            for (engine::GameObject* o : world().allObjects())
                if (auto* mp = o->getComponent<MarketParts>()) mp->refresh();
        }
    }
}

void PartMarket::inspect(engine::Inspector& in) const {
    in.field("allowed", allowed);
    in.field("exp", exp);
    in.field("dialogOpen", dialogOpen());
    in.field("notice", active(NEE.get()));
}

void MarketParts::start() {
    timeleft = updateInterval;
    refresh();
}

// Buying a complete top also writes the keys of its parts, so offers can become owned without
// being told. This countdown picks the change up within about updateInterval seconds.
void MarketParts::update() {
    timeleft -= engine::gameTime().deltaTime;
    if (timeleft > 0) return;
    refresh();
    timeleft = updateInterval;
}

void MarketParts::refresh() {
    if (!bought) return;
    const engine::Store& s = engine::store();
    if (s.getInt(partID) == 1) {
        bought->setActive(true);
        setActive(nam.get(), false);
        // Only cords have a text to choose; for other parts cordNumber returns nothing and the
        // mark keeps its own text. With kRCord at 2, "RiC2" reads "IN USE" and the other owned
        // cords "OWNED".
        if (auto c = market::cordNumber(partID))
            setText(*bought, s.getInt(keys::kRCord) == *c ? "IN USE" : "OWNED");
    } else {
        bought->setActive(false);
    }
}

void MarketParts::inspect(engine::Inspector& in) const {
    in.field("partID", partID);
    in.field("partPrice", partPrice);
    in.field("owned", active(bought.get()));
}

// ---------------------------------------------------------------- the dialog

void buy::freeze() {
    if (parts) parts->setKinematic(true);
}

void buy::release() {
    if (parts) parts->setKinematic(false);
}

void buypart::update() {
    if (!input) return;
    if (input->event().pressed == "Yes") confirm();
}

void buypart::confirm() {
    // The dialog stays on screen for a moment after "Yes"; the offer is spent by then, so a
    // second "Yes" finds nothing to buy.
    if (currentpart.empty()) return;
    // Copied before the field is cleared, because the purchase, the toast and the log still need
    // the name.
    const std::string part = currentpart;
    currentpart.clear();
    // exp is the price here, not the balance. purchase reads the balance itself and checks
    // ownership and price again before it writes.
    market::Purchase p = market::purchase(engine::store(), part, exp);
    if (p.outcome == market::Outcome::Bought) {
        ++purchases;
        engine::ui::toast(world(), (displayName.empty() ? part : displayName) + " is yours", 1.5f);
        engine::log::info("market: bought " + part + " for " + std::to_string(exp) + " Exp, " +
                          std::to_string(p.expAfter) + " left");
    } else {
        engine::log::warn("market: " + part + " not bought (" +
                          (p.outcome == market::Outcome::NotEnoughExp   ? "not enough Exp"
                           : p.outcome == market::Outcome::AlreadyOwned ? "already owned"
                                                                        : "no such offer") +
                          ")");
    }
    if (expLabel) expLabel->check();
    // The shelf is released whatever the outcome, since a refused purchase closes the dialog too.
    if (parts) parts->setKinematic(false);
    startRoutine(closeLater());
}

// Waits before hiding the dialog, and moves the focus only once it is hidden. The references are
// tested after the wait, not before it.
engine::Routine buypart::closeLater() {
    co_await engine::waitSeconds(0.2);
    if (bg) bg->setActive(false);
    if (input && !offer.empty()) input->buttons.focus(offer);
}

void buypart::inspect(engine::Inspector& in) const {
    in.field("currentpart", currentpart);
    in.field("price", exp);
    in.field("purchases", purchases);
}

void crossbuy::update() {
    if (!input) return;
    if (input->event().pressed == "No") decline();
}

void crossbuy::decline() {
    // The dialog stays visible for another 0.2 seconds; with currentpart empty, a "Yes" pressed in
    // that time buys nothing.
    if (dialog) dialog->currentpart.clear();
    if (parts) parts->setKinematic(false);
    startRoutine(closeLater());
}

engine::Routine crossbuy::closeLater() {
    co_await engine::waitSeconds(0.2);
    if (bg) bg->setActive(false);
    if (input && dialog && !dialog->offer.empty()) input->buttons.focus(dialog->offer);
}

void crossmarket::start() {
    if (!partSelect || !marketButtons) {
        for (engine::GameObject* o : world().allObjects()) {
            if (!partSelect)
                if (auto* pm = o->getComponent<PartMarket>()) partSelect = pm;
            if (!marketButtons)
                if (auto* mb = o->getComponent<marketButtons3D>()) marketButtons = mb;
        }
    }
}

void crossmarket::update() {
    if (!input) return;
    const menu::ButtonEvent& e = input->event();
    if (e.pressed == "OK") setActive(NEE.get(), false);
    // Ignored under the dialog, because closeShelf would hide the dialog without unfreezing the
    // shelf, which is left to the two answers.
    if (e.pressed == "Cross" && !(partSelect && partSelect->dialogOpen())) closeShelf();
}

void crossmarket::closeShelf() {
    for (engine::GameObject* o : {attack.get(), base.get(), chip.get(), disk.get(), ripcord.get(), prebuilt.get(),
                                  bg.get(), NEE.get(), dialog.get(), buyHud.get()})
        setActive(o, false);
    if (marketButtons) {
        // Copied before it is cleared, since the name is needed to return the focus to the tab
        // that opened the shelf.
        const std::string shelf = marketButtons->openShelf;
        marketButtons->openShelf.clear();
        if (marketButtons->input && !shelf.empty()) marketButtons->input->buttons.focus(shelf);
    }
}

// ---------------------------------------------------------------- labels

void expcost::update() { setText(gameObject(), std::to_string(exp) + prefix); }

void partstatsmarket::update() {
    auto row = [](int value, engine::GameObject* one, engine::GameObject* two, engine::GameObject* three,
                  engine::GameObject* four) {
        // A value outside 1..4 leaves the row as it stands and does not blank it.
        if (value < 1 || value > 4) return;
        engine::GameObject* stars[4] = {one, two, three, four};
        // The four objects are alternatives, not a running count: a value of 3 shows stars[2] and
        // hides the other three.
        for (int i = 0; i < 4; ++i) setActive(stars[i], i + 1 == value);
    };
    row(attack, attackonestar.get(), attacktwostar.get(), attackthreestar.get(), attackfourstar.get());
    row(defence, defenceonestar.get(), defencetwostar.get(), defencethreestar.get(), defencefourstar.get());
    row(endurance, enduranceonestar.get(), endurancetwostar.get(), endurancethreestar.get(), endurancefourstar.get());
}

void partti::awake() {
    if (auto* r = gameObject().getComponent<engine::MeshRenderer>()) r->mesh = part;
}

// ---------------------------------------------------------------- dragging the shelf

void PartScroller::update() {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    if (Input::getMouseButtonDown(0) && !dragging_) {
        engine::RaycastHit hit;
        // Only a body without gravity that is not kinematic can be dragged, which leaves out a
        // shelf frozen for the dialog.
        if (engine::Physics::raycast(cam->screenPointToRay(pointerPosition()), hit, 100) && hit.rigidbody &&
            !hit.rigidbody->isKinematic() && !hit.rigidbody->useGravity()) {
            // The anchor is created at the first drag and reused afterwards. It is kinematic, so
            // the spring moves the shelf and not the anchor.
            if (!springJoint) {
                engine::GameObject& anchor = world().create("Rigidbody dragger");
                auto& body = anchor.add<engine::Rigidbody>();
                body.setKinematic(true);
                springJoint = &anchor.add<engine::SpringJoint>();
            }
            // The anchor goes to the touched point before the body is connected, so the pull
            // starts where the pointer caught the shelf.
            springJoint->transform().setPosition(hit.point);
            springJoint->anchor = Vector3{};
            springJoint->spring = spring;
            springJoint->damper = damper;
            springJoint->maxDistance = distance;
            springJoint->setConnectedBody(hit.rigidbody.get());
            startRoutine(dragObject(hit.distance, hit.rigidbody));
        }
    }
    // The wheel and the keyboard scroll the open shelf too.
    float wheel = Input::getAxis("Mouse ScrollWheel");
    if (wheel != 0 && !dragging_) {
        for (engine::GameObject* o : world().allObjects()) {
            // The open shelf is recognised by being active and carrying a movelimiter2.
            if (!o->activeInHierarchy() || !o->getComponent<market::movelimiter2>()) continue;
            if (auto* rb = o->getComponent<engine::Rigidbody>(); rb && !rb->isKinematic()) {
                Vector3 v = rb->velocity();
                // A wheel reading of 0.1 adds 0.1 * 1.2 * 4 = 0.48 to the x speed at the default
                // wheelStep. It adds to the speed already there, so quick turns build up until
                // movelimiter2 stops the shelf at an end.
                rb->setVelocity({v.x + wheel * wheelStep * 4, v.y, v.z});
            }
        }
    }
    using engine::Key;
    for (Key k : {Key::Left, Key::Right, Key::Up, Key::Down, Key::Tab})
        if (Input::getKeyDown(k)) keyboardFocus_ = true;
    const engine::Vector2 at = pointerPosition();
    // Tested after the keys, so in a frame with both a key and a pointer movement the pointer
    // wins.
    if (Input::getMouseButtonDown(0) || at.x != lastPointer_.x || at.y != lastPointer_.y) keyboardFocus_ = false;
    lastPointer_ = at;
    if (!dragging_ && keyboardFocus_) scrollToFocus();
}

void PartScroller::scrollToFocus() {
    if (!input) return;
    engine::GameObject* o = world().find(input->buttons.focused());
    if (!o || !o->getComponent<MarketParts>()) return;
    // The offer's direct parent has to carry the rigidbody; with anything in between, nothing
    // scrolls.
    engine::Transform* shelf = o->transform().parent();
    if (!shelf) return;
    auto* rb = shelf->gameObject().getComponent<engine::Rigidbody>();
    if (!rb || rb->isKinematic()) return;
    engine::Camera* cam = engine::Camera::main();
    const float width = float(cam->pixelWidth());
    const float x = cam->worldToScreenPoint(o->transform().position()).x;
    // Keep the focused offer within the middle four fifths of the screen.
    const float margin = width * 0.12f;
    // On a screen 1000 wide the margin is 120: x = 60 pushes the shelf right, x = 950 pushes it
    // left, and 120 to 880 leaves it alone.
    float push = 0;
    if (x < margin) push = 1;
    if (x > width - margin) push = -1;
    if (push == 0) return;
    // A frame of 0.02 seconds moves the shelf by 0.2 * 1.5 = 0.3; frames of 0.1 seconds or longer
    // are capped at 1.5, so a hitch cannot throw it across the screen.
    const float step = std::min(1.0f, 10 * engine::gameTime().deltaTime) * 1.5f;
    Vector3 p = shelf->localPosition();
    shelf->setLocalPosition({p.x + push * step, p.y, p.z});
    // Speed left from a drag or the wheel would otherwise add to this step. The limits still hold,
    // because movelimiter2 clamps in lateUpdate.
    rb->setVelocity({});
}

engine::Routine PartScroller::dragObject(float dist, engine::Ref<engine::Rigidbody> body) {
    dragging_ = true;
    // The drag values are raised only while the button is held, so the old ones are kept for
    // restoring at the end.
    const float oldDrag = body->drag(), oldAngularDrag = body->angularDrag();
    body->setDrag(drag);
    body->setAngularDrag(angularDrag);
    while (Input::getMouseButton(0) || Input::getMouseButtonDown(0)) {
        engine::Camera* cam = engine::Camera::main();
        // dist stays at the distance of the first hit, so the anchor follows the pointer without
        // moving nearer or farther along the ray.
        if (cam && springJoint) springJoint->transform().setPosition(cam->screenPointToRay(pointerPosition()).getPoint(dist));
        co_await engine::nextFrame();
    }
    // Cleared before the body is tested, so a new drag can start even if the shelf disappeared
    // during the waits.
    dragging_ = false;
    if (body) {
        body->setDrag(oldDrag);
        body->setAngularDrag(oldAngularDrag);
        if (springJoint) springJoint->setConnectedBody(nullptr);
    }
}

void PartScroller::inspect(engine::Inspector& in) const { in.field("dragging", dragging_); }

// ---------------------------------------------------------------- event offers

void buyevent::update() {
    if (!input || !yes) return;
    if (input->event().pressed == yes->name) tryBuy();
}

void buyevent::tryBuy() {
    engine::Store& s = engine::store();
    // With a cost of 500 a balance of 1000 is refused, since max(1200, 500) is 1200; a cost of
    // 2000 needs 2000. The lt key must read 1, and an event key already at 1 stops a second
    // charge.
    const int32_t exp = market::readExp(s);
    // The entry threshold stands whatever the price, but the balance may never go below zero.
    if (exp < std::max(kRequiredExp, cost) || cost < 0 || s.getInt(lt) != 1 || s.getInt(event) == 1) return;
    // The access and the new balance are both written before the single save.
    s.setInt(event, 1);
    s.setInt(keys::kExp, exp - cost);
    s.save();
    engine::logLine("bought");
    if (buyobj) destroy(buyobj.get());
}

// ---------------------------------------------------------------- flat screens

namespace {

// A touch that began this frame inside the picture.
bool touchBegan(const engine::ScreenTexture& gui) {
    for (const engine::Touch& t : Input::touches())
        if (t.phase == engine::TouchPhase::Began && gui.hitTest(t.position)) return true;
    return false;
}

}  // namespace

void tomarket::update() {
    if (!gui) return;
    if (touchBegan(*gui)) {
        // The pressed picture stays until no touch is left on the screen, even if the finger
        // slides off it.
        gui->texture = pressed;
        world().loadScene("market");
    } else if (Input::touchCount() == 0) {
        gui->texture = unpressed;
    }
}

void loadmarket::update() {
    if (!gui) return;
    if (touchBegan(*gui)) {
        gui->texture = pressed;
        open();
    } else if (Input::touchCount() == 0) {
        gui->texture = unpressed;
    }
}

void loadmarket::open() {
    setActive(type.get(), true);
    for (engine::GameObject* o : {other1.get(), other2.get(), other3.get(), other4.get()}) setActive(o, false);
    setActive(arrow1.get(), true);
    setActive(arrow2.get(), true);
    setActive(bg.get(), true);
    // Sets the scroll range for the shelf that was just shown.
    if (movelimit) movelimit->limit();
}

// Only hides the shelf, its arrows and the background; nothing is written to the store.
void savemarket::save() {
    for (engine::GameObject* o : {parts.get(), arrow1.get(), arrow2.get(), bg.get()}) setActive(o, false);
}

}  // namespace game
