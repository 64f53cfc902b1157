/*
 * Keeps achievements and best scores in an SQLite file and acts as a games service for one local
 * profile. Requests that change or load data check for a scripted failure, then for sign-in and
 * valid input, then do the database work at once and record the outcome. Only the callback is
 * delayed: it waits in answers_ until pump runs on the main loop. signedIn_ turns true in such a
 * delayed answer too, so a request made right after authenticate still fails. Titles and step
 * totals live in memory and have to be defined anew on each run, while the file holds progress by
 * id.
 */
#include "engine/platform/services/local_games_service.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <ctime>

#include "engine/core/log.h"
#include "engine/platform/services/sqlite_file.h"

namespace engine {
namespace {

// The primary keys allow one row per profile and achievement and one per board and profile. The
// upserts below name these keys in ON CONFLICT and would fail without them.
constexpr std::string_view kSchema = R"(
CREATE TABLE IF NOT EXISTS achievements(
    profile TEXT NOT NULL,
    id TEXT NOT NULL,
    unlocked INTEGER NOT NULL DEFAULT 0,
    steps INTEGER NOT NULL DEFAULT 0,
    progress REAL NOT NULL DEFAULT 0,
    unlocked_at INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY(profile, id));
CREATE TABLE IF NOT EXISTS scores(
    board TEXT NOT NULL,
    profile TEXT NOT NULL,
    score INTEGER NOT NULL,
    at INTEGER NOT NULL,
    PRIMARY KEY(board, profile));
)";

// Each name matches the text its method passes to consumeFailure. A name listed here but not
// consumed there would script failures that never happen.
constexpr std::array<std::string_view, 8> kFailable = {
    "authenticate", "unlockAchievement", "incrementAchievement", "reportProgress",
    "reportScore",  "loadAchievements",  "loadLeaderboards",     "loadScores"};

// Allows printable ASCII without spaces, so an empty id, one with a line break or one in UTF-8 is
// refused.
bool validId(std::string_view id) {
    if (id.empty() || id.size() > LocalGamesService::kMaxIdLength) return false;
    return std::all_of(id.begin(), id.end(), [](char c) {
        auto u = static_cast<unsigned char>(c);
        return u > 0x20 && u < 0x7f;
    });
}

// Cuts to 64 bytes first and then drops control characters, so the result may be shorter. Bytes
// from 0x80 up stay, which keeps non-English names. A name with nothing left becomes "Player", so
// the profile column is never empty.
std::string cleanProfile(std::string_view name) {
    std::string out;
    for (unsigned char c : name.substr(0, 64))
        if (c >= 0x20 && c != 0x7f) out += char(c);
    return out.empty() ? std::string("Player") : out;
}

int64_t nowSeconds() { return static_cast<int64_t>(std::time(nullptr)); }

// Shortens ids for the records only; they are recorded even when validId has refused them.
json::Value text(std::string_view s) { return json::Value(std::string(s.substr(0, 256))); }

}  // namespace

struct LocalGamesService::Db {
    explicit Db(const std::string& path) : file(path, kSchema, "The games service file") {}
    services::SqliteFile file;
    sqlite3* h() const { return file.handle(); }
};

LocalGamesService::LocalGamesService(std::string dbPath, std::string profileName)
    : db_(std::make_unique<Db>(dbPath)), profile_(cleanProfile(profileName)) {
    persistent_ = db_->file.persistent();
}

// Defined here because destroying db_ needs the complete Db type.
LocalGamesService::~LocalGamesService() = default;

// Defining an id again replaces title and total in place, so it keeps its position in the list. A
// negative total becomes 0, which means not incremental.
void LocalGamesService::defineAchievement(std::string id, std::string title, int totalSteps) {
    Definition d{std::move(title), std::max(0, totalSteps)};
    for (auto& [known, def] : achievementDefs_)
        if (known == id) {
            def = std::move(d);
            return;
        }
    achievementDefs_.emplace_back(std::move(id), std::move(d));
}

void LocalGamesService::defineLeaderboard(std::string id, std::string title) {
    for (auto& [known, t] : boardDefs_)
        if (known == id) {
            t = std::move(title);
            return;
        }
    boardDefs_.emplace_back(std::move(id), std::move(title));
}

// The pointer leads into achievementDefs_ and is good only until the next defineAchievement, so
// callers use it at once.
const LocalGamesService::Definition* LocalGamesService::definition(std::string_view id) const {
    for (const auto& [known, def] : achievementDefs_)
        if (known == id) return &def;
    return nullptr;
}

// Counts add up: failNext with 2 and then 3 makes the next five such calls fail. Unknown names and
// counts below 1 are refused.
bool LocalGamesService::failNext(std::string_view call, int count) {
    if (std::find(kFailable.begin(), kFailable.end(), call) == kFailable.end() || count <= 0) {
        std::string name;
        for (unsigned char c : call.substr(0, 64)) name += (c < 0x20 || c == 0x7f) ? '?' : char(c);
        log::warn("Games service: cannot script failures of \"" + name + "\"");
        return false;
    }
    auto it = failures_.find(call);
    if (it == failures_.end()) it = failures_.emplace(std::string(call), 0).first;
    // The sum is formed in 64 bits and capped at 2^30, so repeated scripting cannot overflow the
    // int.
    it->second = static_cast<int>(std::min<int64_t>(int64_t(it->second) + count, 1 << 30));
    return true;
}

// Uses up one scripted failure per call. Callers test it first in their condition, so a failure is
// spent even when the request would have failed anyway, for instance while signed out.
bool LocalGamesService::consumeFailure(std::string_view call) {
    auto it = failures_.find(call);
    if (it == failures_.end() || it->second <= 0) return false;
    --it->second;
    return true;
}

void LocalGamesService::record(const char* kind, json::Object fields) {
    json::Value v(std::move(fields));
    // The log line has to come before the record, which moves v away.
    if (diagnostics_) log::info(std::string("Games service ") + kind + " " + json::dump(v));
    if (World::hasCurrent()) World::current().record(kind, std::move(v));
}

// Posting keeps done from running inside the request that it answers. Without a callback nothing
// is queued.
void LocalGamesService::answer(Done done, bool ok) {
    if (done) answers_.post([done = std::move(done), ok] { done(ok); });
}

void LocalGamesService::pump() { answers_.pump(services::mainLoopNow()); }

// ---- sign-in ----

void LocalGamesService::activate() { record("games", {{"call", json::Value("activate")}}); }

void LocalGamesService::setDiagnostics(bool on) {
    // Recorded before the flag changes, so switching diagnostics off is still logged while
    // switching them on is not.
    record("games", {{"call", json::Value("setDiagnostics")}, {"on", json::Value(on)}});
    diagnostics_ = on;
}

void LocalGamesService::authenticate(Done done) {
    bool ok = !consumeFailure("authenticate");
    record("games", {{"call", json::Value("authenticate")},
                     {"profile", json::Value(profile_)},
                     {"ok", json::Value(ok)}});
    // Signed in when the answer arrives, as with a service that has to be asked.
    answers_.post([this, done = std::move(done), ok] {
        // A failed attempt leaves signedIn_ as it was, so somebody already signed in stays so.
        if (ok) signedIn_ = true;
        if (done) done(ok);
    });
}

void LocalGamesService::signOut() {
    record("games", {{"call", json::Value("signOut")}});
    signedIn_ = false;
    // The screen belongs to the signed-in player, so it closes along with the sign-out.
    screen_ = {};
}

// ---- achievements ----

bool LocalGamesService::unlockNow(std::string_view id) {
    // An id without a definition can be unlocked as well; its steps are then stored as 0.
    const Definition* def = definition(id);
    // Unlocking twice succeeds both times but keeps the first unlock time; the CASE takes a new
    // time only if the row was locked or had none. MAX keeps steps from dropping if a definition's
    // total has shrunk.
    services::Statement st(db_->h(), R"(
        INSERT INTO achievements(profile, id, unlocked, steps, progress, unlocked_at)
        VALUES(?1, ?2, 1, ?3, 100, ?4)
        ON CONFLICT(profile, id) DO UPDATE SET
            unlocked = 1,
            steps = MAX(achievements.steps, excluded.steps),
            progress = 100,
            unlocked_at = CASE WHEN achievements.unlocked = 1 AND achievements.unlocked_at > 0
                               THEN achievements.unlocked_at ELSE excluded.unlocked_at END)");
    st.bind(1, profile_).bind(2, id).bind(3, int64_t(def ? def->totalSteps : 0)).bind(4, nowSeconds());
    return st.step() == SQLITE_DONE;
}

void LocalGamesService::unlockAchievement(std::string_view id, Done done) {
    // The order matters: && stops at the first false, so unlockNow writes only for a signed-in
    // player and a valid id.
    bool ok = !consumeFailure("unlockAchievement") && signedIn_ && validId(id) && unlockNow(id);
    record("achievement", {{"id", text(id)}, {"ok", json::Value(ok)}});
    answer(std::move(done), ok);
}

void LocalGamesService::incrementAchievement(std::string_view id, int steps, Done done) {
    const Definition* def = definition(id);
    int total = def ? def->totalSteps : 0;
    // Undefined achievements and those with a total of 0 fail here, since without a total there is
    // no point at which to unlock.
    bool ok = !consumeFailure("incrementAchievement") && signedIn_ && validId(id) && steps > 0 &&
              total > 0;
    bool unlocked = false;
    // With 3 of 5 steps stored, adding 4 gives MIN(5, 3 + 4) = 5, which sets unlocked and the
    // time. The expressions in the update read the old row, so each repeats the sum instead of
    // using the new steps. An earlier unlock and its time are kept. A new row's progress stays 0
    // because achievements() works it out from the steps.
    if (ok) {
        // Steps saturate at the total; the first time they reach it the achievement unlocks.
        services::Statement st(db_->h(), R"(
            INSERT INTO achievements(profile, id, unlocked, steps, progress, unlocked_at)
            VALUES(?1, ?2, ?3 >= ?4, MIN(?3, ?4), 0, CASE WHEN ?3 >= ?4 THEN ?5 ELSE 0 END)
            ON CONFLICT(profile, id) DO UPDATE SET
                steps = MIN(?4, MAX(0, achievements.steps) + ?3),
                unlocked = MAX(achievements.unlocked, MIN(?4, MAX(0, achievements.steps) + ?3) >= ?4),
                unlocked_at = CASE
                    WHEN achievements.unlocked = 1 THEN achievements.unlocked_at
                    WHEN MIN(?4, MAX(0, achievements.steps) + ?3) >= ?4 THEN ?5
                    ELSE 0 END
            RETURNING unlocked)");
        st.bind(1, profile_).bind(2, id).bind(3, int64_t(steps)).bind(4, int64_t(total));
        st.bind(5, nowSeconds());
        ok = st.step() == SQLITE_ROW;
        // The value is the state after the update, so it is also true for an achievement that was
        // unlocked before this call.
        if (ok) unlocked = st.integer(0) != 0;
        // RETURNING yields one row first; a second step is needed to run the statement to its end
        // and learn whether it succeeded.
        ok = ok && st.step() == SQLITE_DONE;
    }
    record("games", {{"call", json::Value("incrementAchievement")},
                     {"id", text(id)},
                     {"steps", json::Value(steps)},
                     {"ok", json::Value(ok)},
                     {"unlocked", json::Value(unlocked)}});
    answer(std::move(done), ok);
}

void LocalGamesService::reportProgress(std::string_view id, double percent, Done done) {
    // NaN and infinity do not enter this branch; they fall through to the check below and fail
    // there.
    if (std::isfinite(percent) && percent >= 100) {
        // Full progress is how the game unlocks.
        bool ok = !consumeFailure("reportProgress") && signedIn_ && validId(id) && unlockNow(id);
        record("achievement", {{"id", text(id)}, {"ok", json::Value(ok)}});
        answer(std::move(done), ok);
        return;
    }
    // The branch above has returned by now, so one report uses up at most one scripted failure.
    bool ok = !consumeFailure("reportProgress") && signedIn_ && validId(id) && std::isfinite(percent);
    if (ok) {
        double p = std::max(0.0, percent);
        const Definition* def = definition(id);
        // Rounds down to whole steps: 55 percent of 5 steps is 2.75 and counts as 2, and 99
        // percent of 10 counts as 9. Without a definition or a total only the percentage carries
        // the progress.
        int64_t target = def && def->totalSteps > 0
                             ? static_cast<int64_t>(std::floor(p * def->totalSteps / 100.0))
                             : 0;
        // Progress never goes back.
        services::Statement st(db_->h(), R"(
            INSERT INTO achievements(profile, id, unlocked, steps, progress, unlocked_at)
            VALUES(?1, ?2, 0, ?3, ?4, 0)
            ON CONFLICT(profile, id) DO UPDATE SET
                steps = MAX(achievements.steps, excluded.steps),
                progress = MAX(achievements.progress, excluded.progress))");
        // The upsert takes the larger of old and new for both columns and leaves unlocked alone,
        // so a report of 30 after 60 keeps 60 and still succeeds.
        st.bind(1, profile_).bind(2, id).bind(3, target).bind(4, p);
        ok = st.step() == SQLITE_DONE;
    }
    // JSON has no NaN or infinity, so such a percentage is recorded as 0 with ok false.
    record("games", {{"call", json::Value("reportProgress")},
                     {"id", text(id)},
                     {"percent", json::Value(std::isfinite(percent) ? percent : 0.0)},
                     {"ok", json::Value(ok)}});
    answer(std::move(done), ok);
}

// ---- leaderboards ----

void LocalGamesService::reportScore(int64_t value, std::string_view board, Done done) {
    bool ok = !consumeFailure("reportScore") && signedIn_ && validId(board);
    // A score that is not higher leaves the row and its time unchanged, yet the statement finishes
    // normally and the report counts as successful. Keeping the old time matters because scores()
    // lists the earlier of two equal scores first.
    if (ok) {
        // Each profile keeps its best score per board.
        services::Statement st(db_->h(), R"(
            INSERT INTO scores(board, profile, score, at) VALUES(?1, ?2, ?3, ?4)
            ON CONFLICT(board, profile) DO UPDATE SET score = excluded.score, at = excluded.at
            WHERE excluded.score > scores.score)");
        st.bind(1, board).bind(2, profile_).bind(3, value).bind(4, nowSeconds());
        ok = st.step() == SQLITE_DONE;
    }
    // The record holds the value as a double, which is exact only up to 2^53; the table stores the
    // full integer.
    record("score", {{"board", text(board)},
                     {"value", json::Value(static_cast<double>(value))},
                     {"ok", json::Value(ok)}});
    answer(std::move(done), ok);
}

// ---- screens ----

void LocalGamesService::showAchievementsUI() {
    bool ok = signedIn_;
    // When nobody is signed in, a screen that is already set stays as it is.
    if (ok) screen_ = {GamesScreen::Achievements, {}};
    record("games", {{"call", json::Value("showAchievementsUI")}, {"ok", json::Value(ok)}});
}

void LocalGamesService::showLeaderboardUI(std::optional<std::string> board) {
    // No board at all is allowed and asks for the list, but a board given as an empty text fails
    // validId.
    bool ok = signedIn_ && (!board || validId(*board));
    if (ok) screen_ = {GamesScreen::Leaderboards, board.value_or(std::string())};
    json::Object fields{{"call", json::Value("showLeaderboardUI")}};
    if (board) fields.emplace_back("board", text(*board));
    fields.emplace_back("ok", json::Value(ok));
    record("games", std::move(fields));
}

void LocalGamesService::closeScreen() {
    // Closing when nothing is open leaves no record.
    if (screen_.kind == GamesScreen::None) return;
    record("games", {{"call", json::Value("closeScreen")}});
    screen_ = {};
}

// ---- reading ----

std::vector<AchievementView> LocalGamesService::achievements() const {
    struct Row {
        bool unlocked;
        int64_t steps;
        double progress;
        int64_t at;
    };
    // The rows are read completely before views are built, so findRow can hand out pointers into a
    // list that no longer grows.
    std::vector<std::pair<std::string, Row>> rows;
    services::Statement st(db_->h(),
                           "SELECT id, unlocked, steps, progress, unlocked_at FROM achievements "
                           "WHERE profile = ?1 ORDER BY id");
    st.bind(1, profile_);
    while (st.step() == SQLITE_ROW)
        rows.emplace_back(st.text(0), Row{st.integer(1) != 0, st.integer(2), st.real(3), st.integer(4)});

    // Builds one view from a definition's title and total plus the stored row. A null row means
    // nothing was ever reported, so the view stays locked with zero progress.
    auto view = [](const std::string& id, const std::string& title, int total, const Row* r) {
        AchievementView v;
        v.id = id;
        v.title = title.empty() ? id : title;
        v.totalSteps = total;
        if (!r) return v;
        // The file may have been written by an older or tampered build: keep values in range.
        v.unlocked = r->unlocked;
        // Steps are cut to the total defined now, so 8 stored steps with a total of 5 show as 5.
        // That alone does not unlock; only the stored flag does.
        v.steps = total > 0 ? static_cast<int>(std::clamp<int64_t>(r->steps, 0, total)) : 0;
        if (v.unlocked) v.steps = total;
        double p = std::isfinite(r->progress) ? std::clamp(r->progress, 0.0, 100.0) : 0.0;
        // Unlocked shows 100. Otherwise an incremental achievement goes by its steps, 2 of 5
        // giving 40, and a plain one by its stored percentage.
        v.progress = v.unlocked ? 100.0 : total > 0 ? v.steps * 100.0 / total : p;
        v.unlockedAt = v.unlocked ? std::max<int64_t>(0, r->at) : 0;
        return v;
    };
    auto findRow = [&](const std::string& id) -> const Row* {
        for (const auto& [rid, row] : rows)
            if (rid == id) return &row;
        return nullptr;
    };

    std::vector<AchievementView> out;
    // Defined achievements come first in the order of their definition, with or without a row.
    // Stored ids that have no definition follow in id order, with the id as title and a total of
    // 0.
    for (const auto& [id, def] : achievementDefs_) out.push_back(view(id, def.title, def.totalSteps, findRow(id)));
    for (const auto& [id, row] : rows)
        if (!definition(id)) out.push_back(view(id, {}, 0, &row));
    return out;
}

std::vector<LeaderboardView> LocalGamesService::leaderboards() const {
    std::vector<LeaderboardView> out;
    for (const auto& [id, title] : boardDefs_) out.push_back({id, title.empty() ? id : title});
    // Boards that have scores but no definition are added after the defined ones, under their id,
    // so their scores can still be reached.
    services::Statement st(db_->h(), "SELECT DISTINCT board FROM scores ORDER BY board");
    while (st.step() == SQLITE_ROW) {
        std::string id = st.text(0);
        bool known = std::any_of(boardDefs_.begin(), boardDefs_.end(),
                                 [&](const auto& d) { return d.first == id; });
        if (!known) out.push_back({id, id});
    }
    return out;
}

std::vector<ScoreView> LocalGamesService::scores(std::string_view board, int limit) const {
    std::vector<ScoreView> out;
    services::Statement st(db_->h(),
                           "SELECT profile, score FROM scores WHERE board = ?1 "
                           "ORDER BY score DESC, at ASC, profile ASC LIMIT ?2");
    // The limit is held to 1..1000, so zero or a negative one still returns the top row; SQLite
    // would take a negative LIMIT as no limit.
    st.bind(1, board).bind(2, int64_t(std::clamp(limit, 1, 1000)));
    while (st.step() == SQLITE_ROW) {
        // The name comes from the file and not from this run's constructor, so it is cleaned again
        // before it is shown.
        ScoreView v{0, cleanProfile(st.text(0)), st.integer(1)};
        // An equal score copies the rank above it and any other takes its position in the list:
        // 90, 80, 80, 70 rank 1, 2, 2, 4. This works because the query sorts by score, which puts
        // equal scores next to each other.
        v.rank = (!out.empty() && out.back().score == v.score) ? out.back().rank
                                                                : static_cast<int>(out.size()) + 1;
        out.push_back(std::move(v));
    }
    return out;
}

void LocalGamesService::loadAchievements(std::function<void(std::vector<AchievementView>)> done) {
    bool ok = !consumeFailure("loadAchievements") && signedIn_;
    // The list is read now and delivered at a later pump, so changes made in between do not show
    // in it.
    auto list = ok ? achievements() : std::vector<AchievementView>{};
    record("games", {{"call", json::Value("loadAchievements")},
                     {"ok", json::Value(ok)},
                     {"count", json::Value(static_cast<int>(list.size()))}});
    if (done) answers_.post([done = std::move(done), list = std::move(list)] { done(list); });
}

void LocalGamesService::loadLeaderboards(std::function<void(std::vector<LeaderboardView>)> done) {
    bool ok = !consumeFailure("loadLeaderboards") && signedIn_;
    auto list = ok ? leaderboards() : std::vector<LeaderboardView>{};
    record("games", {{"call", json::Value("loadLeaderboards")},
                     {"ok", json::Value(ok)},
                     {"count", json::Value(static_cast<int>(list.size()))}});
    // A failed load still calls back, with an empty list, so a waiting screen gets its answer
    // either way.
    if (done) answers_.post([done = std::move(done), list = std::move(list)] { done(list); });
}

void LocalGamesService::loadScores(std::string_view board,
                                   std::function<void(std::vector<ScoreView>)> done) {
    // The board needs only a valid id, not a definition; one without scores gives ok true and an
    // empty list.
    bool ok = !consumeFailure("loadScores") && signedIn_ && validId(board);
    auto list = ok ? scores(board) : std::vector<ScoreView>{};
    record("games", {{"call", json::Value("loadScores")},
                     {"board", text(board)},
                     {"ok", json::Value(ok)},
                     {"count", json::Value(static_cast<int>(list.size()))}});
    if (done) answers_.post([done = std::move(done), list = std::move(list)] { done(list); });
}

}  // namespace engine
