/*
 * Builds the workshop in one pass as separate object trees: the controller, the workshop view with
 * its top, part buttons and ratings panel, and the top selection with its backdrop and its row of
 * tops. The builder does no work beyond construction; it creates components and hands them
 * references to one another, with WorkshopButtons3D as the hub that knows both views, the part
 * switcher and the buttons. Order matters in places: the camera is posed before points are taken
 * from its viewport, the rating display exists before the models that point at it, and the attack
 * panels exist before the row entries that open them.
 */
#include "game/scenes/shop/workshop_scene.h"

#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/screen.h"
#include "game/content/look.h"
#include "game/content/meshes.h"
#include "game/content/parts.h"
#include "game/content/textures.h"
#include "game/parts/catalogue.h"
#include "game/parts/ddload.h"
#include "game/parts/unlock_parts.h"
#include "game/parts/workshop/attack_info.h"
#include "game/parts/workshop/showcase.h"
#include "game/parts/workshop/workshop.h"
#include "game/scenes/arena_parts.h"
#include "game/scenes/shop/workshop_showcase.h"

namespace game::scenes {

using content::PartKind;
using engine::Color;
using engine::GameObject;
using engine::TextAnchor;
using engine::Vector2;
using engine::Vector3;

namespace {

const Color kButton(0.16f, 0.3f, 0.58f, 1), kButtonPressed(1, 0.58f, 0.12f, 1);
const Color kGold(1, 0.84f, 0.32f, 1), kHeading(0.55f, 0.78f, 1, 1), kSoft(0.78f, 0.82f, 0.92f, 1);

// The position is relative to the parent, so the text moves, turns and scales with it. Row entries
// sit under a scale of 0.2, which is why their captions use sizes such as 0.5 and still come out
// small.
engine::TextMesh& worldText(engine::World& world, GameObject& parent, const std::string& name, const std::string& text,
                            float size, Color color, Vector3 local) {
    GameObject& o = world.create(name, &parent);
    o.transform().setLocalPosition(local);
    auto& t = o.add<engine::TextMesh>();
    t.text = text;
    t.characterSize = size;
    t.fontSize = 64;
    t.fontStyle = engine::FontStyle::Bold;
    t.color = color;
    return t;
}

// A 3D button: a glossy slab with its caption on the front, picked by its collider's name.
engine::Collider& button3D(engine::World& world, GameObject* parent, const std::string& name,
                           const std::string& caption, Vector3 at, Vector2 size, float textSize = 0.34f) {
    GameObject& b = world.create(name, parent);
    // `at` is a world position even when there is a parent. A button that should follow a scaled
    // or moved parent needs its local position set afterwards, as the row's "?" buttons do.
    b.transform().setPosition(at);
    content::SurfaceLook look;
    look.color = kButton;
    look.shininess = 0.8f;
    look.reflectivity = 0.25f;
    b.add<engine::MeshRenderer>(content::box({size.x, size.y, 0.22f}), content::makeMaterial(look));
    auto& c = b.add<engine::BoxCollider>();
    // The collider has the same size as the visible slab, so what can be pressed is exactly what
    // is drawn.
    c.setSize({size.x, size.y, 0.22f});
    // The slab is 0.22 deep, so its front face lies at z = -0.11; the caption at -0.13 floats 0.02
    // in front of it and is not swallowed by the surface.
    worldText(world, b, name + " caption", caption, textSize, Color::white(), {0, 0, -0.13f});
    return c;
}

constexpr const char* kRatingNames[3] = {"Attack", "Defence", "Endurance"};

// Heading, part name and (for rings, disks and bases) three star ratings, from `top` pixels below
// the panel's top edge. The star objects go into `stars` (rating r, count k at [r][k - 1]).
engine::ScreenText& partBlock(engine::World& world, GameObject& parent, const std::string& heading, float top,
                              std::array<partstats::Stars*, 3> stars) {
    // The anchor is the top right corner of the screen, so the negative offsets run left and down
    // from there.
    const Vector2 at{1, 1};
    label(world, &parent, heading + " heading", heading, 15, kHeading, TextAnchor::MiddleLeft, at, {-345, top});
    auto& name =
        label(world, &parent, heading + " name", "", 19, Color::white(), TextAnchor::MiddleLeft, at, {-345, top - 22});
    // Only the first pointer is tested, so a caller passes either three star tables or three
    // nulls. The chip block passes nulls and ends up with a heading and a name.
    if (!stars[0]) return name;
    for (int r = 0; r < 3; ++r) {
        // For the ring block at -94 the name lands at -116 and the ratings at -144, -168 and -192,
        // which leaves room before the disk block begins at -226.
        const float y = top - 50 - float(r) * 24;
        label(world, &parent, heading + " " + kRatingNames[r], kRatingNames[r], 15, kSoft, TextAnchor::MiddleLeft, at,
              {-330, y});
        // Four rows with 1 to 4 lit stars are laid over the same spot, so they are alternatives
        // and not a sequence; the row with 3 lit stars goes to index 2. The rectangle starts at y
        // - 10 and is 20 high, which centres the stars on the middle-aligned caption.
        for (int k = 1; k <= 4; ++k)
            (*stars[size_t(r)])[size_t(k - 1)] =
                &starRow(world, parent, heading + " " + kRatingNames[r] + " " + std::to_string(k) + " stars", k, at,
                         {-190, y - 10}, 20);
    }
    return name;
}

}  // namespace

void buildWorkshopScene(engine::World& world) {
    arenaLights(world);
    engine::RenderSettings& rs = engine::renderSettings(world);
    // Set after arenaLights, so this ambient colour is the one that stays.
    rs.ambientLight = Color(0.38f, 0.4f, 0.5f, 1);

    GameObject& camObj = world.create("Main Camera");
    camObj.tag = "MainCamera";
    // The position must be set before lookAt. From 1.4 high and 8 away, looking at height 1.0
    // gives a downward tilt of about 3 degrees, which is why flat things in the selection copy the
    // camera's rotation.
    camObj.transform().setPosition({0, 1.4f, -8});
    camObj.transform().lookAt({0, 1.0f, 0});
    auto& cam = camObj.add<engine::Camera>();
    camObj.add<KeepMenuWidth>();
    cam.clearFlags = engine::CameraClear::SolidColor;
    cam.backgroundColor = Color(0.06f, 0.08f, 0.15f, 1);

    // The free parts, and tops completed part by part in the market, are owned before anything
    // reads them; the loader exists even when the run starts here.
    world.create("unlocker").add<UnlockParts>();
    world.create("instantiate").add<instantiate>();

    // The controller is a root object and not a child of either view, so hiding a view does not
    // take the button, selection and saving logic with it.
    GameObject& controller = world.create("Workshop");
    auto& buttons = controller.add<WorkshopButtons3D>();
    auto& topSelect = controller.add<TopSelect>();
    auto& saver = controller.add<save>();
    auto& dis = controller.add<disableworkshop>();
    buttons.pressed = kButtonPressed;
    // The same colour button3D gives the slabs when it builds them; change the two together.
    buttons.unpressed = kButton;
    buttons.mainCamera = &cam;
    buttons.topSelect = &topSelect;
    buttons.dis = &dis;

    // ---- the workshop view ----
    GameObject& work = world.create("Workshop view");
    buttons.topsWork = &work;

    GameObject& stats = world.create("Ratings", &work);
    auto& display = stats.add<partstats>();

    // The display has to exist already: each ring, disk and base model keeps a pointer to it in
    // its rating component.
    ShowcaseTop top = buildShowcaseTop(world, "Showcase top", &work, &display);
    top.root->transform().setPosition({0, 0.5f, 0});
    top.root->transform().setLocalScale({3.8f, 3.8f, 3.8f});
    // The negative pitch leans the top towards the camera, so its upper face shows. The value -14
    // appears again in yDeg and twice for the turntable, which shares this position; the four
    // belong together.
    top.root->transform().setEulerAngles({-14, 0, 0});
    auto& turn = top.root->add<objrot>();
    turn.yDeg = -14;
    dis.tops = top.root;
    auto& switcher = top.root->add<setparts>();
    // The lists follow the kind order of ShowcaseTop: ring models go into `colliders`, then disks,
    // bases, and the chips into `plates`. In each list index n - 1 is family n, and the order must
    // be kept.
    for (auto* m : top.models[0]) switcher.colliders.emplace_back(m);
    for (auto* m : top.models[1]) switcher.disks.emplace_back(m);
    for (auto* m : top.models[2]) switcher.bases.emplace_back(m);
    for (auto* m : top.models[3]) switcher.plates.emplace_back(m);
    buttons.partLoader = &switcher;

    // The turntable under the top tilts with it.
    GameObject& stand = world.create("Turntable", &work);
    stand.transform().setPosition({0, 0.5f, 0});
    stand.transform().setEulerAngles({-14, 0, 0});
    stand.add<objrot_1>().yDeg = -14;
    GameObject& plate = world.create("Turntable plate", &stand);
    plate.transform().setLocalPosition({0, -0.12f, 0});
    content::SurfaceLook plateLook;
    plateLook.color = Color(0.22f, 0.24f, 0.3f, 1);
    plateLook.shininess = 0.9f;
    plateLook.reflectivity = 0.5f;
    plate.add<engine::MeshRenderer>(content::cylinder(2.4f, 0.2f, 64), content::makeMaterial(plateLook));
    GameObject& rim = world.create("Turntable rim", &stand);
    rim.transform().setLocalPosition({0, -0.03f, 0});
    content::SurfaceLook rimLook;
    rimLook.color = Color(1, 0.7f, 0.2f, 1);
    auto rimMat = content::makeMaterial(rimLook);
    rimMat->setColor("_EmissionColor", Color(0.35f, 0.2f, 0.02f, 1));
    rim.add<engine::MeshRenderer>(content::torus(2.4f, 0.05f, 64, 10), rimMat);

    // The part buttons down the left, each beside what it changes.
    buttons.attackring = &button3D(world, &work, "AttackRing", "Attack ring >", {-5.6f, 3.4f, 0}, {3.3f, 0.78f});
    buttons.weightdisk = &button3D(world, &work, "WeightDisk", "Weight disk >", {-5.6f, 2.4f, 0}, {3.3f, 0.78f});
    buttons.base = &button3D(world, &work, "Base", "Base >", {-5.6f, 1.4f, 0}, {3.3f, 0.78f});
    buttons.chip = &button3D(world, &work, "Chip", "Chip >", {-5.6f, 0.4f, 0}, {3.3f, 0.78f});
    // The chip button ends at x = -5.6 + 1.65 = -3.95 and this one begins at -3.8, so the two
    // colliders do not overlap.
    engine::Collider& info = button3D(world, &work, "InfoToggle", "?", {-3.45f, 0.4f, 0}, {0.7f, 0.7f}, 0.5f);
    auto& chipInfo = info.gameObject().add<SpecialAttackInfo>();
    // Unlike the toggles in the row, this one gets no panel or picture here, because the chip on
    // show can change. The buttons receive it together with the tables of panels and pictures set
    // further down.
    buttons.chipInfo = &chipInfo;
    buttons.back = &button3D(world, &work, "Back", "< Back", {-5.8f, -2.55f, 0}, {2.5f, 0.78f});
    buttons.select = &button3D(world, &work, "Select", "Choose a top", {-2.0f, -2.55f, 0}, {3.3f, 0.78f});
    buttons.market = &button3D(world, &work, "Market", "Market", {1.5f, -2.55f, 0}, {2.6f, 0.78f});
    buttons.partselector = &button3D(world, &work, "PartSelector", "Arrow picker", {5.2f, -2.55f, 0}, {3.2f, 0.78f});

    // The panel of names and stars on the right.
    panel(world, &work, "Ratings backdrop", Color(0.02f, 0.04f, 0.1f, 0.72f), {1, 1}, {-360, -580, 345, 560}, 1);
    auto& readout = work.add<WorkshopReadout>();
    readout.buttons = &buttons;
    readout.top = &label(world, &work, "Top name", "", 24, kGold, TextAnchor::MiddleLeft, {1, 1}, {-345, -56});
    // The star tables are passed in the order of kRatingNames: attack, defence, endurance. The
    // block tops step by 132 pixels, so a taller block means moving those below it and growing the
    // backdrop.
    readout.ring = &partBlock(world, stats, "ATTACK RING", -94,
                              {&display.attackstars, &display.defencestars, &display.endurancestars});
    readout.disk = &partBlock(world, stats, "WEIGHT DISK", -226,
                              {&display.wattackstars, &display.wdefencestars, &display.wendurancestars});
    readout.base = &partBlock(world, stats, "BASE", -358,
                              {&display.battackstars, &display.bdefencestars, &display.bendurancestars});
    readout.chip = &partBlock(world, stats, "CHIP", -490, {nullptr, nullptr, nullptr});
    readout.special = &label(world, &work, "Chip special", "", 15, kSoft, TextAnchor::MiddleLeft, {1, 1}, {-345, -540});

    label(world, &work, "Workshop title", "WORKSHOP", 36, Color::white(), TextAnchor::MiddleLeft, {0, 1}, {28, -40});
    label(world, &work, "Workshop hint",
          "Click a part button for your next part  -  drag the top to turn it  -  arrows/Tab and Enter  -  Esc: main "
          "menu",
          14, kSoft, TextAnchor::LowerCenter, {0.5f, 0}, {0, 10});

    // The balance stays on screen in both views.
    readout.exp =
        &label(world, nullptr, "Exp balance", "", 26, kGold, TextAnchor::MiddleCenter, {0.5f, 1}, {0, -38}, 30);

    // ---- the top selection ----
    const float rowDistance = 2.5f;
    // A point 2.5 units in front of the camera, a little below the middle of the screen. It
    // depends on the camera pose set above and serves as origin for both the drag area and the
    // row.
    const Vector3 rowCentre = cam.viewportToWorldPoint({0.5f, 0.47f, rowDistance});

    GameObject& bg = world.create("SelectionBackground");
    buttons.bg = &bg;
    // At 4 units from the camera the backdrop stands behind the row at 2.5 and in front of the
    // workshop's objects, which are about 8 units away.
    bg.transform().setPosition(cam.viewportToWorldPoint({0.5f, 0.5f, rowDistance + 1.5f}));
    bg.transform().setRotation(camObj.transform().rotation());
    auto bgMat = engine::makeMaterial();
    bgMat->shading = engine::Shading::Unlit;
    bgMat->mainTexture = content::gradientTexture(8, 128, Color(0.05f, 0.07f, 0.16f, 1), Color(0.16f, 0.22f, 0.42f, 1));
    bg.add<engine::MeshRenderer>(content::box({9, 6, 0.02f}), bgMat);
    GameObject& dragArea = world.create("tops load", &bg);
    // The drag area is a collider without a mesh, 0.35 behind the row. Entry colliders reach back
    // only 0.12 (half of 1.2 * 0.2), so a press on a top meets the entry first and a press between
    // tops meets this.
    dragArea.transform().setPosition(rowCentre + Vector3(0, 0, 0.35f));
    dragArea.add<engine::BoxCollider>().setSize({8, 2.4f, 0.05f});
    label(world, &bg, "Selection title", "CHOOSE A TOP", 34, Color::white(), TextAnchor::MiddleCenter, {0.5f, 1},
          {0, -92});
    label(
        world, &bg, "Selection hint",
        "Drag or use Left/Right to browse  -  click or Enter to choose  -  ? or Up: special attack  -  X or Esc: close",
        15, kSoft, TextAnchor::LowerCenter, {0.5f, 0}, {0, 14});
    engine::Collider& crossButton =
        button3D(world, &bg, "Cross", "X", cam.viewportToWorldPoint({0.9f, 0.86f, rowDistance}), {0.22f, 0.22f}, 0.16f);
    // Turned to face the camera like the backdrop; the caption is a child and turns along.
    crossButton.gameObject().transform().setRotation(camObj.transform().rotation());
    auto& closer = crossButton.gameObject().add<cross>();
    closer.cross_ = &crossButton;
    closer.mainCamera = &cam;
    closer.save = &saver;
    closer.setpart = &switcher;
    // The scene opens in the workshop view. The labels, the drag area and the cross are children
    // of the backdrop, so this hides them too.
    bg.setActive(false);

    GameObject& selection = world.create("TopSelection");
    selection.transform().setPosition({0, rowCentre.y, rowCentre.z});
    auto& limiter = selection.add<movelimiter2>();
    buttons.topsLoad = &selection;
    buttons.limiter = &limiter;
    GameObject& row = world.create("TopRow", &selection);
    // Entries are 4.5 apart and the row is scaled by 0.2, so neighbours are 0.9 apart in the
    // world. Starting at -0.9 puts Top1 left of the centre, Top2 in the centre and Top3 at +0.9.
    row.transform().setLocalPosition({rowCentre.x - 0.9f, 0, 0});
    row.transform().setLocalScale({0.2f, 0.2f, 0.2f});

    std::vector<engine::Ref<GameObject>> panels(parts::kFamilies);
    std::vector<engine::TexturePtr> pictures(parts::kFamilies);
    // Both tables have a slot for each family, with family n at n - 1, and the slots not filled
    // here stay null. The numbers must cover each chip for which chipHasSpecialAttack is true,
    // since the loop below takes its panel and picture from here.
    for (int n : {2, 4, 7, 10}) {
        panels[size_t(n - 1)] = &attackPanel(world, n);
        pictures[size_t(n - 1)] = attackPicture(n);
    }
    buttons.attackPanels = panels;
    buttons.attackPictures = pictures;

    content::SurfaceLook markLook;
    markLook.color = kGold;
    auto markMat = content::makeMaterial(markLook);
    markMat->setColor("_EmissionColor", Color(0.6f, 0.45f, 0.1f, 1));
    GameObject& marker = world.create("RowFocus", &row);
    marker.add<engine::MeshRenderer>(content::torus(1.75f, 0.09f, 48, 8), markMat);
    // A child of the row, so it moves in the entries' own units; x = 0 is the place of Top1.
    marker.transform().setLocalPosition({0, -1.05f, 0});

    for (int n = 1; n <= parts::kFamilies; ++n) {
        GameObject& entry = world.create("Top" + std::to_string(n), &row);
        entry.transform().setLocalPosition({float(n - 1) * 4.5f, 0, 0});
        // 4.2 wide at a spacing of 4.5 leaves a gap of 0.3, so one press cannot fall on two
        // neighbours.
        entry.add<engine::BoxCollider>().setSize({4.2f, 5.6f, 1.2f});
        GameObject& model = world.create("Top" + std::to_string(n) + " model", &entry);
        model.transform().setLocalPosition({0, -1.0f, 0});
        model.transform().setLocalScale({3.9f, 3.9f, 3.9f});
        // Tilt and scale sit on the model and the turning on a spinner below it, so the top spins
        // about its own tilted axis. The captions hang on the entry and stay upright.
        model.transform().setLocalEulerAngles({-16, 0, 0});
        GameObject& spinner = world.create("Top" + std::to_string(n) + " spinner", &model);
        spinner.add<TopRotate>().nop = 40;
        for (PartKind kind : content::kPartKinds) partObject(world, spinner, kind, n, content::partModelName(kind, n));
        worldText(world, entry, "Top" + std::to_string(n) + " name", content::topDisplayName(n), 0.5f, Color::white(),
                  {0, -1.75f, -0.3f});
        static constexpr const char* kTypes[4] = {"Balance type", "Attack type", "Defence type", "Endurance type"};
        // The enum value is used directly as an index, so kTypes must keep the enum's order and
        // cover its values.
        std::string kindText = kTypes[int(parts::family(n).type)];
        if (parts::chipHasSpecialAttack(n)) kindText += " - " + workshop::attackTitle(n);
        worldText(world, entry, "Top" + std::to_string(n) + " type", kindText, 0.34f, kSoft, {0, -2.35f, -0.3f});
        worldText(world, entry, "Top" + std::to_string(n) + " in use", "IN USE", 0.34f, Color(0.45f, 1, 0.55f, 1),
                  {0, 2.35f, -0.3f});
        if (parts::chipHasSpecialAttack(n)) {
            engine::Collider& t = button3D(world, &entry, "InfoToggle", "?", {}, {0.9f, 0.9f}, 0.6f);
            // button3D takes a world position, so the real place is set here in the entry's scaled
            // space. The entry's collider ends at z = -0.6 while this one reaches -0.81, so a
            // press on the "?" meets it before the entry.
            t.gameObject().transform().setLocalPosition({1.55f, 1.9f, -0.7f});
            auto& i = t.gameObject().add<SpecialAttackInfo>();
            i.canvas = panels[size_t(n - 1)];
            i.infoTex = pictures[size_t(n - 1)];
            static const content::SurfaceLook infoLook{Color(0.75f, 0.55f, 0.1f, 1)};
            // Replaces the blue material from button3D with a gold one. Only the slab's own
            // renderer is on this object; the caption is a child and keeps its white.
            for (auto* r : t.gameObject().getComponents<engine::MeshRenderer>())
                r->setMaterial(content::makeMaterial(infoLook));
        }
        // Added in ascending order, so topsL[n - 1] is family n, the same numbering as the panels
        // and pictures.
        buttons.topsL.emplace_back(&entry);
    }
    selection.setActive(false);

    // The cross references are filled in last, when the objects they name have all been created.
    topSelect.Buttons = &buttons;
    topSelect.save = &saver;
    topSelect.row = &selection;
    topSelect.focusMarker = &marker;
    topSelect.mainCamera = &cam;
    saver.Buttons = &buttons;
    saver.workshopButtons = &buttons;
    saver.topSelect = &topSelect;
    saver.bg = &bg;
    saver.topsLoad = &selection;
    saver.topsWork = &work;
}

}  // namespace game::scenes
