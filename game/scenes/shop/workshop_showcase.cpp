/*
 * Supplies the building blocks for the workshop screens: a top carrying the models of all
 * families, special-attack pictures computed pixel by pixel, and screen texts and rectangles. The
 * pieces stack: buildShowcaseTop is made of partObject calls, starRow of panels, and attackPanel
 * of panels, labels and a renderer whose material carries the picture. Screen objects keep their
 * screen fraction in the transform's x and y and their drawing depth in z, while sizes and offsets
 * are in pixels.
 */
#include "game/scenes/shop/workshop_showcase.h"

#include <algorithm>
#include <cmath>

#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "game/content/look.h"
#include "game/content/textures.h"
#include "game/parts/catalogue.h"
#include "game/parts/special_attack.h"
#include "game/parts/workshop/attack_info.h"
#include "game/parts/workshop/showcase.h"

namespace game::scenes {

using content::PartKind;
using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

GameObject& partObject(engine::World& world, GameObject& parent, PartKind kind, int n, const std::string& name) {
    GameObject& o = world.create(name, &parent);
    content::PartModel model = content::partModel(kind, n);
    o.add<engine::MeshRenderer>(model.mesh, content::makeMaterial(model.look));
    return o;
}

ShowcaseTop buildShowcaseTop(engine::World& world, const std::string& name, GameObject* parent, partstats* stats) {
    ShowcaseTop top;
    top.root = &world.create(name, parent);
    top.spinner = &world.create(name + " spinner", top.root);
    top.spinner->add<TopRotate>().nop = 24;
    // The chip sits on its own holder that does not turn with the top, so its emblem faces the player.
    GameObject& chipHolder = world.create(name + " chip holder", top.spinner);
    chipHolder.add<chiplockworkshop>();
    // k indexes both kPartKinds and top.models, and n rises from 1, so the model of family n lands
    // at models[k][n - 1].
    for (size_t k = 0; k < content::kPartKinds.size(); ++k) {
        const PartKind kind = content::kPartKinds[k];
        for (int n = 1; n <= content::kFamilyCount; ++n) {
            GameObject& holder = kind == PartKind::Chip ? chipHolder : *top.spinner;
            GameObject& m = partObject(world, holder, kind, n, content::partModelName(kind, n));
            top.models[k].push_back(&m);
            // Chips carry no star ratings. This exit also guarantees that one of the three tests
            // below sets c before it is used.
            if (!stats || kind == PartKind::Chip) continue;
            const parts::Ratings r = parts::partStats(kind, n).ratings;
            statschanger* c = nullptr;
            if (kind == PartKind::AttackRing) c = &m.add<attackstatschanger>();
            if (kind == PartKind::WeightDisk) c = &m.add<weightstatschanger>();
            if (kind == PartKind::Base) c = &m.add<basestatschanger>();
            c->attack = r.attack;
            c->defence = r.defence;
            c->endurance = r.endurance;
            c->partstats = stats;
        }
    }
    return top;
}

engine::MeshPtr quadMesh(float w, float h) {
    auto m = std::make_shared<engine::Mesh>();
    m->name = "quad";
    const float x = w * 0.5f, y = h * 0.5f;
    m->positions = {{-x, -y, 0}, {-x, y, 0}, {x, y, 0}, {x, -y, 0}};
    m->normals.assign(4, Vector3{0, 0, -1});
    m->uvs = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    // Both triangles run clockwise as seen from -Z, in agreement with the normals; the opposite
    // order would turn the face away from the viewer.
    m->indices = {0, 1, 2, 0, 2, 3};
    return m;
}

engine::TexturePtr attackPicture(int chip) {
    constexpr int kSize = 128;
    auto t = std::make_shared<engine::Texture>(kSize, kSize);
    t->name = "attack picture " + std::to_string(chip);
    // A chip without an attack still gets a valid picture, a grey burst with the default 12 rays.
    const Color c = parts::chipHasSpecialAttack(chip) ? parts::family(chip).energyBar : Color(0.6f, 0.6f, 0.6f, 1);
    // A burst in the chip's colour; each attack has its own number of rays and swirl.
    const int rays = chip == 2 ? 5 : chip == 4 ? 3 : chip == 7 ? 8 : 12;
    // The swirl turns the angle in proportion to the distance from the centre, which bends the
    // rays: for chip 4 they are turned by 2.5 radians at r = 1. Chip 10 takes the last case of
    // both choices, 12 straight rays.
    const float swirl = chip == 4 ? 2.5f : chip == 7 ? 0.6f : 0.0f;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // Pixel centres are mapped to the range -1 to 1: x = 0 gives about -0.992 and x = 127
            // about 0.992. No pixel falls exactly on the centre, so atan2 always has a direction.
            const float u = (float(x) + 0.5f) / kSize * 2 - 1, v = (float(y) + 0.5f) / kSize * 2 - 1;
            const float r = std::sqrt(u * u + v * v);
            const float a = std::atan2(v, u) + swirl * r;
            // The cosine peaks once per ray and the sixth power narrows each peak. Negative values
            // are cut off first, since an even power would turn them into a second set of rays.
            // The factor 1 - r fades the rays out at r = 1, so the corners stay plain background.
            const float ray = std::pow(std::max(0.0f, std::cos(a * float(rays))), 6.0f) * std::max(0.0f, 1 - r);
            // The core reaches zero at r = 1 / 2.2, about 0.45.
            const float core = std::max(0.0f, 1 - r * 2.2f);
            float glow = std::clamp(ray * 1.4f + core * 1.2f, 0.0f, 1.0f);
            // Chip 7 gets a ring look: inside r = 0.25 the coloured glow drops to a quarter,
            // though the white added below remains.
            if (chip == 7) glow = std::clamp(core * 0.5f + ray * 0.8f, 0.0f, 1.0f) * (r < 0.25f ? 0.25f : 1.0f);
            const Color bgc(0.05f, 0.06f, 0.12f, 1);
            const float white = core * core;
            t->set(x, y,
                   Color(std::min(1.0f, bgc.r + c.r * glow + white), std::min(1.0f, bgc.g + c.g * glow + white),
                         std::min(1.0f, bgc.b + c.b * glow + white), 1));
        }
    return t;
}

engine::ScreenText& label(engine::World& world, GameObject* parent, const std::string& name, const std::string& text,
                          int size, Color color, engine::TextAnchor anchor, Vector2 at, Vector2 offset, float depth) {
    GameObject& o = world.create(name, parent);
    // The position is absolute, so the screen fraction holds even under a moved and turned parent
    // such as the selection backdrop. Moving that parent later would shift the text.
    o.transform().setPosition({at.x, at.y, depth});
    auto& t = o.add<engine::ScreenText>();
    t.text = text;
    t.fontSize = size;
    t.color = color;
    t.anchor = anchor;
    t.pixelOffset = offset;
    t.dropShadow = true;
    t.fontStyle = engine::FontStyle::Bold;
    return t;
}

engine::ScreenTexture& panel(engine::World& world, GameObject* parent, const std::string& name, Color color, Vector2 at,
                             engine::Rect inset, float depth, engine::TexturePtr picture) {
    GameObject& o = world.create(name, parent);
    o.transform().setPosition({at.x, at.y, depth});
    auto& t = o.add<engine::ScreenTexture>();
    t.color = color;
    // Added to the anchor in pixels, with y upwards: x and y give the lower left corner, then come
    // width and height.
    t.pixelInset = inset;
    t.texture = std::move(picture);
    return t;
}

GameObject& starRow(engine::World& world, GameObject& parent, const std::string& name, int filled, Vector2 at,
                    Vector2 offset, int size) {
    // Made on the first call and shared by the rows of stars built after it.
    static const engine::TexturePtr lit = content::starTexture(true), dim = content::starTexture(false);
    GameObject& row = world.create(name, &parent);
    // With size 20 the stars start 24 pixels apart, at 0, 24, 48 and 72. For filled = 3 the first
    // three are lit and the last is dim.
    for (int k = 0; k < 4; ++k)
        panel(world, &row, name + " " + std::to_string(k + 1), Color::white(), at,
              {offset.x + float(k * (size + 4)), offset.y, float(size), float(size)}, 5, k < filled ? lit : dim);
    return row;
}

namespace {

// Shows on the screen the picture that the panel's material holds: the information call puts it
// on the material, and a flat screen picture is what reads well over the dimmed screen.
struct AttackPictureView : engine::Behaviour {
    engine::Ref<engine::MeshRenderer> source;
    engine::Ref<engine::ScreenTexture> view;
    void update() override {
        // Copied on each update, so it does not matter whether the picture is put on the material
        // before or after the panel is shown.
        if (source && view && source->sharedMaterial) view->texture = source->sharedMaterial->mainTexture;
    }
};

}  // namespace

GameObject& attackPanel(engine::World& world, int chip) {
    GameObject& root = world.create("AttackInfo" + std::to_string(chip));
    root.add<SpecialInfo>();
    auto mat = engine::makeMaterial();
    mat->shading = engine::Shading::Unlit;
    // The quad is not drawn, so its size has no effect; the renderer is there for its material.
    auto& holder = root.add<engine::MeshRenderer>(quadMesh(1.0f, 1.0f), mat);
    holder.setEnabled(false);  // holds the picture; the screen picture below shows it
    // The rectangle has no pixels of its own: the screen scale of one by one stretches it over the
    // whole window. Depths 20 to 25 put the panel above the workshop's labels at 10.
    panel(world, &root, "AttackInfo backdrop", Color(0.02f, 0.03f, 0.07f, 0.85f), {0, 0}, {0, 0, 0, 0}, 20)
        .screenScale = {1, 1};
    // The card is 860 by 340 around the screen centre. The picture ends at x = -180 and the texts
    // start at -150, so widening one means moving the other.
    panel(world, &root, "AttackInfo card", Color(0.12f, 0.15f, 0.27f, 0.97f), {0.5f, 0.5f}, {-430, -170, 860, 340}, 21);
    auto& view = panel(world, &root, "AttackInfo picture", Color::white(), {0.5f, 0.5f}, {-400, -110, 220, 220}, 22);
    auto& mirror = root.add<AttackPictureView>();
    mirror.source = &holder;
    mirror.view = &view;
    label(world, &root, "AttackInfo title", "Special attack: " + workshop::attackTitle(chip), 30,
          Color(1, 0.85f, 0.35f, 1), engine::TextAnchor::UpperLeft, {0.5f, 0.5f}, {-150, 130}, 25);
    label(world, &root, "AttackInfo text", workshop::attackText(chip), 21, Color::white(),
          engine::TextAnchor::UpperLeft, {0.5f, 0.5f}, {-150, 70}, 25);
    label(world, &root, "AttackInfo hint", "The bar fills as your top fights. Click or press Enter to close.", 16,
          Color(0.72f, 0.78f, 0.95f, 1), engine::TextAnchor::LowerCenter, {0.5f, 0.5f}, {0, -160}, 25);
    root.setActive(false);
    return root;
}

}  // namespace game::scenes
