#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing and builds everything into build/ (or $BUILD_DIR)
# with Qt 5, or with Qt 6 when SELTRA_QT_MAJOR=6 is in the environment.
# Arguments are passed on to cmake (-DSELTRA_BUILD_BENCHMARKS=OFF).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build}
"$top/scripts/deps.sh"
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSELTRA_QT_MAJOR="${SELTRA_QT_MAJOR:-5}" "$@" >/dev/null
cmake --build "$build" -j"$(nproc)"
