# Entry points: `make run` starts the calculator, `make test` runs every test.
# Both install the Debian packages they need first, when they are missing.

BUILD_DIR := build
JOBS := $(shell nproc)

BUILD_PACKAGES := cmake g++ make pkg-config libicu-dev qt6-base-dev qt6-qpa-plugins \
                  fonts-liberation2 libgtest-dev libbenchmark-dev
TEST_PACKAGES := $(BUILD_PACKAGES) xvfb xdotool libx11-dev imagemagick \
                 desktop-file-utils dpkg-dev file

.PHONY: run test build package packages test-packages screenshot clean

run: packages build
	$(BUILD_DIR)/src/window/cardio-risk-calc

test: test-packages build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

build:
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD_DIR) -j $(JOBS)

packages:
	scripts/ensure-packages.sh $(BUILD_PACKAGES)

test-packages:
	scripts/ensure-packages.sh $(TEST_PACKAGES)

# A Debian package of the program and its desktop entry, in build/.
package: test-packages build
	cd $(BUILD_DIR) && cpack -G DEB

# Refreshes the picture in the README.
screenshot: test-packages build
	scripts/screenshot.sh $(BUILD_DIR)/src/window/cardio-risk-calc docs/screenshot.png

clean:
	rm -rf $(BUILD_DIR)
