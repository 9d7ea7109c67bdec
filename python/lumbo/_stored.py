"""Results through pickle: a result of the engine pickles as its figures
(every property's value, the posterior's whole ensemble, the texts of its
files) and comes back as a stored copy of the same name with the same
attributes and the Python methods (``at``, ``to_dataframe``, ``to_xarray``,
``write_netcdf``, ``ensemble``, ``write_intervals`` ...), without the
engine's model behind it: what needs the run itself (writing a parameter,
project or result file) is only on the original."""

import numpy as np

from . import _lumbo
from . import _results

# The compiled classes that pickle this way.
_CLASSES = ("AlignResult", "CheckResult", "SweepResult", "SweepSetting", "Recommendation", "Diagnostics", "Fold",
            "Refusal", "PosteriorResult", "PosteriorCheckResult", "PosteriorFold", "ImportedSeries", "AgesResult")
# Properties not kept: a class-wide constant, or figures kept another way.
_SKIPPED = {"columns"}


class Stored:
    """A result brought back by pickle: its figures, without the run behind
    them (see :mod:`lumbo._stored`)."""

    _kind = "Result"

    def __init__(self, fields):
        self.__dict__.update(fields)

    def __reduce__(self):
        return (_restore, (self._kind, dict(self.__dict__)))

    def __repr__(self):
        return f"<lumbo.{self._kind} (stored) {', '.join(sorted(k for k in self.__dict__ if not k.startswith('_'))[:6])} ...>"


def _stored_ensemble(self, paths=None):
    """Samples x K calibrated ages (K = paths, or every kept path)."""
    return self._ensemble if paths is None else self._ensemble[:, :int(paths)]


def _write_text(attribute):
    def write(self, file):
        with open(file, "w", encoding="ascii", newline="") as f:
            f.write(getattr(self, attribute))
    write.__doc__ = f"Writes ``{attribute}`` to file, as the original result wrote it."
    return write


_METHODS = {
    "PosteriorResult": {"at": _results.at, "to_dataframe": _results._posterior_frame,
                        "to_xarray": _results._to_xarray, "write_netcdf": _results._write_netcdf,
                        "ensemble": _stored_ensemble, "write_intervals": _write_text("intervals_csv")},
    "AlignResult": {"to_dataframe": _results._align_frame},
    "CheckResult": {"to_dataframe": _results._check_frame},
    "PosteriorCheckResult": {"to_dataframe": _results._posterior_check_frame},
    "SweepResult": {"to_dataframe": _results._sweep_frame, "write_table": _write_text("table_csv")},
    "AgesResult": {"to_dataframe": _results._ages_frame, "write": _write_text("csv")},
    "ImportedSeries": {"to_dataframe": _results._imported_frame},
}
_STORED = {name: type(name, (Stored,), {"_kind": name, "__module__": "lumbo._stored", **_METHODS.get(name, {})})
           for name in _CLASSES}


def _restore(kind, fields):
    return _STORED[kind](fields)


def _plain(value):
    """A value with every compiled object in it replaced by its stored copy."""
    if type(value).__name__ in _STORED and getattr(_lumbo, type(value).__name__, None) is type(value):
        return _STORED[type(value).__name__](_fields(value))
    if isinstance(value, list):
        return [_plain(v) for v in value]
    if isinstance(value, tuple):
        return tuple(_plain(v) for v in value)
    if isinstance(value, dict):
        return {k: _plain(v) for k, v in value.items()}
    if isinstance(value, np.ndarray):
        return np.array(value)  # a copy that owns its numbers
    return value


def _fields(obj):
    fields = {}
    for name in dir(type(obj)):
        if name.startswith("_") or name in _SKIPPED:
            continue
        if not isinstance(getattr(type(obj), name), property):
            continue
        try:
            fields[name] = _plain(getattr(obj, name))
        except Exception:  # a figure the object cannot give (none so far): left out
            continue
    if type(obj).__name__ == "PosteriorResult":
        fields["_ensemble"] = np.array(obj.ensemble())
        fields["_provenance"] = getattr(obj, "_provenance", None)
    return fields


def _reduce(self):
    return (_restore, (type(self).__name__, _fields(self)))


def install():
    """Lets the compiled results pickle as their stored copies."""
    for name in _CLASSES:
        getattr(_lumbo, name).__reduce__ = _reduce
