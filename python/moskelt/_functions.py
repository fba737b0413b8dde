"""The functions of `import moskelt`, one per mode of moskelt-curve.

Each turns its keyword arguments into the option texts moskelt-curve's
options take, hands them and the data to the compiled module, and gives the
rows back as a pandas DataFrame with moskelt-curve's columns. Notes come as
warnings of the category MoskeltNote.
"""

import numbers
import os
import warnings

import numpy as np
import pandas as pd

from . import _inputs, _native


class MoskeltNote(UserWarning):
    """A note on a run: a sample left out, an estimator that is not meaningful, a far extrapolation."""


def _warn(notes, stacklevel):
    """The notes as warnings, shown at the user's call stacklevel frames up from the caller."""
    for note in notes:
        warnings.warn(note, MoskeltNote, stacklevel=stacklevel + 2)


def _whole(name, value):
    if isinstance(value, bool) or not isinstance(value, numbers.Integral):
        raise TypeError(name + " is a whole number, not " + repr(value))
    return str(int(value))


def _number(name, value):
    if isinstance(value, bool) or not isinstance(value, numbers.Real):
        raise TypeError(name + " is a number, not " + repr(value))
    return repr(float(value))


def _listed(name, value, item):
    """A value or a sequence of them as moskelt-curve's comma-separated list."""
    if isinstance(value, str):
        return value
    if np.ndim(value) == 0:
        return item(name, value)
    return ",".join(item(name, one) for one in value)


def _points(value):
    if isinstance(value, str):
        return value
    return _listed("points", value, _whole)


def _extrapolate(value):
    return value if isinstance(value, str) else _whole("extrapolate", value)


# Each option's text, from the keyword's value.
_TEXTS = {
    "orders": lambda v: _listed("orders", v, _whole),
    "points": _points,
    "extrapolate": _extrapolate,
    "variance": str,
    "bootstrap": lambda v: _whole("bootstrap", v),
    "seed": lambda v: _whole("seed", v),
    "conf": lambda v: _number("conf", v),
    "levels": lambda v: _listed("levels", v, _number),
    "sizes": lambda v: _listed("sizes", v, _whole),
    "model": str,
    "repetitions": lambda v: _whole("repetitions", v),
}


def _option_texts(options):
    return [(name, _TEXTS[name](value)) for name, value in options.items() if value is not None]


def _groups(groups):
    """The groups as the text of a groups file and the name it goes by."""
    if groups is None:
        return None
    if isinstance(groups, (str, os.PathLike)):
        path = os.fspath(groups)
        try:
            with open(path, encoding="utf-8", newline="") as file:
                return (file.read(), path)
        except OSError as error:
            raise ValueError("cannot read the groups file " + repr(path) + ": " + error.strerror) from None
    if isinstance(groups, pd.Series):
        pairs = zip(groups.index, groups.to_numpy())
    elif isinstance(groups, dict):
        pairs = groups.items()
    else:
        raise TypeError("groups is a dict or a pandas Series of sample to group, or a path, not "
                        + type(groups).__name__)
    frame = pd.DataFrame([(str(sample), str(group)) for sample, group in pairs], columns=["sample", "group"])
    return (frame.to_csv(index=False, lineterminator="\n"), "groups")


def _frame(columns):
    data = {}
    for name, values in columns:
        if isinstance(values, list):
            # An empty cell of a text column is missing, as read_csv reads it.
            values = np.array([value if value != "" or name in ("sample", "group") else None for value in values],
                              dtype=object)
        data[name] = values
    return pd.DataFrame(data)


def _run(computation, counts, incidence=False, groups=None, samples_in=None, label=None, **options):
    data = _inputs.to_data(counts, samples_in)
    if not isinstance(incidence, (bool, np.bool_)):
        raise TypeError("incidence is True or False, not " + repr(incidence))
    columns, notes = _native.analyse(computation, data, _option_texts(options), bool(incidence), _groups(groups),
                                     label)
    _warn(notes, 2)
    return _frame(columns)


def rarefaction(counts, points=None, extrapolate=None, variance="unconditional", bootstrap=200, seed=0, conf=0.95,
                incidence=False, groups=None, samples_in=None, label=None):
    """The exact expected curve (moskelt-curve --exact), extrapolated with extrapolate=M or "2n".

    Columns m (t with incidence data), method, types, se, lower, upper, sd, min, max, coverage; a first
    column sample (group) for a table (with groups).
    """
    return _run("exact", counts, incidence, groups, samples_in, label, points=points, extrapolate=extrapolate,
                variance=variance, bootstrap=bootstrap, seed=seed, conf=conf)


def hill_curve(counts, orders=(0, 1, 2), extrapolate=None, points=None, variance="unconditional", bootstrap=200,
               seed=0, conf=0.95, incidence=False, groups=None, samples_in=None, label=None):
    """The Hill numbers of each order against size (moskelt-curve --orders).

    Columns order, m (t), method, diversity, se, lower, upper, coverage.
    """
    return _run("hill_curve", counts, incidence, groups, samples_in, label, orders=orders, extrapolate=extrapolate,
                points=points, variance=variance, bootstrap=bootstrap, seed=seed, conf=conf)


def hill_at_coverage(counts, levels="auto", orders=(0, 1, 2), bootstrap=200, seed=0, conf=0.95, incidence=False,
                     groups=None, samples_in=None, label=None):
    """The Hill numbers at sample coverages (moskelt-curve --at-coverage); "auto" standardises the samples.

    Columns order, coverage, m (t), method, diversity, se, lower, upper.
    """
    return _run("hill_at_coverage", counts, incidence, groups, samples_in, label, levels=levels, orders=orders,
                bootstrap=bootstrap, seed=seed, conf=conf)


def hill_at_size(counts, sizes="auto", orders=(0, 1, 2), variance="unconditional", bootstrap=200, seed=0, conf=0.95,
                 incidence=False, groups=None, samples_in=None, label=None):
    """The Hill numbers at sizes (moskelt-curve --at-size); "auto" is twice the smallest sample.

    Columns order, m (t), method, diversity, se, lower, upper, coverage.
    """
    return _run("hill_at_size", counts, incidence, groups, samples_in, label, sizes=sizes, orders=orders,
                variance=variance, bootstrap=bootstrap, seed=seed, conf=conf)


def estimate(counts, bootstrap=200, seed=0, conf=0.95, incidence=False, groups=None, samples_in=None, label=None):
    """The richness estimators and, for abundance data, the Hill numbers of order 1 and 2 (moskelt-curve --estimate).

    Columns estimator, value, se, lower, upper.
    """
    if incidence:
        return _run("estimators", counts, incidence, groups, samples_in, label, conf=conf)
    return _run("estimators", counts, incidence, groups, samples_in, label, bootstrap=bootstrap, seed=seed,
                conf=conf)


def simulate(counts, model=None, repetitions=1, seed=0, points=None, incidence=False, groups=None, samples_in=None,
             label=None):
    """The curve simulated (moskelt-curve --model): model "isolates" (the default), "types" (the window's
    draw), or with incidence data "units".

    Columns m (t), method, types, se, lower, upper, sd, min, max, coverage.
    """
    if model is None:
        model = "units" if incidence else "isolates"
    return _run("simulated", counts, incidence, groups, samples_in, label, model=model, repetitions=repetitions,
                seed=seed, points=points)


def read_table(path, label=None, samples_in=None):
    """A community table from a file moskelt-curve reads (delimited text, mothur, BIOM 1.0 and 2.1), as a
    DataFrame of types (rows) by samples (columns)."""
    if samples_in not in (None, "columns", "rows"):
        raise ValueError("samples_in is 'columns' or 'rows', not " + repr(samples_in))
    parts = _native.read_table(os.fspath(path), samples_in or "columns", label)
    _warn(parts["notes"], 1)
    return _dense(parts)


def _dense(parts):
    types, samples = parts["type_names"], parts["sample_names"]
    counts = parts["counts"]
    dtype = np.int64 if counts.size == 0 or counts.max() <= np.iinfo(np.int64).max else np.uint64
    matrix = np.zeros((len(types), len(samples)), dtype=dtype)
    indptr = parts["indptr"]
    for j in range(len(samples)):
        matrix[parts["indices"][indptr[j]:indptr[j + 1]], j] = counts[indptr[j]:indptr[j + 1]]
    return pd.DataFrame(matrix, index=pd.Index(types), columns=pd.Index(samples))


def subsample(table, depth, seed=0, samples_in=None, label=None):
    """Every sample drawn down to depth isolates without replacement (moskelt-curve --subsample), as a table
    of the kind given: a DataFrame (same orientation), a biom.Table, a 2-D array, or for a path a DataFrame.
    Samples with fewer isolates are left out with a note."""
    data = _inputs.to_data(table, samples_in)
    parts = _native.subsample(data, [("depth", _whole("depth", depth)), ("seed", _whole("seed", seed))], label)
    _warn(parts["notes"], 1)
    frame = _dense(parts)
    if data.given == "biom":
        import biom

        return biom.Table(frame.to_numpy(), list(frame.index), list(frame.columns))
    if data.given == "matrix":
        return frame.to_numpy()
    if data.given == "frame":
        # The labels as given, not as text.
        original = table.T if data.samples_in == "rows" else table
        kept = set(frame.columns)
        frame.index = original.index
        frame.columns = original.columns[[str(sample) in kept for sample in original.columns]]
        return frame.T if data.samples_in == "rows" else frame
    return frame
