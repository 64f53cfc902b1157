#pragma once
// Everything a behaviour needs from physics: bodies, colliders, joints, queries, contacts.
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/spring_joint.h"
#include "engine/physics/types.h"
