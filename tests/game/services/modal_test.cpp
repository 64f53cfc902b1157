#include "game/services/modal.h"

#include <gtest/gtest.h>

#include <optional>

#include "engine/core/behaviour.h"
#include "engine/core/world.h"

namespace {

// A service screen as the game's are: it holds the keys while open and lets go when destroyed.
class Screen : public engine::Behaviour {
public:
    void onDestroy() override { game::services::dropModal(this); }
};

}  // namespace

// Found by fuzzing the advertising screens with one world after another: a world built where the
// last one stood, reaching the frame number at which a screen had closed in the old one, had its
// keys held back for that frame although no screen of its own was ever open.
TEST(ModalScreens, AScreenClosedInAnEndedWorldHoldsNoKeysInTheNextOne) {
    std::optional<engine::World> world;
    world.emplace();
    const engine::World* first = &*world;
    Screen* screen = nullptr;
    world->build([&] { screen = &world->create("Screen").add<Screen>(); });
    for (int i = 0; i < 3; ++i) world->frame(1.0 / 60);
    game::services::setModal(screen, true);
    EXPECT_TRUE(game::services::modalOpen());
    game::services::setModal(screen, false);
    EXPECT_TRUE(game::services::modalOpen()) << "the key that closed it stays held to the end of its frame";
    const uint64_t closedAt = world->time().frameCount;
    world->frame(1.0 / 60);
    EXPECT_FALSE(game::services::modalOpen());

    // Closed again in the frame the world ends in.
    game::services::setModal(screen, true);
    game::services::setModal(screen, false);
    const uint64_t endedAt = world->time().frameCount;
    world.reset();
    world.emplace();
    ASSERT_EQ(&*world, first) << "the case needs the new world where the old one stood";
    while (world->time().frameCount < std::max(closedAt, endedAt)) {
        if (world->time().frameCount == endedAt || world->time().frameCount == closedAt) {
            EXPECT_FALSE(game::services::modalOpen()) << "frame " << world->time().frameCount;
        }
        world->frame(1.0 / 60);
    }
    EXPECT_FALSE(game::services::modalOpen());
}
