# Debian packages the project needs, by purpose. Sourced by tools/install-deps.
BUILD_PACKAGES="g++ cmake make libasound2-dev"
TEST_PACKAGES="libgtest-dev libgmock-dev"
# The live sound test: a private PulseAudio server, parec, and ALSA's pulse plugin.
SOUND_LIVE_PACKAGES="pulseaudio pulseaudio-utils libasound2-plugins"
