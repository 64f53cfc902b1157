#pragma once
// The 3D buttons of the menu screens, shared by every screen's own behaviour.
//
// A 3D button is an object with a collider whose name is the button's name. A screen's behaviour
// keeps one Buttons3D, adds its buttons once, and calls poll() in its update; what the screen does
// with a press is its own rule (some screens act on the press, others on a release near the press):
//
//     struct MyScreen : engine::Behaviour {
//         menu::Buttons3D buttons;
//         void start() override { buttons.add(*world().find("Back"), pressedRed, plainGrey); }
//         void update() override {
//             menu::ButtonEvent e = buttons.poll();
//             if (e.released == "Back" && e.withinTolerance) world().loadScene("mainmenu2");
//             if (e.back) world().loadScene("mainmenu2");   // Escape / pad B
//         }
//     };
//
// The pointer: a press casts a ray from the screen's camera (the main camera unless one is set)
// through the pointer, at most 100 units long; the first collider hit names the pressed button. The
// pressed button takes its pressed colour as its material colour and as "_SpecColor", and the
// click plays once at the main camera. On release every button returns to its unpressed colour
// and a white "_SpecColor".
//
// Keyboard and gamepad: one button holds the focus, shown by a glow ("_EmissionColor") and a slight
// enlargement. The arrow keys / D-pad move it to the nearest button on screen in that direction,
// Tab walks the buttons in the order they were added; hovering the mouse over a button moves the
// focus there too. Enter / pad A presses the focused button: the frame's event then reports it as
// pressed and released at once, within tolerance, so press rules and release rules both act on it.
// Escape / pad B reports `back`. Screens need no code of their own for any of this.
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/world.h"

namespace engine {
class Camera;
class GameObject;
}

namespace game::menu {

// What the buttons saw this frame. Names are empty when nothing happened.
struct ButtonEvent {
    std::string pressed;           // a button went down under the pointer (or by Enter)
    std::string released;          // the pointer went up; the button the press started on
    std::string releasedOver;      // the button under the pointer at the release, if any
    bool withinTolerance = false;  // the release lay strictly within 5 % of the press on both axes
    bool fromKeyboard = false;     // the press and release came from Enter / pad A
    bool back = false;             // Escape / back / pad B went down
};

class Buttons3D {
public:
    // The release test of drag screens: strictly within `tolerance` of the press point on both
    // axes, as a share of each coordinate. A coordinate of 0 only accepts the same point.
    static bool releaseWithin(engine::Vector2 press, engine::Vector2 release, float tolerance = 0.05f);

    // Adds a button. Its name is the object's name (the name of its collider's object).
    void add(engine::GameObject& button, engine::Color pressed, engine::Color unpressed);
    // Takes a button off (a screen whose buttons come and go); the focus moves on if it was there.
    void remove(const std::string& name);
    void clear();

    // The camera whose rays pick buttons; the main camera when unset.
    engine::Camera* camera = nullptr;
    float rayLength = 100.0f;
    bool clickSound = true;
    // Keyboard and pad focus; off for screens that drive their own keys.
    bool keyboard = true;

    // Reads this frame's input once; call it from the screen's update.
    ButtonEvent poll();

    // The focused button's name ("" when there are none), and moving the focus by hand.
    std::string focused() const;
    void focus(const std::string& name);

    // Pressed and unpressed looks, for screens that light buttons themselves.
    void showPressed(const std::string& name);
    void showUnpressed();

private:
    struct Button {
        engine::Ref<engine::GameObject> object;
        std::string name;
        engine::Color pressed, unpressed;
        engine::Color painted;  // the slab's colour now: the focus label must stand out on it
        engine::Vector3 baseScale{1, 1, 1};
        std::vector<engine::Color> labelColors;  // as built, given back when the focus leaves
    };
    Button* find(const std::string& name);
    void repaint(Button& b, engine::Color color, engine::Color spec);
    std::string pick(engine::Vector2 screen) const;
    void moveFocus(engine::Vector2 direction);
    void showFocus();
    void click() const;

    std::vector<Button> buttons_;
    int focus_ = -1;
    int shownFocus_ = -1;
    std::string down_;  // the button the pointer pressed, until its release
    engine::Vector2 downAt_;
    bool pointerDown_ = false;
    engine::Vector2 lastPointer_{-1, -1};
};

}  // namespace game::menu
