#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz/ and runs each for SECONDS (default 60)
# on a copy of its seed corpus, so that what the fuzzer finds new stays out of the tree.
#   tools/fuzz.sh [SECONDS] [TARGET...]     targets: json scenario store ads web
# JOBS (default 6) sets the build's parallel jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"; shift || true
targets=("$@"); [ ${#targets[@]} -eq 0 ] && targets=(json scenario store ads web)
command -v clang++ >/dev/null || { echo "tools/fuzz.sh needs clang (apt-get install clang libclang-rt-dev)"; exit 1; }
launcher=(); command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DKORVALIN_FUZZ=ON "${launcher[@]}" >/dev/null
cmake --build build-fuzz --parallel "${JOBS:-6}" --target $(printf 'fuzz_%s ' "${targets[@]}")
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
found=0
# The store target writes a file for every input: in memory, not on the disk, when possible.
scratch="${TMPDIR:-/tmp}"; [ -d /dev/shm ] && [ -w /dev/shm ] && scratch=/dev/shm
for t in "${targets[@]}"; do
  mkdir -p "$work/$t"
  cp -r "fuzz/corpus/$t/." "$work/$t/"
  echo "== fuzz_$t for ${seconds}s"
  rc=0
  TMPDIR="$scratch" ASAN_OPTIONS=detect_leaks=1 build-fuzz/fuzz/fuzz_$t -max_total_time="$seconds" -max_len=65536 -timeout=10 -print_final_stats=1 \
    -artifact_prefix="build-fuzz/crash-$t-" "$work/$t" >"$work/$t.log" 2>&1 || rc=$?
  grep -E "ERROR|SUMMARY|Test unit written" "$work/$t.log" || true
  runs="$(grep -oE "^stat::number_of_executed_units: [0-9]+" "$work/$t.log" | grep -oE "[0-9]+$" || echo "?")"
  if [ "$rc" -eq 0 ]; then
    echo "fuzz_$t: $runs runs, no finding"
  else
    echo "fuzz_$t: a finding (exit status $rc), the input is in build-fuzz/crash-$t-*"
    found=1
  fi
done
exit "$found"
