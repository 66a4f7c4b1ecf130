"""Writes the two-fold assembly fixtures from atoms/1ubq.pdb (see README.md).

atoms/1ubq_2fold.pdb: 1ubq.pdb whose REMARK 350 defines two assemblies,
1 the monomer (identity) and 2 a dimer made by a two-fold axis parallel to z
through x = 47, y = 29.5, beside the molecule.
atoms/1ubq_2fold_built.pdb: assembly 2 of that file built by gemmi
(make_assembly, copied chains named A, B), with the SEQRES of chain A
repeated for chain B: the file a dimer entry would be.

Run with Debian's python3 (python3-gemmi): cd tests/data && /usr/bin/python3 make_assembly_fixtures.py
"""
import gemmi

X0, Y0 = 47.0, 29.5


def biomt(serial, rows):
    return [f"REMARK 350   BIOMT{k + 1} {serial:3d}{r[0]:10.6f}{r[1]:10.6f}{r[2]:10.6f}{r[3]:15.5f}"
            for k, r in enumerate(rows)]


identity = [(1, 0, 0, 0), (0, 1, 0, 0), (0, 0, 1, 0)]
two_fold = [(-1, 0, 0, 2 * X0), (0, -1, 0, 2 * Y0), (0, 0, 1, 0)]
remark = ["REMARK 350 BIOMOLECULE: 1",
          "REMARK 350 APPLY THE FOLLOWING TO CHAINS: A"] + biomt(1, identity) + [
          "REMARK 350 BIOMOLECULE: 2",
          "REMARK 350 APPLY THE FOLLOWING TO CHAINS: A"] + biomt(1, identity) + biomt(2, two_fold)

lines = open("atoms/1ubq.pdb").read().splitlines()
out, placed = [], False
for line in lines:
    if line.startswith("REMARK 350"):
        if not placed:
            out += [r.ljust(80) for r in remark]
            placed = True
        continue
    out.append(line)
open("atoms/1ubq_2fold.pdb", "w").write("\n".join(out) + "\n")

st = gemmi.read_structure("atoms/1ubq_2fold.pdb")
dimer = gemmi.make_assembly(st.assemblies[1], st[0], gemmi.HowToNameCopiedChain.Short)
built = gemmi.Structure()
built.cell = st.cell
built.add_model(dimer)
atoms = [l for l in built.make_minimal_pdb().splitlines() if l.startswith(("ATOM", "HETATM", "TER"))]
seqres = [l for l in lines if l.startswith("SEQRES")]
seqres += [l[:11] + "B" + l[12:] for l in seqres]
header = [l for l in lines if l.startswith(("HEADER", "TITLE", "COMPND"))]
open("atoms/1ubq_2fold_built.pdb", "w").write("\n".join(header + seqres + atoms + ["END"]) + "\n")

# The same file as mmCIF, its assemblies in _pdbx_struct_assembly_gen and
# _pdbx_struct_oper_list, hydrogens none (1ubq has none) and waters kept.
st.setup_entities()
st.make_mmcif_document().write_file("atoms/1ubq_2fold.cif")
