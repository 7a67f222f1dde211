"""Ctrl+C stops a long solve: the signal that it sends to the process raises
KeyboardInterrupt in the solving thread soon after, and the module works on."""

import os
import random
import signal
import threading
import time

import boolequ


def random_side(variables=30, products=1000, seed=7):
    """A sum of random products of three literals over every one of the variables."""
    rng = random.Random(seed)
    names = [f"x{i:02d}" for i in range(variables)]
    terms = ["*".join(name if rng.random() < 0.5 else f"not({name})"
                      for name in rng.sample(names, 3)) for _ in range(products)]
    return "+".join(terms + ["*".join(names)])


def test_ctrl_c_stops_a_long_solve_with_keyboard_interrupt():
    side = random_side()
    sent = []

    def ctrl_c():
        sent.append(time.monotonic())
        os.kill(os.getpid(), signal.SIGINT)

    timer = threading.Timer(0.3, ctrl_c)
    timer.start()
    try:
        boolequ.solve(side, "0", engine="enumerate")
    except KeyboardInterrupt:
        stopped = time.monotonic()
    else:
        raise AssertionError("the solve ended before Ctrl+C")
    finally:
        timer.join()
    # The whole enumeration of 2^30 rows over 1000 products takes seconds; it stops within
    # 100 ms of the signal, and well within a second on a busy machine.
    assert stopped - sent[0] < 1.0
    assert boolequ.solve("a+b*c", "b+a*c").count == 6
