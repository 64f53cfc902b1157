/*
 * Builds the main menu and the how-to-play pages, along with the page-turn cue and the help window
 * that these scenes ask for by name. The functions create objects and hand them pointers to each
 * other; what a press does is left to the components added. In the main menu the order counts: the
 * menu component and the button group come first, the credits panel takes references to both, and
 * the corner button for credits then reads the panel back from the menu. The credits panel and the
 * picture pages are built in full and then switched off.
 */
#include "game/scenes/menus/mainmenu_scene.h"
#include "game/scenes/services/menu_services.h"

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
#include "game/ui/menu/texture_buttons.h"
#include "game/ui/retained/retained.h"
#include "game/ui/help/help_content.h"
#include "engine/audio/audio_source.h"
#include "game/content/audio/sounds.h"

namespace game::scenes {

using engine::Color;
using engine::Vector3;
using namespace menus;

namespace {

// The tops behind the menu; a press on them leads to the workshop.
engine::GameObject& topsShowcase(engine::World& world) {
    engine::GameObject& tops = world.create("Tops");
    tops.transform().setPosition(MenuButtons3D::kTopsRest);
    // Over the three tops, inside the right edge of the screen.
    tops.add<engine::BoxCollider>().setSize({2.2f, 1.4f, 1.4f});
    // The collider on the parent is 2.2 wide, so it reaches 1.1 to each side and takes in the tops
    // at -0.75, 0.1 and 0.95 as a single target. If a top moves further out, the box has to grow
    // with it.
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
    // The local z values of the parts are depths counted from this point: buttons at 6.5, bands at
    // 6.8, backdrop at 8.5. The rolling texts have to stay between the last two, or the bands
    // would no longer cover them.
    root.transform().setPosition(kCameraAt);
    content::SurfaceLook dark;
    dark.color = Color(0.06f, 0.07f, 0.12f, 1);
    dark.specularColor = Color(0.1f, 0.1f, 0.1f, 1);
    engine::GameObject& back = world.create("Credits backdrop", &root);
    back.transform().setLocalPosition({0, 0, 8.5f});
    back.add<engine::MeshRenderer>(content::box({44, 26, 0.1f}), content::makeMaterial(dark));
    // Two bands of the backdrop in front of the rolling lines, behind the buttons: the lines rise
    // from under the buttons' band and leave under the title's, never drawn through either.
    for (auto [name, y] : {std::pair{"Credits lower band", -3.75f}, std::pair{"Credits upper band", 3.3f}}) {
        // Each band is 2.6 high: the lower one covers y from -5.05 to -2.45 and the upper one from
        // 2.0 to 4.6. The buttons at -2.8 and the cross at 2.5 therefore lie over a band, and the
        // lines stay visible in the gap between.
        engine::GameObject& band = world.create(name, &root);
        band.transform().setLocalPosition({0, y, 6.8f});
        band.add<engine::MeshRenderer>(content::box({44, 2.6f, 0.05f}), content::makeMaterial(dark));
    }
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

// A round picture button at the screen's corner: anchor (ax, ay), offset in pixels, a label on it.
template <class T>
T& cornerButton(engine::World& world, const std::string& name, float ax, float ay, float px, float py,
                const std::string& label, bool power = false, engine::GameObject* parent = nullptr) {
    engine::GameObject& o = world.create(name, parent);
    o.transform().setPosition({ax, ay, 2});
    auto& tex = o.add<engine::ScreenTexture>();
    // px and py place the lower-left corner of a 56-pixel square, measured from the anchor, so a
    // button at the right edge needs a negative px. The main menu's row uses -206, -140 and -74:
    // steps of 66 leave 10 pixels between buttons and 18 to the edge.
    tex.pixelInset = {px, py, 56, 56};
    tex.texture = power ? powerBadgeTexture(false) : badgeTexture(false);
    auto& b = o.add<T>();
    b.gui = &tex;
    b.pressed = power ? powerBadgeTexture(true) : badgeTexture(true);
    b.unpressed = tex.texture;
    if (!label.empty()) {
        engine::GameObject& l = world.create(name + " label", &o);
        l.transform().setPosition({ax, ay, 3});
        auto& t = l.add<engine::ScreenText>();
        t.text = label;
        t.fontSize = 26;
        t.fontStyle = engine::FontStyle::Bold;
        t.anchor = engine::TextAnchor::MiddleCenter;
        // Half of 56 puts the label at the badge's centre: px -206 and py 14 give (-178, 42).
        t.pixelOffset = {px + 28, py + 28};
        t.color = Color(0.92f, 0.96f, 1, 1);
    }
    return b;
}

// The page-turn cue: a click, then it goes.
struct PageFlip : engine::Behaviour {
    // Creating the object is enough to use the cue: it plays the click and has itself destroyed
    // 0.3 seconds later, so the caller has nothing to clean up.
    void start() override {
        engine::playClipAtPoint(content::Sounds::get("click"), transform().position(), 0.6f);
        destroy(&gameObject(), 0.3f);
    }
};

}  // namespace

engine::GameObject& buildPageFlip(engine::World& world) {
    engine::GameObject& o = world.create("Page flip");
    o.add<PageFlip>();
    return o;
}

void buildHowToPlayScene(engine::World& world) {
    menuCamera(world, Color(0.12f, 0.22f, 0.42f, 1));
    menuLights(world);
    world.create("Background").add<backinst>();
    world.create("Back key").add<bback>().scene = "mainmenu2";
    screenText(world, "Title text", "HOW TO PLAY", 0.5f, 0.92f, 40, Color(1, 0.9f, 0.55f, 1), true);

    struct Page {
        // An index into helpPictures(), not a page number: the pages use 1, 2 and 4, so that list
        // needs at least five entries.
        int picture;
        const char* title;
        const char* text;
    };
    const Page pages[] = {
        {1, "Launch", "Drag the launcher back and let go: the harder the pull, the more spin."},
        {2, "Steer", "Tilt, use the arrow keys or the on-screen joystick to push your top around."},
        {4, "Outspin them", "The ring shows your spin. Keep spinning while every opponent stops."},
    };
    // The pages are made in one pass and their buttons in the next, because the button on page 1
    // needs a pointer to page 2, which has to exist by then.
    std::vector<engine::GameObject*> made;
    for (int i = 0; i < 3; ++i) {
        engine::GameObject& page = world.create("Page " + std::to_string(i + 1));
        page.transform().setPosition({0.5f, 0.55f, 1});
        auto& pic = page.add<engine::ScreenTexture>();
        pic.texture = help::helpPictures()[size_t(pages[i].picture)];
        pic.pixelInset = {-256, -100, 512, 256};
        engine::GameObject& title = world.create("Page title " + std::to_string(i + 1), &page);
        // Set as a screen position even though the title has a parent: 0.24 is a fraction of the
        // screen's height, not an offset from the page at 0.55.
        title.transform().setPosition({0.5f, 0.24f, 2});
        auto& t = title.add<engine::ScreenText>();
        t.text = pages[i].title;
        t.fontSize = 30;
        t.fontStyle = engine::FontStyle::Bold;
        t.anchor = engine::TextAnchor::MiddleCenter;
        t.color = Color(0, 0.69f, 1, 1);
        engine::GameObject& body = world.create("Page text " + std::to_string(i + 1), &page);
        body.transform().setPosition({0.5f, 0.17f, 2});
        auto& bt = body.add<engine::ScreenText>();
        bt.text = pages[i].text;
        bt.fontSize = 20;
        bt.anchor = engine::TextAnchor::MiddleCenter;
        bt.dropShadow = true;
        made.push_back(&page);
    }
    for (int i = 0; i < 3; ++i) {
        engine::GameObject& page = *made[size_t(i)];
        if (i < 2) {
            // The button is a child of its page, so it is hidden and shown together with it.
            auto& next = cornerButton<nextpage>(world, "Next " + std::to_string(i + 1), 1, 0, -90, 30, ">", false, &page);
            next.currentpage = &page;
            next.nextpage_ = made[size_t(i + 1)];
            next.ffb.name = "Page flip";
            next.keyboard = true;
        } else {
            auto& done = cornerButton<mainmenubuttons>(world, "Done", 1, 0, -90, 30, "OK", false, &page);
            done.loadscene = "mainmenu2";
            done.keyboard = true;
        }
        page.setActive(false);
    }
    engine::GameObject& frame = world.create("Page frame");
    frame.transform().setPosition({0.5f, 0.55f, 0});
    auto& border = frame.add<engine::ScreenTexture>();
    border.color = Color(0.55f, 0.75f, 1, 0.35f);
    // Six pixels beyond the picture on each side: 512 by 256 from (-256, -100) becomes 524 by 268
    // from (-262, -106). If one inset changes, the other has to follow.
    border.pixelInset = {-262, -106, 524, 268};
    border.setEnabled(false);
    auto& opener = world.create("Pages").add<tutorial2>();
    // Only the first page is handed over. Each next button holds the page that follows its own, so
    // the three form a chain that ends in the OK button back to the menu.
    opener.tpg1 = made[0];
    opener.gui = &border;
    opener.ffb.name = "Page flip";
}

// The first-run object in buildMainMenuScene asks for its help by the name "Help", so the two have
// to stay the same.
engine::GameObject& buildHelpWindow(engine::World& world) {
    engine::GameObject& o = world.create("Help");
    o.add<GUITouchScrollJS>();
    return o;
}

void buildMainMenuScene(engine::World& world) {
    engine::Camera& cam = menuCamera(world, Color(0.16f, 0.3f, 0.6f, 1));
    menuLights(world);
    screenText(world, "Title text", "KORVALIN", 0.5f, 0.9f, 54, Color(1, 0.9f, 0.55f, 1), true);
    // In a very small window a notice says the game reads better larger, for a few seconds.
    engine::GameObject& notice = screenText(world, "Low resolution notice", "Small window: enlarge it for easier reading",
                                            0.5f, 0.06f, 14, Color(1, 0.85f, 0.5f, 1));
    notice.add<TimedDisable>().timer = 6;
    notice.setActive(false);
    // The check sits on an active object of its own, as the notice it points to starts switched
    // off.
    world.create("Resolution check").add<resolutionnotify>().under = &notice;

    // The background maker goes away with its object when a background exists already.
    world.create("Background").add<backinst>();
    engine::GameObject& menuObj = world.create("Menu");
    menuObj.add<bbquit>();
    menuObj.add<MainMenuUIController>();
    auto& menu = menuObj.add<MenuButtons3D>();
    menu.mainCamera = &cam;
    menu.loadcareer = "career";
    // Match goes by way of the loading screen from buildSelectionLoadScene, which then moves on to
    // "stadiumselect".
    menu.loadmatch = "stadiumselectload";
    menu.loadoptions = "options";
    menu.loadworkshop = "workshop";
    menu.loadmarket = "market";
    menu.achievementsOpener.name = "AchievementsOpener";

    // The buttons, two columns on the left; the showcase fills the right.
    engine::GameObject& slide = world.create("Buttons");
    const Vector3 size{1.55f, 0.5f, 0.18f};
    // Taken from the menu component, so the buttons start in the colour it holds for the unpressed
    // state.
    const Color blue = menu.unpressed;
    struct Place {
        const char* name;
        float x, y;
        // The MenuButtons3D member that receives this button, so one loop can both build and wire
        // it; a new entry needs such a member. Columns 1.7 apart and rows 0.7 apart leave gaps of
        // 0.15 and 0.2 between buttons of 1.55 by 0.5.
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
    // Has to come before the Info button below, which reads menu.Credits.
    menu.Credits = &creditsPanel(world, menu, slide, cam);

    // Picture buttons in the bottom-right corner: how to play (also the menu key), credits, leave.
    auto& howTo = cornerButton<mainmenubuttons>(world, "How to play", 1, 0, -206, 14, "?");
    howTo.loadscene = "howtoplay";
    howTo.menuKey = true;
    cornerButton<mainmenubuttons_credits>(world, "Info", 1, 0, -140, 14, "i").Credits = menu.Credits.get();
    // Escape belongs to bbquit here, which books the time played first.
    cornerButton<mainmenubuttons_quit>(world, "Leave", 1, 0, -74, 14, "", true).escape = false;

    // The news line along the bottom of the screen.
    engine::GameObject& tickerRoot = world.create("News");
    tickerRoot.transform().setPosition({0, -1.55f, -4.2f});
    // The line is laid out at 25 times its final size and shrunk here: a letter size of 3.2 comes
    // out as 0.128, and a start at x = 20 as 0.8 from the root.
    tickerRoot.transform().setLocalScale({0.04f, 0.04f, 0.04f});
    engine::GameObject& line = text3D(world, "Ticker", "Welcome to Korvalin! Build a top in the Workshop and take it to the stadium.",
                                      {20, 0, 0}, 3.2f, Color(0.75f, 0.85f, 1, 1), &tickerRoot);
    // Anchored at its left end, so a text of another length still begins at the same point.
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
    // Collider and prompt both start disabled while the object stays active, so `rate`, which
    // holds the pointer to the prompt, is left enabled.
    prompt.setEnabled(false);
    rating.add<rate>().rate_ = &prompt;

    // The music, the advertising receiver, the version notice and, asked once, whether to use
    // the games service.
    addMenuServices(world);
}

}  // namespace game::scenes
