#pragma once
// Pieces the workshop and the selector screen share: the showcase top with every part model (the
// part switcher and the selectors switch them), the special-attack panels, and small screen
// furniture (labels, backdrops, star rows).
#include <array>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/mesh.h"
#include "engine/render/screen.h"
#include "engine/render/texture.h"
#include "game/content/parts.h"

namespace game {
struct partstats;
}

namespace game::scenes {

struct ShowcaseTop {
    engine::GameObject* root = nullptr;     // place, scale and turn this one
    engine::GameObject* spinner = nullptr;  // turns slowly under the root
    // models[kind][n - 1], kinds in content::kPartKinds order (ring, disk, base, chip).
    std::array<std::vector<engine::GameObject*>, 4> models;
};

// A top carrying all sixty part models, each with its ratings for the star display when `stats`
// is given. Every model starts shown; the screen's switcher picks one of each kind.
ShowcaseTop buildShowcaseTop(engine::World& world, const std::string& name, engine::GameObject* parent,
                             partstats* stats);

// One part model (its mesh and look) under `parent`.
engine::GameObject& partObject(engine::World& world, engine::GameObject& parent, content::PartKind kind, int n,
                               const std::string& name);

// A flat rectangle facing -Z (towards a camera looking down +Z), texture coordinates 0..1.
engine::MeshPtr quadMesh(float width, float height);

// The picture of chip n's special attack (chips 2, 4, 7 and 10).
engine::TexturePtr attackPicture(int chip);
// The information panel of chip n's attack ("AttackInfo" + n): a dimmed screen, the picture (the
// panel's renderer's shared material takes it when shown) and the texts. Hidden until shown; the
// next press closes it. The panel object is the canvas of the information call.
engine::GameObject& attackPanel(engine::World& world, int chip);

// A text on the screen (bold, with a shadow) under `parent`, anchored at screen fraction `at`.
engine::ScreenText& label(engine::World& world, engine::GameObject* parent, const std::string& name,
                          const std::string& text, int size, engine::Color color, engine::TextAnchor anchor,
                          engine::Vector2 at, engine::Vector2 offset = {}, float depth = 10);
// A plain or pictured rectangle on the screen: anchor fraction `at`, pixel rectangle `inset`.
engine::ScreenTexture& panel(engine::World& world, engine::GameObject* parent, const std::string& name,
                             engine::Color color, engine::Vector2 at, engine::Rect inset, float depth = 0,
                             engine::TexturePtr picture = nullptr);

// Four stars of which `filled` are lit, as one object (a star object of the rating display).
engine::GameObject& starRow(engine::World& world, engine::GameObject& parent, const std::string& name, int filled,
                            engine::Vector2 at, engine::Vector2 offset, int size = 22);

}  // namespace game::scenes
