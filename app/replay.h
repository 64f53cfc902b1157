#pragma once
// Replays: every finished match and arcade run is written as a scenario file in the data folder's
// replays/ (the last 50 kept; replays/saved/ keeps the ones the player chose for good). The file
// holds where the run stood when the stadium loaded (store, random generator, clock, match state)
// and every frame after it: the frame time and each event the input sources fed. Played back with
// the same frame times and events, the match runs again exactly as it did (docs/scenarios.md).
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/json.h"
#include "engine/core/world.h"
#include "engine/input/input_recorder.h"
#include "engine/store/store.h"

namespace app {

constexpr int kReplaysKept = 50;

// Records every stadium from its load; writes the recording once the match in it is decided.
class ReplayRecorder : public engine::Module {
public:
    ReplayRecorder(std::filesystem::path folder, engine::Store& store, int screenWidth, int screenHeight);
    ~ReplayRecorder() override;

    void frameBegin(engine::World& w) override;
    void beforeSceneUnload(engine::World& w) override;
    void afterSceneLoad(engine::World& w) override;
    void shutdown(engine::World& w) override;

    // The replay written last in this run, if any.
    const std::optional<std::filesystem::path>& lastWritten() const { return last_; }
    // Copies the last replay into saved/; the copy's path, or nothing when there is none.
    std::optional<std::filesystem::path> saveLast();
    // "Save replay": keeps this stadium's replay, also while it is still being finished; its
    // file name. currentName(): that replay's file name, if the match is decided.
    std::optional<std::string> keep();
    std::optional<std::string> currentName() const;
    // How long a replay goes on after the match is decided (seconds of the player's time).
    static constexpr double kTailSeconds = 4.0;
    const std::filesystem::path& folder() const { return folder_; }

private:
    void finish(engine::World& w);
    void stop(engine::World& w);

    std::filesystem::path folder_;
    engine::Store& store_;
    int width_, height_;
    engine::InputRecorder input_;
    std::vector<engine::FedEvent> carry_;
    std::optional<std::multiset<std::string>> baseline_;  // what outlives loads once the title is left
    bool continuing_ = false;
    std::string decidedScene_;  // the stadium the match was decided in  // this load is recorded through, not a new start  // held over into the stadium's first frame
    engine::json::Value start_;  // the "restore" step of the stadium being recorded
    std::vector<engine::StoreEntry> startStore_;
    bool recording_ = false;
    bool sawPlaying_ = false;
    bool decided_ = false;         // the match is over; the tail is being recorded
    bool finishNow_ = false;       // "Save replay" was pressed during the tail
    bool saveWhenWritten_ = false;
    double tailLeft_ = 0;
    size_t boundary_ = 0;          // frames up to the last frame boundary
    engine::json::Value outcome_;  // the outcome at that boundary
    std::optional<std::filesystem::path> last_;
};

// Where the stored replays are for a data folder.
std::filesystem::path replaysFolder(const std::filesystem::path& dataFolder);
// The next free replays/replay-NNNNNN-SCENE.json, and the pruning to the newest `keep`.
std::filesystem::path nextReplayPath(const std::filesystem::path& folder, const std::string& scene);
void pruneReplays(const std::filesystem::path& folder, int keep);

// ---- playback (the "restore", "play" and "outcome" steps) ----

// What a played stadium came to: the frames played and every store value that changed.
engine::json::Value outcomeOf(const std::vector<engine::StoreEntry>& before, const engine::Store& now, int frames);

class ReplayPlayback {
public:
    // Puts the run where the recording started and loads its stadium.
    void restore(const engine::json::Value& step, engine::World& w, engine::Store& store);
    // Queues a "play" step's frames.
    void load(const engine::json::Value& frames);
    // Plays the next frame; false when none is left.
    bool step(engine::World& w);
    bool done() const { return next_ >= frames_.size(); }
    size_t framesLeft() const { return frames_.size() - next_; }
    // The frame time of the next frame (0 when none is left).
    double nextSeconds() const { return done() ? 0 : frames_[next_].seconds; }
    // Compares with the recorded outcome; records a "replay" event and returns whether they match.
    bool check(const engine::json::Value& recorded, engine::World& w, const engine::Store& store);

private:
    std::vector<engine::StoreEntry> start_;
    std::vector<engine::RecordedFrame> frames_;
    size_t next_ = 0;
    int played_ = 0;
    std::shared_ptr<engine::RecordedInput> source_;
};

// Frames to and from their file form.
engine::json::Value framesJson(const std::vector<engine::RecordedFrame>& frames);
// Throws std::runtime_error naming the fault for a malformed frame list.
std::vector<engine::RecordedFrame> framesFromJson(const engine::json::Value& v);

}  // namespace app
