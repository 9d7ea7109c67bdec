#!/usr/bin/env bash
# The R package against lumbo-cli and the Python module on Ex0 (DSDP 607,
# every sub-model aligned, the result file written), timed as whole
# processes in turn (A B C A B C ...) and as the call alone in a running R
# session; then the peak resident memory of an R session, a lumbo-cli
# process and a Python process running the posterior of case L (one
# sub-model of 4,001 x 40,002, N_Local 50, 1000 paths; see make-case.sh).
# Needs the package installed where R finds it (R CMD INSTALL r/, or
# R_LIBS naming the library).
#
#   bench/r/overhead.sh BUILD_DIR [RUNS]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
runs=${2:-10}
here="$(cd "$(dirname "$0")" && pwd)"
res="$here/../../resources"
cli="$build/bin/lumbo-cli"
dir="$build/bench-r"
mkdir -p "$dir"
ex0=("$res/data_ex0.txt" "$res/target_ex0.txt" "$res/tmodel_ex0.txt")
export PYTHONPATH="$build/python"

stats() {  # label, then seconds one per line on stdin
  sort -n | awk -v label="$1" '{ v[NR] = $1 } END {
    printf "   %-10s min %.3f s   median %.3f s   max %.3f s   (%d runs)\n", label, v[1], v[int((NR + 1) / 2)], v[NR], NR }'
}
seconds() { local s e; s=$(date +%s.%N); "$@" > /dev/null 2>&1; e=$(date +%s.%N); echo "$e - $s" | bc; }

echo "== Ex0, align every sub-model, result file written"
: > "$dir/cli"; : > "$dir/r"; : > "$dir/py"
for ((i = 0; i < runs; i++)); do
  seconds "$cli" align "${ex0[@]}" --all -o "$dir/cli.txt" >> "$dir/cli"
  seconds Rscript -e "library(lumbo); lumbo_write_result(lumbo_align('${ex0[0]}', '${ex0[1]}', '${ex0[2]}'), '$dir/r.txt')" >> "$dir/r"
  seconds /usr/bin/python3 -c "import lumbo; lumbo.align('${ex0[0]}', '${ex0[1]}', '${ex0[2]}', all=True, output='$dir/py.txt')" >> "$dir/py"
done
stats "lumbo-cli" < "$dir/cli"
stats "Rscript" < "$dir/r"
stats "python3" < "$dir/py"
cmp "$dir/cli.txt" "$dir/r.txt" && cmp "$dir/cli.txt" "$dir/py.txt" && echo "   the three result files are the same bytes"
Rscript -e "
library(lumbo)
f <- c('${ex0[0]}', '${ex0[1]}', '${ex0[2]}')
invisible(lumbo_align(f[1], f[2], f[3]))
t <- replicate($runs, system.time(lumbo_align(f[1], f[2], f[3]))[['elapsed']])
cat(sprintf('   %-10s min %.3f s   median %.3f s   max %.3f s   (%d runs)\n', 'R call', min(t), median(t), max(t), length(t)))
t <- system.time(library(lumbo))[['elapsed']]
"
/usr/bin/python3 -c "
import time, statistics, lumbo
f = ['${ex0[0]}', '${ex0[1]}', '${ex0[2]}']
lumbo.align(*f, all=True)
t = []
for _ in range($runs):
    s = time.perf_counter(); lumbo.align(*f, all=True); t.append(time.perf_counter() - s)
print(f'   {\"Python call\":<10} min {min(t):.3f} s   median {statistics.median(t):.3f} s   max {max(t):.3f} s   ({len(t)} runs)')
"

echo "== Case L posterior (4,001 x 40,002, 1000 paths): peak resident memory"
"$here/../make-case.sh" "$dir/L" 4001 40002
L=("$dir/L/data.txt" "$dir/L/target.txt" "$dir/L/tmodel.txt")
/usr/bin/time -f "%e %M" -o "$dir/mem_cli" "$cli" posterior "${L[@]}" --interval 1 --max-rate 8 --min-rate 0.159 \
  --intervals "$dir/L_cli.csv" > /dev/null 2>&1
/usr/bin/time -f "%e %M" -o "$dir/mem_r" Rscript -e "
library(lumbo)
p <- lumbo_posterior('${L[0]}', '${L[1]}', '${L[2]}', interval = 1, max_rate = 8, min_rate = 0.159)
writeLines(p\$intervals_csv, '$dir/L_r.csv', sep = '')" > /dev/null 2>&1
/usr/bin/time -f "%e %M" -o "$dir/mem_py" /usr/bin/python3 -c "
import lumbo
lumbo.posterior('${L[0]}', '${L[1]}', '${L[2]}', interval=1, max_rate=8, min_rate=0.159, intervals='$dir/L_py.csv')
" > /dev/null 2>&1
for who in cli r py; do
  read -r wall peak < "$dir/mem_$who"
  printf "   %-10s wall %6.2f s   peak %5d MiB\n" "$who" "$wall" "$((peak / 1024))"
done
cmp "$dir/L_cli.csv" "$dir/L_r.csv" && echo "   the R session's intervals are the command line's bytes"
