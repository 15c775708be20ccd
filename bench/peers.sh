#!/bin/sh
# Side-by-side benchmarks against a peer geometry library: installs the
# peer's Debian packages, builds bench/peers/ as its own project against this
# project's build directory, runs every peer_<subject> program and prints
# each ratio (our time / the peer's time) beside what it compares.
#
# Usage: bench/peers.sh [project build dir] (default: build)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
out="$build/peers"

if ! dpkg -s libocct-modeling-algorithms-dev libtbb-dev >/dev/null 2>&1; then
  apt-get update
  # The peer's CMake package names the threading library it was built with.
  DEBIAN_FRONTEND=noninteractive apt-get install -y libocct-foundation-dev libocct-modeling-data-dev \
    libocct-modeling-algorithms-dev libtbb-dev
fi

cmake -S "$here/peers" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKOV_SOURCE="$root" -DKOV_BUILD="$build"
cmake --build "$out" -j3

for program in "$out"/peer_*; do
  [ -x "$program" ] || continue
  echo "== $(basename "$program")"
  LD_LIBRARY_PATH="$build/lib${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}" "$program" \
    --benchmark_format=json --benchmark_out="$program.json" >/dev/null
  python3 - "$program.json" <<'PY'
import json, sys
rows = json.load(open(sys.argv[1]))["benchmarks"]
by = {r["name"]: r for r in rows}
print("%-34s %12s %12s %8s  %s" % ("case", "ours (ns)", "peer (ns)", "ratio", "what is compared"))
for name, r in by.items():
    if not name.startswith("Ours/"):
        continue
    case = name[len("Ours/"):]
    p = by.get("Peer/" + case)
    if not p:
        continue
    keep = lambda d: {k: v for k, v in d.items() if k not in ("name", "run_name", "run_type", "repetitions",
        "repetition_index", "threads", "iterations", "real_time", "cpu_time", "time_unit", "family_index",
        "per_family_instance_index", "aggregate_name")}
    notes = " ".join("%s=%.3g/%.3g" % (k, v, p.get(k, float("nan"))) for k, v in keep(r).items())
    # Times in nanoseconds whatever unit each benchmark reports in.
    ns = lambda d: d["cpu_time"] * {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[d.get("time_unit", "ns")]
    print("%-34s %12.0f %12.0f %8.2f  %s" % (case, ns(r), ns(p), ns(r) / ns(p), notes))
PY
done
