/*
 * Keeps the day and time-played counters in the store, compares stored statistics with fixed
 * thresholds and sends the unlocks to the games service of the current world. At the start of a
 * run the manager settles the day count and clears the time mark; each scene load then books the
 * elapsed time before the thresholds are tested. The conditions are tested again at each pass with
 * no record here of what was already sent, so the same unlock can be reported repeatedly. The two
 * unlock helpers differ when nobody is signed in: both remember the unlock, but only
 * JCAchievementMunger also calls the service.
 */
#include "game/modes/achievements.h"

#include <array>
#include <cmath>
#include <ctime>
#include <limits>

#include "engine/core/inspector.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/services/games_service.h"
#include "engine/store/store.h"
#include "game/services/google_play.h"
#include "game/state/counters.h"
#include "game/state/keys.h"

namespace game {

namespace {

constexpr std::array<std::string_view, 7> kWeekdays{"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                    "Thursday", "Friday", "Saturday"};

// The service only ever answers later; a refused unlock is only worth a log line.
void logUnlockFailure(bool ok) {
    if (!ok) engine::logLine("Failed to unlock achievement");
}

void reportFull(engine::GamesService& games, const std::string& id) {
    games.reportProgress(id, 100.0, logUnlockFailure);
}

void reportFraction(engine::GamesService& games, const std::string& id, float progress) {
    // The service takes a percentage, so a fraction of 0.25 is sent as 25.0.
    games.reportProgress(id, double(progress) * 100.0, logUnlockFailure);
}

// Null stands for both "no service" and "nobody signed in"; a caller that must tell them apart
// asks gamesService() as well.
engine::GamesService* signedInService() {
    engine::GamesService* games = gamesService();
    return games && games->isAuthenticated() ? games : nullptr;
}

double runSeconds() {
    return engine::World::hasCurrent() ? engine::World::current().time().realtimeSinceStartup : 0.0;
}


// True as soon as one of the seven arcade bests passes the test. Negated with the opposite test,
// it asks whether all seven meet a condition.
bool anyArcadeBest(bool (*test)(int32_t)) {
    for (int n = 1; n <= 7; ++n)
        if (test(engine::store().getInt(keys::scircleKey(n)))) return true;
    return false;
}

}  // namespace

std::string_view weekdayName(int weekday) {
    return weekday >= 0 && weekday < 7 ? kWeekdays[size_t(weekday)] : std::string_view{};
}

int weekdayIndex(std::string_view name) {
    for (size_t i = 0; i < kWeekdays.size(); ++i)
        if (kWeekdays[i] == name) return int(i);
    return -1;
}

engine::GamesService* gamesService() {
    return engine::World::hasCurrent() ? engine::World::current().module<engine::GamesService>() : nullptr;
}

// ---------------------------------------------------------------- AchievementsManager

int AchievementsManager::localWeekday() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    // A failed conversion counts as Sunday, which keeps the result inside 0..6.
    if (!localtime_r(&now, &local)) return 0;
    return local.tm_wday;
}

void AchievementsManager::awake() {
    // The object has to outlive scene changes, because the later checks run from its
    // onSceneLoaded.
    world().dontDestroyOnLoad(gameObject());
    engine::Store& s = engine::store();

    // A cleared clock falls back to the device's day, and a number outside 0..6 becomes Sunday, so
    // weekdayName never returns its empty text here.
    int todayIndex = today ? today() : localWeekday();
    if (todayIndex < 0 || todayIndex > 6) todayIndex = 0;
    const std::string todayName(weekdayName(todayIndex));
    // Adding 6 modulo 7 steps back one day without going negative: Sunday 0 gives 6, Saturday;
    // Monday 1 gives 0, Sunday.
    const std::string yesterdayName(weekdayName((todayIndex + 6) % 7));

    Days = s.getInt(keys::kDays);
    // A first start counts as a consecutive day.
    if (!s.hasKey(keys::kLastDay)) s.setString(keys::kLastDay, yesterdayName);
    const std::string lastDay = s.getString(keys::kLastDay);
    // Yesterday's name extends the series, today's name leaves it alone, and another name resets
    // it to 0. From a count of 0, a first start therefore gives 1, and a start on each following
    // day reaches 7, the first value above 6.
    if (lastDay == yesterdayName) {
        if (Days < std::numeric_limits<int32_t>::max()) ++Days;
    } else if (lastDay != todayName) {
        Days = 0;
    }
    s.setString(keys::kLastDay, todayName);
    s.setInt(keys::kDays, Days);
    if (Days > 6) UnlockAchievement(GPGSIds::achievement_korvalin_247);
    // The mark belongs to one run's clock, so it restarts at 0. These writes reach a save in
    // accountTime, which the next UpdateState calls.
    s.setInt(keys::kLastTime, 0);
}

void AchievementsManager::onSceneLoaded(const std::string&) { UpdateState(); }

void AchievementsManager::inspect(engine::Inspector& in) const { in.field("Days", Days); }

void AchievementsManager::UnlockAchievement(const std::string& id) {
    // Signed in, the unlock is reported; with a service but no player it is remembered; without a
    // service it is dropped.
    if (engine::GamesService* games = signedInService()) reportFull(*games, id);
    else if (gamesService()) services::rememberUnlock(id);  // reported at the next sign-in
}

// Unlike an unlock, progress made while nobody is signed in is not remembered.
void AchievementsManager::IncrementAchievement(const std::string& id, float progress) {
    if (engine::GamesService* games = signedInService()) reportFraction(*games, id, progress);
}

void AchievementsManager::accountTime(bool writeLastTime) {
    engine::Store& s = engine::store();
    const double run = runSeconds();
    // Adds only the stretch since the last mark: with 1000 stored, a run of 100 seconds and a mark
    // of 40, the total becomes 1060. The mark must move only after this line has read it. A call
    // that leaves the mark alone would have its stretch counted again by a later call in the same
    // run.
    s.setInt(keys::kTime, saturate(double(s.getInt(keys::kTime)) + run - double(s.getInt(keys::kLastTime))));
    if (writeLastTime) s.setInt(keys::kLastTime, saturate(run));
    s.save();
}

void AchievementsManager::UpdateState() {
    // Must come first, since the time thresholds below read the total it writes.
    accountTime(true);

    const engine::Store& s = engine::store();
    const int32_t wins = s.getInt(keys::kWins);
    const int32_t matches = s.getInt(keys::kMatchesPlayed);
    const int32_t time = s.getInt(keys::kTime);
    const int32_t exp = s.getInt(keys::kExp);

    if (s.getInt(keys::kDays) > 6) UnlockAchievement(GPGSIds::achievement_korvalin_247);
    if (wins > 0) UnlockAchievement(GPGSIds::achievement_1st_win);
    if (matches > 0) UnlockAchievement(GPGSIds::achievement_1st_match);
    if (matches >= 100) UnlockAchievement(GPGSIds::achievement_match_tourer);
    if (time >= 3600) UnlockAchievement(GPGSIds::achievement_just_spinning_around);
    if (time > 14399) UnlockAchievement(GPGSIds::achievement_still_here);
    if (time > 86399) UnlockAchievement(GPGSIds::achievement_one_day_wasted);
    // Tests the length of the current run, not the stored total used by the three checks above.
    if (runSeconds() >= 3600) UnlockAchievement(GPGSIds::achievement_time_for_a_break);

    bool allTops = true;
    // Stops at the first of tops 1 to 11 whose key is not 1.
    for (int n = 1; n <= 11 && allTops; ++n) allTops = s.getInt(keys::topKey(n)) == 1;
    if (allTops) UnlockAchievement(GPGSIds::achievement_take_my_money);

    if (wins > 364) UnlockAchievement(GPGSIds::achievement_win_for_every_day);
    if (s.getInt(keys::kFallenOut) > 9) JCAchievementMunger::UnlockAchievement(GPGSIds::achievement_youre_doing_it_wrong);
    if (s.getInt(keys::kStopped) >= 300) UnlockAchievement(GPGSIds::achievement_youre_doing_it_right);
    if (s.getInt(keys::kRt2) == 1) UnlockAchievement(GPGSIds::achievement_career_);

    // Needs all seven bests above 4320: a single best of exactly 4320 blocks it. The two checks
    // below need just one arcade to qualify.
    if (!anyArcadeBest([](int32_t v) { return v <= 4320; }))
        UnlockAchievement(GPGSIds::achievement_pro_arcader);
    if (anyArcadeBest([](int32_t v) { return v >= 4000; })) UnlockAchievement(GPGSIds::achievement_getting_better);
    if (anyArcadeBest([](int32_t v) { return v > 9000; })) UnlockAchievement(GPGSIds::achievement_its_over_9000);

    if (exp >= 1000) UnlockAchievement(GPGSIds::achievement_tons_of_exp);
    if (exp > 9999) UnlockAchievement(GPGSIds::achievement_experience_collector);
}

// ---------------------------------------------------------------- JCAchievementMunger

void JCAchievementMunger::UnlockAchievement(const std::string& id) {
    engine::GamesService* games = gamesService();
    if (!games) return;
    // The service refuses an unlock while nobody is signed in: keep it for the next sign-in.
    if (!games->isAuthenticated()) services::rememberUnlock(id);
    // Also reached without a sign-in, after the unlock has been remembered; a refusal then ends as
    // a log line.
    reportFull(*games, id);
}

void JCAchievementMunger::IncrementAchievement(const std::string& id, float progress) {
    if (engine::GamesService* games = signedInService()) reportFraction(*games, id, progress);
}

// Reads the counters as they stand, without booking time or saving, so the time, top and arcade
// conditions wait for UpdateState.
void JCAchievementMunger::CheckProgress() {
    const engine::Store& s = engine::store();
    const int32_t wins = s.getInt(keys::kWins);
    const int32_t matches = s.getInt(keys::kMatchesPlayed);
    if (wins > 0) UnlockAchievement(GPGSIds::achievement_1st_win);
    if (matches > 0) UnlockAchievement(GPGSIds::achievement_1st_match);
    if (matches >= 100) UnlockAchievement(GPGSIds::achievement_match_tourer);
    if (wins > 364) UnlockAchievement(GPGSIds::achievement_win_for_every_day);
    if (s.getInt(keys::kStopped) >= 300) UnlockAchievement(GPGSIds::achievement_youre_doing_it_right);
}

void JCAchievementMunger::ActivateGooglePlay() {
    engine::GamesService* games = gamesService();
    if (!games) {
        engine::logLine("Failed to log in to Google Play Games");
        return;
    }
    // The answer arrives through the callback, and only a successful sign-in sends the remembered
    // unlocks.
    games->authenticate([](bool ok) {
        if (!ok) engine::logLine("Failed to log in to Google Play Games");
        else services::reportPendingUnlocks();
    });
}

}  // namespace game
