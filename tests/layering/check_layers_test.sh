#!/usr/bin/env bash
# The layering check on a small tree with planted wrong includes: it must
# fail and name exactly those includes, and pass the project's own tree.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
check="$root/scripts/check_layers.py"

output=$(python3 "$check" "$root/tests/fixtures/layering")
status=$?
if [ "$status" -ne 1 ]; then
  echo "planted tree: expected exit status 1, got $status"
  exit 1
fi
if ! diff -u "$root/tests/fixtures/layering.expected" <(printf '%s\n' "$output"); then
  echo "planted tree: the check named other includes than the planted ones"
  exit 1
fi

# A folder grown past the limit, in a copy of the planted tree.
crowded=$(mktemp -d)
trap 'rm -rf "$crowded"' EXIT
cp -r "$root/tests/fixtures/layering/." "$crowded"
for n in $(seq 1 41); do : > "$crowded/staff/unit$n.h"; done
crowded_output=$(python3 "$check" "$crowded")
if ! grep -qx "staff/: holds 42 files, more than 40; split it into rooms" <<<"$crowded_output"; then
  echo "crowded tree: a folder of 42 files was not named"
  exit 1
fi

# Two units tied in a circle, each file free of one: a.cpp includes b.h,
# which includes a.h; in a copy of the planted tree without its circle of
# files, which would be named first.
units=$(mktemp -d)
trap 'rm -rf "$crowded" "$units"' EXIT
cp -r "$root/tests/fixtures/layering/." "$units"
rm "$units/core/circle_a.h" "$units/core/circle_b.h"
: > "$units/core/pair_a.h"
printf '#include "pair_a.h"\n#include "pair_b.h"\n' > "$units/core/pair_a.cpp"
printf '#include "pair_a.h"\n' > "$units/core/pair_b.h"
units_output=$(python3 "$check" "$units")
if ! grep -qx "core/pair_a ; core/pair_b: these units (a header and its source) include each other in a circle" \
  <<<"$units_output"; then
  echo "units tree: two units including each other were not named"
  exit 1
fi
# A known circle whose units no longer include each other is named, so
# that the list keeps to the tree.
mkdir -p "$units/grid/paint"
: > "$units/grid/paint/cellbuttonfaces.h"
: > "$units/grid/paint/cellbuttons.h"
if ! grep -qx "grid/paint/cellbuttonfaces ; grid/paint/cellbuttons: no longer a circle as listed; update KNOWN_UNIT_CIRCLES" \
  <<<"$(python3 "$check" "$units")"; then
  echo "units tree: a known circle no longer found was not named"
  exit 1
fi

python3 "$check" "$root" || { echo "the project's tree breaks the layering"; exit 1; }
