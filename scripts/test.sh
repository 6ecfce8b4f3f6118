#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test on SQLite and on a throwaway
# PostgreSQL server that this script starts and stops.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

# The layers first: an include that points up or sideways fails before anything is built.
scripts/check-layers.sh

scripts/packages.sh --tests

build=${VV_BUILD_DIR:-$root/build}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVV_WERROR=ON >/dev/null
cmake --build "$build" -j"$(nproc)"

pgdir=$(mktemp -d "${TMPDIR:-/tmp}/vv-pg.XXXXXX")
[[ $(id -u) -eq 0 ]] && chmod 755 "$pgdir"
cleanup() { "$root/scripts/pg-test-server.sh" stop "$pgdir"; }
trap cleanup EXIT
eval "$("$root/scripts/pg-test-server.sh" start "$pgdir")"

export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" -j"$(nproc)" --output-on-failure --timeout 300

# The Debian package: built from this build, installed with dpkg and started headless on a
# new database, then removed again. Installing needs root (as in CI); a lock keeps two runs
# on one machine from meeting in dpkg.
if [[ $(id -u) -eq 0 ]]; then
    "$root/scripts/package-check.sh" "$build"
else
    echo "package check skipped: installing a package needs root" >&2
fi
