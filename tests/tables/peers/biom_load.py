#!/usr/bin/env python3
"""Loads each table named with biom-format, as QIIME 2 and its users do, and
prints per table: its type ids, then each sample's id, isolates and types."""
import sys

import biom

for path in sys.argv[1:]:
    table = biom.load_table(path)
    types = " ".join(table.ids(axis="observation"))
    samples = " ".join(
        f"{sid}={int(table.data(sid, axis='sample').sum())}/{int((table.data(sid, axis='sample') > 0).sum())}"
        for sid in table.ids(axis="sample"))
    print(f"{types}; {samples}")
