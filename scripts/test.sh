#!/usr/bin/env bash
# Builds everything once and runs every test: a format check, the layering
# check, the tests under AddressSanitizer and UBSan, then a short run of each
# fuzz target. One clang build serves all three: the libraries the fuzz
# targets link carry the fuzzer's coverage instrumentation beside the
# sanitizers, so that a machine with two cores finishes within minutes. The libraries are compiled in the
# same unity batches as the run command's build, so the tests check the code
# as the program is built and a name clash between batched files fails here.
# The benchmarks are built in the same build and each runs once among the
# tests, in its smoke pass (its smallest data, one turn): it must run to its
# end and print its ratios. Their figures are the bench command's, built
# optimised: under the sanitizers they would mean nothing.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=$(nproc)

bash scripts/setup.sh

# The format and layering checks run while the build is configured, which
# keeps one core busy only; their findings are shown once all are done.
# The fixtures are sample trees, not code of ours.
mapfile -t sources < <(find app platform core frame grid cashbook staff bandreport tablereport tools tests bench fuzz cmake \
  -path tests/fixtures -prune -o \( -name '*.cpp' -o -name '*.h' \) -print | sort)
format_log=$(mktemp)
layering_log=$(mktemp)
trap 'rm -f "$format_log" "$layering_log"' EXIT
printf '%s\0' "${sources[@]}" | xargs -0 -n 40 -P "$jobs" clang-format --dry-run --Werror \
  > "$format_log" 2>&1 &
format_check=$!
python3 scripts/check_layers.py > "$layering_log" 2>&1 &
layering_check=$!

echo "== build with sanitizers"
# No debug information: the compiles take a fifth less time than with line
# tables, and the sanitizers' reports still name the function of each frame
# (UBSan's, and the tests' own failures, also file and line). For file and
# line in every frame, add -gline-tables-only to these flags. Unoptimised:
# the sanitizers check the same, the compiles take a quarter less time than
# with -O1 and the tests a sixth more.
CC=clang-14 CXX=clang++-14 cmake -G Ninja -B build-check -S . -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS_DEBUG="-O0" -DCMAKE_C_FLAGS_DEBUG="-O0" \
  -DKX_SANITIZE=ON -DKX_BUILD_FUZZ=ON -DKX_BUILD_BENCH=ON -DKX_UNITY_BUILD=ON
echo "== layering check"
layering=0
wait "$layering_check" || layering=$?
cat "$layering_log"
echo "== format check"
format=0
wait "$format_check" || format=$?
[ "$format" -eq 0 ] || cat "$format_log"
[ "$layering" -eq 0 ] && [ "$format" -eq 0 ] || exit 1
# The compilers and linkers take their memory in huge pages where the
# system gives them on request: a compile then meets a tenth of its page
# faults, which are dear on a virtual machine, and the build takes a seventh
# less time. Where the system gives none, nothing changes. The tests run as
# they would without it.
GLIBC_TUNABLES="glibc.malloc.hugetlb=1${GLIBC_TUNABLES:+:$GLIBC_TUNABLES}" \
  cmake --build build-check -j "$jobs"

echo "== tests"
# The tests' books need not outlive a power cut: under eatmydata the disk
# syncs of their commits return at once instead of waiting for the disk, which
# left the cores idle for a sixth of the tests' time. Every write and every
# read stays as it is.
# AddressSanitizer notes eight frames of each allocation's and release's
# stack instead of thirty: every fault is still found and shown with its
# whole stack where it happened, and the tests take a tenth less time.
# Its quarantine holds the last 64 MB of freed blocks instead of 256 MB: a
# use of a freed block is caught as long as less than that was freed after
# it, where a test's own faults fall well within; each process otherwise
# takes fresh pages for the quarantine's whole size, and page faults are
# dear on a virtual machine: the tests take a seventh less time.
(cd build-check && QT_QPA_PLATFORM=offscreen \
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:malloc_context_size=8:quarantine_size_mb=64 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0" \
  eatmydata ctest --output-on-failure -j "$jobs")

# Five seconds a target: each runs its whole corpus (under half a second)
# and explores a little beyond it; the long run is the fuzz command's own.
bash scripts/fuzz.sh build-check 5
