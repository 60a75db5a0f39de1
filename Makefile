# Entry points: `make run` starts the calculator; `make test` runs the tests
# CI runs (not the Debian checks, mutation testing, coverage or the
# benchmarks); `make help` lists the tiers of tests and the other commands.
# Both install the Debian packages they need first, when they are missing.

BUILD_DIR := build
COVERAGE_DIR := build-coverage
MUTATION_DIR := build-mutation
BENCH_DIR := build-bench
SANITIZE_DIR := build-sanitize
FUZZ_DIR := build-fuzz
WEB_DIR := build-web
FUZZ_SECONDS ?= 60
JOBS := $(shell nproc)

# Time stamps in what is built (the package's files) are the last commit's,
# so the same commit builds to the same bytes.
SOURCE_DATE_EPOCH ?= $(shell git log -1 --format=%ct 2>/dev/null)
ifneq ($(SOURCE_DATE_EPOCH),)
export SOURCE_DATE_EPOCH
endif

# Names that differ between Debian releases, by the release this runs on.
CODENAME := $(shell . /etc/os-release && echo $$VERSION_CODENAME)
# WebKitGTK's WebDriver: renamed in Debian 13, which has both names.
WEBKIT_DRIVER := $(if $(filter bookworm,$(CODENAME)),webkit2gtk-driver,webkitgtk-webdriver)

# qt6-wayland lets the program run as a native client in Wayland sessions
# (X11's plugin is in libqt6gui6, which qt6-base-dev brings).
# dpkg-dev's dpkg-buildflags gives the hardening flags; librsvg2-bin renders
# the icon's sizes.
BUILD_PACKAGES := cmake g++ make pkg-config dpkg-dev librsvg2-bin libicu-dev qt6-base-dev \
                  qt6-wayland fonts-liberation2 libgtest-dev libbenchmark-dev
# The release's own clang (LLVM 14 on Debian 12, 19 on 13, 21 on unstable)
# builds the fuzzer and the browser edition.
FUZZ_PACKAGES := clang libclang-rt-dev
# The browser edition: clang for wasm32-wasi with its C and C++ libraries.
WEB_PACKAGES := clang lld llvm libc++-dev-wasm32 libclang-rt-dev-wasm32 wasi-libc
# Its tests: Debian's Chromium, Firefox ESR and WebKitGTK (MiniBrowser with
# its WebDriver), driven from Node (puppeteer-core, selenium-webdriver and
# axe-core from npm, pinned in package-lock.json); Node also runs the core's
# WebAssembly build beside the native one.
WEB_TEST_PACKAGES := chromium firefox-esr $(WEBKIT_DRIVER) nodejs
# Dark desktop themes the window is tried under: GTK's Adwaita dark through
# Qt's GTK platform theme, qt6ct's dark colours, the Adwaita-Dark style.
THEME_TEST_PACKAGES := qt6-gtk-platformtheme gnome-themes-extra qt6ct adwaita-qt6
# A headless Wayland compositor for the native Wayland test.
WAYLAND_TEST_PACKAGES := weston
# The real Orca screen reader, headless: its speech through speech-dispatcher
# and espeak-ng, a private D-Bus session with the AT-SPI bus.
SCREEN_READER_TEST_PACKAGES := orca speech-dispatcher speech-dispatcher-espeak-ng espeak-ng \
                               at-spi2-core dbus
# The web package's server examples, tried with the real nginx and Apache
# (only Apache's programs, not its service) over https on loopback.
SERVER_TEST_PACKAGES := nginx apache2-bin media-types openssl curl
# diffoscope shows where two builds differ;
# gpg (with its agent, which it does not depend on) and gpgv sign and check
# the release in its test; libxtst-dev and libxdamage-dev build the press
# benchmark's real X input and its watch on the window's drawing.
TEST_PACKAGES := $(BUILD_PACKAGES) $(FUZZ_PACKAGES) xvfb xauth xdotool libx11-dev imagemagick \
                 libxtst-dev libxdamage-dev \
                 x11-utils x11-xserver-utils desktop-file-utils file appstream \
                 diffoscope-minimal git gpg gpg-agent gpgv xz-utils \
                 groff-base python3 $(THEME_TEST_PACKAGES) $(WAYLAND_TEST_PACKAGES) \
                 $(WEB_PACKAGES) $(WEB_TEST_PACKAGES) $(SCREEN_READER_TEST_PACKAGES) \
                 $(SERVER_TEST_PACKAGES)
SANITIZE_FLAGS := -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer

.PHONY: run help check check-web test test-documents test-quick test-desktop test-sanitize test-web test-screen-reader \
        test-reproducible test-fuzz fuzz fuzz-build bench build web dist deb deps test-deps screenshot \
        test-bare-roots test-debian test-release coverage mutation clean

# Prerequisites are made in the order they are written (deps before build,
# the suites of `make test` one after another, each alone on its cores), and
# each target once per run, so no build folder is configured twice.
.NOTPARALLEL:

run: deps build
	$(BUILD_DIR)/src/window/cardio-risk-calc

# The tiers and the runs in Debian roots from TESTING.md's tables, and the
# commands from the README's, each list in its one home, wrapped for a
# terminal.
HELP_TABLE = awk -F ' [|] ' -v heading='$(1)' ' \
    function wrap(text, words, n, i, line) { \
        n = split(text, words, " "); line = "     "; \
        for (i = 1; i <= n; i++) { \
            if (length(line) + length(words[i]) > 76) { print line; line = "     " } \
            line = line " " words[i] } \
        print line } \
    /^\#+ / { inside = ($$0 == heading) } \
    inside && /^[|] `/ { gsub(/`/, ""); gsub(/\[[^]]*\]\(/, ""); gsub(/\.md\)/, ".md"); \
        sub(/^[|] /, "", $$1); sub(/ [|]$$/, "", $$NF); \
        print "  " $$1; wrap($$2); if ($(2)) wrap("Time: " $$NF ".") }' $(3)
help:
	@echo 'The tiers of tests (TESTING.md, times on 2 cores):'
	@$(call HELP_TABLE,## Tiers,1,TESTING.md)
	@echo 'In Debian roots, which they build and mount: these need root (TESTING.md):'
	@$(call HELP_TABLE,## In Debian roots (as root),0,TESTING.md)
	@echo 'Other commands (README.md):'
	@$(call HELP_TABLE,## Developing,0,README.md)
	@echo 'Each suite alone, the Debian checks, the other architectures, mutation testing,'
	@echo 'coverage and fuzzing: the suites table of TESTING.md.'

# The tiers of tests (check, check-web, test, bench), what each runs and
# how long it takes: TESTING.md. Each suite runs through scripts/suites.sh,
# which files its verdict: passed, failed, or skipped with its reason. A
# tier makes its suites in a make of their own that goes on past a failure
# (-k), then prints every verdict; it fails on a failure and, under CI
# (CI=true), on a skip that TESTING.md's "Skips" does not list.
SUITE = SUITE_GROUP=$@ scripts/suites.sh run
SUITE_CTEST = SUITE_GROUP=$@ scripts/suites.sh ctest
TIER_RESULTS = $(CURDIR)/$(BUILD_DIR)/verdicts/$@.tsv
# make runs a line that calls $(MAKE) even under -n, so no such line
# writes: a failed make is remembered by the file the line writes after it.
define TIER_RUN
rm -f $(TIER_RESULTS) $(TIER_RESULTS).status && mkdir -p $(dir $(TIER_RESULTS))
SUITE_RESULTS=$(TIER_RESULTS) $(MAKE) --no-print-directory -k $(1) || echo $$? >$(TIER_RESULTS).status
endef
TIER_SUMMARY = @SUITE_RESULTS=$(TIER_RESULTS) scripts/suites.sh summary "make $@" $(1)

check:
	$(call TIER_RUN,test-quick test-documents)
	$(call TIER_SUMMARY,test-quick test-documents)

# On an existing build, only what changed is built before the quick tests;
# the first time, the build's packages are installed and it is configured.
test-quick:
	[ -f $(BUILD_DIR)/CMakeCache.txt ] || $(MAKE) deps build
	cmake --build $(BUILD_DIR) -j $(JOBS)
	$(SUITE_CTEST) "CTest label quick, build/" $(BUILD_DIR) -L quick --output-on-failure -j $(JOBS)

# What the README, TESTING.md and BENCHMARKS.md say of the tree, held to
# it: the layout, the make targets, the packages each suite needs.
test-documents:
	scripts/ensure-packages.sh git
	$(SUITE) documents tests/docs/documents_test.sh

# Only what the named engines need: each one's Debian package, Xvfb (for
# WebKit's window), Node and the builds' packages.
ENGINES ?= chromium
ENGINE_PACKAGE_chromium := chromium
ENGINE_PACKAGE_firefox := firefox-esr
ENGINE_PACKAGE_webkit := $(WEBKIT_DRIVER)
check-web: node_modules
	scripts/ensure-packages.sh $(BUILD_PACKAGES) $(WEB_PACKAGES) nodejs python3 xvfb \
	    $(foreach engine,$(ENGINES),$(ENGINE_PACKAGE_$(engine)))
	$(call TIER_RUN,test-parity test-page PAGE_ENGINES='$(ENGINES)')
	$(call TIER_SUMMARY,test-parity test-page)

# The tests CI runs: every CTest test, the core on every other architecture,
# the page's in the browsers, what a screen reader speaks, a second build
# that must give the same bytes, the release, then the whole suite again
# under AddressSanitizer and UndefinedBehaviorSanitizer, then a fixed
# number of fuzzed inputs (not the Debian checks, mutation testing, coverage
# or the benchmarks). The suites are targets of the one make that the tier
# runs, so each folder is configured once.
TEST_SUITES = test-desktop test-documents test-arch $(WEB_SUITES) test-screen-reader test-reproducible test-release \
              test-sanitize test-fuzz
test:
	$(call TIER_RUN,$(TEST_SUITES))
	$(call TIER_SUMMARY,$(TEST_SUITES))

# Every CTest test of build/: the core, the window, the program in real X
# and Wayland sessions, its install tree and the project's scripts.
test-desktop: test-deps build
	$(SUITE_CTEST) "CTest, build/" $(BUILD_DIR) --output-on-failure -j $(JOBS)

# The same under the sanitizers, but for the tests that run no program of
# this tree, which have run in build/: those of the project's scripts
# (label scripts), and script_tests_use_emulator (label cross), which
# configures and builds trees of its own without the sanitizers.
test-sanitize: test-deps
	cmake -S . -B $(SANITIZE_DIR) -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS="$(SANITIZE_FLAGS)"
	cmake --build $(SANITIZE_DIR) -j $(JOBS)
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp $(SUITE_CTEST) "CTest, build-sanitize/" $(SANITIZE_DIR) \
	    --label-exclude '^(cross|scripts)$$' --output-on-failure -j $(JOBS)

fuzz-build:
	scripts/ensure-packages.sh $(BUILD_PACKAGES) $(FUZZ_PACKAGES)
	cmake -S . -B $(FUZZ_DIR) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    -DCARDIO_BUILD_WINDOW=OFF -DCARDIO_BUILD_TESTS=OFF -DCARDIO_BUILD_FUZZERS=ON \
	    -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all"
	cmake --build $(FUZZ_DIR) -j $(JOBS)

# An input that crashes the fuzzer, or leaks or times out, is written to
# FUZZ_ARTIFACTS, inside the build folder (which make clean removes).
FUZZ_ARTIFACTS := $(FUZZ_DIR)/artifacts

# The same FUZZ_RUNS inputs on every machine: the committed corpus, then
# mutations of it drawn with a fixed seed. What it finds is written to a
# scratch folder, so the corpus it starts from is always the committed one.
FUZZ_RUNS ?= 50000
test-fuzz: fuzz-build
	mkdir -p $(FUZZ_ARTIFACTS)
	scratch=$$(mktemp -d) && status=0 && \
	$(SUITE) fuzzing $(FUZZ_DIR)/fuzz/field_fuzzer -runs=$(FUZZ_RUNS) -seed=1 -max_len=16384 \
	    -print_final_stats=1 -artifact_prefix=$(FUZZ_ARTIFACTS)/ "$$scratch" fuzz/corpus || status=$$?; \
	rm -rf "$$scratch"; exit $$status

# Fuzzes the field reader and evaluate_fields for FUZZ_SECONDS, for long
# sessions; new inputs go to $(FUZZ_DIR)/corpus, the committed seeds stay
# as they are.
fuzz: fuzz-build
	mkdir -p $(FUZZ_DIR)/corpus $(FUZZ_ARTIFACTS)
	$(FUZZ_DIR)/fuzz/field_fuzzer -max_total_time=$(FUZZ_SECONDS) -max_len=16384 \
	    -print_final_stats=1 -artifact_prefix=$(FUZZ_ARTIFACTS)/ $(FUZZ_DIR)/corpus fuzz/corpus

build:
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD_DIR) -j $(JOBS)

# The calculator as one offline HTML file, $(WEB_DIR)/cardio-risk-calc.html,
# the folder to host on a web server, $(WEB_DIR)/site/, and
# $(WEB_DIR)/SHA256SUMS; with SIGNING_KEY=<fingerprint>, SHA256SUMS.asc.
web:
	scripts/ensure-packages.sh $(BUILD_PACKAGES) $(WEB_PACKAGES)
	cmake -S . -B $(WEB_DIR) -DCMAKE_TOOLCHAIN_FILE=cmake/wasm32-wasi.cmake -DCMAKE_BUILD_TYPE=Release
	cmake --build $(WEB_DIR) -j $(JOBS)
	$(if $(SIGNING_KEY),scripts/sign.sh $(WEB_DIR)/SHA256SUMS $(SIGNING_KEY))
	@echo "The page: $(WEB_DIR)/cardio-risk-calc.html; the site to host: $(WEB_DIR)/site/"

# The WebAssembly core against the native one, then the page and the site
# in the three engines, in a private X server for WebKit's window; the
# licences of what the module links; the Debian package's nginx and Apache
# examples serving the site; Lighthouse's audits of the hosted site, phone
# and desktop. Each is a suite of its own (make test-page, say), which
# installs what it needs when run alone; make check-web shares the parity
# and the page's suites, and installs only its named engines' packages.
WEB_SUITES := test-parity test-page test-site test-licences test-server-examples test-lighthouse
.PHONY: $(WEB_SUITES)
test-web: test-deps node_modules build web $(WEB_SUITES)

test-parity: build web
	scripts/ensure-packages.sh nodejs python3
	$(SUITE) parity tests/parity/parity_test.sh $(BUILD_DIR)/tests/parity/risk_answers \
	    $(WEB_DIR)/tests/parity/risk_answers.wasm $(WEB_DIR)/site/calculator.wasm.gz fuzz/corpus

# The engines named, or all three.
PAGE_ENGINES ?=
test-page: node_modules build web
	scripts/ensure-packages.sh nodejs xvfb \
	    $(foreach engine,$(or $(PAGE_ENGINES),chromium firefox webkit),$(ENGINE_PACKAGE_$(engine)))
	$(SUITE) page $(XVFB_RUN) node tests/web/page.test.mjs $(WEB_DIR)/cardio-risk-calc.html $(PAGE_ENGINES)

test-site: test-deps node_modules web
	$(SUITE) site $(XVFB_RUN) node tests/web/site.test.mjs $(WEB_DIR)/site

test-licences: test-deps web
	$(SUITE) licences tests/web/licences_test.sh $(WEB_DIR)

test-server-examples: test-deps web
	$(SUITE) "server examples" tests/web/server_examples_test.sh debian/examples $(WEB_DIR)/site

test-lighthouse: test-deps node_modules web
	$(SUITE) Lighthouse node tests/web/lighthouse.test.mjs $(WEB_DIR)/site

# A private X server on a display no other server has (see the script).
XVFB_RUN := scripts/with-xvfb.sh

# The page tests' npm packages, exactly as locked, with no install scripts
# (nothing downloads a browser). Node brings npm on some machines; Debian's
# npm package only where the command is missing.
node_modules: package.json package-lock.json
	command -v npm >/dev/null || scripts/ensure-packages.sh npm
	npm ci --ignore-scripts --no-audit --no-fund
	touch node_modules

# What Orca speaks while the window and the page (Firefox ESR, Chromium) are
# used with the keyboard; skipped (status 77) where an Orca already runs.
test-screen-reader: test-deps build web
	$(SUITE) "screen reader" tests/screen_reader/orca_test.sh $(BUILD_DIR)/src/window/cardio-risk-calc \
	    $(WEB_DIR)/cardio-risk-calc.html

# What is shipped, built again elsewhere, compared byte for byte.
test-reproducible: test-deps build web
	$(SUITE) reproducibility tests/reproducible/reproducible_build_test.sh . $(BUILD_DIR) $(WEB_DIR)

# The release tarball: the same bytes twice, nothing generated or Debian's
# in it, and its signature and the web build's checked with a throwaway key.
test-release: test-deps web
	$(SUITE) release tests/release/release_test.sh .

# The build's Debian packages; every test's.
deps:
	scripts/ensure-packages.sh $(BUILD_PACKAGES)

test-deps:
	scripts/ensure-packages.sh $(TEST_PACKAGES)

# Parsing throughput beside memchr, start-up beside a one-label Qt window,
# Return's and a click's answer beside Space's, the page beside a static
# page, and the hosted site's first visit and Lighthouse performance beside
# the same site without its scripts: each
# part (`make bench-PART`) writes its figures to $(BENCH_RESULTS), and
# the table of them all, with their goals (bench/goals.tsv), goes to
# $(BENCH_TABLE) and to the top of BENCHMARKS.md. The parts run one after
# another, each alone on the machine's cores; a part that fails leaves its
# rows "not measured" and makes the run fail once the table is written and
# every part's verdict printed.
BENCH_RESULTS := $(BENCH_DIR)/results
BENCH_TABLE := $(BENCH_DIR)/BENCHMARKS.table.md
BENCH_PLAIN_DIR := $(BENCH_DIR)/not-hardened
BENCH_PARTS := parse calculate startup press hardening page site lighthouse
# What the part named by the target writes to (and first removes).
BENCH_RECORD = $(BENCH_RESULTS)/$(@:bench-%=%)
.PHONY: bench-build bench-report $(BENCH_PARTS:%=bench-%)
bench: test-deps node_modules
	rm -rf $(BENCH_RESULTS) && mkdir -p $(BENCH_RESULTS)
	$(call TIER_RUN,$(BENCH_PARTS:%=bench-%))
	bench/machine.sh $(WEB_DIR) >$(BENCH_RESULTS)/machine.tsv
	$(MAKE) --no-print-directory bench-report
	$(call TIER_SUMMARY,$(BENCH_PARTS:%=bench-%))

bench-build: test-deps
	cmake -S . -B $(BENCH_DIR) -DCMAKE_BUILD_TYPE=Release -DCARDIO_BUILD_TESTS=OFF -DCARDIO_BUILD_BENCHMARKS=ON
	cmake --build $(BENCH_DIR) -j $(JOBS)
	mkdir -p $(BENCH_RESULTS)

# Repetitions in a shuffled order, so that a slow spell of the machine
# falls on the reader and its floor alike: the spread of their ratios.
BENCH_REPETITIONS := 9
bench-parse: bench-build
	rm -f $(BENCH_RECORD).json
	$(SUITE) parse $(BENCH_DIR)/bench/parse_bench --benchmark_repetitions=$(BENCH_REPETITIONS) \
	    --benchmark_enable_random_interleaving=true \
	    --benchmark_out=$(BENCH_RECORD).json --benchmark_out_format=json

bench-calculate: bench-build
	rm -f $(BENCH_RECORD).json
	$(SUITE) calculate $(BENCH_DIR)/bench/calculate_bench --benchmark_out=$(BENCH_RECORD).json --benchmark_out_format=json

bench-startup: bench-build
	rm -f $(BENCH_RECORD).tsv
	BENCH_RECORDS=$(BENCH_RECORD).tsv $(SUITE) start-up bench/startup.sh $(BENCH_DIR)

# Space, Return and a click on Calculate, by real X input, to the answer
# drawn.
bench-press: bench-build
	rm -f $(BENCH_RECORD).tsv
	BENCH_RECORDS=$(BENCH_RECORD).tsv $(SUITE) press $(XVFB_RUN) bench/press.sh $(BENCH_DIR)

# The same sources without the hardening flags, beside the hardened build.
bench-hardening: bench-build
	rm -f $(BENCH_RECORD).tsv
	cmake -S . -B $(BENCH_PLAIN_DIR) -DCMAKE_BUILD_TYPE=Release -DCARDIO_BUILD_TESTS=OFF \
	    -DCARDIO_BUILD_BENCHMARKS=ON -DCARDIO_HARDEN=OFF
	cmake --build $(BENCH_PLAIN_DIR) -j $(JOBS) --target parse_bench cardio-risk-calc time_to_map
	BENCH_RECORDS=$(BENCH_RECORD).tsv $(SUITE) hardening bench/hardening.sh $(BENCH_DIR) $(BENCH_PLAIN_DIR)

bench-page: bench-build web node_modules
	rm -f $(BENCH_RECORD).tsv
	BENCH_RECORDS=$(BENCH_RECORD).tsv $(SUITE) page $(XVFB_RUN) node bench/page_bench.mjs $(WEB_DIR)/cardio-risk-calc.html

bench-site: bench-build web node_modules
	rm -f $(BENCH_RECORD).tsv
	BENCH_RECORDS=$(BENCH_RECORD).tsv $(SUITE) site node bench/site_bench.mjs $(WEB_DIR)/site

bench-lighthouse: bench-build web node_modules
	rm -f $(BENCH_RECORD).tsv
	BENCH_RECORDS=$(BENCH_RECORD).tsv $(SUITE) Lighthouse node bench/lighthouse_bench.mjs $(WEB_DIR)/site

# The table from the figures there are; after one part, its rows anew.
bench-report:
	node bench/report.mjs $(BENCH_RESULTS) BENCHMARKS.md >$(BENCH_TABLE)
	cat $(BENCH_TABLE)

# The upstream release, dist/cardio-risk-calc-VERSION.tar.xz, from the
# committed tree; with SIGNING_KEY=<fingerprint> (the maintainer's own
# GnuPG key) also its signature .asc.
dist:
	scripts/make-dist.sh dist $(SIGNING_KEY)

# The Debian packages, built by dpkg-buildpackage from the release tarball
# and debian/, as Debian's build machines build them: the .deb files land
# in build/ (the source package and .changes in build/debian/).
deb:
	scripts/ensure-packages.sh dpkg-dev debhelper git xz-utils
	scripts/build-debian-package.sh $(BUILD_DIR)/debian $(BUILD_DIR)

# The releases that test-debian and test-bare-roots run in.
RELEASES ?= bookworm trixie

# The Debian checks, in a fresh minbase root of each of RELEASES, from the
# .dsc alone: the build with no network, a second build compared byte for
# byte, lintian, blhc, autopkgtest, install and purge, the web package
# against make web. RELEASES=sid for unstable (not part of CI: unstable
# changes every day). Then a native build on another architecture for
# each of NATIVE_ARCHES: the arch-only build in a Debian 13 root of that
# architecture, whose programs this machine runs itself, as its build
# machines make it (i386 on amd64; none: NATIVE_ARCHES=). Needs root.
NATIVE_ARCHES ?= i386
test-debian:
	scripts/test-debian.sh $(RELEASES) $(NATIVE_ARCHES:%=native-%)

# A cross build: the whole program and its arch-only package built for
# CROSS_ARCH on Debian 13 of this machine's architecture, as Debian's
# cross-build checks build packages: their quick tests under qemu-user, the
# .deb read without installing it, the window on Xvfb against this
# machine's. One root, made as test-debian makes its own (needs root), and
# so beside it rather than in test-arch, which needs neither. Reports in
# build/test-debian/cross-ARCH.
CROSS_ARCH ?= arm64
.PHONY: test-cross
test-cross:
	scripts/test-debian.sh cross-$(CROSS_ARCH)

# The core and its unit tests on Debian's other release architectures,
# cross-compiled as the hardened Release, run under qemu-user (i386
# natively on amd64): see TESTING.md. No ARCH: every architecture but this
# machine's, as `make test` runs it; ARCH=s390x for one.
ARCH_TEST_PACKAGES := cmake make g++ dpkg-dev googletest qemu-user
ARCH ?=
ARCH_DIR := build-arch
.PHONY: test-arch
test-arch:
	scripts/ensure-packages.sh $(ARCH_TEST_PACKAGES)
	BUILD=$(CURDIR)/$(ARCH_DIR) JOBS=$(JOBS) $(SUITE) architectures scripts/test-arch.sh $(ARCH)

# Refreshes the pictures in the README: the window, the page and the icon.
screenshot: test-deps node_modules build web
	scripts/screenshot.sh $(BUILD_DIR)/src/window/cardio-risk-calc docs/screenshot.png
	scripts/icon-picture.sh $(BUILD_DIR) docs/icon.png
	$(XVFB_RUN) node scripts/page_screenshot.mjs $(WEB_DIR)/cardio-risk-calc.html docs

GCOVR_FLAGS = --root . --object-directory $(COVERAGE_DIR) --exclude-directories '$(COVERAGE_DIR)/CMakeFiles' \
              --filter 'src/risk/' --filter 'src/window/' --exclude-throw-branches --exclude-unreachable-branches
# Line and branch coverage of the calculation and the window's code by the
# fast tests (GoogleTest, Qt Test): a summary here, the report in
# $(COVERAGE_DIR)/coverage/index.html.
coverage: test-deps
	scripts/ensure-packages.sh gcovr
	cmake -S . -B $(COVERAGE_DIR) -DCMAKE_BUILD_TYPE=Debug -DCARDIO_HARDEN=OFF -DCMAKE_CXX_FLAGS="--coverage"
	cmake --build $(COVERAGE_DIR) -j $(JOBS) --target risk_tests window_tests
	find $(COVERAGE_DIR) -name '*.gcda' -delete
	cd $(COVERAGE_DIR) && tests/risk/risk_tests --gtest_brief=1 && QT_QPA_PLATFORM=offscreen tests/window/window_tests -silent
	mkdir -p $(COVERAGE_DIR)/coverage
	gcovr $(GCOVR_FLAGS) --html-details $(COVERAGE_DIR)/coverage/index.html --txt - --print-summary
	gcovr $(GCOVR_FLAGS) --branches
	@echo "Report: $(COVERAGE_DIR)/coverage/index.html"

# Mutation testing: single changes to the calculation and the window's code,
# each built and judged by the fast tests; fails on a survivor that is not
# explained in tests/mutation/equivalent.tsv. MUTATION_ARGS passes the
# runner's own options: MUTATION_ARGS='--only src/risk/risk_model.cpp', or
# '--arch arm64 --only src/risk/field_reader.cpp' to cross-compile the core
# and run its tests under qemu-aarch64.
mutation: test-deps
	python3 tests/mutation/run_mutants.py --jobs $(JOBS) $(MUTATION_ARGS) $(MUTATION_DIR)

# `make test` in a bare root of each of RELEASES, built from the Debian
# archive (as .ci/run does); RELEASES=trixie for one. Needs root.
test-bare-roots:
	scripts/test-fresh.sh $(RELEASES)

# Every folder make builds in (node_modules, the installed npm packages,
# stays).
clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR) $(FUZZ_DIR) $(BENCH_DIR) $(WEB_DIR) $(COVERAGE_DIR) $(MUTATION_DIR) \
	    $(ARCH_DIR) dist
