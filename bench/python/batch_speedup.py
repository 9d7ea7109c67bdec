#!/usr/bin/env python3
"""lumbo.batch's speed-up: N records (50 by default) x the default sweep on
a dask.distributed LocalCluster of 1 and then 2 worker processes (one
thread each; each sweep on one thread), timed from the first submission to
the last result (the cluster's start-up not counted), and in this process
one after another for reference.

The records are synthetic 400-kyr cores (the tests' record) with data
steps from 0.03 to 0.08 m and tie points every 100 kyr, so they differ.

    PYTHONPATH=build/python /usr/bin/python3 bench/python/batch_speedup.py [--records 50] [--workers 1 2]
"""
import argparse
import pathlib
import sys
import tempfile
import time

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "python" / "tests"))

from conftest import write_synthetic_record  # noqa: E402

import lumbo  # noqa: E402
import lumbo.batch  # noqa: E402


def make_records(count, folder):
    records = []
    for i in range(count):
        step = 0.03 + 0.05 * i / max(count - 1, 1)
        data, target, tmodel = write_synthetic_record(pathlib.Path(folder) / f"core{i:03d}", round(step, 4))
        records.append({"record": f"core{i:03d}", "data": data, "target": target, "tmodel": tmodel})
    return records


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--records", type=int, default=50)
    parser.add_argument("--workers", type=int, nargs="+", default=[1, 2])
    parser.add_argument("--serial", action="store_true", help="also time the sweeps in this process")
    parser.add_argument("--dask-malloc", action="store_true",
                        help="keep Dask's MALLOC_TRIM_THRESHOLD_ for the workers (see lumbo.batch.WORKER_ENVIRON)")
    args = parser.parse_args()
    import dask
    from dask.distributed import Client, LocalCluster

    if not args.dask_malloc:
        dask.config.set({"distributed.nanny.pre-spawn-environ": lumbo.batch.WORKER_ENVIRON})

    folder = tempfile.mkdtemp()
    records = make_records(args.records, folder)
    times = {}
    if args.serial:
        start = time.perf_counter()
        for r in records:
            lumbo.sweep(r["data"], r["target"], r["tmodel"], workers=1)
        times["serial"] = time.perf_counter() - start
        print(f"in this process, one after another: {times['serial']:.1f} s", flush=True)
    for n in args.workers:
        with LocalCluster(n_workers=n, threads_per_worker=1, processes=True, dashboard_address=None) as cluster, \
                Client(cluster) as client:
            client.run(lambda: __import__("lumbo"))  # every worker has imported the module
            start = time.perf_counter()
            results = lumbo.batch.run(client, records, command="sweep")
            times[n] = time.perf_counter() - start
        failed = [r["record"] for r in results if not r["ok"]]
        print(f"{n} worker(s): {times[n]:.1f} s for {len(records)} records x the default sweep"
              f"{'; failed: ' + ', '.join(failed) if failed else ''}", flush=True)
    if 1 in times and 2 in times:
        print(f"speed-up 2 workers / 1 worker: {times[1] / times[2]:.2f}x")
    return 0


if __name__ == "__main__":
    sys.exit(main())
