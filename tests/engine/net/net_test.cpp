/*
 * Exercises HTTP fetching end to end against a small server that runs on its own thread inside the
 * test process. A fetch returns a handle at once, the transfer runs in the background, and the
 * result and callback are handed over while the world runs a frame, so tests keep framing until
 * the handle is done. Each outcome is also recorded as an "http" event in the world. Canned
 * answers replace the network in one test, and the escaping functions are checked on their own.
 */
#include "engine/net/net.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>

#include <gtest/gtest.h>

using namespace engine;
using namespace std::chrono_literals;

namespace {

// A tiny HTTP server on 127.0.0.1 that answers one connection at a time.
class LocalServer {
public:
    // Listens on loopback only and starts the thread last, when the socket and port are already
    // set for it to use.
    LocalServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system pick a free one; getsockname below reads back which.
        a.sin_port = 0;
        // Without a listening socket no test here could go on, so the process ends at once.
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd_, 8) != 0) std::abort();
        socklen_t len = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { loop(); });
    }
    // The order matters: raise the flag, wait for the loop to end, and only then close the socket
    // it polls. The wait can be longer than one poll if a client is still being served.
    ~LocalServer() {
        stop_ = true;
        thread_.join();
        ::close(fd_);
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    int port() const { return port_; }
    int connections() const { return connections_; }
    std::string lastTarget() const {
        // The server thread writes this string while the test thread may read it.
        std::lock_guard lock(mutex_);
        return lastTarget_;
    }

private:
    void loop() {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            // Wakes up every 20 ms even without a client, so that a stop request is noticed.
            if (::poll(&p, 1, 20) <= 0) continue;
            int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) continue;
            ++connections_;
            // Runs on the same thread, so a second client waits in the listen queue until this one
            // has its answer.
            serve(c);
            ::close(c);
        }
    }

    // Waits for the client to send more or go away; false when it went away or we stop.
    bool clientStillThere(int c, int ms) {
        pollfd p{c, POLLIN, 0};
        if (::poll(&p, 1, ms) > 0) {
            char b;
            // MSG_PEEK leaves the byte in the stream; a result of 0 means that the client closed
            // its side, and below 0 is an error.
            if (::recv(c, &b, 1, MSG_PEEK) <= 0) return false;
        }
        return !stop_;
    }

    // Without a length, the client learns where the body ends only from the closing connection.
    void send(int c, int status, const std::string& body, bool withLength = true, const std::string& extra = "") {
        std::string head = "HTTP/1.1 " + std::to_string(status) + (status == 200 ? " OK" : " Other") + "\r\n" +
                           "Content-Type: text/plain\r\nConnection: close\r\n" + extra;
        if (withLength) head += "Content-Length: " + std::to_string(body.size()) + "\r\n";
        std::string all = head + "\r\n" + body;
        for (size_t sent = 0; sent < all.size();) {
            // May take just part of the data, hence the loop. MSG_NOSIGNAL turns a vanished client
            // into an error return instead of a SIGPIPE that would end the process.
            ssize_t n = ::send(c, all.data() + sent, all.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return;
            sent += size_t(n);
        }
    }

    void serve(int c) {
        std::string request;
        char buf[2048];
        // Reads up to the blank line that ends the headers, or until 16384 bytes have come in; a
        // request body is not read.
        while (request.find("\r\n\r\n") == std::string::npos && request.size() < 16384) {
            pollfd p{c, POLLIN, 0};
            // A client that stays silent for 2 s is dropped, so it cannot block the thread for
            // good.
            if (::poll(&p, 1, 2000) <= 0) return;
            ssize_t n = ::recv(c, buf, sizeof buf, 0);
            if (n <= 0) return;
            request.append(buf, size_t(n));
        }
        size_t sp = request.find(' '), sp2 = request.find(' ', sp + 1);
        // For "GET /text HTTP/1.1" the spaces are at 3 and 9, so this takes 5 characters from
        // position 4: "/text".
        std::string target = request.substr(sp + 1, sp2 - sp - 1);
        {
            // Held only for the assignment, so a slow answer does not block lastTarget.
            std::lock_guard lock(mutex_);
            lastTarget_ = target;
        }
        if (target == "/text") {
            send(c, 200, "0.9.11\n");
        } else if (target == "/slow") {
            // 250 waits of 20 ms; ends early when the client hangs up or the server is stopping.
            for (int i = 0; i < 250 && clientStillThere(c, 20);) ++i;  // up to 5 s
            send(c, 200, "late");
        } else if (target == "/big") {
            send(c, 200, std::string(64 * 1024, 'x'));
        } else if (target == "/big-unsized") {
            send(c, 200, std::string(64 * 1024, 'x'), false);
        } else if (target == "/missing") {
            send(c, 404, "not here");
        } else if (target == "/to-file") {
            send(c, 302, "", true, "Location: file:///etc/hostname\r\n");
        } else if (target.rfind("/echo", 0) == 0) {
            // Sends the target back undecoded, so a test can see the exact escapes that arrived.
            send(c, 200, target);
        } else {
            send(c, 500, "unknown");
        }
    }

    int fd_ = -1;
    int port_ = 0;
    // Atomic because the test thread and the server thread both use it, as they do the counter
    // below.
    std::atomic<bool> stop_{false};
    std::atomic<int> connections_{0};
    mutable std::mutex mutex_;
    std::string lastTarget_;
    std::thread thread_;
};

struct NetFixture : ::testing::Test {
    World w;
    std::shared_ptr<net::Net> netModule = std::make_shared<net::Net>();
    NetFixture() { w.addModule(netModule); }

    // Frames until the result has been handed over (bounded, so a fault cannot hang the run).
    net::FetchResult await(const net::FetchHandle& h) {
        // Longer than the 5 s for which the slow path can hold its answer.
        auto giveUp = std::chrono::steady_clock::now() + 20s;
        while (!h.done() && std::chrono::steady_clock::now() < giveUp) {
            // Results are handed over during a frame, so sleeping alone would never finish the
            // wait.
            w.frame(1.0 / 60.0);
            std::this_thread::sleep_for(2ms);
        }
        // Records a failure but goes on, so the caller still gets whatever result the handle
        // holds.
        EXPECT_TRUE(h.done());
        return h.result();
    }

    // The pointers lead into the world's own event list, so use them before another fetch or frame
    // can add to it.
    std::vector<const Event*> httpEvents() const {
        std::vector<const Event*> out;
        for (auto& e : const_cast<World&>(w).events().events())
            if (e.kind == "http") out.push_back(&e);
        return out;
    }
};

std::string field(const Event& e, const char* key) {
    const json::Value* v = e.fields.find(key);
    // A missing field and an empty text both come back as "", which is how the tests check for no
    // error or no method.
    if (!v) return "";
    if (v->isString()) return v->asString();
    // Cuts off the fraction, so a status stored as 200.0 compares equal to "200".
    if (v->isNumber()) return std::to_string(int(v->asNumber()));
    if (v->isBool()) return v->asBool() ? "true" : "false";
    return "?";
}

}  // namespace

TEST_F(NetFixture, FetchHandsTheTextToTheCallbackOnTheMainLoopAndRecordsIt) {
    LocalServer server;
    std::string url = server.url("/text");
    std::thread::id calledOn;
    int calls = 0;
    net::FetchResult got;
    auto h = net::fetch(url, [&](const net::FetchResult& r) {
        ++calls;
        got = r;
        calledOn = std::this_thread::get_id();
    });
    // Not done yet even if the transfer is quick, because no frame has run since.
    EXPECT_FALSE(h.done());
    EXPECT_EQ(calls, 0);  // never from inside fetch
    await(h);
    ASSERT_EQ(calls, 1);
    // The callback ran on the thread that calls frame, so it may touch the world without locking.
    EXPECT_EQ(calledOn, std::this_thread::get_id());
    EXPECT_TRUE(got.ok()) << got.error;
    EXPECT_EQ(got.status, 200);
    EXPECT_EQ(got.body, "0.9.11\n");
    EXPECT_EQ(netModule->pending(), 0u);

    auto events = httpEvents();
    // One event for the request and one for its outcome.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(field(*events[0], "url"), url);
    EXPECT_EQ(field(*events[0], "method"), "GET");
    EXPECT_EQ(field(*events[1], "url"), url);
    EXPECT_EQ(field(*events[1], "status"), "200");
    EXPECT_EQ(field(*events[1], "error"), "");
}

TEST_F(NetFixture, FailuresComeBackAsErrors) {
    LocalServer server;
    struct Case {
        const char* path;
        net::FetchOptions options;
        int status;
        const char* errorContains;
        const char* body;
    };
    // A timeout leaves status 0 because no answer came. The size cap keeps the status but drops
    // the body, whether the length was announced or found out while reading. An HTTP error keeps
    // its body, and a redirect to another scheme reports the 302 itself. "imed out" matches with
    // either case of the first letter.
    const Case cases[] = {
        {"/slow", {.timeout = 0.3}, 0, "imed out", ""},
        {"/big", {.maxBytes = 1000}, 200, "larger than 1000 bytes", ""},
        {"/big-unsized", {.maxBytes = 1000}, 200, "larger than 1000 bytes", ""},
        {"/missing", {}, 404, "HTTP 404", "not here"},
        {"/to-file", {}, 302, "file", ""},  // redirects only to http and https
    };
    for (const auto& c : cases) {
        // Waits for each case before the next, so the last recorded event belongs to it.
        auto r = await(net::fetch(server.url(c.path), nullptr, c.options));
        EXPECT_FALSE(r.ok()) << c.path;
        EXPECT_NE(r.error.find(c.errorContains), std::string::npos) << c.path << ": " << r.error;
        EXPECT_EQ(r.status, c.status) << c.path;
        EXPECT_EQ(r.body, c.body) << c.path;
        EXPECT_EQ(field(*httpEvents().back(), "error"), r.error) << c.path;
    }
    // The size cap keeps exactly-fitting bodies.
    auto fits = await(net::fetch(server.url("/big"), nullptr, {.maxBytes = 64 * 1024}));
    EXPECT_TRUE(fits.ok()) << fits.error;
    // 65536 bytes against a cap of 65536: the limit itself is still allowed.
    EXPECT_EQ(fits.body.size(), 64u * 1024u);
}

TEST_F(NetFixture, OnlyHttpAndHttpsAddressesAreRequested) {
    LocalServer server;
    std::string port = std::to_string(server.port());
    // Covers other schemes, a missing scheme and a missing host. Several carry the real port of
    // the server, so a request that slipped through would show up as a connection.
    const std::string refused[] = {
        "file:///etc/hostname",
        "ftp://127.0.0.1:" + port + "/text",
        "gopher://127.0.0.1:" + port + "/text",
        "127.0.0.1:" + port + "/text",
        "http:///text",
        "",
    };
    for (const auto& url : refused) {
        auto r = await(net::fetch(url, nullptr));
        EXPECT_FALSE(r.ok()) << url;
        EXPECT_EQ(r.status, 0);
    }
    EXPECT_EQ(server.connections(), 0);
    for (auto* e : httpEvents()) {
        // A refusal is recorded with an error but without a method.
        EXPECT_EQ(field(*e, "method"), "") << "a refused address must not count as a request";
        EXPECT_NE(field(*e, "error"), "");
    }

    // The scheme is compared without regard to case.
    auto upper = await(net::fetch("HTTP://127.0.0.1:" + port + "/text", nullptr));
    EXPECT_TRUE(upper.ok()) << upper.error;
    EXPECT_EQ(server.connections(), 1);
}

TEST_F(NetFixture, CannedResponsesAnswerWithoutTheNetwork) {
    // An address without a canned answer now fails instead of going out.
    netModule->setNetworkEnabled(false);
    // The first field is matched as text within the address: "version" is found in
    // ".../version-android".
    netModule->addCannedResponse({"version", 200, "0.9.11"});
    netModule->addCannedResponse({"news", 500, "down"});
    netModule->addCannedResponse({"huge", 200, std::string(5000, 'n')});

    auto v = await(net::fetch("https://example.invalid/Korvalin/version-android", nullptr));
    EXPECT_TRUE(v.ok()) << v.error;
    EXPECT_TRUE(v.canned);
    EXPECT_EQ(v.body, "0.9.11");
    EXPECT_EQ(field(*httpEvents().back(), "canned"), "true");

    auto news = await(net::fetch("https://example.invalid/news.txt", nullptr));
    // A canned status is judged like a real one, so 500 is an error that keeps its body.
    EXPECT_EQ(news.error, "HTTP 500");
    EXPECT_EQ(news.body, "down");

    // The size cap holds for canned bodies too: 5000 bytes against 100.
    auto huge = await(net::fetch("https://example.invalid/huge", nullptr, {.maxBytes = 100}));
    EXPECT_NE(huge.error.find("larger than"), std::string::npos);

    auto other = await(net::fetch("https://example.invalid/other", nullptr));
    EXPECT_EQ(other.error, "network disabled");

    // A responder function comes before the list and can let requests through.
    netModule->setCannedResponder([](const std::string& url) -> std::optional<net::CannedResponse> {
        // Answers only addresses that contain "version"; nullopt passes the others on to the list.
        if (url.find("version") != std::string::npos) return net::CannedResponse{"", 200, "1.0"};
        return std::nullopt;
    });
    // The list would have given "0.9.11", so the responder was asked first.
    EXPECT_EQ(await(net::fetch("https://example.invalid/version", nullptr)).body, "1.0");
    EXPECT_EQ(await(net::fetch("https://example.invalid/news", nullptr)).error, "HTTP 500");

    // Canned answers still refuse what is not a web address.
    auto file = await(net::fetch("file:///version", nullptr));
    // The address contains "version", yet neither responder nor list answered: the scheme check
    // comes before them.
    EXPECT_FALSE(file.canned);
    EXPECT_FALSE(file.ok());
}

TEST_F(NetFixture, CancelledAndOrphanedRequestsCallNobody) {
    LocalServer server;
    int calls = 0;
    // Far longer than the test needs, so the request ends by the cancel and not by its timeout.
    auto slow = net::fetch(server.url("/slow"), [&](const net::FetchResult&) { ++calls; }, {.timeout = 30});
    // A few frames in which the transfer can get under way before it is cancelled.
    for (int i = 0; i < 5; ++i) w.frame(1.0 / 60.0);
    slow.cancel();
    // Cancelling completes the handle at once, without another frame.
    EXPECT_TRUE(slow.done());
    EXPECT_EQ(slow.result().error, "cancelled");

    // The cancelled transfer stops, so the single worker goes on to the next request.
    GameObject& o = w.create("ticker");
    // Has no behaviour of its own; it serves only as the owner that ties the request to an
    // object's life.
    struct Nothing : Component {};
    auto& owner = o.addComponent<Nothing>();
    // With its owner gone, the request still completes its handle but does not call back.
    auto orphan = net::fetch(owner, server.url("/text"), [&](const net::FetchResult&) { ++calls; });
    // Takes effect when the first frame inside await ends, so the owner is gone early in that
    // wait.
    w.destroy(o);
    auto after = await(net::fetch(server.url("/text"), nullptr));
    EXPECT_TRUE(after.ok()) << after.error;
    EXPECT_TRUE(orphan.done());
    EXPECT_EQ(calls, 0);
}

TEST_F(NetFixture, EscapedQueryValuesArriveIntact) {
    LocalServer server;
    // Contains the separators of a query string, a two-byte UTF-8 letter and a bare percent sign.
    std::string value = "a b&c=d/é%";
    auto r = await(net::fetch(server.url("/echo?q=" + net::escapeQueryValue(value)), nullptr));
    ASSERT_TRUE(r.ok()) << r.error;
    // The space becomes %20, & %26, = %3D, / %2F, the letter its two bytes %C3%A9, and % becomes
    // %25.
    EXPECT_EQ(r.body, "/echo?q=a%20b%26c%3Dd%2F%C3%A9%25");
}

TEST(NetEscape, EscapesWhatAddressesCannotHold) {
    struct Case {
        const char* in;
        const char* query;
        const char* url;
    };
    // escapeQueryValue treats the whole input as data, so it escapes separators and turns the % of
    // "%41" into %25. escapeUrl expects an address: it keeps separators and existing escapes such
    // as %41, but still escapes a % that begins none, as in "100%", along with spaces, quotes,
    // angle brackets, tabs and non-ASCII bytes.
    const Case cases[] = {
        {"plain-text_1.0~", "plain-text_1.0~", "plain-text_1.0~"},
        {"a b", "a%20b", "a%20b"},
        {"http://x.org/p?a=1&b=2#f", "http%3A%2F%2Fx.org%2Fp%3Fa%3D1%26b%3D2%23f", "http://x.org/p?a=1&b=2#f"},
        {"100%", "100%25", "100%25"},
        {"%41ok", "%2541ok", "%41ok"},
        {"\"<tab>\"\t", "%22%3Ctab%3E%22%09", "%22%3Ctab%3E%22%09"},
        {"\xc3\xa9", "%C3%A9", "%C3%A9"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(net::escapeQueryValue(c.in), c.query) << c.in;
        EXPECT_EQ(net::escapeUrl(c.in), c.url) << c.in;
    }
}

TEST(NetWithoutModule, FailsAtOnceWithoutCalling) {
    World w;
    bool called = false;
    auto h = net::fetch("http://127.0.0.1:1/", [&](const net::FetchResult&) { called = true; });
    // Without a module the handle is complete on return, so code that waits on it does not hang.
    EXPECT_TRUE(h.done());
    EXPECT_FALSE(h.result().ok());
    w.frame(0.1);
    // The frame above gives a late callback its chance; the failure shows only in the handle.
    EXPECT_FALSE(called);
}
