#!/bin/sh
# Installs the Debian 12 packages needed to build, run and test the station program.
# Quick when everything is already there: apt is only called for missing packages.
set -eu

PACKAGES="cmake ninja-build g++ mold pkg-config qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev \
qt6-serialport-dev qt6-svg-dev qt6-websockets-dev qt6-l10n-tools qt6-tools-dev qt6-tools-dev-tools \
libqt6svg6 qt6-qpa-plugins libgl-dev libssl-dev openssl libgtest-dev xvfb xauth tzdata fonts-dejavu-core locales \
qt6-translations-l10n sox pulseaudio pulseaudio-utils libpulse-dev libhamlib-utils socat xdotool x11-utils python3 \
netpbm"

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed"; then
        missing="$missing $p"
    fi
done

if [ -n "$missing" ]; then
    SUDO=""
    if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
    $SUDO apt-get update
    # shellcheck disable=SC2086
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends $missing
fi

# A Russian locale lets the tests prove that protocol texts ignore the locale.
if ! locale -a 2>/dev/null | grep -qi '^ru_RU\.utf8$'; then
    SUDO=""
    if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
    if [ -f /etc/locale.gen ]; then
        $SUDO sed -i 's/^# *ru_RU.UTF-8 UTF-8/ru_RU.UTF-8 UTF-8/' /etc/locale.gen
        $SUDO locale-gen >/dev/null 2>&1 || true
    fi
fi
