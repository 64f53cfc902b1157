/*
 * Measures what a part's ratings do to the top that carries it: attack becomes mass, endurance
 * becomes angular drag and defence becomes spin torque at each hit. Every test builds a top body,
 * hangs models two levels below it and then lets the start delays pass, one second for the link to
 * the sparks and two for mass and drag. Values are read just before and just after those moments.
 * The torque is worked out from the change in spin, so the body's inertia and the step length must
 * be known exactly.
 */
#include "game/parts/stat_applicators.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/physics/physics.h"
#include "game/battle/sparks.h"
#include "tests/game/state/store_fixture.h"

namespace {

class StatApplicators : public game::testing::StoreWorld {
protected:
    StatApplicators() { world.addModule(std::make_shared<engine::PhysicsWorld>()); }

    // Used both to set up the body and to turn spin back into torque, so the two cannot drift
    // apart.
    static constexpr float kSpinInertia = 0.5f;

    // A top body whose spin axis turns through a known inertia, without drag or gravity.
    engine::Rigidbody& topBody(const char* name = "Top") {
        engine::Rigidbody* body = nullptr;
        build(name, [&](engine::GameObject& o) {
            o.add<engine::CylinderCollider>();
            body = &o.add<engine::Rigidbody>();
            body->setUseGravity(false);
            // Without drag, a change in spin between two readings comes from the hit alone.
            body->setAngularDrag(0);
            body->setInertiaTensor({1, kSpinInertia, 1});
        });
        return *body;
    }
    // A part model on the top, two levels down as in the scenes (top, part holder, model).
    engine::GameObject& model(engine::Rigidbody& top, const char* name) {
        auto& holder = world.create("parts", &top.gameObject());
        return world.create(name, &holder);
    }

    // The spin-axis torque of one coll(), measured over exactly one fixed step.
    float torqueOfOneHit(engine::Rigidbody& top, game::adefence& d) {
        // A torque T changes the spin by T * dt / inertia in one step, so the change times inertia
        // / dt gives T back. With an inertia of 0.5, a torque of 0.6 shows as a spin change of 1.2
        // * dt.
        const float before = top.angularVelocity().y;
        d.coll();
        const float dt = world.time().fixedDeltaTime;
        // The frame lasts exactly one fixed step. A longer one could hold several and break the
        // division by dt.
        world.frame(dt);
        return (top.angularVelocity().y - before) * kSpinInertia / dt;
    }
};

}  // namespace

TEST_F(StatApplicators, EachHitAddsTheMappedDefenceLevelAsSpinTorque) {
    struct Case {
        float attack, defence;
        float torque;
    };
    // The torque is 0.2 times a level. Defence -5, 0, 5 and 10 map to levels 1, 2, 3 and 7, while
    // a 7 stays 7. An attack of 0 takes 0.12 off the level, so defence 0 gives 0.2 * 1.88 = 0.376.
    const Case cases[] = {
        {0.0f, 5, 0.2f * (3 - 0.12f)},  // a weightless part gives way a little: 0.576
        {0.3f, 7, 1.4f},                // not a designed level: used as it is
        {0.3f, -5, 0.2f},
        {0.3f, 0, 0.4f},
        {0.0f, 0, 0.376f},
        {0.3f, 5, 0.6f},
        {0.3f, 10, 1.4f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "attack " << c.attack << ", defence " << c.defence);
        // Destroying the roots takes their children along, so each case starts without the
        // previous top.
        for (engine::GameObject* o : world.allObjects())
            if (!o->transform().parent()) world.destroyImmediate(*o);
        auto& top = topBody();
        game::adefence* d = nullptr;
        // The ratings are filled in inside build(), so they are set before the components start.
        world.build([&] {
            auto& m = model(top, "objBase_2");
            m.add<game::aattack>().plus = c.attack;
            d = &m.add<game::adefence>();
            d->plus = c.defence;
            d->base = true;
        });
        // Just past the two-second delay, so the added mass and drag are in place before the first
        // reading.
        world.advance(2.1);
        EXPECT_NEAR(torqueOfOneHit(top, *d), c.torque, 1e-4);
        EXPECT_NEAR(torqueOfOneHit(top, *d), c.torque, 1e-4) << "every hit the same";
    }
}

TEST_F(StatApplicators, MassAndDragArriveTwoSecondsAfterTheModelAndOnlyFromKeptModels) {
    auto& top = topBody();
    top.setMass(1.0f);
    top.setAngularDrag(0.09f);
    engine::GameObject* dropped = nullptr;
    world.build([&] {
        auto& ring = model(top, "objCylinder01");
        ring.add<game::aattack>().plus = 0.3f;
        ring.add<game::aendurance>().plus = 0.7f;
        // Its ratings are large on purpose: had it counted, the mass would end at 6.3 instead of
        // 1.3.
        dropped = &model(top, "Tube01");
        dropped->add<game::aattack>().plus = 5.0f;
        dropped->add<game::aendurance>().plus = 3.0f;
    });
    world.advance(0.2);
    world.destroy(*dropped);  // the loader removes the models not selected
    world.advance(1.7);       // 1.9 s
    EXPECT_FLOAT_EQ(top.mass(), 1.0f);
    EXPECT_FLOAT_EQ(top.angularDrag(), 0.09f);
    // Now 2.05 s. The mass rises by the attack value, the drag by endurance / 1.4, here 0.5, to
    // 0.59.
    world.advance(0.15);
    EXPECT_FLOAT_EQ(top.mass(), 1.3f);
    EXPECT_FLOAT_EQ(top.angularDrag(), 0.09f + 0.7f / 1.4f);
    world.advance(3.0);
    EXPECT_FLOAT_EQ(top.mass(), 1.3f) << "once per model";
}

TEST_F(StatApplicators, DefenceRegistersWithTheTopsSparksAfterOneSecond) {
    using game::content::PartKind;
    auto& top = topBody();
    game::sparks* contact = nullptr;
    engine::GameObject *base = nullptr, *ring = nullptr, *disk = nullptr, *chip = nullptr;
    world.build([&] {
        contact = &top.gameObject().add<game::sparks>();
        // The way the arena scenes equip the models: catalogue values, the kind's flag.
        base = &model(top, "objBase_2");
        game::addStatApplicators(*base, PartKind::Base, 2);
        ring = &model(top, "objCylinder002");
        game::addStatApplicators(*ring, PartKind::AttackRing, 4);
        disk = &model(top, "WBdisk");
        game::addStatApplicators(*disk, PartKind::WeightDisk, 8);
        chip = &model(top, "BKchip");
        game::addStatApplicators(*chip, PartKind::Chip, 2);
    });
    // A chip gets no defence component, so the sparks have three links to fill and not four.
    EXPECT_EQ(chip->getComponent<game::adefence>(), nullptr);
    world.advance(0.9);
    // At 0.9 s the component has already found the body and the sparks above it, but has not yet
    // entered itself there.
    auto* baseDefence = base->getComponent<game::adefence>();
    EXPECT_EQ(baseDefence->rigi.get(), &top);
    EXPECT_EQ(baseDefence->sparks1.get(), contact);
    EXPECT_FALSE(contact->basedefence);
    EXPECT_FALSE(contact->ringdefence);
    EXPECT_FALSE(contact->weightdefence);
    world.advance(0.15);
    EXPECT_EQ(contact->basedefence.get(), baseDefence);
    EXPECT_EQ(contact->ringdefence.get(), ring->getComponent<game::adefence>());
    EXPECT_EQ(contact->weightdefence.get(), disk->getComponent<game::adefence>());
    // Base 2 (defence -5), ring 4 (5), disk 8 (10): levels 1, 3 and 7.
    EXPECT_FLOAT_EQ(contact->basedefence->plus + contact->ringdefence->plus + contact->weightdefence->plus, 11.0f);
}
