#pragma once
// Position, rotation and scale of an object relative to its parent, and the hierarchy itself.
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {

class GameObject;

enum class Space { World, Self };

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return owner_; }
    // A transform lives as long as its object, so a Ref<Transform> reads empty once the object
    // is destroyed.
    Liveness& liveness();

    // Local values (relative to the parent).
    Vector3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vector3 p) { localPosition_ = p; }
    Quaternion localRotation() const { return localRotation_; }
    void setLocalRotation(Quaternion q) { localRotation_ = q; }
    Vector3 localScale() const { return localScale_; }
    void setLocalScale(Vector3 s) { localScale_ = s; }
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void setLocalEulerAngles(Vector3 e) { localRotation_ = Quaternion::euler(e); }

    // World values.
    Vector3 position() const;
    void setPosition(Vector3 p);
    Quaternion rotation() const;
    void setRotation(Quaternion q);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void setEulerAngles(Vector3 e) { setRotation(Quaternion::euler(e)); }
    Vector3 lossyScale() const;

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 up() const { return rotation() * Vector3::up(); }
    Vector3 right() const { return rotation() * Vector3::right(); }

    Vector3 transformPoint(Vector3 local) const;
    Vector3 inverseTransformPoint(Vector3 world) const;
    Vector3 transformDirection(Vector3 local) const { return rotation() * local; }
    Vector3 inverseTransformDirection(Vector3 world) const { return rotation().inverse() * world; }

    void translate(Vector3 delta, Space space = Space::Self);
    void rotate(Vector3 eulerDeg, Space space = Space::Self);
    void rotateAround(Vector3 point, Vector3 axis, float deg);
    void lookAt(Vector3 target, Vector3 worldUp = Vector3::up());

    // Hierarchy.
    Transform* parent() const { return parent_; }
    // worldPositionStays keeps the world pose; otherwise the local values are kept.
    void setParent(Transform* parent, bool worldPositionStays = true);
    const std::vector<Transform*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* child(int i) const { return children_.at(static_cast<size_t>(i)); }
    Transform& root();
    // Direct child by name, or a path of names separated by '/'; inactive children included.
    Transform* find(std::string_view path) const;
    bool isChildOf(const Transform& other) const;

private:
    GameObject& owner_;
    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_ = Vector3::one();
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
};

}  // namespace engine
