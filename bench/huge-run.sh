#!/usr/bin/env bash
# The long-record benchmark, outside `make bench`: one sub-model of 20,001
# data by 400,002 target samples (8e9 cells, 128 GB as whole matrices),
# aligned with the matrices kept lean, first by lumbo-cli (time and peak
# memory of the whole process), then through the desktop windows (event-loop
# waits during the run, how soon "Stop" ends it, colour-map redraws when
# zoomed and panned on the finished run). Case L (4,001 x 40,002) runs the
# same way first, with the matrices whole and lean.
#
#   bench/huge-run.sh BUILD_DIR
set -euo pipefail
build=${1:-build}
bin="$build/bin"
dir="$build/bench-huge"
here="$(dirname "$0")"
settings=(--interval 1 --max-rate 8 --min-rate 0.159)

run_cli() {  # name case-dir mode
  echo "== lumbo-cli, case $1, matrices $3"
  /usr/bin/time -f "   whole process %e s wall, %U s user, peak %M KB" \
    "$bin/lumbo-cli" align "$2/data.txt" "$2/target.txt" "$2/tmodel.txt" "${settings[@]}" \
    --matrices "$3" -o "$2/result_$3.txt" 2>&1 | grep -v '^\s*$' | sed 's/^/   /'
}

"$here/make-case.sh" "$dir/L" 4001 40002
run_cli L "$dir/L" full
run_cli L "$dir/L" lean
cmp "$dir/L/result_full.txt" "$dir/L/result_lean.txt" && echo "   case L: lean and full results identical"

"$here/make-case.sh" "$dir/huge" 20001 400002
run_cli huge "$dir/huge" lean

echo "== desktop windows, case L, matrices lean (Stop after 2 s)"
"$bin/lumbo-desktop-bench" "$dir/L/data.txt" "$dir/L/target.txt" "$dir/L/tmodel.txt" 1 8 0.159 lean 2 2>/dev/null
echo "== desktop windows, case huge, matrices lean (Stop after 20 s)"
"$bin/lumbo-desktop-bench" "$dir/huge/data.txt" "$dir/huge/target.txt" "$dir/huge/tmodel.txt" 1 8 0.159 lean 20 \
  2>/dev/null
