/*
 * Follows toast messages from the call, through the world's event log, to the text the interface
 * shows. Making a toast records an event with its text and seconds; an interface, where there is
 * one, shows the queued toasts one at a time. The tests step a world and look just before and just
 * after a toast is due to end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/ui/toast.h"
#include "tests/engine/ui/ui_fixture.h"

namespace ui = engine::ui;

namespace {

std::string shown(engine::Interface& i) {
    const auto* t = i.currentToast();
    return t ? t->text : "";
}

TEST(Toast, AppearsAndDisappearsAfterItsTimeAndIsRecorded) {
    uitest::UiWorld u;
    u.frame();
    ui::toast("Select a Stadium first", 1);
    const auto& ev = u.world.events().events();
    ASSERT_FALSE(ev.empty());
    EXPECT_EQ(ev.back().kind, "toast");
    EXPECT_EQ(ev.back().fields.find("text")->asString(), "Select a Stadium first");
    EXPECT_EQ(ev.back().fields.find("seconds")->asNumber(), 1.0);

    u.frame();
    EXPECT_EQ(shown(*u.ui), "Select a Stadium first");
    EXPECT_GT(u.ui->lastVertexCount(), 0);
    // 0.95 s is still inside the toast's 1 s; 0.1 s more makes 1.05 s, just past it.
    u.world.advance(0.95);
    EXPECT_EQ(shown(*u.ui), "Select a Stadium first");
    u.world.advance(0.1);
    EXPECT_EQ(shown(*u.ui), "");
    EXPECT_EQ(u.ui->queuedToasts(), 0u);
}

TEST(Toast, QueuedToastsFollowEachOtherEachForItsOwnTime) {
    uitest::UiWorld u;
    ui::toast("Round 3/3", 1);
    ui::toast("Duel won: 2 - 1", 2);
    u.frame();
    EXPECT_EQ(shown(*u.ui), "Round 3/3");
    u.world.advance(1.05);
    EXPECT_EQ(shown(*u.ui), "Duel won: 2 - 1");
    // The second toast's 2 s begin when the first ends, so 2.9 s in all is before its end and 3.1
    // s is after it.
    u.world.advance(1.85);
    EXPECT_EQ(shown(*u.ui), "Duel won: 2 - 1");
    u.world.advance(0.2);
    EXPECT_EQ(shown(*u.ui), "");
}

TEST(Toast, RunsOnRealTimeSoAPausedGameDoesNotHoldIt) {
    uitest::UiWorld u;
    u.world.time().timeScale = 0.01f;
    ui::toast("Paused", 1);
    // 50 frames of 1/60 s are 0.83 s and 15 more make 1.08 s; the scaled game clock would have
    // moved about 0.01 s.
    u.frame(50);
    EXPECT_EQ(shown(*u.ui), "Paused");
    u.frame(15);
    EXPECT_EQ(shown(*u.ui), "");
}

TEST(Toast, IsRecordedWithoutAnInterfaceAndBadTimesCountAsZero) {
    engine::World w;
    ui::toast("Headless", 1.5f);
    ui::toast(w, "Broken", std::numeric_limits<float>::quiet_NaN());
    ui::toast(w, "Negative", -3);
    const auto& ev = w.events().events();
    ASSERT_EQ(ev.size(), 3u);
    EXPECT_EQ(ev[0].fields.find("seconds")->asNumber(), 1.5);
    EXPECT_EQ(ev[1].fields.find("seconds")->asNumber(), 0.0);
    EXPECT_EQ(ev[2].fields.find("seconds")->asNumber(), 0.0);

    // A toast of zero seconds must not hold up the queue, so one frame is enough to reach the
    // next.
    uitest::UiWorld u;
    ui::toast("Gone at once", -1);
    ui::toast("Next", 1);
    u.frame();
    EXPECT_EQ(shown(*u.ui), "Next");
}

}  // namespace
