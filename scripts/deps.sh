#!/usr/bin/env bash
# Installs the Debian packages the build, the demo and the tests need, when
# any is missing, and the packages named as arguments besides. Called by
# build.sh and the other scripts.
set -euo pipefail

packages=(
  cmake make g++ pkg-config
  qtbase5-dev qtbase5-dev-tools libqt5xml5 libqt5dbus5 libqt5network5 libqt5test5
  qttools5-dev qttools5-dev-tools qttranslations5-l10n
  dbus dbus-bin libbenchmark-dev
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
  $sudo apt-get update -q
  $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
