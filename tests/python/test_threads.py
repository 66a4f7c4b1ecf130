"""Cases computed in two threads at once give the results of the same cases
computed one after the other: the engine keeps no state between calls."""

import threading

import numpy as np

import mortavel
from conftest import atoms_file


def cases():
    centres = np.random.default_rng(7).normal(scale=12.0, size=(300, 3))
    return [
        lambda: mortavel.compute(atoms_file("1ejg.cif"), sigma=(1.6, 3.0, 3), scattering=True,
                                 covolume=2000),
        lambda: mortavel.compute_beads(centres, np.full(300, 1.5), mass="30kDa", vbar=0.73,
                                       scattering=True, distances=True, covolume=2000),
    ]


def test_two_threads_equal_one_after_the_other():
    one_after_the_other = [case().to_json() for case in cases()]
    at_once = [None, None]
    errors = []

    def run(k, case):
        try:
            for _ in range(2):
                text = case().to_json()
                if at_once[k] is not None and text != at_once[k]:
                    errors.append("case %d changed between calls" % k)
                at_once[k] = text
        except Exception as e:  # reported below, in the main thread
            errors.append(repr(e))

    threads = [threading.Thread(target=run, args=(k, case)) for k, case in enumerate(cases())]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert errors == []
    assert at_once == one_after_the_other
