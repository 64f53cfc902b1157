/*
 * Lets the player step through the parts of a kind by touch, mouse or keyboard and records the
 * choice. An ArrowSelector holds a position in `state`; a tap moves it, change skips parts that
 * are not owned, and select stores the part and shows its model. Positions follow the carousel's
 * order, and catalogueIndex turns them into the catalogue numbers that the store and the loader
 * use. LeftArrow and SelectorKeys keep no position of their own: they call leftTap and rightTap on
 * a selector. Each update also copies the position to the loader and brings a position past either
 * end back round.
 */
#include "game/parts/selectors/selectors.h"

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/inspector.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/store/store.h"
#include "game/content/audio/sounds.h"
#include "game/content/parts.h"
#include "game/modes/activation.h"
#include "game/parts/workshop/workshop.h"

namespace game {

using engine::Input;
using engine::Key;

namespace {

// The first touch, when it has just begun inside the picture.
bool tappedIn(const engine::Ref<engine::ScreenTexture>& gui) {
    if (!gui || Input::touchCount() == 0) return false;
    const engine::Touch& t = Input::getTouch(0);
    // Asking for the Began phase makes a finger that stays down count once, not once per frame.
    return t.phase == engine::TouchPhase::Began && gui->hitTest(t.position);
}

void showPicture(const engine::Ref<engine::ScreenTexture>& gui, const engine::TexturePtr& picture) {
    // Without a replacement the picture on show stays.
    if (gui && picture) gui->texture = picture;
}

// The keys and the content each have their own PartKind, so the values are matched by name rather
// than cast.
content::PartKind contentKind(keys::PartKind k) {
    switch (k) {
        case keys::PartKind::Attack:
            return content::PartKind::AttackRing;
        case keys::PartKind::Disk:
            return content::PartKind::WeightDisk;
        case keys::PartKind::Base:
            return content::PartKind::Base;
        case keys::PartKind::Chip:
            return content::PartKind::Chip;
    }
    return content::PartKind::AttackRing;
}

}  // namespace

// ---------------------------------------------------------------- carousels

int CarouselSelector::catalogueIndex(int p) const { return p >= 1 && p <= 15 ? kOrder[size_t(p - 1)] : 0; }

std::string CarouselSelector::ownershipKey(int p) const { return keys::legacyPartKey(kind(), catalogueIndex(p)); }

// This carousel has five positions; outside them the result is 0, which callers take as no part.
int weightdisk::catalogueIndex(int p) const { return p >= 1 && p <= 5 ? kOrder[size_t(p - 1)] : 0; }

// ---------------------------------------------------------------- ArrowSelector

void ArrowSelector::start() {
    if (!gui) gui = gameObject().getComponent<engine::ScreenTexture>();
    startRoutine(find());
    showLabel();
}

// The loader is looked up after a short delay. Until then `ddload` is unset and writeLoader does
// nothing.
engine::Routine ArrowSelector::find() {
    co_await engine::waitSeconds(0.1);
    ddload = findLoader(*this);
}

bool ArrowSelector::owned(int p) const {
    const std::string key = ownershipKey(p);
    // A position without a key counts as not owned, and so does a stored value other than 1.
    return !key.empty() && engine::store().getInt(key) == 1;
}

// Takes a position, not a catalogue number: the models are compared with p, while the store
// receives n. A position without a part changes nothing.
void ArrowSelector::select(int p) {
    const int n = catalogueIndex(p);
    if (n < 1) return;
    engine::store().setInt(keys::selectionKey(kind()), n);
    for (size_t i = 0; i < models.size(); ++i) {
        engine::GameObject* m = models[i].get();
        if (!m) continue;
        if (int(i) + 1 == p)
            activateWithChildren(*m);
        else
            m->setActive(false);
    }
    ++selections;
}

void ArrowSelector::change() {
    const int last = positions();
    if (!leftarrow) {
        // Ascending: each test applies while `state` still stands on that position, so one pass
        // skips the unowned parts up to the end and wraps from the last position to 1 untested.
        for (int p = 1; p <= last; ++p) {
            if (state != p) continue;
            if (owned(p)) {
                select(p);
            } else if (p == last) {
                // Position 1 is left for the next call to test. With five positions and only 2
                // owned, a call at 4 goes to 5, then to 1, and ends there; the next call moves on
                // to 2 and selects it.
                state = 1;
                break;
            } else {
                state += 1;
            }
        }
    } else {
        // Backwards over every unowned part, once round at most: the first owned one below is
        // chosen, whatever the parity of the gap.
        if (state < 1 || state > last) state = last;
        // The limit ends the search when nothing is owned; after `last` steps `state` is back
        // where it began. With 2 and 5 owned, a tap at 5 tests 4 and 3 and selects 2.
        for (int tested = 0; tested < last; ++tested) {
            if (owned(state)) {
                select(state);
                break;
            }
            state = state == 1 ? last : state - 1;
        }
    }
    showLabel();
}

void ArrowSelector::writeLoader() {
    if (!ddload) return;
    const int n = catalogueIndex(state);
    if (n < 1) return;  // between a step and its wrap
    switch (kind()) {
        case keys::PartKind::Attack:
            ddload->state = n;
            break;
        case keys::PartKind::Disk:
            ddload->diskstate = n;
            break;
        case keys::PartKind::Base:
            ddload->basestate = n;
            break;
        case keys::PartKind::Chip:
            ddload->chipstate = n;
            break;
    }
}

// Handles a right tap at the last position, which leaves `state` one past the end where change
// finds no match. The following update sets it to 1 here and calls change, because that part may
// not be owned either.
void ArrowSelector::wrap() {
    const int last = positions();
    bool wrapped = false;
    if (state <= 0) {
        // The 15-part carousels only ever step down to -1; anything lower comes back round too.
        state = last;
        wrapped = true;
    } else if (state > last) {
        state = 1;
        wrapped = true;
    }
    if (wrapped) change();
}

void ArrowSelector::click() const {
    engine::Camera* cam = engine::Camera::main();
    // Played at the camera, or at the origin when there is no main camera.
    engine::playClipAtPoint(clip ? clip : content::Sounds::get("click"),
                            cam ? cam->transform().position() : engine::Vector3{});
}

void ArrowSelector::rightTap() {
    leftarrow = false;
    click();
    showPicture(gui, pressed);
    state += 1;
    change();
    writeLoader();
    // The first pass may have wrapped to 1 without testing it, so a second one settles on an owned
    // part. If the first had already found one, select runs again for the same part and
    // `selections` rises by two.
    change();
}

// One pass is enough here, since the backward search wraps and tests within the same call. The
// direction must be set before change reads it.
void ArrowSelector::leftTap() {
    leftarrow = true;
    click();
    state -= 1;
    change();
    writeLoader();
}

void ArrowSelector::update() {
    // Repeated each frame, so a loader found late, or a position moved by wrap or by a second
    // pass, is still brought up to date.
    writeLoader();
    wrap();
    if (Input::touchCount() == 0) {
        showPicture(gui, unpressed);
        return;
    }
    if (tappedIn(gui)) rightTap();
}

void ArrowSelector::showLabel() {
    if (!label) return;
    const int n = catalogueIndex(state);
    // Between a step and its wrap there is no part to name, so the old text stays.
    if (n < 1) return;
    std::string text = content::partDisplayName(contentKind(kind()), n);
    if (!owned(state)) text += "  (not in this collection)";
    label->text = text;
}

void ArrowSelector::inspect(engine::Inspector& in) const {
    in.field("state", int(state));
    in.field("leftarrow", leftarrow);
    in.field("selections", selections);
}

// ---------------------------------------------------------------- LeftArrow

void LeftArrow::start() {
    if (!gui) gui = gameObject().getComponent<engine::ScreenTexture>();
    startRoutine(find());
}

engine::Routine LeftArrow::find() {
    co_await engine::waitSeconds(0.1);
    ddload = findLoader(*this);
}

void LeftArrow::update() {
    if (Input::touchCount() == 0) {
        showPicture(gui, unpressed);
        return;
    }
    // The selector is fetched on each frame with a touch, and without one the tap is ignored and
    // the picture stays.
    ArrowSelector* s = selector();
    if (!s || !tappedIn(gui)) return;
    showPicture(gui, pressed);
    s->leftTap();
}

// ---------------------------------------------------------------- SelectorKeys

void SelectorKeys::start() { showFocus(); }

void SelectorKeys::showFocus() {
    for (size_t i = 0; i < highlights.size(); ++i)
        if (highlights[i]) highlights[i]->setActive(int(i) == focus);
}

void SelectorKeys::update() {
    const bool backTapped = backButton && Input::touchCount() > 0 &&
                            Input::getTouch(0).phase == engine::TouchPhase::Began &&
                            backButton->hitTest(Input::getTouch(0).position);
    // Leaving comes first, so a key pressed in the same frame no longer changes a selection.
    if (Input::getKeyDown(Key::Escape) || backTapped) {
        world().loadScene(backScene);
        return;
    }
    const int count = int(rows.size());
    // The modulo steps below need a count above zero.
    if (count == 0) return;
    // The mouse over a row lights it, so pointer and keys always agree on the row in hand.
    const engine::Vector3 mouse = Input::mousePosition();
    // Only a moved mouse takes the focus; otherwise a pointer resting on a row would undo each
    // step made with the keys.
    if (mouse.x != lastMouse_.x || mouse.y != lastMouse_.y) {
        // Areas beyond the number of rows are ignored, which keeps `focus` a valid index into
        // rows. Where areas overlap, the last one hit wins.
        for (size_t i = 0; i < rowAreas.size() && int(i) < count; ++i)
            if (rowAreas[i] && rowAreas[i]->hitTest({mouse.x, mouse.y})) focus = int(i);
        lastMouse_ = {mouse.x, mouse.y};
    }
    // Adding count - 1 steps back without going negative: with four rows, 0 becomes 3.
    if (Input::getKeyDown(Key::Up)) focus = (focus + count - 1) % count;
    if (Input::getKeyDown(Key::Down) || Input::getKeyDown(Key::Tab)) focus = (focus + 1) % count;
    // Lit before the row is checked, so a row without a selector can still be passed over with the
    // keys.
    showFocus();
    ArrowSelector* s = rows[size_t(focus)].get();
    if (!s) return;
    if (Input::getKeyDown(Key::Right) || Input::getKeyDown(Key::Enter)) s->rightTap();
    if (Input::getKeyDown(Key::Left)) s->leftTap();
}

void SelectorKeys::inspect(engine::Inspector& in) const { in.field("focus", focus); }

}  // namespace game
