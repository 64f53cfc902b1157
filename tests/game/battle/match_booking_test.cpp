// A finished match is on disk the moment it is booked: a crash on the result screen must not
// cost the player the match just played.
#include "game/battle/match_booking.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "engine/store/store.h"
#include "game/state/keys.h"

namespace {

TEST(MatchBooking, ABookedMatchIsOnDiskAtOnce) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("korvalin-booking-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const fs::path file = dir / "store.db";
    {
        engine::Store store(file);
        engine::setStore(&store);
        game::bookMatch(1, 50);
        // What another process would find on disk now, without this store closing.
        engine::Store reader(file);
        EXPECT_EQ(reader.getInt(game::keys::kMatchesPlayed), 1);
        EXPECT_EQ(reader.getInt(game::keys::kWins), 1);
        EXPECT_EQ(reader.getInt(game::keys::kExp), 50);
        EXPECT_EQ(store.pendingChanges(), 0u);
        engine::setStore(nullptr);
    }
    fs::remove_all(dir);
}

}  // namespace
