#!/usr/bin/env bash
# Runs a test on an X display of its own, managed by openbox, so that it can
# type with xdotool as a user does: Xvfb picks a free display number, and the
# server and the window manager end with the test.
set -euo pipefail

dir=$(mktemp -d)
xvfb=
wm=
cleanup() {
  [ -n "$wm" ] && kill "$wm" 2>/dev/null && wait "$wm" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$dir"
}
trap cleanup EXIT

mkfifo "$dir/display"
# No reset when the last client leaves: the check below connects and leaves
# while openbox may still be setting up its connection, which a reset would
# close ("Failed to open the display").
Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp -noreset 3>"$dir/display" 2>"$dir/xvfb.log" &
xvfb=$!
# Xvfb writes the number once it takes connections.
read -r number <"$dir/display" || { cat "$dir/xvfb.log" >&2; exit 1; }
export DISPLAY=":$number"

openbox --sm-disable >"$dir/openbox.log" 2>&1 &
wm=$!
# Managed once openbox has put up its check window on the root window.
until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
  if ! kill -0 "$wm" 2>/dev/null; then
    cat "$dir/openbox.log" >&2
    exit 1
  fi
  sleep 0.05
done

QT_QPA_PLATFORM=xcb "$@"
