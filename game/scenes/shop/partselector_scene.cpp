/*
 * Lays out a screen where arrows step through the parts of a top that is shown on the right. It
 * builds all models of every kind at once and shows one per kind, starting from the stored
 * selection. Each kind then gets a row with two arrows, a name and a selector, which receives its
 * models in carousel order. The keyboard component collects the same rows, so the calls must be
 * made row by row, from top to bottom.
 */
#include "game/scenes/shop/partselector_scene.h"

#include <algorithm>

#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/screen.h"
#include "engine/store/store.h"
#include "game/content/look.h"
#include "game/content/meshes.h"
#include "game/content/textures.h"
#include "game/parts/ddload.h"
#include "game/parts/selectors/selectors.h"
#include "game/parts/workshop/showcase.h"
#include "game/scenes/arena_parts.h"
#include "game/scenes/shop/workshop_showcase.h"
#include "game/state/keys.h"

namespace game::scenes {

using content::PartKind;
using engine::Color;
using engine::GameObject;
using engine::TextAnchor;
using engine::Vector2;

namespace {

const Color kGold(1, 0.84f, 0.32f, 1), kHeading(0.55f, 0.78f, 1, 1), kSoft(0.78f, 0.82f, 0.92f, 1);

// The arrow lit up while pressed.
engine::TexturePtr brightened(const engine::TexturePtr& src) {
    // Works on a copy, because the source is still needed as the arrow's unpressed picture.
    auto t = std::make_shared<engine::Texture>(*src);
    t->name = src->name + " pressed";
    for (int y = 0; y < t->height; ++y)
        for (int x = 0; x < t->width; ++x) {
            Color c = t->get(x, y);
            // Pushes the colour towards warm yellow and keeps the alpha, so the arrow's outline
            // does not change. A mid grey of 0.5 becomes 0.75 red, 0.75 green and 0.15 blue.
            t->set(x, y, Color(std::min(1.0f, c.r * 0.5f + 0.5f), std::min(1.0f, c.g * 0.4f + 0.55f), c.b * 0.3f, c.a));
        }
    return t;
}

// Which model to show first: the stored choice, when it names a part.
int stored(keys::PartKind kind) {
    // Anything outside 1 to kFamilyCount falls back to 1. Without that, a stored 0 would match no
    // model and the kind would be missing from the top.
    const int n = engine::store().getInt(keys::selectionKey(kind));
    return n >= 1 && n <= content::kFamilyCount ? n : 1;
}

}  // namespace

void buildPartSelectorScene(engine::World& world) {
    arenaLights(world);
    GameObject& camObj = world.create("Main Camera");
    camObj.tag = "MainCamera";
    // Aims at x = -2.2 while the top stands at 1.4, which pushes it to the right and frees the
    // left side for the rows.
    camObj.transform().setPosition({-2.2f, 1.5f, -6.5f});
    camObj.transform().lookAt({-2.2f, 0.9f, 0});
    auto& cam = camObj.add<engine::Camera>();
    camObj.add<KeepMenuWidth>();
    cam.clearFlags = engine::CameraClear::SolidColor;
    cam.backgroundColor = Color(0.07f, 0.06f, 0.13f, 1);
    world.create("instantiate").add<instantiate>();

    // The top the selectors build, on the right.
    ShowcaseTop top = buildShowcaseTop(world, "Selector top", nullptr, nullptr);
    top.root->transform().setPosition({1.4f, 0.3f, 0});
    top.root->transform().setLocalScale({3.0f, 3.0f, 3.0f});
    top.root->transform().setEulerAngles({-14, 0, 0});
    top.root->add<objrot>().yDeg = -14;
    GameObject& plate = world.create("Selector turntable");
    plate.transform().setPosition({1.4f, 0.22f, 0});
    // The same lean as the top's, so that the plate stays parallel to it; change both together.
    plate.transform().setEulerAngles({-14, 0, 0});
    content::SurfaceLook plateLook;
    plateLook.color = Color(0.22f, 0.24f, 0.3f, 1);
    plateLook.shininess = 0.9f;
    plate.add<engine::MeshRenderer>(content::cylinder(1.9f, 0.16f, 64), content::makeMaterial(plateLook));

    // The order must match the first index of top.models, the rows below and content::kPartKinds,
    // since all are looked up with the same number.
    const keys::PartKind storeKinds[4] = {keys::PartKind::Attack, keys::PartKind::Disk, keys::PartKind::Base,
                                          keys::PartKind::Chip};
    for (size_t k = 0; k < 4; ++k) {
        const int shown = stored(storeKinds[k]);
        // Leaves exactly one model of each kind active. Parts count from 1 and the array from 0,
        // hence n - 1.
        for (int n = 1; n <= content::kFamilyCount; ++n) top.models[k][size_t(n - 1)]->setActive(n == shown);
    }

    GameObject& screen = world.create("Selector screen");
    GameObject& keysObject = world.create("Selector keys");
    auto& keyNav = keysObject.add<SelectorKeys>();

    const engine::TexturePtr right = content::arrowTexture(true, 96), left = content::arrowTexture(false, 96);
    const engine::TexturePtr rightLit = brightened(right), leftLit = brightened(left);

    struct Row {
        const char* heading;
        size_t kind;  // index into top.models
    };
    const Row rows[4] = {{"ATTACK RING", 0}, {"WEIGHT DISK", 1}, {"BASE", 2}, {"CHIP", 3}};
    // Heights as fractions of the screen, top row first, 0.18 apart.
    const float ys[4] = {0.78f, 0.6f, 0.42f, 0.24f};

    // One row per kind: the left arrow, the names, the right arrow (which carries the selector).
    struct Arrows {
        engine::ScreenTexture *right, *left;
    };
    // Makes one row's panels and returns its two arrows. It also appends to keyNav.rowAreas and
    // keyNav.highlights, so it must run once per row and in row order; otherwise the entries of
    // those lists would no longer belong to the same row.
    auto arrows = [&](int r) {
        const Vector2 at{0.0f, ys[r]};
        const std::string h = rows[r].heading;
        Arrows a{&panel(world, &screen, h + " right arrow", Color::white(), at, {520, -36, 72, 72}, 3, right),
                 &panel(world, &screen, h + " left arrow", Color::white(), at, {30, -36, 72, 72}, 3, left)};
        GameObject& hl = panel(world, &screen, h + " highlight", Color(1, 0.8f, 0.3f, 0.16f), at, {18, -48, 586, 96}, 1)
                             .gameObject();
        keyNav.rowAreas.emplace_back(
            &panel(world, &screen, h + " backdrop", Color(0.02f, 0.03f, 0.08f, 0.6f), at, {18, -48, 586, 96}, 0));
        label(world, &screen, h + " heading", rows[r].heading, 16, kHeading, TextAnchor::MiddleLeft, at, {118, 16});
        keyNav.highlights.emplace_back(&hl);
        return a;
    };
    // Sets up what the four selector pairs have in common, through their base types: pictures,
    // name label and the entry in keyNav.rows. It must follow arrows() for the same row, to keep
    // that list in step with the other two.
    auto wire = [&](ArrowSelector& s, LeftArrow& l, const Arrows& a, int r) {
        const Vector2 at{0.0f, ys[r]};
        s.gui = a.right;
        s.pressed = rightLit;
        s.unpressed = right;
        l.gui = a.left;
        l.pressed = leftLit;
        l.unpressed = left;
        s.label = &label(world, &screen, std::string(rows[r].heading) + " part", "", 20, Color::white(),
                         TextAnchor::MiddleLeft, at, {118, -12});
        // Reads the stored choice through the same function that picked the visible model, so the
        // name and the model agree from the start.
        s.label->text = "Now: " + content::partDisplayName(content::kPartKinds[size_t(r)], stored(storeKinds[r]));
        keyNav.rows.emplace_back(&s);
    };

    // Each selector holds its models in its own carousel order.
    Arrows a = arrows(0);
    auto& ring = a.right->gameObject().add<attackring>();
    // The list is in stepping order, not part order: entry i holds the model of part kOrder[i].
    // Code that needs a part number from a position has to go through kOrder.
    for (int n : CarouselSelector::kOrder) ring.models.emplace_back(top.models[0][size_t(n - 1)]);
    auto& ringLeft = a.left->gameObject().add<attackleft>();
    // The left arrow has no model list of its own; it refers to the selector on the right arrow,
    // so both directions work on one state.
    ringLeft.attackring = &ring;
    wire(ring, ringLeft, a, 0);

    a = arrows(1);
    auto& disk = a.right->gameObject().add<weightdisk>();
    // Weight disks use an order of their own, not the carousel's, so the two must not be swapped.
    for (int n : weightdisk::kOrder) disk.models.emplace_back(top.models[1][size_t(n - 1)]);
    auto& diskLeft = a.left->gameObject().add<weightleft>();
    diskLeft.weightdisk = &disk;
    wire(disk, diskLeft, a, 1);

    a = arrows(2);
    auto& b = a.right->gameObject().add<base>();
    for (int n : CarouselSelector::kOrder) b.models.emplace_back(top.models[2][size_t(n - 1)]);
    auto& baseLeft = a.left->gameObject().add<baseleft>();
    baseLeft.base = &b;
    wire(b, baseLeft, a, 2);

    a = arrows(3);
    auto& c = a.right->gameObject().add<chip>();
    for (int n : CarouselSelector::kOrder) c.models.emplace_back(top.models[3][size_t(n - 1)]);
    auto& chipLeft = a.left->gameObject().add<chipleft>();
    chipLeft.chip = &c;
    wire(c, chipLeft, a, 3);

    // The button spans 30 to 250 across and 40 to 94 up, so its centre is (140, 67), which is
    // where the caption below is placed. Moving one means moving the other.
    auto& back = panel(world, &screen, "Back to workshop", Color(0.16f, 0.3f, 0.58f, 1), {0, 0}, {30, 40, 220, 54}, 3);
    keyNav.backButton = &back;
    label(world, &screen, "Back caption", "< Workshop", 22, Color::white(), TextAnchor::MiddleCenter, {0, 0}, {140, 67},
          12);

    label(world, &screen, "Selector title", "ARROW PICKER", 34, Color::white(), TextAnchor::MiddleLeft, {0, 1},
          {30, -42});
    label(world, &screen, "Selector note",
          "Steps through the parts your collection records by model; the workshop offers every part you own.", 15,
          kSoft, TextAnchor::MiddleLeft, {0, 1}, {30, -78});
    label(world, &screen, "Selector hint",
          "Up/Down: choose a part  -  Left/Right: step it  -  Esc: back to the workshop", 15, kSoft,
          TextAnchor::LowerCenter, {0.5f, 0}, {0, 12});
    auto& exp = label(world, &screen, "Exp balance", "", 26, kGold, TextAnchor::MiddleRight, {1, 1}, {-24, -34}, 30);
    // The balance label is created empty and handed to this component by pointer.
    auto& readout = screen.add<WorkshopReadout>();
    readout.exp = &exp;
}

}  // namespace game::scenes
