#!/usr/bin/env bash
# Aligns one of the shipped example sets with the command-line front end.
set -euo pipefail
build_dir=${1:-build}
example=${2:-2}
res="$build_dir/Resources"
case "$example" in
  0) data=data_ex0.txt; target=target_ex0.txt; tmodel=tmodel_ex0.txt ;;
  1) data=data_ex1.txt; target=target_ex1.txt; tmodel=tmodel_ex1.txt ;;
  2) data=data_ex2.txt; target=La2011ecc.txt; tmodel=tmodel_ex2.txt ;;
  *) echo "EXAMPLE must be 0, 1 or 2" >&2; exit 2 ;;
esac
out="$build_dir/example_ex$example"
mkdir -p "$out"
echo "Aligning example set Ex$example: $data to $target with the tie points of $tmodel"
"$build_dir/bin/lumbo-cli" align "$res/$data" "$res/$target" "$res/$tmodel" --all \
  -o "$out/Lumbo_Result.txt" --save-params "$out/Lumbo_Params" --save-project "$out/example.lumbo"
