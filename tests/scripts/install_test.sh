#!/usr/bin/env bash
# install_test.sh <source folder> <build folder>: installs the built program
# with scripts/install.sh and removes it with scripts/uninstall.sh, in a
# copy of the scripts whose build step is the build folder as it stands.
# Into a fresh prefix, nothing is left, the prefix included; into a prefix
# that was there, what was there before stays and nothing the installation
# made is left empty; a second installation over the first changes neither.
set -euo pipefail
source_dir=$1
build_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

repo="$work/repo"
mkdir -p "$repo/scripts"
cp "$source_dir/scripts/install.sh" "$source_dir/scripts/uninstall.sh" "$repo/scripts/"
printf '#!/usr/bin/env bash\n' > "$repo/scripts/build.sh"
ln -s "$build_dir" "$repo/build"

fail() { echo "FAIL: $*" >&2; exit 1; }
install_into() { bash "$repo/scripts/install.sh" "$1" > /dev/null; }
uninstall_from() { bash "$repo/scripts/uninstall.sh" "$1" > /dev/null; }

# A fresh prefix, installed twice.
fresh="$work/fresh"
install_into "$fresh"
install_into "$fresh"
[ -x "$fresh/bin/kxcashier" ] || fail "nothing installed into $fresh"
uninstall_from "$fresh"
[ ! -e "$fresh" ] || fail "left in a fresh prefix: $(find "$fresh")"

# A user's ~/.local with an empty folder and a program of its own.
home="$work/home/.local"
mkdir -p "$home/share/applications" "$home/bin"
touch "$home/bin/other-tool"
install_into "$home"
uninstall_from "$home"
[ -f "$home/bin/other-tool" ] || fail "another program's file went"
[ -d "$home/share/applications" ] || fail "a folder that was there before went"
left=$(find "$home" -type d -empty)
[ "$left" = "$home/share/applications" ] || fail "empty folders left: $left"
echo "install and uninstall leave no folder they made"
