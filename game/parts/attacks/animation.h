#pragma once
// Named clips played on an object: the scene's light dims and returns with its clip "SceneLight"
// and a fireball flickers through its short life. A clip is a length and a pose function of the
// time; its state carries the play position and the speed (negative plays it backwards), so a
// behaviour can run a clip from its end to its start and later forwards again.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace game {

struct AnimationState {
    std::string name;
    float length = 1;  // seconds
    float speed = 1;   // play rate; below 0 the clip runs backwards
    float time = 0;    // play position, 0 .. length
    bool playing = false;
    // Poses the object for a play position.
    std::function<void(engine::GameObject&, float time)> sample;
};

class Animation : public engine::Component {
public:
    bool playAutomatically = false;  // play the first clip when the object comes alive

    AnimationState& addClip(std::string name, float length, std::function<void(engine::GameObject&, float)> sample);
    AnimationState* state(std::string_view name);
    const AnimationState* state(std::string_view name) const;
    // The first clip, or nullptr without any.
    AnimationState* clip() { return clips_.empty() ? nullptr : &clips_.front(); }

    // Plays the first clip, or the named one, from its play position; a clip that stands at the
    // end it runs towards starts over from the other end. The pose is applied at once.
    bool play();
    bool play(std::string_view name);
    // Stops every clip where it is.
    void stop();
    bool isPlaying() const;
    bool isPlaying(std::string_view name) const;

    void start() override;
    void update() override;
    // Each clip's play position as "<clip> time" (what reports show of a pose).
    void inspect(engine::Inspector& in) const override;

private:
    void begin(AnimationState& s);
    std::vector<AnimationState> clips_;
};

}  // namespace game
