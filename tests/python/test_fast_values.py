"""compute_beads() computes a bead model's values without its reports; the
reports come from the whole case, made on first use. The values must be
those the whole case's document holds, warnings included, in every kind of
model and interaction."""

import numpy as np
import pytest

import mortavel


def rod(n, radius):
    centres = np.zeros((n, 3))
    centres[:, 0] = np.arange(n) * 2.2 * radius
    centres[:, 2] = 0.3 * np.arange(n)
    return centres, np.full(n, radius)


def random_cloud(n, seed):
    # Radii of 1 to 2 angstrom: unequal beads, which the pseudo-PDB file
    # warns of.
    rng = np.random.default_rng(seed)
    return rng.normal(scale=6.0, size=(n, 3)) + 40.0, rng.uniform(1.0, 2.0, size=n)


def one_bead():
    return np.array([[1.0, 2.0, 3.0]]), np.array([2.5])


def values(result):
    return (result.properties, result.settings, result.warnings, result.diffusion_matrix,
            result.centre_of_diffusion)


@pytest.mark.parametrize("model, interaction, settings", [
    (rod(12, 1.0), "rpy", {}),
    (rod(12, 1.0), "oseen", {"temperature": "37C"}),
    (rod(12, 1.0), "double_sum", {"viscosity": "0.89cP", "density": "1.0g/cm3"}),
    (random_cloud(20, 1), "rpy", {}),
    (random_cloud(20, 2), "iterative", {"iter_tolerance": 1e-9, "iter_blocks": 1, "iter_sweeps": 1}),
    (random_cloud(20, 3), "none", {"scattering": True, "covolume": 200}),
    (random_cloud(20, 4), "rpy", {"internal": True, "solver": "packed", "ivolr": 0}),
    (one_bead(), "rpy", {}),
    (one_bead(), "none", {}),
])
def test_values_equal_the_whole_cases_document(in_empty_folder, model, interaction, settings):
    centres, radii = model
    fast = mortavel.compute_beads(centres, radii, interaction=interaction, mass="10kDa", vbar=0.73,
                                  **settings)
    got = values(fast)
    # The same case computed whole, read only from its document.
    whole = mortavel.compute_beads(centres, radii, interaction=interaction, mass="10kDa", vbar=0.73,
                                   **settings)
    document = whole.document
    assert fast.properties.keys() == whole.properties.keys()
    for name, p in got[0].items():
        field = next(f for f in list(document["properties"]) + list(document["derived"])
                     if f == name or f.startswith(name + "_"))
        from_document = document["properties"].get(field) or document["derived"][field]
        assert p.value == from_document["value"], name
        assert p.uncertainty == from_document.get("uncertainty"), name
    for name, s in got[1].items():
        field = next(f for f in document["settings"] if f == name or f.startswith(name + "_"))
        entry = document["settings"][field]
        assert s.value == (entry["value"] if isinstance(entry, dict) else entry), name
    assert got[2] == document["warnings"]
    # Not computed (the double sums): null in the document, NaN in both.
    assert np.array_equal(got[3], whole.diffusion_matrix, equal_nan=True)
    assert np.array_equal(got[4], whole.centre_of_diffusion, equal_nan=True)
    # Reports asked for after the values give the same values again.
    assert values(whole)[2] == got[2]


def test_the_unequal_beads_warning_of_the_visual_file_is_kept():
    # Drawn files are not made for the values, but the warning about how
    # they would be drawn is one of the case's warnings.
    centres, radii = random_cloud(20, 5)
    result = mortavel.compute_beads(centres, radii, mass="10kDa", vbar=0.73)
    assert any("Unequal beads" in w for w in result.warnings)
    assert result.warnings == result.document["warnings"]


def test_reports_are_of_the_arrays_as_given_at_the_call():
    # The arrays are copied: changing them afterwards changes no report.
    centres, radii = rod(6, 1.0)
    result = mortavel.compute_beads(centres, radii, mass="1kDa", vbar=0.73)
    dt = result.properties["dt"].value
    centres *= 3.0
    radii *= 3.0
    assert result.document["properties"]["dt_cm2_s"]["value"] == dt
    assert "Dt" in result.table and result.log.strip()


def test_a_failure_is_raised_by_the_call_not_by_the_reports():
    with pytest.raises(mortavel.CaseError, match="not positive definite"):
        mortavel.compute_beads([[0.0, 0.0, 0.0], [1.0, 0.0, 0.0]], [1.0, 1.0], interaction="oseen",
                               mass="1kDa", vbar=0.73)
