#!/usr/bin/env bash
# install.sh [prefix]: builds the program and installs it under prefix
# (/usr/local when not given), through sudo when the prefix is not the
# user's to write and the user is not root. The list of installed files is
# kept beside them, in share/kxcashier/installed-files.txt, for uninstall.sh:
# a package build rewrites build/install_manifest.txt, which then lists the
# package's files instead. That file goes, so that a package build by the
# user is not stopped by a copy the superuser owns.
set -euo pipefail
cd "$(dirname "$0")/.."
prefix=${1:-/usr/local}

bash scripts/build.sh
as_owner=()
if [ "$(id -u)" -ne 0 ] && ! { mkdir -p "$prefix" 2>/dev/null && [ -w "$prefix" ]; }; then
  as_owner=(sudo)
fi
"${as_owner[@]}" cmake --install build --prefix "$prefix"
list="$prefix/share/kxcashier/installed-files.txt"
{ cat build/install_manifest.txt; echo; echo "$list"; } | sed '/^$/d' |
  "${as_owner[@]}" tee "$list" > /dev/null
"${as_owner[@]}" rm -f build/install_manifest.txt
echo "installed under $prefix; bash scripts/uninstall.sh $prefix removes it"
