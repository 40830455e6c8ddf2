#!/usr/bin/env bash
# Builds the benchmarks optimised, without sanitizers, in build-bench, and
# runs those named (all when none is), one after another so that none
# shares the machine with another. Each prints its table and then its
# "ratio <name> <value>" lines.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake -G Ninja -B build-bench -S . -DCMAKE_BUILD_TYPE=Release -DKX_UNITY_BUILD=ON -DKX_BUILD_BENCH=ON
cmake --build build-bench -j "$(nproc)" --target benchmarks

if [ $# -gt 0 ]; then
  names=("$@")
else
  mapfile -t names < <(find bench -maxdepth 1 -name '*_bench.cpp' -printf '%f\n' | sed 's/\.cpp$//' | sort)
fi
for name in "${names[@]}"; do
  echo "== $name"
  QT_QPA_PLATFORM=offscreen "build-bench/bench/$name"
done
