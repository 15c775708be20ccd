#!/usr/bin/env bash
# Installs what a fresh machine lacks, configures and builds, runs the
# sample host session, then builds and runs the minimal host of
# apps/host-min against the build installed into a temporary prefix. Safe
# to run again: a second run only rebuilds what changed. KOV_SANITIZE=ON in
# the environment builds the sanitizer variant; warnings are errors unless
# KOV_WERROR=OFF is in the environment; KOV_JOBS=<n> builds with n jobs at a
# time (every core by default). With clang on the machine the libraries are
# also built with it (see below).
set -euo pipefail
cd "$(dirname "$0")"

need=()
command -v cmake >/dev/null 2>&1 || need+=(cmake)
command -v ninja >/dev/null 2>&1 || need+=(ninja-build)
command -v g++ >/dev/null 2>&1 || need+=(g++)
[ -f /usr/include/gtest/gtest.h ] || need+=(libgtest-dev)
[ -f /usr/include/gmock/gmock.h ] || need+=(libgmock-dev)
[ -f /usr/include/benchmark/benchmark.h ] || need+=(libbenchmark-dev)
if [ ${#need[@]} -gt 0 ]; then
  echo "setup: installing ${need[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${need[@]}"
fi

# The libraries are optimised with line tables only (-g1): backtraces and
# the sanitizers' reports keep their files and lines, at a fraction of the
# cost of full debug information (configure by hand for that).
build=${KOV_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DKOV_SANITIZE="${KOV_SANITIZE:-OFF}" -DKOV_WERROR="${KOV_WERROR:-ON}" \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG"
jobs=${KOV_JOBS:-$(nproc)}
cmake --build "$build" -j "$jobs"

# Where clang is on the machine, every source of the libraries, the
# stand-ins and the sample host is compiled with it too, warnings as errors,
# for its diagnostics only (no code, no links: KOV_DIAGNOSTICS_ONLY) and
# without the tests: a second compiler's warnings and the headers' guards,
# at a fraction of the cost of a second full build. KOV_CLANG=OFF in the
# environment skips it.
if [ "${KOV_CLANG:-ON}" != OFF ] && command -v clang++ >/dev/null 2>&1; then
  clang_build=${KOV_CLANG_BUILD_DIR:-build-clang}
  CC=clang CXX=clang++ cmake -S . -B "$clang_build" -G Ninja -DKOV_BUILD_TESTS=OFF -DKOV_BUILD_BENCH=OFF \
    -DKOV_WERROR=ON -DCMAKE_BUILD_TYPE=None -DKOV_DIAGNOSTICS_ONLY=ON
  cmake --build "$clang_build" -j "$jobs"
fi

"$build/bin/kov_sample"

# The minimal host of apps/host-min, built as a host project meets the
# package: this build installed into a temporary prefix, the host
# configured against it with find_package, built and run.
host_min=$(mktemp -d)
trap 'rm -rf "$host_min"' EXIT
cmake -DKOV_BUILD="$build" -DKOV_WORK="$host_min" -P cmake/KovHostMin.cmake
