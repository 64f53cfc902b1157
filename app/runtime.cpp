#include "app/runtime.h"

#include <thread>

#include "engine/ui/interface.h"
#include "game/scenes/scene_table.h"

namespace app {

Runtime::Runtime(const RuntimeOptions& o) {
    if (!o.storePath.empty()) store_ = std::make_unique<engine::Store>(std::filesystem::path(o.storePath));
    else if (o.headless) store_ = std::make_unique<engine::Store>();
    else store_ = std::make_unique<engine::Store>(engine::defaultStorePath());
    engine::setStore(store_.get());

    world_ = std::make_unique<engine::World>();
    world_->random().setSeed(o.seed);
    auto& dev = world_->device();
    dev.headless = o.headless;
    dev.screenWidth = o.screenWidth;
    dev.screenHeight = o.screenHeight;
    dev.processorCount = int(std::max(1u, std::thread::hardware_concurrency()));

    input_ = std::make_shared<engine::Input>();
    scripted_ = std::make_shared<engine::ScriptedInput>();
    input_->addSource(scripted_);
    world_->addModule(input_);
    world_->addModule(std::make_shared<engine::Interface>());

    game::registerTemplates(*world_);
    game::registerScenes(*world_);
}

Runtime::~Runtime() {
    world_->shutdown();
    world_.reset();
    store_->close();
    engine::setStore(nullptr);
}

}  // namespace app
