"""Bad input raises InputError, a ValueError, naming what is wrong."""

import os

import numpy as np
import pytest

import mortavel
from conftest import atoms_file

UBQ = atoms_file("1ubq.cif")
TWO = np.array([[0.0, 0.0, 0.0], [2.0, 0.0, 0.0]])
BEAD_SETTINGS = {"mass": "1kDa", "vbar": 0.73}


@pytest.mark.parametrize("call, named", [
    # Units, as on the command line, with the keyword's name.
    (lambda: mortavel.compute(UBQ, temperature="20"), "temperature"),
    (lambda: mortavel.compute(UBQ, temperature="20F"), "temperature"),
    (lambda: mortavel.compute(UBQ, viscosity="1.002kg"), "viscosity"),
    (lambda: mortavel.compute(UBQ, density="0.1g/cm3"), "density"),
    (lambda: mortavel.compute(UBQ, sigma=(3.0, 1.0, 4)), "sigma"),
    (lambda: mortavel.compute(UBQ, sigma=(1.0, 3.0)), "sigma"),
    (lambda: mortavel.compute(UBQ, no_such_setting=1), "no_such_setting"),
    (lambda: mortavel.compute(UBQ, each_model=True), "each_model"),
    (lambda: mortavel.compute(UBQ, model=0), "model"),
    (lambda: mortavel.compute(UBQ, nmr=[600, 5000]), "nmr"),
    # Files.
    (lambda: mortavel.compute("no-such-file.cif"), "no-such-file.cif"),
    (lambda: mortavel.compute(os.path.join(os.path.dirname(UBQ), "..", "README.md")), "README.md"),
    (lambda: mortavel.compute(UBQ, model=3), "model"),
    (lambda: mortavel.compute(3), "structure"),
    # Arrays.
    (lambda: mortavel.compute_beads([[0.0, 0.0, np.nan], [2.0, 0.0, 0.0]], [1.0, 1.0], **BEAD_SETTINGS),
     "centres row 0"),
    (lambda: mortavel.compute_beads([[0.0, 0.0, 0.0], [np.inf, 0.0, 0.0]], [1.0, 1.0], **BEAD_SETTINGS),
     "centres row 1"),
    (lambda: mortavel.compute_beads(TWO, [1.0, 1.0, 1.0], **BEAD_SETTINGS), "radii"),
    (lambda: mortavel.compute_beads(TWO, [1.0, 0.0], **BEAD_SETTINGS), "radii row 1"),
    (lambda: mortavel.compute_beads(TWO[:, :2], [1.0, 1.0], **BEAD_SETTINGS), "centres"),
    (lambda: mortavel.compute_beads(TWO, [1.0, 1.0], interaction="stokes", **BEAD_SETTINGS), "interaction"),
    (lambda: mortavel.compute_beads(TWO, [1.0, 1.0]), "mass"),
])
def test_bad_input_is_named(in_empty_folder, call, named):
    with pytest.raises(mortavel.InputError) as raised:
        call()
    assert isinstance(raised.value, ValueError)
    assert named in str(raised.value)
    # The command line's option syntax is not what a caller wrote.
    assert "--" not in str(raised.value)


def test_a_case_that_cannot_go_on_raises_case_error(in_empty_folder):
    # Overlapping beads under the Oseen tensor: its matrix is not positive definite.
    with pytest.raises(mortavel.CaseError, match="not positive definite"):
        mortavel.compute_beads([[0.0, 0.0, 0.0], [1.0, 0.0, 0.0]], [1.0, 1.0], interaction="oseen",
                               **BEAD_SETTINGS)
