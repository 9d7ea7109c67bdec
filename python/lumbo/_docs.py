"""The docstrings of the compiled classes and of their properties, in one
place, numpydoc style ("type: what it is"), put on the classes at import (a
property that has one of its own keeps it)."""

from . import _lumbo

CLASSES = {
    "AlignResult": """The result of :func:`lumbo.align`: the ages of every data sample and how the run went.

    The arrays are read-only views into the run's result table (no copies).
    ``write_result``, ``write_params``, ``write_project`` and
    ``write_report`` write the files ``lumbo-cli align`` writes, byte for
    byte; ``to_dataframe()`` gives the table as a pandas DataFrame.
    """,
    "CheckResult": """The result of :func:`lumbo.check`: each tie point left out in turn and
    predicted by the alignment and by linear ages (``folds``, the RMS, the
    closing ``summary`` line); ``to_dataframe()`` gives one row per fold.
    """,
    "PosteriorCheckResult": """The result of ``lumbo.check(..., posterior=True)``: each interior tie
    point left out, its posterior interval and whether the true age fell
    inside; ``to_dataframe()`` gives one row per fold.
    """,
    "SweepResult": """The result of :func:`lumbo.sweep`: every setting of the grid checked by
    leave-one-out, and the recommendation (linear ages, or the median of the
    settings that beat them); ``to_dataframe()`` gives one row per setting.
    """,
    "SweepSetting": "One setting of a sweep: its label, values, leave-one-out RMS and flags.",
    "Recommendation": "A sweep's verdict: linear ages, or the median ages of the members, and why.",
    "Diagnostics": "The run diagnostics of one aligned sub-model: pile-ups, rate limits, correlations, warnings.",
    "Fold": "One fold of the leave-one-out check: a tie point left out and predicted.",
    "PosteriorFold": "One fold of the posterior's check: a tie point left out and its interval.",
    "Refusal": "A part of a command that was refused: the sub-model (or tie point), message and advice.",
    "PosteriorResult": """The result of :func:`lumbo.posterior`: the age (and rate) of every data
    sample as the median and quantiles over the drawn paths, calibrated on
    the tie points left out.

    ``at(depths)`` gives the same at any depths (and each path's age there);
    ``ensemble()`` the samples x paths ages; ``to_dataframe()``,
    ``to_xarray()`` and ``write_netcdf()`` hand the figures on;
    ``write_intervals``, ``write_ensemble`` and ``write_result`` write the
    files of ``lumbo-cli posterior``, byte for byte.
    """,
    "ImportedSeries": "Two columns of an archive's table, read as ``lumbo-cli import`` reads them.",
    "AgesResult": "Ages and rates at a user's depths, with the intervals' columns (``lumbo-cli ages``).",
    "Params": "A parameter file: its header figures and the settings records of each sub-model.",
    "Project": "A project file as the desktop opens it: series, tie points, result table, settings.",
}

ARRAY = "numpy.ndarray: "
PROPERTIES = {
    "AlignResult": {
        "table": ARRAY + "N x 4, the result table: depth, time (age), data value, target value.",
        "depths": ARRAY + "the depth of every data sample (the table's first column).",
        "ages": ARRAY + "the age of every data sample (the table's second column; NaN where not aligned).",
        "diagnostics": "list of Diagnostics: one per aligned sub-model.",
        "refusals": "list of Refusal: the sub-models that were not aligned, with message and advice.",
        "aligned": "list of int: the sub-models aligned, counted from 1.",
        "notes": "list of str: what the run noted without refusing (an import's notes among them).",
        "model_warning": "str or None: the whole model's advice (\"Warning: the whole model: ...\"), or None.",
        "paths": "dict: each aligned sub-model's warping path (with ``paths=True``), by sub-model.",
        "sub_models": "int: how many sub-models the time model has.",
        "current_sub_model": "int: the current sub-model (as a parameter or project file stores it).",
        "settings": "list of dict: each sub-model's settings as run.",
        "report_csv": "str: the diagnostics report's CSV text (what ``write_report`` writes).",
    },
    "CheckResult": {
        "model_warning": "str or None: the whole model's advice, or None.",
        "folds": "list of Fold: one per tie point left out.",
        "used_folds": "int: folds that could be aligned.",
        "aligned_rms": "float: RMS error of the aligned predictions of the left-out ages.",
        "linear_rms": "float: RMS error of the linear predictions.",
        "cancelled": "bool: the run was cancelled (progress returned False).",
        "unit": "str: the age unit named in the lines.",
        "settings": "str: the settings that differ from the stored ones, as printed.",
        "summary": "str: the closing line, as ``lumbo-cli check`` prints it.",
        "columns": "list of str: the table's column names.",
        "warnings": "list of str: the folds' run warnings.",
        "rows": "list of list of str: the table's rows as printed.",
        "tie_points": ARRAY + "the left-out tie points, counted from 1.",
        "depths": ARRAY + "the left-out tie points' depths.",
        "ages": ARRAY + "the left-out tie points' ages.",
        "aligned_ages": ARRAY + "the ages the alignment predicts there.",
        "linear_ages": ARRAY + "the ages linear interpolation predicts there.",
    },
    "Fold": {
        "tie_point": "int: the tie point left out, counted from 1.",
        "depth": "float: its depth.",
        "age": "float: its age.",
        "aligned": "bool: the alignment without it ran.",
        "aligned_age": "float: the age the alignment predicts at its depth.",
        "aligned_error": "float: aligned_age - age.",
        "linear_age": "float: the age linear interpolation predicts.",
        "linear_error": "float: linear_age - age.",
        "refusal": "str: why the fold was not aligned (empty when it was).",
        "diagnostics": "list of Diagnostics: the fold's runs.",
        "row": "list of str: the fold's row as printed.",
    },
    "PosteriorFold": {
        "tie_point": "int: the tie point left out, counted from 1.",
        "depth": "float: its depth.",
        "age": "float: its age.",
        "sampled": "bool: the posterior without it could be sampled.",
        "refusal": "str: why not (empty when sampled).",
        "linear_age": "float: the age linear interpolation predicts.",
        "median_age": "float: the posterior median at its depth.",
        "age_p2_5": "float: the calibrated 2.5 % quantile there.",
        "age_p97_5": "float: the calibrated 97.5 % quantile there.",
        "factor": "float: the widening factor applied.",
        "inside": "bool: the true age lies inside the calibrated 95 % interval.",
        "inside_raw": "bool: ... inside the interval before calibration.",
        "row": "list of str: the fold's row as printed.",
    },
    "PosteriorCheckResult": {
        "folds": "list of PosteriorFold: one per interior tie point.",
        "used_folds": "int: folds that could be sampled.",
        "median_rms": "float: RMS error of the posterior medians at the left-out tie points.",
        "linear_rms": "float: RMS error of linear interpolation there.",
        "inside": "int: left-out ages inside their calibrated 95 % interval.",
        "inside_raw": "int: ... inside the interval before calibration.",
        "cancelled": "bool: the run was cancelled.",
        "hyperparameters": "dict: the hyperparameters chosen.",
        "unit": "str: the age unit.",
        "settings": "str: the settings that differ from the stored ones.",
        "columns": "list of str: the table's column names.",
        "rows": "list of list of str: the table's rows as printed.",
        "summary": "str: the two closing lines, as ``lumbo-cli check --posterior`` prints them.",
    },
    "SweepSetting": {
        "label": "str: the setting's label, as in the table.",
        "settings": "dict: its values (band, window, method, elasticity, hiatuses).",
        "loo_rms": "float: its leave-one-out RMS error.",
        "linear_rms": "float: linear interpolation's RMS error on the same folds.",
        "folds": "int: folds used.",
        "flagged": "bool: the setting was flagged (left out of the median).",
        "flag_reasons": "list of str: why.",
        "flag_text": "str: the reasons as the table prints them.",
        "refusals": "list of Refusal: sub-models the setting could not align.",
        "diagnostics": "list of Diagnostics: its whole-model runs.",
        "check_folds": "list of Fold: its leave-one-out folds.",
        "ages": ARRAY + "its whole-model ages of every data sample.",
    },
    "Recommendation": {
        "linear": "bool: linear ages are recommended.",
        "members": "list of int: the settings whose median is recommended (indexes into settings).",
        "folds": "int: folds compared.",
        "median_rms": "float: the median's leave-one-out RMS.",
        "linear_rms": "float: linear interpolation's.",
        "required_ratio": "float: how much better the median had to be.",
        "folds_won": "int: folds where the median beat linear.",
        "explanation": "str: the verdict in words.",
        "ages": ARRAY + "the recommended ages of every data sample.",
        "median_ages": ARRAY + "the members' median ages.",
    },
    "SweepResult": {
        "model_warning": "str or None: the whole model's advice, or None.",
        "settings": "list of SweepSetting: one per setting of the grid.",
        "recommendation": "Recommendation: the verdict.",
        "depths": ARRAY + "the depth of every data sample.",
        "linear_ages": ARRAY + "the linear ages of every data sample.",
        "ages": ARRAY + "the recommended ages of every data sample.",
        "cancelled": "bool: the sweep was cancelled.",
        "unit": "str: the age unit.",
        "left_out": "list of int: settings left out of the median.",
        "in_median": "list: the settings in the median.",
        "summary": "str: the closing lines, as ``lumbo-cli sweep`` prints them.",
        "table_csv": "str: the table's CSV text (what ``write_table`` writes).",
    },
    "Diagnostics": {
        "sub_model": "int: the sub-model, counted from 1.",
        "settings": "dict: its settings as run.",
        "mean_rate": "float: the sub-model's mean sedimentation rate.",
        "data_points": "int: data samples in the sub-model.",
        "target_points": "int: target samples in the sub-model.",
        "local_steps": "int: steps of the warping path.",
        "pile_up_points": "int: data samples piled up at one age.",
        "pile_up_share": "float: their share of the sub-model.",
        "pile_up_age": "float: the age where most pile up.",
        "max_rate_share": "float: share of the path at the maximum rate.",
        "min_rate_share": "float: share of the path at the minimum rate.",
        "closed_path_points": "int: samples where the path runs along a closed edge.",
        "correlation_samples": "int: samples the correlations use.",
        "aligned_correlation": "float: data and target correlated at the aligned ages.",
        "linear_correlation": "float: ... at the linear ages.",
        "warning_kinds": "list of str: the kinds of warning raised.",
        "note_kinds": "list of str: findings kept as notes (no warning line).",
        "warnings": "list of str: one line of plain words per warning.",
        "warned": "bool: any warning was raised.",
        "line": "str: the figures in one line, as ``lumbo-cli`` prints them.",
        "csv_row": "str: the report's CSV row.",
    },
    "Refusal": {
        "part": "int: the sub-model (or tie point) refused, counted from 1.",
        "message": "str: Lumbo's message.",
        "advice": "str: its line of advice (may be empty).",
    },
    "PosteriorResult": {
        "depths": ARRAY + "the depth of every data sample the posterior covers, increasing.",
        "rows": ARRAY + "the result-table row (data sample, from 0) of every depth.",
        "age_median": ARRAY + "the median age over the paths (calibrated), one per data sample.",
        "age_p2_5": ARRAY + "the calibrated 2.5 % quantile of the age.",
        "age_p16": ARRAY + "the calibrated 16 % quantile of the age.",
        "age_p84": ARRAY + "the calibrated 84 % quantile of the age.",
        "age_p97_5": ARRAY + "the calibrated 97.5 % quantile of the age.",
        "rate_median": ARRAY + "the median sedimentation rate.",
        "rate_p2_5": ARRAY + "the 2.5 % quantile of the rate.",
        "rate_p97_5": ARRAY + "the 97.5 % quantile of the rate.",
        "raw_age_p2_5": ARRAY + "the 2.5 % quantile of the age as sampled, before the calibration widened it.",
        "raw_age_p97_5": ARRAY + "the 97.5 % quantile of the age as sampled, before the calibration.",
        "hyperparameters": "dict: scale, width, hiatus, description, tries, search_coarsening.",
        "widening_factor": "float: how much the calibration widened the intervals.",
        "calibration_folds": "int: tie points left out for the calibration.",
        "median_abs_z": "float: the calibration folds' median absolute z.",
        "mean_width_95": "float: the mean width of the calibrated 95 % intervals.",
        "suggestion": "dict or None: the suggested tie point (depth, width_95, row): the widest interval.",
        "sampled": "list of int: the sub-models sampled, counted from 1.",
        "tie_points": ARRAY + "the time model's tie points: rows of depth and age.",
        "refusals": "list of Refusal: the sub-models not sampled, with the run's message.",
        "notes": "list of str: what the command line notes (settings ignored, folds not sampled).",
        "unit": "str: the age unit.",
        "cancelled": "bool: the run was cancelled (nothing written, no figures).",
        "paths": "int: the number of paths drawn.",
        "intervals_csv": "str: the intervals file's text.",
    },
    "ImportedSeries": {
        "positions": ARRAY + "the positions (depths or ages) kept, increasing.",
        "values": ARRAY + "their values.",
        "notes": "list of str: the layout found, rows dropped, merged or sorted, in the command line's words.",
        "rows_read": "int: data rows read.",
        "rows_dropped": "int: rows dropped for a missing value.",
        "rows_merged": "int: rows merged at a repeated position.",
        "positions_merged": "int: positions that had repeats.",
        "sorted": "bool: the rows were sorted by position.",
        "decimal_comma_rows": "int: rows read with a decimal comma.",
        "columns": "tuple of int: the two columns taken, counted from 1.",
        "delimiter": "str: the delimiter found or given.",
    },
    "AgesResult": {
        "names": "list of str: the columns' names, in order.",
        "columns": "dict: {name: numpy.ndarray}: depth, age, rate, then the intervals' columns.",
        "depths": ARRAY + "the depths asked for, in their order.",
        "ages": ARRAY + "the ages there (NaN outside the model).",
        "rates": ARRAY + "the sedimentation rates there.",
        "notes": "list of str: depths outside the model, rows left out.",
        "csv": "str: the CSV text (what ``write`` writes).",
        "outside_model": "int: depths outside the model's first and last row.",
    },
    "Params": {
        "data_step": "float: the data's resampling interval.",
        "target_step": "float: the target's resampling interval.",
        "data_mean_step": "float: the data's mean sampling step.",
        "target_mean_step": "float: the target's mean sampling step.",
        "filter_low": "float: the Taner filter's low cut.",
        "filter_high": "float: the Taner filter's high cut.",
        "tie_points": "int: the number of tie points.",
        "settings": "list of dict: each sub-model's settings record (editable).",
        "current_sub_model": "int: the current sub-model (editable).",
    },
    "Project": {
        "data": ARRAY + "the data series as loaded (N x 2).",
        "data_as_read": ARRAY + "the data series as read from the file.",
        "target": ARRAY + "the target series (N x 2).",
        "tie_points": ARRAY + "the tie points: rows of depth and age.",
        "table": ARRAY + "the result table (N x 4).",
        "current_sub_model": "int: the current sub-model.",
        "interval": "float: the data's resampling interval.",
        "settings": "list of dict: each sub-model's settings.",
    },
}


def install():
    """Puts the docstrings on the compiled classes and their properties."""
    for name, doc in CLASSES.items():
        cls = getattr(_lumbo, name)
        if not cls.__doc__:
            cls.__doc__ = doc
    for name, docs in PROPERTIES.items():
        cls = getattr(_lumbo, name)
        for attribute, doc in docs.items():
            prop = cls.__dict__.get(attribute)
            if type(prop) is property and not prop.__doc__:
                prop.__doc__ = doc
