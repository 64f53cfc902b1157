/*
 * Fetches web addresses for the game without blocking a frame. Net::fetch() checks the address,
 * then answers from the canned responses, refuses, or queues a job for one worker thread, which
 * performs the transfers with a libcurl loaded at run time. Each of these outcomes goes through
 * finish() into a shared list, and frameBegin() empties that list and runs the callbacks, so a
 * callback is not called from inside fetch() or on the worker. The mutex guards the job and result
 * lists; the cancelled and stopping flags are atomics that a running transfer polls.
 */
#include "engine/net/net.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <mutex>
#include <type_traits>

#define CURL_DISABLE_TYPECHECK  // curl is called through the pointers below, not its macros
#include <curl/curl.h>
#include <dlfcn.h>

#include "engine/core/log.h"

namespace {

// libcurl and the thirty libraries it pulls in (TLS, Kerberos, LDAP, SSH) are loaded on the first
// request rather than at every start: a headless run never fetches anything.
struct Curl {
    // Set once all the pointers below have been resolved; they may be called only when it is true.
    bool loaded = false;
    decltype(&::curl_global_init) global_init = nullptr;
    decltype(&::curl_easy_init) easy_init = nullptr;
    decltype(&::curl_easy_setopt) easy_setopt = nullptr;
    decltype(&::curl_easy_perform) easy_perform = nullptr;
    decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&::curl_easy_strerror) easy_strerror = nullptr;
    decltype(&::curl_free) free = nullptr;
    decltype(&::curl_url) url = nullptr;
    decltype(&::curl_url_set) url_set = nullptr;
    decltype(&::curl_url_get) url_get = nullptr;
    decltype(&::curl_url_cleanup) url_cleanup = nullptr;
};

// The static is initialised once, even if two threads arrive together, and a failed load is
// remembered too: later calls get the same unloaded table instead of trying again.
const Curl& curl() {
    static const Curl api = [] {
        Curl c;
        // RTLD_NOW makes an unresolved function fail here rather than in the middle of a request;
        // RTLD_LOCAL keeps the library's symbols out of later lookups by other libraries.
        void* lib = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!lib) lib = dlopen("libcurl.so", RTLD_NOW | RTLD_LOCAL);
        if (!lib) {
            engine::log::error(std::string("net: libcurl cannot be loaded (") + dlerror() + "); nothing can be fetched");
            return c;
        }
        auto sym = [&](auto& f, const char* name) {
            f = reinterpret_cast<std::remove_reference_t<decltype(f)>>(dlsym(lib, name));
            return f != nullptr;
        };
        c.loaded = sym(c.global_init, "curl_global_init") && sym(c.easy_init, "curl_easy_init") &&
                   sym(c.easy_setopt, "curl_easy_setopt") && sym(c.easy_perform, "curl_easy_perform") &&
                   sym(c.easy_getinfo, "curl_easy_getinfo") && sym(c.easy_cleanup, "curl_easy_cleanup") &&
                   sym(c.easy_strerror, "curl_easy_strerror") && sym(c.free, "curl_free") && sym(c.url, "curl_url") &&
                   sym(c.url_set, "curl_url_set") && sym(c.url_get, "curl_url_get") &&
                   sym(c.url_cleanup, "curl_url_cleanup");
        if (!c.loaded) engine::log::error("net: the libcurl found lacks functions the game uses; nothing can be fetched");
        else c.global_init(CURL_GLOBAL_DEFAULT);
        return c;
    }();
    return api;
}

}  // namespace

namespace engine::net {

// ---------------------------------------------------------------- addresses

namespace {
const char kHex[] = "0123456789ABCDEF";

bool isUnreserved(unsigned char c) { return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~'; }
bool isHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// Writes the high and then the low four bits: a space, 0x20, becomes "%20".
void appendEscaped(std::string& out, unsigned char c) {
    out += '%';
    out += kHex[c >> 4];
    out += kHex[c & 15];
}

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}
}  // namespace

// Escapes separators too, so a value cannot end its own parameter: "a&b" becomes "a%26b". Use it
// on a single value, not on a whole address.
std::string escapeQueryValue(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (char ch : value) {
        auto c = static_cast<unsigned char>(ch);
        if (isUnreserved(c))
            out += ch;
        else
            appendEscaped(out, c);
    }
    return out;
}

std::string escapeUrl(std::string_view url) {
    static constexpr std::string_view kStructure = ":/?#[]@!$&'()*+,;=";
    std::string out;
    out.reserve(url.size());
    for (size_t i = 0; i < url.size(); ++i) {
        auto c = static_cast<unsigned char>(url[i]);
        // An existing escape is kept so that it is not escaped twice, while a stray percent sign
        // is escaped: "a b%20c" becomes "a%20b%20c", and "100%" becomes "100%25".
        bool escapeAlready = c == '%' && i + 2 < url.size() && isHex(url[i + 1]) && isHex(url[i + 2]);
        if (isUnreserved(c) || kStructure.find(char(c)) != std::string_view::npos || escapeAlready)
            out += char(c);
        else
            appendEscaped(out, c);
    }
    return out;
}

// The plain text tests come first, so an address they refuse does not cause libcurl to be loaded.
// The error string is written only on failure and may be null.
bool isFetchable(const std::string& url, std::string* error) {
    auto fail = [&](const char* why) {
        if (error) *error = why;
        return false;
    };
    size_t colon = url.find("://");
    if (colon == std::string::npos) return fail("not a web address");
    std::string scheme = lower(std::string_view(url).substr(0, colon));
    if (scheme != "http" && scheme != "https") return fail("only http and https addresses are fetched");
    // curl reads "http:///name" as the host "name"; an address without a host is refused here.
    char first = colon + 3 < url.size() ? url[colon + 3] : '/';
    if (first == '/' || first == '?' || first == '#') return fail("not a valid web address");
    const Curl& api = curl();
    if (!api.loaded) return fail("web addresses cannot be read without libcurl");
    CURLU* h = api.url();
    if (!h) return fail("out of memory");
    bool ok = api.url_set(h, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK;
    char* host = nullptr;
    // The host string is allocated by curl and must go back through curl_free, which accepts the
    // null left by a failed parse.
    if (ok) ok = api.url_get(h, CURLUPART_HOST, &host, 0) == CURLUE_OK && host && *host;
    api.free(host);
    api.url_cleanup(h);
    return ok ? true : fail("not a valid web address");
}

// ---------------------------------------------------------------- handle

const FetchResult& FetchHandle::result() const {
    static const FetchResult none;
    return state_ ? state_->result : none;
}

// Ends the request for the caller at once, while the worker may still be busy with it. The entry
// stays in pending() until frameBegin() collects it. A request that is already done keeps its
// result.
void FetchHandle::cancel() {
    if (!state_ || state_->done) return;
    state_->cancelled = true;
    state_->callback = nullptr;
    state_->result.error = "cancelled";
    state_->done = true;
}

// ---------------------------------------------------------------- module

Net::Net() = default;

Net::~Net() { stopWorker(); }

void Net::shutdown(World&) { stopWorker(); }

void Net::stopWorker() {
    {
        std::lock_guard lock(mutex_);
        // Set under the lock so that the worker cannot test its wait condition just before the
        // change and then sleep through the notification.
        stopping_ = true;
        jobs_.clear();
    }
    wake_.notify_all();
    // The lock is released by now, because the worker needs it to finish its job; a running
    // transfer sees stopping_ in onProgress() and aborts. A second call finds nothing to join.
    if (worker_.joinable()) worker_.join();
}

void Net::addCannedResponse(CannedResponse r) { canned_.push_back(std::move(r)); }

void Net::clearCannedResponses() {
    canned_.clear();
    responder_ = nullptr;
}

// The responder is asked first and may pass by returning nothing. A stored response matches when
// its text occurs anywhere in the address. The result is a copy, so fetch() can move the body out
// of it.
std::optional<CannedResponse> Net::canned(const std::string& url) const {
    if (responder_)
        if (auto r = responder_(url)) return r;
    // The latest answer given for a match wins, as a scenario that changes its mind expects.
    for (auto it = canned_.rbegin(); it != canned_.rend(); ++it)
        if (url.find(it->match) != std::string::npos) return *it;
    return std::nullopt;
}

size_t Net::pending() const { return outstanding_; }

void Net::finish(std::shared_ptr<FetchHandle::State> s, FetchResult r) {
    std::lock_guard lock(mutex_);
    finished_.emplace_back(std::move(s), std::move(r));
}

FetchHandle Net::fetch(World& w, std::string url, FetchCallback cb, FetchOptions opts, Component* owner) {
    auto state = std::make_shared<FetchHandle::State>();
    state->callback = std::move(cb);
    state->owner = owner;
    // Lets frameBegin() tell a request made without an owner from one whose owner has since become
    // null.
    state->hasOwner = owner != nullptr;
    ++outstanding_;

    FetchResult r;
    r.url = url;
    if (std::string why; !isFetchable(url, &why)) {
        r.error = why + ": " + url;  // refused without a request
        finish(state, std::move(r));
        return FetchHandle(state);
    }
    w.record("http", json::Value(json::Object{{"url", json::Value(url)}, {"method", json::Value("GET")}}));

    if (auto c = canned(url)) {
        r.canned = true;
        r.status = c->status;
        // The same limit as for a real transfer: exactly maxBytes is accepted, one byte more is an
        // error.
        if (c->body.size() > opts.maxBytes)
            r.error = "response larger than " + std::to_string(opts.maxBytes) + " bytes";
        else
            r.body = std::move(c->body);
        if (r.error.empty() && r.status >= 400) r.error = "HTTP " + std::to_string(r.status);
        finish(state, std::move(r));
    } else if (!networkEnabled_ || stopping_) {
        r.error = stopping_ ? "shut down" : "network disabled";
        finish(state, std::move(r));
    } else {
        {
            std::lock_guard lock(mutex_);
            jobs_.push_back({state, std::move(url), opts});
        }
        // The thread starts with the first job that needs the network. The job is already queued,
        // so even a notification sent before the worker waits is not lost: its wait condition sees
        // the job.
        if (!worker_.joinable()) worker_ = std::thread([this] { run(); });
        wake_.notify_one();
    }
    return FetchHandle(state);
}

void Net::frameBegin(World& w) {
    decltype(finished_) ready;
    {
        // Only the swap happens under the lock. Callbacks may call fetch(), which takes the same
        // mutex, and whatever they finish lands in the emptied list for a later frame.
        std::lock_guard lock(mutex_);
        ready.swap(finished_);
    }
    for (auto& [state, r] : ready) {
        --outstanding_;
        if (state->cancelled) r.error = "cancelled";
        json::Value fields(json::Object{{"url", json::Value(r.url)}});
        if (!r.error.empty()) fields.set("error", json::Value(r.error));
        if (r.status) fields.set("status", json::Value(r.status));
        if (r.canned) fields.set("canned", json::Value(true));
        w.record("http", std::move(fields));
        // cancel() has already set the result and marked the handle done.
        if (state->cancelled) continue;
        state->result = std::move(r);
        state->done = true;
        // Moved out of the state so that its captures are released after the call; a callback
        // holding its own handle would otherwise keep the state alive in a cycle.
        auto cb = std::move(state->callback);
        state->callback = nullptr;
        if (cb && (!state->hasOwner || state->owner)) cb(state->result);
    }
}

// ---------------------------------------------------------------- worker

void Net::run() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            // The condition is tested before sleeping and after each wake, which covers spurious
            // wakes and jobs queued earlier. Stopping is then checked before taking a job.
            wake_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
            if (stopping_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        FetchResult r;
        // Skips the transfer but still reports a result, so that frameBegin() can lower the
        // outstanding count.
        if (job.state->cancelled) {
            r.url = job.url;
            r.error = "cancelled";
        } else {
            r = perform(job);
        }
        finish(job.state, std::move(r));
    }
}

namespace {
struct Transfer {
    std::string body;
    size_t maxBytes = 0;
    bool tooLarge = false;
    const std::atomic<bool>* cancelled = nullptr;
    const std::atomic<bool>* stopping = nullptr;
};

size_t onData(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    // The body does not grow past maxBytes, so the subtraction cannot wrap, whereas adding n to
    // the size could. With a limit of 1000 and 900 bytes held, a chunk of 100 fits and one of 101
    // stops the transfer.
    if (n > t->maxBytes - t->body.size()) {
        t->tooLarge = true;
        return 0;  // stops the transfer
    }
    t->body.append(data, n);
    return n;
}

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    // A nonzero return makes curl end the transfer with CURLE_ABORTED_BY_CALLBACK, which perform()
    // reports as "cancelled".
    return (*t->cancelled || *t->stopping) ? 1 : 0;
}

// Proxies from the environment are kept, but this machine itself is never reached through one.
std::string noProxyList() {
    std::string list = "localhost,127.0.0.1,::1";
    const char* env = std::getenv("no_proxy");
    // The upper-case name is read only when the lower-case one is unset, not when it is empty. The
    // value is merged here because CURLOPT_NOPROXY overrides the environment.
    if (!env) env = std::getenv("NO_PROXY");
    if (env && *env) list = std::string(env) + "," + list;
    return list;
}
}  // namespace

FetchResult Net::perform(const Job& job) {
    FetchResult r;
    r.url = job.url;
    const Curl& api = curl();
    CURL* c = api.loaded ? api.easy_init() : nullptr;
    if (!c) {
        r.error = "cannot start a request";
        return r;
    }
    Transfer t;
    t.maxBytes = job.options.maxBytes;
    t.cancelled = &job.state->cancelled;
    t.stopping = &stopping_;
    char errorText[CURL_ERROR_SIZE] = "";
    // Converts seconds to milliseconds, so 0.5 gives 500. The floor of 1 matters because curl
    // takes 0 as no time limit, and a tiny timeout would round down to it.
    long timeoutMs = std::max(1L, long(job.options.timeout * 1000.0));
    std::string noProxy = noProxyList();

    api.easy_setopt(c, CURLOPT_URL, job.url.c_str());
    api.easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect target does not pass through isFetchable(), so the schemes are limited here as
    // well.
    api.easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    api.easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    api.easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
    // Keeps curl from using signals for timeouts, which do not go well with a worker thread.
    api.easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    api.easy_setopt(c, CURLOPT_TIMEOUT_MS, timeoutMs);
    api.easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    api.easy_setopt(c, CURLOPT_WRITEFUNCTION, onData);
    api.easy_setopt(c, CURLOPT_WRITEDATA, &t);
    // Progress calls are off by default; without this onProgress() would not run and a cancel
    // would not stop the transfer.
    api.easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    api.easy_setopt(c, CURLOPT_XFERINFOFUNCTION, onProgress);
    api.easy_setopt(c, CURLOPT_XFERINFODATA, &t);
    // Lets curl refuse early when the server announces the size; onData() covers the rest. Zero is
    // skipped because curl reads it as no limit, while onData() then refuses the first byte.
    if (t.maxBytes > 0) api.easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(t.maxBytes));
    api.easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);
    api.easy_setopt(c, CURLOPT_USERAGENT, "Korvalin");
    api.easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "");
    api.easy_setopt(c, CURLOPT_NOPROXY, noProxy.c_str());

    CURLcode rc = api.easy_perform(c);
    long status = 0;
    api.easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    api.easy_cleanup(c);

    r.status = int(status);
    if (rc == CURLE_OK) {
        r.body = std::move(t.body);
        // curl counts an HTTP error page as a successful transfer, so the status is checked here
        // and the body is kept beside the error.
        if (r.status >= 400) r.error = "HTTP " + std::to_string(r.status);
    } else if (t.tooLarge || rc == CURLE_FILESIZE_EXCEEDED) {
        // tooLarge has to be tested as well, since a stop from onData() reaches here as a write
        // error.
        r.error = "response larger than " + std::to_string(t.maxBytes) + " bytes";
    } else if (rc == CURLE_ABORTED_BY_CALLBACK) {
        r.error = "cancelled";
    } else {
        r.error = *errorText ? errorText : api.easy_strerror(rc);
    }
    return r;
}

// ---------------------------------------------------------------- free functions

namespace {
// The returned handle is already done and carries the error; the callback is not run.
FetchHandle unavailable(std::string url, FetchCallback) {
    log::error("net: this world has no Net module; no request for " + url);
    auto s = std::make_shared<FetchHandle::State>();
    s->result.url = std::move(url);
    s->result.error = "web requests are not available";
    s->done = true;
    return FetchHandle(s);
}
}  // namespace

FetchHandle fetch(std::string url, FetchCallback cb, FetchOptions opts) {
    // hasCurrent() is asked first, so World::current() is not called when there is no world.
    Net* n = World::hasCurrent() ? World::current().module<Net>() : nullptr;
    if (!n) return unavailable(std::move(url), std::move(cb));
    return n->fetch(World::current(), std::move(url), std::move(cb), opts);
}

FetchHandle fetch(Component& owner, std::string url, FetchCallback cb, FetchOptions opts) {
    Net* n = owner.world().module<Net>();
    if (!n) return unavailable(std::move(url), std::move(cb));
    // Passing the owner makes frameBegin() drop the callback once the owner reads as null.
    return n->fetch(owner.world(), std::move(url), std::move(cb), opts, &owner);
}

}  // namespace engine::net
