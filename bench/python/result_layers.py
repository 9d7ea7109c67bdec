#!/usr/bin/env python3
"""What the Python layers over a posterior result cost: to_xarray on the
Ex0 posterior (1249 depths x 1000 paths), write_netcdf of it, at() on 10^5
depths (with and without 100 paths' ages), to_dataframe, and the ensemble
itself for scale; each the minimum and median of several runs, the
posterior computed once beforehand.

    PYTHONPATH=build/python /usr/bin/python3 bench/python/result_layers.py [--runs 5]
"""
import argparse
import pathlib
import statistics
import sys
import tempfile
import time

import numpy as np

import lumbo

ROOT = pathlib.Path(__file__).resolve().parents[2]


def timed(call, runs):
    seconds = []
    for _ in range(runs):
        start = time.perf_counter()
        call()
        seconds.append(time.perf_counter() - start)
    return min(seconds), statistics.median(seconds)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--paths", type=int, default=1000)
    args = parser.parse_args()
    files = [ROOT / "resources" / f"{kind}_ex0.txt" for kind in ("data", "target", "tmodel")]
    start = time.perf_counter()
    post = lumbo.posterior(*files, all=True, n_paths=args.paths, seed=1)
    print(f"posterior of Ex0, {args.paths} paths: {time.perf_counter() - start:.2f} s "
          f"({len(post.depths)} depths x {post.ensemble().shape[1]} paths)")
    depths = np.random.default_rng(1).uniform(post.depths[0], post.depths[-1], 100000)
    cases = [("ensemble() (the compiled array, for scale)", lambda: post.ensemble()),
             ("to_xarray() with every path", lambda: post.to_xarray()),
             ("to_xarray(paths=False)", lambda: post.to_xarray(paths=False)),
             ("to_dataframe()", lambda: post.to_dataframe()),
             ("at(10^5 depths)", lambda: post.at(depths)),
             ("at(10^5 depths, paths=100)", lambda: post.at(depths, paths=100))]
    try:
        import netCDF4  # noqa: F401
        folder = tempfile.mkdtemp()
        cases.append(("write_netcdf() with every path", lambda: post.write_netcdf(folder + "/p.nc")))
    except ImportError:
        pass
    print(f"| layer ({args.runs} runs) | min | median |")
    print("|---|---|---|")
    for name, call in cases:
        try:
            low, middle = timed(call, args.runs)
        except ImportError as missing:
            print(f"| {name} | skipped: {missing} | |")
            continue
        print(f"| {name} | {low * 1000:.1f} ms | {middle * 1000:.1f} ms |")
    sys.stdout.flush()


if __name__ == "__main__":
    main()
