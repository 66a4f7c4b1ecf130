"""compute_beads(): bead models solved directly, against exact hydrodynamics
and against the same bead file run through the program."""

import math

import numpy as np
import pytest

import mortavel
from conftest import run_program, without_names

# The program's Boltzmann constant for its solver (erg/K) and the default
# solvent, water at 20 C.
BOLTZMANN = 1.380066e-16
T = 293.15
ETA_POISE = 0.010016


def stokes_dt(radius_angstrom):
    return BOLTZMANN * T / (6 * math.pi * ETA_POISE * radius_angstrom * 1e-8)


@pytest.mark.parametrize("interaction, ratio", [
    # Two touching spheres of radius a: the Oseen and Rotne-Prager-Yamakawa
    # couplings at 2a both average to 1/(12 pi eta a), so Dt = 3/4 of one
    # sphere's; without interaction the pair drags twice as much.
    ("rpy", 0.75),
    ("oseen", 0.75),
    ("none", 0.5),
])
def test_two_touching_beads(interaction, ratio):
    a = 1.7
    centres = np.array([[5.0, -2.0, 1.0], [5.0 + 2 * a, -2.0, 1.0]])
    result = mortavel.compute_beads(centres, [a, a], interaction=interaction, mass="1kDa", vbar=0.73)
    dt = result.properties["dt"]
    assert dt.provenance == "single_bead_model"
    assert dt.value == pytest.approx(ratio * stokes_dt(a), rel=1e-6)
    # By symmetry the centre of diffusion is midway, in the frame given.
    assert result.centre_of_diffusion == pytest.approx([5.0 + a, -2.0, 1.0], abs=1e-4)
    assert result.shells is None


def rod(n=12, radius=1.0):
    centres = np.zeros((n, 3))
    centres[:, 0] = np.arange(n) * 2.2 * radius - 7.0  # apart, as the Oseen tensor needs
    centres[:, 1] = 0.25 * np.arange(n)  # a little tilted, so no coordinate is special
    return centres, np.full(n, radius)


@pytest.mark.parametrize("interaction, inter", [
    ("rpy", 1), ("oseen", 0), ("double_sum", 2), ("iterative", 4), ("none", 9),
])
def test_rod_equals_the_bead_file_through_the_program(tmp_path, interaction, inter):
    centres, radii = rod()
    lines = ["1.0E-08", "%d" % len(radii)]
    lines += ["%r %r %r %r" % (x, y, z, r) for (x, y, z), r in zip(centres, radii)]
    (tmp_path / "rod.txt").write_text("\n".join(lines) + "\n")
    options = ["--mass", "2kDa", "--vbar", "0.73", "--scattering"]
    expected = run_program(tmp_path, "rod.txt", "--kind", "beads", "--inter", str(inter), *options)
    result = mortavel.compute_beads(centres, radii, interaction=interaction, mass="2kDa", vbar=0.73,
                                    scattering=True)
    assert without_names(result.document) == without_names(expected)
