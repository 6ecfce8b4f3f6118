#!/usr/bin/env bash
# Fails when a source file includes a header of a layer it may not use: upward (the module
# or the host interfaces reaching hostapp/, platform/ reaching anything of ours) or sideways
# (one module folder reaching another, the hub reaching employee/). Arrows only point down:
#   app -> hostapp -> host -> platform
#   app -> module folders -> hub -> common -> host -> platform
# Inside platform/, only platform/widgets/ (the field editors, which need Qt Widgets) may
# include platform/widgets/.
# Usage: scripts/check-layers.sh [SOURCE_ROOT]
set -euo pipefail
root=${1:-"$(cd "$(dirname "$0")/.." && pwd)"}

# What each folder may include, besides itself. Platform headers are included by their own
# sub-folder names (db/, dataset/, ...), which all count as "platform".
declare -A allowed=(
    [platform]="platform"
    [host]="platform host"
    [hostapp]="platform host hostapp"
    [common]="platform host common"
    [hub]="platform host common hub"
    [employee]="platform host common hub employee"
    [events]="platform host common hub events"
    [career]="platform host common hub career"
    [reminders]="platform host common hub reminders"
    [reports]="platform host common hub reports"
    [import]="platform host common hub import"
    [app]="platform host hostapp common hub employee events career reminders reports import app"
)
platform_parts=" dataset db schema seed util widgets "

layer_of_include() {
    local first=${1%%/*}
    if [[ $platform_parts == *" $first "* ]]; then
        echo platform
    else
        echo "$first"
    fi
}

failures=0
for folder in "${!allowed[@]}"; do
    [[ -d $root/$folder ]] || continue
    while IFS= read -r hit; do
        file=${hit%%:*}
        rest=${hit#*:}
        line=${rest%%:*}
        path=$(sed -E 's/.*#[[:space:]]*include[[:space:]]*"([^"]+)".*/\1/' <<<"$rest")
        [[ $path == */* ]] || continue  # a header beside the file
        target=$(layer_of_include "$path")
        [[ -n ${allowed[$target]+x} ]] || continue  # not one of our layers (a system header)
        if [[ $folder == platform && $path == widgets/* && $file != "$root/platform/widgets/"* ]]; then
            # The widget-free platform library may not reach its widgets beside it.
            echo "${file#"$root"/}:$line: platform/ may not include \"$path\" (platform/widgets/ needs Qt Widgets; only platform/widgets/ and the layers above may use it)"
            failures=$((failures + 1))
        elif [[ " ${allowed[$folder]} " != *" $target "* ]]; then
            echo "${file#"$root"/}:$line: $folder/ may not include \"$path\" ($target/ is not below $folder/; $folder/ may use: ${allowed[$folder]})"
            failures=$((failures + 1))
        fi
    done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$root/$folder" \
                 --include='*.h' --include='*.cpp' || true)
done

if ((failures > 0)); then
    echo "check-layers: $failures include(s) break the layering" >&2
    exit 1
fi
echo "check-layers: every include points down"
