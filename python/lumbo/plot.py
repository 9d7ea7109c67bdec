"""Figures of an age posterior with matplotlib (optional: ``import
lumbo.plot`` works without it, a figure says which package is missing).

Each function draws on the axes given (or on new ones) and returns them:

- :func:`age_depth`: age against depth, the posterior median with its 68 %
  and 95 % bands, a few drawn paths and the tie points;
- :func:`age_minus_linear`: the same less the linear ages between the tie
  points, where a band a few ka wide is readable over a whole core;
- :func:`rate`: the sedimentation rate's median and 95 % band;
- :func:`summary`: the three, one above the other, in one figure.

Example
-------
>>> import lumbo, lumbo.plot
>>> r = lumbo.posterior("data.txt", "target.txt", "tmodel.txt", all=True)
>>> fig = lumbo.plot.summary(r)
>>> fig.savefig("posterior.png", dpi=120)
"""

import numpy as np

BAND_95 = "#c6dbef"
BAND_68 = "#6baed6"
MEDIAN = "#08306b"
PATHS = "#d94801"
TIES = "#cb181d"


def _pyplot():
    try:
        import matplotlib.pyplot as plt
    except ImportError:
        raise ImportError("lumbo.plot needs matplotlib (apt-get install python3-matplotlib, or pip install "
                          "matplotlib)") from None
    return plt


def _axes(ax):
    if ax is not None:
        return ax
    return _pyplot().subplots(figsize=(8, 4.5), constrained_layout=True)[1]


def _paths(result, paths, seed=0):
    """A few of the kept paths (depth x n), chosen evenly over the ensemble."""
    if not paths:
        return None
    ensemble = result.ensemble()
    count = min(int(paths), ensemble.shape[1])
    if count == 0:
        return None
    return ensemble[:, np.linspace(0, ensemble.shape[1] - 1, count).round().astype(int)]


def linear_ages(result, depths=None):
    """The linear ages between the posterior's tie points at ``depths``
    (its data samples' depths by default).

    Parameters
    ----------
    result : PosteriorResult
    depths : array_like, optional

    Returns
    -------
    numpy.ndarray
    """
    ties = result.tie_points
    depths = result.depths if depths is None else np.asarray(depths, dtype=float)
    return np.interp(depths, ties[:, 0], ties[:, 1])


def age_depth(result, ax=None, paths=10, ties=True, unit=None, depth_unit="m"):
    """Age against depth: the median, the 68 % and 95 % bands, a few paths.

    Parameters
    ----------
    result : PosteriorResult
        The posterior to draw.
    ax : matplotlib.axes.Axes, optional
        Where to draw (new axes when None).
    paths : int, optional
        How many drawn paths to show over the bands (0 for none).
    ties : bool, optional
        Mark the tie points.
    unit : str, optional
        The age unit for the axis label (the result's ``unit`` by default).
    depth_unit : str, optional
        The depth unit for the axis label.

    Returns
    -------
    matplotlib.axes.Axes
    """
    ax = _axes(ax)
    unit = unit or result.unit
    d = result.depths
    ax.fill_between(d, result.age_p2_5, result.age_p97_5, color=BAND_95, lw=0, label="95 % interval")
    ax.fill_between(d, result.age_p16, result.age_p84, color=BAND_68, lw=0, label="68 % interval")
    shown = _paths(result, paths)
    if shown is not None:
        ax.plot(d, shown, color=PATHS, lw=0.5, alpha=0.6)
        ax.plot([], [], color=PATHS, lw=0.5, label=f"{shown.shape[1]} drawn paths")
    ax.plot(d, result.age_median, color=MEDIAN, lw=1.2, label="posterior median")
    if ties:
        t = result.tie_points
        ax.plot(t[:, 0], t[:, 1], "o", color=TIES, ms=4, label="tie points")
    ax.set(xlabel=f"Depth ({depth_unit})", ylabel=f"Age ({unit})")
    ax.legend(loc="upper left", fontsize="small")
    return ax


def age_minus_linear(result, ax=None, paths=10, ties=True, unit=None, depth_unit="m"):
    """The age less the linear ages between the tie points, against depth.

    Over a whole core the 95 % band is often a few ka wide against ages of
    thousands: less the linear model it can be read, and so can where the
    alignment departs from constant rates between the tie points.

    Parameters
    ----------
    result : PosteriorResult
    ax : matplotlib.axes.Axes, optional
    paths : int, optional
        How many drawn paths to show (0 for none).
    ties : bool, optional
        Mark the tie points (at zero).
    unit, depth_unit : str, optional
        Axis labels' units.

    Returns
    -------
    matplotlib.axes.Axes
    """
    ax = _axes(ax)
    unit = unit or result.unit
    d = result.depths
    linear = linear_ages(result)
    ax.axhline(0, color="0.5", lw=0.8)
    ax.fill_between(d, result.age_p2_5 - linear, result.age_p97_5 - linear, color=BAND_95, lw=0,
                    label="95 % interval")
    ax.fill_between(d, result.age_p16 - linear, result.age_p84 - linear, color=BAND_68, lw=0, label="68 % interval")
    shown = _paths(result, paths)
    if shown is not None:
        ax.plot(d, shown - linear[:, None], color=PATHS, lw=0.5, alpha=0.6)
        ax.plot([], [], color=PATHS, lw=0.5, label=f"{shown.shape[1]} drawn paths")
    ax.plot(d, result.age_median - linear, color=MEDIAN, lw=1.2, label="posterior median")
    if ties:
        t = result.tie_points
        ax.plot(t[:, 0], np.zeros(len(t)), "o", color=TIES, ms=4, label="tie points")
    ax.set(xlabel=f"Depth ({depth_unit})", ylabel=f"Age − linear ({unit})")
    ax.legend(loc="best", fontsize="small")
    return ax


def rate(result, ax=None, depth_unit="m", unit=None, log=None):
    """The sedimentation rate against depth: median and 95 % band.

    Parameters
    ----------
    result : PosteriorResult
    ax : matplotlib.axes.Axes, optional
    depth_unit, unit : str, optional
        Axis labels' units (rate in depth unit per age unit).
    log : bool, optional
        A logarithmic rate axis; by default when the band spans more than
        a factor of 30.

    Returns
    -------
    matplotlib.axes.Axes
    """
    ax = _axes(ax)
    unit = unit or result.unit
    d = result.depths
    lo, hi = result.rate_p2_5, result.rate_p97_5
    ax.fill_between(d, lo, hi, color=BAND_95, lw=0, label="95 % interval")
    ax.plot(d, result.rate_median, color=MEDIAN, lw=1, label="median")
    finite = np.isfinite(lo) & np.isfinite(hi) & (lo > 0)
    if log is None and finite.any():
        log = np.nanmax(hi[finite]) / np.nanmin(lo[finite]) > 30
    if log:
        ax.set_yscale("log")
    ax.set(xlabel=f"Depth ({depth_unit})", ylabel=f"Rate ({depth_unit}/{unit})")
    ax.legend(loc="upper left", fontsize="small")
    return ax


def summary(result, paths=10, title=None, depth_unit="m"):
    """Age–depth, age less linear and rate, one above the other.

    Parameters
    ----------
    result : PosteriorResult
    paths : int, optional
        Drawn paths shown in the two age panels.
    title : str, optional
        The figure's title.
    depth_unit : str, optional

    Returns
    -------
    matplotlib.figure.Figure
    """
    plt = _pyplot()
    fig, (a, b, c) = plt.subplots(3, 1, figsize=(9, 10), sharex=True, constrained_layout=True)
    age_depth(result, a, paths=paths, depth_unit=depth_unit)
    age_minus_linear(result, b, paths=paths, depth_unit=depth_unit)
    rate(result, c, depth_unit=depth_unit)
    for ax in (a, b):
        ax.set_xlabel("")
    if title:
        fig.suptitle(title)
    return fig
