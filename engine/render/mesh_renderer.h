#pragma once
// Draws a mesh with a material at its object's transform.
#include "engine/core/component.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace engine {

class MeshRenderer : public Component {
public:
    MeshRenderer() = default;
    MeshRenderer(MeshPtr m, MaterialPtr mat) : mesh(std::move(m)), sharedMaterial(std::move(mat)) {}

    MeshPtr mesh;
    // Several renderers may share one material; changing it changes all of them.
    MaterialPtr sharedMaterial;
    bool castShadows = true;
    bool receiveShadows = true;

    // This renderer's own material: the first call copies the shared one, so a pressed button
    // can change its colour without colouring every other button made from the same material.
    Material& material();
    bool hasOwnMaterial() const { return ownMaterial_; }
    void setMaterial(MaterialPtr m) {
        sharedMaterial = std::move(m);
        ownMaterial_ = true;
    }

    // World-space axis-aligned bounds of the mesh (empty mesh: the object's position).
    void worldBounds(Vector3& min, Vector3& max) const;

private:
    bool ownMaterial_ = false;
};

}  // namespace engine
