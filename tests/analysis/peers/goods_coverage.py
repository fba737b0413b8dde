# Writes scikit-bio's Good's coverage (skbio.diversity.alpha.goods_coverage)
# of each list in ../vegan/lists into goods_coverage.csv, which the analysis
# tests read. Run with Debian's Python, which has scikit-bio:
#
#   /usr/bin/python3 goods_coverage.py            writes goods_coverage.csv here
#   /usr/bin/python3 goods_coverage.py --check    exits 1 when it differs from the committed file
import csv
import pathlib
import sys

import numpy as np
import skbio
from skbio.diversity.alpha import goods_coverage

here = pathlib.Path(__file__).resolve().parent
rows = []
for path in sorted((here.parent / "vegan" / "lists").glob("*.txt")):
    counts = [int(line.split(",", 1)[1]) for line in path.read_text().splitlines() if line.strip()]
    rows.append((path.name, repr(float(goods_coverage(np.array(counts, dtype=np.int64))))))

text = "list,goods_coverage\n" + "".join(f"{name},{value}\n" for name, value in rows)
target = here / "goods_coverage.csv"
if "--check" in sys.argv:
    if target.read_text() != text:
        print("goods_coverage.csv differs from what scikit-bio", skbio.__version__, "gives")
        sys.exit(1)
    print("scikit-bio", skbio.__version__, "gives the committed goods_coverage.csv")
else:
    target.write_text(text)
