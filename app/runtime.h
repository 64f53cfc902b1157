#pragma once
// Everything a run of the game needs: the store, the world with its engine modules, the game's
// scenes and templates. Headless runs take their input from a scripted source.
#include <cstdint>
#include <filesystem>
#include <future>
#include <memory>
#include <string>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input.h"
#include "engine/store/store.h"

namespace app {

struct RuntimeOptions {
    bool headless = true;
    std::string storePath;  // empty: memory-only for headless runs, the default file otherwise
    uint64_t seed = 1;
    int screenWidth = 1280, screenHeight = 720;
    bool memoryStore = false;    // never touch a store file (replay playback)
    bool recordReplays = false;  // keep finished matches in the data folder's replays/
};

class Runtime {
public:
    explicit Runtime(const RuntimeOptions& o);
    // Normal exit: modules shut down, then the store saves and closes.
    ~Runtime();

    engine::World& world() { return *world_; }
    engine::Store& store() { return *store_; }
    engine::ScriptedInput& scriptedInput() { return *scripted_; }
    // Where this run keeps its files: beside the store file, or the XDG data folder.
    const std::filesystem::path& dataFolder() const { return dataFolder_; }
    // The replay recorder, when this run records.
    class ReplayRecorder* replays() { return replays_.get(); }

private:
    std::filesystem::path dataFolder_;
    std::unique_ptr<engine::Store> store_;
    std::unique_ptr<engine::World> world_;
    std::shared_ptr<engine::Input> input_;
    std::shared_ptr<engine::ScriptedInput> scripted_;
    std::shared_ptr<class ReplayRecorder> replays_;
    std::future<void> music_;  // the soundtrack, made or read from the cache while the game starts
};

}  // namespace app
