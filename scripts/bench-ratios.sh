#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the benchmarks behind the README's table of ratios, one after
# another in one run, and prints that table (Markdown): every figure next to
# its floor measured in the same run, and the goal it is held to.
#
#   scripts/bench-ratios.sh            (build/ or $BUILD_DIR, built with benchmarks)
#
# CPU times are medians of 5 repetitions. The table is worked out by
# python3. The start-up rows need Qt Location's geoservice plug-ins (Debian:
# libqt5location5-plugins) and take about two minutes;
# SELTRA_BENCH_STARTUP=0 leaves them out.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build}
bin=$build/bin
for program in bench bench_mapsearch bench_lastfmanswer bench_tunepoll bench_startup; do
  if [ ! -x "$bin/$program" ]; then
    echo "scripts/bench-ratios.sh: $bin/$program is missing: build with -DSELTRA_BUILD_BENCHMARKS=ON" >&2
    exit 1
  fi
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
aggregates=(--benchmark_repetitions=5 --benchmark_report_aggregates_only=true --benchmark_out_format=json)

echo "search replies..." >&2
"$bin/bench_mapsearch" --benchmark_filter='BM_ParseAndEmit|BM_StreamReaderPass' "${aggregates[@]}" --benchmark_out="$tmp/mapsearch.json" >/dev/null
echo "Last.fm answer..." >&2
"$bin/bench_lastfmanswer" "${aggregates[@]}" --benchmark_out="$tmp/lastfm.json" >/dev/null
echo "tune poll..." >&2
"$bin/bench_tunepoll" "${aggregates[@]}" --benchmark_out="$tmp/tune.json" >/dev/null
echo "tile URLs..." >&2
"$bin/bench" "${aggregates[@]}" --benchmark_out="$tmp/tiles.json" >/dev/null
if [ "${SELTRA_BENCH_STARTUP:-1}" != 0 ]; then
  echo "start-up and wake-ups..." >&2
  "$bin/bench_startup" --runs 21 --seconds 10 --results "$tmp/startup.md" >/dev/null
fi

python3 - "$tmp" <<'EOF'
import json, os, sys

tmp = sys.argv[1]

NS = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}

def medians(name):
    """Median CPU time of every benchmark of a run, in nanoseconds."""
    with open(os.path.join(tmp, name)) as f:
        runs = json.load(f)["benchmarks"]
    return {r["run_name"]: r["cpu_time"] * NS[r["time_unit"]] for r in runs if r.get("aggregate_name") == "median"}

rows = []
def row(what, value, floor, unit, goal, below=True):
    """A figure next to its floor; with goal None, a reference held to nothing."""
    ratio = value / floor
    if goal is None:
        goal_text, held = "(reference)", "—"
    else:
        goal_text = ("≤ " if below else "< ") + "%g" % goal
        held = "yes" if (ratio <= goal if below else ratio < goal) else "no"
    rows.append((what, "%.0f %s" % (value, unit) if value >= 10 else "%.1f %s" % (value, unit),
                 "%.0f %s" % (floor, unit) if floor >= 10 else "%.1f %s" % (floor, unit),
                 "%.2f" % ratio, goal_text, held))

search = medians("mapsearch.json")
for index, provider in enumerate(["OSM", "Yandex", "Google"]):
    row("Search reply of 50 results, %s: parse and emit / bare stream reader pass" % provider,
        search["BM_ParseAndEmit/%d" % index] / 1e3, search["BM_StreamReaderPass/%d" % index] / 1e3, "µs", 1.5)
lastfm = medians("lastfm.json")
row("Last.fm answer: read / bare stream reader pass",
    lastfm["BM_LastFmAnswer"] / 1e3, lastfm["BM_LastFmStreamReaderPass"] / 1e3, "µs", 1.5)
tune = medians("tune.json")
for xml, kind in ((0, "plain"), (1, "XML")):
    row("File tune poll, %s, file unchanged / stat" % kind,
        tune["BM_PollUnchanged/xml:%d" % xml], tune["BM_Stat/xml:%d" % xml], "ns", 3)
for xml, kind in ((0, "plain"), (1, "XML")):
    row("File tune poll, %s, file changed / open, read and close" % kind,
        tune["BM_PollChanged/xml:%d" % xml], tune["BM_ReadBytes/xml:%d" % xml], "ns", 3)
tiles = medians("tiles.json")
ratios = sorted(((tiles[name] / tiles["hand/" + name[len("getQuery/"):]], name[len("getQuery/"):])
                 for name in tiles if name.startswith("getQuery/")), reverse=True)
worst, source = ratios[0]
over = [s for r, s in ratios if r > 2]
value = tiles["getQuery/" + source]
row("getQuery, the slowest of %d sources and modes (%s) / the URL written by hand%s"
    % (len(ratios), source, "; over 2×: " + ", ".join(over) if over else ""),
    value, tiles["hand/" + source], "ns", 2)

startup = os.path.join(tmp, "startup.md")
if os.path.exists(startup):
    tables, table = [], None
    for line in open(startup):
        if line.startswith("|"):
            cells = [c.strip() for c in line.strip().strip("|").split("|")]
            if table is None:
                table = [cells]
                tables.append(table)
            elif not cells[0].startswith("---"):
                table.append(cells)
        else:
            table = None
    def find(header, name):
        for t in tables:
            if t[0][0] == header:
                for cells in t[1:]:
                    if cells[0] == name:
                        return dict(zip(t[0], cells))
        raise SystemExit("bench-ratios: no row %r in the start-up results" % name)
    programs = {name: find("Program", name) for name in
                ("seltra-host plugins", "QApplication that exits")}
    def program(containing):
        """The row of the program whose name holds the words given."""
        return next(dict(zip(t[0], cells)) for t in tables if t[0][0] == "Program"
                    for cells in t[1:] if containing in cells[0])
    geo = program("geoservice")
    host = float(programs["seltra-host plugins"]["wall, median (ms)"])
    row("`seltra-host plugins`, wall time / a bare QApplication that exits",
        host, float(programs["QApplication that exits"]["wall, median (ms)"]), "ms", 1.6)
    row("`seltra-host plugins`, wall time / %s" % geo["Program"],
        host, float(geo["wall, median (ms)"]), "ms", 0.8, below=False)
    # What any host of the plug-ins pays before its own work, next to the
    # same floor: a reference for the goal above, not a goal of its own.
    libraries = program("plug-in libraries")
    row("%s, nothing of theirs run, wall time / %s" % (libraries["Program"], geo["Program"]),
        float(libraries["wall, median (ms)"]), float(geo["wall, median (ms)"]), "ms", None)
    wake = {}
    for t in tables:
        if t[0][0] == "Idle program":
            for cells in t[1:]:
                wake[cells[0]] = float(cells[2])
    timer = wake["QApplication with a 1-second timer"]
    for name in ("seltra-host run, no line yet", "seltra-host run, in a long wait"):
        rows.append(("Wake-ups a second, %s / a program with one 1-second timer" % name,
                     "%.1f" % wake[name], "%.1f" % timer, "%.2f" % (wake[name] / timer), "≤ 1", "yes" if wake[name] <= 1 else "no"))

print("| What | Measured | Floor | Ratio | Goal | Held |")
print("|---|---:|---:|---:|---|---|")
for r in rows:
    print("| " + " | ".join(r) + " |")
EOF
