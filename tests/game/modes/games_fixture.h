#pragma once
// A store world with the desktop games service as its module, and readers for what the game
// reported to it.
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/services/local_games_service.h"
#include "tests/game/state/store_fixture.h"

namespace game::testing {

class GamesWorld : public StoreWorld {
protected:
    GamesWorld() : games(std::make_shared<engine::LocalGamesService>(":memory:", "Tester")) {
        world.addModule(games);
    }

    void signIn() {
        games->authenticate({});
        world.frame(1.0 / 60);
        ASSERT_TRUE(games->isAuthenticated());
    }

    // Ids of the unlocks reported since the last clear, in order (refused ones included).
    std::vector<std::string> unlocks() {
        std::vector<std::string> ids;
        for (const auto& e : world.events().events())
            if (e.kind == "achievement")
                if (const auto* id = e.fields.find("id")) ids.push_back(id->asString());
        return ids;
    }
    std::vector<std::string> logLines() {
        std::vector<std::string> lines;
        for (const auto& e : world.events().events())
            if (e.kind == "log")
                if (const auto* t = e.fields.find("text")) lines.push_back(t->asString());
        return lines;
    }
    void clearEvents() { world.events().clear(); }

    std::shared_ptr<engine::LocalGamesService> games;
};

}  // namespace game::testing
