// A recording of the fed input, fed again into a fresh input module, gives every frame the same
// state: the held-over transitions, the touches' phases and taps, the held values.
#include "engine/input/input_recorder.h"

#include <gtest/gtest.h>

#include <sstream>

#include "engine/input/scripted_input.h"

using namespace engine;

namespace {

// Everything behaviours can read, as text, so two frames compare in one line.
std::string stateText(const InputState& s) {
    std::ostringstream o;
    for (auto& b : s.mouse) o << b.held << b.down << b.up;
    o << " @" << s.mousePosition.x << "," << s.mousePosition.y << " |";
    for (auto& t : s.touches)
        o << t.fingerId << ":" << int(t.phase) << ":" << t.position.x << "," << t.position.y << ":" << t.tapCount << " ";
    o << "| a" << s.acceleration.x << "," << s.acceleration.y << "," << s.acceleration.z << " o" << int(s.orientation);
    for (auto& [n, v] : s.axes) o << " " << n << "=" << v;
    for (auto& [n, b] : s.buttons) o << " " << n << b.held << b.down << b.up;
    for (auto& k : s.keys) o << k.held << k.down << k.up;
    return o.str();
}

}  // namespace

TEST(InputRecorder, FedInputPlayedIntoAFreshModuleGivesEveryFrameTheSameState) {
    World live;
    auto input = std::make_shared<Input>();
    live.addModule(input);
    ScriptedInput& script = input->scripted();
    InputRecorder rec;
    input->setRecorder(&rec);

    // Every kind of call, with transitions that must be held over and a double tap.
    script.pointerDown({100, 200});
    script.pointerUp({100, 200});
    script.pointerDown({102, 201});
    script.pointerMove({300, 260});
    script.pointerUp({300, 260});
    script.touch({{1, TouchPhase::Began, {50, 60}}, {2, TouchPhase::Began, {500, 600}}});
    script.touch({{1, TouchPhase::Moved, {55, 66}}, {2, TouchPhase::Ended, {500, 600}}});
    script.setAcceleration({0.25f, -0.5f, -0.8f});
    script.setOrientation(DeviceOrientation::LandscapeLeft);
    script.setAxis("Horizontal", 0.7f);
    script.pressKey(Key::Escape);
    script.pressButton(kFocusLostButton);
    script.setButton("Fire1", true);
    script.touch({{1, TouchPhase::Ended, {55, 66}}});
    std::vector<std::string> seen;
    std::vector<double> times;
    for (int i = 0; i < 24; ++i) {
        const double dt = 1.0 / 60.0 + i * 1e-4;
        live.frame(dt);
        seen.push_back(stateText(input->state()));
        times.push_back(dt);
    }
    input->setRecorder(nullptr);
    ASSERT_EQ(rec.frames().size(), seen.size());

    World again;
    auto replayed = std::make_shared<Input>();
    again.addModule(replayed);
    auto source = std::make_shared<RecordedInput>();
    replayed->addSource(source);
    for (size_t i = 0; i < rec.frames().size(); ++i) {
        source->queue(rec.frames()[i].events);
        again.frame(times[i]);
        EXPECT_EQ(stateText(replayed->state()), seen[i]) << "frame " << i;
    }
    EXPECT_FALSE(source->pending());
}
