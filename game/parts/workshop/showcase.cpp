/*
 * Refreshes the workshop's display once per frame: the turning of the models, the stars, the texts
 * and the camera's field of view. Ratings travel in two steps, from a stat changer into the shared
 * partstats and from there to the star objects. The readout instead polls the part numbers in
 * WorkshopButtons3D and the Exp balance in the store. Nothing here writes to the store.
 */
#include "game/parts/workshop/showcase.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/inspector.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/store/store.h"
#include "game/content/parts.h"
#include "game/parts/catalogue.h"
#include "game/parts/workshop/attack_info.h"
#include "game/parts/workshop/workshop.h"
#include "game/state/keys.h"

namespace game {

using engine::Input;
using engine::Quaternion;

// Dragging adds to the target angles, and the object then follows them by a fraction per frame.
// With friction 0.6 and speed 4, an axis reading of 1 moves the target by 2.4 degrees. Both the
// angles and the following stop when the button is released, so the next drag goes on from the
// stored target.
void objrot::update() {
    if (!Input::getMouseButton(0)) return;
    if (turnsAboutVertical()) xDeg -= friction * (Input::getAxis("Mouse X") * float(speed));
    yDeg += friction * (Input::getAxis("Mouse Y") * float(speed));
    toRotation = Quaternion::euler(yDeg, xDeg, 0);
    engine::Transform& t = gameObject().transform();
    fromRotation = t.rotation();
    // At 60 frames per second the fraction is 6/60, a tenth of the remaining way each frame.
    t.setRotation(Quaternion::lerp(fromRotation, toRotation, world().time().deltaTime * lerpSpeed));
}

void TopRotate::update() { gameObject().transform().rotate({0, world().time().deltaTime * float(nop), 0}); }

void chiplockworkshop::update() {
    engine::Transform& t = gameObject().transform();
    Quaternion q = t.rotation();
    // Half a turn about the vertical leaves nothing once y is gone; the chip then simply faces front.
    const float rest = q.x * q.x + q.z * q.z + q.w * q.w;
    t.setRotation(rest > 1e-6f ? Quaternion(q.x, 0, q.z, q.w) : Quaternion::identity());
}

namespace {

// A rating outside 1 to 4 leaves the stars as they were. A rating of 3 switches on entry 2 and
// switches off the other three; unset entries are skipped.
void show(int32_t value, const partstats::Stars& stars) {
    if (value < 1 || value > 4) return;
    for (int k = 0; k < 4; ++k)
        if (stars[size_t(k)]) stars[size_t(k)]->setActive(k + 1 == value);
}

}  // namespace

void partstats::update() {
    show(attack, attackstars);
    show(defence, defencestars);
    show(endurance, endurancestars);
    show(wattack, wattackstars);
    show(wdefence, wdefencestars);
    show(wendurance, wendurancestars);
    show(battack, battackstars);
    show(bdefence, bdefencestars);
    show(bendurance, bendurancestars);
}

void partstats::inspect(engine::Inspector& in) const {
    in.field("attack", int(attack));
    in.field("defence", int(defence));
    in.field("endurance", int(endurance));
    in.field("wattack", int(wattack));
    in.field("wdefence", int(wdefence));
    in.field("wendurance", int(wendurance));
    in.field("battack", int(battack));
    in.field("bdefence", int(bdefence));
    in.field("bendurance", int(bendurance));
}

// The three changers write separate triples of the same partstats, so the ring, disk and base
// models do not overwrite one another's ratings.
void attackstatschanger::update() {
    if (!partstats) return;
    partstats->attack = attack;
    partstats->defence = defence;
    partstats->endurance = endurance;
}

void weightstatschanger::update() {
    if (!partstats) return;
    partstats->wattack = attack;
    partstats->wdefence = defence;
    partstats->wendurance = endurance;
}

void basestatschanger::update() {
    if (!partstats) return;
    partstats->battack = attack;
    partstats->bdefence = defence;
    partstats->bendurance = endurance;
}

void KeepMenuWidth::update() {
    auto* cam = gameObject().getComponent<engine::Camera>();
    if (!cam) return;
    const float aspect = cam->aspect();
    // Setting the design value here also undoes an earlier widening when the window grows wide
    // again, and the zero test keeps the division below defined.
    if (aspect <= 0 || aspect >= designAspect) {
        cam->fieldOfView = designFieldOfView;
        return;
    }
    // Width is proportional to tan(half the vertical angle) times the aspect, so the tangent grows
    // as the aspect shrinks. For 60 degrees at 4:3 it goes from 0.577 to 0.770, which gives a
    // field of about 75 degrees.
    const float half = std::tan(designFieldOfView * 0.5f * 3.14159265f / 180.0f) * designAspect / aspect;
    cam->fieldOfView = 2.0f * std::atan(half) * 180.0f / 3.14159265f;
}

int32_t shownExp() { return std::max<int32_t>(0, engine::store().getInt(keys::kExp)); }

namespace {

std::string withThousands(int32_t v) {
    std::string digits = std::to_string(v), out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in wherever the digits left are a multiple of three: 12345 gets one at i =
        // 2. The i > 0 test keeps 123456 from starting with a comma. The value must not be
        // negative, which shownExp ensures.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

std::string partName(content::PartKind kind, int n) {
    return n >= 1 && n <= content::kFamilyCount ? content::partDisplayName(kind, n) : "-";
}

}  // namespace

void WorkshopReadout::update() {
    // Comes before the test of buttons, so the balance is shown even without them.
    if (exp) exp->text = "Exp " + withThousands(shownExp());
    if (!buttons) return;
    const WorkshopButtons3D& b = *buttons;
    if (ring) ring->text = partName(content::PartKind::AttackRing, b.attackstate);
    if (disk) disk->text = partName(content::PartKind::WeightDisk, b.diskstate);
    if (base) base->text = partName(content::PartKind::Base, b.basestate);
    if (chip) chip->text = partName(content::PartKind::Chip, b.chipstate);
    if (special)
        special->text = parts::chipHasSpecialAttack(b.chipstate)
                            ? "Special attack: " + workshop::attackTitle(b.chipstate) + "  (? tells more)"
                            : "No special attack";
    if (top) {
        const int n = b.attackstate;
        // The ring's number stands for the top: only when disk, base and chip all carry the same
        // number is the prebuilt name shown.
        const bool whole = b.diskstate == n && b.basestate == n && b.chipstate == n;
        top->text = whole ? content::topDisplayName(n) : "Your own build";
    }
}

}  // namespace game
