#!/bin/sh
# Side-by-side benchmarks against a peer geometry library: installs the
# peer's Debian packages, builds bench/peers/ as its own project against this
# project's build directory, runs every peer_<subject> program and prints
# each ratio (our time / the peer's time) beside what it compares: the
# counters of both sides (triangles, chord errors and tolerances of the
# tessellations, segment counts of the hidden lines, errors and integration
# tolerances of the mass properties) as ours/peer. A line pairs
# Ours<tag>/<case> with Peer<tag>/<case> (or with Ours/<case> when ours is
# the same run for several lines): for every tessellation case the line at
# the asked tolerance, one at equal accuracy (Acc: one side's tolerance
# bisected until the chord errors are within 10%) and one at equal triangle
# counts (Tri: within 5%), each labelled with the side that was moved and
# to what; the exact mass properties against the peer's analytic surface
# (Analytic) and against the peer given our own patches as B-spline
# surfaces (Patches), the peer's integration tolerance set so that its
# error matches ours.
#
# Both sides run in one process under the same heap settings, printed
# first: the C heap keeps what it was given (no trimming of its top, no
# mapping of large blocks of their own), as the kernel's arena keeps its
# freed pages below its high-water mark, so that neither side's times are
# those of giving memory back to the system and faulting it in again.
#
# Usage: bench/peers.sh [project build dir] (default: build)
# Further arguments for every program (a filter, repetitions, random
# interleaving of the runs) go in KOV_PEER_ARGS, for example
#   KOV_PEER_ARGS="--benchmark_filter=Sphere/10$ --benchmark_repetitions=9
#   --benchmark_enable_random_interleaving=true" bench/peers.sh build-rel
# With repetitions each side's median is compared.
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

heap="glibc.malloc.trim_threshold=4294967295:glibc.malloc.mmap_threshold=33554432:glibc.malloc.top_pad=16777216"
echo "heap settings, both sides: GLIBC_TUNABLES=$heap (C heap kept); the kernel's arena keeps freed pages below its 128 MiB mark"

for program in "$out"/peer_*; do
  [ -x "$program" ] || continue
  echo "== $(basename "$program")"
  rm -f "$program.json"
  if [ -z "${KOV_PEER_ARGS:-}" ]; then
    GLIBC_TUNABLES="$heap" LD_LIBRARY_PATH="$build/lib${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}" "$program" \
      --benchmark_format=json --benchmark_out="$program.json" >/dev/null
  elif ! GLIBC_TUNABLES="$heap" LD_LIBRARY_PATH="$build/lib${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}" "$program" \
    --benchmark_format=json --benchmark_out="$program.json" $KOV_PEER_ARGS >/dev/null 2>&1 ||
    [ ! -s "$program.json" ]; then
    # A filter may leave a program with no case to run.
    echo "(no case run)"
    continue
  fi
  python3 - "$program.json" <<'PY'
import json, sys
rows = json.load(open(sys.argv[1]))["benchmarks"]
# Repeated runs: each case's median.
if any(r.get("run_type") == "aggregate" for r in rows):
    medians = [dict(r, name=r["run_name"]) for r in rows if r.get("aggregate_name") == "median"]
    # A case that failed has no aggregates: its first failed run stands for it.
    named = {r["name"] for r in medians}
    for r in rows:
        if r.get("error_occurred") and r.get("run_name", r["name"]) not in named:
            medians.append(dict(r, name=r.get("run_name", r["name"])))
            named.add(r.get("run_name", r["name"]))
    rows = medians
by = {r["name"]: r for r in rows}
print("%-60s %12s %12s %8s  %s" % ("case", "ours (ns)", "peer (ns)", "ratio", "counters ours/peer"))
keep = lambda d: {k: v for k, v in d.items() if k not in ("name", "run_name", "run_type", "repetitions",
    "repetition_index", "threads", "iterations", "real_time", "cpu_time", "time_unit", "family_index",
    "per_family_instance_index", "aggregate_name", "aggregate_unit", "error_occurred", "error_message", "label")}
# Times in nanoseconds whatever unit each benchmark reports in.
ns = lambda d: d["cpu_time"] * {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[d.get("time_unit", "ns")]
def line(case, r, p):
    # A side that failed (SkipWithError) has no time to compare: say why.
    failed = [(side, d.get("error_message", "")) for side, d in (("ours", r), ("peer", p)) if d.get("error_occurred")]
    if failed:
        print("%-60s %s" % (case, "; ".join("%s failed (%s)" % f for f in failed)))
        return
    names = list(keep(r)) + [k for k in keep(p) if k not in r]
    value = lambda d, k: "%.3g" % d[k] if k in d else "-"
    notes = " ".join("%s=%s/%s" % (k, value(r, k), value(p, k)) for k in names)
    label = p.get("label") or r.get("label")
    print("%-60s %12.0f %12.0f %8.2f  %s%s" % (case, ns(r), ns(p), ns(r) / ns(p), notes,
                                             "\n%60s  [%s]" % ("", label) if label else ""))
# What each tag of a line compares.
titles = {"": "", "Acc": " at equal accuracy", "Tri": " at equal triangles",
          "Analytic": "/ours-series vs peer-analytic", "Patches": "/ours-series vs peer-bspline-of-our-patches"}
order = list(titles)
lines = []
for name, p in by.items():
    head, _, case = name.partition("/")
    if not head.startswith("Peer") or not case:
        continue
    tag = head[len("Peer"):]
    r = by.get("Ours" + tag + "/" + case) or by.get("Ours/" + case)
    if r:
        lines.append((case, order.index(tag) if tag in order else len(order), case + titles.get(tag, " " + tag), r, p))
# Each case's lines together, the cases by subject and then by their
# numbers (the runs may come in any order).
def order_of(case):
    parts = case.split("/")
    return [parts[0]] + [int(x) if x.isdigit() else x for x in parts[1:]]
for case, rank, title, r, p in sorted(lines, key=lambda x: (order_of(x[0]), x[1])):
    line(title, r, p)
PY
done
