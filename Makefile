# Skypop: build, play, test. Every target installs what a fresh Debian machine lacks first.

# Debian packages the build, the tests and the desktop window need.
DEPS_PACKAGES := cmake ninja-build g++ pkg-config libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev \
	libpng-dev fonts-dejavu-core libsqlite3-dev nlohmann-json3-dev libcli11-dev libgtest-dev \
	libgmock-dev libbenchmark-dev libfmt-dev libfast-float-dev xvfb xauth imagemagick clang-format

# The browser build: Debian's emscripten (no ports: they need a download), fonttools to cut
# DejaVu Sans down to WOFF2, node to run its icon maker; its tests drive Debian's Chromium
# (playwright-core from npm), Firefox ESR (puppeteer-core) and WebKitGTK's WebDriver with its
# MiniBrowser (selenium-webdriver), the last two in an Xvfb of their own.
# npm comes with some builds of node; Debian ships it on its own.
WEB_PACKAGES := emscripten fonttools python3-brotli nodejs imagemagick fonts-dejavu-core \
	$(if $(shell command -v npm),,npm)
# Mesa draws WebGL in software under Xvfb (a recommendation of WebKitGTK, not a dependency).
WEB_TEST_PACKAGES := chromium firefox-esr webkit2gtk-driver libgl1-mesa-dri xvfb xauth
WEB_DIR := build/web
WEB_PORT ?= 8000
# The npm packages of the browser tests and benchmark (playwright-core, puppeteer-core,
# selenium-webdriver), pinned by its lock.
WEB_NODE := tests/web
WEB_NODE_PACKAGES := playwright-core puppeteer-core selenium-webdriver

# The fuzz target is built with Debian's clang and its libFuzzer runtime.
FUZZ_PACKAGES := clang libclang-rt-dev
# How long `make fuzz` runs the fuzzer; its finds go to build/fuzz/corpus.
FUZZ_SECONDS ?= 60

JOBS ?= $(shell nproc 2>/dev/null || echo 2)
RELEASE_DIR := build/release

# Sanitizer reports stop the run at the first fault, with a stack trace.
ASAN_OPTIONS ?= detect_leaks=1:abort_on_error=1
UBSAN_OPTIONS ?= print_stacktrace=1:halt_on_error=1
export ASAN_OPTIONS UBSAN_OPTIONS

# Sources to format.
FORMAT_DIRS := $(wildcard src tests bench)
FORMAT_FILES = $(if $(FORMAT_DIRS),$(shell find $(FORMAT_DIRS) -type f \
	\( -name '*.cpp' -o -name '*.hpp' \) | LC_ALL=C sort))
BENCH_NAMES = $(basename $(notdir $(wildcard bench/*_bench.cpp)))

.PHONY: all deps fuzz-deps web-deps web-test-deps configure build play web serve-web test \
	web-test sanitize-test tsan-test fuzz bench bench-web bench-peers golden format format-check \
	clean

all: build

# Installs, with apt-get, whichever of the packages given is missing.
define install-missing
	@missing=""; \
	for pkg in $(1); do \
		status=$$(dpkg-query -W -f='$${Status}' "$$pkg" 2>/dev/null || true); \
		[ "$$status" = "install ok installed" ] || missing="$$missing $$pkg"; \
	done; \
	if [ -n "$$missing" ]; then \
		sudo=""; [ "$$(id -u)" -eq 0 ] || sudo=sudo; \
		echo "Installing missing packages:$$missing"; \
		$$sudo apt-get update && \
		$$sudo env DEBIAN_FRONTEND=noninteractive \
			apt-get install -y --no-install-recommends $$missing; \
	fi
endef

deps:
	$(call install-missing,$(DEPS_PACKAGES))

fuzz-deps: deps
	$(call install-missing,$(FUZZ_PACKAGES))

web-deps:
	$(call install-missing,$(WEB_PACKAGES))

# The browsers from Debian; the npm packages, as its lock file says, when one is missing.
web-test-deps: web-deps
	$(call install-missing,$(WEB_TEST_PACKAGES))
	@missing=""; \
	for pkg in $(WEB_NODE_PACKAGES); do \
		[ -f $(WEB_NODE)/node_modules/$$pkg/package.json ] || missing="$$missing $$pkg"; \
	done; \
	[ -z "$$missing" ] || npm ci --prefix $(WEB_NODE) --no-audit --no-fund

configure: deps
	cmake --preset release

build: configure
	cmake --build --preset release -j $(JOBS)

# Playing needs the game and its libraries, not the tests and benchmarks.
PLAY_TARGETS := skypop skypop-cli

play: configure
	cmake --build --preset release -j $(JOBS) --target $(PLAY_TARGETS)
	exec $(RELEASE_DIR)/skypop

test: build
	ctest --preset release -j $(JOBS)
	@$(MAKE) --no-print-directory web-test
	@$(MAKE) --no-print-directory format-check

# The browser build, into build/web: a folder to serve as it is.
web: web-deps
	cmake --preset web
	cmake --build --preset web -j $(JOBS)

serve-web: web
	node scripts/serve-web.mjs $(WEB_DIR) $(WEB_PORT)

# The game in Chromium with a phone's emulation, in Firefox and in WebKit at a phone's window
# (WEB_ENGINES=firefox, or a comma-separated list, runs only those); screenshots land in
# build/web-shots.
web-test: web web-test-deps
	node --test $(WEB_NODE)/

sanitize-test: deps
	cmake --preset sanitize
	cmake --build --preset sanitize -j $(JOBS)
	ctest --preset sanitize -j $(JOBS)

# ThreadSanitizer over the advert tests and the recordings: the ad network's worker thread and
# the game's.
tsan-test: deps
	cmake --preset tsan
	cmake --build --preset tsan -j $(JOBS)
	for t in ads_test adverts_test recording_test; do \
		TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" build/tsan/tests/$$t || exit 1; \
	done

# libFuzzer over the script interpreter for FUZZ_SECONDS, from the seeds in tests/fuzz/corpus.
fuzz: fuzz-deps
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)
	mkdir -p build/fuzz/corpus
	build/fuzz/script_fuzz -max_total_time=$(FUZZ_SECONDS) -timeout=10 -rss_limit_mb=2048 \
		-dict=tests/fuzz/script.dict -print_final_stats=1 build/fuzz/corpus tests/fuzz/corpus

bench: build
	@set -e; \
	for name in $(BENCH_NAMES); do \
		echo "== $$name"; \
		$(RELEASE_DIR)/bench/$$name; \
	done
	@$(MAKE) --no-print-directory bench-web

# The browser build's frame in Chromium with a phone's emulation and the CPU slowed four times.
bench-web: web web-test-deps
	node bench/web/frame.mjs

# "rise" beside its peers (LÖVE, the flat-array limit), churn and level 63, pinned to one core
# (CORE=3 by default); the peers live in PEERS (../shared/peers by default).
bench-peers: build
	bench/side_by_side.sh

# Rewrites the expected output of the golden play (tests/golden_test.cpp). Only for a change that
# is meant to alter what the game prints: say so in its commit message.
golden: build
	$(RELEASE_DIR)/skypop-cli --memory --seed 7 tests/golden/play.txt > tests/golden/play.jsonl

format: deps
	$(if $(FORMAT_FILES),clang-format -i $(FORMAT_FILES),@echo "No sources to format.")

format-check: deps
	$(if $(FORMAT_FILES),clang-format --dry-run --Werror $(FORMAT_FILES),@echo "No sources to check.")
	@echo "Format check passed."

clean:
	rm -rf build
