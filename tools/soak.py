#!/usr/bin/env python3
"""Soak: plays many matches and arcade runs with random input through the real game, headless, and
reports crashes, sanitizer reports, damaged stores and memory growth.

    tools/soak.py [--runs N] [--matches-per-run M] [--jobs J] [--binary PATH] [--seed S] [--series FILE]

Each run is one process on its own store file that plays M matches back to back (random stadium,
random pull, random steering, taps, pauses and key presses), so memory growth across matches shows
in one process. When the random input quits the game (the menus' Quit), the run starts it again on
the same store with its next match, as a player would. Build the sanitizer binary first (tools/sanitize.sh) and pass
--binary build-asan/korvalin to soak under ASan and UBSan. Exit status 1 when anything was found.

Memory is read at the end of every decided match (the replay's log line), so a long run
(--runs 1 --matches-per-run 200) shows growth per match once every stadium has been met: the
first meeting of a stadium builds its caches, which is growth that stops, not a leak.
"""
import argparse, concurrent.futures, glob, json, os, random, sqlite3, subprocess, sys, tempfile, threading, time

ARENAS = ["arena1", "arena2", "arena3", "arena4", "arena5", "sea stadium", "arena7", "arena8"]
ARCADE = ["ArcadeCircle%d" % n for n in range(1, 9)]


def random_match(rng):
    scene = rng.choice(ARENAS + ARCADE)
    steps = [{"load": scene}, {"wait": rng.uniform(2.6, 4.0)}]
    if rng.random() < 0.9:  # most players pull; some leave it to the launcher
        steps.append({"drag": "Launcher", "to": [rng.randint(700, 1279), rng.randint(100, 600)],
                      "seconds": rng.uniform(0.05, 0.6)})
    t = 0.0
    length = rng.uniform(10, 60)
    while t < length:
        r = rng.random()
        if r < 0.45:
            steps.append({"accel": [rng.uniform(-1, 1), rng.uniform(-1, 1), -1]})
        elif r < 0.6:
            steps.append({"pointer": "down", "at": [rng.randint(0, 1279), rng.randint(0, 719)]})
            steps.append({"pointer": "up", "at": [rng.randint(0, 1279), rng.randint(0, 719)]})
        elif r < 0.68:
            steps.append({"key": rng.choice(["escape", "menu", "up", "down", "left", "right", "enter", "tab"])})
        elif r < 0.72:
            steps.append({"timescale": rng.choice([0.5, 1, 2])})
        dt = rng.uniform(0.2, 3.0)
        steps.append({"wait": dt})
        t += dt
    steps.append({"timescale": 1})
    return steps


def rss_kib(pid):
    try:
        with open("/proc/%d/status" % pid) as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def store_healthy(path):
    if not os.path.exists(path):
        return True
    try:
        db = sqlite3.connect("file:%s?mode=ro" % path, uri=True)
        ok = db.execute("PRAGMA integrity_check").fetchone()[0] == "ok"
        db.close()
        return ok
    except sqlite3.Error:
        return False


def play(args, folder, store, steps, seed):
    """One process: the steps from the title on, on the run's store. Returns what it came to."""
    scenario = os.path.join(folder, "soak.json")
    report = os.path.join(folder, "report.json")
    with open(scenario, "w") as f:
        json.dump({"scene": "title", "seed": seed, "steps": steps}, f)
    if os.path.exists(report):
        os.remove(report)
    here = os.path.dirname(os.path.abspath(__file__))
    # The libraries' own process-long allocations (fontconfig's configuration and so on) are not
    # leaks of the game: the same list the sanitizer test run uses.
    env = dict(os.environ, ASAN_OPTIONS="detect_leaks=1:abort_on_error=1",
               UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1")
    env.setdefault("LSAN_OPTIONS", "suppressions=" + os.path.join(here, "lsan.supp"))
    p = subprocess.Popen([args.binary, "--headless", "--store", store, "--scenario", scenario, "--report", report],
                         stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=env)
    samples = []
    err = []
    decided = []  # resident memory (KiB) as each decided match is written

    def read():
        for raw in p.stderr:
            line = raw.decode("utf-8", "replace")
            err.append(line)
            if "replay written:" in line:
                decided.append(rss_kib(p.pid))
    reader = threading.Thread(target=read)
    reader.start()
    while p.poll() is None:
        samples.append(rss_kib(p.pid))
        time.sleep(0.25)
    reader.join()
    # Which matches began (each starts with a labelled snapshot) and whether the game quit itself
    # (the random keys and taps do reach the menus' Quit).
    started, quit = [], False
    try:
        with open(report) as f:
            for e in json.load(f).get("events", []):
                if e.get("kind") == "snapshot" and str(e.get("label", "")).startswith("soak match "):
                    started.append(int(e["label"].split()[-1]))
                quit = quit or e.get("kind") == "quit"
    except (OSError, ValueError):
        pass
    return {"rc": p.returncode, "stderr": "".join(err), "samples": [x for x in samples if x > 0],
            "decided": [d for d in decided if d > 0], "started": started, "quit": quit}


def one_run(index, args):
    rng = random.Random(args.seed * 100003 + index)
    folder = tempfile.mkdtemp(prefix="korvalin-soak-")
    store = os.path.join(folder, "store.db")
    matches = [random_match(rng) for _ in range(args.matches_per_run)]
    seed = rng.randint(1, 10 ** 6)
    started_at = time.time()
    findings, texts, samples, segments, played = [], [], [], [], 0
    at = 0
    # A quit ends the process, as it does for a player, who then starts the game again on the same
    # store: the run goes on with its next match in a new process, until all of them were played.
    while at < len(matches):
        steps = [{"wait": 0.3}]
        for n in range(at, len(matches)):
            steps.append({"snapshot": "soak match %d" % n, "objects": ["Main Camera"]})
            steps += matches[n]
        r = play(args, folder, store, steps, seed + len(segments))
        texts.append(r["stderr"])
        samples += r["samples"]
        segments.append(r["decided"])
        reached = max(r["started"], default=at - 1)
        played += max(0, reached + 1 - at)
        if r["rc"] != 0:
            findings.append("exit status %d" % r["rc"])
        for marker in ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:"):
            if marker in r["stderr"]:
                findings.append(marker)
        if not store_healthy(store):
            findings.append("store damaged")
        # The game moves a store it cannot read aside: that it had to is damage too.
        if glob.glob(store + ".damaged-*"):
            findings.append("store moved aside as damaged")
        if findings or not r["quit"]:
            break
        at = max(reached + 1, at + 1)
    text = "".join(texts)
    # Growth: the last quarter of the run against the second quarter, past the start-up.
    growth = 0.0
    if len(samples) >= 8:
        q = len(samples) // 4
        early = max(samples[q:2 * q]) or 1
        late = max(samples[3 * q:])
        growth = (late - early) / early
    # Per match, in the longest process of the run, past its first half of decided matches (every
    # stadium met by then in a long run): the last match's memory against the middle one's.
    longest = max(segments, key=len, default=[])
    per_match = None
    if len(longest) >= 8:
        mid = longest[len(longest) // 2]
        per_match = {"first": longest[0], "middle": mid, "last": longest[-1], "decided": len(longest),
                     "growth": (longest[-1] - mid) / mid,
                     "kib_per_match": (longest[-1] - mid) / (len(longest) - 1 - len(longest) // 2)}
    return {"run": index, "seconds": time.time() - started_at, "findings": findings, "growth": growth,
            "played": played, "processes": len(segments), "decided": sum(len(x) for x in segments),
            "per_match": per_match, "series_kib": longest,
            "peak_mib": max(samples) / 1024 if samples else 0, "folder": folder,
            "stderr": text[-2000:] if findings else ""}


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--runs", type=int, default=20)
    ap.add_argument("--matches-per-run", type=int, default=5)
    ap.add_argument("--jobs", type=int, default=max(1, (os.cpu_count() or 2) - 1))
    ap.add_argument("--binary", default="build/korvalin")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--series", help="write each run's memory at every decided match (KiB) to this JSON file")
    args = ap.parse_args()
    found = 0
    results = []
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        for r in pool.map(lambda i: one_run(i, args), range(args.runs)):
            results.append(r)
            if r["findings"]:
                found += 1
                print("run %d: %s (kept in %s)\n%s" % (r["run"], ", ".join(r["findings"]), r["folder"], r["stderr"]))
            else:
                subprocess.run(["rm", "-rf", r["folder"]])
    matches = args.runs * args.matches_per_run
    played = sum(r["played"] for r in results)
    decided = sum(r["decided"] for r in results)
    processes = sum(r["processes"] for r in results)
    worst = max((r["growth"] for r in results), default=0)
    peak = max((r["peak_mib"] for r in results), default=0)
    print("soak: %d runs, %d of %d matches and arcade runs played (%d decided), in %d processes (the game quit "
          "itself %d times and was started again on its store), %d runs with findings; peak %.0f MiB, worst memory "
          "growth within a run %+.1f %%" % (args.runs, played, matches, decided, processes, processes - args.runs,
                                            found, peak, worst * 100))
    for r in results:
        m = r["per_match"]
        if m:
            print("run %d: memory at the end of decided match 1 %.0f MiB, of the middle one %.0f MiB, of the last "
                  "(%d) %.0f MiB: %+.1f %% over the second half, %+.0f KiB a match"
                  % (r["run"], m["first"] / 1024, m["middle"] / 1024, m["decided"], m["last"] / 1024,
                     m["growth"] * 100, m["kib_per_match"]))
        series = r["series_kib"]
        if len(series) >= 100:
            # A long run: the memory of each quarter of its matches, so a leak shows as a rising
            # median and the stadiums' caches as a first quarter below the rest.
            q = len(series) // 4
            parts = [sorted(series[i * q:(i + 1) * q if i < 3 else len(series)]) for i in range(4)]
            print("run %d, decided matches by quarter: median / highest memory %s MiB"
                  % (r["run"], ", ".join("%.0f / %.0f" % (p[len(p) // 2] / 1024, p[-1] / 1024) for p in parts)))
    if args.series:
        with open(args.series, "w") as f:
            json.dump({str(r["run"]): r["series_kib"] for r in results}, f)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
