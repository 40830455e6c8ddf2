#!/usr/bin/env bash
# uninstall.sh [prefix]: removes what install.sh installed under prefix
# (/usr/local when not given), by the list it kept there, and the program's
# folders it leaves empty. Users' data folders, aliases and settings stay.
set -euo pipefail
prefix=${1:-/usr/local}
list="$prefix/share/kxcashier/installed-files.txt"
[ -f "$list" ] || { echo "no installation by install.sh under $prefix" >&2; exit 1; }

as_owner=()
if [ "$(id -u)" -ne 0 ] && [ ! -w "$list" ]; then
  as_owner=(sudo)
fi
mapfile -t files < "$list"
"${as_owner[@]}" rm -f -- "${files[@]}"
for folder in "$prefix/libexec/kxcashier" "$prefix/share/kxcashier"; do
  [ ! -d "$folder" ] || "${as_owner[@]}" find "$folder" -depth -type d -empty -delete
done
echo "removed the program from $prefix"
