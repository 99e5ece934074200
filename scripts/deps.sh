#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages the build, the demo and the tests need, when
# any is missing, and the packages named as arguments besides. Called by
# build.sh and the other scripts. SELTRA_QT_MAJOR=6 in the environment asks
# for the Qt 6 packages instead of the Qt 5 ones. Qt's SVG plug-ins draw the
# window's icon; mandoc makes the HTML manual. With SELTRA_DEPS_LOG naming a
# file, what apt-get says is appended to it instead of shown.
set -euo pipefail

case "${SELTRA_QT_MAJOR:-5}" in
  5) qt=(qtbase5-dev qtbase5-dev-tools libqt5xml5 libqt5dbus5 libqt5network5 libqt5test5
         qttools5-dev qttools5-dev-tools qttranslations5-l10n qtkeychain-qt5-dev libqt5svg5) ;;
  6) qt=(qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-l10n-tools qt6-translations-l10n qtkeychain-qt6-dev libqt6svg6) ;;
  *) echo "deps.sh: SELTRA_QT_MAJOR is 5 or 6, not \"$SELTRA_QT_MAJOR\"" >&2; exit 2 ;;
esac

packages=(
  cmake make g++ pkg-config
  "${qt[@]}"
  dbus dbus-bin libbenchmark-dev zlib1g-dev
  mandoc
  "$@"
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing missing packages: ${missing[*]}"
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
  fi
  export DEBIAN_FRONTEND=noninteractive
  if [ -n "${SELTRA_DEPS_LOG:-}" ]; then
    if ! { $sudo apt-get update -q && $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"; } >>"$SELTRA_DEPS_LOG" 2>&1; then
      echo "deps.sh: installing ${missing[*]} failed; apt-get's output is in $SELTRA_DEPS_LOG. Its last lines:" >&2
      tail -n 15 "$SELTRA_DEPS_LOG" >&2
      exit 1
    fi
  else
    $sudo apt-get update -q
    $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
  fi
fi
