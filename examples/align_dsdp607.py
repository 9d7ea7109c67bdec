#!/usr/bin/env python3
"""Aligns DSDP Site 607 benthic d18O to the LR04 stack (the example set Ex0)
with the Python module, and plots the age model with matplotlib when it is
installed (otherwise prints a summary only): the posterior's median with its
68 % and 95 % bands and a few drawn paths, the same less the linear ages
between the tie points, and the record on its median ages.

    PYTHONPATH=build/python /usr/bin/python3 examples/align_dsdp607.py [--plot FILE.png] [--paths 200]

The three files are resources/data_ex0.txt (depth in m, d18O), target_ex0.txt
(LR04: age in ka, d18O) and tmodel_ex0.txt (23 tie points, depth and age).
"""
import argparse
import pathlib
import sys

import numpy as np

import lumbo

HERE = pathlib.Path(__file__).resolve().parent


def find_resources():
    for folder in (HERE.parent / "resources", HERE.parent / "build" / "Resources"):
        if (folder / "data_ex0.txt").exists():
            return folder
    sys.exit("The example set Ex0 (data_ex0.txt ...) was not found; give --resources FOLDER")


def plot(path, result, ties, data, target, band=None):
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    import lumbo.plot

    fig, axes = plt.subplots(3 if band is not None else 2, 1, figsize=(9, 11 if band is not None else 8),
                             constrained_layout=True)
    if band is not None:
        # The posterior's median and bands: the ages to use. The single best
        # path of the alignment is one draw among many (on Ex0 the leave-one-out
        # check finds it no better than linear ages between the tie points).
        lumbo.plot.age_depth(band, axes[0], paths=8)
        axes[0].set_title("DSDP Site 607: age posterior (median, 68 % and 95 %, 8 drawn paths)")
        lumbo.plot.age_minus_linear(band, axes[1], paths=8)
        axes[1].set_title("The same less the linear ages between the tie points")
        depths, ages = band.depths, band.age_median
        values = data[band.rows, 1]
        label = "DSDP 607 at its posterior median ages"
    else:
        depths, ages = result.depths, result.ages
        linear = np.interp(depths, ties[:, 0], ties[:, 1])
        axes[0].plot(depths, linear, color="0.6", lw=1, label="Linear between tie points")
        axes[0].plot(depths, ages, color="k", lw=1.2, label="Best path of each sub-model")
        axes[0].plot(ties[:, 0], ties[:, 1], "o", color="tab:red", ms=4, label="Tie points")
        axes[0].set(xlabel="Depth (m)", ylabel="Age (ka)", title="DSDP Site 607: age model (no posterior)")
        axes[0].legend(loc="upper left")
        values = data[:, 1]
        label = "DSDP 607 at its aligned ages"
    series = axes[-1]
    shown = target[:, 0] <= np.nanmax(ages)
    series.plot(target[shown, 0], target[shown, 1], color="0.5", lw=0.8, label="LR04 stack (target)")
    series.plot(ages, values, color="tab:blue", lw=0.8, label=label)
    series.set(xlabel="Age (ka)", ylabel="Benthic δ18O (‰)")
    series.invert_yaxis()
    series.legend(loc="lower right")
    fig.savefig(path, dpi=110)
    plt.close(fig)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--resources", type=pathlib.Path, help="folder with data_ex0.txt, target_ex0.txt, tmodel_ex0.txt")
    parser.add_argument("--plot", default="dsdp607_age_model.png", help="picture of the age model (PNG)")
    parser.add_argument("--output", help="also write the result file here")
    parser.add_argument("--paths", "--samples", dest="paths", type=int, default=200,
                        help="posterior paths for the 95 %% band (0: no posterior)")
    args = parser.parse_args()
    folder = args.resources or find_resources()
    files = [folder / f"{kind}_ex0.txt" for kind in ("data", "target", "tmodel")]

    result = lumbo.align(*files, all=True, output=args.output)
    ties = lumbo.read_series(files[2])
    warned = [d.sub_model for d in result.diagnostics if d.warned]
    print(f"DSDP 607: {len(result.ages)} samples, {len(result.aligned)} of {result.sub_models} sub-models aligned,"
          f" ages {result.ages.min():.1f} to {result.ages.max():.1f} ka")
    print(f"Sub-models with warnings: {', '.join(map(str, warned)) or 'none'}")
    for d in result.diagnostics[:3]:
        print(" ", d.line)
    if args.output:
        print(f"Result written to {args.output}")
    band = None
    if args.paths > 0:
        band = lumbo.posterior(*files, all=True, n_paths=args.paths)
        print(f"Posterior ({args.paths} paths): mean 95 % width {band.mean_width_95:.1f} ka, intervals widened "
              f"{band.widening_factor:.2f} times by the calibration")

    try:
        import matplotlib  # noqa: F401
    except ImportError:
        print("matplotlib is not installed: no picture (apt-get install python3-matplotlib)")
        return
    # The original series: the result table's data column is standardised.
    data, target = lumbo.read_series(files[0]), lumbo.read_series(files[1])
    plot(args.plot, result, ties, data, target, band)
    print(f"Age model plotted in {args.plot}")


if __name__ == "__main__":
    main()
