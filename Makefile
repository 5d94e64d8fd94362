# sigap-ro: build, run and test on a Debian 12 machine.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
# ON makes every compiler warning an error; "make test" (and so CI) turns it on.
WERROR ?=

.PHONY: all deps configure build run test bench fuzz package clean

all: build

deps:
	@bash scripts/install-deps.sh

# The generator is chosen only for a new build folder: CMake refuses another one later.
configure: deps
	@cmake -S . -B $(BUILD_DIR) $(if $(wildcard $(BUILD_DIR)/CMakeCache.txt),,-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo) \
	  $(if $(WERROR),-DSIGAP_WERROR=$(WERROR))

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@bash scripts/run-demo.sh $(BUILD_DIR)

test: WERROR = ON
test: build
	@cd $(BUILD_DIR) && ctest -L 'core|ui' -j $(JOBS) --output-on-failure --timeout 600
	@bash tests/server/run.sh $(BUILD_DIR)
	@echo "Benchmark harness (smoke run, timings not judged)"
	@bash bench/run.sh $(BUILD_DIR) --smoke >/dev/null

bench: build
	@bash bench/run.sh $(BUILD_DIR)

# libFuzzer targets with the sanitizers, FUZZ_SECONDS (default 60) per target; not part of test.
fuzz:
	@bash scripts/fuzz.sh build-fuzz

package: build
	@cd $(BUILD_DIR) && cpack -G DEB

clean:
	rm -rf $(BUILD_DIR)
