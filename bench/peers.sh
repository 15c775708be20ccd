#!/bin/sh
# Side-by-side benchmarks of the kernel against the peer library (Debian's
# Open CASCADE packages). Installs what is missing with apt-get, configures
# bench/peers as its own CMake project on top of the project's build dir,
# builds one program per comparison and runs each; every program prints
# its ratios with what it compares beside the times. Usage: bench/peers.sh
# [build dir, default build].
set -e
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build=$(cd "${1:-$root/build}" && pwd)
packages="libocct-foundation-dev libocct-modeling-data-dev libocct-modeling-algorithms-dev libbenchmark-dev"
missing=""
for p in $packages; do
  dpkg -s "$p" >/dev/null 2>&1 || missing="$missing $p"
done
if [ -n "$missing" ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update
  apt-get install -y $missing
fi
cmake -S "$here/peers" -B "$build/peers" -G Ninja -DKOV_SOURCE_DIR="$root" -DKOV_BUILD_DIR="$build" >/dev/null
cmake --build "$build/peers" -j3
for program in "$build"/peers/peer_*; do
  [ -x "$program" ] || continue
  echo "== $(basename "$program")"
  "$program"
done
