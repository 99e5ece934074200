#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# installedkit.sh BUILD|PREFIX EXAMPLE [CMAKE ARGUMENTS...]
#
# Builds the plug-in of the folder EXAMPLE against an installation alone,
# installs it into that installation, and checks that the installed
# seltra-host lists it among the other plug-ins and gives its tile URLs;
# then builds the program of consumer/ (every installed header, a call into
# the installed utility library) against the installation and runs it, and
# configures the example once more with the deprecated seltra_add_plugin.
# The installation is PREFIX, or a temporary one of the build folder BUILD
# (a folder with a CMakeCache.txt). The CMake arguments are the builds'
# (the compiler, the Qt to find).
set -euo pipefail
from=$1
example=$2
shift 2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

if [ -f "$from/CMakeCache.txt" ]; then
  prefix=$work/prefix
  "${CMAKE:-cmake}" --install "$from" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log"; fail "installing $from"; }
else
  prefix=$from
fi
first=$(find "$prefix" -path '*/seltra/plugins/*.so' -print -quit)
[ -n "$first" ] || fail "no plug-ins installed in $prefix"
plugin_dir=$(dirname "$first")
installed=$(find "$plugin_dir" -name '*.so' | wc -l)

# The example and the program are built with the flags of this build
# besides their own (SELTRA_KIT_CXX_FLAGS, SELTRA_KIT_LINK_FLAGS), so that
# those of a sanitizer build load its instrumented libraries.
kit_flags=${SELTRA_KIT_CXX_FLAGS:-}
link_flags=()
if [ -n "${SELTRA_KIT_LINK_FLAGS:-}" ]; then
  link_flags=(-DCMAKE_EXE_LINKER_FLAGS="$SELTRA_KIT_LINK_FLAGS" -DCMAKE_SHARED_LINKER_FLAGS="$SELTRA_KIT_LINK_FLAGS"
              -DCMAKE_MODULE_LINKER_FLAGS="$SELTRA_KIT_LINK_FLAGS")
fi

# Nothing but the installation: no package registry, no build tree. The
# installed headers compile without a warning.
"${CMAKE:-cmake}" -S "$example" -B "$work/example" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF \
  -DCMAKE_CXX_FLAGS="-Wall -Wextra -Werror $kit_flags" "${link_flags[@]}" "$@" >"$work/configure.log" \
  || { cat "$work/configure.log"; fail "configuring the example"; }
found=$(sed -n 's/^SeltraPlugins_DIR:[A-Z]*=//p' "$work/example/CMakeCache.txt")
[[ "$found" == "$prefix"/*/cmake/SeltraPlugins ]] || fail "SeltraPlugins found in \"$found\", not in the prefix"
"${CMAKE:-cmake}" --build "$work/example" --parallel 2 >"$work/build.log" 2>&1 || { cat "$work/build.log"; fail "building the example"; }
"${CMAKE:-cmake}" --install "$work/example" --prefix "$prefix" >/dev/null

# The installed host, with the plug-ins of its own installation and the
# example.
host=$prefix/bin/seltra-host
[ -x "$host" ] || fail "no installed host at $host"
run() {
  "$host" --options "$work/options.xml" --locale C "$@"
}
plugins=$(run plugins) || fail "seltra-host plugins ended with $?"
expected=$((installed + 1))
count=$(grep -c '"file":' <<<"$plugins")
[ "$count" -eq "$expected" ] || fail "seltra-host plugins lists $count plug-ins, not $expected:"$'\n'"$plugins"
line=$(grep '"file":"libmap-source-example.so"' <<<"$plugins") || fail "the example is not among the plug-ins:"$'\n'"$plugins"
for part in '"uuid":"{0cf05b9e-cd1c-450a-bf3c-1d1c2b50aaec}"' '"name":"Example map source"' \
            '"interfaces":["IPlugin","IMapSource"]' '"initConnections":true'; do
  grep -qF "$part" <<<"$line" || fail "the example's line lacks $part: $line"
done

sources=$(run sources) || fail "seltra-host sources ended with $?"
grep -qF '{"source":"example","friendly":"Example","icon":"example"' <<<"$sources" \
  || fail "the example is not among the map sources:"$'\n'"$sources"

url=$(run tile example 0 3 4 2) || fail "seltra-host tile example ended with $?"
[ "$url" = '"https://tile.example.org/3/4/2.png"' ] || fail "tile example 0 3 4 2 gave $url"
status=0
run tile example 0 20 0 0 >/dev/null 2>"$work/tile.err" || status=$?
[ "$status" -eq 1 ] || fail "a zoom beyond the example's range ended with $status, not 1"

# Every installed header, and the installed utility library linked and
# loaded: the corner of tile 3, 1 of zoom 2 is 3/4 and 1/4 of 2^31.
consumer=$(dirname "$0")/consumer
"${CMAKE:-cmake}" -S "$consumer" -B "$work/consumer" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF \
  -DCMAKE_CXX_FLAGS="-Wall -Wextra -Werror $kit_flags" "${link_flags[@]}" "$@" >"$work/consumer-configure.log" \
  || { cat "$work/consumer-configure.log"; fail "configuring the program of every header"; }
"${CMAKE:-cmake}" --build "$work/consumer" --parallel 2 >"$work/consumer-build.log" 2>&1 \
  || { cat "$work/consumer-build.log"; fail "building the program of every header"; }
corner=$("$work/consumer/consumer") || fail "the program linked to the installed utility library ended with $?"
[ "$corner" = "1610612736 536870912" ] || fail "the installed utility library gave the corner $corner"

# The former name of the plug-in function still adds the plug-in, and says
# it is deprecated.
mkdir "$work/legacy"
cp "$example"/* "$work/legacy/"
sed -i 's/^add_seltra_plugin(/seltra_add_plugin(/' "$work/legacy/CMakeLists.txt"
grep -q '^seltra_add_plugin(' "$work/legacy/CMakeLists.txt" || fail "the example does not call add_seltra_plugin"
"${CMAKE:-cmake}" -S "$work/legacy" -B "$work/legacy-build" -Wdeprecated -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF "$@" >"$work/legacy-configure.log" 2>&1 \
  || { cat "$work/legacy-configure.log"; fail "configuring with seltra_add_plugin"; }
grep -q 'seltra_add_plugin() is deprecated' "$work/legacy-configure.log" \
  || { cat "$work/legacy-configure.log"; fail "seltra_add_plugin gave no deprecation message"; }
grep -q '/map-source-example.dir$' "$work/legacy-build/CMakeFiles/TargetDirectories.txt" \
  || fail "seltra_add_plugin added no plug-in"

echo "The host installed in $prefix loads the example beside its $installed plug-ins; every installed header compiles"
