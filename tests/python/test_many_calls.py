"""Many small calls of compute_beads(): the plan of settings seen before, the
arrays in any form numpy reads, and many models in one call all give the
values of a call made afresh."""

import threading

import numpy as np
import pytest

import mortavel


def cloud(n, seed):
    rng = np.random.default_rng(seed)
    return rng.normal(scale=6.0, size=(n, 3)), rng.uniform(1.0, 2.0, size=n)


def values(result):
    """Everything a Result gives without its reports, NaN made comparable."""
    d = result.diffusion_matrix
    return (result.name, result.properties, result.settings, result.warnings,
            None if d is None else d.tobytes(), result.centre_of_diffusion.tobytes())


def test_values_are_a_propertys_and_a_settings_namedtuples():
    result = mortavel.compute_beads(*cloud(8, 1), mass="10kDa", vbar=0.73)
    dt = result.properties["dt"]
    assert type(dt) is mortavel.Property and dt._asdict()["unit"] == "cm2/s"
    assert dt == (dt.value, None, "cm2/s", "single_bead_model")
    vbar = result.settings["vbar"]
    assert type(vbar) is mortavel.Setting and vbar == (0.73, "cm3/g", "given")


@pytest.mark.parametrize("form", [
    lambda a: a.tolist(),
    lambda a: a.astype(np.float32),  # the engine computes in single precision
    lambda a: np.asfortranarray(a),
    lambda a: np.repeat(a, 2, axis=0)[::2],  # a view with strides
])
def test_arrays_in_any_form_give_the_values_of_float64_arrays(form):
    centres, radii = cloud(12, 2)
    centres = centres.astype(np.float32).astype(float)
    radii = radii.astype(np.float32).astype(float)
    expected = values(mortavel.compute_beads(centres, radii, mass="10kDa", vbar=0.73))
    got = values(mortavel.compute_beads(form(centres), form(radii), mass="10kDa", vbar=0.73))
    assert got == expected


def test_settings_equal_in_value_but_not_in_type_are_not_taken_for_each_other():
    # True == 1 == 1.0 in Python, but a flag, an integer and a real are not
    # the same setting: each is checked as it would be on its own.
    centres, radii = cloud(6, 3)
    fresh = {}
    for ivolr in (1, True, 1.0):
        try:
            fresh[type(ivolr)] = values(mortavel.compute_beads(centres, radii, mass="10kDa", vbar=0.73,
                                                               ivolr=ivolr))
        except mortavel.InputError as e:
            fresh[type(ivolr)] = str(e)
    assert isinstance(fresh[int], tuple) and fresh[int][2]["ivolr"].value == 1
    for ivolr in (True, 1.0, 1, True):
        try:
            again = values(mortavel.compute_beads(centres, radii, mass="10kDa", vbar=0.73, ivolr=ivolr))
        except mortavel.InputError as e:
            again = str(e)
        assert again == fresh[type(ivolr)], ivolr


def test_changed_settings_and_changed_arrays_are_computed_anew():
    centres, radii = cloud(10, 4)
    first = mortavel.compute_beads(centres, radii, mass="10kDa", vbar=0.73)
    other_mass = mortavel.compute_beads(centres, radii, mass="20kDa", vbar=0.73)
    assert other_mass.settings["molecular_weight"].value == 20000.0
    assert other_mass.properties["dt"] == first.properties["dt"]
    assert other_mass.properties["sedimentation"].value != first.properties["sedimentation"].value
    dt = first.properties["dt"].value
    centres *= 2.0
    radii *= 2.0
    # The first result is of the arrays as they were; a new call of the new ones.
    assert first.properties["dt"].value == dt
    assert mortavel.compute_beads(centres, radii, mass="10kDa", vbar=0.73).properties["dt"].value \
        == pytest.approx(dt / 2.0, rel=1e-6)


def test_many_models_in_one_call_equal_one_call_each():
    models = [cloud(n, seed) for seed, n in enumerate((1, 5, 20, 7))]
    for interaction in ("rpy", "oseen", "none"):
        many = mortavel.compute_beads_many(models, interaction=interaction, mass="10kDa", vbar=0.73)
        one_each = [mortavel.compute_beads(c, r, interaction=interaction, mass="10kDa", vbar=0.73)
                    for c, r in models]
        assert [values(r) for r in many] == [values(r) for r in one_each]
    # The reports, made on first use, are those of the model's own case.
    assert many[2].to_json() == one_each[2].to_json()
    assert mortavel.compute_beads_many([], mass="10kDa", vbar=0.73) == []


def test_many_models_name_the_model_that_fails():
    good = cloud(4, 5)
    with pytest.raises(mortavel.InputError, match=r"models\[1\]: radii row 2"):
        mortavel.compute_beads_many([good, (good[0], [1.0, 1.0, -1.0, 1.0])], mass="10kDa", vbar=0.73)
    overlapping = ([[0.0, 0.0, 0.0], [1.0, 0.0, 0.0]], [1.0, 1.0])
    with pytest.raises(mortavel.CaseError, match=r"models\[2\]: .*not positive definite"):
        mortavel.compute_beads_many([good, good, overlapping], interaction="oseen", mass="1kDa", vbar=0.73)
    with pytest.raises(mortavel.InputError, match="mass"):
        mortavel.compute_beads_many([good])


def test_small_calls_in_two_threads_equal_one_after_the_other():
    # The fast route: settings planned once, the engine's values read back.
    models = [cloud(20, seed) for seed in range(40)]
    expected = [values(mortavel.compute_beads(c, r, mass="10kDa", vbar=0.73)) for c, r in models]
    got = [None] * len(models)
    errors = []

    def run(start):
        try:
            for k in range(start, len(models), 2):
                got[k] = values(mortavel.compute_beads(*models[k], mass="10kDa", vbar=0.73))
        except Exception as e:  # reported below, in the main thread
            errors.append(repr(e))

    threads = [threading.Thread(target=run, args=(k,)) for k in (0, 1)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert errors == []
    assert got == expected
