# Merovin: `make run` builds and starts the program beside a local test server;
# `make test` runs every suite. Both install what they need first (as root).
SHELL := /bin/bash
SERVER_PORT ?= 8765
SERVER_URL ?= http://127.0.0.1:$(SERVER_PORT)
SUITES := test-shell test-web test-e2e test-gui test-windows
# Runs a suite that must leave nothing running (the other runners see to it themselves).
GUARDED := python3 tools/suite-guard.py

.PHONY: setup build run test $(SUITES) bench fuzz

setup:
	@bash tools/setup.sh

build: setup
	@cmake --preset default -DMEROVIN_SERVER_URL=$(SERVER_URL) >/dev/null
	@cmake --build --preset default

run: build
	@SERVER_PORT=$(SERVER_PORT) bash tools/run.sh

# Every suite runs even when an earlier one fails; the last lines say how long
# each took and sum them up.
test: setup
	@failed=0; passed=0; times=""; \
	for suite in $(SUITES); do \
	  start=$$(date +%s); \
	  if $(MAKE) --no-print-directory $$suite; then passed=$$((passed+1)); \
	  else failed=$$((failed+1)); echo "*** $$suite failed"; fi; \
	  times="$$times $$suite $$(( $$(date +%s) - start ))s"; \
	done; \
	echo "times:$$times"; \
	echo "suites: $$passed passed, $$failed failed"; \
	[ $$failed -eq 0 ]

# Each case is a process of its own, most of it start-up: one per core.
CTEST := ctest -j$(shell nproc)
test-shell: build
	@$(GUARDED) $(CTEST) --preset default
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan
	@$(GUARDED) $(CTEST) --preset asan
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz
	@$(GUARDED) $(CTEST) --preset fuzz

test-web: setup
	@npx tsc --noEmit -p tsconfig.json
	@npx tsc -p framework
	@$(GUARDED) npx vitest run
	@$(GUARDED) npm run --silent test:server

test-e2e: setup
	@bash e2e/run.sh

# Then again with the program and driver under ASan and UBSan. The cases that
# start without an XEmbed tray (the indicator fallback) stay out of that run:
# libayatana-appindicator crashes inside itself there under the sanitizers'
# allocator, with or without a session bus; the plain run keeps them.
GUI_NO_TRAY_CASES := test_without_xembed_tray_falls_back_to_indicator \
  test_tray_that_starts_after_the_program_takes_the_icon \
  test_without_any_tray_the_window_is_minimised_instead_of_hidden
test-gui: build
	@bash tests/gui/run.sh
	@cmake --preset asan-gui -DMEROVIN_SERVER_URL=$(SERVER_URL) >/dev/null
	@cmake --build --preset asan-gui
	@GUI_BUILD=build/asan-gui GUI_SKIP="$(GUI_NO_TRAY_CASES)" ASAN_OPTIONS=detect_leaks=0 \
	  UBSAN_OPTIONS=print_stacktrace=1 bash tests/gui/run.sh

test-windows: setup
	@bash tools/windows/test.sh

bench: build
	@bash tools/bench.sh

# libFuzzer targets, each run for a bounded time (FUZZ_SECONDS, FUZZ_RUNS).
fuzz: setup
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz
	@bash tools/fuzz.sh
