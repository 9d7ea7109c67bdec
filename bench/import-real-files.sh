#!/usr/bin/env bash
# Imports every real record of the shared data folder and the two hand-made
# archive-style test files with `lumbo-cli import`, and prints a Markdown
# table: rows read, kept, dropped, merged, sorted, and the medians over 5
# runs of the whole process's wall time and CPU time (user + system; on a
# shared machine the steadier of the two).
#   bench/import-real-files.sh BUILD_DIR [DATA_DIR]   (DATA_DIR: ../shared/data)
set -euo pipefail
build=${1:-build}
root=$(cd "$(dirname "$0")/.." && pwd)
data=${2:-$root/../shared/data}
cli=$build/bin/lumbo-cli
[ -x "$cli" ] || { echo "no $cli: build lumbo-cli first" >&2; exit 2; }
[ -d "$data" ] || { echo "no data folder $data" >&2; exit 2; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

row() {  # file, columns
    local file=$1 columns=$2 walls=() cpus=() notes
    notes=$("$cli" import "$file" --columns "$columns" -o "$out/series.txt" 2>&1 >/dev/null)
    for _ in 1 2 3 4 5; do
        /usr/bin/time -f "%e %U %S" -o "$out/time" "$cli" import "$file" --columns "$columns" \
            -o "$out/series.txt" 2>/dev/null >/dev/null
        read -r wall user sys <"$out/time"
        walls+=("$wall")
        cpus+=("$(bc -l <<<"$user + $sys")")
    done
    local wall cpu
    wall=$(printf '%s\n' "${walls[@]}" | sort -g | sed -n 3p)
    cpu=$(printf '%s\n' "${cpus[@]}" | sort -g | sed -n 3p)
    local read kept dropped merged sorted
    read=$(sed -n 's/.*: \([0-9]*\) data rows\? read, \([0-9]*\) kept.*/\1/p' <<<"$notes")
    kept=$(sed -n 's/.*: \([0-9]*\) data rows\? read, \([0-9]*\) kept.*/\2/p' <<<"$notes")
    dropped=$(sed -n 's/.*: \([0-9]*\) rows\? with a missing value dropped.*/\1/p' <<<"$notes")
    merged=$(sed -n 's/.*: \([0-9]*\) repeated positions\?: \([0-9]*\) rows merged.*/\2 rows at \1/p' <<<"$notes")
    sorted=$(grep -q "sorted by position" <<<"$notes" && echo yes || echo no)
    printf '| `%s` | %s | %s | %s | %s | %s | %s | %.2f s | %.2f s |\n' "${file#"$root"/}" "$columns" "$read" \
        "$kept" "${dropped:-0}" "${merged:-0}" "$sorted" "$wall" "$cpu"
}

echo "| File | Columns | Rows read | Kept | Dropped (missing) | Merged (repeated positions) | Sorted | Wall | CPU |"
echo "|---|---|---|---|---|---|---|---|---|"
for file in "$data"/astro/*.txt "$data"/paleo/*.txt "$data"/proxy/*.txt; do row "$file" 1,2; done | \
    sed "s|\`$data/|\`|"
row "$root/tests/data/pangaea_style_607.tab" "depth,3"
row "$root/tests/data/noaa_style_607.txt" "depth,d18O"
