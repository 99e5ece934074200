#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the fuzz targets (fuzz/) with clang, libFuzzer and the address and
# undefined-behaviour sanitizers into build-fuzz/ (or $FUZZ_BUILD_DIR) and
# runs them, one after another:
#
#   scripts/fuzz.sh [TARGET|all] [SECONDS]      (default: all, 30 seconds each)
#
# Each target fuzzes its working corpus build-fuzz/corpus/<target>/, which
# keeps growing from run to run: it starts from the target's seeds (files of
# tests/data named in fuzz/CMakeLists.txt) and its regression inputs
# (tests/data/fuzz/<target>/). A crash, leak, time-out (over a second) or
# out-of-memory (over 512 MB) is a failure: the input is copied into
# tests/data/fuzz/<target>/ as <kind>-<hash>, where the replay test
# (tst_fuzzregressions) runs it from then on, and the script exits non-zero
# once every target has run. The last lines sum up each target.
#
# FUZZ_JOBS=N (N > 1) runs each target in N processes at once (libFuzzer's
# fork mode). The logs are in build-fuzz/logs/<target>.log.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD_DIR:-$top/build-fuzz}
which=${1:-all}
seconds=${2:-30}
jobs=${FUZZ_JOBS:-1}
if ! [[ "$seconds" =~ ^[0-9]+$ && "$seconds" -gt 0 ]]; then
  echo "usage: scripts/fuzz.sh [TARGET|all] [SECONDS]" >&2
  exit 2
fi
if ! [[ "$jobs" =~ ^[0-9]+$ && "$jobs" -gt 0 ]]; then
  echo "scripts/fuzz.sh: FUZZ_JOBS must be a number of 1 or more" >&2
  exit 2
fi

# libFuzzer and the sanitizer runtimes of clang 14 come with libclang-rt-14-dev.
"$top/scripts/deps.sh" clang libclang-rt-14-dev
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSELTRA_QT_MAJOR="${SELTRA_QT_MAJOR:-5}" -DCMAKE_CXX_COMPILER=clang++ \
  -DSELTRA_BUILD_FUZZ=ON -DSELTRA_BUILD_TESTS=OFF -DSELTRA_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build" --target seltra_fuzz -j"$(nproc)"

# The targets, their binaries, dictionaries and seeds, as fuzz/CMakeLists.txt
# lists them.
manifest=$build/fuzz-targets.txt
names=()
declare -A binary dictionary seeds
while IFS=$'\t' read -r name bin dict globs; do
  [[ -z "$name" || "$name" == \#* ]] && continue
  names+=("$name")
  binary[$name]=$bin
  dictionary[$name]=$dict
  seeds[$name]=$globs
done < "$manifest"
if [ "$which" != all ]; then
  if [ -z "${binary[$which]:-}" ]; then
    echo "scripts/fuzz.sh: no target $which; the targets: ${names[*]}" >&2
    exit 2
  fi
  names=("$which")
fi

# AddressSanitizer keeps freed memory aside (256 MB by default) to catch a
# use after free; over a million inputs that quarantine and its overhead
# alone reach the 512 MB limit. A smaller one keeps the limit for what the
# target itself holds.
export ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1:quarantine_size_mb=32
export LSAN_OPTIONS=suppressions=$top/scripts/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
mkdir -p "$build/logs"

# Copies a file into a corpus folder under the hash of its bytes.
add_to_corpus() {
  local hash
  hash=$(sha1sum < "$1" | cut -c1-40)
  cp "$1" "$2/$hash"
}

summary=()
failed=0
for name in "${names[@]}"; do
  corpus=$build/corpus/$name
  artifacts=$build/artifacts/$name
  log=$build/logs/$name.log
  mkdir -p "$corpus"
  rm -rf "$artifacts"
  mkdir -p "$artifacts"
  shopt -s nullglob
  for glob in ${seeds[$name]}; do
    for file in "$top"/tests/data/$glob; do
      [ -f "$file" ] && add_to_corpus "$file" "$corpus"
    done
  done
  for file in "$top/tests/data/fuzz/$name"/*; do
    [ -f "$file" ] && add_to_corpus "$file" "$corpus"
  done
  shopt -u nullglob

  args=(-max_total_time="$seconds" -timeout=1 -rss_limit_mb=512 -detect_leaks=1
        -artifact_prefix="$artifacts/" -print_final_stats=1)
  if [ "${dictionary[$name]}" != - ]; then
    args+=(-dict="${dictionary[$name]}")
  fi
  if [ "$jobs" -gt 1 ]; then
    args+=(-fork="$jobs")
  fi
  echo "== $name: ${seconds}s, $jobs process(es); log ${log#"$top"/}"
  # The files a target writes (the options file, the host's folder) go to a
  # temporary folder of this run, in memory where the machine has
  # /dev/shm: on disk they slow the file targets down several times.
  scratch_parent=${TMPDIR:-/tmp}
  if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
    scratch_parent=/dev/shm
  fi
  scratch=$(mktemp -d "$scratch_parent/seltra-fuzz.XXXXXX")
  status=0
  (cd "$artifacts" && TMPDIR=$scratch "${binary[$name]}" "${args[@]}" "$corpus") > "$log" 2>&1 || status=$?
  rm -rf "$scratch"

  # What went wrong, by libFuzzer's name of the input it kept.
  result=ok
  found=()
  for file in "$artifacts"/*; do
    [ -f "$file" ] || continue
    kind=$(basename "$file")
    kind=${kind%%-*}
    case "$kind" in
      crash|leak|timeout|oom)
        hash=$(sha1sum < "$file" | cut -c1-16)
        kept=$top/tests/data/fuzz/$name/$kind-$hash
        cp "$file" "$kept"
        found+=("$kind")
        echo "$name: $kind input kept as ${kept#"$top"/}"
        ;;
    esac
  done
  if [ ${#found[@]} -gt 0 ]; then
    result="FAILED ($(printf '%s\n' "${found[@]}" | sort -u | paste -sd, -))"
    failed=1
  elif [ "$status" -ne 0 ]; then
    result="FAILED (exit $status, no input kept; see the log)"
    failed=1
  fi

  # libFuzzer's last status line: "#RUNS<tab>... cov: N ft: N corp: N/SIZE
  # ..."; in fork mode the parent's, "#RUNS: cov: N ft: N corp: N ...",
  # which counts the runs of every process.
  if [ "$jobs" -gt 1 ]; then
    last=$(grep -E '^#[0-9]+: cov:' "$log" | tail -n 1 || true)
    runs=$(sed -nE 's/^#([0-9]+).*/\1/p' <<< "$last")
  else
    last=$(grep -E '^#[0-9]+[[:space:]]' "$log" | grep 'cov:' | tail -n 1 || true)
    runs=$(sed -nE 's/^stat::number_of_executed_units: *([0-9]+).*/\1/p' "$log" | tail -n 1)
    [ -n "$runs" ] || runs=$(sed -nE 's/^#([0-9]+).*/\1/p' <<< "$last")
  fi
  cov=$(sed -nE 's/.* cov: ([0-9]+).*/\1/p' <<< "$last")
  ft=$(sed -nE 's/.* ft: ([0-9]+).*/\1/p' <<< "$last")
  files=$(find "$corpus" -type f | wc -l)
  summary+=("$(printf '%-18s %10s execs  cov %6s  ft %7s  corpus %6s  %s' "$name" "${runs:--}" "${cov:--}" "${ft:--}" "$files" "$result")")
done

echo
echo "Summary (${seconds}s per target):"
printf '%s\n' "${summary[@]}"
exit $failed
