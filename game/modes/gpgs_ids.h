#pragma once
// The games-service names of every achievement and leaderboard.
//
// Each constant holds the identifier the games service knows the achievement or board by. That
// identifier is configuration of the service, not a rule of the game: the desktop service is
// configured with the constant's own name as its identifier, so each text below equals the
// constant name, and event logs and reports read as the names the code uses. A build for another
// service swaps in that service's identifiers here and nowhere else.
#include <array>

namespace game {

struct GPGSIds {
    // ---- achievements ----
    static constexpr const char* achievement_1st_match            = "achievement_1st_match";
    static constexpr const char* achievement_1st_win              = "achievement_1st_win";
    static constexpr const char* achievement_built_from_scratch   = "achievement_built_from_scratch";
    static constexpr const char* achievement_cant_touch_this      = "achievement_cant_touch_this";
    static constexpr const char* achievement_career_              = "achievement_career_";
    static constexpr const char* achievement_experience_collector = "achievement_experience_collector";
    static constexpr const char* achievement_getting_better       = "achievement_getting_better";
    static constexpr const char* achievement_hello_world          = "achievement_hello_world";
    static constexpr const char* achievement_inverse_coordination = "achievement_inverse_coordination";
    static constexpr const char* achievement_its_over_9000        = "achievement_its_over_9000";
    static constexpr const char* achievement_just_spinning_around = "achievement_just_spinning_around";
    static constexpr const char* achievement_match_tourer         = "achievement_match_tourer";
    static constexpr const char* achievement_one_day_wasted       = "achievement_one_day_wasted";
    static constexpr const char* achievement_pro_arcader          = "achievement_pro_arcader";
    static constexpr const char* achievement_korvalin_247         = "achievement_korvalin_247";
    static constexpr const char* achievement_still_here           = "achievement_still_here";
    static constexpr const char* achievement_take_my_money        = "achievement_take_my_money";
    static constexpr const char* achievement_time_for_a_break     = "achievement_time_for_a_break";
    static constexpr const char* achievement_tons_of_exp          = "achievement_tons_of_exp";
    static constexpr const char* achievement_top_ram              = "achievement_top_ram";
    static constexpr const char* achievement_variety_spice        = "achievement_variety_spice";
    static constexpr const char* achievement_who_needs_aimbots    = "achievement_who_needs_aimbots";
    static constexpr const char* achievement_win_for_every_day    = "achievement_win_for_every_day";
    static constexpr const char* achievement_youre_doing_it_right = "achievement_youre_doing_it_right";
    static constexpr const char* achievement_youre_doing_it_wrong = "achievement_youre_doing_it_wrong";
    static constexpr const char* achievement_speeding_ticket      = "achievement_speeding_ticket";

    // ---- leaderboards of the arcade scores ----
    static constexpr const char* leaderboard_basic2               = "leaderboard_basic2";
    static constexpr const char* leaderboard_copter               = "leaderboard_copter";
    static constexpr const char* leaderboard_double_spin          = "leaderboard_double_spin";
    static constexpr const char* leaderboard_gear_grinder         = "leaderboard_gear_grinder";
    static constexpr const char* leaderboard_hexacomb             = "leaderboard_hexacomb";
    static constexpr const char* leaderboard_marching_cubes       = "leaderboard_marching_cubes";
    static constexpr const char* leaderboard_msli_bowl            = "leaderboard_msli_bowl";
    static constexpr const char* leaderboard_kv_droid             = "leaderboard_kv_droid";

    // Every achievement and every board, for configuring a service with its screens.
    static constexpr std::array<const char*, 26> achievements{
        achievement_1st_match,
        achievement_1st_win,
        achievement_built_from_scratch,
        achievement_cant_touch_this,
        achievement_career_,
        achievement_experience_collector,
        achievement_getting_better,
        achievement_hello_world,
        achievement_inverse_coordination,
        achievement_its_over_9000,
        achievement_just_spinning_around,
        achievement_match_tourer,
        achievement_one_day_wasted,
        achievement_pro_arcader,
        achievement_korvalin_247,
        achievement_still_here,
        achievement_take_my_money,
        achievement_time_for_a_break,
        achievement_tons_of_exp,
        achievement_top_ram,
        achievement_variety_spice,
        achievement_who_needs_aimbots,
        achievement_win_for_every_day,
        achievement_youre_doing_it_right,
        achievement_youre_doing_it_wrong,
        achievement_speeding_ticket,
    };
    static constexpr std::array<const char*, 8> leaderboards{
        leaderboard_basic2,
        leaderboard_copter,
        leaderboard_double_spin,
        leaderboard_gear_grinder,
        leaderboard_hexacomb,
        leaderboard_marching_cubes,
        leaderboard_msli_bowl,
        leaderboard_kv_droid,
    };
};

}  // namespace game
