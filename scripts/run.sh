#!/usr/bin/env bash
# Installs what is missing, builds the application and starts it; arguments go to it.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
scripts/packages.sh
build=${VV_APP_BUILD_DIR:-$root/build-app}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVV_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target vavavarori >&2
exec "$build/app/vavavarori" "$@"
