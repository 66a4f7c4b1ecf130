// MWVBAR: mass and partial specific volume from the sequence, or from the
// residues of the model read.
#include "structure/sequence_mass.hpp"

#include <algorithm>
#include <array>
#include <iterator>
#include <string_view>

#include "records/fixed_fields.hpp"

namespace mortavel {

namespace {

using K = ResidueKind;

// Partial specific volumes (cm3/g) of the kinds other than amino acids,
// measured on the polymer itself, and so used as listed. Nucleic acids: the
// sodium salts, DNA 0.55 and ribosomal RNA 0.53; sugars of glycoproteins:
// hexoses 0.613, N-acetylhexosamines 0.684, fucose (a deoxyhexose) 0.671,
// sialic acid 0.584 (Gibbons 1972). Both as compiled by H. Durchschlag,
// "Specific volumes of biological macromolecules and some other molecules of
// biological interest", in H.-J. Hinz (ed.), Thermodynamic Data for
// Biochemistry and Biotechnology, Springer (1986), 45-128.
constexpr double rna_vbar = 0.53;
constexpr double dna_vbar = 0.55;
constexpr double hexose_vbar = 0.613;
constexpr double hexnac_vbar = 0.684;
constexpr double fucose_vbar = 0.671;
constexpr double sialic_vbar = 0.584;
// No hydration figure on these scales is known for nucleotides and sugars:
// the average residue (UNK) stands in. Only the reading log prints them.
constexpr double other_del68 = 2.4;
constexpr double other_del40 = 2.0;

constexpr ResidueType nucleotide(const char* code, double mass_da, ResidueKind kind) {
  return {code, mass_da, kind == K::Rna ? rna_vbar : dna_vbar, other_del68, other_del40, kind, nullptr};
}
constexpr ResidueType sugar(const char* code, double mass_da, double vbar) {
  return {code, mass_da, vbar, other_del68, other_del40, K::Sugar, nullptr};
}
// A modified amino acid with the volume and hydration of its parent row.
constexpr ResidueType modified(const char* code, double mass_da, const ResidueType& parent) {
  return {code, mass_da, parent.listed_vbar, parent.del68, parent.del40, K::AminoAcid, parent.code};
}

// Residue masses (Da), partial specific volumes as listed (cm3/g) and two
// hydration scales of the standard amino acids; UNK stands for every code of
// a sequence not found in the table.
constexpr std::array<ResidueType, 22> amino_acids{{
    {"ALA", 71.1, 0.74, 1.5, 1.5},  {"ARG", 156.2, 0.70, 3.0, 3.0}, {"ASN", 114.1, 0.62, 2.0, 2.0},
    {"ASP", 115.1, 0.60, 6.0, 2.0}, {"ASX", 114.6, 0.61, 4.0, 2.0}, {"CYS", 103.2, 0.63, 1.0, 1.0},
    {"GLN", 128.1, 0.67, 2.0, 2.0}, {"GLU", 129.1, 0.66, 7.5, 2.0}, {"GLY", 57.1, 0.64, 1.0, 1.0},
    {"HIS", 137.2, 0.67, 1.0, 1.0}, {"ILE", 113.2, 0.90, 1.0, 1.0}, {"LEU", 113.2, 0.90, 1.0, 1.0},
    {"LYS", 128.2, 0.82, 4.5, 4.5}, {"MET", 131.2, 0.75, 1.0, 1.0}, {"PHE", 147.2, 0.77, 0.0, 0.0},
    {"PRO", 97.1, 0.76, 3.0, 3.0},  {"SER", 87.1, 0.63, 2.0, 2.0},  {"THR", 101.1, 0.70, 2.0, 2.0},
    {"TRP", 186.2, 0.74, 2.0, 2.0}, {"TYR", 163.2, 0.71, 3.0, 3.0}, {"VAL", 99.1, 0.86, 1.0, 1.0},
    {"UNK", 119.0, 0.72, 2.4, 2.0},
}};
constexpr const ResidueType& aa(std::string_view code) {
  for (const ResidueType& t : amino_acids) {
    if (code == t.code) return t;
  }
  return amino_acids.back();
}

// The whole table: the amino acids keep rows 1-22, the rows the reading log
// has always shown. The masses of the rows after them are gemmi's weights of
// the free monomers (resinfo.hpp, find_tabulated_residue) less one water,
// 18.015 Da; NDG, NGA, A2G, FUL and SIA, which gemmi does not list, from
// their formulas (C8H15NO6, C6H12O5 and C11H19NO9). A test holds the rows to gemmi's.
constexpr ResidueType table[] = {
    amino_acids[0],  amino_acids[1],  amino_acids[2],  amino_acids[3],  amino_acids[4],
    amino_acids[5],  amino_acids[6],  amino_acids[7],  amino_acids[8],  amino_acids[9],
    amino_acids[10], amino_acids[11], amino_acids[12], amino_acids[13], amino_acids[14],
    amino_acids[15], amino_acids[16], amino_acids[17], amino_acids[18], amino_acids[19],
    amino_acids[20], amino_acids[21],
    // Modified amino acids, common in crystal structures (selenomethionine
    // of phasing, phosphorylation, methylation, oxidised cysteines).
    modified("MSE", 178.09, aa("MET")), modified("FME", 159.21, aa("MET")),
    modified("SEP", 167.06, aa("SER")), modified("TPO", 181.08, aa("THR")),
    modified("PTR", 243.15, aa("TYR")), modified("TYS", 243.24, aa("TYR")),
    modified("HYP", 113.11, aa("PRO")), modified("MLZ", 142.20, aa("LYS")),
    modified("MLY", 156.23, aa("LYS")), modified("M3L", 171.26, aa("LYS")),
    modified("ALY", 170.21, aa("LYS")), modified("KCX", 172.18, aa("LYS")),
    modified("LLP", 357.30, aa("LYS")), modified("CSO", 119.14, aa("CYS")),
    modified("CSD", 135.14, aa("CYS")), modified("OCS", 151.14, aa("CYS")),
    modified("CME", 179.26, aa("CYS")), modified("PCA", 111.10, aa("GLU")),
    modified("CGU", 173.12, aa("GLU")), modified("HIC", 151.17, aa("HIS")),
    // Ribonucleotides, with the common modified bases of rRNA and tRNA.
    nucleotide("A", 329.21, K::Rna),   nucleotide("C", 305.18, K::Rna),
    nucleotide("G", 345.21, K::Rna),   nucleotide("U", 306.17, K::Rna),
    nucleotide("I", 330.19, K::Rna),   nucleotide("PSU", 306.17, K::Rna),
    nucleotide("5MU", 320.19, K::Rna), nucleotide("H2U", 308.18, K::Rna),
    nucleotide("4SU", 322.23, K::Rna), nucleotide("OMU", 320.19, K::Rna),
    nucleotide("OMC", 319.21, K::Rna), nucleotide("OMG", 359.23, K::Rna),
    nucleotide("1MG", 359.23, K::Rna), nucleotide("2MG", 359.23, K::Rna),
    nucleotide("M2G", 373.26, K::Rna), nucleotide("7MG", 361.25, K::Rna),
    nucleotide("1MA", 343.23, K::Rna), nucleotide("MA6", 357.26, K::Rna),
    // Deoxyribonucleotides.
    nucleotide("DA", 313.21, K::Dna),  nucleotide("DC", 289.18, K::Dna),
    nucleotide("DG", 329.21, K::Dna),  nucleotide("DT", 304.19, K::Dna),
    nucleotide("DU", 290.17, K::Dna),  nucleotide("DI", 314.19, K::Dna),
    nucleotide("5CM", 303.21, K::Dna),
    // Sugars of N- and O-glycans.
    sugar("NAG", 203.19, hexnac_vbar), sugar("NDG", 203.19, hexnac_vbar),
    sugar("NGA", 203.19, hexnac_vbar), sugar("A2G", 203.19, hexnac_vbar),
    sugar("MAN", 162.14, hexose_vbar), sugar("BMA", 162.14, hexose_vbar),
    sugar("GAL", 162.14, hexose_vbar), sugar("GLC", 162.14, hexose_vbar),
    sugar("BGC", 162.14, hexose_vbar), sugar("FUC", 146.14, fucose_vbar),
    sugar("FUL", 146.14, fucose_vbar), sugar("SIA", 291.26, sialic_vbar),
};

constexpr int unk_row = 22;

// The volumes of the amino acids are used this much lower than listed.
constexpr double vbar_lowering = 0.002;
constexpr double typical_mass_per_atom = 14.0;  // Da
constexpr Real typical_vbar = 0.72f;            // cm3/g

double used_vbar(const ResidueType& t) {
  return t.kind == K::AminoAcid ? t.listed_vbar - vbar_lowering : t.listed_vbar;
}

// A code as written in its columns ("  A", " DA") without the blanks.
std::string_view trimmed(const std::string& code) {
  std::string_view v = code;
  while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
  while (!v.empty() && v.back() == ' ') v.remove_suffix(1);
  return v;
}

int table_index(const std::string& code) {
  const std::string_view c = trimmed(code);
  for (std::size_t i = 0; i < std::size(table); ++i) {
    if (c == table[i].code) return static_cast<int>(i) + 1;
  }
  return 0;
}

// The sums over rows of the table.
class RowSums {
 public:
  void add(const ResidueType& t) {
    ++n_;
    mass_ += t.mass_da;
    volume_ += used_vbar(t) * t.mass_da;
    h68_ += t.del68;
    h40_ += t.del40;
  }
  SequenceSums sums() const {
    SequenceSums s;
    s.nres = n_;
    s.mass_da = static_cast<Real>(mass_);
    if (mass_ > 0.0) {
      s.vbar = static_cast<Real>(volume_ / mass_);
      s.del68 = static_cast<Real>(18.0 * h68_ / mass_);
      s.del40 = static_cast<Real>(18.0 * h40_ / mass_);
    }
    return s;
  }

 private:
  int n_ = 0;
  Accum mass_ = 0.0, volume_ = 0.0, h68_ = 0.0, h40_ = 0.0;
};

}  // namespace

const ResidueType* find_residue_type(const std::string& code) {
  const int i = table_index(code);
  return i == 0 ? nullptr : &table[i - 1];
}

std::span<const ResidueType> residue_types() { return table; }

bool is_water_code(const std::string& code) {
  const std::string_view c = trimmed(code);
  return c == "HOH" || c == "DOD" || c == "WAT" || c == "H2O";
}

SequenceReading read_seqres(std::istream& pdb) {
  // Columns 1-6 "SEQRES" | 12 chain | 15-17 residues of the chain (I3) |
  // 20-22, 24-26, ... 13 codes per line (18X,13(1X,A3)).
  SequenceReading r;
  std::string line;
  std::string pending;  // a line read ahead that is not a SEQRES line
  bool has_pending = false;
  auto next = [&](std::string& l) {
    if (has_pending) {
      l = pending;
      has_pending = false;
      return true;
    }
    if (!std::getline(pdb, l)) return false;
    if (!l.empty() && l.back() == '\r') l.pop_back();
    return true;
  };
  auto is_seqres = [](const std::string& l) { return l.compare(0, 6, "SEQRES") == 0; };
  while (next(line)) {
    if (!is_seqres(line)) continue;
    r.has_seqres = true;
    int count = 0;
    try {
      count = static_cast<int>(records::read_int_field(line, 15, 3));
    } catch (const records::FieldError&) {
      count = 0;  // a count that is not a number gives the chain no residues
    }
    const char chain = line.size() >= 12 ? line[11] : ' ';
    // The codes of the chain, on this line and the SEQRES lines that follow
    // it. A chain whose lines hold fewer codes than its count keeps the codes
    // written: a blank place is no residue.
    int number = 0;
    std::string current = line;
    for (;;) {
      bool blank = false;
      for (int k = 0; k < 13 && number < count; ++k) {
        std::string code = records::read_text_field(current, 20 + 4 * k, 3);
        if (code == "   ") {
          blank = true;
          break;
        }
        if (static_cast<int>(r.residues.size()) == sequence_capacity) {
          r.exceeded = true;
          return r;
        }
        r.residues.push_back({chain, ++number, code});
      }
      if (number >= count || blank) break;
      std::string following;
      if (!next(following)) break;
      if (!is_seqres(following)) {
        pending = following;
        has_pending = true;
        break;
      }
      current = following;
    }
  }
  return r;
}

std::vector<SequenceResidue> read_model_residues(std::istream& pdb) {
  // cols 1-6 record | 18-20 residue name | 22 chain | 23-26 number |
  // 27 insertion code
  std::vector<SequenceResidue> residues;
  std::string line;
  std::string last_place;
  while (std::getline(pdb, line)) {
    if (line.compare(0, 6, "ENDMDL") == 0) break;
    if (line.compare(0, 6, "ATOM  ") != 0 && line.compare(0, 6, "HETATM") != 0) continue;
    if (line.size() < 27) line.resize(27, ' ');
    std::string place = line.substr(21, 6);
    if (!residues.empty() && place == last_place) continue;
    last_place = std::move(place);
    int number = 0;
    try {
      number = static_cast<int>(records::read_int_field(line, 23, 4));
    } catch (const records::FieldError&) {
      number = 0;  // the number only names the residue; its place tells it apart
    }
    residues.push_back({line[21], number, line.substr(17, 3)});
  }
  return residues;
}

SequenceSums sequence_sums(const std::vector<SequenceResidue>& residues) {
  RowSums sums;
  for (const SequenceResidue& res : residues) {
    const ResidueType* t = find_residue_type(res.code);
    sums.add(t ? *t : table[unk_row - 1]);
  }
  return sums.sums();
}

int ModelResidueSums::unknown_count() const {
  int n = 0;
  for (const auto& [code, count] : unknown) n += count;
  return n;
}

ModelResidueSums model_residue_sums(const std::vector<SequenceResidue>& residues) {
  ModelResidueSums m;
  RowSums sums;
  for (const SequenceResidue& res : residues) {
    if (is_water_code(res.code)) continue;
    // UNK is a residue of unknown kind in a model, not an average one.
    const int row = table_index(res.code);
    if (row != 0 && row != unk_row) {
      sums.add(table[row - 1]);
      continue;
    }
    const std::string code(trimmed(res.code));
    auto at = std::find_if(m.unknown.begin(), m.unknown.end(),
                           [&](const auto& counted) { return counted.first == code; });
    if (at == m.unknown.end()) {
      m.unknown.emplace_back(code, 1);
    } else {
      ++at->second;
    }
  }
  m.sums = sums.sums();
  return m;
}

SequenceMass sequence_mass(const SequenceReading& sequence,
                           const std::vector<SequenceResidue>& model_residues, int atoms) {
  SequenceMass m;
  m.sequence = sequence;
  if (!sequence.exceeded) {
    for (const SequenceResidue& res : sequence.residues) {
      const int row = table_index(res.code);
      m.matches.push_back({row == 0 ? unk_row : row, row != 0});
    }
    m.of_sequence = sequence_sums(sequence.residues);
    m.sums = m.of_sequence;
  }
  if (sequence.has_seqres && !sequence.residues.empty() && !sequence.exceeded) return m;
  m.source = MassSource::Residues;
  m.of_model = model_residue_sums(model_residues);
  m.sums = m.of_model.sums;
  if (m.sums.nres > 0) return m;
  m.source = MassSource::Assumed;
  m.sums = SequenceSums{};
  m.sums.mass_da = static_cast<Real>(typical_mass_per_atom * atoms);
  m.sums.vbar = typical_vbar;
  return m;
}

void use_sequence_mass(const SequenceMass& mass, SolutionConditions& c) {
  if (c.mw < 0.0f || c.vbar < 0.0f) c.computed_from = mass.source;
  if (c.mw < 0.0f) {
    c.mw = mass.sums.mass_da;
    c.mw_computed = true;
  }
  if (c.vbar < 0.0f) {
    c.vbar = mass.sums.vbar;
    c.vbar_computed = true;
  }
}

}  // namespace mortavel
