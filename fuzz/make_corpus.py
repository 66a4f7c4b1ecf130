#!/usr/bin/env python3
"""Writes the seed inputs of the fuzz programs into fuzz/corpus/<program>/.

Each seed is a small valid file of its kind, taken from the example and the
test data or built here byte by byte; libFuzzer mutates from them. Run from
the repository root: fuzz/make_corpus.py. The seeds are kept in the
repository; rerun only to change them.
"""
import gzip
import os
import struct

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "fuzz", "corpus")


def read(path, mode="r"):
    with open(os.path.join(ROOT, path), mode) as f:
        return f.read()


def seed(program, name, content):
    folder = os.path.join(OUT, program)
    os.makedirs(folder, exist_ok=True)
    if isinstance(content, str):
        content = content.encode()
    with open(os.path.join(folder, name), "wb") as f:
        f.write(content)


def selected(selector, content):
    """The first byte picks the variant of the reader."""
    if isinstance(content, str):
        content = content.encode()
    return bytes([selector]) + content


# --- text excerpts of the test structures ---------------------------------

def pdb_excerpt():
    lines = read("tests/data/atoms/1ubq.pdb").splitlines()
    seqres = [l for l in lines if l.startswith("SEQRES")][:2]
    atoms = [l for l in lines if l.startswith("ATOM")][:24]
    waters = [l for l in lines if l.startswith("HETATM")][:2]
    return "\n".join(seqres + atoms + ["TER"] + waters + ["END"]) + "\n"


def pdb_with_hydrogens():
    lines = read("tests/data/atoms/2k39_truncated.pdb").splitlines()
    first_model = lines[:next(i for i, l in enumerate(lines) if l.startswith("ENDMDL"))]
    atoms = [l for l in first_model if l.startswith("ATOM")]
    # The first three residues, whole: every atom a dipole is built from.
    first = [l for l in atoms if int(l[22:26]) <= 3]
    return "\n".join(["MODEL        1"] + first + ["ENDMDL"]) + "\n"


def cif_excerpt():
    """The entity and sequence tables, and the first atom rows."""
    lines = read("tests/data/atoms/1ubq.cif").splitlines()
    out, rows, in_atoms = [], 0, False
    for l in lines:
        if l.startswith("_atom_site."):
            in_atoms = True
        elif in_atoms and not l.startswith("_"):
            if l.startswith("#") or l.startswith("loop_"):
                in_atoms = False
            else:
                rows += 1
                if rows > 20:
                    continue
        out.append(l)
    return "\n".join(out) + "\n"


# --- binary files ----------------------------------------------------------

def framed(payload):
    """One record of a sequential unformatted file: length, data, length."""
    return struct.pack("<i", len(payload)) + payload + struct.pack("<i", len(payload))


def pixbit(nx, ny, nz, spacing, voxels):
    data = framed(struct.pack("<4f", nx * spacing, ny * spacing, nz * spacing, spacing))
    bits = [1 if v else 0 for v in voxels]
    for b in range(0, len(bits), 8):
        chunk = bits[b:b + 8] + [0] * (8 - len(bits[b:b + 8]))
        data += framed(bytes([int("".join(map(str, chunk)), 2)]))
    return data


def density(nx, ny, nz):
    """A blob: dense in the middle of the grid."""
    values = []
    for k in range(nz):
        for j in range(ny):
            for i in range(nx):
                d = abs(i - nx / 2) + abs(j - ny / 2) + abs(k - nz / 2)
                values.append(1.0 / (1.0 + d))
    return values


def spider(nx, ny, nz, endian):
    lenbyt = 4 * nx
    labbyt = -(-1024 // lenbyt) * lenbyt
    words = [0.0] * (labbyt // 4)
    words[0], words[1], words[11], words[21] = nz, ny, nx, labbyt
    return struct.pack(endian + "%df" % len(words), *words) + \
        struct.pack(endian + "%df" % (nx * ny * nz), *density(nx, ny, nz))


def mrc(nx, ny, nz, mode, spacing):
    head = bytearray(1024)
    struct.pack_into("<4i", head, 0, nx, ny, nz, mode)
    struct.pack_into("<3i", head, 28, nx, ny, nz)
    struct.pack_into("<3f", head, 40, nx * spacing, ny * spacing, nz * spacing)
    struct.pack_into("<3i", head, 64, 1, 2, 3)
    head[208:212] = b"MAP "
    head[212:214] = b"\x44\x44"
    values = density(nx, ny, nz)
    if mode == 2:
        body = struct.pack("<%df" % len(values), *values)
    else:  # mode 1: 16-bit integers
        body = struct.pack("<%dh" % len(values), *[int(v * 100) for v in values])
    return bytes(head) + body


def text_grid(nx, ny, nz):
    values = density(nx, ny, nz)
    lines = []
    for k in range(nz):
        for j in reversed(range(ny)):
            row = values[(k * ny + j) * nx:(k * ny + j + 1) * nx]
            for f in range(0, nx, 6):
                lines.append("".join("%10.4f" % v for v in row[f:f + 6]))
    return "\n".join(lines) + "\n"


# --- main data file cases ---------------------------------------------------

HEADER = "Seed case\nseed\n%s\n"
SHELLS = "4          NSIGMA\n1.0        SIGMAMIN\n2.0        SIGMAMAX\n"
CONDITIONS = "293.\n0.01\n"
SOLUTE = "14300.\n0.73\n1.0\n"
NONHYD = "     10\n 5.0E7\n     10\n -1.0\n   2000\n"
END = "*\n"


def main_data_cases():
    beads = HEADER % "beads.txt" + CONDITIONS + SOLUTE + "      0\n      0\n      0\n0\n" + END
    atoms = HEADER % "model.pdb" + "1.8        AER\n" + SHELLS + CONDITIONS + SOLUTE + NONHYD + "1\n" + \
        HEADER % "model.cif.gz" + "2.9\n-1\n" + "-1.\n-1.\n-1.\n-1.\n1.0\n     -1\n      0\n      0\n0\n" + END
    nmr = HEADER % "model.pdb" + "2.9        AER\n-1\n298.15\n0.0089\n" + "9\nuser.txt\n" + \
        "-2.71      gamma 15N\n1.02       r(N-H)\n-160.      CSA\n2\n14.092\n18.8\n" + END
    maps = HEADER % "map.txt" + "0.1        THRESOLD\n1.5        SPACING\n4\n5\n6\n7\n" + SHELLS + \
        CONDITIONS + SOLUTE + NONHYD + "0\n" + HEADER % "map.mrc" + "0.12\n1.5\n3\n-1\n" + \
        CONDITIONS + SOLUTE + NONHYD + "0\n" + END
    subunits = HEADER % "subunits.txt" + SHELLS + CONDITIONS + SOLUTE + NONHYD + "0\n" + END
    return {"beads": selected(0, beads), "atoms": selected(1, atoms), "nmr": selected(2, nmr),
            "maps": selected(3, maps), "voxels": selected(4, read("examples/sphere/mortavel.dat")),
            "subunits": selected(5, subunits)}


def main():
    for name, content in main_data_cases().items():
        seed("main_data_fuzz", name, content)

    seed("pixbit_fuzz", "sphere.pix", read("examples/sphere/sphere.pix", "rb"))
    # 3 x 2 x 2 voxels: twelve bits, so a last byte of its own.
    seed("pixbit_fuzz", "small.pix", pixbit(3, 2, 2, 1.5, [1, 0, 1, 1, 1, 0, 0, 1, 1, 1, 0, 1]))

    seed("bead_file_fuzz", "three", "1.0E-8     unit (cm)\n     3\n0 0 0 1\n2.5 0 0 1\n0 2 0 1.5\n")
    seed("bead_file_fuzz", "continued", "1.0D-7\n     2\n0.0, 0.0,\n0.0 0.4\n1.0 0.0 0.0 0.4\n")

    pdb = pdb_excerpt()
    cif = cif_excerpt()
    seed("pdb_fuzz", "ubiquitin.pdb", pdb)
    seed("pdb_fuzz", "hydrogens.pdb", pdb_with_hydrogens())
    seed("mmcif_fuzz", "ubiquitin.cif", cif)
    seed("structure_file_fuzz", "pdb", selected(0, pdb))
    seed("structure_file_fuzz", "pdb.gz", selected(1, gzip.compress(pdb.encode(), mtime=0)))
    seed("structure_file_fuzz", "cif", selected(2, cif))
    seed("structure_file_fuzz", "cif.gz", selected(3, gzip.compress(cif.encode(), mtime=0)))

    # Selector: reader (0 SPIDER big-endian, 1 little-endian, 2 MRC, 3 text)
    # + 4 x the spacing's row.
    seed("density_map_fuzz", "spider-big", selected(0, spider(4, 3, 2, ">")))
    seed("density_map_fuzz", "spider-little", selected(1, spider(5, 4, 3, "<")))
    seed("density_map_fuzz", "mrc-real", selected(2, mrc(4, 3, 3, 2, 1.5)))
    seed("density_map_fuzz", "mrc-int16", selected(6, mrc(3, 3, 2, 1, 3.0)))
    seed("density_map_fuzz", "text", selected(3, bytes([4, 7, 1]) + text_grid(8, 5, 2).encode()))

    seed("subunit_file_fuzz", "bodies",
         "2\n1 0. 0. 0. 0. 0. 30. 10.\n4 40. 0. 0. 90. 45. 20. 5.\n1\n0. 20. 0. 3.\n")
    seed("subunit_file_fuzz", "cylinders", "3\n2 0 0 0 0 0 10 4\n3 0 0 30 0 0 10 4\n"
         "2 0 0 -30 30 30 10 4\n0\n")

    seed("dipoles_fuzz", "user", selected(0, "  3\n0. 0. 1.\n1. 0. 0.\n0.6, 0.8, 0.\n"))
    hydrogens = pdb_with_hydrogens()
    for iflag in range(1, 5):
        seed("dipoles_fuzz", "iflag%d" % iflag, selected(iflag, hydrogens))

    seed("gather_fuzz", "minimal", '{"format": "mortavel-results", "case": {"name": "a"}}')
    seed("gather_fuzz", "results", results_document())


def results_document():
    """A results document with every column the table reads."""
    import json
    value = lambda v, p="given": {"value": v, "provenance": p}
    doc = {
        "format": "mortavel-results", "format_version": 1,
        "case": {"title": "Prot\u00e9ine, \"quoted\"", "name": "sphere",
                 "input_kind": "voxel_file", "treatment": "direct_rotne_prager_yamakawa"},
        "settings": {"temperature_k": value(293.0), "viscosity_poise": value(0.01),
                     "molecular_weight_da": value(5000.0), "vbar_cm3_g": value(0.73),
                     "density_g_cm3": value(1.0), "sigma_angstrom": [1.3, 0.9]},
        "properties": {"dt_cm2_s": value(2.511213e-06, "extrapolated"),
                       "dr_per_s": value(1.2e7, "extrapolated"),
                       "rg_cm": value(1.1e-7, "extrapolated"),
                       "volume_cm3": value(4.2e-21, "extrapolated"),
                       "tau1_s": value(1.4e-8, "extrapolated"),
                       "intrinsic_viscosity_cm3_g": value(None, "not_computed"),
                       "sedimentation_svedberg": value(1.03, "extrapolated")},
        "non_hydrodynamic": {"longest_distance_cm": 3.0e-7,
                             "covolume": {"trials": 500, "covolume_cm3": 1.0e-20, "error_cm3": 1e-22}},
        "warnings": [],
    }
    return json.dumps(doc, indent=2, sort_keys=True) + "\n"


if __name__ == "__main__":
    main()
