#!/usr/bin/env bash
# uninstall.sh [prefix]: removes what install.sh installed under prefix
# (/usr/local when not given), by the list it kept there, and the folders
# the installation made once they are empty (the prefix too, when the
# installation made it). Users' data folders, aliases and settings stay.
set -euo pipefail
prefix=$(realpath -m "${1:-/usr/local}")
list="$prefix/share/kxcashier/installed-files.txt"
folders="$prefix/share/kxcashier/installed-folders.txt"
[ -f "$list" ] || { echo "no installation by install.sh under $prefix" >&2; exit 1; }

as_owner=()
if [ "$(id -u)" -ne 0 ] && [ ! -w "$list" ]; then
  as_owner=(sudo)
fi
mapfile -t files < "$list"
made=()
[ ! -f "$folders" ] || mapfile -t made < "$folders"
"${as_owner[@]}" rm -f -- "${files[@]}"
for folder in "$prefix/libexec/kxcashier" "$prefix/share/kxcashier"; do
  [ ! -d "$folder" ] || "${as_owner[@]}" find "$folder" -depth -type d -empty -delete
done
# Deepest first, so that a folder is empty once its own made folders went;
# a folder that holds anything else stays.
if [ "${#made[@]}" -gt 0 ]; then
  printf '%s\n' "${made[@]}" | LC_ALL=C sort -r | while IFS= read -r folder; do
    [ ! -d "$folder" ] || "${as_owner[@]}" rmdir --ignore-fail-on-non-empty -- "$folder"
  done
fi
echo "removed the program from $prefix"
