# The front door: `make run` builds and starts the game, `make test` builds
# and runs every test. Both install missing Debian packages first.
BUILD      ?= build
TEST_BUILD ?= build-test
JOBS       ?= $(shell nproc)
WEB_BUILD  ?= build-web
PORT       ?= 8080
HOST       ?= 127.0.0.1

# cmake --build runs make again below this one: no "Entering directory" lines.
MAKEFLAGS += --no-print-directory

# ctest shows a test's own output (figures, messages) only when it fails;
# V=1 shows every test's output, such as the figures the timing tests print.
CTEST = ctest --output-on-failure --no-label-summary $(if $(V),-V)

.PHONY: all run test deps test-deps clean install package bench fuzz screenshots format format-check web web-run

all: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DWORTFINK_TESTS=OFF
	cmake --build $(BUILD) -j $(JOBS) --target wortfink

# Ctrl+C ends the game with exit code 255, its normal way out, not an error.
run: all
	./$(BUILD)/wortfink || [ $$? -eq 255 ]

# Tests run under AddressSanitizer and UndefinedBehaviorSanitizer; the
# browser tests play the page of the web build in headless Chromium. The
# package that ctest's lintian run checks is built first, so that its
# compiler does not share the processors with the timing tests.
test: test-deps web
	cmake -S . -B $(TEST_BUILD) -DCMAKE_BUILD_TYPE=Debug -DWORTFINK_SANITIZE=ON -DWORTFINK_WERROR=ON \
	  -DWORTFINK_WEB_BUILD=$(CURDIR)/$(WEB_BUILD)
	cmake --build $(TEST_BUILD) -j $(JOBS)
	$(MAKE) package BUILD=$(TEST_BUILD)/package
	cd $(TEST_BUILD) && $(CTEST) -j $(JOBS) -LE sound-live

# The speaker through a private PulseAudio server, recorded and checked;
# installs the server first. V=1 prints the measured figures.
.PHONY: test-sound-live
test-sound-live: test-deps
	tools/install-deps sound-live
	cmake -S . -B $(TEST_BUILD) -DCMAKE_BUILD_TYPE=Debug -DWORTFINK_SANITIZE=ON -DWORTFINK_WERROR=ON
	cmake --build $(TEST_BUILD) -j $(JOBS) --target sound_live_test
	cd $(TEST_BUILD) && WORTFINK_SOUND_LIVE=1 $(CTEST) -L sound-live

# Every C and C++ file as .clang-format has it, with the clang-format of the
# Debian release (14 in Debian 12, 19 in Debian 13: the tree holds to both)
# and with every other clang-format-N installed beside it.
FORMATTED = git ls-files -z '*.c' '*.cc' '*.h'
format-check:
	tools/install-deps format
	@for tool in clang-format /usr/bin/clang-format-[0-9]*; do \
	  command -v "$$tool" >/dev/null || continue; \
	  echo "$$tool --dry-run --Werror"; \
	  $(FORMATTED) | xargs -0 "$$tool" --dry-run --Werror || exit 1; \
	done

format:
	tools/install-deps format
	$(FORMATTED) | xargs -0 clang-format -i

deps:
	tools/install-deps build

test-deps:
	tools/install-deps build test e2e fuzz package web browser

# Installs under PREFIX: the game to PREFIX/games, its manual page to
# PREFIX/share/man/man6, copyright and changelog to PREFIX/share/doc/wortfink
# (DESTDIR is honoured).
PREFIX ?= /usr/local
install: all
	cmake --install $(BUILD) --prefix $(PREFIX)

# A Debian package (section games) in $(BUILD)/; make test runs lintian on it.
package: all
	tools/install-deps package
	cd $(BUILD) && cpack -G DEB

# Prints every figure of bench/ side by side with the C reference program,
# and the page's against a reference page in headless Chromium.
BENCH_BUILD ?= build-bench
bench: web
	tools/install-deps build bench browser
	@echo "Building $(BENCH_BUILD)/ (its log: $(BENCH_BUILD)/build.log)"
	@mkdir -p $(BENCH_BUILD)
	@{ cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DWORTFINK_TESTS=OFF \
	     -DWORTFINK_BENCH=ON && cmake --build $(BENCH_BUILD) -j $(JOBS); } \
	   >$(BENCH_BUILD)/build.log 2>&1 || { cat $(BENCH_BUILD)/build.log; exit 1; }
	bench/run $(BENCH_BUILD) $(WEB_BUILD)

# Runs each libFuzzer target for FUZZ_SECONDS; new inputs collect in fuzz-out/.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 120
fuzz:
	tools/install-deps build fuzz
	tests/fuzz/run $(FUZZ_BUILD) $(FUZZ_SECONDS) fuzz-out

# The README's PNG screenshots, from a real game in tmux, and of the page in
# headless Chromium.
screenshots: all web
	tools/install-deps screenshot browser
	cmake --build $(BUILD) -j $(JOBS) --target print_word_bank
	WORTFINK_WORD_BANK=$(BUILD)/print_word_bank tools/screenshots $(BUILD)/wortfink docs
	WORTFINK_WORD_BANK=$(BUILD)/print_word_bank tools/web-screenshot $(WEB_BUILD) docs/web.png

clean:
	rm -rf $(BUILD) $(TEST_BUILD) $(BENCH_BUILD) $(FUZZ_BUILD) $(WEB_BUILD)

# The browser build: build-web/wortfink.html, one self-contained page, and
# build-web/site/, the folder to upload to a web server.
# emcc's optimiser needs Debian's acorn module, which a Node from elsewhere
# finds only through NODE_PATH.
WEB_ENV    = NODE_PATH=/usr/share/nodejs$(if $(NODE_PATH),:$(NODE_PATH))
# Warnings are errors when make test builds the page, as for its own build.
WEB_WERROR ?= OFF
test: WEB_WERROR = ON
web:
	tools/install-deps web
	$(WEB_ENV) emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release \
	  -DWORTFINK_WERROR=$(WEB_WERROR) >/dev/null
	$(WEB_ENV) cmake --build $(WEB_BUILD) -j $(JOBS)

# Serves build-web/site/ on HOST (default 127.0.0.1) and PORT (default
# 8080), with the headers of its _headers file, and prints the URL.
web-run: web
	python3 web/serve.py --host $(HOST) $(WEB_BUILD)/site $(PORT)
