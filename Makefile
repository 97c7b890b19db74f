# The front door: `make run` builds and starts the game, `make test` builds
# and runs every test. Both install missing Debian packages first.
BUILD      ?= build
TEST_BUILD ?= build-test
JOBS       ?= $(shell nproc)

.PHONY: all run test deps test-deps clean

all: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DWORTFINK_TESTS=OFF
	cmake --build $(BUILD) -j $(JOBS) --target wortfink

run: all
	./$(BUILD)/wortfink

# Tests run under AddressSanitizer and UndefinedBehaviorSanitizer.
test: test-deps
	cmake -S . -B $(TEST_BUILD) -DCMAKE_BUILD_TYPE=Debug -DWORTFINK_SANITIZE=ON
	cmake --build $(TEST_BUILD) -j $(JOBS)
	cd $(TEST_BUILD) && ctest --output-on-failure -j $(JOBS)

# The speaker through a private PulseAudio server, recorded and checked;
# installs the server first. Prints the measured figures.
.PHONY: test-sound-live
test-sound-live: test-deps
	tools/install-deps sound-live
	cmake -S . -B $(TEST_BUILD) -DCMAKE_BUILD_TYPE=Debug -DWORTFINK_SANITIZE=ON
	cmake --build $(TEST_BUILD) -j $(JOBS) --target sound_live_test
	cd $(TEST_BUILD) && WORTFINK_SOUND_LIVE=1 ctest -L sound-live --output-on-failure -V

deps:
	tools/install-deps build

test-deps:
	tools/install-deps build test

clean:
	rm -rf $(BUILD) $(TEST_BUILD)
