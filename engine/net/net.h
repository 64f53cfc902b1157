#pragma once
// Web text downloads. A request runs on the Net module's worker thread (libcurl); its result is
// handed to the callback on the main loop, in the module's frameBegin, so callbacks touch the
// world like any behaviour does.
//
//     engine::net::fetch(url, [this](const engine::net::FetchResult& r) {
//         if (r.ok()) show(r.body); else engine::log::error(r.error);
//     }, {.timeout = 10, .maxBytes = 4096});
//
// Only http and https addresses are fetched (redirects included); anything else fails at once
// without a request. Every request and every result goes into the world's event record as kind
// "http": {"url", "method": "GET"} when a request is made, then {"url", "status"} or
// {"url", "error"} (plus "status" when the server answered, and "canned": true for canned
// answers) when its result is handed over.
//
// Scenarios and tests answer requests without the network: a canned response answers every
// request whose address contains its `match` text; setNetworkEnabled(false) makes the others fail.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/world.h"

namespace engine::net {

struct FetchOptions {
    double timeout = 10;          // seconds for the whole request, connection included
    size_t maxBytes = 1 << 20;    // a longer body is an error
};

struct FetchResult {
    std::string url;
    int status = 0;     // HTTP status; 0 when no answer arrived
    std::string body;   // the text (for HTTP errors the server's error page); empty on failures
    std::string error;  // empty on success; "HTTP 404" for error statuses
    bool canned = false;
    bool ok() const { return error.empty(); }
};

using FetchCallback = std::function<void(const FetchResult&)>;

struct CannedResponse {
    std::string match;  // answers requests whose address contains this
    int status = 200;
    std::string body;
};
// Returns the answer for an address, or nothing to let the request go on.
using CannedResponder = std::function<std::optional<CannedResponse>(const std::string& url)>;

// Follows one request. done() turns true on the main loop when the result is handed over, so a
// routine can wait: while (!h.done()) co_await engine::nextFrame();
class FetchHandle {
public:
    FetchHandle() = default;
    bool done() const { return state_ && state_->done; }
    const FetchResult& result() const;
    // Drops the callback and stops the transfer; done() reads true with the error "cancelled".
    void cancel();
    explicit operator bool() const { return bool(state_); }

    struct State {
        FetchResult result;
        FetchCallback callback;
        Ref<Component> owner;
        bool hasOwner = false;
        bool done = false;
        std::atomic<bool> cancelled{false};
    };
    explicit FetchHandle(std::shared_ptr<State> s) : state_(std::move(s)) {}

private:
    std::shared_ptr<State> state_;
};

class Net : public Module {
public:
    Net();
    ~Net() override;

    // With an owner, the callback is dropped once the owner is destroyed.
    FetchHandle fetch(World& w, std::string url, FetchCallback cb, FetchOptions opts = {},
                      Component* owner = nullptr);

    void addCannedResponse(CannedResponse r);
    void setCannedResponder(CannedResponder r) { responder_ = std::move(r); }
    void clearCannedResponses();
    // Off: requests that no canned response answers fail with "network disabled".
    void setNetworkEnabled(bool on) { networkEnabled_ = on; }
    bool networkEnabled() const { return networkEnabled_; }
    // Requests whose results have not been handed over yet.
    size_t pending() const;

    void frameBegin(World& w) override;
    void shutdown(World& w) override;

private:
    struct Job {
        std::shared_ptr<FetchHandle::State> state;
        std::string url;
        FetchOptions options;
    };
    void finish(std::shared_ptr<FetchHandle::State> s, FetchResult r);
    void run();
    void stopWorker();
    FetchResult perform(const Job& job);
    std::optional<CannedResponse> canned(const std::string& url) const;

    std::vector<CannedResponse> canned_;
    CannedResponder responder_;
    bool networkEnabled_ = true;
    size_t outstanding_ = 0;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    std::vector<std::pair<std::shared_ptr<FetchHandle::State>, FetchResult>> finished_;
    std::atomic<bool> stopping_{false};
    std::thread worker_;
};

// Through the current world's Net module. Without one the handle is done at once with an error
// and the callback is not called.
FetchHandle fetch(std::string url, FetchCallback cb, FetchOptions opts = {});
FetchHandle fetch(Component& owner, std::string url, FetchCallback cb, FetchOptions opts = {});

// Percent-encodes everything but letters, digits and "-._~": for one value in a query string.
std::string escapeQueryValue(std::string_view value);
// Percent-encodes what may not appear in an address at all (spaces, controls, quotes, non-ASCII
// bytes, a '%' that starts no escape) and keeps its structure (":/?#&=" and so on).
std::string escapeUrl(std::string_view url);
// "http" or "https" with a host; error names the reason otherwise.
bool isFetchable(const std::string& url, std::string* error = nullptr);

}  // namespace engine::net
