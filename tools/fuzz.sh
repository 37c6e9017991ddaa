#!/usr/bin/env bash
# tools/fuzz.sh [--build-only | --ci] [SECONDS] [TARGET...]
#
# Builds the fuzz targets of tests/fuzz with clang, libFuzzer, AddressSanitizer
# and UndefinedBehaviorSanitizer in a build folder of their own, then runs every
# target (or the ones named) side by side for SECONDS each (default 180), each
# from its seed corpus tests/fuzz/corpus/<target>/. A crash, leak or time-out
# is kept as a file in tests/fuzz/crashes/<target>/, which the test command
# replays from then on. Prints each target's number of runs; exits 1 when any
# target found something.
#
# --ci: the short run of the test command: findings and new inputs go under
# TESS_FUZZ_OUT (default the build folder), never into the source tree. It is
# repeatable: a fixed seed and at most TESS_FUZZ_CI_RUNS inputs (default 20000)
# per target, so a run that passed once passes again on the same tree (a slower
# machine stops at SECONDS, earlier in the same sequence of inputs).
# --build-only: builds the targets and stops (the ordinary build calls it, so
# that the test command finds them built); a failed build is reported, not fatal.
#
# TESS_FUZZ_BUILD: the clang build folder (default build-fuzz in the repository).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"

ci=0
buildOnly=0
if [[ "${1:-}" == "--ci" ]]; then
  ci=1
  shift
elif [[ "${1:-}" == "--build-only" ]]; then
  buildOnly=1
  shift
fi
seconds=180
if [[ "${1:-}" =~ ^[0-9]+$ ]]; then
  seconds="$1"
  shift
fi
build="${TESS_FUZZ_BUILD:-$here/build-fuzz}"
repeatable=()
if [[ $ci -eq 1 ]]; then repeatable=(-seed=1 -runs="${TESS_FUZZ_CI_RUNS:-20000}"); fi
out="${TESS_FUZZ_OUT:-$build/findings}"

fail() {
  if [[ $buildOnly -eq 1 ]]; then
    echo "fuzz.sh: the fuzz targets were not built; the test command's short fuzzing run will fail" >&2
    exit 0
  fi
  exit 2
}

if ! command -v clang++ >/dev/null; then
  echo "fuzz.sh: clang++ is not installed (tools/install-deps.sh installs it)" >&2
  fail
fi

jobs="${TESS_FUZZ_JOBS:-6}"
mkdir -p "$build"
if [[ ! -f "$build/CMakeCache.txt" ]]; then
  CC=clang CXX=clang++ cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESS_FUZZ=ON \
    -DTESS_BENCH=OFF >"$build/configure.log" 2>&1 || { cat "$build/configure.log" >&2; rm -f "$build/CMakeCache.txt"; fail; }
fi
if ! cmake --build "$build" -j "$jobs" --target tess_fuzzers >"$build/build.log" 2>&1; then
  grep -E -m 40 'error|Error' "$build/build.log" >&2 || tail -n 40 "$build/build.log" >&2
  fail
fi
[[ $buildOnly -eq 1 ]] && exit 0

targets=("$@")
if [[ ${#targets[@]} -eq 0 ]]; then
  for dir in "$here"/tests/fuzz/corpus/*/; do targets+=("$(basename "$dir")"); done
fi

export ASAN_OPTIONS="detect_leaks=1:detect_odr_violation=0:abort_on_error=0:intercept_tls_get_addr=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$here/tests/lsan.supp:print_suppressions=0"
export SDL_AUDIODRIVER=dummy EGL_PLATFORM=surfaceless LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe
export QT_QPA_PLATFORM=offscreen

mkdir -p "$out"
pids=()
for t in "${targets[@]}"; do
  program="$build/tests/fuzz/fuzz-$t"
  if [[ ! -x "$program" ]]; then
    echo "fuzz.sh: no fuzz target $t" >&2
    exit 2
  fi
  if [[ $ci -eq 1 ]]; then
    crashes="$out/crashes/$t"
  else
    crashes="$here/tests/fuzz/crashes/$t"
  fi
  # The short run starts from the seeds alone every time.
  if [[ $ci -eq 1 ]]; then rm -rf "$out/corpus/$t"; fi
  mkdir -p "$crashes" "$out/corpus/$t"
  # New inputs go to the first corpus folder, outside the source tree; the
  # seeds are read only.
  (
    cd "$out/corpus/$t"
    exec "$program" "${repeatable[@]}" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -max_len=65536 \
      -print_final_stats=1 -artifact_prefix="$crashes/" "$out/corpus/$t" "$here/tests/fuzz/corpus/$t" \
      >"$out/$t.log" 2>&1
  ) &
  pids+=($!)
done

status=0
for i in "${!targets[@]}"; do
  t="${targets[$i]}"
  if wait "${pids[$i]}"; then result=ok; else result=FOUND; status=1; fi
  runs="$(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$out/$t.log" | grep -o '[0-9]*$' || true)"
  printf '%-16s %-6s %12s runs\n' "$t" "$result" "${runs:-?}"
  if [[ "$result" == FOUND ]]; then
    grep -m1 -E 'ERROR|SUMMARY|runtime error|Test unit written' "$out/$t.log" >&2 || true
    echo "  log: $out/$t.log" >&2
  fi
done
exit $status
