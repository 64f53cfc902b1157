/*
 * Starts the built korvalin executable as a child process, waits for it to end and turns its
 * status, output and report into values a test can check. runScenarioReport hands a scenario and a
 * report path to runKorvalin, then parses the file that was written. The lookup functions read
 * that parsed report and return pointers into it, so the report must outlive them. activeIn and
 * textIn rest on snapshotObject, which in turn filters the events through eventsOfKind.
 */
#include "run_korvalin.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace testing_support {

namespace fs = std::filesystem;

// Both output streams go to files rather than pipes, so the child cannot block on a full pipe
// while waitpid holds the parent. The files are read once it has ended.
RunResult runKorvalin(const std::vector<std::string>& args) {
    std::string exe = std::string(KORVALIN_BINARY_DIR) + "/korvalin";
    // exe and copy own the characters argv points to, so neither may change before the spawn; the
    // closing nullptr marks the end of the list.
    std::vector<char*> argv;
    argv.push_back(exe.data());
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);

    fs::path errFile = fs::temp_directory_path() / ("korvalin-err-" + std::to_string(getpid()) + "-" +
                                                   std::to_string(std::rand()));
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    fs::path outFile = errFile;
    outFile += ".out";
    posix_spawn_file_actions_addopen(&fa, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    RunResult r;
    if (posix_spawn(&pid, exe.c_str(), &fa, nullptr, argv.data(), environ) != 0) {
        posix_spawn_file_actions_destroy(&fa);
        throw std::runtime_error("cannot start " + exe);
    }
    posix_spawn_file_actions_destroy(&fa);
    int st = 0;
    waitpid(pid, &st, 0);
    // A child killed by a signal gives -1, which no exit status (0 to 255) can equal.
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    std::ifstream in(errFile);
    std::stringstream ss;
    ss << in.rdbuf();
    r.err = ss.str();
    fs::remove(errFile);
    std::ifstream outIn(outFile);
    std::stringstream os;
    os << outIn.rdbuf();
    r.out = os.str();
    fs::remove(outFile);
    return r;
}

std::string tempFile(const std::string& name, const std::string& text) {
    fs::path dir = fs::temp_directory_path() / ("korvalin-test-" + std::to_string(getpid()));
    fs::create_directories(dir);
    fs::path p = dir / name;
    // The unnamed stream closes at the end of this statement, so the text is flushed before the
    // path reaches a child.
    std::ofstream(p) << text;
    return p.string();
}

engine::json::Value runScenarioReport(const std::string& file, RunResult* result) {
    // A bare name such as select_keyboard.json is looked up in the source tree; anything with a
    // slash, like a tempFile path, is used as it stands.
    std::string scenario = file.find('/') == std::string::npos
                               ? std::string(KORVALIN_SOURCE_DIR) + "/tests/scenarios/files/" + file
                               : file;
    fs::path report = fs::temp_directory_path() /
                      ("korvalin-report-" + std::to_string(getpid()) + "-" + fs::path(file).stem().string() + ".json");
    RunResult r = runKorvalin({"--headless", "--scenario", scenario, "--report", report.string()});
    // Copied out before the status check, so the caller's result is filled even when the next line
    // throws.
    if (result) *result = r;
    if (r.status != 0) throw std::runtime_error("korvalin exited with " + std::to_string(r.status) + ": " + r.err);
    std::ifstream in(report);
    std::stringstream ss;
    ss << in.rdbuf();
    fs::remove(report);
    return engine::json::parse(ss.str());
}

const engine::json::Value* storeValue(const engine::json::Value& report, const std::string& key) {
    const engine::json::Value* st = report.find("store");
    return st ? st->find(key) : nullptr;
}

std::vector<const engine::json::Value*> eventsOfKind(const engine::json::Value& report, const std::string& kind) {
    std::vector<const engine::json::Value*> out;
    if (const engine::json::Value* ev = report.find("events"))
        for (auto& e : ev->asArray())
            if (const auto* k = e.find("kind"); k && k->asString() == kind) out.push_back(&e);
    return out;
}

const engine::json::Value* snapshotObject(const engine::json::Value& report, const std::string& label,
                                          const std::string& name) {
    // A snapshot with the label but without the object does not end the search; a later one with
    // the same label may still hold it.
    for (const engine::json::Value* e : eventsOfKind(report, "snapshot")) {
        if (e->find("label")->asString() != label) continue;
        for (const engine::json::Value& o : e->find("objects")->asArray())
            if (o.find("name")->asString() == name) return &o;
    }
    return nullptr;
}

bool activeIn(const engine::json::Value& report, const std::string& label, const std::string& name) {
    const engine::json::Value* o = snapshotObject(report, label, name);
    return o && o->find("active") && o->find("active")->asBool();
}

std::string textIn(const engine::json::Value& report, const std::string& label, const std::string& name,
                   const std::string& field) {
    const engine::json::Value* o = snapshotObject(report, label, name);
    const engine::json::Value* fields = o ? o->find("fields") : nullptr;
    const engine::json::Value* v = fields ? fields->find(field) : nullptr;
    return v && v->isString() ? v->asString() : std::string("?");
}

}  // namespace testing_support
