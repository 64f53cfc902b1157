#!/usr/bin/env python3
"""Soak: plays many matches and arcade runs with random input through the real game, headless, and
reports crashes, sanitizer reports, damaged stores and memory growth.

    tools/soak.py [--runs N] [--matches-per-run M] [--jobs J] [--binary PATH] [--seed S]

Each run is one process on its own store file that plays M matches back to back (random stadium,
random pull, random steering, taps, pauses and key presses), so memory growth across matches shows
in one process. Build the sanitizer binary first (tools/sanitize.sh) and pass
--binary build-asan/korvalin to soak under ASan and UBSan. Exit status 1 when anything was found.
"""
import argparse, concurrent.futures, json, os, random, sqlite3, subprocess, sys, tempfile, threading, time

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


def one_run(index, args):
    rng = random.Random(args.seed * 100003 + index)
    folder = tempfile.mkdtemp(prefix="korvalin-soak-")
    store = os.path.join(folder, "store.db")
    steps = [{"wait": 0.3}]
    for _ in range(args.matches_per_run):
        steps += random_match(rng)
    scenario = os.path.join(folder, "soak.json")
    with open(scenario, "w") as f:
        json.dump({"scene": "title", "seed": rng.randint(1, 10 ** 6), "steps": steps}, f)
    env = dict(os.environ, ASAN_OPTIONS="detect_leaks=1:abort_on_error=1", UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1")
    started = time.time()
    p = subprocess.Popen([args.binary, "--headless", "--store", store, "--scenario", scenario,
                          "--report", os.path.join(folder, "report.json")],
                         stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=env)
    samples = []
    err = []
    reader = threading.Thread(target=lambda: err.append(p.stderr.read().decode("utf-8", "replace")))
    reader.start()
    while p.poll() is None:
        samples.append(rss_kib(p.pid))
        time.sleep(0.25)
    reader.join()
    text = err[0] if err else ""
    findings = []
    if p.returncode != 0:
        findings.append("exit status %d" % p.returncode)
    for marker in ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:"):
        if marker in text:
            findings.append(marker)
    if not store_healthy(store):
        findings.append("store damaged")
    samples = [s for s in samples if s > 0]
    # Growth: the last quarter of the run against the second quarter, past the start-up.
    growth = 0.0
    if len(samples) >= 8:
        q = len(samples) // 4
        early = max(samples[q:2 * q]) or 1
        late = max(samples[3 * q:])
        growth = (late - early) / early
    return {"run": index, "seconds": time.time() - started, "findings": findings, "growth": growth,
            "peak_mib": max(samples) / 1024 if samples else 0, "folder": folder, "stderr": text[-2000:] if findings else ""}


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--runs", type=int, default=20)
    ap.add_argument("--matches-per-run", type=int, default=5)
    ap.add_argument("--jobs", type=int, default=max(1, (os.cpu_count() or 2) - 1))
    ap.add_argument("--binary", default="build/korvalin")
    ap.add_argument("--seed", type=int, default=1)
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
    worst = max((r["growth"] for r in results), default=0)
    peak = max((r["peak_mib"] for r in results), default=0)
    print("soak: %d runs, %d matches and arcade runs, %d with findings; peak %.0f MiB, worst memory growth "
          "within a run %+.1f %%" % (args.runs, matches, found, peak, worst * 100))
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
