"""lumbo.posterior: the age posterior of ``lumbo-cli posterior``."""

import numbers

from . import _lumbo
from . import (_deprecated_alias, _inputs, _options, _path, _refuse_over_inputs, _samples, _seed, _warn_partial,
               _whole_or_one, _workers)
from ._results import record_provenance
from .errors import UsageError


def posterior(data=None, target=None, tmodel=None, *, project=None, params=None, all=None, submodel=None,
              data_columns=None, target_columns=None, tmodel_columns=None, n_paths=None, seed=1, keep_paths=None,
              interval=None, min_rate=None, max_rate=None, rate_band=None, window=None, method=None,
              elasticity=None, hiatuses=None, matrices=None, invert=None, detrend=None, taner=None,
              unit="kyr", workers=0, progress=None, output=None, intervals=None, ensemble=None, samples=None,
              paths=None):
    """The age posterior as ``lumbo-cli posterior`` computes it.

    Draws ``n_paths`` age models ("paths") through the data, each a warping
    path of the dynamic time warping weighed by its probability, and gives,
    for every data sample ("sample"), the median and quantiles of its age
    and rate over the paths, calibrated on the tie points left out.

    Every sub-model is sampled (``--all``) unless ``submodel=k`` names one
    (or ``all=False`` asks for the current one: 1, the parameter file's or
    the project's); a result that covers part of the model warns
    (:class:`ModelWarning`).

    Parameters
    ----------
    data, target, tmodel : str, os.PathLike, array_like or pandas.DataFrame
        The three series, as for :func:`align` (files or numbers).
    project : str or os.PathLike, optional
        A project file in place of the three series.
    params : str or os.PathLike, optional
        A parameter file whose settings apply.
    all : bool, optional
        Every sub-model (else the current one, or ``submodel``).
    submodel : int, optional
        The one sub-model to sample, counted from 1.
    data_columns, target_columns, tmodel_columns : tuple or str, optional
        Two columns of a table file, by number from 1 or by name.
    n_paths : int, optional
        Paths drawn (``--samples``; 1000 when not given).
    seed : int, optional
        The random seed (``--seed``): the same inputs and seed give the same
        numbers (and files) as the command line, whatever ``workers``.
    keep_paths : int, optional
        Paths kept for :meth:`PosteriorResult.ensemble` and the ensemble
        file (``--paths``; every path drawn when None).
    interval, min_rate, max_rate, rate_band, window, method, hiatuses, invert, detrend, taner
        The settings of :func:`align`. ``elasticity`` and ``matrices`` are
        taken and ignored, as the command line notes in ``result.notes``.
    unit : str, optional
        The age unit named in messages ("kyr").
    workers : int, optional
        Threads (0: every core).
    progress : callable, optional
        ``progress(done, total)``, told the work done (parts per thousand,
        ending at total); returning False cancels (``result.cancelled``).
    output, intervals, ensemble : str or os.PathLike, optional
        Write the files of ``-o`` (median ages), ``--intervals`` and
        ``--ensemble`` once the run is done.
    samples, paths
        Deprecated names of ``n_paths`` and ``keep_paths`` (a "sample" is a
        data sample everywhere else).

    ``progress(done, total)`` is told the work done (parts per thousand);
    returning False cancels (``result.cancelled``); any answer but True,
    False or None raises TypeError. ``result.model_warning`` is the whole
    model's advice, as on :func:`align`'s result. An output naming one of
    the files read is refused (:class:`UsageError`) before any work.

    Returns
    -------
    PosteriorResult
        Per data sample ``depths``, ``age_median``, ``age_p2_5`` ...;
        ``at(depths)`` at any depth; ``ensemble()``, ``to_dataframe()``,
        ``to_xarray()``, ``write_netcdf()``.

    Raises
    ------
    Refused
        No sub-model could be sampled (``refusals`` says why).
    Error
        The costs are too large for any path to keep a probability.
    KeyboardInterrupt
        Ctrl+C stopped the run.
    """
    inputs = _inputs(data, target, tmodel, project, params, data_columns, target_columns, tmodel_columns)
    options = _options(interval, min_rate, max_rate, rate_band, window, method, elasticity, hiatuses,
                       matrices, invert, detrend, taner)
    all, submodel = _whole_or_one(all, submodel)
    n_paths = _deprecated_alias("n_paths", n_paths, "samples", samples, 1000)
    keep_paths = _deprecated_alias("keep_paths", keep_paths, "paths", paths, None)
    n_paths = _samples(n_paths, "n_paths")
    if keep_paths is not None:
        if isinstance(keep_paths, bool) or not isinstance(keep_paths, numbers.Integral) \
                or not 1 <= keep_paths <= 1000000:
            raise UsageError(f"keep_paths takes a whole number from 1 to 1000000, not {keep_paths!r}")
        if keep_paths > n_paths:
            raise UsageError(f"keep_paths {keep_paths} asks for more paths than n_paths {n_paths} draws")
        keep_paths = int(keep_paths)
    _refuse_over_inputs(inputs, [(output, "result file"), (intervals, "intervals table"),
                                 (ensemble, "ensemble table")])
    result = _lumbo.posterior(inputs, options, all, submodel, n_paths, _seed(seed), keep_paths,
                              _workers(workers), str(unit), progress)
    settings = {k: v for k, v in options.items() if v not in (None, [], {})}
    settings.update(all=bool(all), submodel=submodel, n_paths=n_paths, keep_paths=keep_paths, seed=int(seed),
                    unit=str(unit))
    record_provenance(result, {"data": data, "target": target, "tmodel": tmodel, "project": project,
                               "params": params}, settings)
    if not result.cancelled:
        _warn_partial("posterior", list(result.sampled), result.sub_models, bool(result.refusals))
        # Every file only once the posterior is done, as the command line.
        if output is not None:
            result.write_result(_path(output))
        if intervals is not None:
            result.write_intervals(_path(intervals))
        if ensemble is not None:
            result.write_ensemble(_path(ensemble))
    return result
