/*
 * Turns the stored choice of parts into the models that are seen, in two ways. ddload outlives
 * scene changes and runs afterLoad on each load; in an arena that starts loadparts, which finds
 * the part models, hides the rejected ones, waits and then destroys them, and calls keepTop, which
 * sorts out the prebuilt tops without a wait. setparts keeps its models and switches them on and
 * off, writing the choice back to the store. The store joins the two: loadparts reads the keys
 * that setparts::load writes. instantiate creates the loader unless one is already there.
 */
#include "game/parts/ddload.h"

#include <charconv>

#include "engine/core/inspector.h"
#include "engine/core/log.h"
#include "engine/render/mesh_renderer.h"
#include "engine/store/store.h"
#include "game/content/parts.h"
#include "game/modes/achievements.h"
#include "game/modes/activation.h"
#include "game/state/keys.h"

namespace game {

namespace {

using content::PartKind;

// Keeps the entry of the selected index (1-based) and removes all others.
void keepSelected(const engine::Behaviour& by, const std::vector<engine::Ref<engine::GameObject>>& models,
                  int32_t selected) {
    // With 3 selected, entry 2 stays and the rest go. A selection that matches no entry, such as
    // 0, removes every model in the list.
    for (size_t i = 0; i < models.size(); ++i) {
        engine::GameObject* model = models[i].get();
        if (!model) continue;
        if (int64_t(selected) == int64_t(i) + 1)
            activateWithChildren(*model);
        else
            by.destroy(model);
    }
}

// The models that go once the assembly delay is over are not drawn meanwhile: the top would show
// the parts of every family through each other for that moment. Only their look goes; they leave
// the physics with their destruction, as before.
void hideUnselected(const std::vector<engine::Ref<engine::GameObject>>& models, int32_t selected) {
    for (size_t i = 0; i < models.size(); ++i) {
        engine::GameObject* model = models[i].get();
        if (!model || int64_t(selected) == int64_t(i) + 1) continue;
        // The renderers sit on child objects as well, so the whole hierarchy is searched.
        for (engine::MeshRenderer* r : model->getComponentsInChildren<engine::MeshRenderer>(true)) r->setEnabled(false);
    }
}

}  // namespace

// ---------------------------------------------------------------- ddload

void ddload::awake() {
    // The arena flags add up over several scenes, so the loader must not go with the scene that
    // created it.
    world().dontDestroyOnLoad(gameObject());
    const engine::Store& s = engine::store();
    state = s.getInt(keys::kAttackState);
    diskstate = s.getInt(keys::kDiskState);
    basestate = s.getInt(keys::kBaseState);
    chipstate = s.getInt(keys::kChipState);
    top = s.getString(keys::kSelectedTop);
}

void ddload::onSceneLoaded(const std::string& sceneName) { startRoutine(afterLoad(sceneName)); }

std::optional<int> ddload::topNumber(const std::string& top) {
    // This test also keeps the pointer below inside the text, since at least three characters are
    // left after it.
    if (top.size() <= 2) return 0;
    const char* first = top.data() + 3;
    const char* last = top.data() + top.size();
    int value = 0;
    auto [end, error] = std::from_chars(first, last, value);
    // The whole rest must be a number: "Top12" gives 12, while "Top" has nothing after the prefix
    // and "Top4x" stops early, so both give an empty result. A number too large for int does as
    // well.
    if (first == last || error != std::errc() || end != last) return std::nullopt;
    return value;
}

void ddload::noteStadiums(const std::string& sceneName) {
    for (size_t k = 0; k < kStadiums.size(); ++k) {
        const StadiumTest& t = kStadiums[k];
        // A flag is set here and not cleared, so the order of visits does not matter. Loading "sea
        // stadium", for example, sets arena[5] even if no "HexaComb" object is found.
        if (Behaviour::find(t.object) || sceneName == t.arcadeScene || sceneName == t.scene) arena[k] = true;
    }
}

// The name is taken by value: a coroutine may go on after its caller has returned, and a reference
// could then dangle.
engine::Routine ddload::afterLoad(std::string sceneName) {
    top = engine::store().getString(keys::kSelectedTop);

    noteStadiums(sceneName);
    bool allStadiums = true;
    for (bool entered : arena) allStadiums = allStadiums && entered;
    if (allStadiums) JCAchievementMunger::UnlockAchievement(GPGSIds::achievement_variety_spice);

    // The fields as the workshop left them: loadparts has not refreshed them yet.
    const int32_t s[4] = {state, diskstate, basestate, chipstate};
    // Compares the six pairs of the four numbers: 1, 2, 3, 4 passes, while 1, 2, 3, 1 fails on the
    // first and last.
    bool allDifferent = true;
    for (int a = 0; a < 4; ++a)
        for (int b = a + 1; b < 4; ++b) allDifferent = allDifferent && s[a] != s[b];
    if (allDifferent) JCAchievementMunger::UnlockAchievement(GPGSIds::achievement_built_from_scratch);

    if (!Behaviour::find(kArenaMarker)) co_return;
    // The marker may stand anywhere in the name, in capitals. Leaving here skips both loadparts
    // and keepTop, so nothing is destroyed in such a scene.
    if (sceneName.find(kVersusMarker) != std::string::npos) {
        co_await engine::waitSeconds(kAssemblyDelay);
        co_return;
    }

    startRoutine(loadparts());
    keepTop();
}

void ddload::keepTop() {
    tops.clear();
    for (int n = 1; n <= content::kFamilyCount; ++n)
        if (engine::GameObject* o = Behaviour::find(content::topDisplayName(n))) tops.emplace_back(o);

    // Text that does not name a top leaves the scene's top objects as they are.
    std::optional<int> t = topNumber(top);
    // A number of 0, from a text of at most two characters, is not empty and goes on: it matches
    // no entry, so every prebuilt top found is destroyed.
    if (!t) return;
    for (size_t i = 0; i < tops.size(); ++i) {
        engine::GameObject* o = tops[i].get();
        if (!o) continue;
        if (int64_t(*t) == int64_t(i) + 1)
            activateWithChildren(*o);
        else
            destroy(o);
    }
}

engine::Routine ddload::loadparts() {
    struct KindList {
        PartKind kind;
        std::vector<engine::Ref<engine::GameObject>>* list;
    };
    // Pairs each kind with its member list, so one loop fills all four. The pointers refer to
    // members, which outlast the wait further down.
    const KindList kinds[4] = {{PartKind::AttackRing, &colliders},
                               {PartKind::WeightDisk, &disks},
                               {PartKind::Base, &bases},
                               {PartKind::Chip, &plates}};
    for (const KindList& k : kinds) {
        k.list->clear();
        // Every lookup is kept, found or not, so entry i always stands for catalogue index i + 1.
        for (int n = 1; n <= content::kFamilyCount; ++n) {
            const std::string name = content::partModelName(k.kind, n);
            engine::GameObject* model = Behaviour::find(name);
            if (!model) engine::log::warn("arena has no part model '" + name + "'");
            k.list->emplace_back(model);
        }
    }

    // The loader may have read its fields several scenes ago, so they are refreshed before they
    // decide which models go.
    const engine::Store& s = engine::store();
    state = s.getInt(keys::kAttackState);
    diskstate = s.getInt(keys::kDiskState);
    basestate = s.getInt(keys::kBaseState);
    chipstate = s.getInt(keys::kChipState);
    hideUnselected(colliders, state);
    hideUnselected(disks, diskstate);
    hideUnselected(bases, basestate);
    hideUnselected(plates, chipstate);

    co_await engine::waitSeconds(kAssemblyDelay);

    // Uses the lists and numbers gathered before the wait, so what is destroyed now is what was
    // hidden then. The selected models are also activated here.
    keepSelected(*this, colliders, state);
    keepSelected(*this, disks, diskstate);
    keepSelected(*this, bases, basestate);
    keepSelected(*this, plates, chipstate);
}

void ddload::inspect(engine::Inspector& in) const {
    in.field("top", top);
    in.field("state", state);
    in.field("diskstate", diskstate);
    in.field("basestate", basestate);
    in.field("chipstate", chipstate);
    int entered = 0;
    for (bool a : arena) entered += a ? 1 : 0;
    in.field("arenas", entered);
}

// ---------------------------------------------------------------- setparts

void setparts::start() { startRoutine(delayedCheck()); }

// Gives the scene a moment to settle before the stored selection is shown.
engine::Routine setparts::delayedCheck() {
    co_await engine::waitSeconds(0.2);
    check();
}

// The kinds are handled independently: load(0, 4, 0, 0) shows the fourth disk, hides the other
// disks, stores 4 and leaves rings, bases and chips alone.
void setparts::load(int attackState, int diskState, int baseState, int chipState) {
    struct Kind {
        int value;
        const std::vector<engine::Ref<engine::GameObject>>* models;
        const char* key;
    };
    const Kind kinds[4] = {{chipState, &plates, keys::kChipState},
                           {attackState, &colliders, keys::kAttackState},
                           {diskState, &disks, keys::kDiskState},
                           {baseState, &bases, keys::kBaseState}};
    for (const Kind& k : kinds) {
        if (k.value <= 0) continue;
        for (size_t i = 0; i < k.models->size(); ++i)
            if (engine::GameObject* model = (*k.models)[i].get()) model->setActive(int64_t(k.value) == int64_t(i) + 1);
        // Stored even when the list of models is empty, so the choice does not depend on what this
        // object shows.
        engine::store().setInt(k.key, k.value);
    }
}

// Shows what the store holds; load then writes the same positive values back.
void setparts::check() {
    const engine::Store& s = engine::store();
    load(s.getInt(keys::kAttackState), s.getInt(keys::kDiskState), s.getInt(keys::kBaseState),
         s.getInt(keys::kChipState));
}

const engine::Invocables& setparts::invocables() const {
    return engine::invocablesOf<setparts>({{"check", &setparts::check}});
}

// ---------------------------------------------------------------- instantiate

void instantiate::start() {
    // The type needs its namespace here because the member ddload hides it. When a loader is
    // already there, this object removes itself, so coming back to the scene does not add a second
    // one.
    if (Behaviour::find(game::ddload::kInstanceName)) {
        destroy(&gameObject());
        return;
    }
    world().instantiate(ddload);
}

engine::GameObject& buildDdloadTemplate(engine::World& w) {
    engine::GameObject& o = w.create("ddload");
    o.add<game::ddload>();
    return o;
}

}  // namespace game
