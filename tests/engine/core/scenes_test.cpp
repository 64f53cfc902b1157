/*
 * Covers scene changes, templates and object lookup. Scenes and templates are registered as
 * functions that create objects in the world they are given; a requested load waits for the end of
 * the frame, while loadSceneNow and instantiate act at once. Lookups by name and tag are checked
 * against the active state of an object and its parents.
 */
#include <gtest/gtest.h>

#include "engine/core/world.h"

using namespace engine;

namespace {
struct Loaded : Behaviour {
    int loads = 0;
    std::string last;
    void onSceneLoaded(const std::string& s) override { ++loads; last = s; }
};
}  // namespace

TEST(Scenes, LoadAtFrameEndKeepsPersistentObjects) {
    World w;
    w.addScene("title", [](World& wd) { wd.create("logo"); });
    w.addScene("menu", [](World& wd) { wd.create("buttons"); });
    EXPECT_EQ(w.sceneIndex("title"), 0);
    EXPECT_EQ(w.sceneIndex("menu"), 1);
    w.loadSceneNow("title");
    // Created after the title scene was loaded, so without dontDestroyOnLoad it would go away with
    // the logo.
    GameObject& keeper = w.create("audioplayer(Clone)");
    auto& l = keeper.add<Loaded>();
    w.dontDestroyOnLoad(keeper);
    w.loadScene("menu");
    EXPECT_NE(w.find("logo"), nullptr);  // not before the frame ends
    w.frame(0.02);
    EXPECT_EQ(w.find("logo"), nullptr);
    EXPECT_NE(w.find("buttons"), nullptr);
    EXPECT_NE(w.find("audioplayer(Clone)"), nullptr);
    // One call only: the component was added after the first scene had already loaded.
    EXPECT_EQ(l.loads, 1);
    EXPECT_EQ(l.last, "menu");
    EXPECT_EQ(w.activeScene(), "menu");
    // An index follows the order of addScene, so 0 is the title scene.
    w.loadScene(0);
    w.frame(0.02);
    EXPECT_EQ(w.activeScene(), "title");
    w.loadScene("nowhere");  // logged and ignored
    w.frame(0.02);
    EXPECT_EQ(w.activeScene(), "title");
    ASSERT_FALSE(w.events().events().empty());
    EXPECT_EQ(w.events().events().back().kind, "scene");
}

TEST(Scenes, TemplatesInstanceWithCloneSuffixAndFieldsBeforeAwake) {
    struct Probe : Behaviour {
        // The -1 stands until awake runs, which tells a missed awake from one that saw a value of
        // 0.
        int value = 0, seenInAwake = -1;
        void awake() override { seenInAwake = value; }
    };
    World w;
    // Returns the root, which instantiate then renames with the suffix and places; the child keeps
    // its plain name.
    w.addTemplate("ddload", [](World& wd) -> GameObject& {
        GameObject& o = wd.create("ddload");
        o.add<Probe>().value = 7;
        wd.create("child", &o);
        return o;
    });
    GameObject* a = w.instantiate("ddload", {1, 2, 3}, Quaternion::identity());
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->name, "ddload(Clone)");
    // Awake saw 7, so it ran only after the template function had set the field.
    EXPECT_EQ(a->getComponent<Probe>()->seenInAwake, 7);
    EXPECT_EQ(a->transform().position(), Vector3(1, 2, 3));
    EXPECT_EQ(w.find("ddload(Clone)"), a);
    // A slash in the name leads from an object to its child.
    EXPECT_NE(w.find("ddload(Clone)/child"), nullptr);
    EXPECT_EQ(w.instantiate("missing"), nullptr);
}

TEST(Scenes, FindSeesActiveObjectsOnly) {
    World w;
    GameObject& parent = w.create("panel");
    GameObject& child = w.create("Restart", &parent);
    child.tag = "AI";
    parent.setActive(false);
    EXPECT_EQ(w.find("panel"), nullptr);
    EXPECT_EQ(w.find("Restart"), nullptr);  // active itself, but its parent is not
    EXPECT_EQ(w.findWithTag("AI"), nullptr);
    EXPECT_EQ(w.findIncludingInactive("Restart"), &child);
    // Searching from a transform also reaches children that are inactive.
    EXPECT_EQ(parent.transform().find("Restart"), &child.transform());
    // The child's own flag never changed, so it can be found again as soon as its parent is
    // active.
    parent.setActive(true);
    EXPECT_EQ(w.find("Restart"), &child);
    EXPECT_EQ(w.findAllWithTag("AI").size(), 1u);
}
