#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the Debian packages of the build folder build/ (or $BUILD_DIR) with
# CPack, into build/packages/ (or $PACKAGE_DIR), and checks them without
# installing anything into the system:
#
# - lintian finds no error and no warning in the packages;
# - every package unpacked with dpkg-deb into one scratch root, no file in
#   two packages;
# - every binary stripped, its debugging information in the -dbgsym package
#   under its build id;
# - the unpacked host run from the scratch root: it finds the utility
#   library through its run path and its plug-ins, translations and the
#   recorded replies of the demo beside itself ("plugins", "demo", a Russian
#   message); its manual page reads without a warning;
# - the host's package holds the window's desktop entry, which starts the
#   window, its icon in the icon theme and its AppStream metadata, valid to
#   desktop-file-validate and appstreamcli (offline), and the HTML manual;
# - the example plug-in (examples/mapsource/) built against the unpacked
#   development package alone and loaded by the unpacked host.
#
# The build folder is brought up to date first (scripts/build.sh), for the
# packages' prefix /usr.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build}
out=${PACKAGE_DIR:-$build/packages}

# dpkg-shlibdeps, file and objcopy for CPack; man to read the manual page;
# the checkers of the packages, of the desktop entry and of the metadata.
"$top/scripts/deps.sh" dpkg-dev file binutils man-db lintian desktop-file-utils appstream

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "package.sh: $*" >&2
  exit 1
}

BUILD_DIR=$build "$top/scripts/build.sh" -DCMAKE_INSTALL_PREFIX=/usr >"$work/build.log" 2>&1 || { cat "$work/build.log" >&2; fail "the build failed"; }

rm -rf "$out"
mkdir -p "$out"
cpack --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 || { cat "$out/cpack.log" >&2; fail "cpack failed"; }
rm -rf "$out/_CPack_Packages"

shopt -s nullglob
debs=("$out"/*.deb)
ddebs=("$out"/*.ddeb)
shopt -u nullglob
names=$(for p in "${debs[@]}" "${ddebs[@]}"; do dpkg-deb -f "$p" Package; done | sort | paste -sd' ' -)
[ "$names" = "seltra-host seltra-host-dbgsym seltra-plugins seltra-plugins-dbgsym seltra-plugins-dev" ] \
  || fail "the packages made are \"$names\""

echo "Packages in ${out#"$top"/}:"
for p in "${debs[@]}" "${ddebs[@]}"; do
  printf '  %-44s %8s bytes, installed %6s KiB\n' "$(basename "$p")" "$(stat -c %s "$p")" "$(dpkg-deb -f "$p" Installed-Size)"
done
for p in "${debs[@]}"; do
  printf '  %s depends on: %s\n' "$(dpkg-deb -f "$p" Package)" "$(dpkg-deb -f "$p" Depends)"
done

# Debian's checks of the packages: an informational tag may stay (each is
# named in docs/packages.md), an error or a warning fails.
lintian --display-info --fail-on error,warning "${debs[@]}" >"$work/lintian.log" 2>&1 \
  || { cat "$work/lintian.log" >&2; fail "lintian found errors or warnings"; }
infos=$(grep -c '^I: ' "$work/lintian.log" || true)
echo "lintian: no error, no warning; $infos informational tags:"
grep '^I: ' "$work/lintian.log" | awk '{ print $3 }' | sort | uniq -c | sed 's/^ */  /' || true

# One scratch root for the packages, another for the debugging symbols.
root=$work/root
debug=$work/debug
for p in "${debs[@]}"; do
  dpkg-deb -x "$p" "$root"
  dpkg-deb -c "$p" | awk '$1 !~ /^d/ { print $6 }' >>"$work/files"
done
for p in "${ddebs[@]}"; do
  dpkg-deb -x "$p" "$debug"
done
twice=$(sort "$work/files" | uniq -d)
[ -z "$twice" ] || fail "files in more than one package:"$'\n'"$twice"

# Stripped binaries, each with its debugging information by build id.
elves=0
while IFS= read -r -d '' file; do
  head -c 4 "$file" | grep -q $'^\x7fELF' || continue
  elves=$((elves + 1))
  name=${file#"$root"}
  if readelf -S "$file" 2>/dev/null | grep -q '\.debug_info'; then
    fail "$name is not stripped"
  fi
  id=$(readelf -n "$file" 2>/dev/null | sed -n 's/.*Build ID: *\([0-9a-f]*\).*/\1/p')
  [ -n "$id" ] || fail "$name has no build id"
  symbols=$debug/usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug
  [ -f "$symbols" ] || fail "no debugging information for $name in the -dbgsym packages"
  readelf -S "$symbols" 2>/dev/null | grep -q '\.debug_info' || fail "${symbols#"$debug"} holds no debugging information"
done < <(find "$root" -type f -print0)
[ "$elves" -gt 0 ] || fail "no binaries in the packages"
echo "$elves binaries stripped, their debugging information in the -dbgsym packages"

host=$root/usr/bin/seltra-host
[ -x "$host" ] || fail "no usr/bin/seltra-host in the packages"
# The utility library comes from the scratch root, through the run path.
# It is private to the host and the plug-ins: in their folder below the
# library folder, out of the dynamic loader's search path.
packaged_library=$(find "$root" -name libnoldautils.so.1)
[ -n "$packaged_library" ] || fail "no libnoldautils.so.1 in the packages"
[[ "$packaged_library" == "$root"/usr/lib/*/seltra/libnoldautils.so.1 ]] \
  || fail "the utility library lies in ${packaged_library#"$root"}, not in the plug-ins' private folder"
library=$(env -u LD_LIBRARY_PATH ldd "$host" | awk '$1 ~ /^libnoldautils/ { print $3 }')
library=$(realpath -ms "$library")
[ "$library" = "$packaged_library" ] \
  || fail "the host loads the utility library from \"$library\", not from the scratch root"

run() {
  env -u LD_LIBRARY_PATH -u QT_PLUGIN_PATH "$host" --options "$work/options.xml" "$@"
}
plugins=$(run --locale C plugins 2>"$work/plugins.err") || { cat "$work/plugins.err" >&2; fail "seltra-host plugins ended with $?"; }
[ ! -s "$work/plugins.err" ] || { cat "$work/plugins.err" >&2; fail "seltra-host plugins wrote on standard error"; }
packaged=$(find "$root" -path '*/seltra/plugins/*.so' | wc -l)
loaded=$(grep -c '"initConnections":true' <<<"$plugins" || true)
[ "$loaded" -eq "$packaged" ] && [ "$loaded" -eq 27 ] \
  || fail "seltra-host plugins started $loaded plug-ins; the package holds $packaged:"$'\n'"$plugins"
echo "seltra-host plugins: $loaded plug-ins, all started"

demo=$(run --locale en_US demo 2>"$work/demo.err") || { cat "$work/demo.err" >&2; fail "seltra-host demo ended with $?"; }
[ ! -s "$work/demo.err" ] || { cat "$work/demo.err" >&2; fail "seltra-host demo wrote on standard error"; }
# Every plug-in, and every feature answered from the host's recorded
# replies and sample files.
[ "$(head -n 1 <<<"$demo")" = "Plug-ins loaded: 27" ] || fail "seltra-host demo begins with: $(head -n 1 <<<"$demo")"
grep -q '^Map sources: 18;' <<<"$demo" || fail "seltra-host demo shows no 18 map sources"
[ "$(grep -c '{"event":"finished"' <<<"$demo")" -eq 3 ] || fail "seltra-host demo has not three searches finished"
grep -qF '{"event":"tuneInfo","artist":"Erik Satie"' <<<"$demo" || fail "seltra-host demo has no tune information"
echo "seltra-host demo: $(wc -l <<<"$demo") lines; $(head -n 1 <<<"$demo"), 18 map sources, 3 searches, the tune information"

# The host's own translation and a plug-in's, both from the scratch root.
status=0
message=$(run --locale ru_RU tile osm 9 1 0 0 2>&1 >/dev/null) || status=$?
[ "$status" -eq 1 ] && [ "$message" = 'seltra-host tile: у источника карт "osm" нет режима 9; его режимы: 0 (Карта), 1 (Mapsurfer), 2 (Осмоснимки), 3 (Велосипедная)' ] \
  || fail "seltra-host --locale ru_RU tile osm 9 1 0 0 ended with $status and said: $message"
echo "seltra-host --locale ru_RU: $message"

manual=$root/usr/share/man/man1/seltra-host.1.gz
[ -f "$manual" ] || fail "no manual page usr/share/man/man1/seltra-host.1.gz"
warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$manual" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "the manual page has warnings:"$'\n'"$warnings"
echo "seltra-host(1): $(zcat "$manual" | wc -l) lines of roff, no warnings"

# The window on the desktop, all from the host's package.
host_deb=
for p in "${debs[@]}"; do
  if [ "$(dpkg-deb -f "$p" Package)" = seltra-host ]; then host_deb=$p; fi
done
host_files=$(dpkg-deb -c "$host_deb" | awk '{ print $6 }')
id=org.example.seltra.host
for file in usr/share/applications/$id.desktop usr/share/icons/hicolor/scalable/apps/$id.svg \
            usr/share/metainfo/$id.metainfo.xml usr/share/seltra/manual/seltra-host.html; do
  grep -qxF "./$file" <<<"$host_files" || fail "the host's package has no $file"
done
entry=$root/usr/share/applications/$id.desktop
desktop-file-validate "$entry" >"$work/desktop.log" 2>&1 || { cat "$work/desktop.log" >&2; fail "desktop-file-validate refused $id.desktop"; }
exec_line=$(sed -n 's/^Exec=//p' "$entry")
[ "$exec_line" = "seltra-host window" ] || fail "the desktop entry starts \"$exec_line\", not the window"
[ "$(sed -n 's/^Icon=//p' "$entry")" = "$id" ] || fail "the desktop entry does not name the icon $id"
run help window >"$work/window-help.txt" 2>&1 || { cat "$work/window-help.txt" >&2; fail "the unpacked host has no window command"; }
appstreamcli validate --no-net --pedantic "$root/usr/share/metainfo/$id.metainfo.xml" >"$work/appstream.log" 2>&1 \
  || { cat "$work/appstream.log" >&2; fail "appstreamcli refused $id.metainfo.xml"; }
echo "Desktop: $id.desktop starts \"$exec_line\"; its icon and AppStream metadata valid, the HTML manual beside them"

# The development package: a plug-in built against the scratch root alone.
"$top/tests/install/installedkit.sh" "$root/usr" "$top/examples/mapsource"
