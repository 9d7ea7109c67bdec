#!/usr/bin/env bash
# Aligns (or samples the age posterior of) the records of a table on a Slurm
# cluster with lumbo-cli, one array task per record, each on the whole model
# (--all):
#
#   sbatch --array=1-$(examples/slurm_align_array.sh --count records.tsv) \
#       examples/slurm_align_array.sh records.tsv results
#   examples/slurm_align_array.sh --summary records.tsv results    # afterwards
#
# records.tsv: a header line, then one record per line, tab-separated:
#   record  data  target  tmodel  options
# "options" (may be empty) holds further words of lumbo-cli, separated by
# blanks, e.g. "--rate-band 0.5 2 --invert data". File names are as the
# compute nodes see them (a shared file system). Lines may end in CR LF (a
# table saved on Windows), and the last line needs no newline.
#
# LUMBO_COMMAND=posterior (sbatch --export=ALL,LUMBO_COMMAND=posterior)
# samples the age posterior instead of aligning: lumbo-cli posterior --all
# with --workers set to the task's CPUs (give it more: sbatch
# --cpus-per-task=4). An alignment runs on one thread, so one CPU per task
# is what it uses.
#
# Task k runs the k-th record and writes, in the results folder,
# RECORD.txt (the result file: aligned ages, or the posterior's median
# ages), RECORD.csv (align: the run diagnostics; posterior: the intervals
# table), RECORD.log (lumbo-cli's messages) and RECORD.status (its exit
# status: 0 done, 1 refused or a bad file, 2 a bad line of the table). A
# failing record never touches another's files. --summary lists the records
# that failed or never ran, with the last line of each one's log, and exits
# 1 when there is any. LUMBO_CLI names the program (default: lumbo-cli on
# PATH).
#SBATCH --job-name=lumbo-align
#SBATCH --cpus-per-task=1
#SBATCH --mem=2G
#SBATCH --time=00:30:00
#SBATCH --output=lumbo-align-%A_%a.out
set -euo pipefail

# The records of the table: its lines after the header that are not blank,
# CRs removed, the last one read whether or not a newline ends it.
records() {
  awk 'NR > 1 { sub(/\r$/, "") } NR > 1 && NF > 0' "$1"
}

if [ "${1:-}" = "--count" ]; then
  records "${2:?usage: slurm_align_array.sh --count RECORDS.tsv}" | awk 'END { print NR }'
  exit 0
fi

if [ "${1:-}" = "--summary" ]; then
  table=${2:?usage: slurm_align_array.sh --summary RECORDS.tsv [RESULTS_FOLDER]}
  results=${3:-results}
  total=0
  failed=0
  while IFS=$'\t' read -r record _; do
    total=$((total + 1))
    status=$(cat "$results/$record.status" 2>/dev/null || echo "none")
    [ "$status" = 0 ] && continue
    failed=$((failed + 1))
    if [ "$status" = none ]; then
      why="no status: the task did not run, or was ended before it finished"
    else
      why=$(grep -v '^$' "$results/$record.log" 2>/dev/null | tail -n 1 || true)
    fi
    printf '%s\tstatus %s\t%s\n' "$record" "$status" "$why"
  done < <(records "$table")
  echo "$failed of $total records failed" >&2
  [ "$failed" = 0 ]
  exit
fi

table=${1:?usage: slurm_align_array.sh RECORDS.tsv [RESULTS_FOLDER]}
results=${2:-results}
cli=${LUMBO_CLI:-lumbo-cli}
command=${LUMBO_COMMAND:-align}
task=${SLURM_ARRAY_TASK_ID:?run as a Slurm array task: sbatch --array=1-N}

line=$(records "$table" | awk -v n="$task" 'NR == n')
if [ -z "$line" ]; then
  echo "$table has no record $task" >&2
  exit 2
fi
IFS=$'\t' read -r record data target tmodel options <<< "$line"
mkdir -p "$results"
if [ -z "${record:-}" ] || [ -z "${tmodel:-}" ]; then
  echo "$table, record $task: record, data, target and tmodel are needed (tab-separated)" >&2
  echo 2 > "$results/${record:-record$task}.status"
  exit 2
fi
read -r -a words <<< "${options:-}"

status=0
case "$command" in
  align)
    "$cli" align "$data" "$target" "$tmodel" --all "${words[@]}" \
      -o "$results/$record.txt" --report "$results/$record.csv" > "$results/$record.log" 2>&1 || status=$?
    ;;
  posterior)
    "$cli" posterior "$data" "$target" "$tmodel" --all --workers "${SLURM_CPUS_PER_TASK:-1}" "${words[@]}" \
      -o "$results/$record.txt" --intervals "$results/$record.csv" > "$results/$record.log" 2>&1 || status=$?
    ;;
  *)
    echo "LUMBO_COMMAND is align or posterior, not $command" >&2
    exit 2
    ;;
esac
echo "$status" > "$results/$record.status"
exit "$status"
