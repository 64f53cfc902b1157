#include "game/scenes/menus/mainmenu_scene.h"

#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/screen.h"
#include "game/content/look.h"
#include "game/content/meshes.h"
#include "game/content/parts.h"
#include "game/scenes/menus/menu_scenery.h"
#include "game/ui/help/help_window.h"
#include "game/ui/help/info.h"
#include "game/ui/help/links.h"
#include "game/ui/menu/background.h"
#include "game/ui/menu/menu.h"

namespace game::scenes {

using engine::Color;
using engine::Vector3;
using namespace menus;

namespace {

// The tops behind the menu; a press on them leads to the workshop.
engine::GameObject& topsShowcase(engine::World& world) {
    engine::GameObject& tops = world.create("Tops");
    tops.transform().setPosition(MenuButtons3D::kTopsRest);
    tops.add<engine::BoxCollider>().setSize({2.4f, 1.4f, 1.6f});
    showcaseTop(world, tops, 4, {-0.75f, -0.35f, 0.3f}, 300);
    showcaseTop(world, tops, 1, {0.1f, -0.35f, -0.1f}, -260);
    showcaseTop(world, tops, 7, {0.95f, -0.35f, 0.35f}, 340);
    content::SurfaceLook floor;
    floor.color = Color(0.2f, 0.24f, 0.36f, 1);
    engine::GameObject& stand = world.create("Showcase stand", &tops);
    stand.transform().setLocalPosition({0.1f, -0.4f, 0.15f});
    stand.add<engine::MeshRenderer>(content::cylinder(1.5f, 0.06f, 48), content::makeMaterial(floor));
    return tops;
}

engine::GameObject& creditsPanel(engine::World& world, MenuButtons3D& menu, engine::GameObject& buttonSlide,
                                 engine::Camera& cam) {
    engine::GameObject& root = world.create("Credits");
    root.transform().setPosition(kCameraAt);
    content::SurfaceLook dark;
    dark.color = Color(0.06f, 0.07f, 0.12f, 1);
    dark.specularColor = Color(0.1f, 0.1f, 0.1f, 1);
    engine::GameObject& back = world.create("Credits backdrop", &root);
    back.transform().setLocalPosition({0, 0, 8.5f});
    back.add<engine::MeshRenderer>(content::box({16, 10, 0.1f}), content::makeMaterial(dark));
    engine::GameObject& texts = world.create("Credits texts", &root);
    texts.transform().setLocalPosition(Credits::kTextsHome);
    const char* lines[] = {"KORVALIN", "", "Game design and programming", "The Korvalin team", "",
                           "Models, pictures, sounds and music", "Made by code, in the game itself", "",
                           "Built with", "SDL, Bullet Physics, OpenAL Soft,", "Dear ImGui, SQLite, libcurl",
                           "", "Thank you for playing!"};
    float y = 0;
    int n = 0;
    for (const char* line : lines) {
        if (*line) {
            const Color c = n == 0 ? Color(1, 0.85f, 0.4f, 1) : Color(0.9f, 0.93f, 1, 1);
            text3D(world, "Credits line " + std::to_string(n), line, {0, y, 0}, 0.42f, c, &texts);
            ++n;
        }
        y -= 0.62f;
    }
    button3D(world, "Cross", "X", {3.6f, 2.5f, 6.5f}, {0.6f, 0.6f, 0.15f}, Color(0.85f, 0.2f, 0.2f, 1), &root);
    button3D(world, "Special Thanks", "Special Thanks", {-1.9f, -2.8f, 6.5f}, {2.6f, 0.55f, 0.15f},
             Color(0.25f, 0.5f, 0.85f, 1), &root);
    button3D(world, "GameBy", "Game by Korvalin", {1.9f, -2.8f, 6.5f}, {2.6f, 0.55f, 0.15f},
             Color(0.25f, 0.5f, 0.85f, 1), &root);
    auto& c = root.add<Credits>();
    c.mainCamera = &cam;
    c.menubuttons = &menu;
    c.buttonSlide = &buttonSlide;
    c.texts = &texts;
    root.setActive(false);
    return root;
}

}  // namespace

engine::GameObject& buildHelpWindow(engine::World& world) {
    engine::GameObject& o = world.create("Help");
    o.add<GUITouchScrollJS>();
    return o;
}

void buildMainMenuScene(engine::World& world) {
    engine::Camera& cam = menuCamera(world, Color(0.16f, 0.3f, 0.6f, 1));
    menuLights(world);
    screenText(world, "Title text", "KORVALIN", 0.5f, 0.9f, 54, Color(1, 0.9f, 0.55f, 1), true);

    // The background maker goes away with its object when a background exists already.
    world.create("Background").add<backinst>();
    engine::GameObject& menuObj = world.create("Menu");
    menuObj.add<bbquit>();
    menuObj.add<MainMenuUIController>();
    auto& menu = menuObj.add<MenuButtons3D>();
    menu.mainCamera = &cam;
    menu.loadcareer = "career";
    menu.loadmatch = "stadiumselectload";
    menu.loadoptions = "options";
    menu.loadworkshop = "workshop";
    menu.loadmarket = "market";
    menu.achievementsOpener.name = "AchievementsOpener";

    // The buttons, two columns on the left; the showcase fills the right.
    engine::GameObject& slide = world.create("Buttons");
    const Vector3 size{1.55f, 0.5f, 0.18f};
    const Color blue = menu.unpressed;
    struct Place {
        const char* name;
        float x, y;
        engine::Ref<engine::GameObject> MenuButtons3D::*field;
    };
    const Place places[] = {
        {"Match", -3.1f, 2.35f, &MenuButtons3D::match},     {"Career", -1.4f, 2.35f, &MenuButtons3D::career},
        {"Workshop", -3.1f, 1.65f, &MenuButtons3D::workshop}, {"Market", -1.4f, 1.65f, &MenuButtons3D::market},
        {"Options", -3.1f, 0.95f, &MenuButtons3D::options}, {"Achievements", -1.4f, 0.95f, &MenuButtons3D::achievements},
        {"Credits", -3.1f, 0.25f, &MenuButtons3D::credits}, {"Quit", -1.4f, 0.25f, &MenuButtons3D::quit},
    };
    for (const Place& p : places)
        menu.*p.field = &button3D(world, p.name, p.name, {p.x, p.y, -5.5f}, size, blue, &slide);

    topsShowcase(world);
    menu.Credits = &creditsPanel(world, menu, slide, cam);

    // The news line along the bottom of the screen.
    engine::GameObject& tickerRoot = world.create("News");
    tickerRoot.transform().setPosition({0, -1.55f, -4.2f});
    tickerRoot.transform().setLocalScale({0.04f, 0.04f, 0.04f});
    engine::GameObject& line = text3D(world, "Ticker", "Welcome to Korvalin! Build a top in the Workshop and take it to the stadium.",
                                      {20, 0, 0}, 3.2f, Color(0.75f, 0.85f, 1, 1), &tickerRoot);
    line.getComponent<engine::TextMesh>()->anchor = engine::TextAnchor::MiddleLeft;
    auto& ticker = line.add<Ticker>();
    ticker.url = links::kNewsText;
    ticker.restart = {68, 0, 0};

    // The first run opens the help; then two short hints; later a rating prompt.
    world.create("First run").add<tutorial>().help.name = "Help";
    world.create("Hints").add<Tutorial>();
    engine::GameObject& rating = world.create("Rating");
    rating.transform().setPosition({3.6f, -0.9f, -5.0f});
    auto& ratingCollider = rating.add<engine::BoxCollider>();
    ratingCollider.setSize({1.8f, 1.4f, 0.1f});
    ratingCollider.setEnabled(false);
    auto& prompt = rating.add<rate1>();
    prompt.setEnabled(false);
    rating.add<rate>().rate_ = &prompt;
}

}  // namespace game::scenes
