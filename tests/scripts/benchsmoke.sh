#!/usr/bin/env bash
# Runs a benchmark in its smoke pass (KX_BENCH_SMOKE: its smallest data, one
# turn each): it fails when the benchmark ends badly or prints no
# "ratio <name> <value>" line. No figure is judged.
set -uo pipefail

output=$(KX_BENCH_SMOKE=1 "$@" 2>&1)
status=$?
printf '%s\n' "$output"
if [ "$status" -ne 0 ]; then
  echo "the benchmark ended with status $status"
  exit 1
fi
if ! grep -q '^ratio ' <<<"$output"; then
  echo "the benchmark printed no ratio line"
  exit 1
fi
