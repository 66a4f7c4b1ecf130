// The pseudo-PDB visual file: ordinary molecular viewers draw every bead as one
// oxygen atom, so the model is rescaled to make bead 1 as large as an oxygen
// van der Waals sphere (1.4).
#include "visual/pseudo_pdb_writer.hpp"

#include <vector>

#include "records/layout.hpp"

namespace mortavel::visual {

namespace {

constexpr Real pdb_bead_radius = 1.4f;
// Neighbours that one CONECT record can hold.
constexpr int max_neighbours = 40;

}  // namespace

void modpb2(int nb, Real r1, std::span<const Real> x, std::span<const Real> y,
            std::span<const Real> z, std::span<const std::array<int, 2>> connectors,
            std::ostream& os, records::Outputs& out) {
  const Real scale = r1 > 0.0f ? pdb_bead_radius / r1 : 1.0f;

  // cols 1-4 "ATOM" | 5-11 serial | 12-13 blank | 14 element | 15-30 blank |
  // 31-38 x | 39-46 y | 47-54 z
  for (int i = 0; i < nb; ++i) {
    os << records::format("('ATOM',I7,2X,A1,16X,3F8.3)",
                          {i + 1, "O", scale * x[i], scale * y[i], scale * z[i]});
  }

  // cols 1-6 "CONECT" | 7-11 bead | then 5 columns per neighbour
  std::vector<records::Value> record;
  for (int i = 1; i <= nb; ++i) {
    record.clear();
    record.emplace_back(i);
    for (const auto& c : connectors) {
      if (c[0] == i) record.emplace_back(c[1]);
      if (c[1] == i) record.emplace_back(c[0]);
    }
    if (static_cast<int>(record.size()) - 1 > max_neighbours) {
      records::emit(out, records::Console, "('Error in MODPB2: maxcon exceeded')");
      break;
    }
    if (record.size() > 1) os << records::format("('CONECT',41(I5))", record);
  }
}

}  // namespace mortavel::visual
