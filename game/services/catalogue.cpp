/*
 * Holds the wording the games service's screens show, as two fixed tables keyed by the service's
 * ids, and hands it out as a whole table or by id. The lookups walk the same tables that configure
 * passes to the desktop service, so a title changed here changes in both places. Each table is
 * built on the first call that needs it and is constant afterwards, so the references and pointers
 * given out stay valid while the program runs.
 */
#include "game/services/catalogue.h"

#include "engine/platform/services/local_games_service.h"
#include "game/modes/gpgs_ids.h"

namespace game::services {

const std::vector<AchievementText>& achievementTexts() {
    using G = GPGSIds;
    // A row is id, title, description. The texts are wording only: changing a number in a
    // description, such as 300 opponents, does not change when the achievement is granted, so keep
    // it in step with the rule that unlocks it.
    static const std::vector<AchievementText> list = {
        {G::achievement_hello_world, "Hello There", "Sign in to the games service."},
        {G::achievement_1st_match, "First Spin", "Play your first match."},
        {G::achievement_1st_win, "First Victory", "Win your first match."},
        {G::achievement_match_tourer, "Match Tourer", "Play 100 matches."},
        {G::achievement_win_for_every_day, "A Win a Day", "Win 365 matches."},
        {G::achievement_youre_doing_it_right, "Doing It Right", "Spin 300 opponents to a stop."},
        {G::achievement_youre_doing_it_wrong, "Doing It Wrong", "Fall out of the stadium ten times."},
        {G::achievement_just_spinning_around, "Just Spinning Around", "Play for one hour in all."},
        {G::achievement_still_here, "Still Here", "Play for four hours in all."},
        {G::achievement_one_day_wasted, "One Day Gone", "Play for a whole day in all."},
        {G::achievement_time_for_a_break, "Time for a Break", "Play for one hour without a stop."},
        {G::achievement_korvalin_247, "Every Day a Spin", "Start the game on seven days in a row."},
        {G::achievement_take_my_money, "Full Shelf", "Own all eleven complete tops."},
        {G::achievement_tons_of_exp, "Tons of Exp", "Hold 1000 experience points."},
        {G::achievement_experience_collector, "Exp Collector", "Hold 10000 experience points."},
        {G::achievement_career_, "Regional Champion", "Win the gold of the second regional tournament."},
        {G::achievement_getting_better, "Getting Better", "Score at least 4000 points in an arcade run."},
        {G::achievement_its_over_9000, "Off the Scale", "Score more than 9000 points in an arcade run."},
        {G::achievement_pro_arcader, "Arcade Pro", "Score more than 4320 points in every arcade stadium."},
        {G::achievement_inverse_coordination, "Upside Down", "Win a round with the device lying face down."},
        {G::achievement_top_ram, "Catcher Ram", "Knock computer tops into one catcher more than 14 times in one run."},
        {G::achievement_cant_touch_this, "Untouchable", "Play 60 seconds without a single collision."},
        {G::achievement_speeding_ticket, "Speeding Ticket", "Spin your top past its top speed."},
        {G::achievement_who_needs_aimbots, "Relentless", "Knock out an arcade opponent after hitting it 25 times."},
        {G::achievement_variety_spice, "Stadium Hopper", "Visit all seven stadiums in one session."},
        {G::achievement_built_from_scratch, "Built From Scratch", "Play with four parts of four different families."},
    };
    return list;
}

const std::vector<BoardText>& boardTexts() {
    using G = GPGSIds;
    // For a board without a row here boardText returns nullptr, and stadiumOf in the screens then
    // falls back to the service's own title or the bare id.
    static const std::vector<BoardText> list = {
        // Each stadium's arcade board, named as the stadium selection names the stadium, in its order.
        {G::leaderboard_basic2, "Ember Basin"},      {G::leaderboard_msli_bowl, "Deepwell"},
        {G::leaderboard_double_spin, "Terrace Ring"}, {G::leaderboard_copter, "Oval Drift"},
        {G::leaderboard_gear_grinder, "Rotor Pit"},   {G::leaderboard_hexacomb, "Hexacomb Reef"},
        {G::leaderboard_kv_droid, "Droidworks"},      {G::leaderboard_marching_cubes, "Marching Cubes"},
    };
    return list;
}

const AchievementText* achievementText(std::string_view id) {
    // The comparison is of characters, not of pointers, because one side is a string_view. The
    // address returned points into the static table, so the caller must not free it.
    for (const auto& a : achievementTexts())
        if (id == a.id) return &a;
    return nullptr;
}

const BoardText* boardText(std::string_view id) {
    for (const auto& b : boardTexts())
        if (id == b.id) return &b;
    return nullptr;
}

void configure(engine::LocalGamesService& games) {
    // Only ids and names go to the service; the descriptions stay here, and drawAchievements
    // fetches them by id.
    for (const auto& a : achievementTexts()) games.defineAchievement(a.id, a.title);
    for (const auto& b : boardTexts()) games.defineLeaderboard(b.id, b.stadium);
}

}  // namespace game::services
