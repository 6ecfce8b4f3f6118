#!/usr/bin/env bash
# Installs the Debian packages a build needs when they are missing.
# Usage: scripts/packages.sh [--tests]
set -euo pipefail

packages=(cmake ninja-build g++ ccache pkg-config
          qt6-base-dev libqt6sql6-sqlite libqt6sql6-psql
          libxlsxwriter-dev libshp-dev libsodium-dev libxml2-dev libsqlite3-dev libpq-dev fonts-wqy-zenhei
          libqt6sql6-mysql libqt6sql6-odbc unixodbc libcsv-dev libfreexl-dev libzip-dev
          qt6-translations-l10n qt6-charts-dev libqt6opengl6-dev)
if [[ "${1:-}" == "--tests" ]]; then
    packages+=(libgtest-dev libgmock-dev postgresql xvfb xauth poppler-utils unzip libsqliteodbc
               sqlite3 dpkg-dev desktop-file-utils)
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
if (( ${#missing[@]} == 0 )); then
    exit 0
fi

echo "installing: ${missing[*]}" >&2
if [[ $(id -u) -eq 0 ]]; then
    SUDO=()
else
    SUDO=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -qq
"${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
