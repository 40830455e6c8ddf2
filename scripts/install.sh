#!/usr/bin/env bash
# install.sh [prefix]: builds the program and installs it under prefix
# (/usr/local when not given), through sudo when the prefix is not the
# user's to write and the user is not root. The list of installed files is
# kept beside them, in share/kxcashier/installed-files.txt, for uninstall.sh:
# a package build rewrites build/install_manifest.txt, which then lists the
# package's files instead. That file goes, so that a package build by the
# user is not stopped by a copy the superuser owns. The folders the
# installation made, the prefix among them when it was not there, are
# listed in share/kxcashier/installed-folders.txt, so that uninstall.sh
# removes those and no folder that was there before.
set -euo pipefail
cd "$(dirname "$0")/.."
prefix=$(realpath -m "${1:-/usr/local}")

bash scripts/build.sh
folders="$prefix/share/kxcashier/installed-folders.txt"
before=$(mktemp)
made=$(mktemp)
trap 'rm -f "$before" "$made"' EXIT
# The folders there before, but those an earlier installation made.
if [ -d "$prefix" ]; then
  find "$prefix" -maxdepth 6 -type d 2>/dev/null | LC_ALL=C sort > "$before"
fi
if [ -f "$folders" ]; then
  LC_ALL=C comm -23 "$before" <(LC_ALL=C sort "$folders") > "$made"
  mv "$made" "$before"
fi
as_owner=()
if [ "$(id -u)" -ne 0 ] && ! { mkdir -p "$prefix" 2>/dev/null && [ -w "$prefix" ]; }; then
  as_owner=(sudo)
fi
"${as_owner[@]}" cmake --install build --prefix "$prefix"
list="$prefix/share/kxcashier/installed-files.txt"
{ cat build/install_manifest.txt; echo; echo "$list"; echo "$folders"; } | sed '/^$/d' |
  "${as_owner[@]}" tee "$list" > /dev/null
sed '/^$/d' build/install_manifest.txt | while IFS= read -r file; do
  folder=$(dirname "$file")
  while [ "$folder" != "$prefix" ] && [ "$folder" != / ]; do
    echo "$folder"
    folder=$(dirname "$folder")
  done
  echo "$prefix"
done | LC_ALL=C sort -u | LC_ALL=C comm -23 - "$before" |
  "${as_owner[@]}" tee "$folders" > /dev/null
"${as_owner[@]}" rm -f build/install_manifest.txt
echo "installed under $prefix; bash scripts/uninstall.sh $prefix removes it"
