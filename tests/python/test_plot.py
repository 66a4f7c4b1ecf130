"""The figures of a result, and matplotlib imported only when one is drawn."""

import subprocess
import sys

import pytest

import mortavel
from conftest import atoms_file


def test_matplotlib_is_imported_only_for_a_figure():
    code = "import sys, mortavel; print('matplotlib' in sys.modules)"
    done = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, check=True)
    assert done.stdout.strip() == "False"


@pytest.fixture(scope="module")
def crambin():
    return mortavel.compute(atoms_file("1ejg.cif"), sigma=(1.6, 3.0, 3), scattering=True, distances=True)


def test_extrapolation_figure(crambin):
    fig = mortavel.plot.extrapolation(crambin)
    assert len(fig.axes) == 6
    dt = fig.axes[0]
    shells, fit, at_zero = dt.lines
    assert list(shells.get_xdata()) == list(crambin.shells["sigma"])
    assert at_zero.get_ydata()[0] == pytest.approx(crambin.properties["dt"].value * 1e7)


def test_scattering_figure(crambin):
    fig = mortavel.plot.scattering(crambin)
    assert len(fig.axes) == 2
    assert len(fig.axes[0].lines[0].get_xdata()) == len(crambin.scattering.p)


def test_figures_of_what_was_not_computed():
    beads = mortavel.compute_beads([[0.0, 0.0, 0.0], [2.0, 0.0, 0.0]], [1.0, 1.0], mass="1kDa", vbar=0.73)
    with pytest.raises(ValueError, match="shell"):
        mortavel.plot.extrapolation(beads)
    with pytest.raises(ValueError, match="scattering=True"):
        mortavel.plot.scattering(beads)
