/*
 * Turns local position, rotation and scale into world values by walking up the parent chain, and
 * stores world values by undoing the parent's part first. Nothing is cached, so a world read costs
 * one step per ancestor and sees a change above it at once. translate, rotateAround and lookAt
 * work in world space and end in setPosition or setRotation. setParent changes parent_ and the
 * parents' children_ lists together, and the two must stay in step.
 */
#include "engine/core/transform.h"

#include "engine/core/assert.h"

#include <algorithm>
#include <string>

#include "engine/core/game_object.h"

namespace engine {

Liveness& Transform::liveness() { return owner_.liveness(); }

Vector3 Transform::transformPoint(Vector3 p) const {
    // Scale comes first, then rotation, then offset. With scale 2, no rotation and position
    // (5,0,0), the point (1,0,0) becomes (7,0,0).
    Vector3 inParent = localPosition_ + localRotation_ * Vector3::scale(localScale_, p);
    return parent_ ? parent_->transformPoint(inParent) : inParent;
}

Vector3 Transform::inverseTransformPoint(Vector3 w) const {
    Vector3 inParent = parent_ ? parent_->inverseTransformPoint(w) : w;
    Vector3 v = localRotation_.inverse() * (inParent - localPosition_);
    // An axis with zero scale has no inverse; it yields 0 instead of infinity or NaN.
    auto safeDiv = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
    return {safeDiv(v.x, localScale_.x), safeDiv(v.y, localScale_.y), safeDiv(v.z, localScale_.z)};
}

Vector3 Transform::position() const {
    return parent_ ? parent_->transformPoint(localPosition_) : localPosition_;
}

void Transform::setPosition(Vector3 p) {
    KORVALIN_ASSERT(finite3(p));
    localPosition_ = parent_ ? parent_->inverseTransformPoint(p) : p;
}

Quaternion Transform::rotation() const {
    return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

void Transform::setRotation(Quaternion q) {
    localRotation_ = parent_ ? parent_->rotation().inverse() * q : q;
}

Vector3 Transform::lossyScale() const {
    return parent_ ? Vector3::scale(parent_->lossyScale(), localScale_) : localScale_;
}

void Transform::translate(Vector3 d, Space space) {
    setPosition(position() + (space == Space::Self ? transformDirection(d) : d));
}

void Transform::rotate(Vector3 e, Space space) {
    Quaternion q = Quaternion::euler(e);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (space == Space::Self)
        localRotation_ = localRotation_ * q;
    else
        setRotation(q * rotation());
}

void Transform::rotateAround(Vector3 point, Vector3 axis, float deg) {
    Quaternion q = Quaternion::angleAxis(deg, axis);
    setPosition(point + q * (position() - point));
    setRotation(q * rotation());
}

void Transform::lookAt(Vector3 target, Vector3 worldUp) {
    Vector3 d = target - position();
    // A target at the object's own position gives no direction, so the rotation is kept.
    if (d.sqrMagnitude() > 0) setRotation(Quaternion::lookRotation(d, worldUp));
}

void Transform::setParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_ || parent == this) return;
    for (Transform* p = parent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    // Read the world pose before relinking, because these getters go through parent_.
    Vector3 pos = position();
    Quaternion rot = rotation();
    Vector3 scale = lossyScale();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        setPosition(pos);
        setRotation(rot);
        Vector3 ps = parent_ ? parent_->lossyScale() : Vector3::one();
        // World scale 6 under a parent of scale 2 gives local 3; a zero parent axis keeps the
        // world number.
        auto div = [](float a, float b) { return b != 0.0f ? a / b : a; };
        localScale_ = {div(scale.x, ps.x), div(scale.y, ps.y), div(scale.z, ps.z)};
    }
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

Transform* Transform::find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_)
            if (c->gameObject().name == part) { next = c; break; }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    // An empty path yields nullptr, not this transform.
    return cur == this ? nullptr : const_cast<Transform*>(cur);
}

bool Transform::isChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

}  // namespace engine
