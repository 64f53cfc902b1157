/*
 * Reaches the transform and world through owner_, which GameObject::attach sets; before that,
 * setEnabled only stores the flag and isActiveAndEnabled is false.
 */
#include "engine/core/component.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace engine {

Transform& Component::transform() const { return owner_->transform(); }
World& Component::world() const { return owner_->world(); }

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (owner_) owner_->world().enableChanged(*this, on);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && owner_ && !destroyed() && owner_->activeInHierarchy();
}

}  // namespace engine
