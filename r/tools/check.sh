#!/usr/bin/env bash
# R CMD build and R CMD check --no-manual of the package in r/, against the
# engine of a build folder: the CTest test R.check. Fails on any ERROR or
# WARNING of the check (NOTEs are printed).
#   bash r/tools/check.sh BUILD_DIR LUMBO_CLI
set -euo pipefail
build=$(cd "$1" && pwd)
cli=$(realpath "$2")
package=$(cd "$(dirname "$0")/.." && pwd)
work="$build/r-check"
rm -rf "$work"
mkdir -p "$work"
cd "$work"

export LUMBO_BUILD_DIR="$build" LUMBO_CLI="$cli" LUMBO_SOURCE_DIR="$(dirname "$package")"
# The package's C++ is compiled twice (for the vignette, then by the check),
# its files side by side; ccache, when the machine has it, serves the
# check's compilation when nothing changed since the last check.
export MAKEFLAGS="-j$(nproc 2>/dev/null || echo 2)"
if command -v ccache >/dev/null; then
  printf 'CXX17 = ccache g++\n' > "$work/Makevars"
  export R_MAKEVARS_USER="$work/Makevars"
fi
# No network here: the check's look at the clock is left out, and the only
# package repository it knows is an empty one in the work folder.
mkdir -p "$work/repository/src/contrib"
: > "$work/repository/src/contrib/PACKAGES"
printf 'options(repos = c(LOCAL = "file://%s/repository"))\n' "$work" > "$work/Rprofile.site"
export R_PROFILE="$work/Rprofile.site"
export _R_CHECK_SYSTEM_CLOCK_=0 _R_CHECK_CRAN_INCOMING_=false _R_CHECK_FORCE_SUGGESTS_=false
# The engine is linked in whole (about 5 MB of code): its size is no fault.
export _R_CHECK_PKG_SIZES_=false

# The package's version is the engine's, which CMake writes from project():
# the copy checked carries it.
version=$(sed -n 's/.*kLumboVersion\[\] = "\(.*\)";.*/\1/p' "$build/generated/core/lumbo_version.h")
mkdir -p "$work/source"
cp -R "$package" "$work/source/lumbo"
rm -f "$work/source/lumbo/src/"*.o "$work/source/lumbo/src/"*.so "$work/source/lumbo/src/Makevars"
sed -i "s/^Version: .*/Version: $version/" "$work/source/lumbo/DESCRIPTION"

R CMD build --no-manual "$work/source/lumbo" > build.log 2>&1 || { cat build.log; exit 1; }
tarball=$(ls lumbo_*.tar.gz)
status=0
R CMD check --no-manual "$tarball" > check.log 2>&1 || status=$?
cat check.log
if [ "$status" -ne 0 ] || grep -q -E "^Status: .*(ERROR|WARNING)" check.log; then
  for log in lumbo.Rcheck/00install.out lumbo.Rcheck/tests/tinytest.Rout.fail; do
    [ -f "$log" ] && { echo "== $log"; tail -n 60 "$log"; }
  done
  exit 1
fi
