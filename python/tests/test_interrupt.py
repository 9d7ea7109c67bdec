"""Ctrl+C and the interpreter's lock during long runs: the run releases the
lock (other Python threads go on), and SIGINT stops it as "Stop" does and
raises KeyboardInterrupt."""
import os
import signal
import threading

import pytest

import lumbo


def one_long_sub_model(tmp_path, record, ages=(0, 400)):
    """The record's data and target with tie points at the ages given only:
    at interval 0.002 one sub-model of 6,250 x 62,500 cells, about a second
    of work on an idle machine (at 0.005 it took 0.2 s with lean matrices,
    no longer than the timer below)."""
    lines = open(record[2]).read().splitlines()
    picked = [line for line in lines if line.split()[1] in {str(a) for a in ages}]
    tmodel = tmp_path / "long.txt"
    tmodel.write_text("\n".join(picked) + "\n")
    return record[0], record[1], str(tmodel)


def test_ctrl_c_stops_a_run_while_other_threads_go_on(tmp_path, record):
    long_inputs = one_long_sub_model(tmp_path, record)
    beside = {}

    def meanwhile():
        # Runs only if the long run has let go of the interpreter's lock.
        beside["result"] = lumbo.align(*record, all=True)
        os.kill(os.getpid(), signal.SIGINT)

    timer = threading.Timer(0.2, meanwhile)
    timer.start()
    try:
        with pytest.raises(KeyboardInterrupt):
            lumbo.align(*long_inputs, interval=0.002, matrices="lean")
    finally:
        timer.join()
    assert beside["result"].aligned == [1, 2, 3, 4]
    # The module goes on working after the interruption.
    assert lumbo.align(*record, submodel=2).aligned == [2]


def test_ctrl_c_during_a_check_raises_once_the_folds_under_way_finish(tmp_path, record):
    inputs = one_long_sub_model(tmp_path, record, ages=(0, 200, 400))
    # About 1.5 s of work on an idle 2-core machine: the signal comes well
    # inside it however fast the machine.
    timer = threading.Timer(0.1, lambda: os.kill(os.getpid(), signal.SIGINT))
    timer.start()
    try:
        with pytest.raises(KeyboardInterrupt):
            lumbo.check(*inputs, interval=0.002, matrices="lean", workers=1)
    finally:
        timer.join()
