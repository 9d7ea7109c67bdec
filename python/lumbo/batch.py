"""Many records on a cluster: align, check, sweep or posterior every record of a table
on a ``dask.distributed`` client, one task per record.

    from dask.distributed import Client
    import lumbo.batch

    client = Client("tcp://scheduler:8786")        # or Client() / LocalCluster
    records = [
        {"record": "607", "data": "607.txt", "target": "lr04.txt", "tmodel": "607_tm.txt"},
        {"record": "926", "data": "926.txt", "target": "la04.txt", "tmodel": "926_tm.txt",
         "invert": "data", "rate_band": (0.5, 2), "output": "ages/926.txt"},
    ]
    results = lumbo.batch.run(client, records, command="align", all=True)
    for r in results:
        print(r["record"], "ok" if r["ok"] else r["error"])

A record is a dict (or a row of a pandas DataFrame): ``record`` (or ``id``)
names it; ``data``, ``target`` and ``tmodel`` (file names as the workers see
them, or arrays), or ``project``; any keyword of :func:`lumbo.align`,
:func:`lumbo.check` or :func:`lumbo.sweep` (a record's own value wins over
the keywords given to :func:`run`); ``command`` to run another command for
this record; ``output`` (and ``table``, ``spread``, ``save_params``,
``save_project``, ``report``) files written by the worker.

A keyword given to :func:`run` for every record that no command takes
(a misspelling) is refused at once; an empty cell of a table (NaN, None,
pd.NA) is a keyword not given, so a row without its data fails as that
record's error.

Every record gets one result, in the order of the records, and a record
that fails never loses another's result, nor does a worker that dies (the
scheduler computes its results again, and they are waited for): a failure is
``{"record": id, "ok": False, "error": "...", "error_type": "Refused"}``
(Lumbo's message and advice, or the worker's failure), a success
``{"record": id, "ok": True, "command": ..., ...}`` with plain numbers,
texts and numpy arrays (see :func:`run_record`).

Each worker imports lumbo: the package's folder must be on every worker's
``PYTHONPATH`` (or lumbo installed into its Python), and the files named
must be readable there.
"""

import difflib
import inspect
import numbers

import lumbo

COMMANDS = ("align", "check", "sweep", "posterior")

# The environment Dask's nanny gives its worker processes, less
# MALLOC_TRIM_THRESHOLD_: Dask sets it (to 65536) to give memory back to the
# system sooner, and setting it at all stops glibc from raising its mmap
# threshold, so every run's matrices are mapped and faulted in afresh: the
# default sweep of a small record ran 1.3 to 1.7 times slower. Use it as
#   dask.config.set({"distributed.nanny.pre-spawn-environ": lumbo.batch.WORKER_ENVIRON})
# before the workers start (a LocalCluster, or dask-worker's configuration).
WORKER_ENVIRON = {"OMP_NUM_THREADS": 1, "MKL_NUM_THREADS": 1, "OPENBLAS_NUM_THREADS": 1}

_FILE_KEYS = ("output", "table", "spread", "save_params", "save_project", "report", "intervals", "ensemble")


def _record_id(record, index):
    for key in ("record", "id"):
        if key in record and record[key] is not None:
            value = record[key]
            return value.item() if hasattr(value, "item") else value
    return index


def _is_missing(value):
    # A DataFrame's empty cell: NaN, None, pd.NA or NaT.
    return (value is None or (isinstance(value, numbers.Real) and value != value)
            or type(value).__name__ in ("NAType", "NaTType"))


def _given(record):
    return {k: v for k, v in dict(record).items() if not _is_missing(v)}


def _records(records):
    if hasattr(records, "to_dict") and hasattr(records, "columns"):  # a pandas DataFrame
        records = records.to_dict("records")
    return [_given(record) for record in records]


def _align_summary(result):
    return {
        "table": result.table.copy(),
        "ages": result.ages.copy(),
        "aligned": list(result.aligned),
        "refusals": [(r.part, r.message, r.advice) for r in result.refusals],
        "diagnostics": [d.line for d in result.diagnostics],
        "warnings": [w for d in result.diagnostics for w in d.warnings],
        "report_csv": result.report_csv,
    }


def _check_summary(result):
    return {
        "summary": result.summary,
        "aligned_rms": result.aligned_rms,
        "linear_rms": result.linear_rms,
        "used_folds": result.used_folds,
        "rows": result.rows,
    }


def _sweep_summary(result):
    rec = result.recommendation
    return {
        "ages": result.ages.copy(),
        "depths": result.depths.copy(),
        "linear": rec.linear,
        "explanation": rec.explanation,
        "summary": result.summary,
        "table_csv": result.table_csv,
    }


def _posterior_summary(result):
    summary = {
        "depths": result.depths.copy(),
        "age_median": result.age_median.copy(),
        "age_p2_5": result.age_p2_5.copy(),
        "age_p16": result.age_p16.copy(),
        "age_p84": result.age_p84.copy(),
        "age_p97_5": result.age_p97_5.copy(),
        "rate_median": result.rate_median.copy(),
        "rate_p2_5": result.rate_p2_5.copy(),
        "rate_p97_5": result.rate_p97_5.copy(),
        "hyperparameters": result.hyperparameters,
        "widening_factor": result.widening_factor,
        "mean_width_95": result.mean_width_95,
        "suggestion": result.suggestion,
        "sampled": list(result.sampled),
        "refusals": [(r.part, r.message, r.advice) for r in result.refusals],
        "notes": list(result.notes),
        "cancelled": result.cancelled,
    }
    return summary


def _keywords(function):
    return set(inspect.signature(function).parameters)


_RUNNERS = {
    "align": (lambda **kw: lumbo.align(**kw), _align_summary, _keywords(lumbo.align)),
    "check": (lambda **kw: lumbo.check(**kw), _check_summary, _keywords(lumbo.check)),
    "sweep": (lambda **kw: lumbo.sweep(**kw), _sweep_summary, _keywords(lumbo.sweep)),
    "posterior": (lambda **kw: lumbo.posterior(**kw), _posterior_summary,
                  _keywords(lumbo.posterior) | {"ensemble_paths"}),
}


def run_record(record, command="align", defaults=None, index=0):
    """Runs one record in this process and returns its result dict; never
    raises for the record's own failure.

    align: ``table`` (N x 4), ``ages``, ``aligned`` (sub-models),
    ``refusals`` ((sub-model, message, advice)), ``diagnostics`` (the lines
    lumbo-cli prints), ``warnings``, ``report_csv``. check: ``summary`` (the
    closing line), ``aligned_rms``, ``linear_rms``, ``used_folds``, ``rows``.
    sweep: ``ages`` (recommended), ``depths``, ``linear``, ``explanation``,
    ``summary``, ``table_csv``. posterior: ``depths`` and the quantiles
    (``age_median``, ``age_p2_5``, ``age_p16``, ``age_p84``, ``age_p97_5``,
    ``rate_median``, ``rate_p2_5``, ``rate_p97_5``), ``hyperparameters``,
    ``widening_factor``, ``mean_width_95``, ``suggestion``, ``sampled``,
    ``refusals``, ``notes``, ``cancelled``; ``ensemble`` (samples x K ages)
    when the record or the call gives ``ensemble_paths=K`` (0 for every
    path); ``intervals`` and ``ensemble`` files as ``lumbo.posterior``'s.
    """
    record = _given(record)
    rid = _record_id(record, index)
    record.pop("record", None)
    record.pop("id", None)
    command = record.pop("command", command)
    # The keywords given for every record that this record's command takes;
    # the record's own keywords are all passed, so a misspelt one is reported.
    known = _RUNNERS[command][2] if command in _RUNNERS else set()
    keywords = {k: v for k, v in (defaults or {}).items() if k in known}
    keywords.update(record)
    try:
        if command not in _RUNNERS:
            raise lumbo.UsageError(f"command is one of {', '.join(COMMANDS)}, not {command!r}")
        if command in ("check", "sweep", "posterior"):
            # The cluster runs records side by side: one thread per record
            # unless the record says otherwise.
            keywords.setdefault("workers", 1)
        run, summarise, _ = _RUNNERS[command]
        # The ensemble as an array in the result: K paths (0 for all).
        ensemble_paths = keywords.pop("ensemble_paths", None) if command == "posterior" else None
        done = run(**keywords)
        result = summarise(done)
        if ensemble_paths is not None:
            result["ensemble"] = done.ensemble(int(ensemble_paths) or None)
    except KeyboardInterrupt:
        raise
    except lumbo.Error as e:
        return {"record": rid, "ok": False, "command": command, "error": str(e),
                "error_type": type(e).__name__}
    except Exception as e:  # a record's own bad keyword or value never ends the batch
        return {"record": rid, "ok": False, "command": command, "error": f"{type(e).__name__}: {e}",
                "error_type": type(e).__name__}
    result.update({"record": rid, "ok": True, "command": command})
    for key in _FILE_KEYS:
        if key in keywords:
            result[key] = str(keywords[key])
    return result


def submit(client, records, command="align", **defaults):
    """One future per record (in order), each resolving to the record's
    result dict; for callers that want ``as_completed``. A keyword in
    ``defaults`` that no command takes is refused (:class:`lumbo.UsageError`)."""
    _refuse_unknown(command, defaults)
    return [
        client.submit(run_record, record, command, defaults, index, pure=False,
                      key=f"lumbo-{command}-{index}-{_token()}")
        for index, record in enumerate(_records(records))
    ]


def gather(futures, records=None):
    """The result dicts of :func:`submit`'s futures, waiting for all; a task
    that failed on its worker (a worker lost, an import error) is reported
    for its record, and the others keep their results."""
    rows = _records(records) if records is not None else [{}] * len(futures)
    results = []
    for index, (future, record) in enumerate(zip(futures, rows)):
        # result() waits for the task's end: when the worker holding a
        # finished result dies, the future is "lost" for a while and the
        # scheduler computes it again, so a status seen in passing is no
        # verdict. Only what the task itself raised (or KilledWorker, when
        # it took down worker after worker) fails the record.
        try:
            results.append(future.result())
        except (KeyboardInterrupt, SystemExit):
            raise
        except BaseException as e:  # noqa: B036 (asyncio's CancelledError is no Exception)
            results.append({"record": _record_id(record, index), "ok": False, "error": f"{type(e).__name__}: {e}",
                            "error_type": type(e).__name__})
    return results


def _refuse_unknown(command, defaults):
    """A keyword for every record that no command takes is a misspelling:
    refused before anything is submitted."""
    if command not in _RUNNERS:
        raise lumbo.UsageError(f"command is one of {', '.join(COMMANDS)}, not {command!r}")
    known = set().union(*(keywords for _, _, keywords in _RUNNERS.values()))
    for key in defaults:
        if key not in known:
            close = difflib.get_close_matches(key, sorted(known), n=1)
            hint = f" (did you mean {close[0]!r}?)" if close else ""
            raise lumbo.UsageError(f"{key!r} is a keyword of none of {', '.join(COMMANDS)}{hint}")


def run(client, records, command="align", **defaults):
    """Runs ``command`` ("align", "check", "sweep" or "posterior") on every record on the
    client's workers and returns one result dict per record, in order.
    ``defaults`` are keywords for every record (a record's own win; a
    record whose command does not take one of them runs without it)."""
    records = _records(records)
    return gather(submit(client, records, command, **defaults), records)


def _token():
    import uuid

    return uuid.uuid4().hex[:12]
