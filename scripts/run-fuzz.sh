#!/usr/bin/env bash
# Runs every fuzzing harness for the given number of seconds each, from its
# seed corpus in fuzz/corpus/<target> (which also holds the regression case
# of every fault the fuzzer found). New inputs go into the build folder, never
# into the repository. Prints how many inputs each target ran; exits non-zero
# when a target found a fault (the input is kept under artifacts/).
#   scripts/run-fuzz.sh BUILD_DIR SECONDS
set -uo pipefail
build=${1:?build folder}
seconds=${2:?seconds per target}
root=$(cd "$(dirname "$0")/.." && pwd)

declare -A max_len=([series_reader]=4096 [read_params]=4096 [open_project]=65536 [command_line]=1024 [table_import]=4096
                   [sweep_grid]=4096 [quality_options]=1024 [tie_point_edits]=512)
failed=0
summary=""
for target in series_reader read_params open_project command_line table_import sweep_grid quality_options tie_point_edits; do
  work="$build/work/$target"
  artifacts="$build/artifacts/$target"
  mkdir -p "$work" "$artifacts"
  log="$build/$target.log"
  echo "Fuzzing $target for ${seconds}s (log: $log)"
  "$build/bin/${target}_fuzz" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2048 \
      -max_len="${max_len[$target]}" -print_final_stats=1 -artifact_prefix="$artifacts/" \
      "$work" "$root/fuzz/corpus/$target" >"$log" 2>&1
  status=$?
  runs=$(grep -m1 '^stat::number_of_executed_units:' "$log" | awk '{print $2}')
  if [ $status -ne 0 ]; then
    failed=1
    summary+="$target: FAULT FOUND after ${runs:-?} inputs, see $log and $artifacts"$'\n'
    grep -m3 -E 'ERROR|SUMMARY' "$log" | sed 's/^/  /'
  else
    summary+="$target: ${runs:-?} inputs, nothing found"$'\n'
  fi
done
printf '%s' "$summary"
exit $failed
