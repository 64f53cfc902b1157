/*
 * Runs the workshop screen as two views that take turns: the part buttons, and a row of prebuilt
 * tops that Select opens. Opening clears the buttons' allowed flag and sets the row's; save_()
 * swaps them back, and both note the frame so that one press is not read by both views. The four
 * part numbers live in WorkshopButtons3D and are copied to the ddload object once one is found.
 * Choosing a top runs check(), which writes those numbers, and then close(), which leads through
 * save_() to CheckParts(), which loads them; that order matters.
 */
#include "game/parts/workshop/workshop.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/inspector.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "engine/render/mesh_renderer.h"
#include "engine/store/store.h"
#include "game/content/audio/sounds.h"
#include "game/modes/activation.h"
#include "game/parts/catalogue.h"
#include "game/parts/workshop/selection.h"

namespace game {

using engine::Input;
using engine::Key;
using engine::Vector2;
using engine::Vector3;
using keys::PartKind;

namespace {

constexpr float kEntrySpacing = 4.5f;  // local x between two tops of the row
// Both constants measure one step of the row, so they imply an x scale of 0.9 / 4.5 = 0.2 between
// the row and the world. Change one and the other must follow, or the scroll range no longer ends
// at the last top.
constexpr float kScrollPerTop = 0.9f;  // the same distance in the world
const engine::Color kInfoColour(0.75f, 0.55f, 0.1f, 1);

Vector2 pointer() {
    Vector3 p = Input::mousePosition();
    return {p.x, p.y};
}

void clickAt(engine::Camera* cam, const engine::AudioClipPtr& clip = nullptr) {
    Vector3 at = cam ? cam->transform().position() : Vector3{};
    engine::playClipAtPoint(clip ? clip : content::Sounds::get("click"), at);
}

// Clears the flag of each visited object, not just the root's, so switching the root back on alone
// would leave its children hidden. load() and save_() therefore use activateWithChildren to bring
// things back.
void deactivateWithChildren(engine::GameObject& root) {
    root.visit([](engine::GameObject& o) { o.setActive(false); });
}

void setWorldX(engine::GameObject& o, float x) {
    Vector3 p = o.transform().position();
    p.x = x;
    o.transform().setPosition(p);
}

void paint(engine::GameObject& o, engine::Color color, engine::Color spec) {
    for (auto* r : o.getComponentsInChildren<engine::MeshRenderer>(true)) {
        r->material().color = color;
        r->material().setColor("_SpecColor", spec);
    }
}

}  // namespace

::game::ddload* findLoader(const engine::Behaviour& by) {
    // Null means either that no object has the name or that it lacks the component; the callers
    // test their ddload before each use.
    engine::GameObject* o = by.find(::game::ddload::kInstanceName);
    return o ? o->getComponent<::game::ddload>() : nullptr;
}

// ---------------------------------------------------------------- WorkshopButtons3D

void WorkshopButtons3D::start() {
    startRoutine(finding());
    attackstate = workshop::readSelection(PartKind::Attack);
    basestate = workshop::readSelection(PartKind::Base);
    diskstate = workshop::readSelection(PartKind::Disk);
    chipstate = workshop::readSelection(PartKind::Chip);

    if (mainCamera) buttons.camera = mainCamera.get();
    // Colliders that are not wired are left out, so a scene may lack some of these buttons.
    for (auto* c : {&back, &attackring, &weightdisk, &base, &chip, &select, &market, &partselector})
        if (*c) buttons.add(c->get()->gameObject(), pressed, unpressed);
    if (attackring) buttons.focus(attackring->gameObject().name);
    // Needs chipstate, so it comes after the selections are read.
    refreshChipInfo();
}

engine::Routine WorkshopButtons3D::finding() {
    if (!topSelect) topSelect = world().findObjectOfType<TopSelect>();
    if (!partLoader) partLoader = world().findObjectOfType<setparts>();
    // The loader is looked up only after this wait, so part steps taken earlier may find ddload
    // null and skip it.
    co_await engine::waitSeconds(0.1);
    ddload = findLoader(*this);
}

// Returns a reference so that stepKind() can write the new number straight into the field of that
// kind.
int32_t& WorkshopButtons3D::index(PartKind kind) {
    switch (kind) {
        case PartKind::Attack:
            return attackstate;
        case PartKind::Disk:
            return diskstate;
        case PartKind::Base:
            return basestate;
        case PartKind::Chip:
            return chipstate;
    }
    return attackstate;
}

void WorkshopButtons3D::noteSwitch() { switchFrame_ = world().time().frameCount; }
// switchFrame_ starts at UINT64_MAX, which no real frame count reaches, so this is false until the
// first noteSwitch().
bool WorkshopButtons3D::switchedThisFrame() const { return switchFrame_ == world().time().frameCount; }

bool WorkshopButtons3D::infoOpen() const {
    for (const auto& p : attackPanels)
        if (p && p->activeSelf()) return true;
    return false;
}

void WorkshopButtons3D::update() {
    buttons.keyboard = allowed;
    // Polled even while the row is open; the return below then drops the event instead of leaving
    // the call out.
    menu::ButtonEvent e = buttons.poll();
    if (!allowed || switchedThisFrame()) return;

    // While the special-attack panel is up, the next press (or Enter / Escape) only closes it.
    if (infoWasOpen_) {
        if (!e.pressed.empty() || e.back || Input::getKeyDown(Key::Enter) || Input::getMouseButtonDown(0)) {
            for (auto& p : attackPanels)
                if (p) p->setActive(false);
            infoWasOpen_ = false;
            noteSwitch();
        }
        return;
    }
    if (e.back) {
        world().loadScene(kBackScene);
        return;
    }
    if (!e.pressed.empty()) press(e.pressed);
}

// Taken after the updates, so update() sees whether a panel was open at the end of the previous
// frame. Read directly, the press that opens a panel could also close it in the same frame.
void WorkshopButtons3D::lateUpdate() { infoWasOpen_ = infoOpen(); }

void WorkshopButtons3D::press(const std::string& name) {
    // Buttons are told apart by object name, and an unwired collider matches nothing. If two
    // buttons shared a name, the earlier branch would win.
    auto is = [&](const engine::Ref<engine::Collider>& c) { return c && c->gameObject().name == name; };
    if (name == "InfoToggle") {
        if (chipInfo && parts::chipHasSpecialAttack(chipstate)) chipInfo->ShowInfo();
    } else if (is(back)) {
        world().loadScene(kBackScene);
    } else if (is(attackring)) {
        stepKind(PartKind::Attack);
    } else if (is(base)) {
        stepKind(PartKind::Base);
    } else if (is(chip)) {
        stepKind(PartKind::Chip);
    } else if (is(weightdisk)) {
        stepKind(PartKind::Disk);
    } else if (is(market)) {
        fromWorkshop = true;
        world().loadScene(kMarketScene);
    } else if (is(partselector)) {
        world().loadScene(kSelectorScene);
    } else if (is(select)) {
        if (topSelect) topSelect->allowed = true;
        if (topsLoad) topsLoad->setActive(true);
        load();
        allowed = false;
        noteSwitch();
        // Comes last because opened() looks only at entries active in the hierarchy, which depends
        // on topsLoad being on and on load() having sorted owned from unowned tops.
        if (topSelect) topSelect->opened();
    }
}

void WorkshopButtons3D::stepKind(PartKind kind) {
    int32_t& i = index(kind);
    // The search range is the length of topsL, or kParts when the scene has no row. An empty
    // result leaves the selection, the loader and the store as they were.
    std::optional<int> next = workshop::nextOwned(kind, i, topsL.empty() ? workshop::kParts : int(topsL.size()));
    if (!next) {
        engine::logLine(std::string("workshop: no ") + workshop::kindLabel(kind) + " is owned; keeping " +
                        std::to_string(i));
        return;
    }
    i = *next;
    // Only the stepped kind carries its number and the rest go as 0: moving the disk to 3 calls
    // load(0, 3, 0, 0). The argument order is attack, disk, base, chip, unlike the order of the
    // fields.
    const int a = kind == PartKind::Attack ? i : 0, d = kind == PartKind::Disk ? i : 0;
    const int b = kind == PartKind::Base ? i : 0, c = kind == PartKind::Chip ? i : 0;
    if (partLoader)
        partLoader->load(a, d, b, c);
    else
        engine::store().setInt(keys::selectionKey(kind), i);
    if (ddload) {
        switch (kind) {
            case PartKind::Attack:
                ddload->state = i;
                break;
            case PartKind::Disk:
                ddload->diskstate = i;
                break;
            case PartKind::Base:
                ddload->basestate = i;
                break;
            case PartKind::Chip:
                ddload->chipstate = i;
                break;
        }
    }
    if (kind == PartKind::Chip) refreshChipInfo();
}

void WorkshopButtons3D::refreshChipInfo() {
    if (!chipInfo) return;
    const bool has = parts::chipHasSpecialAttack(chipstate);
    chipInfo->gameObject().setActive(has);
    // The keys only walk to the attack button while there is something to read.
    if (has && !infoListed_) buttons.add(chipInfo->gameObject(), pressed, kInfoColour);
    if (!has && infoListed_) buttons.remove(chipInfo->gameObject().name);
    infoListed_ = has;
    if (!has) return;
    // Chips count from 1 and the vectors from 0, so chip 3 uses entry 2. A chipstate of 0 would
    // wrap to a huge size_t and fail both range checks below.
    const size_t i = size_t(chipstate - 1);
    if (i < attackPanels.size()) chipInfo->canvas = attackPanels[i];
    if (i < attackPictures.size()) chipInfo->infoTex = attackPictures[i];
}

void WorkshopButtons3D::CheckParts() {
    // Passes all four numbers, unlike stepKind(), because choosing a prebuilt top changes every
    // part at once.
    if (partLoader) partLoader->load(attackstate, diskstate, basestate, chipstate);
    refreshChipInfo();
}

void WorkshopButtons3D::load() {
    // Starts one step to the right so that the first owned top costs no scroll. With three owned,
    // 0.9 - 3 * 0.9 = -1.8, which is just far enough to bring the third top to where the first one
    // stood.
    if (limiter) limiter->mxpos = kScrollPerTop;
    int k = 0;
    for (size_t i = 0; i < topsL.size(); ++i) {
        engine::GameObject* entry = topsL[i].get();
        if (!entry) continue;
        auto* collider = entry->getComponent<engine::Collider>();
        if (workshop::ownsTop(int(i) + 1)) {
            activateWithChildren(*entry);
            Vector3 p = entry->transform().localPosition();
            // k counts owned tops only, so the row has no gaps: owning tops 1, 4 and 5 places them
            // at 0, 4.5 and 9.
            p.x = float(k) * kEntrySpacing;
            entry->transform().setLocalPosition(p);
            if (collider) {
                collider->setEnabled(false);
                // Ends enabled even if an earlier load() had switched it off because the top was
                // not owned then.
                collider->setEnabled(true);
            }
            if (limiter) limiter->mxpos -= kScrollPerTop;
            ++k;
        } else {
            if (collider) collider->setEnabled(false);
            deactivateWithChildren(*entry);
        }
    }
    // The row starts unscrolled each time; opened() may then move it to the top in use.
    if (topsLoad) setWorldX(*topsLoad, 0);
    if (bg) bg->setActive(true);
    if (topsWork) deactivateWithChildren(*topsWork);
    if (dis) dis->startRoutine(dis->dis());
}

void WorkshopButtons3D::inspect(engine::Inspector& in) const {
    in.field("attackstate", int(attackstate));
    in.field("diskstate", int(diskstate));
    in.field("basestate", int(basestate));
    in.field("chipstate", int(chipstate));
    in.field("allowed", allowed);
    in.field("focus", buttons.focused());
}

// ---------------------------------------------------------------- TopSelect

void TopSelect::awake() {
    startRoutine(findLoader());
    // A camera on this object takes precedence over a wired one; with neither, update() falls back
    // to the main camera.
    if (auto* own = gameObject().getComponent<engine::Camera>()) mainCamera = own;
}

engine::Routine TopSelect::findLoader() {
    co_await engine::waitSeconds(1);
    // The qualified name is needed because the member findLoader() hides the free function of the
    // same name.
    ddload = ::game::findLoader(*this);
}

// Lists top numbers, counted from 1 and ascending, not indices. An entry under a switched-off
// parent is left out even if its own flag is on.
std::vector<int> TopSelect::shown() const {
    std::vector<int> out;
    if (!Buttons) return out;
    for (size_t i = 0; i < Buttons->topsL.size(); ++i)
        if (Buttons->topsL[i] && Buttons->topsL[i]->activeInHierarchy()) out.push_back(int(i) + 1);
    return out;
}

void TopSelect::opened() {
    std::vector<int> tops = shown();
    if (tops.empty()) return;
    std::optional<int> chosen = workshop::topEntryNumber(engine::store().getString(keys::kSelectedTop));
    // Falls back to the first shown top when the stored name gives no number or its top is not in
    // the row. With tops 1, 4 and 6 shown, a stored 4 takes the focus, while a stored 5 gives way
    // to 1.
    int n = chosen && std::count(tops.begin(), tops.end(), *chosen) ? *chosen : tops.front();
    // The top in use says so; the others' marks stay off.
    for (int t : tops)
        if (engine::GameObject* mark = world().find("Top" + std::to_string(t) + " in use"))
            mark->setActive(chosen && t == *chosen);
    focusEntry(n, true);
}

void TopSelect::focusEntry(int n, bool scroll) {
    // Set before the checks, so focus_ can name a top that is not shown; the key handling compares
    // it with shown() before using it.
    focus_ = n;
    if (!Buttons || n < 1 || size_t(n) > Buttons->topsL.size()) return;
    engine::GameObject* entry = Buttons->topsL[size_t(n - 1)].get();
    if (!entry) return;
    if (focusMarker) {
        focusMarker->setActive(true);
        focusMarker->transform().setParent(&entry->transform(), false);
    }
    if (scroll && row) {
        // Bring the entry to where the first one stands; the limiter keeps the row in its range.
        float offset = entry->transform().position().x - row->transform().position().x;
        // The entry moves with the row, so this puts it at world x 0. With the row at -0.9 and the
        // entry at 0.9, the offset is 1.8, the row goes to -1.8 and the entry lands on 0.
        setWorldX(*row, -offset);
    }
}

void TopSelect::update() {
    if (!mainCamera) mainCamera = engine::Camera::main();
    engine::Camera* cam = mainCamera.get();
    const Vector2 p = pointer();
    const bool switched = Buttons && Buttons->switchedThisFrame();

    if (Input::getMouseButtonDown(0)) {
        // pos keeps the press point for the click test on release, while last_ follows the pointer
        // from frame to frame.
        pos = p;
        last_ = p;
        // A press that opened the row is not a press on the row.
        pressedWhileAllowed_ = allowed && !switched;
        dragging_ = pressedWhileAllowed_;
    }
    if (allowed && dragging_ && Input::getMouseButton(0) && row && cam) {
        // Both pointer positions are projected at the row's own distance from the camera, so the
        // row moves as far as the pointer does at that depth.
        float depth = std::fabs(cam->worldToScreenPoint(row->transform().position()).z);
        Vector3 a = cam->screenToWorldPoint({last_.x, last_.y, depth});
        Vector3 b = cam->screenToWorldPoint({p.x, p.y, depth});
        Vector3 at = row->transform().position();
        at.x += b.x - a.x;
        row->transform().setPosition(at);
        last_ = p;
    }
    if (Input::getMouseButtonUp(0)) {
        dragging_ = false;
        // Copied before the reset, which happens even while the row is closed so that an old press
        // cannot count after it opens again.
        const bool fromRow = pressedWhileAllowed_;
        pressedWhileAllowed_ = false;
        if (allowed && fromRow && cam) {
            // The tolerance is a ratio, so it grows with the coordinate: a press at x 800 accepts
            // releases between 760 and 840, one at x 100 only between 95 and 105. A press
            // coordinate of 0 yields 0 and is no click.
            const float rx = pos.x != 0 ? p.x / pos.x : 0, ry = pos.y != 0 ? p.y / pos.y : 0;
            if (rx > 0.95f && rx < 1.05f && ry > 0.95f && ry < 1.05f) {
                engine::RaycastHit h;
                if (engine::Physics::raycast(cam->screenPointToRay(p), h, 100) && h.collider) {
                    const std::string& name = h.collider->gameObject().name;
                    if (name != "tops load" && name != "buttonblocker") {
                        if (ignoreNext) {
                            // The click after an information panel was opened is used up here, so
                            // it does not also choose a top.
                            ignoreNext = false;
                        } else {
                            clickAt(cam, clip);
                            hit = name;
                            if (name == "InfoToggle") {
                                if (auto* info = h.collider->gameObject().getComponent<SpecialAttackInfo>())
                                    info->ShowInfo();
                                ignoreNext = true;
                            } else {
                                // Any other name is tried as a top. check() and close() each turn
                                // down a name that is not an owned top, so such a click leaves the
                                // row open.
                                nam = name;
                                check();
                                close();
                            }
                        }
                    }
                }
            }
        }
    }
    if (!allowed) return;

    // The mouse resting over a top puts the keyboard focus there too.
    if (!Input::getMouseButton(0) && cam && (p.x != last_.x || p.y != last_.y)) {
        engine::RaycastHit h;
        if (engine::Physics::raycast(cam->screenPointToRay(p), h, 100) && h.collider)
            if (auto n = workshop::topEntryNumber(h.collider->gameObject().name)) focusEntry(*n, false);
        // Remembering the point means that a still mouse does not pull the focus back after an
        // arrow key has moved it.
        last_ = p;
    }
    if (switched) return;

    // Keyboard: the arrows walk the shown tops, Enter chooses, Escape closes like the cross. An
    // open information panel takes the next key for itself.
    const bool keyInput = Input::getKeyDown(Key::Left) || Input::getKeyDown(Key::Right) ||
                          Input::getKeyDown(Key::Enter) || Input::getKeyDown(Key::Escape) ||
                          Input::getKeyDown(Key::Tab);
    if (ignoreNext && keyInput) {
        ignoreNext = false;
        for (auto* panel : world().findObjectsOfType<SpecialInfo>()) panel->gameObject().setActive(false);
        return;
    }
    std::vector<int> tops = shown();
    if (!tops.empty() &&
        (Input::getKeyDown(Key::Left) || Input::getKeyDown(Key::Right) || Input::getKeyDown(Key::Tab))) {
        auto it = std::find(tops.begin(), tops.end(), focus_);
        int i = it == tops.end() ? 0 : int(it - tops.begin());
        // Tab steps right as well. The clamp stops at the ends instead of wrapping; if the focus
        // is not shown, the step counts from the first top, so with tops 2 and 5 Right gives 5 and
        // Left stays on 2.
        i += Input::getKeyDown(Key::Left) ? -1 : 1;
        i = std::clamp(i, 0, int(tops.size()) - 1);
        focusEntry(tops[size_t(i)], true);
    }
    // Being in the shown list guarantees that focus_ - 1 is a valid index and that the entry
    // exists.
    if (Input::getKeyDown(Key::Up) && std::count(tops.begin(), tops.end(), focus_) && Buttons) {
        // The focused top's special attack, where it has one.
        if (engine::GameObject* entry = Buttons->topsL[size_t(focus_ - 1)].get())
            if (auto* info = entry->getComponentInChildren<SpecialAttackInfo>()) {
                clickAt(cam, clip);
                info->ShowInfo();
                ignoreNext = true;
            }
    } else if (Input::getKeyDown(Key::Enter) && std::count(tops.begin(), tops.end(), focus_)) {
        clickAt(cam, clip);
        // Builds the name a clicked entry would have, so keyboard and mouse share the same check()
        // and close() path.
        nam = "Top" + std::to_string(focus_);
        check();
        close();
    } else if (Input::getKeyDown(Key::Escape)) {
        if (auto* c = world().findObjectOfType<::game::cross>()) c->close();
    }
}

void TopSelect::check() {
    std::optional<int> n = workshop::topEntryNumber(nam);
    if (!n || !workshop::ownsTop(*n)) {
        engine::logLine("workshop: \"" + nam + "\" is not a top the player owns; nothing chosen");
        return;
    }
    if (ddload) {
        // A prebuilt top uses one number for all its parts: Top3 is attack ring, disk, base and
        // chip 3.
        ddload->state = ddload->diskstate = ddload->basestate = ddload->chipstate = *n;
    }
    if (Buttons) Buttons->attackstate = Buttons->basestate = Buttons->diskstate = Buttons->chipstate = *n;
    engine::Store& s = engine::store();
    s.setInt(keys::kAttackState, *n);
    s.setInt(keys::kBaseState, *n);
    s.setInt(keys::kDiskState, *n);
    s.setInt(keys::kChipState, *n);
}

void TopSelect::close() {
    if (!workshop::topEntryNumber(nam) || !workshop::ownsTop(*workshop::topEntryNumber(nam))) return;
    if (ddload) ddload->top = nam;
    // opened() reads this name to mark and focus the top in use the next time the row is shown.
    engine::store().setString(keys::kSelectedTop, nam);
    if (save) save->save_();
}

void TopSelect::inspect(engine::Inspector& in) const {
    in.field("rowAllowed", allowed);
    in.field("nam", nam);
    in.field("rowFocus", focus_);
}

// ---------------------------------------------------------------- save, cross

void save::start() {
    if (!topSelect) topSelect = world().findObjectOfType<TopSelect>();
}

// Undoes what Select did, whether or not a top was chosen.
void save::save_() {
    // A row closed at once must not lose the workshop top to the hiding that opening started.
    if (Buttons && Buttons->dis) Buttons->dis->stopAllRoutines();
    if (topSelect) topSelect->allowed = false;
    if (Buttons) {
        Buttons->allowed = true;
        // Without this, the Escape that closed the row could be read by the buttons in the same
        // frame and leave for the main menu.
        Buttons->noteSwitch();
    }
    if (topsWork) activateWithChildren(*topsWork);
    if (topsLoad) {
        setWorldX(*topsLoad, 0);
        topsLoad->setActive(false);
    }
    if (bg) bg->setActive(false);
    // Reads the numbers that TopSelect::check() has just written; after a plain close it loads the
    // unchanged ones again.
    if (workshopButtons) workshopButtons->CheckParts();
}

void save::cross() { save_(); }

void cross::start() {
    if (cross_) paint(cross_->gameObject(), unpressed, engine::Color::white());
}

void cross::update() {
    // Any release restores the colour, since the pointer may have left the cross while the button
    // was held.
    if (Input::getMouseButtonUp(0) && cross_) paint(cross_->gameObject(), unpressed, engine::Color::white());
    if (!Input::getMouseButtonDown(0)) return;
    engine::Camera* cam = mainCamera ? mainCamera.get() : engine::Camera::main();
    if (!cam) return;
    engine::RaycastHit h;
    if (!engine::Physics::raycast(cam->screenPointToRay(pointer()), h, 100) || !h.collider) return;
    if (h.collider->gameObject().name != "Cross") return;
    clickAt(cam, clip);
    paint(h.collider->gameObject(), pressed, pressed);
    close();
}

// Does not go through TopSelect::check(), so closing this way puts no prebuilt top on.
void cross::close() {
    if (setpart) setpart->check();
    if (save) save->cross();
}

// ---------------------------------------------------------------- disableworkshop, movelimiter2

engine::Routine disableworkshop::dis() {
    co_await engine::waitSeconds(0.05);
    if (tops) deactivateWithChildren(*tops);
}

// Corrects the row each frame after drags and focus jumps, which set its position without limits
// of their own. With three owned tops, world x stays between -1.8 and 0.01.
void movelimiter2::update() {
    Vector3 p = gameObject().transform().position();
    if (p.x > 0.01f) p.x = 0.01f;
    if (p.x < mxpos) p.x = mxpos;
    gameObject().transform().setPosition(p);
}

void movelimiter2::inspect(engine::Inspector& in) const { in.field("mxpos", mxpos); }

}  // namespace game
