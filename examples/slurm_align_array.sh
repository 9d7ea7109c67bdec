#!/usr/bin/env bash
# Aligns the records of a table on a Slurm cluster with lumbo-cli, one array
# task per record, each with every sub-model (--all):
#
#   sbatch --array=1-$(( $(wc -l < records.tsv) - 1 )) examples/slurm_align_array.sh records.tsv results
#
# records.tsv: a header line, then one record per line, tab-separated:
#   record  data  target  tmodel  options
# "options" (may be empty) holds further words of lumbo-cli align, separated
# by blanks, e.g. "--rate-band 0.5 2 --invert data". File names are as the
# compute nodes see them (a shared file system).
#
# Task k aligns the k-th record and writes, in the results folder,
# RECORD.txt (the result file), RECORD.csv (the run diagnostics), RECORD.log
# (lumbo-cli's messages) and RECORD.status (its exit status: 0 aligned,
# 1 refused or a bad file, 2 a bad line of the table). A failing record
# never touches another's files. Afterwards
#   grep -Lx 0 results/*.status
# lists the records that need a look. LUMBO_CLI names the program
# (default: lumbo-cli on PATH).
#SBATCH --job-name=lumbo-align
#SBATCH --cpus-per-task=2
#SBATCH --mem=2G
#SBATCH --time=00:30:00
#SBATCH --output=lumbo-align-%A_%a.out
set -euo pipefail

table=${1:?usage: slurm_align_array.sh RECORDS.tsv [RESULTS_FOLDER]}
results=${2:-results}
cli=${LUMBO_CLI:-lumbo-cli}
task=${SLURM_ARRAY_TASK_ID:?run as a Slurm array task: sbatch --array=1-N}

line=$(awk -v n=$((task + 1)) 'NR == n' "$table")
if [ -z "$line" ]; then
  echo "$table has no record $task (line $((task + 1)))" >&2
  exit 2
fi
IFS=$'\t' read -r record data target tmodel options <<< "$line"
mkdir -p "$results"
if [ -z "${record:-}" ] || [ -z "${tmodel:-}" ]; then
  echo "$table, line $((task + 1)): record, data, target and tmodel are needed (tab-separated)" >&2
  echo 2 > "$results/${record:-line$((task + 1))}.status"
  exit 2
fi
read -r -a words <<< "${options:-}"

status=0
"$cli" align "$data" "$target" "$tmodel" --all "${words[@]}" \
  -o "$results/$record.txt" --report "$results/$record.csv" > "$results/$record.log" 2>&1 || status=$?
echo "$status" > "$results/$record.status"
exit "$status"
