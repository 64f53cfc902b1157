#!/usr/bin/env bash
# Start-up of the real binary, whole process: a headless scenario that plays 0.1 s of arena1
# (wall, CPU, peak resident memory), and, where xvfb-run is installed, a window's start to its
# first frame (the game logs the milliseconds and the resident memory then; the whole process,
# closed after that frame, is timed as well). Each figure is the median of RUNS runs after a
# warm-up run that fills the cache folder. Usage: bench/startup.sh [BINARY] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
bin=$(realpath "${1:-build/korvalin}")
runs=${2:-7}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

printf '{"scene": "arena1", "seed": 1, "steps": [{"wait": 0.1}]}\n' >"$tmp/s.json"
for i in $(seq 0 "$runs"); do
  /usr/bin/time -f '%e %U %S %M' -o "$tmp/t" "$bin" --headless --scenario "$tmp/s.json" --report "$tmp/r.json" \
    >/dev/null 2>"$tmp/err" || { echo "headless run failed"; cat "$tmp/err"; exit 1; }
  [ "$i" -gt 0 ] && cat "$tmp/t" >>"$tmp/headless"
done
printf '%-34s %8s %8s %10s\n' "" "wall s" "cpu s" "peak MiB"
printf '%-34s %8.3f %8.3f %10.1f\n' "headless, 0.1 s of arena1" \
  "$(awk '{print $1}' "$tmp/headless" | median)" "$(awk '{print $2 + $3}' "$tmp/headless" | median)" \
  "$(awk '{print $4 / 1024}' "$tmp/headless" | median)"

command -v xvfb-run >/dev/null || { echo "no xvfb-run: the window start is not measured"; exit 0; }
export KORVALIN_NO_DIALOGS=1
for i in $(seq 0 "$runs"); do
  rm -f "$tmp"/w.db*
  xvfb-run -a -s "-screen 0 1280x720x24" /usr/bin/time -f '%e %U %S %M' -o "$tmp/t" \
    "$bin" --store "$tmp/w.db" --frames 1 >/dev/null 2>"$tmp/err" || { echo "window run failed"; cat "$tmp/err"; exit 1; }
  [ "$i" -gt 0 ] || continue
  cat "$tmp/t" >>"$tmp/window"
  sed -n 's/.*first frame shown \([0-9]*\) ms after the start, \([0-9-]*\) MiB resident.*/\1 \2/p' "$tmp/err" >>"$tmp/first"
done
printf '%-34s %8.3f %8.3f %10.1f\n' "window (Xvfb), closed after frame 1" \
  "$(awk '{print $1}' "$tmp/window" | median)" "$(awk '{print $2 + $3}' "$tmp/window" | median)" \
  "$(awk '{print $4 / 1024}' "$tmp/window" | median)"
if [ -s "$tmp/first" ]; then
  printf '%-34s %8.3f %8s %10.1f\n' "window: first frame shown" "$(awk '{print $1 / 1000}' "$tmp/first" | median)" "" \
    "$(awk '{print $2}' "$tmp/first" | median)"
else
  echo "window: this binary does not log its first frame"
fi
