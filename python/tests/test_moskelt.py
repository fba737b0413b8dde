"""`import moskelt` against moskelt-curve: each function's DataFrame is the CSV of the same mode on the same data,
to the last digit; every input type gives the same rows; refusals carry moskelt-curve's message; Ctrl-C stops a
long run.

Run with PYTHONPATH at the built package (build/ci/python) and MOSKELT_CURVE naming moskelt-curve (default:
build/ci/cli/moskelt-curve); ctest does both.
"""

import io
import os
import signal
import subprocess
import threading
import time
from pathlib import Path

import biom
import numpy as np
import pandas as pd
import pytest

import moskelt

ROOT = Path(__file__).resolve().parents[2]
TABLES = ROOT / "tests" / "cli" / "tables"
LISTS = ROOT / "tests" / "cli" / "lists"
CURVE = Path(os.environ.get("MOSKELT_CURVE", ROOT / "build" / "ci" / "cli" / "moskelt-curve"))

POND = [1, 1, 2, 3, 1, 9, 30, 2, 1, 14]
SOIL = [12, 15, 2, 26]
STUDY = TABLES / "study.csv"
GROUPS = TABLES / "study-groups.csv"
FREQUENCIES = LISTS / "study-incidence.txt"


@pytest.fixture(scope="module")
def pond_file(tmp_path_factory):
    path = tmp_path_factory.mktemp("lists") / "pond.txt"
    path.write_text("".join(f"{t},{n}\n" for t, n in enumerate(POND, start=1)))
    return path


def study_frame():
    return pd.read_csv(STUDY, index_col=0)


def curve(*arguments, expect_failure=False):
    """moskelt-curve's output (or, failing, its message) for the arguments."""
    if not CURVE.exists():
        pytest.skip("moskelt-curve is not built at " + str(CURVE))
    run = subprocess.run([str(CURVE), *map(str, arguments)], capture_output=True, text=True)
    if expect_failure:
        assert run.returncode == 1, run.stderr
        return run.stderr.splitlines()[-1].removeprefix("moskelt-curve: ")
    assert run.returncode == 0, run.stderr
    return run.stdout


def curve_frame(*arguments):
    text = curve(*arguments)
    return pd.read_csv(io.StringIO(text), dtype={"sample": str, "group": str}, keep_default_na=False,
                       float_precision="round_trip",
                       na_values=[""])


def same_rows(frame, expected):
    pd.testing.assert_frame_equal(frame.reset_index(drop=True), expected, check_dtype=False, check_exact=True)


# (what it shows, the call on data in memory, moskelt-curve's arguments before the file, the file)
MODES = [
    ("exact curve at listed points", lambda: moskelt.rarefaction(POND, points=[1, 16, 32, 64]),
     ["--exact", "--points", "1,16,32,64"], "pond"),
    ("extrapolated curve with the bootstrap band",
     lambda: moskelt.rarefaction(POND, extrapolate=64, points="log:20", bootstrap=50, seed=7),
     ["--extrapolate", "64", "-p", "log:20", "-b", "50", "-s", "7"], "pond"),
    ("conditional variance", lambda: moskelt.rarefaction(POND, variance="conditional"),
     ["--exact", "--variance", "conditional"], "pond"),
    ("Hill numbers extrapolated to twice the list",
     lambda: moskelt.hill_curve(POND, orders=(0, 1, 2), extrapolate="2n", seed=0),
     ["--orders", "0,1,2", "--extrapolate", "2n", "-s", "0"], "pond"),
    ("Hill numbers at coverages", lambda: moskelt.hill_at_coverage(POND, levels=(0.9, 0.95), orders=(1, 2), seed=7),
     ["--at-coverage", "0.9,0.95", "--orders", "1,2", "-s", "7"], "pond"),
    ("Hill numbers at the standardising coverage of a table",
     lambda: moskelt.hill_at_coverage(study_frame(), orders=[0, 1], seed=7),
     ["--at-coverage", "auto", "--orders", "0,1", "-s", "7"], STUDY),
    ("Hill numbers at sizes, one not reached",
     lambda: moskelt.hill_at_size(study_frame(), sizes=[10, 100], orders=[2], seed=7),
     ["--at-size", "10,100", "--orders", "2", "-s", "7"], STUDY),
    ("estimators", lambda: moskelt.estimate(POND, seed=3), ["--estimate", "-s", "3"], "pond"),
    ("isolates simulated", lambda: moskelt.simulate(POND, repetitions=50, points=[10, 32, 64], seed=5),
     ["--model", "isolates", "-r", "50", "-p", "10,32,64", "-s", "5"], "pond"),
    ("the window's draw", lambda: moskelt.simulate(SOIL, model="types", repetitions=10),
     ["-m", "types", "-r", "10"], LISTS / "fifty-five-isolates.txt"),
    ("a table's samples", lambda: moskelt.rarefaction(study_frame(), points=[5, 10, 30]),
     ["--exact", "--points", "5,10,30"], STUDY),
    ("a table's samples extrapolated, each to twice itself",
     lambda: moskelt.rarefaction(study_frame(), extrapolate="2n", seed=4), ["--extrapolate", "2n", "-s", "4"], STUDY),
    ("a table's estimators", lambda: moskelt.estimate(study_frame(), bootstrap=20),
     ["--estimate", "-b", "20"], STUDY),
    ("incidence curve", lambda: moskelt.rarefaction(study_frame(), incidence=True, extrapolate=4, seed=1),
     ["--incidence", "--extrapolate", "4", "-s", "1"], STUDY),
    ("incidence Hill numbers by group",
     lambda: moskelt.hill_curve(study_frame(), incidence=True, groups={"A": "north", "B": "north", "C": "south"},
                                orders=(0, 1)),
     ["--incidence", "--orders", "0,1", "--groups", GROUPS], STUDY),
    ("incidence estimators", lambda: moskelt.estimate(study_frame(), incidence=True),
     ["--incidence", "--estimate"], STUDY),
    ("units simulated", lambda: moskelt.simulate(study_frame(), incidence=True, repetitions=20, seed=2),
     ["--incidence", "--model", "units", "-r", "20", "-s", "2"], STUDY),
    ("incidence-frequency list", lambda: moskelt.hill_at_size([4, 3, 2, 2, 2, 1, 1], incidence=True, seed=1),
     ["--incidence-frequencies", "--at-size", "auto", "--orders", "0,1,2", "-s", "1"], FREQUENCIES),
]


@pytest.mark.filterwarnings("ignore::moskelt.MoskeltNote")
@pytest.mark.parametrize("shows, call, arguments, data", MODES, ids=[mode[0] for mode in MODES])
def test_each_function_gives_moskelt_curves_rows(shows, call, arguments, data, pond_file):
    path = pond_file if data == "pond" else data
    same_rows(call(), curve_frame(*arguments, path))


def test_subsample_gives_moskelt_curves_table():
    with pytest.warns(moskelt.MoskeltNote, match="1 sample has fewer than 10 isolates and is left out: 'B'"):
        frame = moskelt.subsample(study_frame(), 10, seed=3)
    expected = pd.read_csv(io.StringIO(curve("--subsample", 10, "-s", 3, STUDY)), index_col=0)
    pd.testing.assert_frame_equal(frame, expected, check_dtype=False, check_names=False)


def one_sample_forms():
    names = [f"t{i}" for i in range(1, len(POND) + 1)]
    return {
        "list": POND,
        "tuple": tuple(POND),
        "numpy array": np.array(POND, dtype=np.int32),
        "float array of whole numbers": np.array(POND, dtype=float),
        "Series": pd.Series(POND, index=names),
        "dict": dict(zip(names, POND)),
    }


@pytest.mark.parametrize("form", list(one_sample_forms()))
def test_one_sample_gives_the_same_rows_in_every_form(form, pond_file):
    expected = moskelt.hill_curve(pond_file, seed=1)
    same_rows(moskelt.hill_curve(one_sample_forms()[form], seed=1), expected)


def table_forms():
    frame = study_frame()
    return {
        "DataFrame of types by samples": lambda: moskelt.estimate(frame),
        "DataFrame of samples by types": lambda: moskelt.estimate(frame.T, samples_in="rows"),
        "biom.Table": lambda: moskelt.estimate(biom.Table(frame.to_numpy(), list(frame.index), list(frame.columns))),
        "path of the vegan-style table": lambda: moskelt.estimate(TABLES / "study-rows.txt", samples_in="rows"),
        "the vegan-style table read by read_table":
            lambda: moskelt.estimate(moskelt.read_table(TABLES / "study-rows.txt", samples_in="rows")),
        "the table read by read_table": lambda: moskelt.estimate(moskelt.read_table(STUDY)),
    }


@pytest.mark.filterwarnings("ignore::moskelt.MoskeltNote")
@pytest.mark.parametrize("form", list(table_forms()))
def test_a_table_gives_the_same_rows_in_every_form(form):
    same_rows(table_forms()[form](), moskelt.estimate(STUDY))


def test_subsample_hands_back_the_kind_it_was_given():
    frame = study_frame()
    table = biom.Table(frame.to_numpy(), list(frame.index), list(frame.columns))
    with pytest.warns(moskelt.MoskeltNote):
        from_frame = moskelt.subsample(frame, 10, seed=3)
        from_rows = moskelt.subsample(frame.T, 10, seed=3, samples_in="rows")
        from_biom = moskelt.subsample(table, 10, seed=3)
    assert list(from_frame.columns) == ["A", "D"] and list(from_frame.index) == list(frame.index)
    pd.testing.assert_frame_equal(from_rows, from_frame.T)
    assert isinstance(from_biom, biom.Table)
    np.testing.assert_array_equal(from_biom.matrix_data.toarray(), from_frame.to_numpy())


# Refusals of moskelt-curve, raised with its message: (what, the call, moskelt-curve's arguments)
SHARED_REFUSALS = [
    ("extrapolation past ten times", lambda p: moskelt.rarefaction(p, extrapolate=700), ["--extrapolate", "700"]),
    ("a size past the reach", lambda p: moskelt.hill_at_size(p, sizes=800), ["--at-size", "800"]),
    ("a listed point past the curve", lambda p: moskelt.rarefaction(p, points=[1, 65]), ["--exact", "-p", "1,65"]),
]


@pytest.mark.parametrize("what, call, arguments", SHARED_REFUSALS, ids=[r[0] for r in SHARED_REFUSALS])
def test_refusals_carry_moskelt_curves_message(what, call, arguments, pond_file):
    message = curve(*arguments, pond_file, expect_failure=True)
    for data in (POND, pond_file):
        with pytest.raises(ValueError) as raised:
            call(data)
        assert str(raised.value) == message


@pytest.mark.parametrize("path", [TABLES / "bad-count.csv", TABLES / "missing.csv"])
def test_a_file_refused_carries_moskelt_curves_message(path):
    with pytest.raises(ValueError) as raised:
        moskelt.estimate(path)
    assert str(raised.value) == curve("--estimate", path, expect_failure=True)


# Refusals of data and options that only the packages take: (what, the call, the exception, its message)
REFUSALS = [
    ("a negative count", lambda: moskelt.estimate([3, -1]), ValueError, "type '2': '-1' is negative; counts start at 0"),
    ("a fraction", lambda: moskelt.estimate(pd.Series([3, 1.5], index=["a", "b"])), ValueError,
     "type 'b': '1.5' is not a whole number"),
    ("a missing cell", lambda: moskelt.estimate(pd.DataFrame({"S": [1.0, np.nan]}, index=["a", "b"])), ValueError,
     "sample 'S', type 'b': 'nan' is not a count"),
    ("text among counts", lambda: moskelt.estimate(["3", "x"]), ValueError, "type '1': '3' is not a count"),
    ("a sample named twice", lambda: moskelt.estimate(pd.DataFrame([[1, 2]], columns=["S", "S"])), ValueError,
     "the sample name 'S' is given twice"),
    ("an order past 2", lambda: moskelt.hill_curve(POND, orders=(0, 3)), ValueError,
     "orders takes a list of the orders 0, 1 and 2, each once, not '0,3'"),
    ("an unknown variance", lambda: moskelt.rarefaction(POND, variance="exact"), ValueError,
     "variance is 'unconditional' or 'conditional', not 'exact'"),
    ("a coverage of 1", lambda: moskelt.hill_at_coverage(POND, levels=1), ValueError,
     "levels takes auto or coverages above 0 and below 1, not '1.0'"),
    ("a seed past 32 bits", lambda: moskelt.estimate(POND, seed=2**32), ValueError,
     "seed takes a whole number from 0 to 4294967295, not '4294967296'"),
    ("a fractional bootstrap", lambda: moskelt.estimate(POND, bootstrap=2.5), TypeError,
     "bootstrap is a whole number, not 2.5"),
    ("units drawn from abundance data", lambda: moskelt.simulate(POND, model="units"), ValueError,
     "model is 'types' or 'isolates' (or 'units' with incidence data), not 'units'"),
    ("groups without incidence", lambda: moskelt.estimate(study_frame(), groups={"A": "x"}), ValueError,
     "groups go with incidence data in a table."),
    ("a list to subsample", lambda: moskelt.subsample(POND, 5), ValueError,
     "subsample takes a table, not one sample's counts."),
    ("a set", lambda: moskelt.estimate({1, 2}), TypeError, None),
]


@pytest.mark.parametrize("what, call, error, message", REFUSALS, ids=[r[0] for r in REFUSALS])
def test_refusals_name_the_fault(what, call, error, message):
    with pytest.raises(error) as raised:
        call()
    if message is not None:
        assert str(raised.value) == message


def test_notes_are_warnings_at_the_users_call():
    with pytest.warns(moskelt.MoskeltNote) as notes:
        moskelt.estimate(STUDY)
    assert [str(note.message) for note in notes] == [
        str(STUDY) + ": sample 'C' (position 3) has no isolates and is left out"]
    assert notes[0].filename == __file__


def large_list():
    rng = np.random.default_rng(1)
    return rng.multinomial(38000, rng.dirichlet(np.full(2000, 0.5)))


def test_ctrl_c_stops_a_long_run_with_keyboard_interrupt():
    counts = large_list()
    timer = threading.Timer(0.5, lambda: os.kill(os.getpid(), signal.SIGINT))
    started = time.monotonic()
    timer.start()
    with pytest.raises(KeyboardInterrupt):
        moskelt.simulate(counts, repetitions=1000000, points=[100], seed=1)  # minutes, uninterrupted
    assert time.monotonic() - started < 3.0
    # The next run is not stopped by the last one's interrupt.
    assert len(moskelt.simulate(counts, repetitions=2, points=[10])) == 2


def test_long_work_lets_other_python_threads_run():
    counts = large_list()
    ticks = []
    stop = threading.Event()

    def count():
        while not stop.is_set():
            ticks.append(time.monotonic())
            time.sleep(0.001)

    counter = threading.Thread(target=count)
    started = time.monotonic()
    counter.start()
    try:
        moskelt.simulate(counts, repetitions=30000, seed=1)
        ended = time.monotonic()
    finally:
        stop.set()
        counter.join()
    during = [tick for tick in ticks if started + 0.05 < tick < ended]
    assert ended - started > 0.2 and len(during) > 20


def test_a_biom_2_1_file_is_read_through_the_helper(tmp_path, monkeypatch):
    h5py = pytest.importorskip("h5py")
    frame = study_frame()
    path = tmp_path / "study.biom"
    with h5py.File(path, "w") as file:
        biom.Table(frame.to_numpy(), list(frame.index), list(frame.columns)).to_hdf5(file, "study")
    helper = CURVE.parent / "moskelt-biom"
    monkeypatch.setenv("MOSKELT_BIOM", str(helper))
    pd.testing.assert_frame_equal(moskelt.read_table(path), frame, check_names=False)
    monkeypatch.setenv("MOSKELT_BIOM", str(tmp_path / "missing-helper"))
    with pytest.raises(ValueError, match="which cannot be run: No such file or directory"):
        moskelt.read_table(path)
