#!/usr/bin/env bash
# "make fuzz": builds the libFuzzer targets of tests/fuzz with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer in a build folder of their own, and runs each target for a bounded
# time on the corpus kept in tests/fuzz/corpus/<target> (read only: what the fuzzer finds new
# goes to BUILD_DIR/fuzz/<target>/new). A crash or a sanitizer report stops the script with the
# failing input saved in BUILD_DIR/fuzz/<target>/crashes/.
#
# Usage: scripts/fuzz.sh [BUILD_DIR]          (default build-fuzz)
#   FUZZ_SECONDS=N    seconds per target (default 60)
#   FUZZ_TARGETS="a b" only these targets (valuehelpers zeltini datapacket elf)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${1:-build-fuzz}
SECONDS_PER_TARGET=${FUZZ_SECONDS:-60}
TARGETS=${FUZZ_TARGETS:-"valuehelpers zeltini datapacket elf"}

# The program's own packages, and the compiler and libFuzzer's runtime (only for fuzzing,
# so that the ordinary build and "make test" do not need them).
bash scripts/install-deps.sh clang libclang-rt-14-dev

cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DSIGAP_FUZZ=ON -DBUILD_TESTING=OFF >/dev/null
targets=()
for t in $TARGETS; do targets+=("fuzz_$t"); done
cmake --build "$BUILD_DIR" -j "$(nproc)" --target "${targets[@]}"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
for t in $TARGETS; do
  work="$BUILD_DIR/fuzz/$t"
  mkdir -p "$work/new" "$work/crashes"
  echo "== fuzz_$t: ${SECONDS_PER_TARGET} s"
  "$BUILD_DIR/bin/fuzz_$t" -max_total_time="$SECONDS_PER_TARGET" -max_len=65536 -timeout=10 \
    -artifact_prefix="$work/crashes/" -print_final_stats=1 "$work/new" "tests/fuzz/corpus/$t" \
    2>"$work/log.txt" || { tail -n 60 "$work/log.txt" >&2; echo "fuzz_$t: falha; entrada em $work/crashes/" >&2; exit 1; }
  grep -E "^stat::(number_of_executed_units|new_units_added)" "$work/log.txt" || true
done
echo "Nenhuma falha encontrada."
