"""lumbo.batch on a LocalCluster of two worker processes: one result per
record, in order, equal to the module's own; a failing record is reported
and loses nobody else's result."""
import numpy as np
import pytest

import lumbo
import lumbo.batch
from conftest import write_synthetic_record

distributed = pytest.importorskip("dask.distributed")


@pytest.fixture(scope="module")
def client():
    import dask

    with dask.config.set({"distributed.nanny.pre-spawn-environ": lumbo.batch.WORKER_ENVIRON}):
        cluster = distributed.LocalCluster(n_workers=2, processes=True, threads_per_worker=1,
                                           dashboard_address=None)
    with distributed.Client(cluster) as c:
        yield c
    cluster.close()


@pytest.fixture(scope="module")
def records(tmp_path_factory):
    base = tmp_path_factory.mktemp("batch")
    rows = []
    for i, step in enumerate((0.04, 0.05, 0.08)):
        data, target, tmodel = write_synthetic_record(base / f"core{i}", step)
        rows.append({"record": f"core{i}", "data": data, "target": target, "tmodel": tmodel})
    return base, rows


def test_every_record_gets_its_result_and_failures_stay_with_their_record(client, records):
    base, good = records
    bad = [
        {"record": "missing", "data": str(base / "none.txt"), "target": good[0]["target"], "tmodel": good[0]["tmodel"]},
        {"record": "refused", **{k: good[0][k] for k in ("data", "target", "tmodel")}, "window": 1,
         "method": "correlation"},
        {"record": "typo", **{k: good[1][k] for k in ("data", "target", "tmodel")}, "widnow": 5},
    ]
    table = [good[0], bad[0], good[1], bad[1], bad[2], good[2]]
    table[2] = dict(table[2], rate_band=(0.5, 2), output=str(base / "core1_ages.txt"))
    results = lumbo.batch.run(client, table, all=True)

    assert [r["record"] for r in results] == [r["record"] for r in table]
    assert [r["ok"] for r in results] == [True, False, True, False, False, True]
    assert results[1]["error_type"] == "MissingFileError" and "none.txt" in results[1]["error"]
    assert results[3]["error_type"] == "Refused" and results[3]["error"].startswith("No sub-model was aligned")
    assert results[4]["error_type"] == "TypeError" and "widnow" in results[4]["error"]
    for result, record in zip(results, table):
        if not result["ok"]:
            continue
        keywords = {k: v for k, v in record.items() if k not in ("record", "output")}
        here = lumbo.align(**keywords, all=True)
        assert np.array_equal(result["table"], here.table)
        assert result["diagnostics"] == [d.line for d in here.diagnostics]
    assert lumbo.read_result(base / "core1_ages.txt").shape == results[2]["table"].shape


def test_sweeps_and_checks_map_over_records_too(client, records):
    _, good = records
    grid = "band=0.5-2;window=1,5"
    table = [dict(good[0], command="check"), good[1], dict(good[2], grid="band=oops")]
    results = lumbo.batch.run(client, table, command="sweep", grid=grid)
    assert [r["ok"] for r in results] == [True, True, False]
    assert results[0]["summary"] == lumbo.check(good[0]["data"], good[0]["target"], good[0]["tmodel"]).summary
    here = lumbo.sweep(good[1]["data"], good[1]["target"], good[1]["tmodel"], grid=grid)
    assert np.array_equal(results[1]["ages"], here.ages) and results[1]["table_csv"] == here.table_csv
    assert results[2]["error_type"] == "UsageError"


def test_posteriors_map_over_records_and_a_refusal_stays_with_its_record(client, records):
    base, good = records
    table = [dict(good[0], ensemble_paths=10, intervals=str(base / "core0_i.csv")),
             dict(good[1], window=1, method="correlation"),
             dict(good[2], submodel=2)]
    results = lumbo.batch.run(client, table, command="posterior", samples=60, seed=9, all=True)
    assert [r["ok"] for r in results] == [True, False, False]
    assert results[1]["error_type"] == "Refused" and results[1]["error"].startswith("No sub-model was sampled")
    # all=True given for every record and submodel by one: refused as the module refuses it.
    assert results[2]["error_type"] == "UsageError" and "all and submodel" in results[2]["error"]
    here = lumbo.posterior(good[0]["data"], good[0]["target"], good[0]["tmodel"], samples=60, seed=9, all=True)
    assert np.array_equal(results[0]["age_p97_5"], here.age_p97_5)
    assert np.array_equal(results[0]["ensemble"], here.ensemble(10))
    assert results[0]["widening_factor"] == here.widening_factor and results[0]["sampled"] == [1, 2, 3, 4]
    assert (base / "core0_i.csv").read_text() == here.intervals_csv


def test_a_data_frame_is_a_table_of_records(client, records):
    pandas = pytest.importorskip("pandas")
    _, good = records
    frame = pandas.DataFrame(good)
    frame["window"] = [3, None, 5]
    results = lumbo.batch.run(client, frame, all=True)
    assert [r["ok"] for r in results] == [True, True, True]
    assert np.array_equal(results[1]["ages"], lumbo.align(good[1]["data"], good[1]["target"], good[1]["tmodel"],
                                                          all=True).ages)


def test_the_workers_run_without_dasks_malloc_trim_threshold(client):
    # Set at all, it keeps glibc from raising its mmap threshold and slows
    # every run (lumbo.batch.WORKER_ENVIRON).
    import os

    assert set(client.run(lambda: os.environ.get("MALLOC_TRIM_THRESHOLD_")).values()) == {None}


def test_misspelt_keywords_for_every_record_are_refused_before_anything_runs(client, records):
    _, good = records
    with pytest.raises(lumbo.UsageError, match=r"'widnow' is a keyword of none of align, check, sweep, posterior "
                                               r"\(did you mean 'window'\?\)"):
        lumbo.batch.run(client, good, widnow=5)
    with pytest.raises(lumbo.UsageError, match="command is one of"):
        lumbo.batch.run(client, good, command="algin")
    # A keyword of another command than the default one is no misspelling.
    assert [r["ok"] for r in lumbo.batch.run(client, good[:1], n_paths=30)] == [True]


def test_empty_cells_are_keywords_not_given_and_a_row_without_data_fails_alone(records):
    pandas = pytest.importorskip("pandas")
    _, good = records
    frame = pandas.DataFrame(good)
    frame["window"] = [np.nan, 5, pandas.NA]
    frame.loc[1, "data"] = np.nan
    rows = [lumbo.batch.run_record(row, "align", {"all": True}, i) for i, (_, row) in enumerate(frame.iterrows())]
    assert [r["ok"] for r in rows] == [True, False, True]
    assert rows[1]["error_type"] == "UsageError" and "data missing" in rows[1]["error"]


class _LostThenFinished:
    """A future as a dying worker leaves it: "lost" until the scheduler has
    computed it again, its result then the task's own."""

    status = "lost"

    def __init__(self, value):
        self.value = value

    def exception(self, timeout=None):
        return None

    def result(self, timeout=None):
        self.status = "finished"
        return self.value


def test_a_result_lost_with_its_worker_is_waited_for_not_failed():
    done = {"record": "core0", "ok": True, "command": "align"}
    assert lumbo.batch.gather([_LostThenFinished(done)], [{"record": "core0"}]) == [done]


def test_a_worker_killed_mid_run_loses_no_good_result(tmp_path):
    import os
    import signal
    import time

    rows = []
    for i in range(8):
        data, target, tmodel = write_synthetic_record(tmp_path / f"core{i}", 0.02 + 0.005 * i)
        rows.append({"record": f"core{i}", "data": data, "target": target, "tmodel": tmodel, "interval": 0.01})
    rows[5] = dict(rows[5], window=1, method="correlation")  # refused: its own error, whatever happens
    cluster = distributed.LocalCluster(n_workers=2, processes=True, threads_per_worker=1, dashboard_address=None)
    with distributed.Client(cluster) as c:
        futures = lumbo.batch.submit(c, rows, all=True)
        finished = []
        for future in distributed.as_completed(futures):
            finished.append(future)
            if len(finished) == 2:
                break
        # Kill the worker that holds a finished result while the others run.
        holder = next(iter(c.who_has([finished[0]])[finished[0].key]))
        pid = c.run(os.getpid, workers=[holder])[holder]
        os.kill(pid, signal.SIGKILL)
        time.sleep(0.2)
        results = lumbo.batch.gather(futures, rows)
    cluster.close()
    assert [r["record"] for r in results] == [r["record"] for r in rows]
    assert [r["ok"] for r in results] == [i != 5 for i in range(8)], [r.get("error") for r in results]
    assert results[5]["error_type"] == "Refused"
    here = lumbo.align(rows[0]["data"], rows[0]["target"], rows[0]["tmodel"], interval=0.01)
    assert np.array_equal(results[0]["table"], here.table)
