#!/usr/bin/env bash
# Plays a 120 s match in every stadium with the real binary, headless, no input, and prints for
# each the game seconds played per wall second, the CPU seconds and the peak resident memory of
# the whole process (start-up included). Usage: bench/headless_stadiums.sh [BINARY] [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${1:-build/korvalin}
secs=${2:-120}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
printf '%-16s %10s %8s %8s %10s\n' stadium "x real" "wall s" "cpu s" "peak MiB"
for s in arena1 arena2 arena3 arena4 arena5 "sea stadium" arena7 arena8 ArcadeCircle1; do
  printf '{"scene": "%s", "seed": 1, "steps": [{"wait": %s}]}\n' "$s" "$secs" >"$tmp/s.json"
  /usr/bin/time -f '%e %U %S %M' -o "$tmp/t" \
    "$bin" --headless --scenario "$tmp/s.json" --report "$tmp/r.json" >/dev/null 2>"$tmp/err" ||
    { echo "$s: run failed"; cat "$tmp/err"; exit 1; }
  read -r wall user sys kib <"$tmp/t"
  awk -v s="$s" -v g="$secs" -v w="$wall" -v u="$user" -v y="$sys" -v k="$kib" 'BEGIN {
    if (w < 0.01) w = 0.01
    printf "%-16s %10.0f %8.2f %8.2f %10.1f\n", s, g / w, w, u + y, k / 1024 }'
done
