#include "game/scenes/career/career_pages.h"
#include "game/parts/workshop/showcase.h"

#include <cmath>

#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"
#include "engine/render/screen.h"
#include "engine/store/store.h"
#include "game/content/look.h"
#include "game/content/meshes.h"
#include "game/content/parts.h"
#include "game/modes/experience.h"
#include "game/modes/tournament/career.h"
#include "game/modes/tournament/pages.h"
#include "game/modes/tournaments.h"
#include "game/parts/attacks/animation.h"
#include "game/state/keys.h"

namespace game::scenes {

using engine::Color;
using engine::GameObject;
using engine::Vector3;

namespace {

constexpr float kPageZ = -6;
constexpr float kSlotY = -0.6f;
constexpr float kModelScale = 0.42f;

struct PageSpec {
    const char* scene;
    const char* title;
    const char* kind;
    bool regional;
    const char* playload;
    const char* next;      // "" : no Next button
    const char* previous;  // "" : no Previous button
    const char* lockKey;   // "" : never locked
    const char* lockBack;
    int tournament;        // 1 or 2 of its kind
};

constexpr PageSpec kPages[4] = {
    {"career", "Harbour Cup", "Local tournament: eight tops, three matches to the cup", false, "tournamentarena", "career2",
     "", "", "", 1},
    {"career2", "Coastal Circuit", "Regional tournament: beat all seven, in any order", true, "regionalarena", "career3",
     "career", "", "", 1},
    {"career3", "Ironvale Cup", "Local tournament: eight tops, three matches to the cup", false, "tournamentarena2",
     "career4", "career2", "rt1", "career2", 2},
    {"career4", "Summit Circuit", "Regional tournament: beat all seven, in any order", true, "regionalarena2", "",
     "career3", "rt1", "career3", 2},
};

content::SurfaceLook look(Color c, float shine = 0.6f) { return {c, {0.6f, 0.6f, 0.6f, 1}, shine, 0.35f}; }

GameObject& meshObject(engine::World& w, const std::string& name, engine::MeshPtr mesh, Color c, GameObject* parent = nullptr) {
    GameObject& o = w.create(name, parent);
    o.add<engine::MeshRenderer>(std::move(mesh), content::makeMaterial(look(c)));
    return o;
}

engine::TextMesh& label(engine::World& w, GameObject& parent, const std::string& text, float size, Color c, Vector3 local) {
    GameObject& o = w.create(parent.name + " label", &parent);
    o.transform().setLocalPosition(local);
    auto& t = o.add<engine::TextMesh>();
    t.text = text;
    t.characterSize = size;
    t.color = c;
    t.fontStyle = engine::FontStyle::Bold;
    return t;
}

// A top of four part models, standing on its tip at the object's origin, with a loss animation
// that topples it over.
GameObject& topModel(engine::World& w, const std::string& name, const int parts[4], Vector3 at, float scale) {
    GameObject& root = w.create(name);
    root.transform().setPosition(at);
    root.transform().setLocalScale({scale, scale, scale});
    GameObject& body = w.create(name + " body", &root);
    body.transform().setLocalEulerAngles({-14, 0, 0});  // tilted towards the camera, to show the ring
    for (size_t k = 0; k < content::kPartKinds.size(); ++k) {
        content::PartModel m = content::partModel(content::kPartKinds[k], parts[k]);
        GameObject& p = w.create(name + " " + std::string(content::partKindName(content::kPartKinds[k])), &body);
        p.add<engine::MeshRenderer>(m.mesh, content::makeMaterial(m.look));
    }
    auto& anim = root.add<Animation>();
    anim.addClip("lose", 0.9f, [](GameObject& o, float t) {
        const float k = std::min(1.0f, t / 0.9f);
        const float wobble = std::sin(k * 18.0f) * (1 - k) * 12.0f;
        o.transform().setLocalEulerAngles({0, 0, 78 * k * k + wobble});
    });
    return root;
}

int selectedPart(keys::PartKind kind) {
    const int n = engine::store().getInt(keys::selectionKey(kind));
    return n >= 1 && n <= 15 ? n : 1;
}

void pageLights(engine::World& w) {
    engine::RenderSettings& rs = engine::renderSettings(w);
    rs.ambientLight = Color(0.42f, 0.43f, 0.5f, 1);
    rs.skyColor = Color(0.1f, 0.16f, 0.32f, 1);
    rs.horizonColor = Color(0.36f, 0.3f, 0.46f, 1);
    rs.groundColor = Color(0.08f, 0.07f, 0.1f, 1);
    GameObject& sun = w.create("Page light");
    auto& l = sun.add<engine::Light>();
    l.color = Color(1, 0.96f, 0.9f, 1);
    l.intensity = 1.1f;
    sun.transform().setEulerAngles({35, -20, 0});
    // A back wall so the page reads as a board.
    GameObject& wall = meshObject(w, "Board", content::box({9.4f, 3.9f, 0.1f}), Color(0.13f, 0.16f, 0.27f, 1));
    wall.transform().setPosition({0, 0.6f, kPageZ + 0.9f});
    // The sun comes from above and in front: on a board almost a unit behind the tops their
    // shadows fell far below and beside them, where they read as tops that are not there.
    wall.getComponent<engine::MeshRenderer>()->receiveShadows = false;
}

engine::ScreenText& screenLabel(engine::World& w, const std::string& name, const std::string& text, int size, Color c,
                                Vector3 at) {
    GameObject& o = w.create(name);
    auto& t = o.add<engine::ScreenText>();
    t.text = text;
    t.fontSize = size;
    t.fontStyle = engine::FontStyle::Bold;
    t.color = c;
    t.anchor = engine::TextAnchor::MiddleCenter;
    t.dropShadow = true;
    o.transform().setPosition(at);
    return t;
}

GameObject& button3d(engine::World& w, const std::string& name, const std::string& text, Vector3 at, float width) {
    GameObject& b = meshObject(w, name, content::box({width, 0.5f, 0.2f}), Color(0.25f, 0.45f, 0.85f, 1));
    b.transform().setPosition(at);
    b.add<engine::BoxCollider>().setSize({width, 0.5f, 0.2f});
    label(w, b, text, 0.24f, Color::white(), {0, 0, -0.13f});
    return b;
}

void line(engine::World& w, const std::string& name, std::vector<Vector3> points, Color c) {
    GameObject& o = w.create(name);
    auto& l = o.add<engine::LineRenderer>();
    l.useWorldSpace = true;
    l.startWidth = l.endWidth = 0.035f;
    l.startColor = l.endColor = c;
    l.setPositions(std::move(points));
}

// The bracket as lines: each pair of slots joins below its quarter-final place, each pair of
// quarter-finals below its semi-final place, and the two semi-finals below the champion's place.
void bracketLines(engine::World& w) {
    const Color c(0.75f, 0.8f, 0.95f, 0.8f);
    const float z = kPageZ + 0.3f;
    for (int q = 1; q <= 4; ++q) {
        Vector3 p = localtournament::quarterPlace(q);
        const float a = p.x - 0.3f, b = p.x + 0.3f;
        line(w, "Bracket q" + std::to_string(q), {{a, kSlotY + 0.45f, z}, {a, -0.05f, z}, {b, -0.05f, z}, {b, kSlotY + 0.45f, z}}, c);
    }
    for (int s = 1; s <= 2; ++s) {
        Vector3 l = localtournament::quarterPlace(2 * s - 1), r = localtournament::quarterPlace(2 * s);
        line(w, "Bracket s" + std::to_string(s), {{l.x, 0.65f, z}, {l.x, 0.78f, z}, {r.x, 0.78f, z}, {r.x, 0.65f, z}}, c);
    }
    Vector3 l = localtournament::semiPlace(1), r = localtournament::semiPlace(2);
    line(w, "Bracket f", {{l.x, 1.38f, z}, {l.x, 1.45f, z}, {r.x, 1.45f, z}, {r.x, 1.38f, z}}, c);
}

GameObject& medal(engine::World& w, const std::string& name, Color c, const std::string& text, bool b, bool s, bool g) {
    GameObject& root = w.create(name);  // found by name: it stays active, its look is switched on
    root.transform().setPosition({3.3f, 1.05f, kPageZ});
    auto& f = root.add<founder>();
    f.bronze = b;
    f.silver = s;
    f.gold = g;
    GameObject& ribbon = meshObject(w, name + " ribbon", content::box({0.28f, 0.6f, 0.04f}), Color(0.75f, 0.12f, 0.16f, 1), &root);
    ribbon.transform().setLocalPosition({0, 0.42f, 0.05f});
    GameObject& disc = meshObject(w, name + " disc", content::cylinder(0.4f, 0.08f, 40), c, &root);
    disc.transform().setLocalEulerAngles({90, 0, 0});
    label(w, root, text, 0.22f, Color(1, 0.97f, 0.85f, 1), {0, -0.62f, -0.1f});
    for (engine::Transform* child : root.transform().children()) child->gameObject().setActive(false);
    return root;
}

void continueMessage(engine::World& w) {
    auto& t = screenLabel(w, "touchtocontinue", "Touch to continue", 30, Color(1, 0.92f, 0.6f, 1), {0.5f, 0.12f, 0});
    t.gameObject().add<touchcontinue>();
    t.gameObject().setActive(false);
}

void localBracket(engine::World& w, const PageSpec& spec) {
    bracketLines(w);
    const int player[4] = {selectedPart(keys::PartKind::Attack), selectedPart(keys::PartKind::Disk),
                           selectedPart(keys::PartKind::Base), selectedPart(keys::PartKind::Chip)};
    for (int slot = 1; slot <= kBracketSlots; ++slot) {
        const int q = (slot + 1) / 2;
        const float x = localtournament::quarterPlace(q).x + (slot % 2 ? -0.3f : 0.3f);
        const int f = kBracketFamilies[size_t(slot)];
        const int parts[4] = {f, f, f, f};
        GameObject& m = topModel(w, "bey" + std::to_string(slot), slot == 1 ? player : parts, {x, kSlotY, kPageZ}, kModelScale);
        GameObject& tag = w.create("Slot " + std::to_string(slot));
        tag.transform().setPosition({x, kSlotY - 0.22f, kPageZ - 0.1f});
        auto& t = tag.add<engine::TextMesh>();
        t.text = slot == 1 ? "YOU" : std::string(content::familyAbbreviation(f));
        t.characterSize = 0.16f;
        t.color = slot == 1 ? Color(1, 0.85f, 0.3f, 1) : Color(0.85f, 0.9f, 1, 1);
        (void)m;
    }
    medal(w, "bronze", Color(0.8f, 0.5f, 0.25f, 1), "BRONZE", true, false, false);
    medal(w, "silver", Color(0.8f, 0.82f, 0.88f, 1), "SILVER", false, true, false);
    medal(w, "gold", Color(1, 0.8f, 0.2f, 1), "GOLD", false, false, true);
    continueMessage(w);

    GameObject& tc = w.create("tournament");
    tc.add<tournamentinst>();
    tc.add<changetcscene>().level = spec.scene;
}

void regionalOpponents(engine::World& w, const PageSpec& spec, career13d& page, engine::Camera& cam) {
    GameObject& sel = w.create("regionalselect");
    auto& pick = sel.add<regionalselect>();
    pick.nb = &page;
    pick.mainCamera = &cam;
    auto& markers = spec.tournament == 1 ? sel.add<wonenable>().won : sel.add<wonenable2>().won;
    for (int slot = 2; slot <= kBracketSlots; ++slot) {
        const int f = regionalFamily(spec.tournament, slot);
        const int parts[4] = {f, f, f, f};
        const float x = -2.7f + 0.9f * float(slot - 2);
        GameObject& m = topModel(w, "bey" + std::to_string(slot) + " model", parts, {x, 0.1f, kPageZ}, 0.55f);
        // The pick target: a collider without a look, so focus and press colours leave the top's own.
        GameObject& target = w.create("bey" + std::to_string(slot), &m);
        target.add<engine::BoxCollider>().setSize({1.4f, 1.6f, 1.4f});
        target.transform().setLocalPosition({0, 0.5f, 0});
        pick.tops[size_t(slot - 2)] = &m;
        pick.names[size_t(slot - 2)] = content::topDisplayName(f);
        pick.targets[size_t(slot - 2)] = &target;
        GameObject& name = w.create("Name " + std::to_string(slot));
        name.transform().setPosition({x, -0.4f, kPageZ - 0.1f});
        auto& t = name.add<engine::TextMesh>();
        t.text = std::string(content::familyAbbreviation(f));
        t.characterSize = 0.18f;
        t.color = Color(0.85f, 0.9f, 1, 1);
        GameObject& beaten = w.create("won" + std::to_string(slot));
        beaten.transform().setPosition({x, 0.95f, kPageZ - 0.1f});
        auto& bt = beaten.add<engine::TextMesh>();
        bt.text = "BEATEN";
        bt.characterSize = 0.14f;
        bt.color = Color(0.4f, 1, 0.5f, 1);
        beaten.setActive(false);
        markers[size_t(slot - 2)] = &beaten;
    }
    GameObject& ring = meshObject(w, "Focus ring", content::torus(0.42f, 0.04f), Color(1, 0.85f, 0.3f, 1));
    ring.setActive(false);
    pick.focusRing = &ring;

    const std::string rt = keys::goldKey(spec.tournament);
    GameObject& gold = w.create("gold");  // found by name: it stays active, the award is switched on
    gold.transform().setPosition({0, 1.6f, kPageZ - 0.2f});
    GameObject& award = w.create("award", &gold);
    award.add<getgold>().ct = rt;
    GameObject& disc = meshObject(w, "award disc", content::cylinder(0.38f, 0.08f, 40), Color(1, 0.8f, 0.2f, 1), &award);
    disc.transform().setLocalEulerAngles({90, 0, 0});
    // Beside the disc: below it the words ran into the row of "BEATEN" marks.
    label(w, award, "REGIONAL GOLD!", 0.2f, Color(1, 0.95f, 0.7f, 1), {1.35f, 0, -0.1f});
    award.setActive(false);

    // The collected gold's small marker: its look shows once the key reads 1.
    GameObject& small = w.create("smallgold");
    small.add<smallgold>().rt = rt;
    small.transform().setPosition({3.6f, 1.85f, kPageZ - 0.2f});
    GameObject& mark = meshObject(w, "smallgold mark", content::cylinder(0.18f, 0.05f, 32), Color(1, 0.8f, 0.2f, 1), &small);
    mark.transform().setLocalEulerAngles({90, 0, 0});
    label(w, small, "GOLD", 0.12f, Color(1, 0.95f, 0.7f, 1), {0, -0.3f, -0.1f});
    for (engine::Transform* child : small.transform().children()) child->gameObject().setActive(false);

    GameObject& tc = w.create("tournament");
    tc.add<tournamentinst1>();
    pick.hint = &screenLabel(w, "Hint", "Pick an opponent, then Play", 20, Color(0.85f, 0.9f, 1, 1), {0.5f, 0.235f, 0});
}

void lockOverlay(engine::World& w, const PageSpec& spec) {
    GameObject& lock = w.create("Lock");
    auto& cl = lock.add<CareerLock>();
    cl.lastCareerWinTag = spec.lockKey;
    cl.lastCareerLevel = spec.lockBack;
    GameObject& panel = meshObject(w, "Lock panel", content::box({12, 7, 0.05f}), Color(0.05f, 0.06f, 0.1f, 1), &lock);
    panel.transform().setLocalPosition({0, 0.5f, -8.5f});
    panel.add<engine::BoxCollider>().setSize({12, 7, 0.05f});
    GameObject& shackle = meshObject(w, "Lock shackle", content::torus(0.15f, 0.035f), Color(0.7f, 0.72f, 0.78f, 1), &lock);
    // Low enough that the shackle stays under the page's subtitle.
    shackle.transform().setLocalPosition({0, 1.07f, -8.7f});
    shackle.transform().setLocalEulerAngles({90, 0, 0});
    GameObject& body = meshObject(w, "Lock body", content::box({0.42f, 0.32f, 0.1f}), Color(0.85f, 0.68f, 0.2f, 1), &lock);
    body.transform().setLocalPosition({0, 0.87f, -8.7f});
    GameObject& title = w.create("Lock title", &lock);
    title.transform().setLocalPosition({0, 0.6f, -8.62f});
    auto& tt = title.add<engine::TextMesh>();
    tt.text = "Locked";
    tt.characterSize = 0.16f;
    tt.color = Color::white();
    tt.fontStyle = engine::FontStyle::Bold;
    GameObject& note = w.create("Lock note", &lock);
    note.transform().setLocalPosition({0, 0.36f, -8.62f});
    auto& t = note.add<engine::TextMesh>();
    t.text = "Win the Coastal Circuit gold to open this page";
    t.characterSize = 0.075f;
    t.color = Color(0.85f, 0.9f, 1, 1);
    GameObject& back = meshObject(w, "Go back", content::box({0.8f, 0.22f, 0.06f}), Color(0.3f, 0.3f, 0.36f, 1), &lock);
    back.transform().setLocalPosition({0, -0.1f, -8.7f});
    back.add<engine::BoxCollider>().setSize({0.8f, 0.22f, 0.06f});
    label(w, back, "Go back", 0.1f, Color::white(), {0, 0, -0.05f});
    cl.button = &back;
}

}  // namespace

int regionalFamily(int tournament, int slot) {
    static constexpr int first[7] = {3, 8, 9, 10, 13, 14, 15};
    static constexpr int second[7] = {1, 2, 4, 5, 6, 7, 11};
    if (slot < 2 || slot > kBracketSlots) return 1;
    return tournament == 2 ? second[slot - 2] : first[slot - 2];
}

std::string careerTitle(int page) { return page >= 1 && page <= 4 ? kPages[page - 1].title : ""; }

void buildCareerPage(engine::World& w, int page) {
    const PageSpec& spec = kPages[(page - 1) & 3];
    pageLights(w);
    GameObject& camObj = w.create("Main Camera");
    camObj.tag = "MainCamera";
    auto& cam = camObj.add<engine::Camera>();
    cam.fieldOfView = 60;
    camObj.add<KeepMenuWidth>().designFieldOfView = cam.fieldOfView;  // side buttons stay whole on 4:3
    cam.clearFlags = engine::CameraClear::Skybox;
    camObj.transform().setPosition({0, 0.45f, -11});

    screenLabel(w, "Title", spec.title, 44, Color(1, 0.88f, 0.45f, 1), {0.5f, 0.92f, 0});
    screenLabel(w, "Subtitle", spec.kind, 20, Color(0.85f, 0.9f, 1, 1), {0.5f, 0.845f, 0});

    auto& page3d = camObj.add<career13d>();
    page3d.mainCamera = &cam;
    page3d.playload = spec.playload;
    page3d.nextcareer = spec.next;
    page3d.previouscareer = spec.previous;
    const float y = -1.75f;
    page3d.back = &button3d(w, "Back", "Back", {-3.3f, y, kPageZ}, 1.5f);
    if (*spec.previous) page3d.previous = &button3d(w, "Previous", "Previous", {-1.45f, y, kPageZ}, 1.7f);
    page3d.play = &button3d(w, "Play", "Play", {0.55f, y, kPageZ}, 1.6f);
    if (*spec.next) page3d.next = &button3d(w, "Next", "Next", {2.55f, y, kPageZ}, 1.5f);

    if (spec.regional) regionalOpponents(w, spec, page3d, cam);
    else localBracket(w, spec);
    if (*spec.lockKey) lockOverlay(w, spec);
}

// ---------------------------------------------------------------- templates

GameObject& buildLocalTournamentTemplate(engine::World& w) {
    GameObject& o = w.create("tournament controller");
    o.add<localtournament>();
    return o;
}

GameObject& buildRegionalTournamentTemplate(engine::World& w) {
    GameObject& o = w.create("tournament controller2");
    o.add<regionaltournament>();
    return o;
}

}  // namespace game::scenes
