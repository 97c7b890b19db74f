# Debian packages the project needs, by purpose. Sourced by tools/install-deps.
BUILD_PACKAGES="g++ cmake make libasound2-dev"
TEST_PACKAGES="libgtest-dev libgmock-dev"
E2E_PACKAGES="tmux python3 screen"
FUZZ_PACKAGES="clang libclang-rt-14-dev"
BENCH_PACKAGES="gcc libbenchmark-dev"
PACKAGE_PACKAGES="dpkg-dev file"
SCREENSHOT_PACKAGES="tmux python3 python3-pil fonts-dejavu-core"
# The live sound test: a private PulseAudio server, parec, and ALSA's pulse plugin.
SOUND_LIVE_PACKAGES="pulseaudio pulseaudio-utils libasound2-plugins"
