#!/usr/bin/env bash
# Writes the three input files of long synthetic sub-models for timing whole
# runs of lumbo-cli: SUBMODELS (default 1) sub-models one after another, each
# of NDATA data samples one depth unit apart and NTARGET target samples 0.125
# time units apart, with tie points that make every run's grids exactly
# NDATA x NTARGET with --interval 1 --max-rate 8.
# The target carries eccentricity-, obliquity- and precession-like periods
# (405, 100, 41, 23 and 19 target steps); the data are that signal seen
# through a sedimentation rate that swings around its mean, with noise.
#
#   bench/make-case.sh OUTDIR NDATA NTARGET [SUBMODELS]
#   lumbo-cli align OUTDIR/data.txt OUTDIR/target.txt OUTDIR/tmodel.txt \
#       --interval 1 --max-rate 8 --min-rate 0.159 ...      (N_Local 50)
set -euo pipefail
out=${1:?OUTDIR}
ndata=${2:?NDATA}
ntarget=${3:?NTARGET}
submodels=${4:-1}
mkdir -p "$out"
awk -v n="$(( (ntarget - 1) * submodels + 1 ))" 'BEGIN {
  tau = 6.283185307179586
  for (j = 0; j < n; j++)
    printf "%.17g %.17g\n", j * 0.125, 0.5 * sin(tau * j / 405) + 0.8 * sin(tau * j / 100 + 0.3) + sin(tau * j / 41 + 1.1) + 0.7 * sin(tau * j / 23 + 2.0) + 0.5 * sin(tau * j / 19 + 0.4)
}' > "$out/target.txt"
awk -v n="$ndata" -v nt="$ntarget" -v submodels="$submodels" 'BEGIN {
  srand(20240611)
  tau = 6.283185307179586
  span = nt - 1
  for (i = 0; i < (n - 1) * submodels + 1; i++) {
    p = int(i / (n - 1)); if (p >= submodels) p = submodels - 1
    u = (i - p * (n - 1)) / (n - 1)
    t = span * (p + u + 0.03 * sin(tau * 5 * u))
    # Box-Muller noise of deviation 0.3
    r = sqrt(-2 * log(1 - rand())) * cos(tau * rand())
    printf "%d %.17g\n", i, 0.5 * sin(tau * t / 405) + 0.8 * sin(tau * t / 100 + 0.3) + sin(tau * t / 41 + 1.1) + 0.7 * sin(tau * t / 23 + 2.0) + 0.5 * sin(tau * t / 19 + 0.4) + 0.3 * r
  }
}' > "$out/data.txt"
awk -v n="$ndata" -v nt="$ntarget" -v submodels="$submodels" 'BEGIN {
  for (p = 0; p <= submodels; p++) printf "%d %.17g\n", p * (n - 1), p * (nt - 1) * 0.125
}' > "$out/tmodel.txt"
