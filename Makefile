# Entry points: `make run` starts the calculator, `make test` runs every test.
# Both install the Debian packages they need first, when they are missing.

BUILD_DIR := build
BENCH_DIR := build-bench
SANITIZE_DIR := build-sanitize
FUZZ_DIR := build-fuzz
FUZZ_SECONDS ?= 60
JOBS := $(shell nproc)

BUILD_PACKAGES := cmake g++ make pkg-config libicu-dev qt6-base-dev qt6-qpa-plugins \
                  fonts-liberation2 libgtest-dev libbenchmark-dev
FUZZ_PACKAGES := clang libclang-rt-14-dev
TEST_PACKAGES := $(BUILD_PACKAGES) $(FUZZ_PACKAGES) xvfb xdotool libx11-dev imagemagick \
                 desktop-file-utils dpkg-dev file
SANITIZE_FLAGS := -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer

.PHONY: run test sanitize-test fuzz bench build package packages test-packages screenshot clean

run: packages build
	$(BUILD_DIR)/src/window/cardio-risk-calc

# Every test, then the whole suite again under AddressSanitizer and
# UndefinedBehaviorSanitizer, then a short fuzzing run.
test: test-packages build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)
	$(MAKE) sanitize-test
	$(MAKE) fuzz FUZZ_SECONDS=30

sanitize-test: test-packages
	cmake -S . -B $(SANITIZE_DIR) -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS="$(SANITIZE_FLAGS)"
	cmake --build $(SANITIZE_DIR) -j $(JOBS)
	cd $(SANITIZE_DIR) && LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp \
	    ctest --output-on-failure -j $(JOBS)

# Fuzzes the field reader and evaluate_fields for FUZZ_SECONDS; new inputs
# go to $(FUZZ_DIR)/corpus, the committed seeds stay as they are.
fuzz:
	scripts/ensure-packages.sh $(BUILD_PACKAGES) $(FUZZ_PACKAGES)
	cmake -S . -B $(FUZZ_DIR) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    -DCARDIO_BUILD_WINDOW=OFF -DCARDIO_BUILD_TESTS=OFF -DCARDIO_BUILD_FUZZERS=ON \
	    -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all"
	cmake --build $(FUZZ_DIR) -j $(JOBS)
	mkdir -p $(FUZZ_DIR)/corpus
	$(FUZZ_DIR)/fuzz/field_fuzzer -max_total_time=$(FUZZ_SECONDS) -max_len=16384 \
	    -print_final_stats=1 $(FUZZ_DIR)/corpus fuzz/corpus

build:
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD_DIR) -j $(JOBS)

packages:
	scripts/ensure-packages.sh $(BUILD_PACKAGES)

test-packages:
	scripts/ensure-packages.sh $(TEST_PACKAGES)

# Parsing throughput beside memchr, and start-up beside an empty Qt window.
bench: test-packages
	cmake -S . -B $(BENCH_DIR) -DCMAKE_BUILD_TYPE=Release -DCARDIO_BUILD_TESTS=OFF -DCARDIO_BUILD_BENCHMARKS=ON
	cmake --build $(BENCH_DIR) -j $(JOBS)
	$(BENCH_DIR)/bench/parse_bench
	$(BENCH_DIR)/bench/calculate_bench
	bench/startup.sh $(BENCH_DIR)

# A Debian package of the program and its desktop entry, in build/.
package: test-packages build
	cd $(BUILD_DIR) && cpack -G DEB

# Refreshes the picture in the README.
screenshot: test-packages build
	scripts/screenshot.sh $(BUILD_DIR)/src/window/cardio-risk-calc docs/screenshot.png

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR) $(FUZZ_DIR) $(BENCH_DIR)
