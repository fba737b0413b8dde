"""Moskelt from Python: accumulation curves, exact rarefaction, richness estimators and Hill numbers.

Every number comes from the same code as the command-line companion moskelt-curve, and each function
gives the rows of one of its modes as a pandas DataFrame with its columns:

    >>> import moskelt
    >>> pond = [1, 1, 2, 3, 1, 9, 30, 2, 1, 14]
    >>> moskelt.hill_curve(pond, orders=(0, 1, 2), extrapolate="2n", seed=0)

The data may be one sample (a 1-D array-like, a pandas Series, a dict of type to count), a community
table (a DataFrame of types by samples, or samples by types with samples_in="rows"; a biom.Table), or the
path of any file moskelt-curve reads. With incidence=True a table's samples are sampling units (groups=
splits them into assemblages) and one sample is an incidence-frequency list: the number of units first.
Bad input raises ValueError with moskelt-curve's message; notes come as MoskeltNote warnings; Ctrl-C
stops a long run with KeyboardInterrupt.
"""

from ._functions import (MoskeltNote, estimate, hill_at_coverage, hill_at_size, hill_curve, rarefaction, read_table,
                         simulate, subsample)

__all__ = ["MoskeltNote", "estimate", "hill_at_coverage", "hill_at_size", "hill_curve", "rarefaction", "read_table",
           "simulate", "subsample"]
