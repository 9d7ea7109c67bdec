# Lumbo: the two commands a newcomer needs are `make run` and `make test`.
BUILD_DIR ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
EXAMPLE ?= 0
# WERROR=ON makes every warning an error (CI builds that way).
WERROR ?= OFF

.PHONY: all deps configure build run run-cli test test-asan test-tsan wheel bench bench-python bench-huge bench-posterior evidence posterior-evidence fuzz clean

all: build

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUMBO_WERROR=$(WERROR) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

# Starts the desktop program; with no display, aligns an example set
# (EXAMPLE=0, 1 or 2) in the windows under a virtual display and writes the
# result and screenshots, printing where they are.
run: build
	@bash scripts/run-desktop.sh $(BUILD_DIR) $(EXAMPLE)

# Aligns every sub-model of an example set with the command-line program.
run-cli: build
	@bash scripts/run-example.sh $(BUILD_DIR) $(EXAMPLE)

test: build
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

# Every test (engine, command line, windows) under AddressSanitizer and
# UndefinedBehaviorSanitizer (the preset "asan", in build-asan): the
# multi-threaded stages write into large shared blocks, where an off-by-one
# would not show otherwise.
test-asan: deps
	@cmake --preset asan -DLUMBO_WERROR=$(WERROR) >/dev/null
	@cmake --build --preset asan -j $(JOBS)
	@ctest --preset asan -j $(JOBS)

# The tests of the multi-threaded parts (the posterior, the leave-one-out
# check, the sweep, the window's run controller) under ThreadSanitizer (the
# preset "tsan", in build-tsan), building those tests and what they need
# only.
test-tsan: deps
	@cmake --preset tsan -DLUMBO_WERROR=$(WERROR) >/dev/null
	@cmake --build --preset tsan -j $(JOBS)
	@ctest --preset tsan -j $(JOBS)

bench: build
	@$(BUILD_DIR)/bin/lumbo_bench

# The Python module against lumbo-cli on Ex0, lumbo.batch's speed-up on 1
# and 2 Dask workers (50 records x the default sweep: a few minutes), and
# what the result layers (to_xarray, at, ...) cost.
bench-python: build
	@PYTHONPATH=$(BUILD_DIR)/python /usr/bin/python3 bench/python/module_overhead.py --cli $(BUILD_DIR)/bin/lumbo-cli
	@PYTHONPATH=$(BUILD_DIR)/python /usr/bin/python3 bench/python/module_overhead.py --cli $(BUILD_DIR)/bin/lumbo-cli --command posterior --runs 5
	@PYTHONPATH=$(BUILD_DIR)/python /usr/bin/python3 bench/python/batch_speedup.py
	@PYTHONPATH=$(BUILD_DIR)/python /usr/bin/python3 bench/python/result_layers.py

# A wheel of the Python package in dist/, built offline by pip through this
# project's CMake for /usr/bin/python3 (reusing the build folder's engine).
wheel: build
	@LUMBO_CMAKE_BUILD_DIR=$(abspath $(BUILD_DIR)) /usr/bin/python3 -m pip wheel -q --no-deps --no-index \
		--no-build-isolation -w dist .
	@ls dist/lumbo-*.whl

# The default settings sweep on DSDP 607 and ODP 926 against their published
# ages (about two minutes on 2 cores), then how well each run warning tells
# bad alignments from good ones there and on synthetic cores.
evidence: build
	@$(BUILD_DIR)/bin/lumbo_sweep_evidence
	@$(BUILD_DIR)/bin/lumbo_warning_evidence

# The age posterior's median and intervals on DSDP 607, ODP 926 and
# synthetic cores against their known ages, beside linear ages, the default
# best path and the sweep's recommendation (a few minutes on 2 cores).
posterior-evidence: build
	@$(BUILD_DIR)/bin/lumbo_posterior_evidence

# The posterior's time and memory beside the exact runs of the same models
# (whole lumbo-cli processes; about two minutes).
bench-posterior: build
	@bash bench/posterior-run.sh $(BUILD_DIR)

# A 20,001 x 400,002 sub-model with the matrices kept lean, from the command
# line and through the desktop windows (several minutes; not part of bench).
bench-huge: build
	@bash bench/huge-run.sh $(BUILD_DIR)

# The libFuzzer harnesses of fuzz/ (clang 14, AddressSanitizer and UBSan),
# each run FUZZ_SECONDS from its seed corpus.
FUZZ_SECONDS ?= 600
fuzz:
	@bash scripts/install-deps.sh fuzz
	@cmake --preset fuzz -DLUMBO_WERROR=$(WERROR) >/dev/null
	@cmake --build --preset fuzz -j $(JOBS)
	@bash scripts/run-fuzz.sh build-fuzz $(FUZZ_SECONDS)

clean:
	@rm -rf $(BUILD_DIR) build-asan build-fuzz
