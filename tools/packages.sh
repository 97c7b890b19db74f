# Debian packages the project needs, by purpose. Sourced by tools/install-deps.
BUILD_PACKAGES="g++ cmake make libasound2-dev"
TEST_PACKAGES="libgtest-dev libgmock-dev"
