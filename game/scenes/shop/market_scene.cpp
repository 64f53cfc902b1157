/*
 * Builds the whole shop in one pass: camera and lights, tabs, six scrolling shelves of offers, a
 * purchase dialog, a short-of-Exp notice and the components that connect them. Small helpers make
 * texts, clickable boxes, stars and models. buildShelf uses them to turn one shelf's offer list
 * into cards and returns its pointers through Shelves. buildMarketScene then hands those pointers
 * to the tab, close and purchase components, which share one MarketInput and its list of buttons.
 * Order matters: the input must exist before the first button, the shelves before the wiring that
 * points at them, and the shadow pass comes last.
 */
#include "game/scenes/shop/market_scene.h"
#include "game/parts/workshop/showcase.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/post_effects.h"
#include "engine/render/screen.h"
#include "game/content/geometry.h"
#include "game/content/look.h"
#include "game/content/meshes.h"
#include "game/content/parts.h"
#include "game/market/market.h"
#include "game/market/purchase.h"
#include "game/services/ads.h"
#include "game/modes/experience.h"
#include "game/parts/catalogue.h"
#include "game/state/keys.h"
#include "engine/store/store.h"

namespace game::scenes {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector3;
using engine::World;
using market::Shelf;

// Offers stand this far apart on a shelf; the first one sits at kFirstOffer.
constexpr float kOfferSpacing = 2.3f;
// The first offer rests this far left of centre, and the scroll limit brings the last one to the
// mirrored place. Six offers put the last at -5.2 + 2.3 * 5 = 6.3, and the limit of -1.1 brings it
// to 5.2. With five the formula gives +1.2, which is cut to 0, so a short shelf gets no scroll
// range.
constexpr float kFirstOffer = -5.2f;
// Height of each shelf's root. The shelf body freezes Y, so physics does not move a shelf off this
// line while it scrolls.
constexpr float kShelfY = -0.45f;
// The widest a shelf may scroll: its last offer comes to rest where a full screen shows it.
float scrollLimit(int offers) { return std::min(0.0f, -(kOfferSpacing * float(offers - 1) + 2 * kFirstOffer)); }

// Resting and pressed colours come in pairs; boxButton paints the mesh with the resting one and
// registers both, so a button returns to the colour it was built with.
const Color kTabColour(0.16f, 0.3f, 0.62f, 1), kTabPressed(0.95f, 0.62f, 0.1f, 1);
const Color kCardColour(0.12f, 0.13f, 0.2f, 1), kCardPressed(0.4f, 0.36f, 0.12f, 1);
const Color kYesColour(0.1f, 0.55f, 0.25f, 1), kNoColour(0.6f, 0.14f, 0.14f, 1), kPressedLight(1, 0.85f, 0.3f, 1);
const Color kGold(1, 0.82f, 0.25f, 1), kText(0.95f, 0.96f, 1, 1), kOwnedGreen(0.35f, 1, 0.5f, 1);

// Returns the material itself rather than a finished object, so that callers can add to it, as the
// stars and the energy bar do with their emission colour.
engine::MaterialPtr glossy(Color c, float shininess = 0.5f) {
    auto m = engine::makeMaterial(c);
    m->setColor("_SpecColor", Color(0.6f, 0.6f, 0.6f, 1));
    m->setFloat("_Shininess", shininess);
    return m;
}

// Built on the first call and kept in a static, so every star of every offer shares one mesh.
engine::MeshPtr starMesh() {
    static engine::MeshPtr mesh = [] {
        content::Shape s;
        for (int i = 0; i < 10; ++i) {
            // Ten points, 36 degrees apart, alternate between the tips (even i, radius 0.11) and
            // the notches (odd i, 0.045). The added quarter turn puts point 0 at (0, 0.11), so the
            // star stands on two legs with a tip up.
            float a = float(i) * 3.14159265f / 5 + 3.14159265f / 2;
            float r = i % 2 ? 0.045f : 0.11f;
            s.outer.push_back({r * std::cos(a), r * std::sin(a)});
        }
        content::makeCounterClockwise(s.outer);
        content::ExtrudeOptions o;
        o.top = 0.03f;
        return content::extrude(s, o);
    }();
    return mesh;
}

// The position is local to the parent, so a label moves and hides with the card, button or dialog
// it belongs to.
GameObject& text3D(World& w, const std::string& name, GameObject* parent, const std::string& text, Vector3 at,
                   float size, Color colour, engine::FontStyle style = engine::FontStyle::Normal) {
    GameObject& o = w.create(name, parent);
    auto& tm = o.add<engine::TextMesh>();
    tm.text = text;
    tm.characterSize = size;
    tm.color = colour;
    tm.fontStyle = style;
    o.transform().setLocalPosition(at);
    return o;
}

// Makes a button from a collider and a mesh of the same size, so the area that takes the click is
// the box the player sees. The name is more than a label: presses are reported under it
// ("FreeExp") and focus is set by it ("AttackRing"), so renaming a button means changing its
// readers too.
GameObject& boxButton(World& w, menu::Buttons3D& buttons, const std::string& name, GameObject* parent, Vector3 at,
                      Vector3 size, Color colour, Color pressed, const std::string& label, float labelSize = 0.26f) {
    GameObject& b = w.create(name, parent);
    b.transform().setLocalPosition(at);
    b.add<engine::BoxCollider>().setSize(size);
    b.add<engine::MeshRenderer>(content::box(size), glossy(colour, 0.95f));
    // The camera looks along +Z, so the front face is at -size.z / 2. The text floats 0.02 before
    // it to keep it out of the box: a 0.2 deep tab puts its label at -0.12.
    if (!label.empty())
        text3D(w, name + " label", &b, label, {0, 0, -size.z / 2 - 0.02f}, labelSize, kText, engine::FontStyle::Bold);
    buttons.add(b, pressed, colour);
    return b;
}

// Spins an offer's model slowly on its stand.
struct ShelfTurntable : engine::Behaviour {
    // At 40 degrees a second a full turn takes nine seconds.
    float degreesPerSecond = 40;
    void update() override {
        // Only Y changes, and the step is scaled by the frame time, so the speed does not depend
        // on the frame rate. The model's own X and Z stay at zero because the tilt sits on its
        // parent, which keeps this plain addition to Y a clean spin.
        Vector3 e = transform().localEulerAngles();
        transform().setLocalEulerAngles({e.x, e.y + degreesPerSecond * engine::gameTime().deltaTime, e.z});
    }
};

// Three rows of stars (attack, defence, endurance) under an offer's model.
// A row whose rating is 0 is left out (a cord is rated on its spin alone).
void addStars(World& w, GameObject& display, const parts::Ratings& r, bool cord) {
    auto& stats = display.add<partstatsmarket>();
    stats.attack = r.attack;
    stats.defence = r.defence;
    stats.endurance = r.endurance;
    // A cord's third row is only relabelled; its number still comes from the endurance rating.
    const char* rows[3] = {"ATK", "DEF", cord ? "SPIN" : "END"};
    const int values[3] = {r.attack, r.defence, r.endurance};
    // Pointers to the component's named fields, laid out as a grid so that the loop below can fill
    // them. Row 0 with three stars, for example, lands in slots[0][2], which is attackthreestar.
    engine::Ref<GameObject>* slots[3][4] = {
        {&stats.attackonestar, &stats.attacktwostar, &stats.attackthreestar, &stats.attackfourstar},
        {&stats.defenceonestar, &stats.defencetwostar, &stats.defencethreestar, &stats.defencefourstar},
        {&stats.enduranceonestar, &stats.endurancetwostar, &stats.endurancethreestar, &stats.endurancefourstar}};
    auto starMaterial = glossy(kGold, 0.8f);
    starMaterial->setColor("_EmissionColor", Color(0.35f, 0.25f, 0.02f, 1));
    for (int row = 0; row < 3; ++row) {
        if (values[row] == 0) continue;
        // The height follows the row number and not the number of rows shown, so a row left out
        // leaves a gap. A cord with only its third row keeps it at -0.42 - 0.54 = -0.96.
        float y = -0.42f - 0.27f * float(row);
        text3D(w, std::string(rows[row]) + " label", &display, rows[row], {-0.62f, y, -0.2f}, 0.17f,
               Color(0.75f, 0.8f, 0.95f, 1));
        // Each rated row gets four separate groups, of one to four stars, all at the same place.
        // They overlap, so every group starts hidden and the component holds references to all
        // four beside the rating itself.
        for (int count = 1; count <= 4; ++count) {
            GameObject& group = w.create(std::string(rows[row]) + " " + std::to_string(count) + " stars", &display);
            group.transform().setLocalPosition({-0.22f, y, -0.2f});
            for (int i = 0; i < count; ++i) {
                GameObject& star = w.create("star", &group);
                star.add<engine::MeshRenderer>(starMesh(), starMaterial);
                star.transform().setLocalPosition({0.26f * float(i), 0, 0});
                // A quarter turn about X stands the flat extruded star upright, so its face and
                // not its thin edge is turned to the camera.
                star.transform().setLocalEulerAngles({-90, 0, 0});
            }
            group.setActive(false);
            *slots[row][count - 1] = &group;
        }
    }
}

// The model of an offer: its part, the whole top, or a cord's coil.
void addModel(World& w, GameObject& display, Shelf shelf, int index) {
    // The tilt and the spin are on separate objects: Stand leans the model back by a fixed angle
    // and Model turns inside it. Putting both on one object would mix the lean into the turning
    // angles.
    GameObject& stand = w.create("Stand", &display);
    stand.transform().setLocalPosition({0, 0.62f, -0.1f});
    stand.transform().setLocalEulerAngles({-28, 0, 0});
    GameObject& model = w.create("Model", &stand);
    model.add<ShelfTurntable>();
    // Adds one part under the turning model and returns it so the caller can set its height. The
    // renderer starts without a mesh; the mesh is given to the partti component instead.
    auto addPart = [&](content::PartKind kind, int n, float scale) {
        content::PartModel pm = content::partModel(kind, n);
        GameObject& o = w.create(content::partModelName(kind, n), &model);
        o.add<engine::MeshRenderer>(nullptr, content::makeMaterial(pm.look));
        o.add<partti>().part = pm.mesh;
        o.transform().setLocalScale(Vector3::one() * scale);
        return &o;
    };
    switch (shelf) {
        case Shelf::AttackRings: addPart(content::PartKind::AttackRing, index, 1.7f)->transform().setLocalPosition({0, -0.75f, 0}); break;
        case Shelf::Bases: addPart(content::PartKind::Base, index, 1.7f)->transform().setLocalPosition({0, -0.3f, 0}); break;
        case Shelf::WeightDisks: addPart(content::PartKind::WeightDisk, index, 1.7f)->transform().setLocalPosition({0, -0.6f, 0}); break;
        case Shelf::Chips: addPart(content::PartKind::Chip, index, 3.2f)->transform().setLocalPosition({0, -1.6f, 0}); break;
        // A prebuilt top is the part of the same number from every kind, all placed at one origin
        // and one scale so that they fit together as a single top.
        case Shelf::Tops:
            for (content::PartKind k : content::kPartKinds)
                addPart(k, index, 1.6f)->transform().setLocalPosition({0, -0.45f, 0});
            break;
        case Shelf::Cords: {
            // Indexed directly by the offer's place on the cord shelf, which counts from 0. There
            // are four entries, so the shelf may hold at most four cords unless this table grows
            // with it.
            static const Color cordColours[4] = {Color(0.85f, 0.85f, 0.85f, 1), Color(0.2f, 0.55f, 1, 1),
                                                 Color(0.7f, 0.72f, 0.78f, 1), Color(1, 0.55f, 0.1f, 1)};
            for (int loop = 0; loop < 3; ++loop) {
                GameObject& coil = w.create("Coil", &model);
                auto mat = glossy(cordColours[index], 0.7f);
                // The three loops narrow as they rise (radius 0.42, 0.38, 0.34), and later cords
                // are drawn thicker: the first has a tube of 0.05, the fourth 0.086.
                coil.add<engine::MeshRenderer>(content::torus(0.42f - 0.04f * float(loop), 0.05f + 0.012f * float(index)), mat);
                coil.transform().setLocalPosition({0, -0.1f + 0.11f * float(loop), 0});
            }
            GameObject& handle = w.create("Handle", &model);
            handle.add<engine::MeshRenderer>(content::box({0.18f, 0.5f, 0.18f}), glossy(Color(0.15f, 0.15f, 0.17f, 1)));
            handle.transform().setLocalPosition({0.48f, 0.05f, 0});
            break;
        }
    }
}

// What buildShelf hands back for each shelf, indexed by the numeric value of Shelf. The pointers
// do not own anything; the objects belong to the world.
struct Shelves {
    GameObject* shelf[market::kShelfCount] = {};
    movelimit* limit[market::kShelfCount] = {};
    engine::Rigidbody* body[market::kShelfCount] = {};
};

// Listed in the numeric order of Shelf, because buildShelf looks the name up by int(kind). The
// fixed indices 0 to 5 in the wiring further down rely on the same order.
const char* kShelfNames[market::kShelfCount] = {"AttackShelf", "BaseShelf", "ChipShelf", "DiskShelf", "CordShelf", "TopShelf"};

// Builds one shelf from market::shelfOffers: a body that slides along X, a wide grab panel, then a
// card and a display for each offer. It finishes by recording the pointers in out and hiding the
// shelf. The scroll limit is made under limits rather than under the shelf, so hiding the shelf
// does not hide it too.
GameObject& buildShelf(World& w, menu::Buttons3D& buttons, Shelf kind, Shelves& out, GameObject& limits) {
    const int i = int(kind);
    GameObject& shelf = w.create(kShelfNames[i]);
    shelf.transform().setPosition({0, kShelfY, 0});
    auto& body = shelf.add<engine::Rigidbody>();
    // Without gravity and with Y, Z and all rotation frozen, sideways travel is the only motion
    // left to the body, so a push can neither drop nor twist the row of cards.
    body.setUseGravity(false);
    body.setMass(0.1f);
    body.setDrag(3);  // a fling glides, then stops
    body.setConstraints(engine::RigidbodyConstraints::FreezePositionY | engine::RigidbodyConstraints::FreezePositionZ |
                        engine::RigidbodyConstraints::FreezeRotation);
    auto& limiter = shelf.add<market::movelimiter2>();

    const std::vector<market::OfferInfo> offers = market::shelfOffers(kind);
    // The panel behind the offers: drags that start between offers hold the shelf too.
    GameObject& panel = w.create("parts", &shelf);
    // The panel reaches 2 units left of the first offer and well past the last. With six offers it
    // is 17.8 long and centred at 1.7, covering -7.2 to 10.6 while the last card stands at 6.3. It
    // lies behind the cards in depth, so a click on a card meets the card first.
    const float length = kOfferSpacing * float(offers.size()) + 4;
    panel.transform().setLocalPosition({kFirstOffer + length / 2 - 2, 0, 0.35f});
    panel.add<engine::BoxCollider>().setSize({length, 3.5f, 0.1f});

    for (size_t n = 0; n < offers.size(); ++n) {
        const market::OfferInfo& info = offers[n];
        // Parts and tops are numbered from 1, as the model and family lookups expect; cords count
        // from 0 because the number goes straight into the colour table.
        const int index = kind == Shelf::Cords ? int(n) : int(n) + 1;
        const float x = kFirstOffer + kOfferSpacing * float(n);
        // Cord offers are told apart by their name, as the click rule expects.
        const std::string name = (kind == Shelf::Cords ? "Cylinder " : "Offer ") + info.partID;
        GameObject& card = w.create(name, &shelf);
        card.transform().setLocalPosition({x, 0, 0.2f});
        card.add<engine::BoxCollider>().setSize({2.1f, 3.3f, 0.12f});
        card.add<engine::MeshRenderer>(content::box({2.1f, 3.3f, 0.12f}), glossy(kCardColour, 0.3f));
        auto& mp = card.add<MarketParts>();
        mp.partID = info.partID;
        mp.displayName = info.label;
        mp.partPrice = info.price;
        GameObject& tag = text3D(w, "Price", &card, "FREE", {0, -1.42f, -0.1f}, 0.26f, kGold, engine::FontStyle::Bold);
        // The text starts as "FREE", and an offer priced at 0 keeps it because it gets no expcost.
        // Only a priced offer has the component that carries its amount.
        if (info.price > 0) tag.add<expcost>().exp = info.price;
        mp.nam = &tag;
        // Stands at exactly the same spot as the price, so the two must not be shown together;
        // this one starts hidden, and MarketParts holds references to both.
        GameObject& mark = text3D(w, "Owned", &card, "OWNED", {0, -1.42f, -0.1f}, 0.26f, kOwnedGreen, engine::FontStyle::Bold);
        mark.setActive(false);
        mp.bought = &mark;
        buttons.add(card, kCardPressed, kCardColour);

        // What the card shows sits beside it rather than under it, so that the card's pressed
        // colour does not paint the model and the stars.
        GameObject& display = w.create("Show " + info.partID, &shelf);
        display.transform().setLocalPosition({x, 0.35f, 0});
        addModel(w, display, kind, index);
        text3D(w, "Name", &display, info.label, {0, -0.15f, -0.2f}, 0.17f, kText);
        if (kind == Shelf::Chips) {
            // The colour its special-energy bar fills with in a match.
            text3D(w, "Bar label", &display, "ENERGY", {-0.45f, -0.95f, -0.2f}, 0.16f, Color(0.75f, 0.8f, 0.95f, 1));
            GameObject& bar = w.create("Energy bar", &display);
            // Chips show this bar and, where they have one, a special attack line, in place of the
            // star rows. The colour comes from the family with the chip's own number, and the glow
            // is 35% of the same colour.
            auto barMaterial = glossy(parts::family(index).energyBar, 0.6f);
            barMaterial->setColor("_EmissionColor", parts::family(index).energyBar * 0.35f);
            bar.add<engine::MeshRenderer>(content::box({0.8f, 0.12f, 0.05f}), barMaterial);
            bar.transform().setLocalPosition({0.3f, -0.95f, -0.2f});
            if (parts::chipHasSpecialAttack(index))
                text3D(w, "Special", &display, "SPECIAL ATTACK", {0, -0.55f, -0.2f}, 0.2f, Color(1, 0.45f, 0.3f, 1),
                       engine::FontStyle::Bold);
        } else {
            addStars(w, display, info.ratings, kind == Shelf::Cords);
        }
    }
    GameObject& limitObj = w.create(std::string("movelimit ") + kShelfNames[i], &limits);
    auto& limit = limitObj.add<movelimit>();
    // Zero or negative: the shelf starts at 0 and is dragged left to bring later offers into view.
    limit.pos = scrollLimit(int(offers.size()));
    limit.movelimiter = &limiter;
    out.shelf[i] = &shelf;
    out.limit[i] = &limit;
    out.body[i] = &body;
    // Hidden only after all its cards are built and its pointers recorded, so the scene starts on
    // the front screen with no shelf open.
    shelf.setActive(false);
    return shelf;
}

// Draws a slab but gives it no collider, so it does not stop a click by itself; whatever must
// block what is behind adds a collider of its own.
GameObject& panelCard(World& w, const std::string& name, GameObject* parent, Vector3 at, Vector3 size, Color colour) {
    GameObject& o = w.create(name, parent);
    o.add<engine::MeshRenderer>(content::box(size), glossy(colour, 0.2f));
    o.transform().setLocalPosition(at);
    return o;
}

// The viewport position runs from 0 to 1 across the screen and the offset is in pixels. {1, 1}
// with {-24, -22} therefore stays just inside the upper right corner at any resolution.
GameObject& screenText(World& w, const std::string& name, const std::string& text, engine::Vector2 viewport,
                       engine::Vector2 offset, int size, engine::TextAnchor anchor, Color colour) {
    GameObject& o = w.create(name);
    auto& t = o.add<engine::ScreenText>();
    t.text = text;
    t.fontSize = size;
    t.anchor = anchor;
    t.pixelOffset = offset;
    t.color = colour;
    t.dropShadow = true;
    o.transform().setPosition({viewport.x, viewport.y, 0});
    return o;
}

}  // namespace

// Flat cards and panels would carry shadows of the stars and models in front of them, which read as
// ghost marks; the screen is lit without them.
void noShadows(World& w) {
    // Reaches only the objects that exist when it is called, so anything created later keeps its
    // default shadow settings.
    for (GameObject* o : w.allObjects())
        for (auto* r : o->getComponents<engine::MeshRenderer>()) {
            r->castShadows = false;
            r->receiveShadows = false;
        }
}

// Expects a world to fill and leaves the dialog, the notice, the shelves and their backdrop
// hidden. Components take pointers to one another, so each is created before the first one that
// refers to it.
void buildMarketScene(World& w) {
    engine::RenderSettings& rs = engine::renderSettings(w);
    rs.ambientLight = Color(0.36f, 0.38f, 0.46f, 1);
    rs.skyColor = Color(0.1f, 0.14f, 0.3f, 1);
    rs.horizonColor = Color(0.32f, 0.24f, 0.42f, 1);
    rs.groundColor = Color(0.08f, 0.06f, 0.1f, 1);

    GameObject& camObj = w.create("Main Camera");
    camObj.tag = "MainCamera";
    auto& cam = camObj.add<engine::Camera>();
    cam.fieldOfView = 40;
    camObj.add<KeepMenuWidth>().designFieldOfView = cam.fieldOfView;  // side buttons stay whole on 4:3
    cam.clearFlags = engine::CameraClear::Skybox;
    camObj.transform().setPosition({0, 0, -10});
    // Light: "Back" and the free-Exp offer sit in the bottom corners, where the usual darkening
    // left grey labels on dark slabs.
    auto& vignette = camObj.add<engine::Vignette>();
    vignette.intensity = 0.2f;
    vignette.radius = 0.85f;
    // Lit like the arena tops: a warm key light and a cool fill.
    GameObject& sun = w.create("Directional light");
    auto& light = sun.add<engine::Light>();
    light.color = Color(1, 0.95f, 0.86f, 1);
    light.intensity = 1.1f;
    sun.transform().setEulerAngles({66, -30, 0});
    GameObject& fill = w.create("Fill light");
    auto& fillLight = fill.add<engine::Light>();
    fillLight.type = engine::LightType::Point;
    fillLight.color = Color(0.45f, 0.6f, 1.0f, 1);
    fillLight.intensity = 0.8f;
    fillLight.range = 20;
    fill.transform().setPosition({-4, 9, -3});

    GameObject& root = w.create("Market");
    auto& input = root.add<MarketInput>();
    // The one list in which all clickable boxes of the scene, cards included, are registered. It
    // lives inside MarketInput, which the purchase, tab and close components also read.
    menu::Buttons3D& buttons = input.buttons;

    screenText(w, "Title", "PARTS MARKET", {0, 1}, {24, -18}, 34, engine::TextAnchor::UpperLeft, Color(1, 0.9f, 0.55f, 1));
    GameObject& expText = screenText(w, "Exp", "", {1, 1}, {-24, -22}, 28, engine::TextAnchor::UpperRight, kGold);
    auto& expLabel = expText.add<exp1>();
    expLabel.prefix = "Exp: ";
    screenText(w, "Keys hint", "Mouse: click, drag, wheel    Keys: arrows move, Enter picks, Esc goes back", {0.5f, 0},
               {0, 14}, 15, engine::TextAnchor::LowerCenter, Color(0.8f, 0.85f, 1, 0.85f));

    // The tabs and "Back".
    struct TabSpec {
        const char* name;
        const char* label;
    } tabs[] = {{"AttackRing", "Attack Rings"}, {"Base", "Bases"}, {"Chip", "Chips"},
                {"WeightDisk", "Weight Disks"}, {"Cord", "Cords"},  {"Prebuilt", "Prebuilt Tops"}};
    // Six tabs spread evenly from -5.1 to 5.1: a step of 2.04 with boxes 1.88 wide leaves a gap of
    // 0.16 between neighbours.
    for (int i = 0; i < 6; ++i)
        boxButton(w, buttons, tabs[i].name, nullptr, {-5.1f + 2.04f * float(i), 2.72f, 0}, {1.88f, 0.6f, 0.2f},
                  kTabColour, kTabPressed, tabs[i].label, 0.23f);
    boxButton(w, buttons, "Back", nullptr, {-5.6f, -3.05f, 0}, {1.5f, 0.55f, 0.2f}, Color(0.35f, 0.35f, 0.4f, 1),
              kTabPressed, "Back");

    // Free experience for watching a rewarded video: the offer shows once a video has loaded.
    GameObject& freeExp = boxButton(w, buttons, "FreeExp", nullptr, {4.9f, -3.05f, 0}, {2.4f, 0.55f, 0.2f},
                                    Color(0.18f, 0.55f, 0.32f, 1), kPressedLight, "Free Exp: watch a video", 0.18f);
    services::ensureAdvertising(w);
    GameObject& offer = w.create("FreeExp offer");
    auto& rewarded = offer.add<RewardedAds>();
    auto& freeOffer = offer.add<RewardedAdsMarket>();
    freeOffer.rewardedAds = &rewarded;
    freeOffer.visualButton = &freeExp;
    // Must match the resting colour given to boxButton above, since this component holds its own
    // copy of the button's two colours.
    freeOffer.unPressed = Color(0.18f, 0.55f, 0.32f, 1);
    freeOffer.pressed = kPressedLight;
    // The callback keeps a Ref of its own and tests it on each call, instead of capturing the
    // local reference. It answers true only when the FreeExp button was pressed from the keyboard.
    engine::Ref<MarketInput> marketInput = &input;
    freeOffer.keyboardPress = [marketInput] {
        return marketInput && marketInput->event().fromKeyboard && marketInput->event().pressed == "FreeExp";
    };

    // The front screen under the shelves: a greeting and the event offer.
    GameObject& home = w.create("Home");
    text3D(w, "Greeting", &home, "Spend your Exp on new parts", {0, 1.2f, 0.5f}, 0.4f, kText, engine::FontStyle::Bold);
    text3D(w, "Greeting 2", &home, "Pick a shelf above", {0, 0.6f, 0.5f}, 0.28f, Color(0.75f, 0.8f, 1, 1));
    GameObject& eventOffer = w.create("EventOffer", &home);
    eventOffer.transform().setLocalPosition({0, -1.3f, 0.4f});
    panelCard(w, "Event card", &eventOffer, {0, 0, 0.1f}, {6.2f, 1.5f, 0.1f}, Color(0.22f, 0.12f, 0.3f, 1));
    text3D(w, "Event title", &eventOffer, "Champions' Night: entry 800 Exp", {-0.8f, 0.3f, -0.05f}, 0.26f, kGold,
           engine::FontStyle::Bold);
    text3D(w, "Event terms", &eventOffer, "for regional gold holders with 1200 Exp", {-0.8f, -0.2f, -0.05f}, 0.19f, kText);
    GameObject& eventYes = boxButton(w, buttons, "Event Yes", &eventOffer, {2.3f, 0, -0.05f}, {1.1f, 0.6f, 0.15f},
                                     kYesColour, kPressedLight, "Enter");
    auto& ev = eventOffer.add<buyevent>();
    ev.lt = keys::goldKey(1);
    ev.event = keys::kEvent1;
    // The cost charged is set here, while the card's title spells out 800 by hand; change the two
    // together.
    ev.cost = 800;
    ev.buyobj = &eventOffer;
    ev.yes = &eventYes;
    ev.input = &input;
    // A stored value of 1 for this event takes the offer off the front screen as the scene is
    // built.
    if (engine::store().getInt(keys::kEvent1) == 1) eventOffer.setActive(false);

    // The backdrop of an open shelf, with its close button; it blocks the front screen.
    GameObject& bg = w.create("bg");
    // Spans y from -2.75 to 2.15, which leaves the tabs above it and the Back and FreeExp buttons
    // below it uncovered, so they can still be clicked while a shelf is open.
    GameObject& backdrop = panelCard(w, "Backdrop", &bg, {0, -0.3f, 0.9f}, {30, 4.9f, 0.1f}, Color(0.07f, 0.08f, 0.14f, 1));
    backdrop.add<engine::BoxCollider>().setSize({30, 4.9f, 0.1f});
    // Takes the same name as the blockers of the dialog and the notice, replacing the one it was
    // created with.
    backdrop.name = "buttonblocker";
    boxButton(w, buttons, "Cross", &bg, {5.55f, 1.78f, -0.3f}, {0.55f, 0.55f, 0.2f}, kNoColour, kPressedLight, "X", 0.3f);
    bg.setActive(false);

    GameObject& buyHud = screenText(w, "buyHud", "Drag a shelf or turn the wheel to browse; click an offer to buy it",
                                    {0.5f, 0}, {0, 40}, 17, engine::TextAnchor::LowerCenter, kText);
    buyHud.setActive(false);

    GameObject& limits = w.create("Scroll limits");
    Shelves shelves;
    for (int i = 0; i < market::kShelfCount; ++i) buildShelf(w, buttons, Shelf(i), shelves, limits);

    // The confirmation dialog and the notice, in front of everything; each blocks what is behind.
    auto blocker = [&](GameObject& parent) {
        // An invisible wall: a collider with no mesh. Its parent stands at z = -2, so the wall is
        // at -1.7, in front of the tabs and cards near 0 but behind the parent's own buttons at
        // -2.05, which stay clickable.
        GameObject& b = w.create("buttonblocker", &parent);
        b.transform().setLocalPosition({0, 0, 0.3f});
        b.add<engine::BoxCollider>().setSize({30, 12, 0.05f});
    };
    GameObject& dialog = w.create("BuyDialog");
    dialog.transform().setPosition({0, 0, -2});
    panelCard(w, "Dialog card", &dialog, {0, 0, 0.1f}, {4.6f, 2.6f, 0.1f}, Color(0.16f, 0.2f, 0.36f, 1));
    blocker(dialog);
    GameObject& question = text3D(w, "Question", &dialog, "Buy this for", {0, 0.75f, -0.05f}, 0.28f, kText, engine::FontStyle::Bold);
    GameObject& price = text3D(w, "cost", &dialog, "", {0, 0.25f, -0.05f}, 0.36f, kGold, engine::FontStyle::Bold);
    auto& cost = price.add<expcost>();
    boxButton(w, buttons, "Yes", &dialog, {-1.0f, -0.6f, -0.05f}, {1.5f, 0.6f, 0.15f}, kYesColour, kPressedLight, "Yes");
    boxButton(w, buttons, "No", &dialog, {1.0f, -0.6f, -0.05f}, {1.5f, 0.6f, 0.15f}, kNoColour, kPressedLight, "No");
    auto& bp = dialog.add<buypart>();
    // One dialog serves all the shelves. These three components on it share its lifetime and the
    // input, and the body they act on is filled in each frame by DialogShelf.
    bp.bg = &dialog;
    bp.expLabel = &expLabel;
    bp.input = &input;
    auto& by = dialog.add<buy>();
    auto& cb = dialog.add<crossbuy>();
    cb.bg = &dialog;
    cb.dialog = &bp;
    cb.input = &input;
    dialog.setActive(false);

    GameObject& notice = w.create("NEE");
    notice.transform().setPosition({0, 0, -2});
    panelCard(w, "Notice card", &notice, {0, 0, 0.1f}, {4.6f, 2.6f, 0.1f}, Color(0.36f, 0.12f, 0.14f, 1));
    blocker(notice);
    text3D(w, "Notice", &notice, "Not enough Exp", {0, 0.75f, -0.05f}, 0.3f, kText, engine::FontStyle::Bold);
    GameObject& needed = text3D(w, "cost2", &notice, "", {0, 0.25f, -0.05f}, 0.3f, kGold);
    auto& cost2 = needed.add<expcost>();
    cost2.prefix = " Exp needed";
    boxButton(w, buttons, "OK", &notice, {0, -0.6f, -0.05f}, {1.5f, 0.6f, 0.15f}, Color(0.35f, 0.35f, 0.4f, 1),
              kPressedLight, "OK");
    notice.setActive(false);

    auto& pm = root.add<PartMarket>();
    pm.buypart_ = &dialog;
    pm.buy = &by;
    pm.dialog = &bp;
    pm.cost = &cost;
    pm.cost2 = &cost2;
    pm.NEE = &notice;
    pm.question = &question;
    pm.input = &input;

    auto& mb = root.add<marketButtons3D>();
    // The indices are Shelf values: 0 rings, 1 bases, 2 chips, 3 weight disks, 4 cords, 5 prebuilt
    // tops. The shelves and limits here, and the shelves of crossmarket below, must keep to the
    // same numbers.
    mb.attackp = shelves.shelf[0];
    mb.basep = shelves.shelf[1];
    mb.chipp = shelves.shelf[2];
    mb.weightp = shelves.shelf[3];
    mb.cordp = shelves.shelf[4];
    mb.prebuiltp = shelves.shelf[5];
    mb.movelimitat = shelves.limit[0];
    mb.movelimitba = shelves.limit[1];
    mb.movelimitch = shelves.limit[2];
    mb.movelimitwe = shelves.limit[3];
    mb.movelimitco = shelves.limit[4];
    mb.movelimitpr = shelves.limit[5];
    mb.bg = &bg;
    mb.buyHud = &buyHud;
    mb.partMarket = &pm;
    mb.input = &input;
    mb.home = &home;
    mb.no = &cb;

    auto& cm = root.add<crossmarket>();
    cm.attack = shelves.shelf[0];
    cm.base = shelves.shelf[1];
    cm.chip = shelves.shelf[2];
    cm.disk = shelves.shelf[3];
    cm.ripcord = shelves.shelf[4];
    cm.prebuilt = shelves.shelf[5];
    cm.bg = &bg;
    cm.NEE = &notice;
    cm.dialog = &dialog;
    cm.buyHud = &buyHud;
    cm.partSelect = &pm;
    cm.marketButtons = &mb;
    cm.input = &input;
    // The tab and close components point at each other, so this half of the link can be set only
    // once both exist.
    mb.cross = &cm;

    // The dialog freezes whichever shelf is open; every shelf shares one dialog, so it takes the
    // open one when a tab shows it.
    struct DialogShelf : engine::Behaviour {
        engine::Ref<buy> freezer;
        engine::Ref<buypart> yes;
        engine::Ref<crossbuy> no;
        std::vector<engine::Ref<engine::Rigidbody>> shelves;
        void update() override {
            // When no shelf is active nothing is written, so the three keep the last shelf shown;
            // were two active at once, the later in the list would win.
            for (auto& s : shelves)
                if (s && s->gameObject().activeInHierarchy()) {
                    if (freezer) freezer->parts = s.get();
                    if (yes) yes->parts = s.get();
                    if (no) no->parts = s.get();
                }
        }
    };
    auto& ds = root.add<DialogShelf>();
    ds.freezer = &by;
    ds.yes = &bp;
    ds.no = &cb;
    for (auto* b : shelves.body) ds.shelves.push_back(b);

    auto& scroller = camObj.add<PartScroller>();
    scroller.input = &input;
    // Focus is given by name, so the tab must already be registered; this gives the arrow keys a
    // starting point.
    buttons.focus("AttackRing");
    // Kept at the end so that every mesh created above is covered.
    noShadows(w);
}

}  // namespace game::scenes
