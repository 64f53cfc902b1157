#pragma once
// The bridge to the advertising and consent plug-in, which runs outside the game. The game creates
// the plug-in object once, calls its methods by name with a short list of arguments, and gets
// answers later as messages to a receiver: an operation name and one text argument. Messages come
// from outside the game, so they are size-checked here and handed over on the main loop only.
//
// Calls are recorded as "ad" {call, args, ok}, messages as "ad" {message, text}.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/json.h"
#include "engine/platform/services/main_loop_queue.h"

namespace engine {

class AdsBridge {
public:
    // An object on the plug-in's side (the plug-in object, the running activity); 0 is none.
    struct Object {
        uint64_t id = 0;
        explicit operator bool() const { return id != 0; }
        bool operator==(const Object&) const = default;
    };
    using Arg = std::variant<int, bool, std::string, Object>;
    using Receiver = std::function<void(const std::string& operation, const std::string& text)>;

    // Messages larger than this are dropped (logged): no answer of the plug-in comes near it.
    static constexpr size_t kMaxOperation = 64;
    static constexpr size_t kMaxText = 4096;

    virtual ~AdsBridge() = default;

    // Creates the plug-in object (no constructor arguments); empty when there is no plug-in.
    Object createPlugin();
    // The running activity that every plug-in call takes.
    Object currentActivity();

    // Calls a method of the plug-in object. False when the call could not be made (no plug-in
    // object yet, no such method, arguments of the wrong kinds); that is logged and recorded too.
    bool call(std::string_view method, std::vector<Arg> args);
    template <class... A>
    bool call(std::string_view method, A&&... args) {
        return call(method, std::vector<Arg>{Arg(std::forward<A>(args))...});
    }

    // Where messages go. Set once by the game's persistent receiver.
    void setReceiver(Receiver r) { receiver_ = std::move(r); }

    // Queues a message from the plug-in for the next pump; any thread may call it.
    void post(std::string operation, std::string text, double delaySeconds = 0);
    // Hands due messages to the receiver; called once per frame on the main loop. A message
    // posted while the pump runs waits for the next one.
    void pump();
    size_t pendingMessages() const { return queue_.pending(); }

protected:
    virtual Object makePlugin() = 0;
    virtual Object fetchActivity() = 0;
    // The plug-in side of a call; false when it could not be made, with the reason in `why`.
    virtual bool invoke(std::string_view method, const std::vector<Arg>& args, std::string* why) = 0;
    Object activity() const { return activity_; }

private:
    void deliver(const std::string& operation, const std::string& text);
    json::Value describe(const std::vector<Arg>& args) const;

    Object plugin_, activity_;
    Receiver receiver_;
    services::MainLoopQueue queue_;
};

}  // namespace engine
