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

python3 "$check" "$root" || { echo "the project's tree breaks the layering"; exit 1; }
