/*
 * Exercises what happens when spinning tops touch things: sparks, clash and wall sounds,
 * vibration, extra spin from defence parts, the arcade count, the spinning sound and the
 * untouched-for-a-minute achievement. Later tests cover the catcher that stops fallen tops, a
 * blast volume and a rock that freezes on landing. Many tests build a small scene and pass
 * hand-made collisions straight to the contact callbacks, so the relative speed is exact. Others
 * add the physics module and advance the world until real contacts occur. The catcher tests reuse
 * the fixture for tops, while the blast and rock tests have their own, which runs physics in every
 * test.
 */
#include "game/battle/sparks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/physics/physics.h"
#include "game/battle/ai_arcade.h"
#include "game/battle/catcher.h"
#include "game/battle/explosion_force.h"
#include "game/battle/rock.h"
#include "game/battle/spin.h"
#include "game/modes/gpgs_ids.h"
#include "game/parts/stat_applicators.h"
#include "game/state/keys.h"
#include "tests/game/modes/games_fixture.h"

namespace {

using engine::Vector3;

// 96000 mono samples at 48000 per second last 2 s. The length matters: one test asks whether a
// clash is still playing after a world advance of 0.5 s, and a very short clip could have ended by
// then.
engine::AudioClipPtr beep() {
    std::vector<float> s(96000);  // 2 s
    for (size_t i = 0; i < s.size(); ++i) s[i] = 0.3f * float(std::sin(double(i) * 0.05));
    return engine::AudioClip::fromFloat("beep", 48000, 1, std::move(s));
}

// Tops as the arena sets them up: a body, the spin behaviour, three sound sources, a spark system
// on a child and the contact behaviour.
class Contacts : public game::testing::GamesWorld {
protected:
    // The audio member is declared last in the class, yet it is already built here, because member
    // initialisers run before the constructor body.
    Contacts() { world.addModule(audio); }

    // Plain pointers to parts of one built top. The struct owns nothing, so copying it copies only
    // the pointers, and they are usable only while the world keeps the object.
    struct Top {
        engine::GameObject* object = nullptr;
        engine::Rigidbody* body = nullptr;
        game::sparks* fx = nullptr;
        game::spin* spin = nullptr;
        engine::ParticleSystem* particles = nullptr;
    };

    // With playOnAwake off, a source found playing was started by the code under test and not by
    // its own creation.
    engine::AudioSource& source(engine::GameObject& o, bool loop) {
        auto& s = o.add<engine::AudioSource>();
        s.clip = beep();
        s.loop = loop;
        s.playOnAwake = false;
        return s;
    }

    // Builds one top and returns pointers to its parts, which are filled in inside the build
    // callback. The player flag sets the tag, the AI flag of the spin behaviour and the flag of
    // the contact behaviour together, so the three must stay in step. The spark system is not
    // handed to the contact behaviour here.
    Top top(const std::string& name, bool player, int32_t rpm = 0) {
        Top t;
        t.object = &build(name, [&](engine::GameObject& o) {
            o.tag = player ? "Player" : "AI";
            t.body = &o.add<engine::Rigidbody>();
            // Without gravity a top stays at its height in the physics tests. The equal inertia on
            // the three axes and the high limit on angular speed keep the spin comparisons
            // undistorted.
            t.body->setUseGravity(false);
            t.body->setInertiaTensor({1, 1, 1});
            t.body->setMaxAngularVelocity(100);
            t.spin = &o.add<game::spin>();
            t.spin->AI = !player;
            t.spin->RPM = rpm;
            engine::GameObject& sparkObj = world.create("Sparks", &o);
            t.particles = &sparkObj.add<engine::ParticleSystem>();
            // The system neither starts nor emits by itself, so a particle count above zero means
            // that a contact threw sparks.
            t.particles->playOnAwake = false;
            t.particles->enableEmission = false;
            t.fx = &o.add<game::sparks>();
            t.fx->aud = &source(o, false);
            t.fx->aud2 = &source(o, false);
            t.fx->spinSound = &source(o, true);
            t.fx->player = player;
        });
        return t;
    }

    engine::GameObject& wall() {
        return build("Wall", [](engine::GameObject& o) { o.add<engine::BoxCollider>(); });
    }

    // Fills in only the other object and the relative velocity. Code that also reads the collider
    // or rigidbody of the collision needs the fuller one made by landing().
    static engine::Collision hit(engine::GameObject& other, Vector3 relativeVelocity) {
        engine::Collision c;
        c.gameObject = &other;
        c.relativeVelocity = relativeVelocity;
        return c;
    }

    int events(const char* kind) {
        int n = 0;
        for (const auto& e : world.events().events()) n += e.kind == kind;
        return n;
    }

    std::shared_ptr<engine::Audio> audio = std::make_shared<engine::Audio>();
};

// |v|² of each vector is exact in floats: 1.5 = 1 + 0.25 + 0.25, 20 = 16 + 4, 20.5 = 16 + 2.25 + 2.25.
TEST_F(Contacts, HitsCountFromASquaredRelativeSpeedOfOneAndAHalfAndAreHeardOnWallsAboveTwenty) {
    struct Case {
        const char* what;
        bool onTop;
        Vector3 v;
        bool clash, sparks, hard;
    };
    // The rows pin both sides of each limit. Against a top, 1 + 0.36 + 0.04 = 1.4 does nothing
    // while exactly 1.5 counts, so that limit is inclusive. Against a wall, exactly 20 is silent
    // and 20.5 is heard, so that one is exclusive.
    const Case cases[] = {
        {"top, 1.4", true, {1, 0.6f, 0.2f}, false, false, false},
        {"top, 1.5", true, {1, 0.5f, 0.5f}, true, true, false},
        {"top, 30 (never the wall sound)", true, {5, 2, 1}, true, true, false},
        {"wall, 1.5", false, {1, 0.5f, 0.5f}, false, false, false},
        {"wall, 20", false, {4, 2, 0}, false, false, false},
        {"wall, 20.5", false, {4, 1.5f, 1.5f}, false, false, true},
    };
    Top me = top("PlayerTop", true);
    Top other = top("AITop", false);
    engine::GameObject& w = wall();
    world.frame(1.0 / 60);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clear what the previous row left behind. The 2 s clip would otherwise still be playing
        // and the old sparks still alive, and a silent row would fail.
        me.fx->aud->stop();
        me.fx->aud2->stop();
        me.particles->clear();
        me.fx->onCollisionEnter(hit(c.onTop ? *other.object : w, c.v));
        EXPECT_EQ(me.fx->aud->isPlaying(), c.clash);
        EXPECT_EQ(me.particles->particleCount() > 0, c.sparks);
        EXPECT_EQ(me.fx->aud2->isPlaying(), c.hard);
    }
}

TEST_F(Contacts, EveryDefencePartOfTheTopGivesItsSpinOnAHitOnAnotherTop) {
    world.addModule(std::make_shared<engine::PhysicsWorld>());
    // The part models register themselves with the top's contact behaviour after 1 s.
    auto withParts = [&](const std::string& name, bool allThree) {
        Top t = top(name, true);
        const char* kinds[] = {"base", "ring", "disk"};
        // With allThree false only k = 0 runs, which gives the top a base and nothing else. Each
        // part sets exactly one of its three kind flags.
        for (int k = 0; k < (allThree ? 3 : 1); ++k) {
            engine::GameObject& part = world.create(name + " " + kinds[k], t.object);
            auto& d = part.add<game::adefence>();
            d.plus = 10;  // the strongest level
            d.base = k == 0;
            d.attackring = k == 1;
            d.weightdisk = k == 2;
        }
        return t;
    };
    Top full = withParts("Full", true);
    Top baseOnly = withParts("BaseOnly", false);
    Top other = top("AITop", false);
    // The extra 0.2 s puts the world past the 1 s registration delay. Hits sent earlier would find
    // no parts to take spin from.
    world.advance(1.2);
    ASSERT_TRUE(full.fx->basedefence && full.fx->ringdefence && full.fx->weightdefence);

    // A touch gives nothing.
    full.fx->onCollisionEnter(hit(*other.object, {1, 0.6f, 0.2f}));
    baseOnly.fx->onCollisionEnter(hit(*other.object, {1, 0.6f, 0.2f}));
    // Time passes before the speed is read, so that spin applied through the physics step has a
    // chance to show.
    world.advance(0.1);
    EXPECT_EQ(full.body->angularVelocity().y, 0.0f);
    EXPECT_EQ(baseOnly.body->angularVelocity().y, 0.0f);

    // A hit: the base, the ring and the disk each give the same spin about the top's axis.
    full.fx->onCollisionEnter(hit(*other.object, {1, 0.5f, 0.5f}));
    baseOnly.fx->onCollisionEnter(hit(*other.object, {1, 0.5f, 0.5f}));
    world.advance(0.1);
    // Guards the division below: a top whose base gave nothing would make the ratio meaningless.
    ASSERT_GT(baseOnly.body->angularVelocity().y, 0.0f);
    // Comparing two tops that took the same hit leaves the absolute strength of a part out of the
    // test. Three equal shares against one give 3.
    EXPECT_NEAR(full.body->angularVelocity().y / baseOnly.body->angularVelocity().y, 3.0f, 1e-4f);
    EXPECT_NEAR(full.body->angularVelocity().x, 0.0f, 1e-6f);
}

TEST_F(Contacts, TwoTopsMeetingInTheStadiumBothThrowSparksAndClash) {
    world.addModule(std::make_shared<engine::PhysicsWorld>());
    Top a = top("PlayerTop", true);
    Top b = top("AITop", false);
    a.object->add<engine::SphereCollider>().setRadius(0.5f);
    b.object->add<engine::SphereCollider>().setRadius(0.5f);
    // The centres are 3 apart and the radii add up to 1, so a gap of 2 closes at speed 6 and the
    // tops meet after about a third of a second, inside the 0.5 s advance.
    a.object->transform().setPosition({-1.5f, 0, 0});
    b.object->transform().setPosition({1.5f, 0, 0});
    a.body->setVelocity({3, 0, 0});
    b.body->setVelocity({-3, 0, 0});
    world.advance(0.5);
    ASSERT_LT(a.body->velocity().x, 3.0f) << "the tops never met";
    for (Top* t : {&a, &b}) {
        EXPECT_TRUE(t->fx->aud->isPlaying());
        // The squared closing speed is 36, above the limit of 20 for walls, so silence here shows
        // that the wall sound depends on what was hit and not just on speed.
        EXPECT_FALSE(t->fx->aud2->isPlaying());
        EXPECT_GT(t->particles->particleCount(), 0);
    }
    EXPECT_NEAR(a.fx->lastCollision, world.time().timeSinceLevelLoad, 0.3);
}

TEST_F(Contacts, OnlyThePlayersTopVibratesAndOnlyWithVibrationOne) {
    struct Case {
        const char* what;
        std::optional<int32_t> vibration;
        bool player;
        int vibrations;  // after two hits
    };
    // Only the stored value 1 switches vibration on: 0, 2 and a missing key all leave it off.
    const Case cases[] = {
        {"on, player", 1, true, 2},
        {"off, player", 0, true, 0},
        {"absent, player", std::nullopt, true, 0},
        {"2, player", 2, true, 0},
        {"on, computer top", 1, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The setting is stored before the scene is loaded, so it is in place whenever the top
        // reads it. The missing-key row has to delete the value that the row before it stored.
        if (c.vibration) store.setInt(game::keys::kVibration, *c.vibration);
        else store.deleteKey(game::keys::kVibration);
        Top me, other;
        // me and other hold null pointers until this builder has run, so they are used only after
        // the scene is loaded.
        world.addScene(c.what, [&](engine::World&) {
            me = top("Me", c.player);
            other = top("Other", !c.player);
        });
        world.loadSceneNow(c.what);
        world.advance(0.5);
        // Drops whatever was recorded while the scene started, leaving only the three contacts
        // below to be counted.
        clearEvents();
        me.fx->onCollisionEnter(hit(*other.object, {2, 0, 0}));
        me.fx->onCollisionEnter(hit(*other.object, {0, 0, 2}));
        me.fx->onCollisionEnter(hit(*other.object, {1, 0.6f, 0.2f}));  // a touch never vibrates
        EXPECT_EQ(events("vibrate"), c.vibrations);
    }
}

TEST_F(Contacts, AnArcadeOpponentCountsFivePerHitOfThePlayersTop) {
    Top player = top("PlayerTop", true);
    Top opponent = top("ArcadeTop", false);
    Top otherOpponent = top("ArcadeTop2", false);
    auto& arcade = opponent.object->add<game::spinarcadeAI>();
    opponent.fx->spinA = &arcade;

    // Each hit has a squared speed of 9, well over the limit, so 25 hits at 5 apiece make 125.
    for (int i = 0; i < 25; ++i) opponent.fx->onCollisionEnter(hit(*player.object, {0, 0, 3}));
    EXPECT_EQ(arcade.spinAdd, 125);
    // Touches and hits by other opponents are not the player's hits.
    opponent.fx->onCollisionEnter(hit(*player.object, {1, 0.6f, 0.2f}));
    opponent.fx->onCollisionEnter(hit(*otherOpponent.object, {0, 0, 3}));
    EXPECT_EQ(arcade.spinAdd, 125);
}

TEST_F(Contacts, TheSpinningSoundFollowsTheTopsSpeedWhileItTouchesAnything) {
    struct Case {
        const char* what;
        bool player;
        int32_t rpm;
        float s;  // squared speed of the top
        float volume, pitch;
    };
    // The rows for the computer top fit a volume of 0.05 + 0.13 s, held at 0.6, and a pitch of 0.7
    // + 0.006 s, held at 1.15: s = 2 gives 0.31 and 0.712. The player's pitch gains a further
    // 0.0001 per RPM, so s = 10 with 1000 RPM gives 0.7 + 0.06 + 0.1 = 0.86.
    const Case cases[] = {
        {"computer top at rest", false, 0, 0, 0.05f, 0.7f},
        {"computer top, s 2", false, 0, 2, 0.31f, 0.712f},
        {"computer top, loud", false, 0, 10, 0.6f, 0.76f},
        {"computer top, highest pitch", false, 0, 100, 0.6f, 1.15f},
        {"computer top ignores RPM", false, 4000, 2, 0.31f, 0.712f},
        {"player at rest", true, 0, 0, 0.0f, 0.7f},
        {"player, s 1", true, 0, 1, 0.12f, 0.706f},
        {"player, loud, RPM 1000", true, 1000, 10, 0.85f, 0.86f},
        {"player, RPM 5000 at rest", true, 5000, 0, 0.75f, 1.15f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Top me = top(c.what, c.player, c.rpm);
        Top other = top("Other", !c.player);
        world.frame(1.0 / 60);
        // The table holds the squared speed, so the root is taken to give the body that speed: s =
        // 100 becomes a velocity of 10.
        me.body->setVelocity({std::sqrt(c.s), 0, 0});
        ASSERT_FALSE(me.fx->grounded);
        // The collision carries no relative velocity, so volume and pitch can only come from the
        // top's own body and RPM.
        me.fx->onCollisionStay(hit(*other.object, {}));
        EXPECT_TRUE(me.fx->grounded);
        EXPECT_TRUE(me.fx->spinSound->isPlaying());
        EXPECT_NEAR(me.fx->spinSound->volume, c.volume, 1e-5f);
        EXPECT_NEAR(me.fx->spinSound->pitch, c.pitch, 1e-5f);
        me.fx->onCollisionExit(hit(*other.object, {}));
        EXPECT_FALSE(me.fx->grounded);
    }
}

TEST_F(Contacts, WhileGroundedTheSoundSettlesTwoPointEightPercentTowardItsRestVolumePerUpdate) {
    Top ai = top("AITop", false);
    Top player = top("PlayerTop", true, 1000);
    world.frame(1.0 / 60);
    for (Top* t : {&ai, &player}) {
        // The repeating call is cancelled because the expected values hold for exactly one step,
        // which the test makes by hand.
        t->fx->cancelInvoke("UpdateSound");  // one update at a time
        t->fx->spinSound->volume = 0.5f;
        t->fx->UpdateSound();  // not touching: the volume stays
        EXPECT_EQ(t->fx->spinSound->volume, 0.5f);
        t->fx->grounded = true;
        t->fx->UpdateSound();
    }
    // The computer top settles toward silence, 0.5 to 0.486. The player's top at 1000 RPM settles
    // toward 0.1, which takes 0.5 to 0.4888.
    EXPECT_NEAR(ai.fx->spinSound->volume, 0.5f - 0.5f * 0.028f, 1e-6f);
    EXPECT_NEAR(player.fx->spinSound->volume, 0.5f + (0.1f - 0.5f) * 0.028f, 1e-6f);
}

TEST_F(Contacts, APlayersTopUntouchedForAMinuteOfAMatchEarnsItsAchievementOnce) {
    auto untouched = [&]() {
        int n = 0;
        for (const std::string& id : unlocks()) n += id == game::GPGSIds::achievement_cant_touch_this;
        return n;
    };
    struct Case {
        const char* what;
        bool playing, player;
        double hitAt;  // < 0: never hit
        double earnedAt;  // < 0: never
    };
    // A hit restarts the minute, so the top hit at 30 s earns the achievement at 90 s. The last
    // two rows never earn it.
    const Case cases[] = {
        {"never touched", true, true, -1, 60},
        {"hit at 30 s", true, true, 30, 90},
        {"no match being played", false, true, -1, -1},
        {"computer top", true, false, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // This flag is static and outlives a scene, so each row sets it, before its tops are
        // created.
        game::StateManager::playing = c.playing;
        Top me, other;
        world.addScene(c.what, [&](engine::World&) {
            me = top("Me", c.player);
            other = top("Other", false);
        });
        world.loadSceneNow(c.what);
        clearEvents();
        if (c.hitAt >= 0) {
            world.advance(c.hitAt);
            me.fx->onCollisionEnter(hit(*other.object, {0, 0, 3}));
            EXPECT_NEAR(me.fx->lastCollision, c.hitAt, 0.02);
        }
        // Rows that never earn it are watched for 130 s, more than two full minutes.
        const double until = c.earnedAt >= 0 ? c.earnedAt : 130;
        // Stops 0.1 s short of the deadline, counted from the scene load. For the row hit at 30 s
        // that is 90 - 0.1 - 30 = 59.9 s more. The next 0.2 s then crosses the deadline.
        world.advance(until - 0.1 - world.time().timeSinceLevelLoad);
        EXPECT_EQ(untouched(), 0);
        world.advance(0.2);
        EXPECT_EQ(untouched(), c.earnedAt >= 0 ? 1 : 0);
        // Another 70 s is longer than a whole untouched minute, so an achievement that could be
        // earned again would show up as a second unlock.
        world.advance(70);
        EXPECT_EQ(untouched(), c.earnedAt >= 0 ? 1 : 0);
        // Still open only on a player's top that has not earned it.
        EXPECT_EQ(me.fx->hammerTime, c.player && c.earnedAt < 0);
    }
}

TEST_F(Contacts, AComputerTopTakesItsSparksFromItsChildrenAndNeverKeepsTheUntouchedClock) {
    Top ai = top("AITop", false);
    // Emptied so that the check below proves the behaviour found the child's system itself during
    // its first frame.
    ai.fx->particles = nullptr;
    world.frame(1.0 / 60);
    EXPECT_EQ(ai.fx->particles.get(), ai.particles);
    EXPECT_TRUE(ai.fx->AI);
    EXPECT_FALSE(ai.fx->hammerTime);
    EXPECT_EQ(ai.fx->rigi.get(), ai.body);
}

// ---------------------------------------------------------------- the catcher

class Catcher : public Contacts {
protected:
    // Something that can land on the catcher. Its tag decides how the fall is counted: "Player",
    // "AI" or neither.
    engine::GameObject& fallen(const char* tag) {
        return build(std::string(tag) + " top", [&](engine::GameObject& o) {
            o.tag = tag;
            o.add<engine::SphereCollider>();
            o.add<engine::Rigidbody>();
        });
    }
    // Completes hit() with the first collider and the rigidbody of the fallen object. The squared
    // speed is 9.
    engine::Collision landing(engine::GameObject& top) {
        engine::Collision c = hit(top, {0, -3, 0});
        c.collider = top.getComponent<engine::Collider>();
        c.rigidbody = top.getComponent<engine::Rigidbody>();
        return c;
    }
    int unlocked(const char* id) {
        int n = 0;
        for (const std::string& u : unlocks()) n += u == id;
        return n;
    }
};

TEST_F(Catcher, TheTenthFallOfThePlayersTopOverAllMatchesIsDoingItWrong) {
    struct Case {
        std::optional<int32_t> before;
        int32_t after;
        bool reported;
    };
    // The count lives in the store and so carries over between matches. The unlock is reported at
    // 10 and again at 41, so the condition is ten or more falls and not exactly ten.
    const Case cases[] = {{std::nullopt, 1, false}, {8, 9, false}, {9, 10, true}, {40, 41, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.after);
        if (c.before) store.setInt(game::keys::kFallenOut, *c.before);
        else store.deleteKey(game::keys::kFallenOut);
        clearEvents();
        auto& catcher = build("Catcher", [](engine::GameObject& o) { o.add<engine::BoxCollider>(); })
                            .add<game::flypaper>();
        engine::GameObject& top = fallen("Player");
        catcher.onCollisionEnter(landing(top));
        EXPECT_TRUE(top.getComponent<engine::Rigidbody>()->isKinematic());
        EXPECT_EQ(store.getInt(game::keys::kFallenOut), c.after);
        EXPECT_EQ(unlocked(game::GPGSIds::achievement_youre_doing_it_wrong), c.reported ? 1 : 0);
        // A fall of the player's top goes to the stored total and leaves the catcher's own counter
        // alone.
        EXPECT_EQ(catcher.times, 0);
    }
}

TEST_F(Catcher, EachCatcherCountsComputerTopsAndTheFifteenthIsTopRam) {
    auto& catcher = build("Catcher", [](engine::GameObject& o) { o.add<engine::BoxCollider>(); })
                        .add<game::flypaper>();
    for (int i = 1; i <= 15; ++i) {
        // Each round drops a new top, because the same top landing again on a catcher need not
        // count as another fall.
        catcher.onCollisionEnter(landing(fallen("AI")));
        EXPECT_EQ(catcher.times, i);
        EXPECT_EQ(unlocked(game::GPGSIds::achievement_top_ram), i == 15 ? 1 : 0) << i;
    }
    EXPECT_EQ(store.getInt(game::keys::kFallenOut), 0);
    // Anything else is only stopped.
    engine::GameObject& prop = fallen("Untagged");
    catcher.onCollisionEnter(landing(prop));
    EXPECT_TRUE(prop.getComponent<engine::Rigidbody>()->isKinematic());
    EXPECT_EQ(catcher.times, 15);
}

TEST_F(Catcher, ATopLandingWithTwoCollidersAtOnceHasFallenOnce) {
    auto& catcher = build("Catcher", [](engine::GameObject& o) { o.add<engine::BoxCollider>(); })
                        .add<game::flypaper>();
    engine::GameObject& player = fallen("Player");
    engine::GameObject& ai = fallen("AI");
    for (engine::GameObject* top : {&player, &ai}) {
        top->add<engine::CylinderCollider>();
        engine::Collision tip = landing(*top);
        engine::Collision rim = tip;
        // Index 1 is the cylinder added above. Both collisions name the same object and body and
        // differ only in the collider, as when two parts of one top touch down together.
        rim.collider = top->getComponents<engine::Collider>()[1];
        catcher.onCollisionEnter(tip);
        catcher.onCollisionEnter(rim);
    }
    EXPECT_EQ(store.getInt(game::keys::kFallenOut), 1);
    EXPECT_EQ(catcher.times, 1);
}

TEST_F(Catcher, ATopThatFallsOntoTheCatcherStopsWhereItLands) {
    world.addModule(std::make_shared<engine::PhysicsWorld>());
    auto& catcher = build("Catcher", [](engine::GameObject& o) {
        o.add<engine::BoxCollider>().setSize({20, 0.5f, 20});
        o.add<game::flypaper>();
    });
    engine::GameObject& top = build("PlayerTop", [](engine::GameObject& o) {
        o.tag = "Player";
        o.transform().setPosition({0, 3, 0});
        o.add<engine::SphereCollider>().setRadius(0.3f);
        o.add<engine::Rigidbody>().setVelocity({2, 0, 0});
    });
    world.advance(2.0);
    auto* body = top.getComponent<engine::Rigidbody>();
    ASSERT_TRUE(body->isKinematic());
    const Vector3 landed = body->position();
    // The catcher's upper face is at 0.25 and the radius is 0.3, so the centre comes to rest near
    // 0.55. The bound of 0.9 leaves room for the step in which contact is noticed.
    EXPECT_LT(landed.y, 0.9f);
    world.advance(1.0);
    // Exact equality is intended: a kinematic body must not drift at all, although the top arrived
    // with sideways speed.
    EXPECT_EQ(body->position(), landed);
    EXPECT_EQ(store.getInt(game::keys::kFallenOut), 1);
    EXPECT_EQ(catcher.getComponent<game::flypaper>()->times, 0);
}

// ---------------------------------------------------------------- blast volume and rock

class StadiumProps : public game::testing::StoreWorld {
protected:
    StadiumProps() { world.addModule(std::make_shared<engine::PhysicsWorld>()); }

    // Makes a sphere of mass 2. The mass matters to the blast test, where the impulse is divided
    // by it.
    engine::Rigidbody& ball(Vector3 at, bool gravity) {
        engine::Rigidbody* rb = nullptr;
        build("Ball", [&](engine::GameObject& o) {
            o.transform().setPosition(at);
            o.add<engine::SphereCollider>().setRadius(0.25f);
            rb = &o.add<engine::Rigidbody>();
            rb->setMass(2);
            rb->setUseGravity(gravity);
        });
        return *rb;
    }
};

TEST_F(StadiumProps, ABlastVolumeThrowsWhatEntersItAwayFromBelowItsCentreWithLinearFallOff) {
    build("Blast", [](engine::GameObject& o) {
        auto& box = o.add<engine::BoxCollider>();
        // The box reaches 20 from its centre, so the ball at 5 is inside from the start and counts
        // as entering once physics runs.
        box.setSize({40, 40, 40});
        box.setTrigger(true);
        o.add<game::ExplosionForce>();
    });
    engine::Rigidbody& near = ball({5, 0, 0}, false);
    world.advance(0.2);
    // Impulse 100 * (1 - 5 / 20) on 2 kg, along the line from 2 below the centre to the ball.
    const Vector3 dir = Vector3(5, 2, 0).normalized();
    const Vector3 v = near.velocity();
    // 100 * 0.75 = 75, and 75 / 2 kg = 37.5. The ball is pushed once on entry; a push on every
    // step would end far above this.
    EXPECT_NEAR(v.magnitude(), 37.5f, 0.5f);
    EXPECT_NEAR(v.normalized().x, dir.x, 1e-3f);
    EXPECT_NEAR(v.normalized().y, dir.y, 1e-3f);
}

TEST_F(StadiumProps, ARockFreezesWhereItFirstLands) {
    build("Floor", [](engine::GameObject& o) { o.add<engine::BoxCollider>().setSize({20, 1, 20}); });
    engine::Rigidbody& rock = ball({0, 2, 0}, true);
    rock.gameObject().add<game::Rock>();
    rock.setVelocity({3, 0, 0});
    world.advance(1.5);
    ASSERT_TRUE(rock.isKinematic());
    const Vector3 at = rock.position();
    // The floor's upper face is at 0.5 and the radius is 0.25, so the rock should stop near 0.75,
    // well below its start at 2.
    EXPECT_LT(at.y, 1.0f);
    world.advance(1.0);
    // The rock still had sideways speed when it landed, so an unchanged position a second later
    // shows that it froze instead of rolling on.
    EXPECT_EQ(rock.position(), at);
}

}  // namespace
