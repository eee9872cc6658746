#!/usr/bin/env bash
# Builds the fuzz targets of fuzz/ as libFuzzer binaries (clang, AddressSanitizer and
# UndefinedBehaviorSanitizer) in their own build directory and fuzzes each for a while.
#
#   tools/fuzz.sh [SECONDS-PER-TARGET [TARGET...]]    (default: 60 s each, every target)
#   tools/fuzz.sh 20                                   the brief run CI makes
#   tools/fuzz.sh 600 actionfile language              a longer run of two targets
#
# The committed seeds in fuzz/corpus/<name>/ are read, never written; what the fuzzer finds goes to
# $VANTORIK_FUZZ_BUILD_DIR/corpus/<name>/ (kept between runs) and crashing inputs to
# $VANTORIK_FUZZ_BUILD_DIR/artifacts/<name>/. Ends with a table of executions per target; the exit
# status is not zero when a target found a crash or a failed property.
set -euo pipefail
VANTORIK_ROOT=$(cd "$(dirname "$0")/.." && pwd)
cd "$VANTORIK_ROOT"
source tools/deps.sh
vantorik_install_deps

seconds=${1:-60}
shift || true
dir=${VANTORIK_FUZZ_BUILD_DIR:-$VANTORIK_ROOT/build-fuzz}
# Inputs far beyond the real ones only slow the search; the large known cases are in the corpus,
# which the normal build replays whole.
max_len=${VANTORIK_FUZZ_MAX_LEN:-16384}

names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for f in fuzz/fuzz_*.cpp; do
    n=$(basename "$f" .cpp)
    names+=("${n#fuzz_}")
  done
fi
targets=()
for n in "${names[@]}"; do targets+=("fuzz_$n"); done

sanitizers="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$VANTORIK_ROOT}
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
cmake -S "$VANTORIK_ROOT" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DVANTORIK_FUZZ=ON \
  -DCMAKE_CXX_FLAGS="$sanitizers" >/dev/null
cmake --build "$dir" --parallel "$(nproc)" --target "${targets[@]}"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
summary=()
failed=0
for n in "${names[@]}"; do
  mkdir -p "$dir/corpus/$n" "$dir/artifacts/$n" "$dir/logs"
  log="$dir/logs/$n.log"
  echo "== fuzz_$n: $seconds s"
  status=0
  "$dir/fuzz/fuzz_$n" -max_total_time="$seconds" -max_len="$max_len" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$dir/artifacts/$n/" \
    "$dir/corpus/$n" "fuzz/corpus/$n" >"$log" 2>&1 || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  if [ "$status" -ne 0 ]; then
    failed=1
    tail -n 40 "$log"
    summary+=("$(printf '%-12s %12s  FAILED (exit %s), see %s and %s' "$n" "${runs:-?}" "$status" "$log" "$dir/artifacts/$n/")")
  else
    summary+=("$(printf '%-12s %12s  ok' "$n" "$runs")")
  fi
done
echo
printf '%-12s %12s  (%s s each, ASan+UBSan)\n' target executions "$seconds"
printf '%s\n' "${summary[@]}"
exit $failed
