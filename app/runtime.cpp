#include "app/runtime.h"

#include <cstdlib>
#include <thread>

#include "engine/audio/audio.h"
#include "engine/net/net.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/services/local_ads_bridge.h"
#include "engine/platform/services/local_games_service.h"
#include "engine/render/renderer.h"
#include "engine/tween/tween.h"
#include "engine/ui/interface.h"
#include "app/replay.h"
#include "game/audio/musicplayer.h"
#include "game/content/audio/sounds.h"
#include "game/scenes/scene_table.h"
#include "game/ui/windows/replay_save.h"
#include "game/services/catalogue.h"
#include "game/ui/options/keys_page.h"

namespace app {

namespace {
std::string profileName() {
    const char* user = std::getenv("USER");
    return user && *user ? user : "Player";
}
}  // namespace

Runtime::Runtime(const RuntimeOptions& o) {
    std::filesystem::path storeFile;
    if (!o.storePath.empty()) storeFile = o.storePath;
    else if (!o.headless && !o.memoryStore) storeFile = engine::defaultStorePath();
    dataFolder_ = storeFile.empty() ? engine::defaultStorePath().parent_path() : storeFile.parent_path();
    store_ = storeFile.empty() ? std::make_unique<engine::Store>() : std::make_unique<engine::Store>(storeFile);
    engine::setStore(store_.get());

    world_ = std::make_unique<engine::World>();
    world_->random().setSeed(o.seed);
    auto& dev = world_->device();
    dev.headless = o.headless;
    dev.screenWidth = o.screenWidth;
    dev.screenHeight = o.screenHeight;
    dev.processorCount = int(std::max(1u, std::thread::hardware_concurrency()));

    // Input comes first so that every later module sees this frame's input.
    input_ = std::make_shared<engine::Input>();
    scripted_ = std::make_shared<engine::ScriptedInput>();
    input_->addSource(scripted_);
    world_->addModule(input_);
    if (o.recordReplays) {
        replays_ = std::make_shared<ReplayRecorder>(replaysFolder(dataFolder_), *store_, o.screenWidth, o.screenHeight);
        world_->addModule(replays_);
        std::weak_ptr<ReplayRecorder> weak = replays_;
        game::replays::setHooks(
            [weak]() -> std::optional<std::string> {
                auto r = weak.lock();
                return r ? r->currentName() : std::nullopt;
            },
            [weak]() -> std::optional<std::string> {
                auto r = weak.lock();
                return r ? r->keep() : std::nullopt;
            });
    }
    world_->addModule(std::make_shared<engine::PhysicsWorld>());
    world_->addModule(std::make_shared<engine::Tweens>());
    auto net = std::make_shared<engine::net::Net>();
    // Headless runs never reach the network: scenarios answer requests with canned responses.
    net->setNetworkEnabled(!o.headless);
    world_->addModule(net);
    world_->addModule(std::make_shared<engine::Audio>(engine::Audio::Options{.useDevice = !o.headless}));
    world_->addModule(std::make_shared<engine::Renderer>());
    world_->addModule(std::make_shared<engine::Interface>());

    // The local games service keeps its achievements and boards beside the settings store.
    std::string gamesDb = storeFile.empty() ? std::string(":memory:") : (storeFile.parent_path() / "games.db").string();
    auto games = std::make_shared<engine::LocalGamesService>(gamesDb, profileName());
    game::services::configure(*games);
    games->activate();
    world_->addModule(games);
    world_->addModule(std::make_shared<engine::LocalAdsBridge>());

    // Making a music track takes a tenth of a second or more: a player's first run makes them on
    // a thread of its own ahead of the menu, into the cache folder, from where the menu reads them.
    if (!o.headless)
        music_ = std::async(std::launch::async, [] {
            const std::vector<std::string> tracks = game::soundtrack();  // the second one is heard first
            for (size_t i = 1; i <= tracks.size(); ++i) game::content::Sounds::prepare(tracks[i % tracks.size()]);
        });

    game::registerTemplates(*world_);
    game::registerScenes(*world_);
    game::applyKeyBindings(*world_);
}

Runtime::~Runtime() {
    if (music_.valid()) music_.wait();
    if (replays_) game::replays::setHooks(nullptr, nullptr);
    world_->shutdown();
    world_.reset();
    store_->close();
    engine::setStore(nullptr);
}

}  // namespace app
