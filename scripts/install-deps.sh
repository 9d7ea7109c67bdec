#!/usr/bin/env bash
# Installs the Debian packages Lumbo needs to build and test, only those
# that are missing. Runs as root (or through sudo when it is available).
# The Python module is built for and tested with Debian's /usr/bin/python3;
# pip, setuptools, build, wheel and venv build and install it as a package;
# pandas, matplotlib, xarray and netCDF4 are its optional extras, installed
# so that their tests run. The R package is built with Debian's R and Rcpp
# and checked with tinytest, and knitr with markdown for its vignette (no
# pandoc).
# With the argument "fuzz", also what the fuzzing harnesses need (clang 14
# and its libFuzzer and sanitizer runtimes).
set -euo pipefail

packages=(g++ cmake ninja-build pkg-config libgtest-dev libbenchmark-dev libalglib-dev
          qt6-base-dev qt6-svg-dev libqcustomplot-dev xvfb xauth
          python3-dev pybind11-dev python3-pybind11 python3-numpy python3-pytest python3-distributed
          python3-pip python3-setuptools python3-build python3-wheel python3-venv
          python3-pandas python3-matplotlib python3-xarray python3-netcdf4
          r-base-dev r-cran-rcpp r-cran-tinytest r-cran-knitr r-cran-markdown)
if [ "${1:-}" = fuzz ]; then
  packages+=(clang-14 libclang-rt-14-dev llvm-14)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
as_root=()
if [ "$(id -u)" -ne 0 ]; then as_root=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq "${missing[@]}"
