#!/usr/bin/env bash
# The window tests and the seeded exploration of the program under AddressSanitizer and
# UndefinedBehaviorSanitizer, in a build folder of their own that builds only their program
# (part of "make test"). Any sanitizer report ends the test program and fails the run.
#
# Usage: scripts/sanitizers.sh [BUILD_DIR]            (default build-asan)
#        scripts/sanitizers.sh [BUILD_DIR] --longo    long exploration only ("make fuzz"):
#            EXPLORAR_EVENTOS events (default 20000) for EXPLORAR_RODADAS seeds (default 5)
#            from EXPLORAR_SEMENTE (default: the clock)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${1:-build-asan}
MODE=${2:-}
JOBS=${JOBS:-$(nproc)}

cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSIGAP_SANITIZE=ON \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" >/dev/null
cmake --build "$BUILD_DIR" -j "$JOBS" --target sigap_clicks_tests

# Leaks are not judged: the toolkit and the database client keep memory until the process ends.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1:halt_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export QT_QPA_PLATFORM=offscreen

if [ "$MODE" = "--longo" ]; then
  export SIGAP_EXPLORAR_EVENTOS=${EXPLORAR_EVENTOS:-20000}
  export SIGAP_EXPLORAR_RODADAS=${EXPLORAR_RODADAS:-5}
  export SIGAP_EXPLORAR_SEMENTE=${EXPLORAR_SEMENTE:-$(date +%s)}
  echo "Exploração longa: $SIGAP_EXPLORAR_RODADAS sementes a partir de $SIGAP_EXPLORAR_SEMENTE," \
       "$SIGAP_EXPLORAR_EVENTOS eventos cada"
  exec "$BUILD_DIR/bin/sigap_clicks_tests" --gtest_filter='Exploracao.*'
fi

echo "Janelas e exploração com AddressSanitizer e UndefinedBehaviorSanitizer"
# Chosen by name: an empty selection is an error, never a silent success.
cd "$BUILD_DIR" && ctest -R '^(Exploracao\.|Janelas/)' --no-tests=error -j "$JOBS" --output-on-failure --timeout 1200
