/*
 * Tests the version notice from comparison to display: which published texts count as newer than a
 * given number, and what the notice object does with the answer. A small socket server on its own
 * thread serves fixed texts, so one test goes through a real HTTP download, while another uses
 * canned responses. The fixture stores the address, builds the notice and runs frames until its
 * outcome is settled. Callers then read the outcome and destroy the notice before the next one is
 * built. The app's own number is pinned to 0.9.10, so expected results don't move with releases.
 */
#include "game/services/version.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "engine/net/net.h"
#include "engine/render/screen.h"
#include "game/state/keys.h"
#include "tests/game/state/store_fixture.h"

using game::VersionNumber;
using game::services::isNewer;

TEST(VersionCompare, AgainstTheOwnNumber) {
    struct Case {
        const char* remote;
        bool newer;
    };
    const Case cases[] = {
        {"0.9.11", true},   {"0.9.10", false}, {"0.9.9", false},  {"0.10.0", true},  {"1.0", true},
        {"0.8.20", false},  {"0.9.10.0", true}, {"0.9.11\n", true}, {"..0.9..11.", true},
        {"0.9.9.5", false},  // more parts, but older: the first differing part decides
    };
    for (const Case& c : cases) EXPECT_EQ(isNewer(c.remote, "0.9.10"), std::optional<bool>(c.newer)) << c.remote;
    // Unreadable text gives nullopt rather than false, which keeps a broken answer apart from "not
    // newer". One bad part spoils the whole text: "0.9.x" is refused although 0 and 9 are
    // readable, and so is a part too large for 32 bits.
    for (const char* garbage : {"", "abc", "0.9.x", "1.-2", "1.-0", "-0.9.11", "<html>", "0.9.99999999999", "1.2.3.4.5.6.7.8.9"})
        EXPECT_EQ(isNewer(garbage, "0.9.10"), std::nullopt) << garbage;
}

namespace {

// A small HTTP server on 127.0.0.1 that answers each path with a fixed text.
class VersionServer {
public:
    explicit VersionServer(std::map<std::string, std::string> files) : files_(std::move(files)) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = 0;  // a free port
        // The socket listens before the constructor returns, so a client that connects at once
        // waits in the backlog even if the thread hasn't reached its loop yet.
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd_, 8) != 0) std::abort();
        // Reads back the port the system picked for the bind to port 0; url() needs it.
        socklen_t len = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        // Started last, when files_ and fd_ are set. The thread reads both without a lock, which
        // holds because neither is changed until it has been joined.
        thread_ = std::thread([this] { loop(); });
    }
    ~VersionServer() {
        // The order matters: the flag ends the loop, the join waits for a request still being
        // served, and then the descriptor is closed, so the thread can't poll a number that was
        // already given up.
        stop_ = true;
        thread_.join();
        ::close(fd_);
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    int requests() const { return requests_; }

private:
    void loop() {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            // The 20 ms timeout bounds how long an idle server takes to notice stop_; a plain
            // accept would block the join in the destructor.
            if (::poll(&p, 1, 20) <= 0) continue;
            int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) continue;
            serve(c);
            ::close(c);
        }
    }
    void serve(int c) {
        std::string request;
        char buf[2048];
        // Reads up to the blank line that ends the headers; a request body is not waited for. A
        // client that stays silent for 2 seconds or hangs up is dropped without being counted.
        while (request.find("\r\n\r\n") == std::string::npos && request.size() < 16384) {
            pollfd p{c, POLLIN, 0};
            if (::poll(&p, 1, 2000) <= 0) return;
            ssize_t n = ::recv(c, buf, sizeof buf, 0);
            if (n <= 0) return;
            request.append(buf, size_t(n));
        }
        // Counted before the path is looked up, so a 404 counts too. Atomic because the test reads
        // it from its own thread.
        ++requests_;
        // Cuts the path out of the request line: in "GET /big HTTP/1.1" the spaces are at 3 and 8,
        // so 4 characters from position 4 give "/big".
        size_t sp = request.find(' '), sp2 = request.find(' ', sp + 1);
        const std::string target = request.substr(sp + 1, sp2 - sp - 1);
        auto it = files_.find(target);
        const int status = it == files_.end() ? 404 : 200;
        const std::string body = it == files_.end() ? "not here" : it->second;
        const std::string all = "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Type: text/plain\r\nConnection: close\r\n" +
                                "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
        for (size_t sent = 0; sent < all.size();) {
            // send may take part of the text, hence the loop, which matters for the 100000-byte
            // body. MSG_NOSIGNAL turns a client that hangs up early into an error return instead
            // of a SIGPIPE that would end the test process.
            ssize_t n = ::send(c, all.data() + sent, all.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return;
            sent += size_t(n);
        }
    }
    std::map<std::string, std::string> files_;
    int fd_ = -1, port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
    std::thread thread_;
};

class VersionCheck : public game::testing::StoreWorld {
protected:
    VersionCheck() {
        world.addModule(net);
        // Static, so it outlives the fixture; the destructor puts the real game version back for
        // other tests.
        VersionNumber::appVersion = "0.9.10";
    }
    ~VersionCheck() override { VersionNumber::appVersion = std::string(game::services::gameVersion()); }

    // Runs a check against the stored address until its answer is in (the web works on a thread).
    VersionNumber& check(const std::string& url) {
        // Stored before the notice is built, so the check finds this address from its first frame.
        store.setString(game::keys::kVersionCheckUrl, url);
        VersionNumber* v = nullptr;
        world.build([&] { v = game::services::addVersionNotice(world).getComponent<VersionNumber>(); });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        world.frame(1.0 / 60);
        // An empty outcome means the check hasn't begun yet. After 20 seconds of real time the
        // loop gives up and returns the notice as it is, so a hang shows up as a failed
        // expectation in the caller.
        while ((v->outcome == "checking" || v->outcome.empty()) && std::chrono::steady_clock::now() < deadline) {
            world.frame(1.0 / 60);
            // Gives the download thread time to work instead of spinning through frames.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return *v;
    }
    std::shared_ptr<engine::net::Net> net = std::make_shared<engine::net::Net>();
};

}  // namespace

TEST_F(VersionCheck, APublishedNewerVersionIsAnnouncedFromARealServer) {
    VersionServer server({{"/Korvalin/version-android", "0.9.11\n"}, {"/garbage", "<html>hello</html>"},
                          {"/big", std::string(100000, '1')}});
    VersionNumber& v = check(server.url("/Korvalin/version-android"));
    EXPECT_EQ(v.outcome, "newer");
    EXPECT_EQ(v.tMesh->text, "Update: 0.9.11 available!");
    EXPECT_TRUE(v.gameObject().activeSelf());
    world.destroyImmediate(v.gameObject());

    struct Case {
        std::string url;
        const char* outcome;
    };
    const Case failures[] = {
        {server.url("/garbage"), "failed"},
        {server.url("/big"), "failed"},      // over the download cap
        {server.url("/missing"), "failed"},  // 404
        {"http://127.0.0.1:1/Korvalin/version-android", "failed"},  // nobody listens
    };
    for (const Case& c : failures) {
        SCOPED_TRACE(c.url);
        VersionNumber& f = check(c.url);
        EXPECT_EQ(f.outcome, c.outcome);
        EXPECT_FALSE(f.gameObject().activeSelf()) << "the notice goes quietly";
        world.destroyImmediate(f.gameObject());
    }
    // The newer version, the garbage, the big file and the missing one each reach this server; the
    // address on port 1 doesn't.
    EXPECT_GE(server.requests(), 4);
}

TEST_F(VersionCheck, TheNoticeShowsTheNumberAsReadNotTheFilesBytes) {
    struct Case {
        const char* published;
        const char* shown;
    };
    // The shown text is rebuilt from the parsed parts: "01\n.." becomes 1, which is newer than
    // 0.9.10 by its first part, and "0.9.011" loses its leading zero.
    const Case cases[] = {
        {"0.9.11\n", "Update: 0.9.11 available!"},
        {"01\n..", "Update: 1 available!"},  // found by fuzzing: the line break reached the notice
        {"..0.9..11.", "Update: 0.9.11 available!"},
        {" 1 .\v2\t", "Update: 1.2 available!"},
        {"0.9.011", "Update: 0.9.11 available!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.published);
        VersionNumber* v = nullptr;
        world.build([&] { v = game::services::addVersionNotice(world).getComponent<VersionNumber>(); });
        // Handed over directly, with no server and no frame in between, so just the parsing and
        // the text are under test.
        v->CompareVersion(c.published);
        EXPECT_EQ(v->outcome, "newer");
        EXPECT_EQ(v->tMesh->text, c.shown);
        world.destroyImmediate(v->gameObject());
    }
}

TEST_F(VersionCheck, TheSameOrAnOlderVersionRemovesTheNotice) {
    net->setNetworkEnabled(false);
    for (const char* published : {"0.9.10", "0.8.20"}) {
        // Without this the answer of the previous round would still be registered under the same
        // word.
        net->clearCannedResponses();
        net->addCannedResponse({"version", 200, published});
        VersionNumber& v = check("http://server.test/Korvalin/version-android");
        EXPECT_EQ(v.outcome, "current") << published;
        EXPECT_FALSE(v.gameObject().activeSelf());
        world.destroyImmediate(v.gameObject());
    }
}
