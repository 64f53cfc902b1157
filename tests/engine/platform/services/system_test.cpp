/*
 * Checks how addresses are vetted and opened, and how vibrate and quit are carried out, through
 * return values and the events left in the world. The Opening fixture installs a recording opener,
 * so its tests can tell an address refused beforehand from one whose start failed. The services
 * calls take no world, yet their events land in the World the test has built, so one is alive
 * before they are called. The last test lets the default opener run a real script.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/world.h"
#include "engine/platform/services/system.h"

using namespace engine;

namespace {

// Walks the whole log without stopping, so a later match replaces an earlier one; null means no
// event of that kind. The pointer leads into the log, so read it before anything more is recorded.
const Event* lastOf(World& w, const std::string& kind) {
    const Event* found = nullptr;
    for (const auto& e : w.events().events())
        if (e.kind == kind) found = &e;
    return found;
}

// A windowed world whose opener is a recorder, so nothing really starts.
struct Opening : ::testing::Test {
    World w;
    std::vector<std::string> opened;
    bool openResult = true;
    void SetUp() override {
        // A headless world records an open without calling the opener, which would leave opened
        // empty whatever the address.
        w.device().headless = false;
        services::setOpener([this](const std::string& url) {
            opened.push_back(url);
            return openResult;
        });
    }
    void TearDown() override {
        // The opener holds this fixture's address and a test's rumble hook may hold a local by
        // reference, so neither may stay installed for the next test.
        services::setOpener({});
        services::setRumbleHook({});
    }
};

}  // namespace

TEST_F(Opening, RefusedAddressesNeverReachTheOpener) {
    struct Case {
        std::string url;
        services::UrlCheck why;
    };
    // The NUL is appended as a character because a plain literal would be cut short there. The
    // last row runs 20 characters past kMaxUrlLength, the length of its prefix.
    const std::vector<Case> cases = {
        {"file:///etc/passwd", services::UrlCheck::SchemeNotAllowed},
        {"javascript:alert(1)", services::UrlCheck::SchemeNotAllowed},
        {"ftp://example.org/file", services::UrlCheck::SchemeNotAllowed},
        {"market://details?id=x", services::UrlCheck::SchemeNotAllowed},
        {"http://x\n;rm", services::UrlCheck::ForbiddenCharacter},
        {"https://example.org/a b", services::UrlCheck::ForbiddenCharacter},
        {" https://example.org", services::UrlCheck::ForbiddenCharacter},
        {std::string("https://example.org/") + '\0' + "x", services::UrlCheck::ForbiddenCharacter},
        {"https://example.org/%zz", services::UrlCheck::ForbiddenCharacter},
        {"https://example.org/caf\xc3\xa9", services::UrlCheck::ForbiddenCharacter},
        {"-h", services::UrlCheck::NoScheme},
        {"example.org", services::UrlCheck::NoScheme},
        {"http:/example.org", services::UrlCheck::NoHost},
        {"https://", services::UrlCheck::NoHost},
        {"https://user@/path", services::UrlCheck::NoHost},
        {"mailto:", services::UrlCheck::NoHost},
        {"", services::UrlCheck::Empty},
        {"https://example.org/" + std::string(services::kMaxUrlLength, 'a'), services::UrlCheck::TooLong},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(services::checkUrl(c.url), c.why);
        EXPECT_FALSE(services::openUrl(c.url));
        const Event* e = lastOf(w, "open");
        ASSERT_NE(e, nullptr);
        EXPECT_FALSE(e->fields.find("ok")->asBool());
        EXPECT_EQ(e->fields.find("reason")->asString(), services::describe(c.why));
    }
    EXPECT_TRUE(opened.empty());
    // One event per row and no more, so lastOf cannot have answered with an earlier row's event.
    EXPECT_EQ(w.events().events().size(), cases.size());
}

TEST_F(Opening, AcceptedAddressesGoToTheOpenerUnchanged) {
    const std::vector<std::string> urls = {
        "https://example.org/privacy",
        "HTTP://Example.org",
        "HtTpS://example.org:8443/p?q=a&r='x';$(y)#frag",
        "mailto:support@example.org?subject=Korvalin%20feedback",
        "MAILTO:someone@example.org",
    };
    for (const auto& url : urls) {
        SCOPED_TRACE(url);
        opened.clear();
        EXPECT_TRUE(services::openUrl(url));
        EXPECT_EQ(opened, (std::vector<std::string>{url}));
        const Event* e = lastOf(w, "open");
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->fields.find("url")->asString(), url);
        EXPECT_TRUE(e->fields.find("ok")->asBool());
    }
}

TEST_F(Opening, HeadlessRunsRecordWithoutStartingAndFailedStartsAreReported) {
    w.device().headless = true;
    EXPECT_TRUE(services::openUrl("https://example.org"));
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(lastOf(w, "open")->fields.find("url")->asString(), "https://example.org");

    w.device().headless = false;
    // The opener now reports failure: openUrl passes that on as false and still records the event,
    // with ok false.
    openResult = false;
    EXPECT_FALSE(services::openUrl("https://example.org"));
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_FALSE(lastOf(w, "open")->fields.find("ok")->asBool());
}

TEST_F(Opening, VibrateAndQuitAreRecorded) {
    int rumbles = 0;
    services::vibrate();  // no pad: recorded only
    services::setRumbleHook([&] { ++rumbles; });
    services::vibrate();
    EXPECT_EQ(rumbles, 1);
    int vibrations = 0;
    for (const auto& e : w.events().events()) vibrations += e.kind == "vibrate";
    EXPECT_EQ(vibrations, 2);

    EXPECT_FALSE(w.quitRequested());
    services::quit();
    EXPECT_TRUE(w.quitRequested());
    EXPECT_NE(lastOf(w, "quit"), nullptr);
}

// The default opener is SDL's: it finds xdg-open on PATH and hands it the address as one
// argument, never through a shell. A stand-in xdg-open writes down what it was given.
TEST(DesktopOpener, SdlHandsTheAddressToXdgOpenAsOneArgument) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("korvalin_open_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::path got = dir / "got";
    {
        // The script writes a temporary file and then moves it, so got appears only when complete
        // and the wait below cannot read half of it. It holds the argument count, a bar and the
        // first argument.
        std::ofstream script(dir / "xdg-open");
        script << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" << got.string() << ".tmp'\nmv '"
               << got.string() << ".tmp' '" << got.string() << "'\n";
    }
    fs::permissions(dir / "xdg-open", fs::perms::owner_all);
    // Copied before setenv, which may invalidate what getenv returned. The old entries stay behind
    // the new one because the script still needs mv.
    std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (dir.string() + ":" + oldPath).c_str(), 1);

    World w;
    w.device().headless = false;
    services::setOpener({});
    const std::string url = "https://example.org/a;touch%20injected?q=$(id)&r='x'#f";
    EXPECT_TRUE(services::openUrl(url));
    // The script runs in its own process, so it gets up to 500 x 10 ms = 5 seconds; after that
    // seen stays empty and the comparison fails.
    for (int i = 0; i < 500 && !fs::exists(got); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ::setenv("PATH", oldPath.c_str(), 1);

    std::ifstream in(got);
    std::string seen((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(seen, "1|" + url);
    EXPECT_FALSE(fs::exists(dir / "injected"));
    EXPECT_FALSE(fs::exists("injected"));
    fs::remove_all(dir);
}
