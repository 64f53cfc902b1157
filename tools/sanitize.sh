#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer into build-asan/ and runs
# the whole test suite there. Any sanitizer report fails the test that made it.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/bootstrap.sh
korvalin_install_missing
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
cmake --preset sanitize "${launcher[@]}" >/dev/null
cmake --build build-asan --parallel "$(nproc)"
export LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cd build-asan
# Tests that open a window or a GL context run without the leak check: the GL driver is unloaded
# before the check runs, and what it keeps can then not even be named. Everything else is checked.
window='SdlInput|Shaders|WindowFixture|Screenshot|Window|Picture|Gamepad'
ASAN_OPTIONS="detect_leaks=1:abort_on_error=1" ctest --output-on-failure --parallel "$(nproc)" -E "$window" "$@"
ASAN_OPTIONS="detect_leaks=0:abort_on_error=1" ctest --output-on-failure --parallel "$(nproc)" -R "$window" "$@"
