#pragma once
// The scrolling help window: the help page and the change log, with swipe scrolling.
#include <string>
#include <vector>

#include "engine/audio/clip.h"
#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/render/texture.h"
#include "engine/ui/skin.h"

namespace engine {
class Camera;
}

namespace game {

// Drag-to-scroll with a flick that glides on, for lists taller than their window. Positions are
// the first touch's (the mouse on the desktop); `height` is the screen height the drag is measured
// against.
struct SwipeScroll {
    float coef = 850, smoothcoef = 0.05f, fResistanceFactor = 0.9f, fStopThreshold = 1;
    bool bTranslating = false;
    engine::Vector2 v3StartPos, v3LastPos, v3Delta;
    double fStartTime = 0;
    float scrollPositionL = 0;
    bool tracking = false;  // a press was seen: a release or a drag without one (the press that
                            // opened the window) moves nothing
    // Where the last step left the scroll: a different value at the next step means the view moved
    // it itself (the wheel, its scrollbar, a keyboard focus scrolled into view, the end of the
    // range), and the swipe follows instead of pulling it back.
    float lastScrollY = 0;
    bool stepped = false;

    // One frame; moves scrollY.
    void step(float& scrollY, float height, double now, float dt);
};

class GUITouchScrollJS : public engine::Behaviour {
public:
    engine::gui::GuiSkinPtr optionsSkin;
    engine::Vector2 scrollPosition;
    int numRows = 0;
    engine::Vector2 rowSize{600, 30}, windowMargin{24, 16}, listMargin{12, 34};
    engine::Rect windowRect;
    engine::AudioClipPtr clip;
    // The options screen's side buttons and windows, off while this window is open.
    engine::Ref<engine::Component> cal1, cal2;
    std::vector<std::string> teksti;
    std::vector<engine::TexturePtr> kuva;
    int show = 1;
    engine::Ref<engine::Camera> cam;
    int tune = 20000, changelogTune = 26000;
    float originalWidth = 640, originalHeight = 360;
    engine::Vector2 scale{1, 1};
    SwipeScroll swipe;
    float scrh = 0;
    bool scrollable = true;

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;
    void onGui() override;
    void inspect(engine::Inspector& in) const override;

    void CheckRes();
    void DisableHelp(bool changelog);
    engine::Routine ToggleScroll();
    const engine::Invocables& invocables() const override;

private:
    void helpPage(float buttonW, float buttonH);
    void changeLog(float buttonW, float buttonH);
    void links(float buttonW, float buttonH);
    void closeFromChangeLog();
    void finish(float farClip);
    void setFar(float d);
    const std::string& text(size_t i) const;
    float measured_ = 0;  // height the content took in the last pass
    engine::TexturePtr image(size_t i) const;
};

}  // namespace game
