#pragma once
// Turning the player's choice of parts into the top that fights in a stadium.
//
// - ddload, the part loader, lives for the whole run ("ddload(Clone)"). After every scene load it
//   notes which stadium was entered, reports the variety and self-built-top achievements, and in
//   an arena keeps the selected model of each part kind (destroying the other fourteen) and the
//   object of the chosen prebuilt top.
// - setparts switches the models of a showcase top on and off instead (the workshop) and stores
//   the selection.
// - instantiate creates the loader in the first scene that has one.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/world.h"

namespace game {

struct ddload : engine::Behaviour {
    std::string top = "null";
    int32_t state = 1;       // attack ring
    int32_t diskstate = 1;
    int32_t basestate = 1;
    int32_t chipstate = 1;
    std::vector<engine::Ref<engine::GameObject>> tops;
    std::vector<engine::Ref<engine::GameObject>> colliders;  // attack rings, catalogue order
    std::vector<engine::Ref<engine::GameObject>> disks;
    std::vector<engine::Ref<engine::GameObject>> bases;
    std::vector<engine::Ref<engine::GameObject>> plates;     // chips
    std::array<bool, 7> arena{};  // stadium k+1 entered during this run

    static constexpr const char* kInstanceName = "ddload(Clone)";
    // An arena that fights with the player's assembled top carries an object of this name.
    static constexpr const char* kArenaMarker = "fps";
    // Scenes of matches against another player keep their tops as they are.
    static constexpr const char* kVersusMarker = "MP";
    static constexpr float kAssemblyDelay = 0.2f;

    // Stadium k+1 counts as entered when an object of the first name exists or the scene has one
    // of the other two names.
    struct StadiumTest {
        const char* object;
        const char* arcadeScene;
        const char* scene;
    };
    static constexpr std::array<StadiumTest, 7> kStadiums{{
        {"arena1", "ArcadeCircle1", "arena1"},
        {"arena2", "ArcadeCircle2", "arena2"},
        {"arena3", "ArcadeCircle3", "arena3"},
        {"OvalStadium", "ArcadeCircle4", "arena4"},
        {"Rotator", "ArcadeCircle5", "arena5"},
        {"HexaComb", "ArcadeCircle6", "sea stadium"},
        {"K-V-Droid", "ArcadeCircle7", "arena7"},
    }};

    void awake() override;
    void onSceneLoaded(const std::string& sceneName) override;
    void inspect(engine::Inspector& in) const override;

    engine::Routine afterLoad(std::string sceneName);
    engine::Routine loadparts();

    // The prebuilt top number in `top` ("Top4" gives 4): 0 for a text of at most two
    // characters, empty when the text after the third character is not a decimal number.
    static std::optional<int> topNumber(const std::string& top);

private:
    void noteStadiums(const std::string& sceneName);
    void keepTop();
};

struct setparts : engine::Behaviour {
    std::vector<engine::Ref<engine::GameObject>> colliders;  // attack rings
    std::vector<engine::Ref<engine::GameObject>> disks;
    std::vector<engine::Ref<engine::GameObject>> bases;
    std::vector<engine::Ref<engine::GameObject>> plates;     // chips

    void start() override;
    engine::Routine delayedCheck();
    // Shows the models of the given indices and stores them; a value of 0 or less leaves that
    // kind as it is.
    void load(int attackState, int diskState, int baseState, int chipState);
    void check();
    const engine::Invocables& invocables() const override;
};

struct instantiate : engine::Behaviour {
    engine::Template ddload{"ddload"};

    void start() override;
};

// The loader's template, "ddload"; the scene table registers it with the other templates.
engine::GameObject& buildDdloadTemplate(engine::World& world);  // template "ddload"

}  // namespace game
