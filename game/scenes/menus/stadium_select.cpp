/*
 * Builds the stadium selection and the loader screen with the multiplayer lobby. The selection
 * scene creates a StadiumSelect3D, then makes a card and an information object for each stadium
 * and stores them in the selector's numbered fields. The stadium number, counted from 1, ties
 * everything together: it picks the grid place, the style, the score key and the scenes to load.
 * The loader scene shares the lights and camera, and gives the lobby a callback that swaps the
 * stadium model on show. The light, camera and button helpers are local to this file and differ
 * from those in menu_scenery.
 */
#include "game/scenes/menus/stadium_select.h"
#include "game/parts/workshop/showcase.h"

#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/screen.h"
#include "engine/store/store.h"
#include "game/audio/resources.h"
#include "game/battle/score.h"
#include "game/content/meshes.h"
#include "game/content/stadiums.h"
#include "game/modes/selection/loading.h"
#include "game/modes/selection/stadium_select.h"
#include "game/scenes/arenas/stadium_table.h"
#include "game/scenes/menus/loading_scenes.h"
#include "game/modes/versus/versus.h"
#include "game/scenes/versus/versus_arena.h"
#include "game/state/keys.h"

namespace game::scenes {

using engine::Color;
using engine::GameObject;
using engine::Vector3;

namespace {

// Card size and grid must be changed together. Columns are 3.6 apart and cards 3.2 wide, which
// leaves a gap of 0.4; rows are 3.4 apart, which leaves 0.2.
constexpr float kCardWidth = 3.2f, kCardHeight = 3.2f;
constexpr float kColumns[4] = {-5.4f, -1.8f, 1.8f, 5.4f};
constexpr float kRows[2] = {2.3f, -1.1f};
// The lower cards end at y -2.7 (-1.1 less half of 3.2) and the buttons, 0.95 high, begin at
// -4.075, so a free band stays between them.
constexpr float kButtonY = -4.55f;

void menuLights(engine::World& world) {
    // Here the ambient and sky colours come with the lights; this file's menuCamera sets none of
    // them.
    engine::RenderSettings& rs = engine::renderSettings(world);
    rs.ambientLight = Color(0.42f, 0.42f, 0.5f, 1);
    rs.skyColor = Color(0.3f, 0.4f, 0.7f, 1);
    rs.horizonColor = Color(0.7f, 0.7f, 0.85f, 1);
    rs.groundColor = Color(0.15f, 0.13f, 0.2f, 1);
    GameObject& sun = world.create("Directional Light");
    auto& l = sun.add<engine::Light>();
    l.color = Color(1, 0.96f, 0.9f, 1);
    l.intensity = 1.0f;
    l.shadows = engine::LightShadows::None;
    sun.transform().setEulerAngles({35, 20, 0});
}

engine::Camera& menuCamera(engine::World& world) {
    GameObject& o = world.create("Main Camera");
    o.tag = "MainCamera";
    auto& cam = o.add<engine::Camera>();
    // The background is one plain colour, so the sky colours set in menuLights are not drawn
    // behind the cards.
    cam.clearFlags = engine::CameraClear::SolidColor;
    cam.backgroundColor = Color(0.09f, 0.1f, 0.17f, 1);
    cam.fieldOfView = 60;
    o.add<KeepMenuWidth>().designFieldOfView = cam.fieldOfView;  // side buttons stay whole on 4:3
    o.transform().setPosition({0, 0, -10});
    return cam;
}

engine::TextMesh& label(engine::World& world, GameObject& parent, const std::string& name, const std::string& s,
                        float size, Vector3 at, Color c = Color(0.08f, 0.09f, 0.14f, 1)) {
    GameObject& o = world.create(name, &parent);
    // Relative to the parent, so the text follows the object it labels.
    o.transform().setLocalPosition(at);
    auto& t = o.add<engine::TextMesh>();
    t.text = s;
    t.characterSize = size;
    t.fontSize = 64;
    t.fontStyle = engine::FontStyle::Bold;
    t.color = c;
    return t;
}

// A flat 3D button with its label, its collider named after it.
GameObject& button(engine::World& world, const std::string& name, const std::string& caption, Vector3 at,
                   Vector3 size = {3.4f, 0.95f, 0.2f}) {
    GameObject& b = world.create(name);
    b.transform().setPosition(at);
    b.add<engine::MeshRenderer>(content::box(size),
                                content::makeMaterial({kSelectUnpressed, Color(1, 1, 1, 1), 0.7f, 0.2f}));
    b.add<engine::BoxCollider>().setSize(size);
    // On the -z face turned to the camera, 0.02 in front of it: a button 0.2 deep puts its label
    // at z -0.12. The text size depends only on the button's height (0.95 gives about 0.4), so a
    // long caption is not shrunk to fit. An empty caption still creates a label object.
    label(world, b, name + " label", caption, size.y * 0.42f, {0, 0, -size.z * 0.5f - 0.02f});
    return b;
}

engine::ScreenText& screenLine(engine::World& world, GameObject* parent, const std::string& name, const std::string& s,
                               int size, Color c, float y) {
    GameObject& o = world.create(name, parent);
    // Screen fractions and not world units. With the centre anchor, x 0.5 keeps the line centred
    // whatever its length.
    o.transform().setPosition({0.5f, y, 1});
    auto& t = o.add<engine::ScreenText>();
    t.text = s;
    t.fontSize = size;
    t.fontStyle = engine::FontStyle::Bold;
    t.color = c;
    t.anchor = engine::TextAnchor::MiddleCenter;
    t.alignment = engine::TextAlignment::Center;
    t.dropShadow = true;
    return t;
}

// Stadium n's card: the button, its model turning over it, its name and best arcade score.
GameObject& card(engine::World& world, int n) {
    const StadiumEntry& e = stadiumEntry(n);
    const content::StadiumStyle style = content::stadiumStyle(n);
    // The number counts from 1 and fills the rows left to right: stadium 6 gives column 5 % 4 = 1
    // and row 5 / 4 = 1, so it sits at (-1.8, -1.1). The grid holds 8 places, so a ninth stadium
    // would index past kRows. The caption is empty because the card's texts are added below at
    // their own offsets.
    GameObject& c = button(world, e.button, "", {kColumns[(n - 1) % 4], kRows[(n - 1) / 4], 0},
                           {kCardWidth, kCardHeight, 0.15f});
    // Tipped towards the camera, so the player looks into the bowl. Not a child of the card: the
    // card's pressed and focus colours would paint over the stadium's own.
    GameObject& tilt = world.create(std::string(e.button) + " tilt");
    // Since the tilt object is no child of the card, the card's world position is added by hand.
    // For stadium 6 that gives (-1.8, -0.8, -0.9).
    tilt.transform().setPosition(c.transform().position() + Vector3{0, 0.3f, -0.9f});
    tilt.transform().setLocalEulerAngles({-38, 0, 0});
    // The model hangs under the tilt object, so the Turntable can turn it about the bowl's own
    // axis while the parent keeps the tip towards the camera.
    GameObject& model = stadiumShowModel(world, std::string(e.button) + " model", style, 1.3f, &tilt.transform());
    // The speed grows with the number, from 28 degrees a second for stadium 1 to 49 for stadium 8,
    // so the models do not turn in step.
    model.add<Turntable>().degreesPerSecond = 25.0f + 3.0f * float(n);
    label(world, c, std::string(e.button) + " name", content::stadiumDisplayName(style), 0.3f, {0, -1.0f, -0.1f});
    // The score is read once, while the card is built; a score saved later shows only when the
    // scene is built again.
    label(world, c, std::string(e.button) + " best",
          "Best: " + std::to_string(engine::store().getInt(keys::scircleKey(n))), 0.22f, {0, -1.36f, -0.1f},
          Color(0.35f, 0.2f, 0.05f, 1));
    label(world, c, std::string(e.button) + " number", std::to_string(n), 0.34f, {-1.3f, 1.3f, -0.1f},
          Color(0.6f, 0.3f, 0.05f, 1));
    return c;
}

}  // namespace

void buildStadiumSelectScene(engine::World& world) {
    menuLights(world);
    engine::Camera& cam = menuCamera(world);

    GameObject& heading = world.create("Select Stadium");
    heading.transform().setPosition({0, 4.75f, 0});
    heading.add<engine::BoxCollider>().setSize({6.5f, 0.9f, 0.1f});
    label(world, heading, "Select Stadium text", "Select Stadium", 0.75f, {0, 0, -0.06f}, Color(1, 0.9f, 0.6f, 1));

    GameObject& screen = world.create("StadiumSelect3D");
    auto& select = screen.add<StadiumSelect3D>();
    select.clip = loadSound("ButtonClick");
    select.mainCamera = &cam;

    // The arcade best score of the chosen stadium, shown while arcade play is on.
    GameObject& high = world.create("highscore");
    // Starts empty. This one line is handed to all the highscore behaviours in the loop below, so
    // they share it.
    auto& highText = screenLine(world, &high, "Hi-Score", "", 24, Color(1, 0.85f, 0.4f, 1), 0.185f);
    select.highscore = &high;

    // Pointers to the selector's own fields, so the loop can fill them by number. Slot n - 1 must
    // belong to stadium n in both lists, and kStadiumCount must not exceed their 8 slots.
    engine::Ref<GameObject>* infos[8] = {&select.st1, &select.st2, &select.st3, &select.st4,
                                        &select.st5, &select.st6, &select.st7, &select.st8};
    engine::Ref<GameObject>* cards[8] = {&select.arena1, &select.arena2, &select.arena3, &select.arena4,
                                        &select.arena5, &select.arena6, &select.arena7, &select.arena8};
    for (int n = 1; n <= content::kStadiumCount; ++n) {
        const StadiumEntry& e = stadiumEntry(n);
        *cards[n - 1] = &card(world, n);
        GameObject& info = world.create(e.info);
        *infos[n - 1] = &info;
        const std::string named = "Stadium " + std::to_string(n) + ": " + content::stadiumDisplayName(content::stadiumStyle(n));
        // The information lines all sit at the same height and would overlap if shown together;
        // which one is visible is not decided here.
        auto& line = screenLine(world, &info, std::string(e.info) + " text", named + "  -  " + matchDescription(n), 26,
                                Color(1, 1, 1, 1), 0.225f);
        auto& hs = info.add<highscore>();
        hs.info = &line;
        // Copied from the line just built, so this must come after screenLine.
        hs.matchLine = line.text;
        hs.arcadeLine = named + "  -  Arcade run: survive the waves";
        hs.text = &highText;
        // The same key the card's "Best" label reads, so both refer to one stored score.
        hs.scoresave = keys::scircleKey(n);
        hs.load = &select;
        hs.arcadescene = e.arcadeLoad;
        hs.regularscene = e.regularLoad;
    }

    // The five buttons stand 3.8 apart and are 3.4 wide by default, which leaves a gap of 0.4.
    select.back = &button(world, "Back", "Back", {-7.6f, kButtonY, 0});
    select.arcade = &button(world, "Arcade", "Arcade", {-3.8f, kButtonY, 0});
    select.multiplayer = &button(world, "Multiplayer", "Multiplayer", {0, kButtonY, 0});
    select.leaderBoards = &button(world, "LeaderBoards", "LeaderBoards", {3.8f, kButtonY, 0});
    select.play = &button(world, "Play", "Play", {7.6f, kButtonY, 0});
}

void buildLoaderScene(engine::World& world) {
    menuLights(world);
    menuCamera(world);
    versuslobby& lobby = buildVersusLobby(world);
    // The chosen stadium turns below the lobby's cards.
    lobby.showStadium = [&world](int n) {
        // Each call replaces the model of the call before; on the first call there is nothing to
        // remove. The callback holds the world by reference, so it must not outlive it.
        if (GameObject* old = world.find("Stadium model")) {
            // Renamed before it is destroyed, so that as long as the old object is still around, a
            // search for "Stadium model" cannot find it in place of the new one.
            old->name = "Stadium model (old)";
            world.destroy(*old);
        }
        // Larger than on the cards, 2.2 against 1.3, and made without a tilt parent, so the tilt
        // is set on the model itself.
        GameObject& model = stadiumShowModel(world, "Stadium model", content::stadiumStyle(n), 2.2f);
        model.transform().setPosition({0, -2.6f, 0});
        model.transform().setLocalEulerAngles({-30, 0, 0});
        model.add<Turntable>();
    };
}

}  // namespace game::scenes
