#!/usr/bin/env python3
"""Aligns DSDP Site 607 benthic d18O to the LR04 stack (the example set Ex0)
with the Python module, and plots the age model with matplotlib when it is
installed (otherwise prints a summary only), with the posterior's 95 %
band around it.

    PYTHONPATH=build/python /usr/bin/python3 examples/align_dsdp607.py [--plot FILE.png] [--samples 200]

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

    depths, ages = result.depths, result.ages
    linear = np.interp(depths, ties[:, 0], ties[:, 1])
    fig, (model, series) = plt.subplots(2, 1, figsize=(9, 8), constrained_layout=True)
    if band is not None:
        model.fill_between(band.depths, band.age_p2_5, band.age_p97_5, color="tab:blue", alpha=0.25, lw=0,
                           label="Posterior 95 % interval (calibrated)")
    model.plot(depths, linear, color="0.6", lw=1, label="Linear between tie points")
    model.plot(depths, ages, color="k", lw=1.2, label="Lumbo (every sub-model aligned)")
    model.plot(ties[:, 0], ties[:, 1], "o", color="tab:red", ms=4, label="Tie points")
    model.set(xlabel="Depth (m)", ylabel="Age (ka)", title="DSDP Site 607: age model")
    model.legend(loc="upper left")

    shown = target[:, 0] <= ages.max()
    series.plot(target[shown, 0], target[shown, 1], color="0.5", lw=0.8, label="LR04 stack (target)")
    series.plot(ages, data[:, 1], color="tab:blue", lw=0.8, label="DSDP 607 at its new ages")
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
    parser.add_argument("--samples", type=int, default=200,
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
    if args.samples > 0:
        band = lumbo.posterior(*files, all=True, samples=args.samples)
        print(f"Posterior ({args.samples} paths): mean 95 % width {band.mean_width_95:.1f} ka, intervals widened "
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
