/*
 * Makes the launch for the demo: once the pull time has passed and both the launcher and a main
 * camera exist, it feeds a single left-to-right drag into the scripted input, starting at the
 * launcher's place on the screen.
 */
#include "app/demo_pilot.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/render/camera.h"

namespace app {

void DemoPilot::update() {
    if (pulled || !input || world().time().timeSinceLevelLoad < pullAt) return;
    engine::GameObject* launcher = find("Launcher");
    engine::Camera* cam = engine::Camera::main();
    if (!launcher || !cam) return;
    pulled = true;
    engine::Vector3 p = cam->worldToScreenPoint(launcher->transform().position());
    engine::Vector2 from{p.x, p.y};
    float frame = std::max(1e-3f, world().time().unscaledDeltaTime > 0 ? world().time().unscaledDeltaTime : 1.0f / 60);
    // At 60 frames a second, 0.12 s gives lround(7.2) = 7 moves of about 91 pixels.
    int steps = std::max(1, int(std::lround(pullSeconds / frame)));
    input->pointerDown(from);
    for (int i = 1; i <= steps; ++i) input->pointerMove(from + engine::Vector2{pullPixels * float(i) / float(steps), 0});
    input->pointerUp(from + engine::Vector2{pullPixels, 0});
}

}  // namespace app
