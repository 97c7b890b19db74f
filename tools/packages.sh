# Debian packages the project needs, one group per purpose, sourced by
# tools/install-deps. A group is a variable NAME_PACKAGES (the group name in
# upper case, '-' as '_'); `tools/install-deps name` installs it. To add a
# group, add a variable here and name the group where a make target calls
# install-deps. Every name must exist in Debian 12 and in Debian 13: a
# package that a release renamed (a t64 library, a compiler version) is named
# by an unversioned name both releases have.

# The game; dpkg-buildflags (dpkg-dev) gives a release build Debian's
# hardening flags; expat's header for the KVTML reader, which loads the
# library itself only when it reads a KVTML file.
BUILD_PACKAGES="g++ cmake make libasound2-dev libexpat1-dev dpkg-dev"
TEST_PACKAGES="libgtest-dev"
# make format and format-check: the release's own clang-format.
FORMAT_PACKAGES="clang-format"
# The end-to-end scenarios: tmux and GNU screen, Debian's python3, groff for
# the manual page.
E2E_PACKAGES="tmux screen python3 groff-base"
# libFuzzer's runtime for the default clang of the release.
FUZZ_PACKAGES="clang libclang-rt-dev"
BENCH_PACKAGES="gcc libbenchmark-dev"
# tools/start-up-order: Valgrind's instruction trace of the game's start-up.
START_UP_ORDER_PACKAGES="valgrind python3 binutils"
# cpack's dependency scan (dpkg-shlibdeps, file), and lintian on its output;
# python3 plays the release binary.
PACKAGE_PACKAGES="dpkg-dev file lintian python3"
SCREENSHOT_PACKAGES="tmux python3 python3-pil fonts-dejavu-core"
# The live sound test: a private PulseAudio server, parec, and ALSA's pulse plugin.
SOUND_LIVE_PACKAGES="pulseaudio pulseaudio-utils libasound2-plugins"
# tools/fresh-debian-check: builds the minimal chroot it tests in.
FRESH_DEBIAN_CHECK_PACKAGES="mmdebstrap"
# The browser build: Emscripten (with Debian's Node and the acorn module its
# optimiser needs), npm for the page's terminal library, and PIL with a font
# to draw the site's icons. A Node installed from elsewhere may bring its own
# npm, which then stands in for Debian's.
WEB_PACKAGES="emscripten node-acorn python3 python3-pil fonts-dejavu-core"
command -v npm >/dev/null 2>&1 || WEB_PACKAGES="$WEB_PACKAGES npm"
# The browser tests: headless Chromium, its setuid sandbox helper for users
# where the kernel gives them no user namespaces (a container, say), and a
# font with every glyph the game sends.
BROWSER_PACKAGES="chromium chromium-sandbox fonts-dejavu-core"
