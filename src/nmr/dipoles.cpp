#include "nmr/dipoles.hpp"

#include <cmath>
#include <optional>

#include "records/fixed_fields.hpp"
#include "records/input_error.hpp"
#include "records/line_source.hpp"
#include "records/run_stop.hpp"
#include "structure/pdb_reader.hpp"

namespace mortavel::nmr {

namespace {

using Vec = Vec3;
constexpr int atom_count = bond_atom_count;

struct Residue {
  std::array<std::optional<Vec>, atom_count> atoms;
  int number = 0;
  char chain = ' ';
  std::string name = "   ";
};

std::optional<int> atom_of(std::string_view name) {
  constexpr std::array<std::string_view, atom_count> names{" N  ", " C  ", " CA ",
                                                           " CB ", " H  ", " HA "};
  for (int a = 0; a < atom_count; ++a)
    if (name == names[a]) return a;
  return std::nullopt;
}

Vec minus(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
double norm(const Vec& a) { return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]); }
Vec unit(const Vec& a) {
  const double n = norm(a);
  return {a[0] / n, a[1] / n, a[2] / n};
}

// A C(k-1)-N(k) peptide bond is about 1.33 angstrom; anything beyond 2 is a
// chain break, and the hydrogen of N(k) cannot be placed from it.
constexpr double peptide_bond_max = 2.0;

std::optional<Vec> dipole_of(const std::vector<Residue>& res, int i, int iflag) {
  const Residue& r = res[i];
  const auto& a = r.atoms;
  switch (iflag) {
    case 2:
      if (a[H] && a[N]) return unit(minus(*a[H], *a[N]));
      return std::nullopt;
    case 4:
      if (a[HA] && a[CA]) return unit(minus(*a[HA], *a[CA]));
      return std::nullopt;
    case 1: {
      // A new chain starts unbonded, whatever its distance to the chain before.
      if (i == 0 || !a[N] || !a[CA] || !res[i - 1].atoms[C] || res[i - 1].chain != r.chain)
        return std::nullopt;
      const Vec c_prev = *res[i - 1].atoms[C];
      if (norm(minus(*a[N], c_prev)) >= peptide_bond_max) return std::nullopt;
      const Vec from_c = unit(minus(*a[N], c_prev));
      const Vec from_ca = unit(minus(*a[N], *a[CA]));
      return unit({from_c[0] + from_ca[0], from_c[1] + from_ca[1], from_c[2] + from_ca[2]});
    }
    case 3: {
      if (!a[CA] || !a[CB] || !a[C] || !a[N]) return std::nullopt;
      const Vec b = unit(minus(*a[CB], *a[CA]));
      const Vec c = unit(minus(*a[C], *a[CA]));
      const Vec n = unit(minus(*a[N], *a[CA]));
      return unit({-(b[0] + c[0] + n[0]), -(b[1] + c[1] + n[1]), -(b[2] + c[2] + n[2])});
    }
    default:
      return std::nullopt;
  }
}

std::optional<Vec> unit_between(const std::optional<Vec>& to, const std::optional<Vec>& from) {
  if (!to || !from) return std::nullopt;
  return unit(minus(*to, *from));
}

// The rows of the bond file: the atoms of each residue index, its dipole,
// and the unit vectors that the option builds it from.
std::vector<ResidueBonds> bond_tables(const std::vector<Residue>& res,
                                      const std::vector<Dipole>& dipoles, int iflag) {
  const bool uses_n = iflag == 1 || iflag == 3;
  const bool uses_c_prev = iflag == 1;
  const bool uses_cb_c = iflag == 3;
  std::vector<ResidueBonds> rows;
  const int n = static_cast<int>(dipoles.size());
  for (int i = 0; i < n; ++i) {
    const auto& a = res[i].atoms;
    ResidueBonds row;
    row.chain = res[i].chain;
    row.number = res[i].number;
    row.name = res[i].name;
    row.atoms = a;
    row.dipole = dipoles[i].u;
    row.units = {uses_n ? unit_between(a[N], a[CA]) : std::nullopt,
                 uses_c_prev && i > 0 ? unit_between(a[N], res[i - 1].atoms[C]) : std::nullopt,
                 uses_cb_c ? unit_between(a[CB], a[CA]) : std::nullopt,
                 uses_cb_c ? unit_between(a[C], a[CA]) : std::nullopt};
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace

bool is_unit_length(const std::array<Real, 3>& u) {
  const double len = std::sqrt(double(u[0]) * u[0] + double(u[1]) * u[1] + double(u[2]) * u[2]);
  return std::fabs(len - 1.0) <= 0.05;
}

std::vector<Dipole> bond_vectors(std::istream& pdb, const std::string& source, int iflag,
                                 NmrNotes& notes, const AtomRowOrigins* origins) {
  std::vector<Residue> res(max_dipoles - 1);  // indices 1..1999
  int nres = 0;
  char previous_chain = '?';
  bool has_chain = false;
  // 64 bits: the offset grows by up to 9999 at every change of chain, and a
  // file of many short chains passes what an int holds.
  long long offset = 0;
  long long last_number = 0;
  std::optional<long long> last_skipped;
  // The first model of an ensemble, read whole: the conformer of each
  // residue is known only after its lines.
  std::vector<std::string> text;
  {
    records::LineSource lines(pdb, source);
    while (std::optional<std::string> line = lines.next_line()) {
      if (line->compare(0, 6, "ENDMDL") == 0) break;
      line->resize(std::max<std::size_t>(line->size(), 80), ' ');
      text.push_back(std::move(*line));
    }
  }
  const auto origin_of = [&](std::size_t line_index) -> std::optional<long> {
    if (origins && line_index < origins->rows.size()) return origins->residue_numbers[line_index];
    return std::nullopt;
  };
  // What tells a residue apart (chain, number, insertion code), as the
  // primary model's reader tells it.
  const auto residue_key = [&](std::size_t line_index) {
    const std::string& line = text[line_index];
    const std::optional<long> number = origin_of(line_index);
    return line.substr(21, 1) + (number ? std::to_string(*number) + " " : line.substr(22, 5));
  };
  // One conformer, that of the primary model: in each residue, the atoms
  // without an alternate location and those of the first location that the
  // model's atoms (no hydrogens, no waters) list. A residue whose only
  // alternate locations are on its hydrogens takes the first of them.
  ConformerChoice conformer;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (pdb_line_accepted(text[i])) conformer.keeps(residue_key(i), text[i][16]);
  }

  for (std::size_t line_index = 0; line_index < text.size(); ++line_index) {
    const std::string& line = text[line_index];
    const long line_number = static_cast<long>(line_index) + 1;
    if (line.compare(0, 4, "ATOM") != 0) continue;
    const std::optional<int> atom = atom_of(std::string_view(line).substr(12, 4));
    if (!atom) continue;
    if (!conformer.keeps(residue_key(line_index), line[16])) continue;
    const char chain = line[21];
    if (!has_chain || chain != previous_chain) {
      offset += last_number;
      previous_chain = chain;
      has_chain = true;
    }
    // Columns 23-26: the residue sequence number, four digits wide; an
    // mmCIF row gives its own, of any width.
    const std::optional<long> origin = origin_of(line_index);
    const bool has_origin = origin.has_value();
    long long number = 0;
    if (has_origin) {
      number = *origin;
    } else {
      try {
        number = records::read_int_field(line, 23, 4);
      } catch (const records::FieldError& e) {
        throw records::field_input_error(source, line_number, 23, 4, "residue number", e);
      }
    }
    last_number = number;
    const long long k = number + offset;
    if (k < 1 || k >= max_dipoles) {
      // One line per residue, at its first atom.
      if (k != last_skipped) {
        ResidueSkipped skipped{number, chain, k, source, line_number};
        if (has_origin) {
          skipped.line = 0;
          skipped.atom_row = static_cast<long>(origins->rows[line_index]);
        }
        notes.push_back(skipped);
        last_skipped = k;
      }
      continue;
    }
    Residue& r = res[static_cast<std::size_t>(k - 1)];
    r.number = static_cast<int>(number);
    r.chain = chain;
    r.name = line.substr(17, 3);
    const auto xyz = [&](int first) {
      try {
        return records::read_free_real_in_field(line, first, 8);
      } catch (const records::FieldError& e) {
        throw records::field_input_error(source, line_number, first, 8, "coordinate", e);
      }
    };
    r.atoms[*atom] = Vec{xyz(31), xyz(39), xyz(47)};
    nres = std::max(nres, static_cast<int>(k));
  }

  std::vector<Dipole> dipoles(nres);
  for (int i = 0; i < nres; ++i) {
    Dipole& d = dipoles[i];
    d.residue = res[i].number;
    d.chain = res[i].chain;
    d.name = res[i].name;
    const bool is_nh = iflag == 1 || iflag == 2;
    const std::optional<Vec> u = (is_nh && res[i].name == "PRO") ? std::nullopt
                                                                 : dipole_of(res, i, iflag);
    if (u) d.u = {Real((*u)[0]), Real((*u)[1]), Real((*u)[2])};
    d.is_valid = is_unit_length(d.u);
  }
  notes.push_back(BondTablesBuilt{bond_tables(res, dipoles, iflag)});
  return dipoles;
}

std::vector<Dipole> read_user_dipoles(std::istream& in, const std::string& source) {
  records::LineSource lines(in, source);
  const std::string first = lines.require_line("the number of dipoles (columns 1-3)");
  // A count whose digits run past column 3 would be cut silently: refused.
  if (first.size() > 3 && std::isdigit(static_cast<unsigned char>(first[3])) != 0 &&
      first.find_first_not_of(' ') < 3) {
    throw records::InputError(source, lines.line_number(),
                              "columns 1-3 (number of dipoles): the number \"" +
                                  first.substr(0, first.find_first_of(" ,", 3)) +
                                  "\" runs past column 3");
  }
  long n = 0;
  try {
    n = records::read_int_field(first, 1, 3);
  } catch (const records::FieldError& e) {
    throw records::field_input_error(source, lines.line_number(), 1, 3, "number of dipoles", e);
  }
  if (n > max_dipoles) {
    RunStop stop(records::Console, "(' ***ERROR IN SUBROUTINE DIPOLESNMR')");
    stop.add_free_line(records::Console, {"    NDIP=", n, " GREATHER THAN DIMENSION=", max_dipoles});
    throw stop;
  }
  if (n < 0) {
    throw records::InputError(source, lines.line_number(),
                              "columns 1-3 (number of dipoles): expected a count, found " +
                                  std::to_string(n));
  }
  std::vector<Dipole> dipoles(n);
  for (Dipole& d : dipoles) {
    if (!lines.read_free(std::span<float>(d.u), "the three components of a dipole vector")) {
      throw records::InputError(source, lines.line_number(),
                                "a dipole vector: expected three components, found a slash");
    }
    d.is_valid = is_unit_length(d.u);
  }
  return dipoles;
}

}  // namespace mortavel::nmr
