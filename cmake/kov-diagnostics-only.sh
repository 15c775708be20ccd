#!/usr/bin/env bash
# The compiler and linker launcher of a build made for the compiler's
# diagnostics only (KOV_DIAGNOSTICS_ONLY): a compile command runs with
# -fsyntax-only, a link command runs not at all, and each leaves an empty
# file in place of its output, so that the build's rules see their outputs
# and a second build only checks again what changed.
set -euo pipefail
out=
compile=0
prev=
for arg in "$@"; do
  [ "$prev" = -o ] && out=$arg
  [ "$arg" = -c ] && compile=1
  prev=$arg
done
if [ -z "$out" ]; then
  echo "kov-diagnostics-only: no output (-o) in: $*" >&2
  exit 2
fi
if [ "$compile" = 1 ]; then
  "$@" -fsyntax-only
fi
: > "$out"
