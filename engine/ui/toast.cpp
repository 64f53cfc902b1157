/*
 * Logs every toast in its world and then passes it to that world's Interface module, if there is
 * one, so a world without an interface still keeps the record.
 */
#include "engine/ui/toast.h"

#include <cmath>
#include <string>

#include "engine/core/world.h"
#include "engine/ui/interface.h"

namespace engine::ui {

void toast(World& world, std::string_view text, float seconds) {
    // NaN, infinite and negative durations become 0 here, so the log and the interface get the
    // same finite value.
    if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
    json::Value fields(json::Object{});
    fields.set("text", json::Value(std::string(text)));
    fields.set("seconds", json::Value(double(seconds)));
    world.record("toast", std::move(fields));
    if (Interface* ui = world.module<Interface>()) ui->showToast(std::string(text), seconds);
}

void toast(std::string_view text, float seconds) {
    if (World::hasCurrent()) toast(World::current(), text, seconds);
}

}  // namespace engine::ui
