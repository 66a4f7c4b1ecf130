"""Hydrodynamic and solution properties of macromolecules, from Python.

    import gemmi, mortavel
    r = mortavel.compute(gemmi.read_structure("1ubq.cif"), temperature="25C")
    r.properties["dt"]          # Property(value=..., uncertainty=..., unit='cm2/s', ...)
    mortavel.plot.extrapolation(r)

`compute` takes a structure file (any kind the command line takes) or a
gemmi.Structure; `compute_beads` a bead model as arrays. Settings are the
command line's long options with '-' written '_', with the same defaults,
checks and messages. Nothing is written and nothing printed unless asked:
`Result.write` writes the files the command line would, `Result.log` holds
the text of the case's log.
"""

import json
import math
import os
import re
from collections import namedtuple

from . import _engine

__all__ = ["compute", "compute_beads", "Result", "Property", "Setting", "InputError",
           "CaseError", "version"]

#: Raised for a setting, an array or a file that cannot be used; the message
#: names it. A ValueError.
InputError = _engine.InputError


class CaseError(RuntimeError):
    """A case that could not go on (a bead model whose interaction matrix
    cannot be factorised, a map with nothing above its threshold, ...), with
    the program's message."""


#: A property of the particle: its value in `unit`, the standard error of its
#: extrapolation to zero bead size (None when there is none), and where the
#: value comes from: "extrapolated", "single_bead_model", "derived" (from
#: other properties and the conditions) or "not_computed" (value None).
Property = namedtuple("Property", "value uncertainty unit provenance")

#: A setting the case ran with: value, unit, and "given", "assumed" (a
#: default), "computed_from_sequence", ... (None for a plain setting).
Setting = namedtuple("Setting", "value unit provenance")

#: P(h) against h, the modulus of the scattering vector (1/cm).
Scattering = namedtuple("Scattering", "h_per_cm p")
#: p(r), the distribution of distances, at the centres r of its intervals (cm).
Distances = namedtuple("Distances", "r_cm p_per_cm")


def version():
    """The engine's version and the commit it was built from."""
    return _engine.version()


# Field-name endings of the results document and the units they stand for.
_UNIT_ENDINGS = [
    ("_cm2_s", "cm2/s"), ("_per_s", "1/s"), ("_cm3_g", "cm3/g"), ("_cm3", "cm3"),
    ("_cm_s", "cm/s"), ("_cm", "cm"), ("_svedberg", "S"), ("_angstrom", "A"),
    ("_poise", "P"), ("_g_cm3", "g/cm3"), ("_da", "Da"), ("_k", "K"), ("_s", "s"),
]


def _name_and_unit(field):
    for ending, unit in _UNIT_ENDINGS:
        if field.endswith(ending):
            return field[: -len(ending)], unit
    return field, ""


# Settings a call cannot take: they send output to places of the command
# line. What to use instead.
_REFUSED = {
    "out": "a call writes no folder; use Result.write(folder)",
    "json": "use Result.to_json()",
    "verbose": "the lines are in Result.console",
    "each_model": "call compute once per model, with model=1, 2, ...",
    "imode": "compute takes one structure; its kind comes from its name, or kind=",
    "help": "see help(mortavel.compute)",
    "version": "see mortavel.version()",
}

_INTERACTIONS = {"oseen": 0, "rpy": 1, "double_sum": 2, "iterative": 4, "none": 9}


def _option_text(key, value):
    if key == "sigma" and not isinstance(value, str):
        try:
            low, high, n = value
        except (TypeError, ValueError):
            raise InputError("sigma %r: expected 'auto' or (min, max, n) in angstrom" % (value,)) from None
        return "%s:%s:%s" % (low, high, n)
    if isinstance(value, (list, tuple)):
        return ",".join(str(v) for v in value)
    return str(value)


def _arguments(settings, beads=0):
    """The command line's arguments of keyword settings, and the model
    asked for (0: the default)."""
    args = []
    model = 0
    for key, value in settings.items():
        if key in _REFUSED:
            raise InputError("%s: %s" % (key, _REFUSED[key]))
        if key == "model":
            if isinstance(value, bool) or not isinstance(value, int) or value < 1:
                raise InputError("model %r: expected a model number, 1 or more" % (value,))
            model = value
            continue
        if key == "interaction":
            if value not in _INTERACTIONS:
                raise InputError("interaction %r: expected one of %s" % (value, ", ".join(_INTERACTIONS)))
            # The double sum of large models past the first's bead count.
            inter = 3 if value == "double_sum" and beads > 2000 else _INTERACTIONS[value]
            args.append("--inter=%d" % inter)
            continue
        option = "--" + key.replace("_", "-")
        if value is None or value is False:
            continue
        if value is True:
            args.append(option)
            continue
        args.append("%s=%s" % (option, _option_text(key, value)))
    return args, model


def _python_names(message):
    """The message with the command line's option names as the keywords a
    call takes (--each-model as each_model)."""
    return re.sub(r"--([a-z][a-z0-9-]*)", lambda m: m.group(1).replace("-", "_"), message)


def _input_error(e, settings):
    """The InputError of the engine's message, in the caller's words."""
    unknown = [k for k in settings if "not expected" in str(e) and "--" + k.replace("_", "-") in str(e)]
    if unknown:
        return InputError("%s: no such setting; the settings are the command line's long options, "
                          "with '_' for '-'" % ", ".join(unknown))
    return InputError(_python_names(str(e)))


def _check_answer(answer):
    """Raises the failure of a case, if it failed."""
    if answer["failure"]:
        message = _python_names(answer["failure"].strip())
        message = re.sub(r"^\*+ *READ ERROR: *", "", message)
        raise (InputError if answer["failed_reading"] else CaseError)(message)


def _run_case(file, settings, atoms, centres, radii, beads):
    args, model = _arguments(settings, beads)
    try:
        answer = _engine.run_case(args + ["--", file], atoms, centres, radii, model)
    except InputError as e:
        raise _input_error(e, settings) from None
    _check_answer(answer)
    return answer


def _run(file, settings, atoms=None, centres=None, radii=None, beads=0):
    answer = _run_case(file, settings, atoms, centres, radii, beads)
    return Result(answer["name"], answer["notes"],
                  lambda name: _run(file, dict(settings, name=name), atoms, centres, radii, beads),
                  answer=answer)


def _gemmi_tables(structure, source):
    """The atom, entity and sequence rows of a gemmi.Structure, as its mmCIF
    file holds them, for the engine to read by the rules of that file."""
    import gemmi

    atoms = []
    chain_of_subchain = {}
    groups = {"A": "ATOM", "H": "HETATM"}
    for model in structure:
        model_name = str(model.name)
        for chain in model:
            for residue in chain:
                chain_of_subchain.setdefault(residue.subchain, chain.name)
                group = groups.get(residue.het_flag)
                number = str(residue.seqid.num)
                icode = residue.seqid.icode.strip() or None
                entity = residue.entity_id or None
                subchain = residue.subchain or None
                for atom in residue:
                    element = atom.element.name
                    altloc = atom.altloc if atom.altloc not in ("\0", " ", "") else None
                    pos = atom.pos
                    atoms.append((atom.name, residue.name, repr(pos.x), repr(pos.y), repr(pos.z),
                                  group, element.upper() if element != "X" else None, atom.name,
                                  residue.name, chain.name, number, str(atom.serial), entity,
                                  model_name, altloc, icode, subchain))
    # The entity types of the mmCIF dictionary, of those this gemmi knows.
    kinds = {getattr(gemmi.EntityType, kind): text
             for kind, text in (("Polymer", "polymer"), ("NonPolymer", "non-polymer"),
                                ("Branched", "branched"), ("Water", "water"))
             if hasattr(gemmi.EntityType, kind)}
    entities, entity_ids, sequence, polymers = [], [], [], []
    for entity in structure.entities:
        entities.append((entity.name, kinds.get(entity.entity_type)))
        entity_ids.append((entity.name,))
        if entity.entity_type != gemmi.EntityType.Polymer:
            continue
        for number, monomers in enumerate(entity.full_sequence, 1):
            sequence.append((entity.name, str(number), monomers.split(",")[0]))
        strands = []
        for subchain in entity.subchains:
            chain = chain_of_subchain.get(subchain)
            if chain is not None and chain not in strands:
                strands.append(chain)
        polymers.append((entity.name, ",".join(strands) or None))
    # The assemblies, each generator's chains as label_asym_ids (the
    # subchains of the author chains a PDB file's REMARK 350 names).
    subchains_of_chain = {}
    for subchain, chain in chain_of_subchain.items():
        if subchain:
            subchains_of_chain.setdefault(chain, []).append(subchain)
    assemblies = []
    for assembly in structure.assemblies:
        generators = []
        for gen in assembly.generators:
            chains = list(gen.subchains)
            for chain in gen.chains:
                chains.extend(subchains_of_chain.get(chain, []))
            operators = [(op.transform.mat.tolist(), op.transform.vec.tolist()) for op in gen.operators]
            generators.append((chains, operators))
        assemblies.append((assembly.name, generators))
    return {"source": source, "atoms": atoms, "entities": entities, "entity_ids": entity_ids,
            "sequence": sequence, "polymers": polymers, "assemblies": assemblies}


def _structure_name(structure):
    name = re.sub(r"[^A-Za-z0-9_.-]", "_", structure.name or "")
    return name.lstrip(".-") or "structure"


def compute(structure, **settings):
    """Computes a structure as the command line does one structure file.

    `structure` is a path (a .pdb, .cif, .pix, .mrc, ... file, as the command
    line takes) or a gemmi.Structure, read in memory (by the rules of the
    mmCIF reader: no hydrogens, waters or alternate conformers beyond the
    first; M and vbar from the entities' sequences). `settings` are the
    command line's long options with '-' as '_': temperature="20C",
    viscosity="1.002cP", density="0.9982g/cm3", mass="8.6kDa", vbar=0.73,
    aer="2.9A", sigma="auto" or (min, max, n), scattering=True,
    distances=True, covolume=1000, chains="A" or ["A", "B"], assembly="1",
    nmr=[600, 800], bonds="NH", kind="map", threshold=0.1, name="x",
    inter=1 (or interaction="rpy"), order=1, internal=True, plots=True, ...;
    model=k reads model k of a structure of several. Bad settings raise
    InputError naming them; a missing or unreadable file raises InputError
    naming it.
    """
    if isinstance(structure, (str, bytes, os.PathLike)):
        path = os.fsdecode(structure)
        return _run(path, settings)
    if type(structure).__name__ == "Structure" and type(structure).__module__.startswith("gemmi"):
        name = _structure_name(structure)
        settings = dict(settings)
        settings.setdefault("kind", "atoms")
        return _run(name, settings, atoms=_gemmi_tables(structure, settings.get("name", name)))
    raise InputError("structure: expected a path or a gemmi.Structure, not %s" % type(structure).__name__)


def compute_beads(centres, radii, interaction="rpy", **settings):
    """Solves a bead model directly: `centres` an (N, 3) array and `radii`
    an (N,) array, in angstrom. `interaction` is "rpy" (Rotne-Prager-Yamakawa,
    the default), "oseen", "double_sum", "iterative" or "none" (free
    draining). mass= and vbar= are needed, as for a bead file on the command
    line, for s and f/f0; other settings as in compute()."""
    import numpy as np

    # Copies: the case's reports are computed from them when first asked for.
    centres = np.array(centres, dtype=float)
    radii = np.array(radii, dtype=float)
    settings = dict(settings)
    settings.setdefault("kind", "beads")
    settings["interaction"] = interaction
    name = settings.get("name", "beads")
    beads = centres.shape[0] if centres.ndim else 0
    args, model = _arguments(settings, beads)
    if model:
        return _run(name, settings, centres=centres, radii=radii, beads=beads)
    # The values alone: the reports (log, files, the document's text) are
    # made by the whole case, run on first use.
    try:
        answer = _engine.compute_bead_values(args + ["--", name], centres, radii)
    except InputError as e:
        raise _input_error(e, settings) from None
    _check_answer(answer)

    def rerun(new_name):
        return _run(new_name, dict(settings, name=new_name), centres=centres, radii=radii, beads=beads)

    return Result(answer["name"], answer["notes"], rerun,
                  whole=lambda: _run_case(name, settings, None, centres, radii, beads),
                  values=answer["values"])


def _array(values):
    import numpy as np
    return np.array([math.nan if v is None else v for v in values], dtype=float)


class Result:
    """The results of one case. Values come from its results document
    (to_json(), described in the program's docs/json.md). A bead model
    solved directly holds its values first; its reports (the document's
    text, the log, the table, the files) are made the first time one is
    asked for, by computing the whole case again."""

    def __init__(self, name, notes, rerun, answer=None, whole=None, values=None):
        self.name = name
        #: What the planning chose that the caller should know (a name changed to fit).
        self.notes = list(notes)
        self._answer = answer
        self._whole = whole
        self._values = values
        self._rerun = rerun
        self._document = None

    def __repr__(self):
        return "<mortavel.Result %s>\n%s" % (self.name, self.table)

    def _reports(self):
        """The whole case's answer: its files and texts."""
        if self._answer is None:
            self._answer = self._whole()
        return self._answer

    def _text(self, key):
        return self._reports()[key].decode("utf-8", "replace")

    @property
    def log(self):
        """The text of the case's log (what internal mode keeps as NAME.log)."""
        return self._text("log")

    @property
    def console(self):
        """The program's console lines for the case (--verbose)."""
        return self._text("console")

    @property
    def table(self):
        """The command line's table of the case."""
        return self._text("table")

    @property
    def warnings(self):
        """Every warning the case wrote, in order."""
        if self._values is not None:
            return list(self._values["warnings"])
        return list(self._answer["warnings"])

    @property
    def files(self):
        """The names of the files the case would write, in the order written."""
        return [name for name, _ in self._reports()["files"]]

    def to_json(self):
        """The results document, the same text as NAME.json."""
        for name, text in self._reports()["files"]:
            if name == self.name + ".json":
                return text.decode("utf-8")
        raise CaseError("the case wrote no results document")

    @property
    def document(self):
        """The results document, parsed."""
        if self._document is None:
            self._document = json.loads(self.to_json())
        return self._document

    def _values_document(self):
        """What the values are read from: the values computed alone, else
        the document."""
        return self._values if self._values is not None else self.document

    @property
    def properties(self):
        """Name -> Property: dt, dr, rg, volume, tau1 ... tau5,
        intrinsic_viscosity, sedimentation (those of the case), then the derived
        d20w, s20w, stokes_radius, frictional_ratio, tau_c."""
        out = {}
        for field, p in self._values_document().get("properties", {}).items():
            name, unit = _name_and_unit(field)
            out[name] = Property(p.get("value"), p.get("uncertainty"), unit, p.get("provenance"))
        for field, p in self._values_document().get("derived", {}).items():
            name, unit = _name_and_unit(field)
            out[name] = Property(p.get("value"), p.get("uncertainty"), unit, "derived")
        return out

    @property
    def settings(self):
        """Name -> Setting, with where each value came from."""
        out = {}
        for field, s in self._values_document().get("settings", {}).items():
            name, unit = _name_and_unit(field)
            if isinstance(s, dict) and "value" in s:
                out[name] = Setting(s["value"], unit, s.get("provenance"))
            else:
                out[name] = Setting(s, unit, None)
        return out

    @property
    def diffusion_matrix(self):
        """The 6x6 diffusion matrix [[Dtt, Dtr], [Drt, Drr]] about the centre
        of diffusion (cm2/s, cm/s, 1/s), or None when not computed."""
        import numpy as np
        d = self._values_document().get("diffusion_matrix")
        if not d:
            return None
        tt, rt, rr = (np.array(d[k], dtype=float) for k in ("dtt_cm2_s", "drt_cm_s", "drr_per_s"))
        return np.block([[tt, rt.T], [rt, rr]])

    @property
    def centre_of_diffusion(self):
        """The centre of diffusion in angstrom, in the frame of the structure
        (or the bead model), or None."""
        import numpy as np
        d = self._values_document().get("diffusion_matrix")
        if not d:
            return None
        return np.array(d["centre_of_diffusion_cm"], dtype=float) * 1e8

    @property
    def shells(self):
        """The per-shell table of a shell-model case: 'sigma' (angstrom, largest
        first) and each property's value per shell, as arrays; None for a
        bead model solved directly."""
        series = self.document.get("shell_series")
        if not series:
            return None
        table = {"sigma": _array(series["sigma_angstrom"])}
        for field, values in series.get("properties", {}).items():
            table[_name_and_unit(field)[0]] = _array(values)
        return table

    @property
    def fits(self):
        """Property name -> the fit of its extrapolation (degree,
        coefficients in powers of sigma in angstrom, ...), for shell cases."""
        series = self.document.get("shell_series") or {}
        return {_name_and_unit(k)[0]: v for k, v in series.get("fits", {}).items()}

    @property
    def scattering(self):
        """Scattering(h_per_cm, p) when the case computed P(h), else None."""
        s = (self.document.get("non_hydrodynamic") or {}).get("scattering")
        return Scattering(_array(s["h_per_cm"]), _array(s["p_h"])) if s else None

    @property
    def distances(self):
        """Distances(r_cm, p_per_cm) when the case computed p(r), else None."""
        s = (self.document.get("non_hydrodynamic") or {}).get("distance_distribution")
        return Distances(_array(s["r_cm"]), _array(s["p_r_per_cm"])) if s else None

    def write(self, folder=".", name=None):
        """Writes the files the command line writes for the case (NAME.res,
        NAME.json, ...) into `folder`, made when missing, and adds the case's
        line to the folder's summary.txt. Under another `name` the case is
        computed again, since the files name each other. Returns the paths."""
        if name is not None and name != self.name:
            return self._rerun(name).write(folder)
        answer = self._reports()
        os.makedirs(folder, exist_ok=True)
        paths = []
        for file_name, text in answer["files"]:
            path = os.path.join(folder, file_name)
            partial = path + ".partial"
            with open(partial, "wb") as f:
                f.write(text)
            os.replace(partial, path)
            paths.append(path)
        if answer["summary_line"]:
            with open(os.path.join(folder, "summary.txt"), "ab") as f:
                f.write(answer["summary_line"])
        return paths


from . import plot  # noqa: E402  (matplotlib itself is imported when a plot is drawn)
