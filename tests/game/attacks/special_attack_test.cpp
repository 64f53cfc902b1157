/*
 * Loads an arena with a given chip, runs simulated frames and checks whether a special attack can
 * be armed. Without an attack the energy bar disappears and the emitter stays off; with one, the
 * bar takes the chip family's colour, fills step by step and, once full, puts a single attack
 * object on the player's top. The energy and the armed flag live in the static StateManager, which
 * the chip loops reset before they load. The last test needs no attack: it opens the info panel
 * and closes it with a press.
 */
#include "game/parts/special_attack.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/screen.h"
#include "game/battle/score.h"
#include "game/parts/catalogue.h"
#include "tests/game/attacks/arena_fixture.h"

namespace {

using game::StateManager;

class SpecialAttackArming : public game::testing::ArenaWorld {
protected:
    // Matches names that begin with "Attack" (rfind from position 0 can only match at the start)
    // and also contain "(Clone)". So "Attack4(Clone)" counts, while "SpecialAttack" does not.
    int attackObjects() {
        int n = 0;
        for (engine::GameObject* o : world.allObjects())
            if (o->name.rfind("Attack", 0) == 0 && o->name.find("(Clone)") != std::string::npos) ++n;
        return n;
    }
    // Dereferences both lookups unchecked, so call it only after load() has put a SpecialAttack
    // object in the world.
    game::SpecialAttack& emitter() { return *world.find("SpecialAttack")->getComponent<game::SpecialAttack>(); }
};

TEST_F(SpecialAttackArming, AChipWithoutAnAttackRemovesTheBarAndNothingEverArms) {
    for (int chip : {1, 3, 9, 15, 0}) {
        SCOPED_TRACE(testing::Message() << "chip " << chip);
        StateManager::reset();
        load(chip);
        world.frame(1.0 / 60);
        // The search covers inactive objects as well, so merely hiding the bar would not pass.
        EXPECT_EQ(world.findIncludingInactive("SpecialEnergy"), nullptr);
        EXPECT_FALSE(emitter().specialEnabled);
        EXPECT_FALSE(world.find("Score")->getComponent<game::score>()->specialEnabled);
        world.advance(1);
        EXPECT_FLOAT_EQ(StateManager::specialEnergy, 0);  // the bar does not fill
        // Energy is set by hand so that an empty bar cannot be the reason why nothing arms.
        StateManager::specialEnergy = 100;
        emitter().Activate();  // even asked directly, nothing is there to arm
        world.advance(1);
        EXPECT_EQ(attackObjects(), 0);
        EXPECT_FALSE(StateManager::specialAttack);
    }
}

TEST_F(SpecialAttackArming, AChipWithAnAttackColoursTheBarAndArmsOneAttackOnThePlayersTop) {
    for (int chip : {2, 4, 7, 10}) {
        SCOPED_TRACE(testing::Message() << "chip " << chip);
        StateManager::reset();
        load(chip);
        world.frame(1.0 / 60);
        EXPECT_EQ(emitter().current, "Attack" + std::to_string(chip));
        ASSERT_NE(world.find("SpecialEnergy"), nullptr);
        const engine::Color want = game::parts::family(chip).energyBar;
        const engine::Color bar = world.find("ProgressBar")->getComponent<engine::ScreenTexture>()->color;
        EXPECT_FLOAT_EQ(bar.r, want.r);
        EXPECT_FLOAT_EQ(bar.g, want.g);
        EXPECT_FLOAT_EQ(bar.b, want.b);
        EXPECT_TRUE(world.find("Score")->getComponent<game::score>()->specialEnabled);

        // Passing 0.9 takes 26 steps of 0.035 (0.91), which is still far from a full bar of 100,
        // so no attack may exist yet.
        world.advance(1);
        EXPECT_GT(StateManager::specialEnergy, 0.9f);  // 0.035 a step
        EXPECT_EQ(attackObjects(), 0);

        fillBar();
        engine::GameObject* attack = world.find("Attack" + std::to_string(chip) + "(Clone)");
        ASSERT_NE(attack, nullptr);
        EXPECT_TRUE(playing("SpecialAttack", "SpecialReady"));
        EXPECT_TRUE(StateManager::specialAttack);
        EXPECT_EQ(&attack->transform().parent()->gameObject(), world.find("PlayerTop"));
        EXPECT_EQ(attack->transform().localPosition(), (engine::Vector3{0, 1, 0}));

        // The full bar keeps offering the attack; one is all there ever is.
        StateManager::specialEnergy = 100;
        world.advance(0.5);
        StateManager::specialEnergy = 100;
        world.advance(0.5);
        EXPECT_EQ(attackObjects(), 1);
        EXPECT_EQ(emitter().activations, 1);
    }
}

TEST_F(SpecialAttackArming, TheInfoPanelShowsTheAttackPictureAndClosesAtThePress) {
    load(1);
    world.frame(1.0 / 60);
    engine::GameObject* canvas = nullptr;
    game::SpecialAttackInfo* info = nullptr;
    auto picture = std::make_shared<engine::Texture>(4, 4);
    world.build([&] {
        canvas = &world.create("Canvas");
        canvas->add<engine::MeshRenderer>().sharedMaterial = engine::makeMaterial();
        canvas->add<game::SpecialInfo>();
        canvas->setActive(false);
        info = &world.create("InfoToggle").add<game::SpecialAttackInfo>();
        info->canvas = canvas;
        info->infoTex = picture;
    });
    info->ShowInfo();
    EXPECT_TRUE(canvas->activeSelf());
    EXPECT_EQ(canvas->getComponent<engine::MeshRenderer>()->sharedMaterial->mainTexture, picture);
    // A frame without input comes first, to show that the panel waits for the press and does not
    // close by itself.
    world.frame(1.0 / 60);
    EXPECT_TRUE(canvas->activeSelf());
    input->scripted().pointerDown({300, 300});
    world.frame(1.0 / 60);
    EXPECT_FALSE(canvas->activeSelf());
}

}  // namespace
