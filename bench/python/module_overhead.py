#!/usr/bin/env python3
"""The Python module's overhead against lumbo-cli on Ex0 (DSDP 607, every
sub-model aligned, the result file written; or with --command posterior,
the posterior of every sub-model with 1000 paths, the intervals file
written), timed three ways:

  cli      the whole process: lumbo-cli align DATA TARGET TMODEL --all -o FILE
           (lumbo-cli posterior DATA TARGET TMODEL --all --samples 1000 --intervals FILE)
  python   the whole process: python3 -c "import lumbo; lumbo.align(..., all=True, output=FILE)"
           (lumbo.posterior(..., all=True, n_paths=1000, intervals=FILE))
  call     in one running interpreter: the lumbo call alone

The two whole processes are timed in turn (A B A B ...), the call after
them. Prints min, median and max of each in seconds.

    PYTHONPATH=build/python /usr/bin/python3 bench/python/module_overhead.py --cli build/bin/lumbo-cli [--runs 10]
        [--command posterior] [--samples 1000]
"""
import argparse
import os
import pathlib
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = pathlib.Path(__file__).resolve().parents[2]


def timed(command, env=None):
    start = time.perf_counter()
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
    return time.perf_counter() - start


def line(name, values):
    return (f"{name:<8} min {min(values):.3f} s   median {statistics.median(values):.3f} s   "
            f"max {max(values):.3f} s   ({len(values)} runs)")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--cli", default=str(ROOT / "build" / "bin" / "lumbo-cli"))
    parser.add_argument("--runs", type=int, default=10)
    parser.add_argument("--command", choices=("align", "posterior"), default="align")
    parser.add_argument("--samples", type=int, default=1000)
    args = parser.parse_args()
    files = [str(ROOT / "resources" / f"{kind}_ex0.txt") for kind in ("data", "target", "tmodel")]
    out = tempfile.mkdtemp()
    cli_file, py_file, call_file = (os.path.join(out, n) for n in ("cli.txt", "py.txt", "call.txt"))
    if args.command == "align":
        cli_words = ["align", *files, "--all", "-o", cli_file]
        script = f"import lumbo; lumbo.align(*{files!r}, all=True, output={py_file!r})"
        what = "Ex0 align --all, result file written"
    else:
        cli_words = ["posterior", *files, "--all", "--samples", str(args.samples), "--intervals", cli_file]
        script = (f"import lumbo; lumbo.posterior(*{files!r}, all=True, n_paths={args.samples}, "
                  f"intervals={py_file!r})")
        what = f"Ex0 posterior --all --samples {args.samples}, intervals file written"

    cli, whole = [], []
    for _ in range(args.runs):
        cli.append(timed([args.cli, *cli_words]))
        whole.append(timed([sys.executable, "-c", script], env=dict(os.environ)))

    import lumbo

    def call_once():
        if args.command == "align":
            lumbo.align(*files, all=True, output=call_file)
        else:
            lumbo.posterior(*files, all=True, samples=args.samples, intervals=call_file)

    call_once()  # warm: the files in the page cache, the module loaded
    call = []
    for _ in range(args.runs):
        start = time.perf_counter()
        call_once()
        call.append(time.perf_counter() - start)
    start = time.perf_counter()
    subprocess.run([sys.executable, "-c", "import lumbo"], check=True)
    startup = time.perf_counter() - start

    same = open(cli_file, "rb").read() == open(py_file, "rb").read() == open(call_file, "rb").read()
    print(f"{what} ({'identical bytes' if same else 'FILES DIFFER'})")
    print(line("cli", cli))
    print(line("python", whole))
    print(line("call", call))
    print(f"python3 -c 'import lumbo' alone: {startup:.3f} s (one run)")
    print(f"whole-process overhead (median python - median cli): "
          f"{statistics.median(whole) - statistics.median(cli):+.3f} s; "
          f"call alone against the cli process: {statistics.median(call) - statistics.median(cli):+.3f} s")
    return 0 if same else 1


if __name__ == "__main__":
    sys.exit(main())
