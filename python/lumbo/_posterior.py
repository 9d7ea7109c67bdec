"""lumbo.posterior: the age posterior of ``lumbo-cli posterior``."""

import numbers

from . import _lumbo
from . import (_inputs, _options, _path, _refuse_over_inputs, _samples, _seed, _warn_partial, _whole_or_one,
               _workers)
from .errors import UsageError


def posterior(data=None, target=None, tmodel=None, *, project=None, params=None, all=None, submodel=None,
              data_columns=None, target_columns=None, tmodel_columns=None, samples=1000, seed=1, paths=None,
              interval=None, min_rate=None, max_rate=None, rate_band=None, window=None, method=None,
              elasticity=None, hiatuses=None, matrices=None, invert=None, detrend=None, taner=None,
              unit="kyr", workers=0, progress=None, output=None, intervals=None, ensemble=None):
    """The age posterior as ``lumbo-cli posterior`` computes it; returns a
    :class:`PosteriorResult`.

    The inputs and settings are those of :func:`align` (files or arrays, or
    ``project``; ``params``; ``interval``, ``min_rate``, ``max_rate``,
    ``rate_band``, ``window``, ``method``, ``hiatuses``, ``invert``,
    ``detrend``, ``taner``; ``elasticity`` and ``matrices`` are taken and
    ignored, as the command line notes in ``result.notes``). Every
    sub-model is sampled (``--all``) unless ``submodel=k`` names one (or
    ``all=False`` asks for the current one: 1, the parameter file's or the
    project's); a result that covers part of the model warns
    (:class:`ModelWarning`).
    ``samples`` paths are drawn with ``seed``: the same inputs and seed give
    the same numbers (and files) as the command line, whatever ``workers``.
    ``paths`` (K, at most ``samples``) is the number of ensemble members kept
    (``--paths``; all when None).

    ``result.depths``, ``age_median``, ``age_p2_5``, ``age_p16``,
    ``age_p84``, ``age_p97_5``, ``rate_median``, ``rate_p2_5``,
    ``rate_p97_5``: one value per data sample (the intervals table);
    ``result.ensemble()``: samples x K calibrated ages;
    ``hyperparameters``, ``widening_factor``, ``mean_width_95``,
    ``suggestion``. ``output``, ``intervals`` and ``ensemble`` write the
    files of ``-o``, ``--intervals`` and ``--ensemble``.

    ``progress(done, total)`` is told the work done (parts per thousand);
    returning False cancels (``result.cancelled``). Ctrl+C stops the run and
    raises KeyboardInterrupt. Sub-models that could not be sampled are in
    ``result.refusals``; :class:`Refused` when none was (its message gives
    each sub-model's reason), :class:`Error` when the costs are too large
    for any path to keep a probability. ``result.model_warning`` is the
    whole model's advice, as on :func:`align`'s result. An output naming one
    of the files read is refused (:class:`UsageError`) before any work.
    """
    inputs = _inputs(data, target, tmodel, project, params, data_columns, target_columns, tmodel_columns)
    options = _options(interval, min_rate, max_rate, rate_band, window, method, elasticity, hiatuses,
                       matrices, invert, detrend, taner)
    all, submodel = _whole_or_one(all, submodel)
    samples = _samples(samples)
    if paths is not None:
        if isinstance(paths, bool) or not isinstance(paths, numbers.Integral) or not 1 <= paths <= 1000000:
            raise UsageError(f"paths takes a whole number from 1 to 1000000, not {paths!r}")
        if paths > samples:
            raise UsageError(f"paths {paths} asks for more paths than samples {samples} draws")
        paths = int(paths)
    _refuse_over_inputs(inputs, [(output, "result file"), (intervals, "intervals table"),
                                 (ensemble, "ensemble table")])
    result = _lumbo.posterior(inputs, options, all, submodel, samples, _seed(seed), paths,
                              _workers(workers), str(unit), progress)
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
