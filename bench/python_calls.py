#!/usr/bin/python3
"""Times the Python module against what it wraps, in the same run:
  0. N compute_beads calls on 20-bead models, each with the reading of Dt
     and the diffusion matrix, against the bare solve of the same models
     (the solver entry a bead case calls, timed inside the engine), and the
     same models given to compute_beads_many at once, and the same calls
     when the document is asked for too (to_json());
  1. the same calls against the program on a main data file of the same N
     bead cases, which reads, solves and writes each;
  2. compute() on ubiquitin against the command line at the same settings.
Usage: PYTHONPATH=build/python bench/python_calls.py build/src/mortavel [N] [--calls-only]
"""

import os
import subprocess
import sys
import tempfile
import time

import numpy as np

import mortavel

program = os.path.abspath(sys.argv[1])
calls = int(sys.argv[2]) if len(sys.argv) > 2 and sys.argv[2].isdigit() else 1000
here = os.path.dirname(os.path.abspath(__file__))
ubiquitin = os.path.join(here, "..", "tests", "data", "atoms", "1ubq.cif")

rng = np.random.default_rng(1)
models = [(rng.normal(scale=6.0, size=(20, 3)), rng.uniform(1.0, 2.0, size=20)) for _ in range(calls)]


def best_of(n, f):
    times = []
    for _ in range(n):
        t = time.perf_counter()
        f()
        times.append(time.perf_counter() - t)
    return min(times)


def beads_in_python():
    # The call and the reading of its main values: nothing is left unread
    # that a lazy Result could put off.
    for c, r in models:
        result = mortavel.compute_beads(c, r, mass="10kDa", vbar=0.73)
        dt = result.properties["dt"]
        dt.value, dt.uncertainty
        result.diffusion_matrix


BEAD_ARGS = ["--kind=beads", "--mass=10kDa", "--vbar=0.73", "--inter=1", "--", "beads"]


def bare_solves():
    return sum(mortavel._engine._time_bead_solve(BEAD_ARGS, c, r) for c, r in models)


def beads_with_reports():
    for c, r in models:
        mortavel.compute_beads(c, r, mass="10kDa", vbar=0.73).to_json()


def beads_at_once():
    # One call for all the models, then the same reading of each.
    for result in mortavel.compute_beads_many(models, mass="10kDa", vbar=0.73):
        dt = result.properties["dt"]
        dt.value, dt.uncertainty
        result.diffusion_matrix


# Interleaved, best of 5 each, so that the load of a shared machine falls on all.
solves, values, many, reports = [], [], [], []
for _ in range(5):
    solves.append(bare_solves())
    values.append(best_of(1, beads_in_python))
    many.append(best_of(1, beads_at_once))
    reports.append(best_of(1, beads_with_reports))
solve, value = min(solves) / calls, min(values) / calls
at_once, report = min(many) / calls, min(reports) / calls
print("load average at the end: %.2f %.2f %.2f" % os.getloadavg())
print("bare solve of a 20-bead model: %.1f us" % (1e6 * solve))
print("compute_beads + reading Dt and the diffusion matrix, %d calls on 20 beads: %.1f us per call, "
      "%.2f x the solve" % (calls, 1e6 * value, value / solve))
print("compute_beads_many of the %d models, then the same reading: %.1f us per model, %.2f x the solve"
      % (calls, 1e6 * at_once, at_once / solve))
print("compute_beads with to_json() of each: %.1f us per call, %.2f x the solve" % (1e6 * report, report / solve))
if "--calls-only" in sys.argv:
    sys.exit(0)

with tempfile.TemporaryDirectory() as folder:
    # The same models as bead files of one main data file: the program's own
    # loop over cases, with the files each case writes.
    lines = []
    for k, (c, r) in enumerate(models):
        name = "b%04d" % k
        with open(os.path.join(folder, name + ".txt"), "w") as f:
            f.write("1.0E-08\n20\n")
            for (x, y, z), radius in zip(c, r):
                f.write("%r %r %r %r\n" % (x, y, z, radius))
        lines += [name.ljust(20), name, name + ".txt", "293.15", "0.010016", "10000", "0.73", "1.0",
                  "0", "0", "0", "1"]
    lines.append("*")
    with open(os.path.join(folder, "vanto.dat"), "w") as f:
        f.write("\n".join(lines) + "\n")
    program_loop = best_of(3, lambda: subprocess.run([program, "--imode", "11"], cwd=folder,
                                                      check=True, capture_output=True))
    python_loop = value * calls
    print("program, %d bead cases of one main data file: %.1f us per case" % (calls, 1e6 * program_loop / calls))
    print("ratio (module / program loop): %.2f" % (python_loop / program_loop))

    settings = ["--sigma", "1.6:3.0:6"]
    cli = best_of(3, lambda: subprocess.run([program, ubiquitin, *settings], cwd=folder, check=True,
                                            capture_output=True))
    module = best_of(3, lambda: mortavel.compute(ubiquitin, sigma=(1.6, 3.0, 6)))
    print("ubiquitin, sigma 1.6:3.0:6: command line %.3f s, compute() %.3f s, ratio %.3f"
          % (cli, module, module / cli))
