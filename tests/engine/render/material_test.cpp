/*
 * Checks how materials store named properties and pick a shader variant, and how mesh renderers
 * share or copy them. A material made by makeMaterial may serve several renderers; calling
 * material() on one gives it a copy of its own, while sharedMaterial stays common.
 */
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"

using namespace engine;

TEST(Material, NamedPropertiesReadBackWithDefaults) {
    Material m(Color(0.2f, 0.4f, 0.6f, 1));
    // "_Color" is the main colour under its property name.
    EXPECT_EQ(m.getColor("_Color"), Color(0.2f, 0.4f, 0.6f, 1));
    // Writing by name must reach the color field itself, not a separate entry that would drift
    // away from it.
    m.setColor("_Color", Color::red());
    EXPECT_EQ(m.color, Color::red());
    EXPECT_EQ(m.specColor(), Color(0.5f, 0.5f, 0.5f, 1));
    m.setColor("_SpecColor", Color::white());
    EXPECT_EQ(m.specColor(), Color::white());
    m.setFloat("_Shininess", 0.9f);
    EXPECT_FLOAT_EQ(m.shininess(), 0.9f);
    // Unknown properties read as an unset shader property does, and can be added.
    EXPECT_FALSE(m.hasProperty("_RimColor"));
    EXPECT_EQ(m.getColor("_RimColor"), Color::black());
    EXPECT_FLOAT_EQ(m.getFloat("_Glow"), 0.0f);
    m.setColor("_RimColor", Color::blue());
    EXPECT_TRUE(m.hasProperty("_RimColor"));
    EXPECT_EQ(m.getColor("_RimColor"), Color::blue());
}

TEST(Material, QualityLevelPicksTheVariant) {
    Material lit, unlit;
    unlit.shading = Shading::Unlit;
    EXPECT_EQ(lit.variant(1), ShaderVariant::Glossy);
    EXPECT_EQ(lit.variant(2), ShaderVariant::Glossy);
    // Level 0 drops a lit material to per-vertex lighting; an unlit one has no lighting to
    // simplify and keeps its variant at both levels.
    EXPECT_EQ(lit.variant(0), ShaderVariant::VertexLit);
    EXPECT_EQ(unlit.variant(0), ShaderVariant::Unlit);
    EXPECT_EQ(unlit.variant(1), ShaderVariant::Unlit);
}

TEST(MeshRenderer, OwnMaterialIsACopyMadeOnce) {
    World w;
    auto shared = makeMaterial(Color::white());
    auto& a = w.create("a").add<MeshRenderer>(nullptr, shared);
    auto& b = w.create("b").add<MeshRenderer>(nullptr, shared);
    // Pressing one button colours that button only.
    a.material().setColor("_SpecColor", Color::red());
    a.material().color = Color::green();
    EXPECT_EQ(b.sharedMaterial->color, Color::white());
    EXPECT_EQ(shared->specColor(), Color(0.5f, 0.5f, 0.5f, 1));
    // A fresh copy on each call would lose the edits made above, so the address must stay the
    // same.
    Material* first = &a.material();
    EXPECT_EQ(&a.material(), first);
    EXPECT_EQ(a.material().color, Color::green());
    // Editing the shared material reaches every renderer still using it.
    shared->color = Color::blue();
    EXPECT_EQ(b.sharedMaterial->color, Color::blue());
    EXPECT_EQ(a.material().color, Color::green());
}

TEST(MeshRenderer, WorldBoundsFollowTheTransform) {
    World w;
    auto mesh = std::make_shared<Mesh>();
    mesh->positions = {{-1, 0, -1}, {1, 2, 1}, {1, 0, -1}};
    mesh->indices = {0, 1, 2};
    auto& obj = w.create("m");
    auto& r = obj.add<MeshRenderer>(mesh, makeMaterial());
    obj.transform().setPosition({10, 0, 0});
    obj.transform().setLocalScale({2, 1, 1});
    Vector3 lo, hi;
    r.worldBounds(lo, hi);
    // Scale comes before position: x from -1 to 1 doubles to -2 to 2, then moves by 10 to 8 to 12.
    // The y scale is 1, so the top stays at 2.
    EXPECT_NEAR(lo.x, 8, 1e-4f);
    EXPECT_NEAR(hi.x, 12, 1e-4f);
    EXPECT_NEAR(hi.y, 2, 1e-4f);
}
