#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders the map window's screenshots into docs/: builds the project, starts
# the test tile server (tiles drawn with a border and their path) on a free
# port, and runs seltra-window-screenshots on a virtual X display with the
# server as the proxy of every request. Nothing reaches the internet.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build}
docs=$top/docs
shots=(window-map.png window-hybrid.png window-failed.png window-healed.png window-search.png window-share.png window-now-playing.png window-options.png)
# The README's images stay small.
max_bytes=$((300 * 1024))

# The virtual display and a font for its texts, besides what the build needs.
"$top/scripts/deps.sh" xvfb xauth fonts-dejavu-core

BUILD_DIR=$build "$top/scripts/build.sh"

program=$build/bin/seltra-window-screenshots
server=$build/tests/tileserver/tileserver
for f in "$program" "$server"; do
  if [ ! -x "$f" ]; then
    echo "screenshots: $f was not built" >&2
    exit 1
  fi
done

work=$(mktemp -d)
server_pid=""
cleanup() {
  if [ -n "$server_pid" ]; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Port 0: the server takes a free port and tells it on its first line.
# The hybrid modes' tiles come as overlays, transparent but for their middle.
QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work" "$server" --decorate --hybrid-overlays --port 0 >"$work/server.out" 2>"$work/server.err" &
server_pid=$!
address=""
for _ in $(seq 100); do
  address=$(sed -n 's/^listening \(127\.0\.0\.1:[0-9]\+\)$/\1/p' "$work/server.out")
  if [ -n "$address" ] || ! kill -0 "$server_pid" 2>/dev/null; then
    break
  fi
  sleep 0.1
done
if [ -z "$address" ]; then
  echo "screenshots: the tile server did not start:" >&2
  cat "$work/server.err" >&2
  exit 1
fi
echo "Tile server at $address"

mkdir -p "$docs"
for shot in "${shots[@]}"; do
  rm -f "$docs/$shot"
done

# The X display of xvfb-run, not the offscreen platform; no session bus, so
# nothing the plug-ins do reaches the user's.
status=0
env -u QT_QPA_PLATFORM \
  DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-session-bus" \
  XDG_RUNTIME_DIR="$work" \
  xvfb-run -a -s "-screen 0 1280x800x24" \
  "$program" --proxy "$address" --out "$docs" \
    --plugins "$build/lib/seltra/plugins" --data "$top/tests/data" || status=$?

failed=0
for shot in "${shots[@]}"; do
  if [ ! -s "$docs/$shot" ]; then
    echo "screenshots: docs/$shot is missing" >&2
    failed=1
  elif [ "$(stat -c %s "$docs/$shot")" -ge "$max_bytes" ]; then
    echo "screenshots: docs/$shot is $(stat -c %s "$docs/$shot") bytes, more than $max_bytes" >&2
    failed=1
  fi
done
if [ "$status" -ne 0 ] || [ "$failed" -ne 0 ]; then
  echo "screenshots: failed (program exit code $status)" >&2
  exit 1
fi
ls -l "${shots[@]/#/$docs/}"
