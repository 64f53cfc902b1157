// A purchase survives a kill at any moment: the store file then holds the state before it or the
// state after it, never Exp spent without the part nor a part without its price.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/store/store.h"
#include "game/market/purchase.h"

namespace {

namespace fs = std::filesystem;
using game::market::Shelf;

constexpr int kStartExp = 1000000;

struct Item {
    std::string key;
    int price;
};

// Single parts of families 4..9, then whole tops of families 10..15, so that every key has one
// way of being bought.
std::vector<Item> shoppingList() {
    std::vector<Item> items;
    for (int n = 4; n <= 9; ++n) {
        items.push_back({"Attack" + std::to_string(n), game::market::partPrice(Shelf::AttackRings, n)});
        items.push_back({"Base" + std::to_string(n), game::market::partPrice(Shelf::Bases, n)});
        items.push_back({"Disk" + std::to_string(n), game::market::partPrice(Shelf::WeightDisks, n)});
        items.push_back({"Chip" + std::to_string(n), game::market::partPrice(Shelf::Chips, n)});
    }
    for (int n = 10; n <= 15; ++n) items.push_back({"Top" + std::to_string(n), game::market::partPrice(Shelf::Tops, n)});
    for (int c = 1; c <= 3; ++c) items.push_back({"RiC" + std::to_string(c), game::market::partPrice(Shelf::Cords, c)});
    return items;
}

// What a consistent store looks like; "" when it is.
std::string inconsistency(const engine::Store& s) {
    int spent = 0;
    for (const Item& i : shoppingList())
        if (s.getInt(i.key) == 1) spent += i.price;
    if (s.getInt("Exp") != kStartExp - spent)
        return "Exp " + std::to_string(s.getInt("Exp")) + " but " + std::to_string(spent) + " spent";
    for (int n = 10; n <= 15; ++n) {
        const int top = s.getInt("Top" + std::to_string(n));
        for (const char* part : {"Attack", "Base", "Chip", "Disk"})
            if (s.getInt(part + std::to_string(n)) != top) return "Top" + std::to_string(n) + " without its " + part;
    }
    return "";
}

TEST(MarketKill, AKilledPurchaseLeavesTheOldStateOrTheNew) {
    int span = 0;
    const fs::path dir = fs::temp_directory_path() / ("korvalin_market_kill_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // How long the whole list takes here, uninterrupted, so that the kills land inside it on any
    // machine.
    auto shop = [](const fs::path& path) {
        engine::Store s(path);
        for (const Item& i : shoppingList()) game::market::purchase(s, i.key, i.price);
    };
    {
        const fs::path path = dir / "timing.db";
        {
            engine::Store s(path);
            s.setInt("Exp", kStartExp);
            ASSERT_TRUE(s.save());
        }
        const auto t0 = std::chrono::steady_clock::now();
        shop(path);
        engine::Store after(path);
        ASSERT_EQ(inconsistency(after), "");
        ASSERT_EQ(after.getInt("RiC3"), 1);
        span = int(std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0).count());
    }
    std::mt19937 rng(7);
    int partial = 0, midway = 0;  // runs killed; runs killed after some purchases and before the last
    for (int run = 0; run < 25; ++run) {
        const fs::path path = dir / ("store" + std::to_string(run) + ".db");
        {
            engine::Store s(path);
            s.setInt("Exp", kStartExp);
            ASSERT_TRUE(s.save());
        }
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            shop(path);
            _exit(0);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, span)(rng)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        if (WIFSIGNALED(status)) ++partial;
        engine::Store after(path);
        EXPECT_EQ(inconsistency(after), "") << "run " << run;
        const int exp = after.getInt("Exp");
        if (exp != kStartExp && after.getInt("RiC3") == 0) ++midway;
    }
    // Most runs must really have been cut short, or the test proves nothing.
    EXPECT_GE(partial, 5);
    EXPECT_GE(midway, 3);
    fs::remove_all(dir);
}

}  // namespace
