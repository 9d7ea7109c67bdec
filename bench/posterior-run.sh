#!/usr/bin/env bash
# The posterior's time and memory beside the exact run of the same model,
# whole lumbo-cli processes under /usr/bin/time, taken in turn (A B A B ...)
# RUNS times each (default 3): DSDP 607 against LR04 (Ex0) and ODP 926
# inverted against La2004 precession (Ex1), every sub-model, 1000 paths; case
# L of the alignment benchmarks (one sub-model of 4,001 x 40,002, N_Local
# 50), the exact run with its matrices whole and lean. Prints the median
# wall time, the median CPU time (user + system) and the largest peak
# resident memory of each.
#
#   bench/posterior-run.sh BUILD_DIR [RUNS]
set -euo pipefail
build=${1:-build}
runs=${2:-3}
here="$(dirname "$0")"
bin="$build/bin/lumbo-cli"
res="$here/../resources"
dir="$build/bench-posterior"
mkdir -p "$dir"
"$here/make-case.sh" "$dir/L" 4001 40002

# case name, then one command per variant separated by "--" words given as
# "label|arguments".
compare() {
  local name=$1; shift
  echo "== $name"
  local labels=() i r
  for job in "$@"; do labels+=("${job%%|*}"); done
  for ((r = 0; r < runs; r++)); do
    i=0
    for job in "$@"; do
      # shellcheck disable=SC2086
      /usr/bin/time -f "%e %U %S %M" -o "$dir/time_$i.$r" $bin ${job#*|} > /dev/null 2>&1
      i=$((i + 1))
    done
  done
  for ((i = 0; i < ${#labels[@]}; i++)); do
    local wall cpu peak
    wall=$(cat "$dir"/time_$i.* | awk '{ print $1 }' | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
    cpu=$(cat "$dir"/time_$i.* | awk '{ print $2 + $3 }' | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
    peak=$(cat "$dir"/time_$i.* | awk '$4 > p { p = $4 } END { print p }')
    printf "   %-34s wall %6.2f s   cpu %6.2f s   peak %7.0f MiB   (median of %d runs)\n" \
      "${labels[$i]}" "$wall" "$cpu" "$((peak / 1024))" "$runs"
  done
  rm -f "$dir"/time_*
}

ex0="$res/data_ex0.txt $res/target_ex0.txt $res/tmodel_ex0.txt --all"
ex1="$res/data_ex1.txt $res/target_ex1.txt $res/tmodel_ex1.txt --all --invert data"
caseL="$dir/L/data.txt $dir/L/target.txt $dir/L/tmodel.txt --interval 1 --max-rate 8 --min-rate 0.159"
compare "DSDP 607 vs LR04, 22 sub-models" \
  "align --all|align $ex0 -o $dir/a0.txt" "posterior --all, 1000 paths|posterior $ex0 -o $dir/p0.txt"
compare "ODP 926 (inverted) vs La2004 precession, 40 sub-models" \
  "align --all|align $ex1 -o $dir/a1.txt" "posterior --all, 1000 paths|posterior $ex1 -o $dir/p1.txt"
compare "Case L: 4,001 x 40,002, N_Local 50" \
  "align, matrices whole|align $caseL --matrices full -o $dir/aL.txt" \
  "align, matrices lean|align $caseL --matrices lean -o $dir/aL.txt" \
  "posterior, 1000 paths|posterior $caseL -o $dir/pL.txt"
