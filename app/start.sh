#!/usr/bin/env bash
# start.sh <kxmkdata> <schema folder> <program> [program arguments]
# Starts the program on the data folder the alias "RUReravezLink" names,
# first giving that folder a fresh database from the schema folder when it
# has none; on the first start, the alias is pointed at the default folder.
# When the folder cannot be made, kxmkdata says why (in a message box too)
# and the program is not started. The run command passes its build's files,
# the installed "kxcashier" command the installed ones.
set -euo pipefail
mkdata=$1
schema=$2
program=$3
shift 3

"$mkdata" --first-start "$schema"
exec "$program" "$@"
