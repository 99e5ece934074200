#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The main job: set up, build, and run the demo host over every plug-in.
# "demo.sh window" opens the map window instead, offline: tiles from the
# test tile server (its proxy), search, imagery and track information from
# the replies recorded in host/data/tour, the tune from a sample file.
#
# The build shows as one progress line (nothing when the build is up to
# date); its whole output goes to build/build-output.log, whose path and
# errors (or last lines) are printed when it fails. SELTRA_QT_MAJOR and
# BUILD_DIR in the environment go to build.sh, as for test.sh.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build}
mkdir -p "$build"
log=$build/build-output.log
: >"$log"

# What the package manager says while it installs goes to the log too;
# deps.sh still names the packages it installs.
SELTRA_DEPS_LOG=$log "$top/scripts/deps.sh"

# Reads the build's output, appends it to the log, and keeps one line up to
# date with the build's progress: rewritten in place on a terminal, said
# once elsewhere. Lines that only check a target (an up-to-date build)
# show nothing.
progress() {
  local line percent shown="" tty=""
  [ -t 1 ] && tty=1
  while IFS= read -r line; do
    printf '%s\n' "$line" >>"$log"
    case $line in
      *" Building "* | *" Linking "* | *" Generating "*) ;;
      *) continue ;;
    esac
    percent=""
    if [[ $line =~ ^\[\ *([0-9]+)%\] ]]; then
      percent=${BASH_REMATCH[1]}
    elif [[ $line =~ ^\[([0-9]+)/([0-9]+)\] ]]; then
      percent=$((100 * BASH_REMATCH[1] / BASH_REMATCH[2]))
    fi
    if [ -n "$tty" ]; then
      [ "$percent" = "$shown" ] && continue
      printf '\r\033[KBuilding %s: %s%%' "${build/#$top\//}" "${percent:-?}"
      shown=$percent
    elif [ -z "$shown" ]; then
      echo "Building $build (the whole output goes to $log)"
      shown=1
    fi
  done
  if [ -n "$tty" ] && [ -n "$shown" ]; then
    printf '\r\033[K'
  fi
}

if ! BUILD_DIR=$build "$top/scripts/build.sh" 2>&1 | progress; then
  # With parallel jobs the error may lie far above the last lines: the
  # compiler's and CMake's errors come first, with their context.
  if grep -q -E "error:|CMake Error" "$log"; then
    echo "demo.sh: the build failed; its whole output is in $log. Its errors:" >&2
    grep -E -A3 "error:|CMake Error" "$log" | head -n 40 >&2
  else
    echo "demo.sh: the build failed; its whole output is in $log. Its last lines:" >&2
    tail -n 25 "$log" >&2
  fi
  exit 1
fi

# The demo keeps its options in the build folder, not in the user's, and
# speaks English unless DEMO_LOCALE names another locale.
if [ "${1:-}" != window ]; then
  exec "$build/bin/seltra-host" --options "$build/demo-options.xml" --locale "${DEMO_LOCALE:-en_US}" demo
fi

# The tour: the tile server runs while the window is open. Its one line of
# output names its port; it is stopped when the window closes.
tileserver=$build/tests/tileserver/tileserver
if [ ! -x "$tileserver" ]; then
  echo "demo.sh: $tileserver is missing: the build has no tests (SELTRA_BUILD_TESTS=OFF?)" >&2
  exit 1
fi
ports=$(mktemp)
# The hybrid modes' tiles come as overlays (transparent but for their
# middle), so that the photographs beneath show, as with the services.
"$tileserver" --decorate --hybrid-overlays >"$ports" &
server=$!
trap 'kill "$server" 2>/dev/null; rm -f "$ports"' EXIT
address=""
for _ in $(seq 50); do
  address=$(sed -n 's/^listening //p' "$ports")
  [ -n "$address" ] && break
  kill -0 "$server" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$address" ]; then
  echo "demo.sh: the tile server did not start" >&2
  exit 1
fi
# The tiles' disk cache and the standard folders stay in the build folder too.
export XDG_CACHE_HOME=$build/tour-cache
"$build/bin/seltra-host" --options "$build/tour-options.xml" --locale "${DEMO_LOCALE:-en_US}" --proxy "$address" \
  --option roster.tune.listener.file.name="$top/host/data/tune/tune.txt" --option roster.tune.listener.file.format=0 \
  window --replies "$top/host/data/tour"
