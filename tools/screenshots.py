#!/usr/bin/env python3
"""Makes the README's pictures: each is a headless scenario that ends in a picture
(korvalin --headless --scenario FILE --screenshot PNG), turned into a JPEG; sets of pictures are
put side by side into one. Needs ImageMagick's convert.

The "desktop" sheet is taken from the real game window instead: under Xvfb (with openbox as the
window manager, xdotool and xwd) a demo match is played in a window while the keys F9 (frame-rate
counter), F11 (full screen) and F12 (screenshot, with its toast) are pressed, and the whole screen
is captured after each.

    tools/screenshots.py [--binary build/korvalin] [--out docs/screenshots] [NAME...]
"""
import argparse, glob, json, os, shutil, subprocess, sys, tempfile, time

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

# Taken from a real window (see desktop_pictures), not from a headless scenario.
DESKTOP = ["desktop_window", "desktop_fps", "desktop_fullscreen", "desktop_screenshot", "desktop_focus", "desktop_back"]

# A sheet's tiles, when not 640x360.
TILE = {"desktop": "800x450"}
# Captions over a sheet's tiles.
CAPTIONS = {"desktop_window": "In a window (1280x720 on a 1440x810 desktop)", "desktop_fps": "F9: frame-rate counter",
            "desktop_fullscreen": "F11: full screen", "desktop_screenshot": "F12: screenshot, its toast names the file",
            "desktop_focus": "Another window takes the focus: the match stops at once",
            "desktop_back": "Back to the game, F11: in a window, the pause window waits"}

# Pictures shown side by side in one file: (file, [pictures], tile width).
SHEETS = [
    ("desktop", DESKTOP, 2),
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


def free_display():
    for n in range(140, 200):
        if not os.path.exists("/tmp/.X%d-lock" % n) and not os.path.exists("/tmp/.X11-unix/X%d" % n):
            return n
    raise RuntimeError("no free X display number")


def desktop_pictures(binary, tmp):
    """The window keys in a real window: a 1440x810 Xvfb screen, so that the 1280x720 window and
    full screen differ. A window manager is needed for full screen as on any desktop (without one
    the X window keeps its size). Returns {name: png}; empty (with a message) when a tool is missing."""
    missing = [t for t in ("Xvfb", "openbox", "xdotool", "xwd") if not shutil.which(t)]
    if missing:
        print("desktop: needs %s" % ", ".join(missing), file=sys.stderr)
        return {}
    n = free_display()
    display = ":%d" % n
    xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1440x810x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    made, game, wm = {}, None, None
    try:
        for _ in range(100):
            if os.path.exists("/tmp/.X11-unix/X%d" % n):
                break
            time.sleep(0.05)
        env = dict(os.environ, DISPLAY=display, KORVALIN_NO_DIALOGS="1")
        wm = subprocess.Popen(["openbox"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(1)
        data = os.path.join(tmp, "desktop-data")
        os.makedirs(data, exist_ok=True)
        game = subprocess.Popen([os.path.abspath(binary), "--store", os.path.join(data, "store.db"), "--windowed",
                                 "--window", "1280x720", "--demo"], env=env, cwd=tmp,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

        def key(name, settle):
            # The window has the pointer over it, so that it has the keyboard without a window manager.
            subprocess.run(["xdotool", "mousemove", "720", "405", "key", name], env=env, check=True)
            time.sleep(settle)

        def shot(name):
            png = os.path.join(tmp, name + ".png")
            xwd = subprocess.run(["xwd", "-root", "-silent"], env=env, capture_output=True, check=True)
            subprocess.run(["convert", "xwd:-", png], input=xwd.stdout, check=True)
            made[name] = png

        time.sleep(6)  # the demo's launch; the tops meet
        shot("desktop_window")
        key("F9", 1.5)
        shot("desktop_fps")
        key("F11", 2.0)
        shot("desktop_fullscreen")
        key("F12", 0.6)
        shot("desktop_screenshot")
        # Another program takes the keyboard: the match pauses behind it.
        other = subprocess.Popen(["xmessage", "-center", "Another program's window"], env=env,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(1.0)
        subprocess.run(["xdotool", "search", "--sync", "--name", "xmessage", "windowactivate", "--sync"], env=env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=10)
        time.sleep(1.5)
        shot("desktop_focus")
        other.terminate()
        other.wait(10)
        time.sleep(0.5)
        key("F11", 2.0)
        shot("desktop_back")
        if not glob.glob(os.path.join(data, "screenshots", "*.png")):
            print("desktop: F12 wrote no file", file=sys.stderr)
            made.pop("desktop_screenshot")
        if game.poll() is not None:
            print("desktop: the game ended early (%d)" % game.returncode, file=sys.stderr)
            made.clear()
    finally:
        for p in (game, wm):
            if p and p.poll() is None:
                p.terminate()
                p.wait(10)
        xvfb.terminate()
        xvfb.wait(10)
    return made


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
    if "desktop" in wanted or any(n in wanted for n in DESKTOP) or not args.names:
        made.update(desktop_pictures(args.binary, tmp))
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
            size = TILE.get(sheet, "640x360")
            tiles = []
            for m in members[i:i + across]:
                if m in CAPTIONS:  # resized, with its caption in a band above
                    tile = os.path.join(tmp, m + "-captioned.png")
                    subprocess.run(["convert", made[m], "-resize", size, "-background", "#1b1d26", "-fill", "#f4e7b0",
                                    "-font", "DejaVu-Sans-Bold", "-pointsize", "20", "-gravity", "North",
                                    "-splice", "0x32", "-annotate", "+0+5", CAPTIONS[m], tile], check=True)
                    tiles.append(tile)
                else:
                    tiles += [made[m], "-resize", size]
            subprocess.run(["convert"] + tiles + ["+append", row], check=True)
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
