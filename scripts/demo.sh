#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The main job: set up, build, and run the demo host over every plug-in.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build}
"$top/scripts/build.sh"
# The demo keeps its options in the build folder, not in the user's, and
# speaks English unless DEMO_LOCALE names another locale.
exec "$build/bin/seltra-host" --options "$build/demo-options.xml" --locale "${DEMO_LOCALE:-en_US}" demo
