#!/usr/bin/env bash
# Fails when a source file includes a header of a layer above its own, or
# when the engine includes Qt. Layers, lowest first (folders on one line are
# side by side and may not include each other):
#   core; io and prep; align; posterior; quality; ui; app.
set -euo pipefail
cd "$(dirname "$0")/.."

find src -name '*.h' -o -name '*.cpp' | sort | xargs grep -nE '^[[:space:]]*#include [<"]' | awk -F: '
function rank(layer) {
    if (layer == "core") return 0
    if (layer == "io" || layer == "prep") return 1
    if (layer == "align") return 2
    if (layer == "posterior") return 3
    if (layer == "quality") return 4
    if (layer == "ui") return 5
    if (layer == "app") return 6
    return -1
}
{
    file = $1; line = $2; text = $0; sub(/^[^:]*:[^:]*:/, "", text)
    split(file, parts, "/"); own = parts[2]; ownRank = rank(own)
    if (match(text, /#include "[a-z_]+\//)) {
        target = substr(text, RSTART + 10, RLENGTH - 11)
        targetRank = rank(target)
        if (targetRank >= 0 && (targetRank > ownRank || (targetRank == ownRank && target != own))) {
            printf "%s:%s: %s includes %s: %s\n", file, line, own, target, text > "/dev/stderr"
            bad = 1
        }
    } else if (ownRank >= 0 && ownRank < 5 && text ~ /#include <(Q|qcustomplot)/) {
        printf "%s:%s: the engine includes Qt: %s\n", file, line, text > "/dev/stderr"
        bad = 1
    }
}
END {
    if (bad) exit 1
    print "Layers hold: no include runs upward."
}'
