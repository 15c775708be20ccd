#!/usr/bin/env bash
# Installs what a fresh machine lacks, configures and builds, then runs the
# sample host session. Safe to run again: a second run only rebuilds what
# changed. KOV_SANITIZE=ON in the environment builds the sanitizer variant;
# warnings are errors unless KOV_WERROR=OFF is in the environment.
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

build=${KOV_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DKOV_SANITIZE="${KOV_SANITIZE:-OFF}" -DKOV_WERROR="${KOV_WERROR:-ON}"
cmake --build "$build" -j "$(nproc)"

"$build/bin/kov_sample"
