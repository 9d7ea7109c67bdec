# %% [markdown]
# # From an archive table to an age posterior, a figure and a netCDF file
#
# A notebook as a Python file: each `# %%` starts a cell (Jupyter with
# jupytext, VS Code and Spyder run them one by one); `python3
# examples/posterior_notebook.py [WORK_FOLDER]` runs it whole. It needs the
# package `lumbo` (`pip install .`, or `PYTHONPATH=build/python`), and uses
# pandas, matplotlib and xarray with netCDF4 where they are installed.
#
# The record is DSDP Site 607's benthic δ18O (the example set Ex0), written
# first as an archive hands such a series out: a PANGAEA-style `.tab` with its
# header block, named columns, an age column we do not want, a missing value
# and a comment column.

# %%
import pathlib
import sys

import numpy as np

import lumbo

HERE = pathlib.Path(__file__).resolve().parent if "__file__" in globals() else pathlib.Path.cwd()
RESOURCES = next(p for p in (HERE.parent / "resources", HERE / "resources", HERE.parent / "build" / "Resources")
                 if (p / "data_ex0.txt").exists())
WORK = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 and not sys.argv[1].startswith("-") else "posterior_example")
WORK.mkdir(parents=True, exist_ok=True)
print("lumbo", lumbo.__version__, "- files go to", WORK)

# %% The archive table
depth_d18o = lumbo.read_series(RESOURCES / "data_ex0.txt")
rows = ["/* DATA DESCRIPTION:",
        "Citation:\tDSDP Site 607 benthic d18O laid out as an archive export (from Lumbo's example set Ex0)",
        "Parameter(s):\tDEPTH, sediment/rock [m] (Depth sed)\tAge [ka BP] (Age)\td18O [per mil PDB] (d18O)",
        "*/",
        "Depth sed [m]\tAge [ka BP]\tC. wuellerstorfi d18O [per mil PDB]\tComment"]
for i, (depth, value) in enumerate(depth_d18o):
    if i == 5:
        rows.append(f"{depth:.3f}\t\t\tno sample")  # a missing value, as archives have them
    else:
        rows.append(f"{depth:.3f}\t\t{value:.3f}\t")
archive = WORK / "dsdp607_d18O.tab"
archive.write_text("\n".join(rows) + "\n", encoding="utf-8")

# %% Import two of its columns by name
data = lumbo.import_table(archive, columns=("Depth sed", "C. wuellerstorfi d18O"))
for note in data.notes:
    print(note)
print(len(data), "samples from", data.positions[0], "to", data.positions[-1], "m")

# %% The age posterior: every sub-model, against LR04 with the 23 tie points
# The archive file itself goes in (read through the same import), so that the
# results name it and its checksum.
post = lumbo.posterior(archive, RESOURCES / "target_ex0.txt", RESOURCES / "tmodel_ex0.txt",
                       data_columns=("Depth sed", "C. wuellerstorfi d18O"), all=True, n_paths=300, keep_paths=100,
                       seed=1)
print(post)
print(f"mean 95 % width {post.mean_width_95:.1f} ka; intervals widened {post.widening_factor:.2f} times "
      f"by the calibration on the tie points left out")
if post.suggestion:
    print(f"the widest interval is at {post.suggestion['depth']:.2f} m: a tie point there would help most")

# %% Ages with their uncertainty at the depths of one's own samples
samples = np.array([5.0, 12.5, 20.0, 33.3, 47.0])
at = post.at(samples, paths=True)
for depth, median, lo, hi in zip(samples, at.age_median, at.age_p2_5, at.age_p97_5):
    print(f"{depth:6.2f} m: {median:7.1f} ka  (95 %: {lo:7.1f} to {hi:7.1f})")
try:
    table = at.to_dataframe()
    table.to_csv(WORK / "sample_ages.csv", index=False)
    print(table.round(2).to_string(index=False))
except ImportError:
    print("pandas is not installed: no table")

# %% The figure: the band, a few paths, age less linear, the rate
try:
    import matplotlib
    matplotlib.use("Agg")
    import lumbo.plot
    figure = lumbo.plot.summary(post, paths=8, title="DSDP Site 607: age posterior (median, 68 % and 95 %)")
    figure.savefig(WORK / "posterior.png", dpi=110)
    print("figure:", WORK / "posterior.png")
except ImportError as missing:
    print("no figure:", missing)

# %% The posterior as a netCDF file: depth x path, with what made it
try:
    post.write_netcdf(WORK / "posterior.nc")
    import xarray
    with xarray.open_dataset(WORK / "posterior.nc") as back:
        print(back)
        print("inputs:", back.attrs["input_checksums"])
except ImportError as missing:
    print("no netCDF file:", missing)
