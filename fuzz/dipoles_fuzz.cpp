// NMR dipoles: a user dipole list, or the bond vectors of each kind (IFLAG 1
// to 4) built from the atom lines of a PDB text, with the bond tables. The
// first byte picks which.
#include <sstream>

#include "fuzz/fuzz_support.hpp"
#include "nmr/dipoles.hpp"

using namespace mortavel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Choice choice;
  if (!fuzz::split_choice(data, size, choice)) return 0;
  std::istringstream in{std::string(choice.rest)};
  fuzz::DiscardedOutputs sink;
  const int iflag = choice.selector % 5;  // 0: the user list
  fuzz::expect_clean_outcome<nmr::NmrNotes>(sink, [&](nmr::NmrNotes& notes) {
    if (iflag == 0) {
      nmr::read_user_dipoles(in, "dipoles.txt");
    } else {
      notes.push_back(nmr::BondSearchStarted{});
      nmr::bond_vectors(in, "model.pdb", iflag, notes);
    }
  });
  return 0;
}
