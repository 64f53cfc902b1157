/*
 * Checks how UI components stay tied to keys of the settings store: they show the stored value,
 * write it back when the user's control changes, and refresh when a load is announced. A test
 * fills the store, builds objects through the fixture's helpers, runs frames, then compares
 * control and store. Values put straight into the store after a binder is built stay unseen until
 * SaveManager::Load announces them. The fixture also counts announced writes, which lets a test
 * tell showing a value from storing one.
 */
#include "game/state/binders.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/game/state/store_fixture.h"

using engine::GameObject;
using engine::StoreType;
using engine::StoreValue;
namespace ui = engine::ui;
using game::DataBinder;
using game::SaveManager;
using game::TextBinder;
using game::TimePlayedBinder;

namespace {

// The helpers return references to components owned by the world, so a reference is good only
// until its object is destroyed.
class Binders : public game::testing::StoreWorld {
protected:
    // OnSet is static and outlives the fixture, while the listener captures this. The id is kept
    // so that the destructor can take the listener off; left behind, it would be called on a dead
    // object by the next test that writes.
    Binders() { setId = SaveManager::OnSet.add([this](bool) { ++sets; }); }
    ~Binders() override { SaveManager::OnSet.remove(setId); }

    // The key is assigned inside the build callback because awake and onEnable run once the
    // callback has returned, and the binder needs its key by then. The other helpers follow the
    // same order.
    DataBinder& bindToggle(const std::string& key) {
        auto& o = build("toggle " + key, [&](GameObject& g) {
            g.add<ui::Toggle>();
            g.add<DataBinder>().dataKey = key;
        });
        return *o.getComponent<DataBinder>();
    }
    // The range has to be in place before the binder wakes, since it limits what can be shown:
    // with 0.6 to 2.0 a stored 1.5 fits, but the 0 read for an absent key ends up as 0.6.
    DataBinder& bindSlider(const std::string& key, float lo, float hi) {
        auto& o = build("slider " + key, [&](GameObject& g) {
            auto& s = g.add<ui::Slider>();
            s.minValue = lo;
            s.maxValue = hi;
            g.add<DataBinder>().dataKey = key;
        });
        return *o.getComponent<DataBinder>();
    }
    // Three options allow the indices 0 to 2; the store holds the index as an int, not the
    // option's text.
    DataBinder& bindDropdown(const std::string& key) {
        auto& o = build("dropdown " + key, [&](GameObject& g) {
            g.add<ui::Dropdown>().options = {"a", "b", "c"};
            g.add<DataBinder>().dataKey = key;
        });
        return *o.getComponent<DataBinder>();
    }
    // Same idea for the other dropdown type, which the binder exposes as materialDropdown instead
    // of dropdown.
    DataBinder& bindKitDropdown(const std::string& key) {
        auto& o = build("kit " + key, [&](GameObject& g) {
            g.add<ui::KitDropdown>().items = {"low", "mid", "high"};
            g.add<DataBinder>().dataKey = key;
        });
        return *o.getComponent<DataBinder>();
    }
    DataBinder& bindLabel(const std::string& key) {
        auto& o = build("label " + key, [&](GameObject& g) {
            g.add<ui::TextLabel>();
            g.add<DataBinder>().dataKey = key;
        });
        return *o.getComponent<DataBinder>();
    }
    // The label is already filled when this returns, so tests can compare its text without running
    // a frame.
    TextBinder& textBinder(const std::string& key, TextBinder::DataType type, const std::string& format) {
        auto& o = build("text " + key, [&](GameObject& g) {
            g.add<ui::TextLabel>();
            auto& b = g.add<TextBinder>();
            b.dataKey = key;
            b.dataType = type;
            b.format = format;
        });
        return *o.getComponent<TextBinder>();
    }
    // One sixtieth of a second, so 120 calls make two seconds.
    void frame() { world.frame(1.0 / 60.0); }

    // Counts successful and failed writes alike, as the listener ignores its argument.
    int sets = 0;
    int setId = 0;
};

}  // namespace

// Any int but 0 counts as on, so 5 shows as on and must survive being shown. Once the user
// switches, the toggle writes its own 0 or 1 and the 5 is gone.
TEST_F(Binders, ToggleOverAKeyHoldingFiveShowsOnAndStoresOneAfterOffAndOn) {
    store.setInt("Vibration", 5);
    DataBinder& b = bindToggle("Vibration");
    frame();  // start: the binder listens to the toggle from now on
    ui::Toggle& t = *b.toggle;
    EXPECT_TRUE(t.isOn());
    EXPECT_EQ(store.getInt("Vibration"), 5);  // showing is not a change
    t.setIsOn(false);
    EXPECT_EQ(store.getInt("Vibration"), 0);
    t.setIsOn(true);
    EXPECT_EQ(store.getInt("Vibration"), 1);
    EXPECT_EQ(store.get("Vibration")->type(), StoreType::Int);
    // One write for off and one for on; a third would mean that showing the 5 had written too.
    EXPECT_EQ(sets, 2);
}

TEST_F(Binders, EachControlShowsItsKeyAndWritesItsOwnType) {
    store.setInt("Music", 1);
    store.setFloat("Sensitivity", 1.5f);
    store.setInt("TouchControl", 2);
    store.setInt("HQGraphics", 1);
    store.setString("LastDay", "Friday");
    DataBinder& toggle = bindToggle("Music");
    DataBinder& slider = bindSlider("Sensitivity", 0.6f, 2.0f);
    DataBinder& dropdown = bindDropdown("TouchControl");
    DataBinder& kit = bindKitDropdown("HQGraphics");
    DataBinder& label = bindLabel("LastDay");
    int submits = 0;
    // Attached before the first frame, so a selection announced while the binder starts up would
    // be counted.
    kit.materialDropdown->onItemSelected.add([&](int) { ++submits; });
    frame();

    EXPECT_TRUE(toggle.toggle->isOn());
    EXPECT_FLOAT_EQ(slider.slider->value(), 1.5f);
    EXPECT_EQ(dropdown.dropdown->value(), 2);
    EXPECT_EQ(kit.materialDropdown->currentIndex(), 1);
    EXPECT_EQ(label.text->text, "Friday");
    EXPECT_EQ(submits, 0);  // shown quietly

    // Four user changes, one per writable control, explain the count of 4 below. The label only
    // displays, so it has no part in it.
    toggle.toggle->setIsOn(false);
    slider.slider->setValue(0.8f);
    dropdown.dropdown->setValue(0);
    kit.materialDropdown->select(2);
    // Comparing whole StoreValues checks the type along with the number: an int 0 and a float 0
    // would not be equal.
    EXPECT_EQ(store.get("Music"), (StoreValue{int32_t{0}}));
    EXPECT_EQ(store.get("Sensitivity"), (StoreValue{0.8f}));
    EXPECT_EQ(store.get("TouchControl"), (StoreValue{int32_t{0}}));
    EXPECT_EQ(store.get("HQGraphics"), (StoreValue{int32_t{2}}));
    EXPECT_EQ(sets, 4);

    // The generic forms read the same control.
    EXPECT_FALSE(toggle.GetComponentValue<bool>());
    EXPECT_EQ(kit.GetComponentValue<int>(), 2);
    EXPECT_EQ(label.GetComponentValue<std::string>(), "Friday");
    EXPECT_FLOAT_EQ(slider.GetValue<float>(), 0.8f);
}

// The slider is added first, yet the toggle gets bound: the order meant is the binder's own order
// of looking for controls, not the order in which components were added.
TEST_F(Binders, TheFirstControlInOrderIsTheOneBound) {
    store.setInt("k", 1);
    auto& o = build("both", [](GameObject& g) {
        g.add<ui::Slider>();
        g.add<ui::Toggle>();
        g.add<DataBinder>().dataKey = "k";
    });
    frame();
    auto& slider = *o.getComponent<ui::Slider>();
    EXPECT_TRUE(o.getComponent<ui::Toggle>()->isOn());
    slider.setValue(0.5f);
    // A bound slider would have left a float 0.5 here instead of the int 1.
    EXPECT_EQ(store.get("k"), (StoreValue{int32_t{1}}));  // the slider is not bound
}

TEST_F(Binders, LoadRefreshesEveryBoundControlAtOnceWithoutWriting) {
    DataBinder& toggle = bindToggle("Trails");
    DataBinder& slider = bindSlider("MusicVolume", 0, 1);
    DataBinder& dropdown = bindDropdown("TouchControl");
    TextBinder& exp = textBinder("Exp", TextBinder::DataType::Integer, "{0} XP");
    frame();
    EXPECT_FALSE(toggle.toggle->isOn());
    EXPECT_EQ(exp.text->text, "0 XP");

    // These writes go straight to the store and bypass SaveManager, so they announce nothing and
    // the controls keep their old state until Load.
    store.setInt("Trails", 1);
    store.setFloat("MusicVolume", 0.7f);
    store.setInt("TouchControl", 1);
    store.setInt("Exp", 350);
    SaveManager::Load();
    EXPECT_TRUE(toggle.toggle->isOn());
    EXPECT_FLOAT_EQ(slider.slider->value(), 0.7f);
    EXPECT_EQ(dropdown.dropdown->value(), 1);
    EXPECT_EQ(exp.text->text, "350 XP");
    // Refreshing moves three controls; had that run through their change events, each would have
    // written its value back and raised this count.
    EXPECT_EQ(sets, 0);
}

// The absent key reads as 0, which the slider raises to its minimum of 0.6. Writing that back
// would create a setting the user never chose.
TEST_F(Binders, ASliderThatCannotHoldTheStoredValueLeavesTheKeyAlone) {
    DataBinder& b = bindSlider("Sensitivity", 0.6f, 2.0f);
    frame();
    SaveManager::Load();
    EXPECT_FLOAT_EQ(b.slider->value(), 0.6f);
    EXPECT_FALSE(store.hasKey("Sensitivity"));
}

TEST_F(Binders, BindersOfAPanelThatIsGoneIgnoreLaterAnnouncements) {
    // Other listeners may already be registered, so the test compares against this count instead
    // of 0. Each binder adds one.
    size_t before = SaveManager::OnLoad.size();
    DataBinder& b = bindToggle("Music");
    TextBinder& t = textBinder("Exp", TextBinder::DataType::Integer, "{0}");
    frame();
    EXPECT_EQ(SaveManager::OnLoad.size(), before + 2);
    world.destroy(b.gameObject());
    world.destroy(t.gameObject());
    // The count is read after a frame, which leaves room for destruction that completes during the
    // frame.
    frame();
    EXPECT_EQ(SaveManager::OnLoad.size(), before);
    SaveManager::Load();  // nothing left to refresh, nothing crashes
}

TEST_F(Binders, WithoutAControlGettingValuesRaisesMissingComponent) {
    auto& o = build("empty", [](GameObject& g) { g.add<DataBinder>().dataKey = "Exp"; });
    auto& b = *o.getComponent<DataBinder>();
    frame();
    // The unary plus turns both lambdas into plain function pointers of one type; without it their
    // types differ and the braced list could not be deduced.
    for (auto get : {+[](DataBinder& d) { d.GetValue(); }, +[](DataBinder& d) { d.GetComponentValue(); }}) {
        try {
            get(b);
            ADD_FAILURE() << "no error";
        } catch (const game::MissingComponentError& e) {
            EXPECT_STREQ(e.what(), "No valid component found");
        }
    }
    // Asking for a value is an error without a control, but a refresh has to pass such a binder
    // by, or one incomplete panel would stop the load for the others.
    EXPECT_NO_THROW(SaveManager::Load());
}

TEST_F(Binders, TextBinderShowsEachDataTypeInItsFormat) {
    store.setInt("Exp", 42);
    store.setFloat("MusicVolume", 0.7f);
    store.setInt("Music", 1);
    store.setString("LastDay", "Monday");
    // Keys that were never written show the zero value of the requested type: False, an empty text
    // or 0.
    struct Case { const char* key; TextBinder::DataType type; const char* format; const char* shown; };
    const Case cases[] = {
        {"Exp", TextBinder::DataType::Integer, "Exp: {0}", "Exp: 42"},
        {"MusicVolume", TextBinder::DataType::Float, "Volume {0}", "Volume 0.7"},
        {"Music", TextBinder::DataType::Boolean, "Music: {0}", "Music: True"},
        {"never written", TextBinder::DataType::Boolean, "Sound: {0}", "Sound: False"},
        {"LastDay", TextBinder::DataType::String, "Last played {0}", "Last played Monday"},
        {"never written", TextBinder::DataType::String, "[{0}]", "[]"},
        {"never written", TextBinder::DataType::Float, "{0}", "0"},
    };
    for (const Case& c : cases) {
        TextBinder& t = textBinder(c.key, c.type, c.format);
        EXPECT_EQ(t.text->text, c.shown) << c.key;
        EXPECT_EQ(t.GetComponentValue(), c.shown);
    }
}

TEST_F(Binders, TextBinderErrorsAndWrites) {
    TextBinder& t = textBinder("Exp", TextBinder::DataType::Integer, "{0}");
    // Set only after the build, which has already read the key once with a valid type.
    t.dataType = static_cast<TextBinder::DataType>(7);
    try {
        t.GetValue();
        ADD_FAILURE() << "no error";
    } catch (const game::TypeError& e) {
        EXPECT_STREQ(e.what(), "Unknown DataType");
    }
    // The error reaches whoever announced the reload.
    EXPECT_THROW(SaveManager::Load(), game::TypeError);
    // This binder still listens to OnLoad, so its type must be valid again before the next Load
    // below, or that call would throw because of it and not because of the bare one.
    t.dataType = TextBinder::DataType::Integer;
    t.SetValue(12);
    EXPECT_EQ(store.getInt("Exp"), 12);

    auto& o = build("bare", [](GameObject& g) {
        auto& b = g.add<TextBinder>();
        b.dataKey = "Exp";
    });
    auto& bare = *o.getComponent<TextBinder>();
    EXPECT_NO_THROW(SaveManager::Load());
    try {
        bare.GetComponentValue();
        ADD_FAILURE() << "no error";
    } catch (const game::MissingComponentError& e) {
        EXPECT_STREQ(e.what(), "No Text component found");
    }
}

TEST_F(Binders, TimePlayedShowsStoredTimePlusThisRun) {
    // Moves the clock off zero first, so that the stored start of this run differs from 0.
    world.advance(2.5);
    // "LastTime" is whole seconds; half a second of this run is not yet a whole one.
    double now = world.time().realtimeSinceStartup;
    // 3725 is 3600 + 2 * 60 + 5, hence 1 h 2 min 5 s. With the clock at 2.5 and LastTime at 2,
    // this run adds 0.5 s, which is dropped.
    store.setInt("Time", 3725);
    store.setInt("LastTime", static_cast<int32_t>(std::floor(now)));
    TextBinder& t = *build("time", [](GameObject& g) {
                        g.add<ui::TextLabel>();
                        g.add<TimePlayedBinder>().format = "{0} h {1} min {2} s";
                    }).getComponent<TimePlayedBinder>();
    EXPECT_EQ(t.text->text, "1 h 2 min 5 s");

    // It keeps counting while shown: each frame asks for a refresh one real second later.
    world.advance(3.25);
    EXPECT_EQ(t.text->text, "1 h 2 min 8 s");
    // ...also while the game is slowed for a pause.
    world.time().timeScale = 0.01f;
    for (int i = 0; i < 120; ++i) frame();
    EXPECT_EQ(t.text->text, "1 h 2 min 10 s");
}

// LastTime lies ahead of the clock, as the clock starts again with each run. With no Time stored
// the sum would be about -500, and it has to be held at 0.
TEST_F(Binders, TimePlayedNeverShowsANegativeClock) {
    store.setInt("LastTime", 500);
    TextBinder& t = *build("time", [](GameObject& g) {
                        g.add<ui::TextLabel>();
                        g.add<TimePlayedBinder>();
                    }).getComponent<TimePlayedBinder>();
    EXPECT_EQ(t.text->text, "0:00:00");
}
