#!/usr/bin/env bash
# Installs what is missing, builds the game and its tests (a release build and
# an AddressSanitizer/UBSan build, warnings as errors) and runs every test
# under a private Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
jobs=$(nproc)

run_tests() {
  local preset=$1
  cmake --preset "$preset" -DKESTROVA_WERROR=ON >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs" --timeout 300
}

# The tests open real windows: give them their own X server (always on CI,
# elsewhere when no display is usable).
if [ "${1:-}" != "--inside-xvfb" ]; then
  if [ "${CI:-}" = "true" ] || ! xdpyinfo >/dev/null 2>&1; then
    exec xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" bash "$0" --inside-xvfb
  fi
fi

export SDL_VIDEODRIVER=x11
# Mesa and the X libraries keep allocations alive until exit by design.
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

# A bounded libFuzzer run of each content reader, seeded from the shipped
# files. A crash fails the run with libFuzzer's whole report; the input that
# caused it stays in build/fuzz/crashes/.
run_fuzz() {
  cmake --preset fuzz -DKESTROVA_WERROR=ON >/dev/null
  cmake --build --preset fuzz -j "$jobs" --target fuzz_targets
  local work crashes=build/fuzz/crashes
  work=$(mktemp -d)
  mkdir -p "$crashes"
  mkdir -p "$work/level" "$work/loadout" "$work/mission"
  cp assets/LevelXML.xml assets/CollectionMissionLayout.xml "$work/level/"
  cp assets/LoadOuts/*.xml "$work/loadout/"
  cp tests/readers/fixtures/Missions/*.xml "$work/mission/"
  if compgen -G "assets/Missions/*.xml" >/dev/null; then cp assets/Missions/*.xml "$work/mission/"; fi
  for target in level loadout mission; do
    local log="$work/$target.log"
    if ! build/fuzz/tests/fuzz/fuzz_$target -max_total_time="${FUZZ_SECONDS:-5}" -timeout=10 -print_final_stats=1 \
        -artifact_prefix="$crashes/$target-" "$work/$target" >"$log" 2>&1; then
      cat "$log"
      echo "fuzz_$target failed; the input is in $crashes/"
      rm -rf "$work"
      return 1
    fi
    echo "fuzz_$target: $(grep -E '^Done' "$log")"
    grep -E '^stat::' "$log"
  done
  rm -rf "$work"
}

# The folders include only what the layering allows, before anything is built.
bash scripts/check-includes.sh
run_tests release
run_fuzz
run_tests asan  # last, so the run ends on the test summary
