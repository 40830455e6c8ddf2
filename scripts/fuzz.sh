#!/usr/bin/env bash
# Runs each fuzz target of a fuzz build (default build-fuzz, made here when
# missing) on its seed corpus for the given seconds (default 30), as many
# targets side by side as the machine has cores. When a target ends, its
# name is shown with its coverage after the seed corpus and the number of
# inputs it ran, or, when it failed, its whole output; the run fails when
# any target fails.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-fuzz}
seconds=${2:-30}
if [ ! -f "$build/CMakeCache.txt" ]; then
  CC=clang-14 CXX=clang++-14 cmake -G Ninja -B "$build" -S . -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKX_BUILD_FUZZ=ON -DKX_BUILD_BENCH=OFF
fi
echo "== fuzz"
targets=$(find fuzz -maxdepth 1 -name '*_fuzz.cpp' -printf '%f\n' | sed 's/\.cpp$//' | sort)
[ -n "$targets" ] || { echo "no fuzz targets"; exit 1; }
cmake --build "$build" -j "$(nproc)" --target $targets

logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

fuzz_one() {
  local target=$1 corpus="fuzz/corpus/${1%_fuzz}" work rc=0
  work=$(mktemp -d)
  [ -d "$corpus" ] && cp -r "$corpus"/. "$work"/
  "$build/fuzz/$target" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 "$work" \
    > "$logs/$target" 2>&1 || rc=$?
  rm -rf "$work"
  return $rc
}

declare -A running=()
failed=()
# Waits for one running target and shows its output.
finish_one() {
  local pid rc=0
  wait -n -p pid || rc=$?
  local target=${running[$pid]}
  unset "running[$pid]"
  echo "-- $target"
  if [ $rc -ne 0 ]; then
    cat "$logs/$target"
    failed+=("$target")
  else
    grep -E 'INITED|^Done [0-9]+ runs' "$logs/$target" || true
  fi
}

for t in $targets; do
  while [ ${#running[@]} -ge "$(nproc)" ]; do
    finish_one
  done
  fuzz_one "$t" &
  running[$!]=$t
done
while [ ${#running[@]} -gt 0 ]; do
  finish_one
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz targets that failed: ${failed[*]}"
  exit 1
fi
