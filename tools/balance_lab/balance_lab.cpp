// The balance lab: plays headless matches the way the game plays them (the real scenes, behaviours
// and physics) and tabulates who wins. Every prebuilt top (all of its parts of one family) meets
// every other in arena1, and each stadium's own opponents; arcade runs measure the score spread.
// The player's top is launched by a full draw of the launcher (the Launch button held 0.9 s) and
// is not steered, so the parts decide; an armed special attack is aimed at the nearest opponent
// with a tap, and every match of a chip with an attack is played again with it unaimed. The lab
// also measures how far the tops' rims come into each other.
//
//   balance_lab [--seeds N (4)] [--arcade-seeds N] [--tops N] [--jobs N] [--limit SECONDS] [--csv FILE]
//
// Work is shared out to forked worker processes; each match is its own runtime, seeded, so the
// same seeds give the same tables.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/runtime.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/store/store.h"
#include "game/battle/score.h"
#include "game/battle/spin.h"
#include "game/parts/catalogue.h"
#include "game/scenes/arcade_arena.h"
#include "game/scenes/arena.h"
#include "game/state/keys.h"
#include "game/state/state_manager.h"

namespace {

int kTops = 15;  // --tops takes the first few only, for a quick look

// The regular stadiums whose own opponents every top meets: each kind of top should find one it
// does best in.
const std::vector<std::string> kStadiums = {"arena1", "arena2", "arena3", "arena4", "arena5", "sea stadium", "arena7", "arena8"};

// Scene names travel through the workers' pipes as one word.
std::string oneWord(std::string s) {
    std::replace(s.begin(), s.end(), ' ', '_');
    return s;
}
std::string sceneName(std::string s) {
    std::replace(s.begin(), s.end(), '_', ' ');
    return s;
}

struct Job {
    enum Kind { Duel, Stadium, Arcade } kind = Duel;
    std::string stadium;  // arena1, arena4, ArcadeCircle1
    int top = 1;
    int opponent = 0;     // duel: the opponent's family; 0: the stadium's own
    int seed = 1;
    bool aim = true;      // the player aims the chip's attack at an opponent once it is armed
};

struct Result {
    Job job;
    char outcome = '-';      // W, L, or T (time limit)
    double duration = 0;     // from the opponents' launch to the result
    bool energyFull = false; // the special-energy bar filled
    bool specialFired = false;
    int score = 0;           // arcade points
    double minGap = 9;       // the closest the player's rim came to an opponent's (negative: overlap), m
    double overlapTime = 0;  // seconds with the rims more than kOverlapTolerance into each other
};

// Rims of every top: a disc of this radius and height round the axis, this high above the tip.
constexpr float kRimRadius = 0.48f, kRimHeight = 0.16f, kRimAbove = 0.43f;
constexpr double kOverlapTolerance = 0.02;

// The gap between two tops' rims, measured across their axes where the discs stand level with
// each other; 9 when they do not face each other (one leaning over, far above or below the other).
double rimGap(const engine::Transform& a, const engine::Transform& b) {
    if (a.up().y < 0.9f || b.up().y < 0.9f) return 9;
    engine::Vector3 ca = a.position() + a.rotation() * engine::Vector3(0, kRimAbove, 0);
    engine::Vector3 cb = b.position() + b.rotation() * engine::Vector3(0, kRimAbove, 0);
    if (std::fabs(ca.y - cb.y) > kRimHeight) return 9;
    const double dx = ca.x - cb.x, dz = ca.z - cb.z;
    return std::sqrt(dx * dx + dz * dz) - 2 * kRimRadius;
}

std::string line(const Result& r) {
    std::ostringstream o;
    o << int(r.job.kind) << ' ' << oneWord(r.job.stadium) << ' ' << r.job.top << ' ' << r.job.opponent << ' ' << r.job.seed << ' '
      << int(r.job.aim) << ' '
      << r.outcome << ' ' << r.duration << ' ' << int(r.energyFull) << ' ' << int(r.specialFired) << ' ' << r.score << ' '
      << r.minGap << ' ' << r.overlapTime;
    return o.str();
}

bool parse(const std::string& s, Result& r) {
    std::istringstream in(s);
    int kind = 0, full = 0, fired = 0, aim = 0;
    if (!(in >> kind >> r.job.stadium >> r.job.top >> r.job.opponent >> r.job.seed >> aim >> r.outcome >> r.duration >> full >> fired >>
          r.score >> r.minGap >> r.overlapTime))
        return false;
    r.job.kind = Job::Kind(kind);
    r.job.stadium = sceneName(r.job.stadium);
    r.job.aim = aim;
    r.energyFull = full;
    r.specialFired = fired;
    return true;
}

Result play(const Job& job, double limit) {
    Result res;
    res.job = job;
    app::Runtime rt(app::RuntimeOptions{.headless = true, .seed = uint64_t(job.seed)});
    // A worker plays one match after another: nothing of the last one's attack may carry over.
    game::StateManager::specialAttack = false;
    game::StateManager::specialEnergy = 0;
    engine::World& world = rt.world();
    engine::Store& store = rt.store();
    for (const char* key : {game::keys::kAttackState, game::keys::kDiskState, game::keys::kBaseState, game::keys::kChipState})
        store.setInt(key, job.top);
    store.setString(game::keys::kSelectedTop, "Top" + std::to_string(job.top));
    store.setFloat(game::keys::kSensitivity, 1);

    std::string scene = job.stadium;
    if (job.kind == Job::Duel) {
        game::scenes::ArenaSpec spec = game::scenes::arena1();
        for (int& f : spec.opponentFamilies) f = job.opponent;
        scene = "lab duel";
        world.addScene(scene, [spec](engine::World& w) { game::scenes::buildArena(w, spec); });
    }
    world.loadSceneNow("title");
    world.advance(0.2);
    world.loadSceneNow(scene);
    const double start = world.time().timeSinceLevelLoad;

    auto& input = rt.scriptedInput();
    bool drawn = false, released = false;
    // An armed attack waits for a tap on its target: the nearest opponent, pressed in one frame
    // and let go in the next, as a finger taps.
    bool tapping = false, tapped = false;
    engine::Vector2 tapAt;
    while (true) {
        const double t = world.time().timeSinceLevelLoad - start;
        if (!drawn && t >= 2.8) {
            input.setButton("Launch", true);
            drawn = true;
        }
        if (drawn && !released && t >= 3.7) {
            input.setButton("Launch", false);
            released = true;
        }
        if (tapping) {
            input.pointerUp(tapAt);
            tapping = false;
            tapped = true;
            res.specialFired = true;
        } else if (job.aim && released && t > 5 && game::StateManager::specialAttack && !tapped) {
            engine::GameObject* me = world.find("PlayerTop");
            engine::GameObject* target = nullptr;
            float best = 1e9f;
            for (const char* name : {"AITop", "AITop1", "AITop2", "AITop3"})
                if (engine::GameObject* o = world.find(name)) {
                    const float d = me ? (o->transform().position() - me->transform().position()).magnitude() : 0;
                    if (d < best) best = d, target = o;
                }
            if (engine::Camera* cam = engine::Camera::main(); cam && target) {
                const engine::Vector3 p = cam->worldToScreenPoint(target->transform().position());
                tapAt = engine::Vector2(p.x, p.y);
                input.pointerDown(tapAt);
                tapping = true;
            }
        }
        if (!game::StateManager::specialAttack) tapped = false;
        world.frame(1.0 / 60.0);
        const float energy = game::StateManager::specialEnergy;
        if (energy >= 99.9f) res.energyFull = true;
        if (engine::GameObject* me = world.find("PlayerTop"))
            for (const char* name : {"AITop", "AITop1", "AITop2", "AITop3"})
                if (engine::GameObject* other = world.find(name)) {
                    const double gap = rimGap(me->transform(), other->transform());
                    res.minGap = std::min(res.minGap, gap);
                    if (gap < -kOverlapTolerance) res.overlapTime += 1.0 / 60.0;
                }
        const double now = world.time().timeSinceLevelLoad - start;
        if (job.kind == Job::Arcade) {
            if (world.find(game::scenes::kArcadeResults) || now > limit) {
                res.outcome = now > limit ? 'T' : 'L';
                res.duration = now - 5;
                if (engine::GameObject* s = world.findIncludingInactive("Score"))
                    if (auto* sc = s->getComponent<game::score>()) res.score = int(sc->score_);
                break;
            }
        } else {
            const bool win = world.find("Win"), lose = world.find("Lose");
            if (win || lose || now > limit) {
                res.outcome = win ? 'W' : lose ? 'L' : 'T';
                res.duration = now - 5;
                break;
            }
        }
    }
    return res;
}

// Runs the jobs in `workers` forked processes; each writes one line per match into its pipe.
std::vector<Result> runAll(const std::vector<Job>& jobs, int workers, double limit) {
    std::vector<int> fds;
    std::vector<pid_t> pids;
    for (int w = 0; w < workers; ++w) {
        int p[2];
        if (pipe(p) != 0) {
            perror("pipe");
            std::exit(1);
        }
        pid_t pid = fork();
        if (pid == 0) {
            close(p[0]);
            FILE* out = fdopen(p[1], "w");
            for (size_t i = size_t(w); i < jobs.size(); i += size_t(workers)) {
                Result r = play(jobs[i], limit);
                std::fprintf(out, "%s\n", line(r).c_str());
                std::fflush(out);
            }
            std::fclose(out);
            std::_Exit(0);
        }
        close(p[1]);
        fds.push_back(p[0]);
        pids.push_back(pid);
    }
    std::vector<Result> results;
    for (int fd : fds) {
        FILE* in = fdopen(fd, "r");
        char buf[512];
        while (std::fgets(buf, sizeof buf, in)) {
            Result r;
            if (parse(buf, r)) results.push_back(r);
        }
        std::fclose(in);
    }
    for (pid_t pid : pids) {
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::fprintf(stderr, "balance_lab: a worker failed\n");
    }
    std::sort(results.begin(), results.end(), [](const Result& a, const Result& b) {
        return std::tie(a.job.kind, a.job.stadium, a.job.top, a.job.opponent, a.job.seed, a.job.aim) <
               std::tie(b.job.kind, b.job.stadium, b.job.top, b.job.opponent, b.job.seed, b.job.aim);
    });
    return results;
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

int pct(int part, int whole) { return whole ? int(std::lround(100.0 * part / whole)) : 0; }

}  // namespace

int main(int argc, char** argv) {
    int seeds = 4, arcadeSeeds = 3;
    int jobsN = std::max(1, std::min(8, int(sysconf(_SC_NPROCESSORS_ONLN))));
    double limit = 150;
    std::string csv = "balance_lab.csv";
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "balance_lab: %s needs a value\n", a.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--seeds") seeds = std::max(1, std::atoi(next().c_str()));
        else if (a == "--arcade-seeds") arcadeSeeds = std::max(0, std::atoi(next().c_str()));
        else if (a == "--jobs") jobsN = std::max(1, std::atoi(next().c_str()));
        else if (a == "--limit") limit = std::max(10.0, std::atof(next().c_str()));
        else if (a == "--csv") csv = next();
        else if (a == "--tops") kTops = std::clamp(std::atoi(next().c_str()), 1, 15);
        else {
            std::fprintf(stderr,
                         "usage: balance_lab [--seeds N] [--arcade-seeds N] [--tops N] [--jobs N] [--limit SECONDS] [--csv FILE]\n");
            return a == "--help" || a == "-h" ? 0 : 2;
        }
    }

    std::vector<Job> jobs;
    for (int s = 1; s <= seeds; ++s)
        for (int t = 1; t <= kTops; ++t) {
            for (int o = 1; o <= kTops; ++o) jobs.push_back({Job::Duel, "arena1", t, o, s});
            for (const std::string& st : kStadiums) jobs.push_back({Job::Stadium, st, t, 0, s});
        }
    for (int s = 1; s <= arcadeSeeds; ++s)
        for (int t = 1; t <= kTops; ++t) jobs.push_back({Job::Arcade, "ArcadeCircle1", t, 0, s});
    // Each match of a top whose chip carries an attack is played a second time with the attack
    // left unaimed: what the attack changed is the difference.
    const size_t aimed = jobs.size();
    for (size_t i = 0; i < aimed; ++i)
        if (jobs[i].kind != Job::Arcade && game::parts::chipHasSpecialAttack(jobs[i].top)) {
            Job twin = jobs[i];
            twin.aim = false;
            jobs.push_back(twin);
        }
    std::fprintf(stderr, "balance_lab: %zu matches in %d workers\n", jobs.size(), jobsN);
    std::vector<Result> all = runAll(jobs, jobsN, limit);
    std::vector<Result> results, unaimed;
    for (const Result& r : all) (r.job.aim ? results : unaimed).push_back(r);

    std::ofstream out(csv);
    out << "kind,stadium,top,opponent,seed,outcome,duration_s,energy_full,special_fired,score,min_rim_gap_m,overlap_s\n";
    static const char* kKinds[] = {"duel", "stadium", "arcade"};
    for (const Result& r : results)
        out << kKinds[r.job.kind] << ',' << r.job.stadium << ",Top" << r.job.top << ','
            << (r.job.opponent ? "Top" + std::to_string(r.job.opponent) : std::string("own")) << ',' << r.job.seed << ','
            << r.outcome << ',' << r.duration << ',' << int(r.energyFull) << ',' << int(r.specialFired) << ',' << r.score << ',' << r.minGap << ','
            << r.overlapTime << '\n';

    // Duel matrix: wins of the row top over the column top, over all seeds.
    std::map<std::pair<int, int>, int> wins, games;
    std::map<int, int> fieldWins, fieldGames;
    std::vector<double> durations;
    int full = 0, fired = 0, matches = 0, timeouts = 0;
    for (const Result& r : results) {
        if (r.job.kind == Job::Arcade) continue;
        ++matches;
        full += r.energyFull;
        fired += r.specialFired;
        if (r.outcome == 'T') ++timeouts;
        else durations.push_back(r.duration);
        if (r.job.kind != Job::Duel) continue;
        games[{r.job.top, r.job.opponent}]++;
        fieldGames[r.job.top]++;
        if (r.outcome == 'W') {
            wins[{r.job.top, r.job.opponent}]++;
            fieldWins[r.job.top]++;
        }
    }
    std::printf("Wins of the row top against the column top in arena1 (%d seed%s; full draw, no steering)\n\n", seeds,
                seeds == 1 ? "" : "s");
    std::printf("|      |");
    for (int o = 1; o <= kTops; ++o) std::printf(" %2d |", o);
    std::printf(" field |\n|------|");
    for (int o = 1; o <= kTops; ++o) std::printf("----|");
    std::printf("-------|\n");
    for (int t = 1; t <= kTops; ++t) {
        std::printf("| Top%-2d|", t);
        for (int o = 1; o <= kTops; ++o) std::printf(" %d/%d|", wins[{t, o}], games[{t, o}]);
        std::printf(" %4d%% |\n", pct(fieldWins[t], fieldGames[t]));
    }

    std::printf("\nAgainst each stadium's own opponents (wins / matches, median duration)\n\n");
    std::printf("| top   |");
    for (const std::string& st : kStadiums) std::printf(" %-12s |", st.c_str());
    std::printf(" arcade score (min / median / max) |\n|-------|");
    for (size_t i = 0; i < kStadiums.size(); ++i) std::printf("--------------|");
    std::printf("-----------------------------------|\n");
    std::vector<double> allScores;
    for (int t = 1; t <= kTops; ++t) {
        std::printf("| Top%-2d |", t);
        for (const std::string& st : kStadiums) {
            int w = 0, n = 0;
            std::vector<double> d;
            for (const Result& r : results)
                if (r.job.kind == Job::Stadium && r.job.top == t && r.job.stadium == st) {
                    ++n;
                    w += r.outcome == 'W';
                    d.push_back(r.duration);
                }
            std::printf(" %2d/%-2d %5.1fs |", w, n, median(d));
        }
        std::vector<double> sc;
        for (const Result& r : results)
            if (r.job.kind == Job::Arcade && r.job.top == t) sc.push_back(r.score);
        allScores.insert(allScores.end(), sc.begin(), sc.end());
        if (sc.empty()) std::printf(" %-33s |\n", "-");
        else
            std::printf(" %8.0f / %8.0f / %8.0f      |\n", *std::min_element(sc.begin(), sc.end()), median(sc),
                        *std::max_element(sc.begin(), sc.end()));
    }
    std::printf("\nMatches: %d; median duration %.1f s (%d reached the %.0f s limit); special-energy bar full in %d%%, "
                "special attack used in %d%%\n",
                matches, median(durations), timeouts, limit, pct(full, matches), pct(fired, matches));
    if (!allScores.empty()) {
        std::vector<double> arcadeDur;
        int capped = 0, arcadeFull = 0, arcadeFired = 0;
        for (const Result& r : results)
            if (r.job.kind == Job::Arcade) {
                arcadeDur.push_back(r.duration);
                capped += r.outcome == 'T';
                arcadeFull += r.energyFull;
                arcadeFired += r.specialFired;
            }
        const int runs = int(arcadeDur.size());
        std::printf("Arcade runs: %d; median length %.1f s (%d still going at the limit); score median %.0f; "
                    "special-energy bar full in %d%%, special attack used in %d%%\n",
                    runs, median(arcadeDur), capped, median(allScores), pct(arcadeFull, runs), pct(arcadeFired, runs));
    }
    {
        // Matches of the tops whose chip carries an attack: how often it was armed and used, and
        // how often the match ended otherwise than with the attack left unaimed.
        int withAttack = 0, armed = 0, used = 0, changed = 0, paired = 0, wonWith = 0, wonWithout = 0;
        for (const Result& r : results) {
            if (r.job.kind == Job::Arcade || !game::parts::chipHasSpecialAttack(r.job.top)) continue;
            ++withAttack;
            armed += r.energyFull;
            used += r.specialFired;
            for (const Result& u : unaimed)
                if (u.job.kind == r.job.kind && u.job.stadium == r.job.stadium && u.job.top == r.job.top &&
                    u.job.opponent == r.job.opponent && u.job.seed == r.job.seed) {
                    ++paired;
                    changed += u.outcome != r.outcome;
                    wonWith += r.outcome == 'W';
                    wonWithout += u.outcome == 'W';
                }
        }
        if (withAttack)
            std::printf("Chips with an attack: %d matches, bar full in %d%%, attack aimed in %d%%; the outcome differs from "
                        "the same match with the attack unaimed in %d of %d (won %d with it, %d without)\n",
                        withAttack, pct(armed, withAttack), pct(used, withAttack), changed, paired, wonWith, wonWithout);
    }
    {
        std::vector<double> gaps;
        int overlapping = 0;
        double overlapSum = 0;
        for (const Result& r : results)
            if (r.job.kind != Job::Arcade && r.minGap < 9) {
                gaps.push_back(r.minGap);
                overlapping += r.overlapTime > 0;
                overlapSum += r.overlapTime;
            }
        if (!gaps.empty())
            std::printf("Rims: closest %.3f m apart (median of the matches' closest %.3f m); more than %.0f cm into each "
                        "other in %d matches, %.1f s in all\n",
                        *std::min_element(gaps.begin(), gaps.end()), median(gaps), kOverlapTolerance * 100, overlapping,
                        overlapSum);
    }
    {
        // By kind of top: where and against whom each kind does best.
        static const char* kTypes[] = {"balance", "attack", "defence", "endurance"};
        auto typeOf = [](int top) { return int(game::parts::family(top).type); };
        std::printf("\nBy kind of top (wins %% of the row kind): each stadium against its own opponents; duels "
                    "in arena1 against each kind\n\n");
        std::printf("| kind      |");
        for (const std::string& st : kStadiums) std::printf(" %-11.11s |", st.c_str());
        std::printf(" vs balance | vs attack | vs defence | vs endurance |\n|-----------|");
        for (size_t i = 0; i < kStadiums.size(); ++i) std::printf("-------------|");
        std::printf("------------|-----------|------------|--------------|\n");
        for (int k = 0; k < 4; ++k) {
            std::map<std::string, int> ws, ns;
            int wv[4] = {}, nv[4] = {};
            for (const Result& r : results) {
                if (r.job.kind == Job::Arcade || typeOf(r.job.top) != k) continue;
                const bool won = r.outcome == 'W';
                if (r.job.kind == Job::Stadium) {
                    ws[r.job.stadium] += won;
                    ns[r.job.stadium]++;
                } else {
                    const int o = typeOf(r.job.opponent);
                    wv[o] += won;
                    ++nv[o];
                }
            }
            std::printf("| %-9s |", kTypes[k]);
            for (const std::string& st : kStadiums) std::printf(" %10d%% |", pct(ws[st], ns[st]));
            std::printf(" %9d%% | %8d%% | %9d%% | %11d%% |\n", pct(wv[0], nv[0]), pct(wv[1], nv[1]), pct(wv[2], nv[2]),
                        pct(wv[3], nv[3]));
        }
        std::printf("\nTop:      ");
        for (int t = 1; t <= kTops; ++t) std::printf(" %3d", t);
        std::printf("\nvs field: ");
        for (int t = 1; t <= kTops; ++t) std::printf(" %2d%%", pct(fieldWins[t], fieldGames[t]));
        std::printf("\n");
    }
    std::printf("CSV: %s\n", csv.c_str());
    return 0;
}
