#!/usr/bin/env bash
# Builds the Debian package from a build folder, installs it with dpkg, checks the installed
# files and runs a headless "init" of the installed program on a new database, then removes
# the package. Needs root. Usage: scripts/package-check.sh BUILD_DIR
set -euo pipefail
build=${1:?build folder}
work=$(mktemp -d "${TMPDIR:-/tmp}/vv-deb.XXXXXX")
cleanup() { rm -rf "$work"; }
trap cleanup EXIT

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; exit 1; }
deb=$(ls "$work"/out/vavavarori_*.deb)
dpkg-deb --field "$deb" Depends | grep -q libqt6sql6-sqlite

export DEBIAN_FRONTEND=noninteractive
(
    # One package run at a time on this machine; dpkg's own lock would fail the second.
    flock -w 600 9
    if ! dpkg -i "$deb" >"$work/dpkg.log" 2>&1; then
        # Missing dependencies come from the archive, as apt would bring them on a clean system.
        apt-get install -f -y -qq --no-install-recommends >>"$work/dpkg.log" 2>&1 ||
            { cat "$work/dpkg.log" >&2; exit 1; }
    fi
    status=0
    dpkg-query -W -f='${Status}' vavavarori | grep -q "install ok installed" &&
        test -x /usr/bin/vavavarori &&
        desktop-file-validate /usr/share/applications/vavavarori.desktop &&
        test -f /usr/share/icons/hicolor/scalable/apps/vavavarori.svg &&
        # A headless start of the installed program: a new database with its schema.
        env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM VAVAVARORI_DATA_DIR="$work/data" \
            VAVAVARORI_ADMIN_PASSWORD=package-check \
            /usr/bin/vavavarori --database "sqlite:$work/package.db" init &&
        test -s "$work/package.db" || status=$?
    if (( status != 0 )); then
        echo "package check failed" >&2
        cat "$work/dpkg.log" >&2
    fi
    dpkg -r vavavarori >>"$work/dpkg.log" 2>&1 || status=1
    exit "$status"
) 9>/var/lock/vavavarori-package.lock
echo "package check passed: $(basename "$deb")"
