"""compute() on atomic structures: from a path and from a gemmi.Structure in
memory, against the command line on the same file at the same settings."""

import json
import os

import gemmi
import pytest

import mortavel
from conftest import atoms_file, run_program, without_names

# The settings of one comparison, as keywords and as the command line's options.
SETTINGS = {"temperature": "25C", "viscosity": "0.8904cP", "sigma": (1.6, 3.0, 4), "scattering": True,
            "distances": True}
OPTIONS = ["--temperature", "25C", "--viscosity", "0.8904cP", "--sigma", "1.6:3.0:4", "--scattering",
           "--distances"]


@pytest.fixture(scope="module")
def program_results(tmp_path_factory):
    """The command line's document for each file, computed once."""
    results = {}

    def of(name, *extra):
        key = (name, extra)
        if key not in results:
            folder = tmp_path_factory.mktemp("cli")
            results[key] = run_program(folder, atoms_file(name), *OPTIONS, *extra)
        return results[key]

    return of


@pytest.mark.parametrize("file_name, handed_over", [
    ("1ubq.cif", "path"),
    ("1ubq.cif", "gemmi"),
    ("1ubq.pdb", "gemmi"),  # SEQRES becomes gemmi's entities, then the same sequence
])
def test_equals_the_command_line(program_results, in_empty_folder, file_name, handed_over):
    path = atoms_file(file_name)
    structure = path if handed_over == "path" else gemmi.read_structure(path)
    result = mortavel.compute(structure, **SETTINGS)
    expected = program_results(file_name)
    assert without_names(result.document) == without_names(expected)
    if handed_over == "path":
        # The same document, byte for byte, but the place of the file.
        assert result.document["case"] == expected["case"] | {"structure_file": path}


@pytest.mark.parametrize("file_name, selection, options", [
    ("1ubq_2fold.cif", {"chains": "A"}, ["--chains", "A"]),
    ("1ubq_2fold.pdb", {"chains": ["A"]}, ["--chains", "A"]),
])
def test_selection_of_a_structure_in_memory(program_results, file_name, selection, options):
    structure = gemmi.read_structure(atoms_file(file_name))
    result = mortavel.compute(structure, **SETTINGS, **selection)
    assert without_names(result.document) == without_names(program_results(file_name, *options))


@pytest.mark.parametrize("file_name, handed_over", [
    ("1ubq_2fold.cif", "path"),
    ("1ubq_2fold.cif", "gemmi"),  # _pdbx_struct_assembly_gen, by label_asym_id
    ("1ubq_2fold.pdb", "gemmi"),  # REMARK 350, by author chain
])
def test_assembly_from_a_path_and_from_memory(program_results, file_name, handed_over):
    path = atoms_file(file_name)
    structure = path if handed_over == "path" else gemmi.read_structure(path)
    result = mortavel.compute(structure, assembly="2", **SETTINGS)
    expected = program_results(file_name, "--assembly", "2")
    assert without_names(result.document) == without_names(expected)
    # Two copies of the chain: not the chain alone.
    assert result.document["properties"] != program_results(file_name)["properties"]


def test_assembly_the_structure_does_not_define():
    structure = gemmi.read_structure(atoms_file("1ubq_2fold.cif"))
    with pytest.raises(mortavel.InputError, match="assembly 7: no such assembly.*1, 2"):
        mortavel.compute(structure, assembly="7", **SETTINGS)
    bare = gemmi.read_structure(atoms_file("1ubq.cif"))
    bare.assemblies.clear()
    with pytest.raises(mortavel.InputError, match="defines no biological assembly"):
        mortavel.compute(bare, assembly="1", **SETTINGS)


def test_model_of_an_ensemble_in_memory():
    # The second model of an NMR ensemble, read from the file and from
    # gemmi's structure, differs from the first.
    path = atoms_file("2k39_truncated.cif")
    settings = dict(SETTINGS, scattering=False, distances=False)
    from_file = mortavel.compute(path, model=2, **settings)
    in_memory = mortavel.compute(gemmi.read_structure(path), model=2, **settings)
    first = mortavel.compute(path, model=1, **settings)
    assert without_names(in_memory.document) == without_names(from_file.document)
    assert in_memory.properties["rg"].value != first.properties["rg"].value


def test_result_values_and_files(program_results, tmp_path_factory, in_empty_folder):
    result = mortavel.compute(atoms_file("1ubq.cif"), **SETTINGS)
    expected = program_results("1ubq.cif")
    dt = result.properties["dt"]
    assert dt.value == expected["properties"]["dt_cm2_s"]["value"]
    assert dt.uncertainty == expected["properties"]["dt_cm2_s"]["uncertainty"]
    assert (dt.unit, dt.provenance) == ("cm2/s", "extrapolated")
    assert result.properties["frictional_ratio"].provenance == "derived"
    assert result.settings["temperature"] == (298.15, "K", "given")
    assert result.settings["molecular_weight"].provenance == "computed_from_sequence"
    d = result.diffusion_matrix
    assert d.shape == (6, 6)
    assert (d == d.T).all()
    assert list(d[0, :3]) == expected["diffusion_matrix"]["dtt_cm2_s"][0]
    assert len(result.shells["sigma"]) == 4 and len(result.shells["dt"]) == 4
    assert len(result.scattering.p) == len(expected["non_hydrodynamic"]["scattering"]["p_h"])
    assert len(result.distances.r_cm) > 0
    assert "1ubq" in result.table and "Dt" in result.table
    assert result.log.strip()

    # Written out, the files are those the command line writes.
    out = tmp_path_factory.mktemp("written")
    result.write(str(out))
    assert sorted(os.listdir(out)) == ["1ubq-saxs.dat", "1ubq-she.bea", "1ubq-she.pqr",
                                       "1ubq-she.vrml", "1ubq.json", "1ubq.res", "1ubq.sol",
                                       "summary.txt"]
    assert json.loads((out / "1ubq.json").read_text()) == result.document


def test_write_under_another_name(tmp_path):
    result = mortavel.compute(atoms_file("1ejg.cif"), sigma=(1.6, 3.0, 3))
    result.write(str(tmp_path), "crambin")
    written = json.loads((tmp_path / "crambin.json").read_text())
    assert written["case"]["name"] == "crambin"
    assert written["properties"] == result.document["properties"]


def test_nothing_written_even_when_every_file_is_asked(in_empty_folder):
    result = mortavel.compute(atoms_file("1ejg.cif"), sigma=(1.6, 3.0, 3), internal=True, plots=True)
    # Internal mode keeps its log and work files, here in memory only.
    assert "1ejg.log" in result.files and "1ejg-extrapolation.svg" in result.files
    assert "1ejg.res" in result.log
