#!/usr/bin/env python3
"""Makes the README's pictures: each is a headless scenario that ends in a picture
(korvalin --headless --scenario FILE --screenshot PNG), turned into a JPEG; sets of pictures are
put side by side into one. Needs ImageMagick's convert.

    tools/screenshots.py [--binary build/korvalin] [--out docs/screenshots] [NAME...]
"""
import argparse, json, os, subprocess, sys, tempfile

QUIET = {"Tutorial": {"int": 1}, "TutorialDone": {"int": 1}, "Rated": {"int": 1}, "GPG": {"int": 0},
         "Consent": {"string": "false"}, "Music": {"int": 0}}
PULL = [{"wait": 2.8}, {"drag": "Launcher", "to": [1270, 330], "seconds": 0.12}]


def scene(name, seconds, store=None, seed=3):
    return {"scene": "title", "seed": seed, "store": dict(QUIET, **(store or {})),
            "steps": [{"wait": 0.3}, {"load": name}, {"wait": seconds}]}


def steps(name, *more, store=None, seed=3):
    s = scene(name, 0.6, store, seed)
    s["steps"] += list(more)
    return s


def match(name, seconds, *more, store=None, seed=3):
    s = scene(name, 0, store, seed)
    s["steps"] += PULL + [{"wait": seconds - 2.8}] + list(more)
    return s


RICH = {"Exp": {"int": 2400}, "Top4": {"int": 1}, "Attack4": {"int": 1}, "Disk4": {"int": 1}, "Base4": {"int": 1},
        "Chip4": {"int": 1}, "AttackState": {"int": 4}, "DiskState": {"int": 4}, "BaseState": {"int": 4},
        "ChipState": {"int": 4}, "SelectedTop": {"string": "Top4"}}

PICTURES = {
    "title": scene("title", 3.5),
    "mainmenu": scene("mainmenu2", 2.5),
    "stadiumselect": steps("stadiumselect", {"tap": "Arena6"}, {"wait": 1}),
    "loading": steps("stadiumselect", {"tap": "Arcade"}, {"wait": 0.4}, {"tap": "Arena6"}, {"wait": 0.3},
                     {"tap": "Play"}, {"wait": 1.0}),
    "match_launch": scene("arena1", 2.9),
    "match_fight": match("arena1", 9),
    "pause": match("arena1", 8, {"key": "escape"}, {"wait": 0.05}),
    "result": match("arena4", 60),
    "arcade": match("ArcadeCircle1", 30, store=RICH),
    "workshop": scene("workshop", 2, RICH),
    "topselect": steps("workshop", {"tap": "Select"}, {"wait": 1.2}, store=RICH),
    "market": steps("market", {"tap": "AttackRing"}, {"wait": 1.0}, store=RICH),
    "market_dialog": steps("market", {"tap": "AttackRing"}, {"wait": 0.3}, {"tap": "Offer Attack5"}, {"wait": 0.5},
                           store=RICH),
    "market_tops": steps("market", {"tap": "Prebuilt"}, {"wait": 1.0}, store=RICH),
    "market_bases": steps("market", {"tap": "Base"}, {"wait": 1.0}, store=RICH),
    "market_chips": steps("market", {"tap": "Chip"}, {"wait": 1.0}, store=RICH),
    "market_disks": steps("market", {"tap": "WeightDisk"}, {"wait": 1.0}, store=RICH),
    "market_cords": steps("market", {"tap": "Cord"}, {"wait": 1.0}, store=RICH),
    "joystick": match("arena1", 8, store={"TouchControl": {"int": 2}}),
    "credits": steps("mainmenu2", {"tap": "Credits"}, {"wait": 6.0}),
    "update": scene("ServicesShowUpdate", 1.5),
    "fireworks": scene("ServicesShowFireworks", 1.2),
    "keys": steps("options", {"tap": "Controls"}, {"wait": 0.4}, {"press": "Keys and Gamepad"}, {"wait": 0.4}),
    "options_audio": steps("options", {"tap": "Audio"}, {"wait": 0.5}),
    "cube_arcade": match("ArcadeCircle8", 12, store=RICH),
    "career": scene("career", 2),
    "regional": scene("career2", 2),
    # A whole local cup won through real matches: the bracket after the final and the gold.
    "career_gold": "tests/scenarios/files/career_gold.json",
    "options_graphics": steps("options", {"tap": "Graphics"}, {"wait": 0.5}),
    "options_controls": steps("options", {"tap": "Controls"}, {"wait": 0.5}),
    "help": scene("howtoplay", 1.5),
    "achievements": scene("ServicesShowAchievements", 1.5),
    "leaderboard": scene("ServicesShowLeaderboards", 1.5),
    "consent": scene("ServicesShowConsent", 1.5),
    "reel": scene("ServicesShowReel", 2.5),
    "versus_lobby": scene("loader", 1.5),
    "versus": scene("versus", 8),
}
for n, arena in enumerate(["arena1", "arena2", "arena3", "arena4", "arena5", "sea stadium", "arena7", "arena8"], 1):
    PICTURES["stadium%d" % n] = match(arena, 8, seed=n)

# Pictures shown side by side in one file: (file, [pictures], tile width).
SHEETS = [
    ("stadiums", ["stadium%d" % n for n in range(1, 9)], 4),
    ("services", ["achievements", "leaderboard", "consent", "reel", "update", "fireworks"], 2),
    ("options", ["options_graphics", "options_audio", "options_controls", "keys"], 2),
    ("career", ["career", "regional", "career_gold"], 3),
    ("shop", ["workshop", "topselect", "market_dialog", "market", "market_bases", "market_chips", "market_disks",
              "market_cords", "market_tops"], 3),
    ("versus", ["versus_lobby", "versus"], 2),
    ("match", ["match_launch", "match_fight", "pause", "result", "joystick", "credits"], 2),
    ("menus", ["title", "mainmenu", "stadiumselect", "loading"], 2),
]


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--binary", default="build/korvalin")
    ap.add_argument("--out", default="docs/screenshots")
    ap.add_argument("names", nargs="*")
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    tmp = tempfile.mkdtemp(prefix="korvalin-shots-")
    wanted = set(args.names) or set(PICTURES)
    made = {}
    for name, scenario in PICTURES.items():
        if name not in wanted and not any(name in members and sheet in wanted for sheet, members, _ in SHEETS):
            continue
        if isinstance(scenario, str):  # a scenario file of the tests
            path = scenario
        else:
            path = os.path.join(tmp, name + ".json")
            with open(path, "w") as f:
                json.dump(scenario, f)
        png = os.path.join(tmp, name + ".png")
        r = subprocess.run([args.binary, "--headless", "--scenario", path, "--screenshot", png],
                           capture_output=True, text=True)
        if r.returncode != 0:
            print("%s: failed (%d): %s" % (name, r.returncode, r.stderr.strip().splitlines()[-1:]), file=sys.stderr)
            continue
        made[name] = png
    for sheet, members, across in SHEETS:
        files = [made[m] for m in members if m in made]
        if len(files) != len(members):
            continue
        rows = []
        for i in range(0, len(files), across):
            row = os.path.join(tmp, "%s-row%d.png" % (sheet, i))
            subprocess.run(["convert"] + [x for f in files[i:i + across] for x in (f, "-resize", "640x360")] +
                           ["+append", row], check=True)
            rows.append(row)
        out = os.path.join(args.out, sheet + ".jpg")
        subprocess.run(["convert"] + rows + ["-append", "-quality", "78", "-strip", out], check=True)
        print(out)
    for name in ("arcade", "help", "cube_arcade"):
        if name in made:
            out = os.path.join(args.out, name + ".jpg")
            subprocess.run(["convert", made[name], "-resize", "960x540", "-quality", "80", "-strip", out], check=True)
            print(out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
