// The shared 3D menu buttons: picking by collider name, the pressed look, the release test, and
// the keyboard focus that every menu screen gets from them.
#include "game/ui/menu/buttons3d.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/audio.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "game/content/meshes.h"
#include "game/state/state_manager.h"
#include "game/services/modal.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/screen.h"

namespace {

using engine::Color;
using engine::Key;
using engine::Vector2;
using engine::Vector3;
using game::menu::ButtonEvent;
using game::menu::Buttons3D;

const Color kPressed(1, 0, 0, 1), kUnpressed(0.5f, 0.5f, 0.5f, 1), kLabel(0.8f, 0.9f, 1, 1);

// Three buttons in a row in front of the camera: "Left", "Middle", "Right", and "Low" below Middle.
class MenuButtons : public ::testing::Test {
protected:
    MenuButtons() {
        world.addModule(std::make_shared<engine::PhysicsWorld>());
        world.addModule(std::make_shared<engine::Audio>());
        input = std::make_shared<engine::Input>();
        world.addModule(input);
        world.build([&] {
            engine::GameObject& cam = world.create("Main Camera");
            cam.tag = "MainCamera";
            cam.transform().setPosition({0, 0, -10});
            cam.add<engine::Camera>();
            for (auto [name, at] : {std::pair{"Left", Vector3{-3, 0, 0}}, {"Middle", Vector3{0, 0, 0}},
                                    {"Right", Vector3{3, 0, 0}}, {"Low", Vector3{0, -2.5f, 0}}}) {
                engine::GameObject& b = world.create(name);
                b.transform().setPosition(at);
                b.add<engine::BoxCollider>().setSize({2, 1, 0.2f});
                b.add<engine::MeshRenderer>(game::content::cube(1), engine::makeMaterial());
                engine::GameObject& label = world.create(std::string(name) + " label", &b);
                label.add<engine::TextMesh>().color = kLabel;
                buttons.add(b, kPressed, kUnpressed);
            }
        });
        world.frame(1.0 / 60);
    }
    Vector2 screenOf(const char* name) {
        Vector3 p = engine::Camera::main()->worldToScreenPoint(world.find(name)->transform().position());
        return {p.x, p.y};
    }
    ButtonEvent frame() {
        world.frame(1.0 / 60);
        return buttons.poll();
    }
    Color colour(const char* name) { return world.find(name)->getComponent<engine::MeshRenderer>()->material().color; }

    engine::World world;
    std::shared_ptr<engine::Input> input;
    Buttons3D buttons;
};

TEST_F(MenuButtons, APressPicksTheButtonUnderThePointerAndLightsIt) {
    input->scripted().pointerDown(screenOf("Right"));
    ButtonEvent down = frame();
    EXPECT_EQ(down.pressed, "Right");
    EXPECT_EQ(colour("Right"), kPressed);
    EXPECT_EQ(colour("Left"), kUnpressed);
    input->scripted().pointerUp(screenOf("Right"));
    ButtonEvent up = frame();
    EXPECT_EQ(up.released, "Right");
    EXPECT_EQ(up.releasedOver, "Right");
    EXPECT_TRUE(up.withinTolerance);
    EXPECT_EQ(colour("Right"), kUnpressed);
}

// A press that opens a screen over the menu (the market's free-Exp reel) is let go on that screen;
// the button used to keep its pressed colour after the screen had closed.
TEST_F(MenuButtons, AButtonPressedAsAScreenOpensOverItIsShownUnpressedAgain) {
    engine::Component* screen = world.find("Low")->getComponent<engine::BoxCollider>();
    input->scripted().pointerDown(screenOf("Right"));
    frame();
    ASSERT_EQ(colour("Right"), kPressed);
    game::services::setModal(screen, true);
    frame();
    input->scripted().pointerUp(screenOf("Right"));
    EXPECT_EQ(frame().released, "") << "the screen has the release";
    game::services::dropModal(screen);  // (a closing frame would outlive this fixture's world)
    frame();
    frame();
    EXPECT_EQ(colour("Right"), kUnpressed);
}

TEST_F(MenuButtons, APressBesideEveryButtonPicksNothing) {
    input->scripted().pointerDown({5, 5});
    EXPECT_EQ(frame().pressed, "");
    input->scripted().pointerUp({5, 5});
    EXPECT_EQ(frame().released, "");
}

TEST_F(MenuButtons, AReleaseDraggedAwayIsOutsideTheTolerance) {
    const Vector2 at = screenOf("Middle");
    input->scripted().pointerDown(at);
    frame();
    input->scripted().pointerUp({at.x * 1.2f, at.y});
    ButtonEvent up = frame();
    EXPECT_EQ(up.released, "Middle");
    EXPECT_FALSE(up.withinTolerance);
}

TEST(ReleaseTest, StrictlyWithinFivePercentOnBothAxes) {
    struct Case {
        Vector2 press, release;
        bool within;
    } cases[] = {
        {{100, 200}, {100, 200}, true},  {{100, 200}, {104.9f, 209}, true}, {{100, 200}, {105, 200}, false},
        {{100, 200}, {100, 190}, false}, {{0, 200}, {0, 201}, true},        {{0, 200}, {1, 200}, false},
        {{100, 0}, {100, 0}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Buttons3D::releaseWithin(c.press, c.release), c.within)
            << c.press.x << "," << c.press.y << " -> " << c.release.x << "," << c.release.y;
}

TEST_F(MenuButtons, ArrowKeysMoveTheFocusOnScreenAndEnterPressesIt) {
    EXPECT_EQ(buttons.focused(), "Left");  // the first added
    input->scripted().pressKey(Key::Right);
    frame();
    EXPECT_EQ(buttons.focused(), "Middle");
    input->scripted().pressKey(Key::Down);
    frame();
    EXPECT_EQ(buttons.focused(), "Low");
    input->scripted().pressKey(Key::Down);  // nothing further down: the focus stays
    frame();
    EXPECT_EQ(buttons.focused(), "Low");
    input->scripted().pressKey(Key::Up);
    frame();
    input->scripted().pressKey(Key::Right);
    frame();
    EXPECT_EQ(buttons.focused(), "Right");
    EXPECT_GT(world.find("Right")->transform().localScale().x, 1.0f);  // the focus shows
    EXPECT_EQ(world.find("Left")->transform().localScale().x, 1.0f);
    input->scripted().pressKey(Key::Enter);
    ButtonEvent e = frame();
    EXPECT_EQ(e.pressed, "Right");
    EXPECT_EQ(e.released, "Right");
    EXPECT_TRUE(e.withinTolerance);
    EXPECT_TRUE(e.fromKeyboard);
}

// The focus used to be a strong glow alone, which left a pale slab under a pale label; the label
// now changes colour too, and goes back to its own colour when the focus moves on.
TEST_F(MenuButtons, TheFocusedLabelStandsOutAndTheOthersKeepTheirColour) {
    auto label = [&](const char* name) {
        return world.find(std::string(name) + " label")->getComponent<engine::TextMesh>()->color;
    };
    input->scripted().pressKey(Key::Right);
    frame();
    ASSERT_EQ(buttons.focused(), "Middle");
    const Color focused = label("Middle");
    EXPECT_NE(focused, kLabel);
    EXPECT_GT(focused.r, focused.b + 0.4f) << "a warm colour, away from the blue slabs";
    EXPECT_EQ(label("Left"), kLabel) << "the focus left it";
    EXPECT_EQ(label("Right"), kLabel);
    frame();
    input->scripted().pressKey(Key::Right);
    frame();
    ASSERT_EQ(buttons.focused(), "Right");
    EXPECT_EQ(label("Middle"), kLabel);
    EXPECT_EQ(label("Right"), focused);
}

// A focused stadium card lit in its gold pressed colour drew gold letters on gold: unreadable.
// On a light slab the focus label turns dark, and follows the slab when it is lit or put out.
TEST_F(MenuButtons, TheFocusLabelStaysReadableWhenItsSlabIsLitLight) {
    auto label = [&](const char* name) {
        return world.find(std::string(name) + " label")->getComponent<engine::TextMesh>()->color;
    };
    auto luminance = [](Color c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; };
    engine::GameObject& card = *world.find("Low");
    Buttons3D light;
    light.add(card, Color(1, 0.85f, 0.2f, 1), Color(1, 1, 1, 1));  // a white card, gold when lit
    light.keyboard = true;
    input->scripted().pressKey(Key::Enter);  // shows the focus on "Low", the first and only one
    world.frame(1.0 / 60);
    light.poll();
    ASSERT_EQ(light.focused(), "Low");
    EXPECT_LT(luminance(label("Low")), 0.35f) << "dark letters on the white card";
    light.showPressed("Low");
    EXPECT_LT(luminance(label("Low")), 0.35f) << "and on the lit gold one";
    light.showUnpressed();
    EXPECT_LT(luminance(label("Low")), 0.35f);
}

TEST_F(MenuButtons, TabWalksInOrderAndEscapeBacksOut) {
    input->scripted().pressKey(Key::Tab);
    frame();
    EXPECT_EQ(buttons.focused(), "Middle");
    input->scripted().pressKey(Key::Escape);
    EXPECT_TRUE(frame().back);
    EXPECT_FALSE(frame().back);
}

TEST_F(MenuButtons, ADestroyedButtonLeavesTheFocus) {
    buttons.focus("Right");
    world.destroy(*world.find("Right"));
    frame();
    EXPECT_NE(buttons.focused(), "Right");
    input->scripted().pressKey(Key::Enter);
    EXPECT_NE(frame().pressed, "Right");
}

}  // namespace

namespace {

// An options window over the screen has the keys: Tab, arrows and Enter leave the 3D buttons
// behind it alone.
TEST_F(MenuButtons, KeysPassTheButtonsByWhileAnOptionsWindowIsOpen) {
    game::StateManager::optionsWindow = true;
    input->scripted().pressKey(Key::Right);
    frame();
    input->scripted().pressKey(Key::Enter);
    ButtonEvent e = frame();
    game::StateManager::optionsWindow = false;
    EXPECT_EQ(buttons.focused(), "Left");
    EXPECT_EQ(e.pressed, "");
}

}  // namespace
