"""Shared fixtures of the Python module's tests: the program and the test
data, as CTest passes them, and the command line's results to compare with."""

import json
import os
import shutil
import subprocess

import pytest

DATA = os.environ.get("MORTAVEL_TEST_DATA", os.path.join(os.path.dirname(__file__), "..", "data"))
PROGRAM = os.environ.get("MORTAVEL_EXE", "mortavel")


def atoms_file(name):
    return os.path.join(DATA, "atoms", name)


def run_program(folder, *args):
    """Runs the program in `folder` and returns the JSON document of its one case."""
    done = subprocess.run([PROGRAM, *args, "--json", "-"], cwd=folder, capture_output=True, text=True)
    assert done.returncode == 0, done.stderr
    return json.loads(done.stdout)


def without_names(document):
    """The document without what names the input (the file, its title), which
    differs between a file and a structure handed over in memory."""
    d = json.loads(json.dumps(document))
    for key in ("structure_file", "title", "name"):
        d["case"].pop(key, None)
    return d


@pytest.fixture
def in_empty_folder(tmp_path, monkeypatch):
    """Runs the test in an empty working folder, and fails it if anything
    appears there."""
    monkeypatch.chdir(tmp_path)
    yield tmp_path
    assert os.listdir(tmp_path) == []


@pytest.fixture
def copy_of():
    made = []

    def copy(source, folder):
        target = os.path.join(folder, os.path.basename(source))
        shutil.copyfile(source, target)
        made.append(target)
        return target

    return copy
