# The front door: `make run` builds and starts the game, `make test` builds
# and runs every test. Both install missing Debian packages first. `make help`
# lists every target.
BUILD      ?= build
TEST_BUILD ?= build-test
JOBS       ?= $(shell nproc)
WEB_BUILD  ?= build-web
# The browser tests' driver (puppeteer-core, tests/web/package.json), for
# make test, make bench and make screenshots; the page itself needs none of it.
DRIVER     ?= build-driver
PORT       ?= 8080
HOST       ?= 127.0.0.1

# cmake --build runs make again below this one: no "Entering directory" lines.
MAKEFLAGS += --no-print-directory

# ctest shows a test's own output (figures, messages) only when it fails;
# V=1 shows every test's output, such as the figures the timing tests print.
CTEST = ctest --output-on-failure --no-label-summary $(if $(V),-V)

.PHONY: all help run test deps test-deps clean install package bench fuzz screenshots format \
        format-check web web-run browser-driver start-up-order

# Bare `make`: the release build of the game and of the files it installs
# with (its manual page, changelog and copyright), in $(BUILD)/.
all: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DWORTFINK_TESTS=OFF
	cmake --build $(BUILD) -j $(JOBS) --target wortfink wortfink_docs

help:
	@echo 'make                 builds $(BUILD)/wortfink (release), its manual page and doc files'
	@echo 'make run             builds and starts the game'
	@echo 'make test            builds everything under ASan/UBSan and runs every test (V=1: all output)'
	@echo 'make install         installs under PREFIX (default /usr/local; DESTDIR is honoured)'
	@echo 'make package         builds the Debian package in $(BUILD)/'
	@echo 'make web             builds the browser page $(WEB_BUILD)/wortfink.html'
	@echo 'make web-run         serves the page on 127.0.0.1:$(PORT)'
	@echo 'make bench           prints the benchmark figures against the C reference'
	@echo 'make start-up-order  traces the start-up again and writes cmake/start_up_order.ld'
	@echo 'make fuzz            runs each fuzz target for FUZZ_SECONDS (default $(FUZZ_SECONDS))'
	@echo 'make test-sound-live checks the melody through a private PulseAudio server'
	@echo 'make screenshots     makes the pictures of the README in docs/'
	@echo 'make format          formats the C and C++ files; format-check only checks them'
	@echo 'make deps, test-deps installs the Debian packages of the build, or of every test'
	@echo 'make browser-driver  installs the browser tests'"'"' npm packages into $(DRIVER)/'
	@echo 'make clean           removes every build folder'
	@echo 'make help            this list'
	@echo 'JOBS=N sets the parallel jobs (default: every processor).'

# Ctrl+C ends the game with exit code 255, its normal way out, not an error.
run: all
	./$(BUILD)/wortfink || [ $$? -eq 255 ]

# Tests run under AddressSanitizer and UndefinedBehaviorSanitizer; the
# browser tests play the page of a web build in headless Chromium: one of
# the test tree's own, with warnings as errors, so that make web beside it
# keeps its build. The package that ctest's lintian run checks is built
# first, so that its compiler does not share the processors with the timing
# tests.
test: test-deps browser-driver
	$(MAKE) web WEB_BUILD=$(TEST_BUILD)/web WEB_WERROR=ON
	cmake -S . -B $(TEST_BUILD) -DCMAKE_BUILD_TYPE=Debug -DWORTFINK_SANITIZE=ON -DWORTFINK_WERROR=ON \
	  -DWORTFINK_WEB_BUILD=$(CURDIR)/$(TEST_BUILD)/web \
	  -DWORTFINK_BROWSER_DRIVER=$(CURDIR)/$(DRIVER)/node_modules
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

# Installs under PREFIX, stripped: the game to PREFIX/games under /usr and
# /usr/local, else to PREFIX/bin; its manual page to PREFIX/share/man/man6,
# copyright and changelog to PREFIX/share/doc/wortfink (DESTDIR is honoured).
# Where the user cannot write, it says what to do before it builds anything.
PREFIX ?= /usr/local
install:
	@dir='$(DESTDIR)$(PREFIX)'; \
	while [ ! -e "$$dir" ]; do dir=$$(dirname "$$dir"); done; \
	[ -w "$$dir" ] || { \
	  echo "make install: $$dir is not writable for $$(id -un). Either install as root:"; \
	  echo "  sudo make install PREFIX=$(PREFIX)   (or: su -c 'make install PREFIX=$(PREFIX)')"; \
	  echo "or into a folder of your own, where the game goes to PREFIX/bin:"; \
	  echo "  make install PREFIX=$$HOME/.local"; \
	  exit 1; } >&2
	$(MAKE) all
	cmake --install $(BUILD) --prefix $(PREFIX) --strip

# A Debian package (section games) in $(BUILD)/; make test runs lintian on it.
package: all
	tools/install-deps package
	cd $(BUILD) && cpack -G DEB

# Prints every figure of bench/ side by side with the C reference program,
# and the page's against a reference page in headless Chromium.
BENCH_BUILD ?= build-bench
bench: web browser-driver
	tools/install-deps build bench browser
	@echo "Building $(BENCH_BUILD)/ (its log: $(BENCH_BUILD)/build.log)"
	@mkdir -p $(BENCH_BUILD)
	@{ cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DWORTFINK_TESTS=OFF \
	     -DWORTFINK_BENCH=ON && cmake --build $(BENCH_BUILD) -j $(JOBS); } \
	   >$(BENCH_BUILD)/build.log 2>&1 || { cat $(BENCH_BUILD)/build.log; exit 1; }
	bench/run $(BENCH_BUILD) $(WEB_BUILD) $(DRIVER)/node_modules

# The linker script that puts the code of the start-up first, from a traced
# run of the release game in $(BENCH_BUILD)/ (see cmake/lean_binary.cmake).
# Run it again when what runs before the opening screen has changed.
start-up-order:
	tools/install-deps build start-up-order
	cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DWORTFINK_TESTS=OFF -DWORTFINK_BENCH=ON
	cmake --build $(BENCH_BUILD) -j $(JOBS) --target wortfink
	tools/start-up-order $(BENCH_BUILD) > $(BENCH_BUILD)/start_up_order.ld
	mv $(BENCH_BUILD)/start_up_order.ld cmake/start_up_order.ld

# Runs each libFuzzer target for FUZZ_SECONDS; new inputs collect in fuzz-out/.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 120
fuzz:
	tools/install-deps build fuzz
	tests/fuzz/run $(FUZZ_BUILD) $(FUZZ_SECONDS) fuzz-out

# The README's PNG screenshots, from a real game in tmux, and of the page in
# headless Chromium.
screenshots: all web browser-driver
	tools/install-deps screenshot browser
	cmake --build $(BUILD) -j $(JOBS) --target print_word_bank
	WORTFINK_WORD_BANK=$(BUILD)/print_word_bank tools/screenshots $(BUILD)/wortfink docs
	WORTFINK_WORD_BANK=$(BUILD)/print_word_bank tools/web-screenshot $(WEB_BUILD) docs/web.png \
	  $(DRIVER)/node_modules
	WORTFINK_WORD_BANK=$(BUILD)/print_word_bank tools/web-screenshot $(WEB_BUILD) docs/web-touch.png \
	  $(DRIVER)/node_modules touch

clean:
	rm -rf $(BUILD) $(TEST_BUILD) $(BENCH_BUILD) $(FUZZ_BUILD) $(WEB_BUILD) $(DRIVER)

# The browser build: build-web/wortfink.html, one self-contained page, and
# build-web/site/, the folder to upload to a web server.
# emcc's optimiser needs Debian's acorn module, which a Node from elsewhere
# finds only through NODE_PATH.
WEB_ENV    = NODE_PATH=/usr/share/nodejs$(if $(NODE_PATH),:$(NODE_PATH))
# Warnings are errors when make test builds the page (in a tree of its own),
# as for its own build.
WEB_WERROR ?= OFF
web:
	tools/install-deps web
	$(WEB_ENV) emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release \
	  -DWORTFINK_WERROR=$(WEB_WERROR) >/dev/null
	$(WEB_ENV) cmake --build $(WEB_BUILD) -j $(JOBS)

# Serves build-web/site/ on HOST (default 127.0.0.1) and PORT (default
# 8080), with the headers of its _headers file, and prints the URL.
web-run: web
	python3 web/serve.py --host $(HOST) $(WEB_BUILD)/site $(PORT)

# The driver's npm packages at the versions its lockfile pins, installed again
# when the lockfile changes.
DRIVER_STAMP = $(DRIVER)/node_modules/.package-lock.json
browser-driver: $(DRIVER_STAMP)
$(DRIVER_STAMP): tests/web/package.json tests/web/package-lock.json
	tools/install-deps web
	mkdir -p $(DRIVER)
	cp tests/web/package.json tests/web/package-lock.json $(DRIVER)/
	npm ci --prefix $(DRIVER) --no-audit --no-fund --loglevel=error
