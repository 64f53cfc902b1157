#pragma once
// Whether a service screen (the games service's screens, the consent question, a rewarded video,
// the games-service question) lies over the scene. While one does, it takes the pointer and the
// keys, and the scene's own buttons leave them alone; that holds to the end of the frame in which
// the screen closed, so the Escape that closed it does not also leave the menu.
namespace engine {
class Component;
}

namespace game::services {

// The owner is the screen's behaviour; a destroyed owner counts as closed.
void setModal(engine::Component* owner, bool open);
// For an owner going away with its scene: no key of that frame needs holding back, and the world
// it leaves may be followed by another at the same address whose frames must not match it.
void dropModal(engine::Component* owner);
bool modalOpen();

}  // namespace game::services
