#!/usr/bin/python3
# Writes ubiquitin.mrc, the simulated density map of ubiquitin (PDB entry
# 1UBQ, protein atoms of ubiquitin.pdb) that the realistic-map test reads.
# Needs Debian's python3-gemmi. Run from tests/data:  /usr/bin/python3 make_ubiquitin_map.py
import math
import gemmi

spacing = 1.5   # angstrom
margin = 8.0    # angstrom of empty grid around the atoms
blur = 100.0    # A^2: a Gaussian of sigma 1.1 A on every atom, a map of about 5 A resolution

st = gemmi.read_structure('ubiquitin.pdb')
st.remove_hydrogens()
st.remove_waters()
model = st[0]
lo = [min(a.pos.tolist()[k] for r in model for ch in [r] for res in ch for a in res) for k in range(3)]
hi = [max(a.pos.tolist()[k] for r in model for ch in [r] for res in ch for a in res) for k in range(3)]
n = [int(math.ceil((hi[k] - lo[k] + 2 * margin) / spacing)) for k in range(3)]
shift = gemmi.Position(*[margin - lo[k] for k in range(3)])
for ch in model:
    for res in ch:
        for a in res:
            a.pos = a.pos + shift
cell = gemmi.UnitCell(n[0] * spacing, n[1] * spacing, n[2] * spacing, 90, 90, 90)
st.cell = cell
st.spacegroup_hm = 'P 1'

dc = gemmi.DensityCalculatorX()
dc.d_min = 5.0
dc.blur = blur
dc.grid.set_unit_cell(cell)
dc.grid.spacegroup = gemmi.find_spacegroup_by_name('P 1')
dc.grid.set_size(*n)
dc.grid.fill(0.0)
dc.add_model_density_to_grid(model)
dc.grid.symmetrize_sum()

m = gemmi.Ccp4Map()
m.grid = dc.grid
m.update_ccp4_header(2)
m.write_ccp4_map('ubiquitin.mrc')

# The threshold that encloses the protein's volume: M v-bar / N_A with
# v-bar 0.73 cm3/g, as a count of grid cells of spacing^3.
mw = 8565.0  # ubiquitin, 76 residues, from its sequence
volume = mw * 0.73 / 6.02214e23 * 1e24
count = int(round(volume / spacing ** 3))
values = sorted(dc.grid.array.ravel(), reverse=True)
print('grid', n, 'volume %.0f A^3' % volume, 'points', count)
print('threshold %.4f' % (0.5 * (values[count - 1] + values[count])))
