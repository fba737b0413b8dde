"""The data a function is given, brought to the few forms the compiled module takes.

One sample (a 1-D array-like, a pandas.Series, a dict of type to count) is a
list, as moskelt-curve reads a typed list; a pandas.DataFrame or a biom.Table
is a community table, as moskelt-curve reads a table file; a path is read as
moskelt-curve reads it. Counts are checked here, named by sample and type, as
the table readers name a cell that is no count.
"""

import os
from dataclasses import dataclass, field

import numpy as np
import pandas as pd

_KINDS = "counts are a 1-D array-like, a pandas Series, a dict, a DataFrame, a biom.Table or a path, not "

# Counts are unsigned 64-bit numbers, as in the table readers.
_MAX_COUNT = 2**64 - 1


@dataclass
class Data:
    """One input in the form the compiled module takes.

    kind is "list" (counts, with names of the types when given), "table"
    (samples of non-zero counts in compressed sparse columns over the types),
    or "path" (a file, read by the compiled module).
    """

    kind: str
    counts: np.ndarray = None
    type_names: list = field(default_factory=list)
    sample_names: list = field(default_factory=list)
    indptr: np.ndarray = None
    indices: np.ndarray = None
    path: str = None
    # What was given, so that subsample() hands back the same kind.
    given: str = ""
    samples_in: str = "columns"
    # A path read as a table whatever its name, as a table's options ask.
    as_table: bool = False


def _quoted(text):
    return "'" + str(text) + "'"


def _where(sample, type_name):
    parts = []
    if sample is not None:
        parts.append("sample " + _quoted(sample))
    if type_name is not None:
        parts.append("type " + _quoted(type_name))
    return ", ".join(parts) + ": " if parts else ""


def _counts(values, sample=None, type_names=None):
    """values as uint64, or ValueError naming the first value that is no count."""
    array = np.asarray(values)
    if array.dtype == np.uint64:
        return array.copy()
    if array.dtype.kind == "b":
        return array.astype(np.uint64)
    if array.dtype.kind in "iu":
        bad = np.flatnonzero(array < 0)
        if bad.size:
            i = int(bad[0])
            raise ValueError(_where(sample, _type_at(type_names, i)) + _quoted(array[i])
                             + " is negative; counts start at 0")
        return array.astype(np.uint64)
    if array.dtype.kind == "f":
        for test, text in ((lambda a: ~np.isfinite(a), " is not a count"),
                           (lambda a: a < 0, " is negative; counts start at 0"),
                           (lambda a: a != np.floor(a), " is not a whole number"),
                           (lambda a: a > _MAX_COUNT,
                            " is larger than the largest count, 18446744073709551615")):
            with np.errstate(invalid="ignore"):
                bad = np.flatnonzero(test(array))
            if bad.size:
                i = int(bad[0])
                raise ValueError(_where(sample, _type_at(type_names, i)) + _quoted(_number_text(array[i])) + text)
        return array.astype(np.uint64)
    # Text or other objects: the numbers among them are checked as numbers, anything else is no count.
    out = np.empty(array.shape, dtype=np.uint64)
    for i, value in enumerate(array.ravel()):
        where = _where(sample, _type_at(type_names, i))
        if isinstance(value, (int, np.integer)) and not isinstance(value, bool):
            if value < 0:
                raise ValueError(where + _quoted(value) + " is negative; counts start at 0")
            if value > _MAX_COUNT:
                raise ValueError(where + _quoted(value) + " is larger than the largest count, 18446744073709551615")
            out.flat[i] = value
        elif isinstance(value, (float, np.floating)):
            out.flat[i] = _counts(np.array([value], dtype=float), sample, [_type_at(type_names, i)])[0]
        else:
            raise ValueError(where + _quoted(value) + " is not a count")
    return out


def _number_text(value):
    value = float(value)
    return str(int(value)) if value.is_integer() and abs(value) < 2**63 else repr(value)


def _type_at(type_names, i):
    if type_names is None:
        return i + 1
    return type_names[i]


def _names(labels, what):
    names = [str(label) for label in labels]
    seen = set()
    for name in names:
        if name in seen:
            raise ValueError("the " + what + " name " + _quoted(name) + " is given twice")
        seen.add(name)
    return names


def _one_sample(values, type_names, given):
    if type_names is not None:
        type_names = [str(name) for name in type_names]
    counts = _counts(values, None, type_names)
    if counts.ndim != 1:
        raise ValueError("one sample is a 1-D list of counts; this one has " + str(counts.ndim) + " dimensions")
    return Data("list", counts=counts, type_names=type_names or [], given=given)


def _table(matrix, type_names, sample_names, given, samples_in="columns"):
    """A dense types x samples matrix as compressed sparse columns."""
    types = _names(type_names, "type")
    samples = _names(sample_names, "sample")
    columns = []
    indptr = np.zeros(len(samples) + 1, dtype=np.int64)
    indices = []
    for j, sample in enumerate(samples):
        counts = _counts(matrix[:, j], sample, types)
        nonzero = np.flatnonzero(counts)
        columns.append(counts[nonzero])
        indices.append(nonzero.astype(np.uint32))
        indptr[j + 1] = indptr[j] + nonzero.size
    return Data("table", counts=_joined(columns, np.uint64), indices=_joined(indices, np.uint32), indptr=indptr,
                type_names=types, sample_names=samples, given=given, samples_in=samples_in)


def _joined(parts, dtype):
    return np.concatenate(parts).astype(dtype) if parts else np.zeros(0, dtype=dtype)


def _biom_table(table):
    matrix = table.matrix_data.tocsc()
    matrix.sort_indices()
    samples = _names(table.ids(axis="sample"), "sample")
    types = _names(table.ids(axis="observation"), "type")
    counts = np.empty(matrix.data.size, dtype=np.uint64)
    for j, sample in enumerate(samples):
        start, end = matrix.indptr[j], matrix.indptr[j + 1]
        names = [types[i] for i in matrix.indices[start:end]]
        counts[start:end] = _counts(matrix.data[start:end], sample, names)
    keep = counts != 0
    kept = np.concatenate([[0], np.cumsum(keep)])
    return Data("table", counts=counts[keep], indices=matrix.indices[keep].astype(np.uint32),
                indptr=kept[matrix.indptr].astype(np.int64), type_names=types, sample_names=samples, given="biom")


def _is_biom_table(data):
    kind = type(data)
    return kind.__name__ == "Table" and kind.__module__.startswith("biom")


def to_data(data, samples_in=None):
    """data as the compiled module takes it; samples_in ("columns" or "rows") for a DataFrame."""
    if samples_in not in (None, "columns", "rows"):
        raise ValueError("samples_in is 'columns' or 'rows', not " + _quoted(samples_in))
    if isinstance(data, (str, os.PathLike)):
        return Data("path", path=os.fspath(data), given="path", samples_in=samples_in or "columns",
                    as_table=samples_in is not None)
    if isinstance(data, pd.DataFrame):
        frame = data.T if samples_in == "rows" else data
        return _table(frame.to_numpy(), frame.index, frame.columns, "frame", samples_in or "columns")
    if samples_in is not None:
        raise ValueError("samples_in goes with a DataFrame or a path, not with " + type(data).__name__)
    if isinstance(data, pd.Series):
        return _one_sample(data.to_numpy(), data.index, "series")
    if isinstance(data, dict):
        return _one_sample(list(data.values()), list(data.keys()), "dict")
    if _is_biom_table(data):
        return _biom_table(data)
    if isinstance(data, (bytes, bytearray)):
        raise TypeError(_KINDS + "bytes")
    try:
        array = np.asarray(data)
    except (TypeError, ValueError) as error:
        raise TypeError(_KINDS + type(data).__name__) from error
    if array.ndim == 0:
        raise TypeError(_KINDS + type(data).__name__)
    if array.ndim == 2:
        return _table(array, range(1, array.shape[0] + 1), range(1, array.shape[1] + 1), "matrix")
    return _one_sample(array, None, "array")
